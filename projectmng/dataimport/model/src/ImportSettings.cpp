/*
 * Converts the import settings between registry values, the settings record and the texts of the
 * wizard's edits. GetImportRegSettings fills the record, including the list separator that
 * InitSeparatorSettings needs afterwards; the Init functions then derive the first texts of the
 * edits. HandelErrSettings and GetChannelBudget judge what the user entered, and
 * SetImportRegSettings writes the record back. Nothing is held between calls, so the order rests
 * with the caller.
 */
#include "dataimport/ImportSettings.h"

#include "NumberText.h"
#include "ValueTypes.h"

#include <platform/numbers.h>
#include <platform/registry.h>

#include <cmath>
#include <optional>

namespace dataimport {
namespace {

// Frequencies smaller than this in magnitude are treated as zero, which keeps them out of the
// division 1000 / value.
constexpr double kTiny = 2.220446049250313e-16;  // 2^-52

// A REG_SZ read through a 260-byte buffer, as the wizard reads its values: a
// longer value does not read.
std::optional<QString> ReadValue(const char* path, const char* name) {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, path, 0, platform::KEY_READ, &key) != platform::ERROR_SUCCESS)
    return std::nullopt;
  std::uint8_t buffer[260] = {};
  std::uint32_t size = sizeof buffer;
  std::uint32_t type = 0;
  const long result = platform::RegQueryValueEx(key, name, nullptr, &type, buffer, &size);
  // Closed before the result is looked at, so the failing return does not leave the key open.
  platform::RegCloseKey(key);
  if (result != platform::ERROR_SUCCESS || type != platform::REG_SZ) return std::nullopt;
  return QString::fromUtf8(reinterpret_cast<const char*>(buffer));
}

// utf16() ends in a zero, which marks the end of the text since no length is passed.
int NumberOf(const QString& text) { return platform::wtoi(reinterpret_cast<const char16_t*>(text.utf16())); }
double RealOf(const QString& text) { return platform::wtof(reinterpret_cast<const char16_t*>(text.utf16())); }

QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Takes a copy because TrimTrailingZeros changes its argument in place.
QString Trimmed(QString text) {
  TrimTrailingZeros(text);
  return text;
}

}  // namespace

QString GetListSeparator() { return ReadValue(kInternationalKey, "sList").value_or(QStringLiteral(",")); }
QString GetDecimalSymbol() { return ReadValue(kInternationalKey, "sDecimal").value_or(QStringLiteral(".")); }

_stDataImportSettings GetImportRegSettings() {
  _stDataImportSettings s;
  const auto flag = [](const char* name, int& target) {
    // A readable value other than 1 becomes 0, so the record holds just the two states that
    // GetSplit and IsUsingSeparatorData test for.
    if (auto v = ReadValue(kImportRegKey, name)) target = NumberOf(*v) == 1 ? 1 : 0;
  };
  flag("SEPARATOR_COMMA", s.CommaSeparator);
  flag("SEPARATOR_TAB", s.TabSeparator);
  flag("SEPARATOR_SEMICOLON", s.SemicolonSeparator);
  flag("SEPARATOR_SPACE", s.SpaceSeparator);
  if (auto v = ReadValue(kImportRegKey, "SEPARATOR_OTHER")) {
    const char16_t c = v->isEmpty() ? 0 : v->at(0).unicode();
    // The separator is compared byte by byte with the file, so one ASCII character is accepted; an
    // empty or non-ASCII value gives 0, meaning none.
    s.OtherSeparator = c >= 1 && c <= 127 ? static_cast<char>(c) : 0;
  }
  if (auto v = ReadValue(kImportRegKey, "NAME_ROWNO")) s.NameRowNo = NumberOf(*v);
  if (auto v = ReadValue(kImportRegKey, "UNIT_ROWNO")) s.UnitRowNo = NumberOf(*v);
  if (auto v = ReadValue(kImportRegKey, "DATA_ROWNO")) s.DataRowNo = NumberOf(*v);
  // An empty text keeps the default frequency instead of being read as a number.
  if (auto v = ReadValue(kImportRegKey, "FREQUENCY"); v && !v->isEmpty()) s.Frequency = RealOf(*v);
  if (auto v = ReadValue(kImportRegKey, "RADIUS")) s.Radius = RealOf(*v);
  if (auto v = ReadValue(kImportRegKey, "INPUT_UNIT")) {
    const QString t = v->trimmed();
    // The text must be exactly "0" or "1" after trimming; something like "1x" leaves the default
    // unit.
    if (t == QLatin1String("0") || t == QLatin1String("1")) s.ImportReserve = NumberOf(t);
  }
  s.sList = GetListSeparator();
  s.sDecimal = GetDecimalSymbol();
  return s;
}

