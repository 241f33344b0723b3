// The ZK3 family's NC state and PLC signal access, which the ZK5 and ZK5Y
// families reuse where their NC behaves alike: the sampling cycle exponent,
// the high-cycle sampling switch, the unit conversion factor of an axis, the
// axis word, the sampling set-up clear and manual end, the adjustment
// G-code, the door, alarm and tandem signals, the IDX channel value and the
// unit text of a sampling channel.

#include <cstdio>
#include <cstring>

#include "entries.h"
#include "internal.h"

namespace atsif {
namespace {

constexpr std::int32_t kZk30 = 11;              // the system/version type with the long cycle
constexpr std::int32_t kHighCycleRefused = 36;  // the NC in high-cycle mode refused the switch

}  // namespace

bool AxisBit(std::int32_t bits, std::int32_t axis) {
  return axis >= 1 && axis <= 32 && ((static_cast<std::uint32_t>(bits) >> (axis - 1)) & 1u) != 0;
}

void PutGcode(char* code, const char* text) { std::snprintf(code, 16, "%s", text); }

std::int32_t ReadItemText32(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t system,
                            std::int32_t axis, char (&text)[33]) {
  std::memset(text, 0, sizeof text);
  NcTextRecord record{32, text};
  return CallNcOpGetData(h, item, offset, 1, system, axis, &record);
}

void CopyText32(char* out, const char* text) {
  const std::size_t length = strnlen(text, 31);
  std::memcpy(out, text, length);
  out[length] = '\0';
}

std::int32_t atszk3GetAtsCycle(ATS_HANDLE h, std::int32_t* exponent) {
  if (exponent == nullptr) return kAtsifNull;
  // The cycle is called before any export has connected: the NC is asked
  // only once the connection stands.
  std::int32_t support = 0;
  if (h != 0 && CheckNcConnection(h) == 0 && CallNcOpGetData(h, 113, 0, 1, 0, 0, &support) == 0 &&
      (support & 1) != 0) {
    std::uint8_t value = 0;
    if (CallNcOpGetData(h, 97, 0, 1, 0, 0, &value) != 0) return kAtsifFailed;
    *exponent = value;
    return kAtsifOk;
  }
  // An NC without tuning support keeps no cycle item: its model's default.
  std::int32_t type = -1;
  if (GetNcSysVerType(h, &type) != 0) return kAtsifFailed;
  if (type != kZk30) {
    *exponent = 7;
    return kAtsifOk;
  }
  char text[33];
  if (const std::int32_t rc = ReadItemText32(h, 119, 0, 0, 0, text); rc != 0) return rc;
  const std::size_t length = std::strlen(text);
  if (length == 0 || text[length - 1] != 'B') {
    *exponent = 7;
    return kAtsifOk;
  }
  std::uint8_t mode = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 102, 0, 1, 0, 0, &mode); rc != 0) return rc;
  *exponent = 8;
  return kAtsifOk;
}

std::int32_t atszk3SetHighCycleSmp(ATS_HANDLE h, std::int32_t on) {
  // An NC without the item has no high-cycle sampling: it is off already.
  std::int32_t current = 0;
  if (CallNcOpGetData(h, 127, 0, 1, 0, 0, &current) != 0) return on == 1 ? kAtsifFailed : kAtsifOk;
  std::int32_t value = on;
  if (CallNcOpSetData(h, 127, 0, 0, 0, &value) == 0) return kAtsifOk;
  std::uint8_t mode = 0;
  if (CallNcOpGetData(h, 102, 0, 1, 0, 0, &mode) != 0) return kAtsifFailed;
  if (on != 1) return kAtsifOk;
  // A refused switch-on is never success: 36 while the NC's mode byte is
  // 1, else the plain failure.
  return mode == 1 ? kHighCycleRefused : kAtsifFailed;
}

std::int32_t atszk3GetUnitCnvParam(ATS_HANDLE h, std::int32_t system, std::int32_t axis, double* factor) {
  if (factor == nullptr) return kAtsifNull;
  // The factor of the unit letters "A" to "H": 2 x 10^5 to 2 x 10^12.
  static constexpr double kFactors[] = {2e5, 2e6, 2e7, 2e8, 2e9, 2e10, 2e11, 2e12};
  SetVariantForSystem(h, system);
  char text[33];
  if (const std::int32_t rc = ReadItemText32(h, 132, 0, system, axis, text); rc != 0) return rc;
  const char letter = text[0];
  *factor = letter >= 'A' && letter <= 'H' ? kFactors[letter - 'A'] : 2000000.0;
  return kAtsifOk;
}

