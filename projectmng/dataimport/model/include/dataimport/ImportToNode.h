#pragma once
// A text or CSV import into a data node: the set's channels, its import
// text and raw source, its period, stored under the node's next import
// index. The wizard's worker, kyr2-shell and projtool share it.

#include "dataimport/ImportText.h"

#include "MeasureRecords.h"

#include <QList>
#include <QString>

class CKYR2ViewOneTimeAdjustData;

namespace dataimport {

struct CsvImportRequest {
  ParseDataInfo info;
  char decimal = 0;         // the decimal symbol, 0 for "." only
  QString periodText;       // the period edit's text (ms), the header's fourth field
  double dFrequency = 0.0;  // Hz; below 2^-52 fails the import
  QString radiusText;       // circle nodes: "%.6f" of the radius in the node's unit; empty otherwise
  _stDataImportSettings settings;  // serialised into the raw source
  int nImportIndex = 0;     // the node's GetImportCount when the import began
};

enum class ImportFailure { kNone, kNoNode, kNoChannels, kBadLine, kTooFewLines, kShortFile, kFrequency, kMemory };

struct ImportOutcome {
  ImportFailure failure = ImportFailure::kNone;
  int nFailedLine = -1;  // 0-based file line of kBadLine
  QString warning;       // the memory exception's text when the raw source could not be kept
  bool ok() const { return failure == ImportFailure::kNone; }
};

// One channel per checked grid column: Check 1, NCChannelNo the running
// number from 0, AxisName the name field trimmed (or the column title) and
// "[IN%d]" of the import index + 1, SampleUnit "[unit]" when the unit field
// is not empty, SampleType 2. False when the file came short.
bool SetDataImportChannelSettings(const CImportLineTable& table, const ParseDataInfo& info, int importIndex,
                                  QList<_stChannelSetting>& channels);

// The whole import into the node (channels and curves, text, radius, period,
// raw source, set and channels added to the node). Nothing is added to the
// node unless every step before succeeds.
ImportOutcome ImportDataToOneTime(CKYR2ViewOneTimeAdjustData& node, const CImportLineTable& table,
                                  const CsvImportRequest& request);

// The request of an import as the wizard's controls give it: the settings
// (separators, rows from 1 with 0 or less for none, frequency, decimal
// symbol), one flag per grid column ([0] the line-number column, data
// columns titled "Data%d") and the period edit's text.
CsvImportRequest MakeCsvImportRequest(const CImportLineTable& table, const _stDataImportSettings& ui,
                                      const std::vector<int>& flags, const QString& periodText, int importIndex);
// Flags of the first `columns` data columns, the listed ones (1-based) taken;
// an empty list takes them all.
std::vector<int> ColumnFlags(int columns, const std::vector<int>& taken);

// 1000 / frequency as a period in ms (the record's SamplingPeriod).
double PeriodMsOfFrequency(double frequency);

}  // namespace dataimport
