#pragma once
// The maker's keyword table: 100 rows, each a name (the text between "<"
// and ">", cut at the first "+") and the rule that replaces it, searched in
// order with an exact comparison; and how a keyword names its parameter.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tunemp {

enum class KeywordRule : std::uint8_t {
  kGeneric,            // the parameter's value
  kDwellTime,          // "0" when PI9 is 0, else PI10 by the decimal rule
  kDecimal,            // the value with a "." and no trailing zeros after it
  kPoint,              // the value with "." appended when it has none
  kSyncGcode,          // the part system's modal G codes
  kAdjustGcode,        // the G code of adjustment runs for PI8
  kFeedGcode,          // G00 / G01 by PI7
  kAxisName,           // the axis's address
  kPlaneGcode,         // G17 / G18 / G19 of the two axes
  kPlaneAddress,       // I / K / J of the two axes
  kAxisPlaneGcode,     // the plane normal to one axis
  kDirectionGcode,     // G02 / G03 by PI21
  kDirectionValue,     // 3 / 4 by PI21
  kAxisTapGcode,       // the tapping G code of one axis
  kSpindleScode,       // "S" or the spindle name and "="
  kSpindleMultiScode,  // the S code and PI17, or nothing
  kSpindleTapNumber,   // nothing, "D%c" or "D-%c"
  kNcode,              // "N%d": the block number base plus the offset after "+"
  kTapCw,              // nothing or "-" by PI16
  kTapCcw,             // "-" or nothing by PI16
  kFcode,              // "F" and PI12 when PI7 is 1
  kLoopStart,          // block repetition markers (the line is not written)
  kLoopEnd,
  kLoopSysStart,       // part-system repetition markers
  kLoopSysEnd,
  kDwell,              // "G04X" and the dwell time when PI9 is 1
};

struct KeywordRow {
  char name[20];
  KeywordRule rule;
  std::uint8_t axis;                 // 1 or 2 for the rules of one axis or spindle
  std::array<std::uint8_t, 2> marks;  // the parameters the row uses (0: none)
};

inline constexpr std::size_t kKeywordRows = 100;
extern const std::array<KeywordRow, kKeywordRows> kKeywordTable;

// What a keyword names: its table row (1-based), and for a parameter the
// number and whether the keyword inverts its sign ("-PI19").
struct Keyword {
  int row = 0;          // 0 for a parameter of 101-200 read by the generic rule
  KeywordRule rule = KeywordRule::kGeneric;
  int parameter = 0;    // the parameter of a "PI" keyword, else 0
  bool negate = false;
  std::uint8_t axis = 0;
};

// The keyword of a name between "<" and ">", or nothing when the name is no
// keyword and stays in the line ("PI250", "-PI12", "FOO").
std::optional<Keyword> FindKeyword(std::string_view name);

}  // namespace tunemp
