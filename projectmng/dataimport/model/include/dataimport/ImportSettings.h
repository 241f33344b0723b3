#pragma once
// The import wizard's settings without widgets: the registry values of the
// last import, the user's list and decimal separators, the separator rule
// of ".CSV" files, the row numbers, the frequency and period texts, the
// radius, the checks before an import and the channel budget.

#include "MeasureRecords.h"

#include <QString>

#include <string>

namespace dataimport {

inline constexpr const char* kImportRegKey = "Software\\VESTRAMO\\Kyrolith\\COMMON\\DATAIMPORT";
inline constexpr const char* kInternationalKey = "Control Panel\\International";
inline constexpr int kMaxImportChannels = 32;

// Messages of the checks (string numbers).
inline constexpr int kMsgImportFailed = 20699;
inline constexpr int kMsgNoSeparator = 20701;
inline constexpr int kMsgTruncated = 20702;
inline constexpr int kMsgChannelsLeft = 20703;
inline constexpr int kMsgChannelsOver = 20704;
inline constexpr int kMsgNameEqualsUnit = 20710;
inline constexpr int kMsgRowsAfterData = 20711;

// The last import's settings from the user store; values that are missing
// or do not read keep the record's defaults. sList and sDecimal come from
// the user's international settings ("," and "." when absent).
_stDataImportSettings GetImportRegSettings();
// Writes the eleven values in the order of the store (the key is created).
bool SetImportRegSettings(const _stDataImportSettings& settings);
// The user's list separator and decimal symbol.
QString GetListSeparator();
QString GetDecimalSymbol();

int IsUsingSeparatorData(const _stDataImportSettings& s);
// The separators in the order they are collected: comma, tab, semicolon,
// space, the other character.
std::string GetSplit(const _stDataImportSettings& s);
// A file whose name ends in ".CSV" (any case), or settings without any
// separator, take the separators from the list separator.
void InitSeparatorSettings(const QString& fileName, _stDataImportSettings& s);

struct RowNoTexts {
  QString name, unit, data;
};
// The three row edits: a stored number between 1 and rowCount, else empty
// (data: 1, and then name and unit are emptied).
RowNoTexts InitImportRowNoSettings(const _stDataImportSettings& s, int rowCount);

// The partner of a frequency (Hz) or period (ms) text: 1000 / value, at least
// 0.001, written with `digits` fraction digits rounded and no trailing zeros;
// empty when the value is below 2^-52 in magnitude. Frequency to period uses
// 9 digits, period to frequency 6.
QString SamplingFrequencyPeriod(const QString& source, int digits);
inline constexpr int kPeriodDigits = 9;
inline constexpr int kFrequencyDigits = 6;
// The frequency edit's first text: the stored frequency (at least 0.001),
// 9 digits; "1000" for an invalid or zero text.
QString InitFrequencyText(double stored);
// The period edit of SetSamplingPeriod: 1000 / frequency "%.9f" without
// trailing zeros, empty below 2^-52.
QString SamplingPeriodText(double frequency);
// What an edit keeps when it loses the focus: its text without trailing
// zeros, or the last valid text when it is empty or "0".
QString KillFocusText(const QString& text, const QString& lastValid);

// 0 mm, 1 inch: from 0 to 1 times 1/25.4, from 1 to 0 times 25.4.
double ApplyUnitFactor(double value, int from, int to);
// The radius edit's text for the input unit (0 mm, 1 inch).
QString InitRadiusText(double stored, int storedUnit, int inputUnit);
// The record's radius text: the edit's number converted to the node's unit
// when it differs from the input unit, "%.6f".
QString ImportRadiusText(const QString& edit, int inputUnit, int nodeUnit);

// The checks before an import, in order; 0 when they pass (a truncated file
// still asks 20702 afterwards).
int HandelErrSettings(const _stDataImportSettings& ui, const QString& nameRow, const QString& unitRow,
                      const QString& dataRow);

struct ChannelBudget {
  int nLeft = 0;  // for 20703
  int nOver = 0;  // for 20704, shown when above 0
  bool bOkEnabled = false;
};
// c checked columns with m checked channels already in the node.
ChannelBudget GetChannelBudget(int checkedColumns, int nodeChannels);

}  // namespace dataimport
