#pragma once
// The engine's names of NC files ("NCPRG/O1000", "NCMDI/1", "NCPRM/ALL.PRM",
// a per-system program "NCPRG/1234/S2") and what they mean on the ZK
// families' drive "M01:", and the comment of a program's first line. Pure
// text work: the NC reads that decide a mapping are the caller's.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace atsif {

struct NcName {
  std::string_view prefix;  // "NCPRG/", "NCMDI/", "NCPRM/", or empty for a name used as given
  std::string rest;         // the name after the prefix, without a system suffix
  bool has_system = false;  // a "/S" suffix followed
  std::int32_t system = 0;  // its number
};

// 0 with the parts, or 1 for a name that may not reach the NC: after a
// prefix, an empty name, ".", or one that holds "\", "/", a zero byte or
// "..", and a suffix "/S" that is not followed by decimal digits alone
// (0-99999999).
std::int32_t SplitNcName(std::string_view name, NcName* out);

// The name without its system suffix (the ZK5Y variant checks the system
// and sends the rest).
std::string WithoutSystem(const NcName& name);

// The NC path of a split name. per_system: the NC names programs per part
// system and the name's system is above 1. mode 1 opens, creates and
// deletes; mode 2 asks the status or the comment (an MDI program without
// per-system naming is then named without its ".PRG").
std::string NcPathOf(const NcName& name, bool per_system, std::int32_t system, std::int32_t mode);

// The directory path of a listing name: "NCPRG/" and "NCMDI/" exactly map
// to the NC's program folders, any other name is used as given.
std::string NcDirectoryOf(std::string_view name);

// The comment of a program: the text between the first "(" and the next
// ")" on its first line (up to the first line feed) of the bytes read; at
// most 255 characters, empty when the line holds none.
std::string ProgramComment(std::string_view head);

// The free program number of a program folder from its entries in listing
// order: 99999999 unless a program holds it, else the highest number below
// it that no program holds. Each entry counts by its leading decimal number;
// a first entry without one ends the listing.
std::int32_t FreeProgramNumber(const std::vector<std::string>& entries);

// Whether a text is a non-empty run of binary digits, and its value's bit 0.
bool ParseBinaryFlag(std::string_view text, bool* bit0);

}  // namespace atsif
