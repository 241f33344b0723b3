// The ZK3 family's programs and NC state through NCLINK32: program
// selection with the NC's per-system and MDI names, the run state, the
// operation mode and the program protection. ZK5 and ZK5Y reuse them.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "atsCommon/atsc_log.h"
#include "entries.h"
#include "internal.h"
#include "nc_library_entries.h"
#include "nc_names.h"

namespace atsif {
namespace {

// Whether the NC keeps programs per part system, for the selection: 0 with
// the flag, else the failing read's code (2 for a text of item 249 that is
// no binary number).
std::int32_t SelectionPerSystem(ATS_HANDLE h, std::int32_t type, bool* flag) {
  // Types 15 and 17 keep the flag as a number in item 250, the others as a text in item 249. Of
  // the number only 1, 3, 5 and 7 set the flag, so 9 leaves it false although it is odd.
  if (type == 15 || type == 17) {
    std::uint8_t value = 0;
    if (const std::int32_t rc = atszk3GetData(h, 250, 0, 1, 0, 0, &value); rc != 0) return rc;
    *flag = value == 1 || value == 3 || value == 5 || value == 7;
    return kAtsifOk;
  }
  // One byte more than the record's length of 32, so that a text filling all 32 still ends in a
  // zero.
  char text[33] = {};
  NcTextRecord record{32, text};
  if (const std::int32_t rc = atszk3GetData(h, 249, 0, 1, 0, 0, &record); rc != 0) return rc;
  if (!ParseBinaryFlag(std::string_view(text, strnlen(text, 32)), flag)) return kAtsifFailed;
  return kAtsifOk;
}

// The mode number of an operation mode text.
std::int32_t ModeOfText(const char* text) {
  static constexpr struct {
    const char* text;
    std::int32_t mode;
  } kModes[] = {{"MEM", 0},  {"232", 1},  {"LNK", 2},  {"MDI", 3},  {"MNL", 5},  {"JOG", 6},  {"RPD", 7},
                {"J+H", 8},  {"R+H", 9},  {"STP", 11}, {"ZRN", 12}, {"DRT", 13}, {"INI", 14}, {"NON", 15}};
  // Two characters decide here, so "PC" with any third character gives 4. The table below needs
  // three matching ones.
  if (std::strncmp(text, "PC", 2) == 0) return 4;
  for (const auto& m : kModes)
    if (std::strncmp(text, m.text, 3) == 0) return m.mode;
  // A text without an entry gives -1, which atszk3GetOpMode turns into 512.
  return -1;
}

}  // namespace

std::int32_t atszk3SelectExecPrg(ATS_HANDLE h, std::int32_t machine, std::int32_t system, const char* name,
                                 std::int32_t sequence, std::int32_t block) {
  const auto fn = ATSIF_NC_ENTRY(kvoSelectExecPrg);
  if (fn == nullptr || name == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  std::int32_t type = -1;
  if (const std::int32_t rc = GetNcSysVerType(h, &type); rc != 0) return rc;
  bool flag = false;
  if (const std::int32_t rc = SelectionPerSystem(h, type, &flag); rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  // A name that already carries a system is refused, because the system comes from the parameter
  // and would otherwise be given twice.
  NcName parts;
  if (SplitNcName(name, &parts) != 0 || parts.has_system) {
    ATSIF_CHECK_LOG(1);
    return kAtsifNull;
  }
  // System 1 takes the plain name even when the flag is set. With the flag and system 2, a rest of
  // "100" under NCPRG/ is sent as "$2$100".
  const bool per_system = flag && system > 1;
  const std::string sys = "$" + std::to_string(system) + "$";
  std::string program;
  if (parts.prefix == "NCPRG/") {
    program = (per_system ? sys : "") + parts.rest;
  } else if (parts.prefix == "NCMDI/" && type == 15) {
    // The file number carries the system: system 2 gives 999999999 + 2 = 1000000001, while system
    // 1 or a cleared flag gives 1000000000. The rest of the caller's name is not used.
    program = "M01:\\PRG\\MDI\\" + std::to_string(per_system ? 999999999L + system : 1000000000L);
  } else if (parts.prefix == "NCMDI/") {
    program = (per_system ? sys : "") + parts.rest + ".PRG";
  } else {
    program = name;
  }
  // At most 639 characters pass, which makes 640 with the terminator counted in the record's
  // length below.
  if (program.size() >= 640) {
    ATSIF_CHECK_LOG(program.size());
    return kAtsifNull;
  }
  // The record points into program's own buffer, so program must stay alive and unchanged until
  // the call returns.
  NcTextRecord record{static_cast<std::int32_t>(program.size() + 1), program.data()};
  const std::uint32_t address = NcAddress(machine, system);
  const std::int32_t rc = fn(0, address, &record, 16, sequence, block);
  atscLog(__FILE__, __LINE__,
          "0x%08X = kvoSelectExecPrg(0, lAddress:%08x, name:%s, lSequenceNum:%ld, lBlockNum:%ld)\n",
          static_cast<unsigned>(rc), address, program.c_str(), static_cast<long>(sequence),
          static_cast<long>(block));
  // The caller gets the general failure for every nonzero code; the NC's own code is found only in
  // the log.
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

std::int32_t atszk3GetNcState(ATS_HANDLE h, std::int32_t system, std::int32_t* state) {
  if (state == nullptr) return kAtsifNull;
  char text[5] = {};
  NcTextRecord record{4, text};
  if (atszk3GetData(h, 4, 0, 1, system, 0, &record) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  // The position plus one is the state, so "EMG" gives 1 and "HLD" 8. A text that matches none
  // leaves 0, while a failed read returns above without touching *state.
  static constexpr const char* kStates[] = {"EMG", "RST", "RDY", "AUT", "SYN", "CRS", "BST", "HLD"};
  *state = 0;
  for (int i = 0; i < 8; ++i)
    if (std::strncmp(text, kStates[i], 3) == 0) *state = i + 1;
  return kAtsifOk;
}

std::int32_t atszk3GetOpMode(ATS_HANDLE h, std::int32_t system, std::int32_t* out) {
  if (out == nullptr) return kAtsifNull;
  bool by_text = false;
  // A failed connection check is logged but does not end the call: by_text stays false and the
  // mode is asked for through item 5.
  if (const std::int32_t rc = CheckNcConnection(h); rc != 0) {
    ATSIF_CHECK_LOG(rc);
  } else {
    std::int32_t support = 0;
    by_text = h != 0 && CallNcOpGetData(h, 113, 0, 1, 0, 0, &support) == 0 && (support & 1) != 0;
  }
  std::int32_t mode = -1;
  if (by_text) {
    char text[5] = {};
    NcTextRecord record{4, text};
    if (atszk3GetData(h, 136, 0, 1, system, 0, &record) != 0) {
      ATSIF_CHECK_LOG(1);
      return kAtsifFailed;
    }
    mode = ModeOfText(text);
  } else {
    std::int16_t value = 0;
    if (atszk3GetData(h, 5, 0, 1, system, 0, &value) != 0) {
      ATSIF_CHECK_LOG(1);
      return kAtsifFailed;
    }
    // Both ways meet in one numbering: 0 stays 0, 1 to 15 become 257 to 271, and the rest, -1
    // included, becomes 512. "JOG" is 6 and so gives 262.
    mode = value;
  }
  *out = mode == 0 ? 0 : mode >= 1 && mode <= 15 ? 256 + mode : 512;
  return kAtsifOk;
}

std::int32_t atszk3GetPrgProtect(ATS_HANDLE h, std::int16_t* status) {
  if (h == 0 || status == nullptr) return kAtsifNull;
  std::int32_t value = 0;
  *status = 0;
  if (atszk3GetData(h, 292, 0, 1, 0, 0, &value) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  // Only the value 1 counts as protected; another nonzero value leaves the status at 0, as it was
  // set before the read.
  if (value == 1) {
    *status = 1;
    atscLog(__FILE__, __LINE__, "DataLockKey3 Enable.\n");
  }
  return kAtsifOk;
}

}  // namespace atsif