bool SetImportRegSettings(const _stDataImportSettings& s) {
  // No other separator is stored as an empty string, which GetImportRegSettings reads back as 0.
  const std::string other = s.OtherSeparator != 0 ? std::string(1, s.OtherSeparator) : std::string();
  // FREQUENCY keeps 15 fraction digits but RADIUS six, so 1.23456789 is stored as 1.234568.
  const std::pair<const char*, std::string> values[] = {
      {"SEPARATOR_COMMA", platform::FormatC("%d", s.CommaSeparator)},
      {"SEPARATOR_TAB", platform::FormatC("%d", s.TabSeparator)},
      {"SEPARATOR_SEMICOLON", platform::FormatC("%d", s.SemicolonSeparator)},
      {"SEPARATOR_SPACE", platform::FormatC("%d", s.SpaceSeparator)},
      {"SEPARATOR_OTHER", other},
      {"NAME_ROWNO", platform::FormatC("%d", s.NameRowNo)},
      {"UNIT_ROWNO", platform::FormatC("%d", s.UnitRowNo)},
      {"DATA_ROWNO", platform::FormatC("%d", s.DataRowNo)},
      {"FREQUENCY", platform::FormatC("%.15f", s.Frequency)},
      {"RADIUS", platform::FormatC("%f", s.Radius)},
      {"INPUT_UNIT", platform::FormatC("%d", s.ImportReserve)},
  };
  // The write stands before `&& ok`, so one failed value does not keep the later ones from being
  // written.
  bool ok = true;
  for (const auto& [name, value] : values)
    ok = platform::WriteRegistryString(platform::HKEY_CURRENT_USER, kImportRegKey, name, value) && ok;
  return ok;
}

// Uses the same tests as GetSplit, so 1 means exactly that GetSplit returns a non-empty string.
// Change both together.
int IsUsingSeparatorData(const _stDataImportSettings& s) {
  return s.CommaSeparator == 1 || s.TabSeparator == 1 || s.SemicolonSeparator == 1 || s.SpaceSeparator == 1 ||
                 s.OtherSeparator != 0
             ? 1
             : 0;
}

std::string GetSplit(const _stDataImportSettings& s) {
  std::string out;
  if (s.CommaSeparator == 1) out += ',';
  if (s.TabSeparator == 1) out += '\t';
  if (s.SemicolonSeparator == 1) out += ';';
  if (s.SpaceSeparator == 1) out += ' ';
  if (s.OtherSeparator != 0) out += s.OtherSeparator;
  return out;
}

void InitSeparatorSettings(const QString& fileName, _stDataImportSettings& s) {
  // Stored separators survive only for a file without the .CSV ending; a .CSV file replaces them
  // even when they are set.
  if (!fileName.toUpper().endsWith(QLatin1String(".CSV")) && IsUsingSeparatorData(s)) return;
  const QString& list = s.sList;
  s.CommaSeparator = list.contains(u',') ? 1 : 0;
  s.TabSeparator = list.contains(u'\t') ? 1 : 0;
  s.SemicolonSeparator = list.contains(u';') ? 1 : 0;
  s.SpaceSeparator = list.contains(u' ') ? 1 : 0;
  s.OtherSeparator = 0;
  // The other character is a fallback for a list separator without the four known ones: "|" ends
  // up here, ",|" stays with the comma. An empty one leaves no separator, which HandelErrSettings
  // reports.
  if (IsUsingSeparatorData(s) || list.isEmpty()) return;
  // One non-ASCII character anywhere in the text leaves the other separator at 0, as it would not
  // fit the single byte.
  for (QChar c : list)
    if (c.unicode() >= 0x80) return;
  s.OtherSeparator = static_cast<char>(list[0].unicode());
}

RowNoTexts InitImportRowNoSettings(const _stDataImportSettings& s, int rowCount) {
  const auto inRange = [&](int n) { return n >= 1 && n <= rowCount; };
  RowNoTexts t;
  if (inRange(s.NameRowNo)) t.name = QString::number(s.NameRowNo);
  if (inRange(s.UnitRowNo)) t.unit = QString::number(s.UnitRowNo);
  if (inRange(s.DataRowNo)) {
    t.data = QString::number(s.DataRowNo);
  } else {
    t.data = QStringLiteral("1");
    // With data starting at row 1 no row is left above it, and HandelErrSettings would refuse a
    // name or unit row. With 100 rows, a stored data row of 500 gives "1" and clears both.
    t.name.clear();
    t.unit.clear();
  }
  return t;
}

