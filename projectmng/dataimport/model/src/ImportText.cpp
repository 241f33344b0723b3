/*
 * Turns the lines of a loaded table into the text a node stores: a header line and a blank one,
 * the column names, the units, then one line of comma-joined numbers per data line.
 * BuildImportText runs the header step and then the data step on the same string; the first clears
 * it and the second appends. The steps share the column flags, where element k stands for field k
 * - 1 and element 0 is not read, and go through them in rising order, so names, units and numbers
 * line up.
 */
#include "dataimport/ImportText.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "MeasureRecords.h"

#include <lang/language_resource.h>

#include <platform/codepage.h>
#include <platform/numbers.h>
#include <platform/text.h>

#include <charconv>
#include <cstdio>

namespace dataimport {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsNumberCharacter(char c, char decimal) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e' ||
         (decimal != 0 && c == decimal);
}

void AppendJoined(const QStringList& items, std::string& out) {
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    out += NodeFieldText(items[i]);
  }
  // Written for an empty list too: without a unit line the text still has a blank line in that
  // place, and the numbers start on the same line as ever.
  out += '\n';
}

// Field k - 1 of a line (trimmed), empty when the line has no such field.
QStringList FieldsOfTakenColumns(const CImportLineTable& table, int line, const ParseDataInfo& info, bool& ok,
                                 bool useTitles) {
  QStringList out;
  LineFields fields;
  const bool hasLine = line >= 0;
  if (hasLine && table.GetLineData(line, info.separators, fields) < 0) ok = false;
  // The same kMaxFields limit holds here, in TakenColumns and in SaveCurveData; if one differed,
  // the column count in the header would not match the lines.
  for (std::size_t k = 1; k < info.columnFlags.size() && k <= static_cast<std::size_t>(kMaxFields); ++k) {
    if (info.columnFlags[k] != 1) continue;
    if (!hasLine) {
      const qsizetype t = static_cast<qsizetype>(k) - 1;
      out.append(useTitles && t < info.columnTitles.size() ? info.columnTitles[t] : QString());
      continue;
    }
    out.append(k - 1 < fields.size() ? DecodeFieldText(fields[k - 1]).trimmed() : QString());
  }
  return out;
}

int TakenColumns(const std::vector<int>& flags) {
  int taken = 0;
  for (std::size_t k = 1; k < flags.size() && k <= static_cast<std::size_t>(kMaxFields); ++k) taken += flags[k] == 1;
  return taken;
}

// The text reads whole as one number, as strtod of the C locale reads it
// (the characters are already limited to digits, signs, "." and exponents).
// from_chars takes the common case; what it does not read alone (a leading
// "+", a value beyond the double range) goes to the C-locale helper.
bool IsWholeNumber(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    // from_chars takes a "-" itself, so without this test "+-5" would pass once its "+" is gone.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) return false;
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc() && end == digits.data() + digits.size()) return true;
  if (error == std::errc::result_out_of_range) return platform::ParseDouble(text).has_value();
  return false;
}

}  // namespace

