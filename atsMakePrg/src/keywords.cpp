/*
 * Resolves the name of a keyword to the rule that replaces it and the parameter that rule reads.
 * The table holds the names known by their text; FindKeyword searches it first and only then tries
 * the forms that follow a pattern, a parameter number from 101 to 200 and a few negated
 * parameters. The position of a row is data: it becomes the row number of the result and, for the
 * PI names, also the parameter number. Rows must therefore not be moved, inserted or removed
 * without regard to the numbers behind them.
 */
#include "keywords.h"

#include <cstring>

#include "numbers.h"

namespace tunemp {

// In the maker's order: rows 1-50 and 79-100 name their parameter, rows
// 51-78 are the named keywords. A row below 52 marks its own parameter for
// the parameter list, rows 52-73 the parameters they read, the others none.
const std::array<KeywordRow, kKeywordRows> kKeywordTable = {{
    {"PI1", KeywordRule::kGeneric, 0, {1, 0}},  // 1
    {"PI2", KeywordRule::kGeneric, 0, {2, 0}},  // 2
    {"PI3", KeywordRule::kGeneric, 0, {3, 0}},  // 3
    {"PI4", KeywordRule::kGeneric, 0, {4, 0}},  // 4
    {"PI5", KeywordRule::kGeneric, 0, {5, 0}},  // 5
    {"PI6", KeywordRule::kGeneric, 0, {6, 0}},  // 6
    {"PI7", KeywordRule::kGeneric, 0, {7, 0}},  // 7
    {"PI8", KeywordRule::kGeneric, 0, {8, 0}},  // 8
    {"PI9", KeywordRule::kGeneric, 0, {9, 0}},  // 9
    {"PI10", KeywordRule::kDwellTime, 0, {10, 0}},  // 10
    {"PI11", KeywordRule::kDecimal, 0, {11, 0}},  // 11
    {"PI12", KeywordRule::kPoint, 0, {12, 0}},  // 12
    {"PI13", KeywordRule::kPoint, 0, {13, 0}},  // 13
    {"PI14", KeywordRule::kGeneric, 0, {14, 0}},  // 14
    {"PI15", KeywordRule::kDecimal, 0, {15, 0}},  // 15
    {"PI16", KeywordRule::kGeneric, 0, {16, 0}},  // 16
    {"PI17", KeywordRule::kGeneric, 0, {17, 0}},  // 17
    {"PI18", KeywordRule::kDecimal, 0, {18, 0}},  // 18
    {"PI19", KeywordRule::kDecimal, 0, {19, 0}},  // 19
    {"PI20", KeywordRule::kDecimal, 0, {20, 0}},  // 20
    {"PI21", KeywordRule::kGeneric, 0, {21, 0}},  // 21
    {"PI22", KeywordRule::kGeneric, 0, {22, 0}},  // 22
    {"PI23", KeywordRule::kGeneric, 0, {23, 0}},  // 23
    {"PI24", KeywordRule::kGeneric, 0, {24, 0}},  // 24
    {"PI25", KeywordRule::kGeneric, 0, {25, 0}},  // 25
    {"PI26", KeywordRule::kGeneric, 0, {26, 0}},  // 26
    {"PI27", KeywordRule::kGeneric, 0, {27, 0}},  // 27
    {"PI28", KeywordRule::kGeneric, 0, {28, 0}},  // 28
    {"PI29", KeywordRule::kGeneric, 0, {29, 0}},  // 29
    {"PI30", KeywordRule::kGeneric, 0, {30, 0}},  // 30
    {"PI31", KeywordRule::kGeneric, 0, {31, 0}},  // 31
    {"PI32", KeywordRule::kGeneric, 0, {32, 0}},  // 32
    {"PI33", KeywordRule::kGeneric, 0, {33, 0}},  // 33
    {"PI34", KeywordRule::kGeneric, 0, {34, 0}},  // 34
    {"PI35", KeywordRule::kGeneric, 0, {35, 0}},  // 35
    {"PI36", KeywordRule::kGeneric, 0, {36, 0}},  // 36
    {"PI37", KeywordRule::kGeneric, 0, {37, 0}},  // 37
    {"PI38", KeywordRule::kGeneric, 0, {38, 0}},  // 38
    {"PI39", KeywordRule::kGeneric, 0, {39, 0}},  // 39
    {"PI40", KeywordRule::kGeneric, 0, {40, 0}},  // 40
    {"PI41", KeywordRule::kGeneric, 0, {41, 0}},  // 41
    {"PI42", KeywordRule::kGeneric, 0, {42, 0}},  // 42
    {"PI43", KeywordRule::kGeneric, 0, {43, 0}},  // 43
    {"PI44", KeywordRule::kGeneric, 0, {44, 0}},  // 44
    {"PI45", KeywordRule::kGeneric, 0, {45, 0}},  // 45
    {"PI46", KeywordRule::kGeneric, 0, {46, 0}},  // 46
    {"PI47", KeywordRule::kGeneric, 0, {47, 0}},  // 47
    {"PI48", KeywordRule::kGeneric, 0, {48, 0}},  // 48
    {"PI49", KeywordRule::kGeneric, 0, {49, 0}},  // 49
    {"PI50", KeywordRule::kGeneric, 0, {50, 0}},  // 50
    {"SYNC_GCODE", KeywordRule::kSyncGcode, 0, {51, 0}},  // 51
    {"ADJUST_GCODE", KeywordRule::kAdjustGcode, 0, {8, 0}},  // 52
    {"FEED_GCODE", KeywordRule::kFeedGcode, 0, {7, 0}},  // 53
    {"AXIS1_NAME", KeywordRule::kAxisName, 1, {5, 0}},  // 54
    {"AXIS2_NAME", KeywordRule::kAxisName, 2, {6, 0}},  // 55
    {"PLANE_GCODE", KeywordRule::kPlaneGcode, 0, {5, 6}},  // 56
    {"PLANE_ADDRESS", KeywordRule::kPlaneAddress, 0, {5, 6}},  // 57
    {"AXIS1_PLANE_GCODE", KeywordRule::kAxisPlaneGcode, 1, {5, 0}},  // 58
    {"AXIS2_PLANE_GCODE", KeywordRule::kAxisPlaneGcode, 2, {6, 0}},  // 59
    {"DIRECTION_GCODE", KeywordRule::kDirectionGcode, 0, {21, 0}},  // 60
    {"DIRECTION_VALUE", KeywordRule::kDirectionValue, 0, {21, 0}},  // 61
    {"AXIS1_TAP_GCODE", KeywordRule::kAxisTapGcode, 1, {5, 16}},  // 62
    {"AXIS2_TAP_GCODE", KeywordRule::kAxisTapGcode, 2, {6, 16}},  // 63
    {"SP1_SCODE", KeywordRule::kSpindleScode, 1, {5, 0}},  // 64
    {"SP2_SCODE", KeywordRule::kSpindleScode, 2, {6, 0}},  // 65
    {"SP1_MULTI_SCODE", KeywordRule::kSpindleMultiScode, 1, {5, 17}},  // 66
    {"SP2_MULTI_SCODE", KeywordRule::kSpindleMultiScode, 2, {6, 17}},  // 67
    {"SP1_TAPSP_NUMBER", KeywordRule::kSpindleTapNumber, 1, {5, 0}},  // 68
    {"SP2_TAPSP_NUMBER", KeywordRule::kSpindleTapNumber, 2, {6, 0}},  // 69
    {"NCODE", KeywordRule::kNcode, 0, {14, 0}},  // 70
    {"TAP_CW_CODE", KeywordRule::kTapCw, 0, {16, 0}},  // 71
    {"TAP_CCW_CODE", KeywordRule::kTapCcw, 0, {16, 0}},  // 72
    {"FCODE", KeywordRule::kFcode, 0, {12, 0}},  // 73
    {"LOOP_START", KeywordRule::kLoopStart, 0, {0, 0}},  // 74
    {"LOOP_END", KeywordRule::kLoopEnd, 0, {0, 0}},  // 75
    {"LOOP_SYS_START", KeywordRule::kLoopSysStart, 0, {0, 0}},  // 76
    {"LOOP_SYS_END", KeywordRule::kLoopSysEnd, 0, {0, 0}},  // 77
    {"DWELL", KeywordRule::kDwell, 0, {0, 0}},  // 78
    {"PI79", KeywordRule::kGeneric, 0, {0, 0}},  // 79
    {"PI80", KeywordRule::kGeneric, 0, {0, 0}},  // 80
    {"PI81", KeywordRule::kGeneric, 0, {0, 0}},  // 81
    {"PI82", KeywordRule::kGeneric, 0, {0, 0}},  // 82
    {"PI83", KeywordRule::kGeneric, 0, {0, 0}},  // 83
    {"PI84", KeywordRule::kGeneric, 0, {0, 0}},  // 84
    {"PI85", KeywordRule::kGeneric, 0, {0, 0}},  // 85
    {"PI86", KeywordRule::kGeneric, 0, {0, 0}},  // 86
    {"PI87", KeywordRule::kGeneric, 0, {0, 0}},  // 87
    {"PI88", KeywordRule::kGeneric, 0, {0, 0}},  // 88
    {"PI89", KeywordRule::kGeneric, 0, {0, 0}},  // 89
    {"PI90", KeywordRule::kGeneric, 0, {0, 0}},  // 90
    {"PI91", KeywordRule::kGeneric, 0, {0, 0}},  // 91
    {"PI92", KeywordRule::kGeneric, 0, {0, 0}},  // 92
    {"PI93", KeywordRule::kGeneric, 0, {0, 0}},  // 93
    {"PI94", KeywordRule::kGeneric, 0, {0, 0}},  // 94
    {"PI95", KeywordRule::kGeneric, 0, {0, 0}},  // 95
    {"PI96", KeywordRule::kGeneric, 0, {0, 0}},  // 96
    {"PI97", KeywordRule::kGeneric, 0, {0, 0}},  // 97
    {"PI98", KeywordRule::kGeneric, 0, {0, 0}},  // 98
    {"PI99", KeywordRule::kGeneric, 0, {0, 0}},  // 99
    {"PI100", KeywordRule::kGeneric, 0, {0, 0}},  // 100
}};

// Looks a name up as it stands between the angle brackets. A hit in the table wins over the
// pattern below it, and nothing is returned for an unknown name, so the caller has to handle that
// case.
std::optional<Keyword> FindKeyword(std::string_view name) {
  // An offset is cut off before the search, so "NCODE+10" finds the row NCODE. The result does not
  // carry the offset; whoever replaces the keyword needs the full name again to read it. Without a
  // "+" find returns npos, and substr then takes the whole name.
  const std::string_view cut = name.substr(0, name.find('+'));
  for (std::size_t i = 0; i < kKeywordTable.size(); ++i) {
    const KeywordRow& row = kKeywordTable[i];
    // The whole name has to match, in the same case, so "PI1" does not stop at the row of "PI10"
    // or the other way round. The row's length is bounded by its field.
    if (cut != std::string_view(row.name, strnlen(row.name, sizeof row.name))) continue;
    // Rows are counted from 1, so index 0 is row 1, and 0 stays free for keywords outside the
    // table. A table hit is never negated, because no row starts with a minus sign.
    Keyword k{static_cast<int>(i + 1), row.rule, 0, false, row.axis};
    // This holds because each PI row stands at its own number: "PI79" is the 79th row and reads
    // parameter 79. Named keywords start with other letters and keep parameter 0; their rules know
    // which parameters to read.
    if (cut.starts_with("PI")) k.parameter = k.row;
    return k;
  }
  // Not a row: "PI" or "-PI" and a number.
  const bool negate = cut.starts_with('-');
  // Drops the sign if there is one, so that "PI150" and "-PI150" take the same path from here and
  // differ only in negate.
  const std::string_view rest = cut.substr(negate ? 1 : 0);
  if (!rest.starts_with("PI")) return std::nullopt;
  // Everything behind "PI" has to form a number. A name such as "PIX" gives no value and is
  // reported as unknown.
  const std::optional<std::int32_t> n = DigitsValue(rest.substr(2));
  if (!n) return std::nullopt;
  // These parameters have no rows, so the result has row 0 and the number itself as parameter.
  // Both signs are allowed: "-PI150" yields parameter 150 with negate set, and the generic rule
  // then turns the sign of the value.
  if (*n >= 101 && *n <= 200) return Keyword{0, KeywordRule::kGeneric, *n, negate, 0};
  // The decimal rows that take a sign of their own.
  if (negate && (*n == 11 || *n == 19 || *n == 20)) return Keyword{*n, KeywordRule::kDecimal, *n, true, 0};
  // Numbers without a rule end here. "PI51" to "PI78" are among them, as their rows belong to the
  // named keywords, and so is a negated parameter such as "-PI12", which has a row only without
  // the sign.
  return std::nullopt;
}

}  // namespace tunemp
