#pragma once
// The import data text a node keeps for one imported set, and the raw source
// kept beside it. Text form (every line ends with a line feed):
//   "%d,%d,%d,%s,%d,%d"  node type, data lines, taken columns, period text,
//                        then 1,1 (a text import) or 5,cycle (NC sampling)
//   ""                   (no load-inertia line)
//   names joined by ","
//   units joined by ","
//   one line per data line: the taken fields joined by ","
// The graph view reads it as an import set (header fields 2 and 3 counted
// from 1, unit field j for channel j).

#include "dataimport/ImportLineTable.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

struct _stDataImportSettings;

namespace dataimport {

// What one parse takes from the file.
struct ParseDataInfo {
  int nFirstLine = 0;   // 0-based
  int nEndLine = 0;     // exclusive
  int nNameLine = -1;   // 0-based, -1 none
  int nUnitLine = -1;
  std::vector<int> columnFlags;  // one per grid column; [0] is the line-number column, [k] data column k
  std::string separators;
  QStringList columnTitles;      // grid row 0 of data column k at index k - 1 ("Data%d")
};

struct ImportTextHeader {
  int nNodeType = 0;
  QString periodText;  // the period edit's text
  int nField5 = 1;     // 1 for a text import, 5 for NC sampling
  int nField6 = 1;     // 1, or the NC sampling cycle
};

// The fewest data lines an import must have.
inline constexpr int kMinImportLines = 4;

// A field as text: UTF-8 when it is valid UTF-8, else the language's legacy
// code page.
QString DecodeFieldText(std::string_view bytes);
// The node's text of a name or unit: trimmed, UTF-8.
std::string NodeFieldText(const QString& text);

// Checks one data field and writes its number text: trimmed of blanks, tabs,
// CR and LF; every character one of "0123456789+-.Ee" or the decimal symbol
// (0 for none); empty gives "0"; the decimal symbol becomes "."; the result
// must read whole as one number. False for a field that is no number.
bool AppendNumberField(std::string_view field, char decimal, std::string& out);
// One data line: the fields of the flagged columns (column count = flags - 1,
// at most 32) joined by "," and a line feed. False when a field is no number.
bool SaveCurveData(const LineFields& fields, const std::vector<int>& flags, char decimal, std::string& out);

// The names of the taken columns (name field trimmed, or the title when there
// is no name line) and their units (trimmed; empty without a unit line).
QStringList GetNameLine(const CImportLineTable& table, const ParseDataInfo& info, bool* ok = nullptr);
QStringList GetUintLine(const CImportLineTable& table, const ParseDataInfo& info, bool* ok = nullptr);

// Lines 1 to 4 of the text into `out` (cleared first); false without one
// flag per grid column or when the file came short.
bool BuildCurveDataHeader(const CImportLineTable& table, const ParseDataInfo& info, const ImportTextHeader& header,
                          std::string& out);
enum class ParseResult { kParsed, kBadField, kTooFewLines, kShortFile };
// Appends one text line per data line; kBadField names the failing line
// (0-based) in *failedLine; fewer than 4 lines written are kTooFewLines.
ParseResult ParseAllData(const CImportLineTable& table, const ParseDataInfo& info, char decimal, std::string& out,
                         int* failedLine = nullptr);
// The whole text (header and data).
ParseResult BuildImportText(const CImportLineTable& table, const ParseDataInfo& info, const ImportTextHeader& header,
                            char decimal, std::string& out, int* failedLine = nullptr);
// The raw source: "%08x" of the settings text's length plus its line feed,
// the settings text, a line feed, the file up to the end of its last counted
// line. (The node block adds the zero byte.)
bool SaveSrcData(const CImportLineTable& table, const _stDataImportSettings& settings, std::string& out);

// The decimal symbol the registry gives when it is exactly one character,
// else 0.
char DecimalSymbolOf(const QString& sDecimal);

}  // namespace dataimport