std::int32_t atszk3GetAxisData10(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int16_t* value) {
  if (value == nullptr) return kAtsifNull;
  SetVariantForSystem(h, system);
  if (CallNcOpGetData(h, 10, 0, 1, system, axis, value) == 0) return kAtsifOk;
  // The PLC-axis system that does not answer is taken as not there.
  if (GetItemVariant(system) == 1) {
    Head().bPlcAvailable = 0;
    return kAtsifNull;
  }
  return kAtsifFailed;
}

std::int32_t atszk3SmpSetupClear(ATS_HANDLE h) {
  for (std::int32_t item : {15, 16, 19}) {
    std::int32_t zero = 0;
    if (CallNcOpSetData(h, item, 0, 0, 0, &zero) != 0) return kAtsifFailed;
  }
  return kAtsifOk;
}

std::int32_t atszk3SmpManualEnd(ATS_HANDLE h) {
  std::int32_t end = 9;
  return CallNcOpSetData(h, 12, 0, 0, 0, &end) == 0 ? kAtsifOk : kAtsifFailed;
}

std::int32_t atszk3GetAdjustGCode(ATS_HANDLE h, std::int32_t flag, char* code) {
  if (code == nullptr) return kAtsifNull;
  std::int8_t type = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 87, 0, 1, 0, 0, &type); rc != 0) return rc;
  std::int32_t extended = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 137, 2, 1, 0, 0, &extended); rc != 0) return rc;
  const bool high_accuracy = (extended & 1) != 0;
  if (type >= 3) PutGcode(code, high_accuracy ? "" : "G64");
  else if (high_accuracy) PutGcode(code, flag == 0 ? "G08P1" : "G08P0");
  else PutGcode(code, flag == 0 ? "G61.1" : "G64");
  return kAtsifOk;
}

std::int32_t ReadDoorSignals(ATS_HANDLE h, SignalOffsetFn offset, std::int32_t systems, std::int32_t* open) {
  if (open == nullptr) return kAtsifNull;
  *open = 0;
  std::int16_t value = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 242, 0, 1, 0, 0, &value); rc != 0) return rc;
  if (value == 1) {
    *open = 1;
    return kAtsifOk;
  }
  for (std::int32_t i = 1; i <= systems; ++i) {
    value = 0;
    if (const std::int32_t rc = CallNcOpGetData(h, 243, offset(4, i), 1, 0, 0, &value); rc != 0) return rc;
    if (value == 1) {
      *open = 1;
      return kAtsifOk;
    }
  }
  return kAtsifOk;
}

std::int32_t ReadAlarmSignals(ATS_HANDLE h, SignalOffsetFn offset, std::int32_t index, std::int16_t* state) {
  if (state == nullptr) return kAtsifNull;
  *state = 0;
  std::int16_t value = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 244, offset(5, index), 1, 0, 0, &value); rc != 0) return rc;
  if (value == 1) {
    *state = 1;
    return kAtsifOk;
  }
  value = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 245, offset(6, index), 1, 0, 0, &value); rc != 0) return rc;
  if (value == 1) *state = 2;
  return kAtsifOk;
}

std::int32_t atszk3GetDoorOpenState(ATS_HANDLE h, std::int32_t* open) {
  return ReadDoorSignals(h, Zk3SignalOffset, 4, open);
}

std::int32_t atszk3GetNcAlarmState(ATS_HANDLE h, std::int32_t index, std::int16_t* state) {
  return ReadAlarmSignals(h, Zk3SignalOffset, index, state);
}

std::int32_t atszk3GetTandemInfo(ATS_HANDLE h, std::int32_t system, std::int32_t first, std::int32_t second,
                                 std::int32_t* tandem) {
  if (tandem == nullptr) return kAtsifNull;
  *tandem = 0;
  std::int32_t bits = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 100, Zk3SignalOffset(2, system - 1), 1, 0, 0, &bits); rc != 0)
    return rc;
  *tandem = AxisBit(bits, first) && AxisBit(bits, second) ? 1 : 0;
  return kAtsifOk;
}

std::int32_t atszk3SetChIdx(ATS_HANDLE h, std::int32_t value, std::int32_t offset) {
  return CallNcOpSetData(h, 17, offset, 0, 0, &value);
}

std::int32_t ReadAxisTextItem(ATS_HANDLE h, std::int32_t item, std::int32_t index, char* text) {
  if (h == 0 || text == nullptr) return kAtsifNull;
  char value[33];
  if (const std::int32_t rc = ReadItemText32(h, item, index - 1, 0, 0, value); rc != 0) return rc;
  CopyText32(text, value);
  return kAtsifOk;
}

std::int32_t atszk3GetAxisText(ATS_HANDLE h, std::int32_t index, char* text) {
  return ReadAxisTextItem(h, 291, index, text);
}

}  // namespace atsif