// Tries strict UTF-8 first, since text in a legacy code page seldom passes that test, while the
// code page might accept UTF-8 bytes and give wrong letters. Latin-1 comes last because it maps
// every byte and cannot fail.
QString DecodeFieldText(std::string_view bytes) {
  if (auto utf16 = platform::Utf8ToUtf16Strict(bytes)) return QString::fromStdU16String(*utf16);
  if (auto utf16 = platform::CodePageToUtf16(lang::CurrentLegacyCodePage(), bytes))
    return QString::fromStdU16String(*utf16);
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string NodeFieldText(const QString& text) { return text.trimmed().toUtf8().toStdString(); }

char DecimalSymbolOf(const QString& sDecimal) {
  return sDecimal.size() == 1 && sDecimal[0].unicode() < 0x80 ? static_cast<char>(sDecimal[0].unicode()) : 0;
}

// Copies the field with its decimal symbol turned into ".", so with "," as the symbol "1,5"
// becomes "1.5", while "1.234,5" becomes "1.234.5" and fails the number test. A blank field counts
// as 0. After a refused character the ones before it stay in out; SaveCurveData cuts them off.
bool AppendNumberField(std::string_view field, char decimal, std::string& out) {
  field = Trim(field);
  if (field.empty()) {
    out += '0';
    return true;
  }
  const std::size_t start = out.size();
  for (char c : field) {
    if (!IsNumberCharacter(c, decimal)) return false;
    out += c == decimal ? '.' : c;
  }
  // A field of number characters that is no number ("1.2.3", "1e", "--5")
  // would be read as part of one later: it fails here.
  if (!IsWholeNumber(std::string_view(out).substr(start))) {
    out.resize(start);
    return false;
  }
  return true;
}

// With flags {0,1,0,1} the fields 1.5, 7 and -2 give the line "1.5,-2". A line with too few fields
// is filled up with 0, and a bad field takes the whole line back out.
bool SaveCurveData(const LineFields& fields, const std::vector<int>& flags, char decimal, std::string& out) {
  const std::size_t start = out.size();
  // An empty vector is caught first, as size() - 1 is unsigned and would wrap to a huge count.
  const std::size_t columns = flags.empty() ? 0 : flags.size() - 1;
  bool first = true;
  for (std::size_t i = 0; i < columns && i < static_cast<std::size_t>(kMaxFields); ++i) {
    if (flags[i + 1] != 1) continue;
    if (!first) out += ',';
    first = false;
    if (!AppendNumberField(i < fields.size() ? fields[i] : std::string_view(), decimal, out)) {
      out.resize(start);
      return false;
    }
  }
  out += '\n';
  return true;
}

QStringList GetNameLine(const CImportLineTable& table, const ParseDataInfo& info, bool* ok) {
  bool good = true;
  QStringList names = FieldsOfTakenColumns(table, info.nNameLine, info, good, true);
  if (ok) *ok = good;
  return names;
}

QStringList GetUintLine(const CImportLineTable& table, const ParseDataInfo& info, bool* ok) {
  bool good = true;
  QStringList units = info.nUnitLine >= 0 ? FieldsOfTakenColumns(table, info.nUnitLine, info, good, false) : QStringList();
  if (ok) *ok = good;
  return units;
}

bool BuildCurveDataHeader(const CImportLineTable& table, const ParseDataInfo& info, const ImportTextHeader& header,
                          std::string& out) {
  out.clear();
  if (info.columnFlags.empty()) return false;
  const int lines = std::max(info.nEndLine - info.nFirstLine, 0);
  out += platform::FormatC("%d,%d,%d,%s,%d,%d\n\n", header.nNodeType, lines, TakenColumns(info.columnFlags),
                           header.periodText.toUtf8().constData(), header.nField5, header.nField6);
  bool namesOk = true, unitsOk = true;
  AppendJoined(GetNameLine(table, info, &namesOk), out);
  AppendJoined(GetUintLine(table, info, &unitsOk), out);
  return namesOk && unitsOk;
}

// Appends to out, so the header has to be there already. bad is tested before read: the callback
// stops the walk at a bad field, and that must be reported as such, with its line, and not as a
// short file.
ParseResult ParseAllData(const CImportLineTable& table, const ParseDataInfo& info, char decimal, std::string& out,
                         int* failedLine) {
  if (failedLine) *failedLine = -1;
  int written = 0;
  int bad = -1;
  LineFields fields;
  const bool read = table.ForEachLine(info.nFirstLine, info.nEndLine, [&](int line, std::string_view bytes) {
    SplitFields(bytes, info.separators, fields);
    if (!SaveCurveData(fields, info.columnFlags, decimal, out)) {
      bad = line;
      return false;
    }
    ++written;
    return true;
  });
  if (failedLine) *failedLine = bad;
  if (bad >= 0) return ParseResult::kBadField;
  if (!read) return ParseResult::kShortFile;
  return written >= kMinImportLines ? ParseResult::kParsed : ParseResult::kTooFewLines;
}

ParseResult BuildImportText(const CImportLineTable& table, const ParseDataInfo& info, const ImportTextHeader& header,
                            char decimal, std::string& out, int* failedLine) {
  if (failedLine) *failedLine = -1;
  if (!BuildCurveDataHeader(table, info, header, out)) return ParseResult::kShortFile;
  return ParseAllData(table, info, decimal, out, failedLine);
}

bool SaveSrcData(const CImportLineTable& table, const _stDataImportSettings& settings, std::string& out) {
  out.clear();
  const std::string text = CKYR2ViewOneTimeAdjustData::BuildExternalUISettingData(settings).toUtf8().toStdString();
  // Eight hex digits give the length of the settings text plus its newline, so 26 bytes of text
  // are written as 0000001b. This marks where the settings end and the file's own bytes begin.
  out += platform::FormatC("%08x", static_cast<unsigned>(text.size() + 1));
  out += text;
  out += '\n';
  return table.ReadUsedBytes(out);
}

}  // namespace dataimport