QString SamplingFrequencyPeriod(const QString& source, int digits) {
  const double value = RealOf(source);
  if (!std::isfinite(value) || std::fabs(value) < kTiny) return QString();
  // The floor applies to the result: 2000000 Hz would be 0.0005 ms and becomes 0.001, and a
  // negative value also ends at 0.001.
  return Trimmed(FormatDoubleText(digits, 1, std::max(1000.0 / value, 0.001)));
}

QString InitFrequencyText(double stored) {
  // The floor comes before the check, so a stored 0 is tested as 0.001 and not as zero.
  QString text = Trimmed(FormatDoubleText(kPeriodDigits, 1, std::max(stored, 0.001)));
  if (!IsCStringValueValid(0x4000001C, text) || text == QLatin1String("0")) text = QStringLiteral("1000");
  return text;
}

// Has no floor, unlike SamplingFrequencyPeriod: 2000000 Hz gives "0.0005" here.
QString SamplingPeriodText(double frequency) {
  if (!std::isfinite(frequency) || std::fabs(frequency) < kTiny) return QString();
  return Trimmed(Latin1(platform::FormatC("%.9f", 1000.0 / frequency)));
}

QString KillFocusText(const QString& text, const QString& lastValid) {
  // Compares the exact text, so "0.0" is not caught here and goes on to be trimmed.
  if (text.isEmpty() || text == QLatin1String("0")) return lastValid;
  return Trimmed(text);
}

// Equal units, and unit numbers other than 0 and 1, return the value unchanged.
double ApplyUnitFactor(double value, int from, int to) {
  if (from == 0 && to == 1) return value * (1.0 / 25.4);
  if (from == 1 && to == 0) return value * 25.4;
  return value;
}

QString InitRadiusText(double stored, int storedUnit, int inputUnit) {
  const QString fallback = inputUnit == 1 ? QStringLiteral("4") : QStringLiteral("100");
  // A stored unit of -1 gives nothing to convert from, so the round default of the input unit is
  // used: 4 inch or 100 mm.
  if (storedUnit == -1) return fallback;
  // A stored 50.8 mm shown in inches is 50.8 / 25.4, so the edit gets "2".
  const QString text = Trimmed(Latin1(platform::FormatC("%f", ApplyUnitFactor(stored, storedUnit, inputUnit))));
  if (!IsCStringValueValid(0x40000013, text) || text == QLatin1String("0")) return fallback;
  return text;
}

QString ImportRadiusText(const QString& edit, int inputUnit, int nodeUnit) {
  double value = RealOf(edit);
  if (nodeUnit != inputUnit) value = ApplyUnitFactor(value, inputUnit, nodeUnit);
  // Keeps its six digits untrimmed: "2" entered in inches for a millimetre node gives "50.800000".
  return Latin1(platform::FormatC("%.6f", value));
}

int HandelErrSettings(const _stDataImportSettings& ui, const QString& nameRow, const QString& unitRow,
                      const QString& dataRow) {
  if (!IsUsingSeparatorData(ui)) return kMsgNoSeparator;
  // Compared as numbers, so "1" and "01" are the same row.
  if (!nameRow.isEmpty() && !unitRow.isEmpty() && NumberOf(nameRow) == NumberOf(unitRow)) return kMsgNameEqualsUnit;
  // An empty data row counts as row 1, so a name row of 1 then fails the next check with 20711.
  const int data = dataRow.isEmpty() ? 1 : NumberOf(dataRow);
  if ((!nameRow.isEmpty() && NumberOf(nameRow) >= data) || (!unitRow.isEmpty() && NumberOf(unitRow) >= data))
    return kMsgRowsAfterData;
  return 0;
}

// With 5 checked columns and 30 channels in the node, used is 35: nothing left, 3 over, OK
// disabled. At exactly 32 both numbers are 0 and OK stays enabled if a column is checked.
ChannelBudget GetChannelBudget(int checkedColumns, int nodeChannels) {
  ChannelBudget b;
  const int used = checkedColumns + nodeChannels;
  b.nLeft = std::max(kMaxImportChannels - used, 0);
  b.nOver = used > kMaxImportChannels ? used - kMaxImportChannels : 0;
  b.bOkEnabled = checkedColumns > 0 && used <= kMaxImportChannels;
  return b;
}

}  // namespace dataimport
