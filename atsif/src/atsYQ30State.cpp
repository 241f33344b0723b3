// The YQ30 family's programs, NC state and PLC signals through xnctcp:
// program selection, run state and operation mode from their bits, the
// program protection, the tuning request word, the axis word, the sampling
// set-up clear and manual end, the trigger devices, the PLC signal offsets,
// door, alarm and tandem signals and the adjustment G-code.

#include <cstdio>
#include <cstring>
#include <string>

#include "atsCommon/atsc_log.h"
#include "entries.h"
#include "internal.h"
#include "nc_library_entries.h"
#include "nc_names.h"

namespace atsif {

// Maps the engine's requests onto numbered NC items, which go through atsyq30GetData and
// atsyq30SetData or, where the system count in the shared header matters, through CallNcOpGetData
// and CallNcOpSetData after SetVariantForSystem. Flag words read this way are decoded into result
// codes, while program selection calls its NC function directly. Signal offsets are a start plus a
// step times the index, with -1 for an unknown kind or an index out of range: kind 0 with index 2
// gives 20 + 64 = 84.
std::int32_t Yq30SignalOffset(std::int32_t kind, std::int32_t i) {
  switch (kind) {
    case 0: return i >= 1 && i <= 28 ? 20 + 32 * i : -1;
    case 1: return i >= 0 && i <= 15 ? 3100 + 10 * i : -1;
    case 2: return i >= 0 && i <= 7 ? 2432 + 100 * i : -1;
    case 3: return i >= 1 && i <= 128 ? 42200 + i : -1;
    case 5: return i >= 1 && i <= 7 ? 1459 + 128 * i : -1;
    default: return -1;
  }
}

std::int32_t atsyq30SelectExecPrg(ATS_HANDLE, std::int32_t machine, std::int32_t system, const char* name,
                                  std::int32_t sequence, std::int32_t block) {
  const auto fn = ATSIF_NC_ENTRY(xncSelectExecPrg);
  NcName parts;
  // Only names under these two prefixes and without a system part are accepted. The prefix is then
  // dropped, and the system travels in the address instead.
  if (fn == nullptr || name == nullptr || SplitNcName(name, &parts) != 0 || parts.has_system ||
      (parts.prefix != "NCPRG/" && parts.prefix != "NCMDI/"))
    return kAtsifFailed;
  std::string program = parts.rest + ".PRG";
  // The length counts the closing zero, so a rest of "O100" is sent as "O100.PRG" with length 9.
  // The record points into program, which has to outlive the call.
  XncNameRecord record{static_cast<std::int32_t>(program.size() + 1), program.c_str()};
  const std::uint32_t address = NcAddress(machine, system);
  const std::int32_t rc = fn(nullptr, address, &record, 16, sequence, block);
  atscLog(__FILE__, __LINE__,
          "0x%08X = xncSelectExecPrg(0, lAddress:%08x, name:%s lSequenceNum:%ld lSequenceNum:%ld)\n",
          static_cast<unsigned>(rc), address, program.c_str(), static_cast<long>(sequence),
          static_cast<long>(block));
  return rc == 0 ? kAtsifOk : kAtsifFailed;
}

std::int32_t atsyq30GetNcState(ATS_HANDLE h, std::int32_t system, std::int32_t* state) {
  if (state == nullptr) return kAtsifNull;
  std::int16_t word = 0;
  if (atsyq30GetData(h, 4, 0, 1, system, 0, &word) != 0) return kAtsifFailed;
  const auto b = static_cast<std::uint8_t>(word);
  // The tests run by priority, so their order matters. Unless both low bits are set the state is
  // 1, whatever else is set; 0x33 gives 2 because 0x20 is tested before 0x10, and 0x03 alone gives
  // 3.
  if ((b & 0x03) != 0x03) *state = 1;
  else if (b & 0x20) *state = 2;
  else if (b & 0x10) *state = 8;
  else if (b & 0x04) *state = 4;
  else if (b & 0xC0) *state = 0;
  else *state = 3;
  return kAtsifOk;
}

std::int32_t atsyq30GetOpMode(ATS_HANDLE h, std::int32_t system, std::int32_t* mode) {
  if (mode == nullptr) return kAtsifNull;
  std::int16_t word = 0;
  if (atsyq30GetData(h, 5, 0, 1, system, 0, &word) != 0) return kAtsifFailed;
  // The lowest set bit wins: 0x24 has bits 2 and 5 and gives 256 + 2 = 258. Bit 0 gives 0 and bit
  // 5 gives 269, outside the 256 + bit rule, and a word with none of the six bits is a failure.
  for (int bit = 0; bit <= 5; ++bit) {
    if ((word & (1 << bit)) == 0) continue;
    *mode = bit == 0 ? 0 : bit == 5 ? 269 : 256 + bit;
    return kAtsifOk;
  }
  return kAtsifFailed;
}

std::int32_t atsyq30GetPrgProtect(ATS_HANDLE h, std::int16_t* status) {
  if (h == 0 || status == nullptr) return kAtsifNull;
  std::int32_t word = 0;
  if (const std::int32_t rc = atsyq30GetData(h, 292, 0, 1, 0, 0, &word); rc != 0) return rc;
  *status = (word & 0x04) == 0 ? 1 : 0;
  if (*status == 1) atscLog(__FILE__, __LINE__, "DataLockKey3 Enable.\n");
  return kAtsifOk;
}

std::int32_t atsyq30SetAtsRequest(ATS_HANDLE h, std::int32_t system, std::int32_t word) {
  SetVariantForSystem(h, system);
  // The last system of the header's count, and anything above it, is sent as system 1. With a
  // count of 5, system 4 becomes 1 and system 3 stays 3; the variant was already chosen from the
  // caller's number.
  const std::int32_t target = system >= Head().nSystemCount - 1 ? 1 : system;
  return CallNcOpSetData(h, 35, 0, target, 0, &word) == 0 ? kAtsifOk : kAtsifFailed;
}

std::int32_t atsyq30GetAxisData10(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* value) {
  if (value == nullptr) return kAtsifNull;
  SetVariantForSystem(h, system);
  const std::int32_t count = Head().nSystemCount;
  const std::int32_t sent = system >= count - 1 ? 0 : system;
  if (CallNcOpGetData(h, 10, 0, 1, sent, axis, value) == 0) return kAtsifOk;
  // A failed read on the last system also clears the PLC flag in the shared header, which outlasts
  // this call. On other systems the flag stays as it was and the plain failure code is returned.
  if (system == count - 1) {
    Head().bPlcAvailable = 0;
    return kAtsifNull;
  }
  return kAtsifFailed;
}

std::int32_t atsyq30SmpSetupClear(ATS_HANDLE h) {
  std::int32_t setting = 0;
  if (const std::int32_t rc = atsyq30GetData(h, 113, 0, 1, 0, 0, &setting); rc != 0) return rc;
  // With bit 0 clear there is nothing to write, and that counts as success.
  if ((setting & 1) == 0) return kAtsifOk;
  for (std::int32_t channel = 0; channel < 8; ++channel) {
    std::int32_t zero = 0;
    // The first failed write ends the loop, and the channels before it stay cleared.
    if (const std::int32_t rc = atsyq30SetData(h, 114, channel, 1, 0, 0, &zero); rc != 0) return rc;
  }
  return kAtsifOk;
}

std::int32_t atsyq30SmpManualEnd(ATS_HANDLE h) {
  std::int32_t end = 9;
  return atsyq30SetData(h, 12, 0, 1, 0, 0, &end) == 0 ? kAtsifOk : kAtsifFailed;
}

std::int32_t atsyq30SetChIdx(ATS_HANDLE h, std::int32_t value, std::int32_t channel) {
  return atsyq30SetData(h, 17, channel, 1, 0, 0, &value);
}

std::int32_t atsyq30GetTrgInputDev(std::int32_t system, char* record) {
  if (record == nullptr) return kAtsifNull;
  // System 1 gives X612 and system 2 gives X692. The caller's record needs 5 bytes, and three hex
  // digits suffice for systems 1 to 20.
  std::snprintf(record, 5, "X%X", 0x612 + 0x80 * (system - 1));
  return kAtsifOk;
}

std::int32_t atsyq30GetDoorOpenState(ATS_HANDLE h, std::int32_t* open) {
  if (open == nullptr) return kAtsifNull;
  *open = 0;
  for (std::int32_t item : {242, 243}) {
    std::int16_t v = 0;
    if (const std::int32_t rc = atsyq30GetData(h, item, 0, 1, 0, 0, &v); rc != 0) return rc;
    // The first item that reads 1 settles the answer, so a failure of the second item matters only
    // when the first was not 1.
    if (v == 1) {
      *open = 1;
      return kAtsifOk;
    }
  }
  return kAtsifOk;
}

std::int32_t atsyq30GetNcAlarmState(ATS_HANDLE h, std::int32_t index, std::int16_t* state) {
  if (state == nullptr) return kAtsifNull;
  *state = 0;
  std::int8_t v = 0;
  if (const std::int32_t rc = atsyq30GetData(h, 244, Yq30SignalOffset(5, index), 1, 0, 0, &v); rc != 0) return rc;
  *state = v == 1 ? 1 : 0;
  return kAtsifOk;
}

std::int32_t atsyq30GetTandemInfo(ATS_HANDLE h, std::int32_t system, std::int32_t first, std::int32_t second,
                                  std::int32_t* tandem) {
  if (tandem == nullptr) return kAtsifNull;
  *tandem = 0;
  // System 1 gives 2432 and system 8 gives 3132, the same offsets as signal kind 2 with index
  // system - 1.
  const std::int32_t offset = system >= 1 && system <= 8 ? 2332 + 100 * system : -1;
  std::int32_t bits = 0;
  if (const std::int32_t rc = atsyq30GetData(h, 100, offset, 1, 0, 0, &bits); rc != 0) return rc;
  *tandem = AxisBit(bits, first) && AxisBit(bits, second) ? 1 : 0;
  return kAtsifOk;
}

std::int32_t atsyq30GetAdjustGCode(ATS_HANDLE h, std::int32_t flag, char* code) {
  if (code == nullptr) return kAtsifNull;
  std::int8_t type = 0;
  if (atsyq30GetData(h, 87, 0, 1, 0, 0, &type) != 0) return kAtsifFailed;
  // The caller's buffer needs 6 bytes for the longer text and its zero. The type is read even when
  // flag alone decides, so a failed read fails the call in both cases.
  std::strcpy(code, type > 2 || flag != 0 ? "G64" : "G61.1");
  return kAtsifOk;
}

}  // namespace atsif
