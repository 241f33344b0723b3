// ZK5's sampling channel set-up: a channel is described by text items (the
// kind "PLC", "IDX" or "API", the device or code, the axis, the device
// size, bit number and flag, the trigger letter) with the channel index as
// subsection offset; and the gear ratio of an axis for the channels'
// conversion values.

#include <cstdio>
#include <cstring>
#include <string>

#include "atsif/atsif.h"
#include "entries.h"
#include "internal.h"
#include "plc_devices.h"

namespace atsif {
namespace {

constexpr std::int32_t kRefusedDevice = 13;

// A text item of the channel; the kind texts go as records of 4 bytes.
std::int32_t PutText(ATS_HANDLE h, std::int32_t item, std::int32_t channel, const std::string& text,
                     std::int32_t size = 32) {
  char value[33] = {};
  std::memcpy(value, text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1));
  NcTextRecord record{size, value};
  return CallNcOpSetData(h, item, channel, 0, 0, &record);
}

}  // namespace

std::int32_t Zk5SetChIdxEntry(ATS_HANDLE h, std::int32_t code, std::int32_t system, std::int32_t axis,
                              std::int32_t channel) {
  if (h == 0) return kAtsifNull;
  if (const std::int32_t rc = PutText(h, 145, channel, "IDX", 4); rc != 0) return rc;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(code) & 0xFF);
  if (const std::int32_t rc = PutText(h, 146, channel, hex); rc != 0) return rc;
  char name[32] = {};
  if (const std::int32_t rc = atsifGetDispAxNameFromSysAx(h, system, axis, name); rc != 0) return rc;
  return PutText(h, 147, channel, name);
}

std::int32_t Zk5SetChApiEntry(ATS_HANDLE h, const char* text, std::int32_t system, std::int32_t number,
                              std::int32_t channel) {
  if (h == 0 || text == nullptr) return kAtsifNull;
  if (const std::int32_t rc = PutText(h, 145, channel, "API", 4); rc != 0) return rc;
  if (const std::int32_t rc = PutText(h, 146, channel, text); rc != 0) return rc;
  char where[32];
  if (system == Head().nSystemCount) std::snprintf(where, sizeof where, "0/%d", number);
  else std::snprintf(where, sizeof where, "%d/%d", system, number);
  return PutText(h, 147, channel, where);
}

std::int32_t Zk5SetChPlcDeviceEntry(ATS_HANDLE h, const char* name, char letter, std::int32_t channel) {
  if (PutText(h, 145, channel, "PLC", 4) != 0) return kAtsifFailed;
  const auto bit = name != nullptr ? Zk5PlcDeviceBit(name, letter) : std::nullopt;
  if (!bit) {
    ATSIF_CHECK_LOG(kRefusedDevice);
    return kRefusedDevice;
  }
  if (PutText(h, 146, channel, name) != 0) return kRefusedDevice;
  const char* size = letter == 'd' ? "4" : letter == 'c' ? "2" : "1";
  char number[16];
  std::snprintf(number, sizeof number, "%d", *bit);
  if (PutText(h, 238, channel, size) != 0 || PutText(h, 239, channel, number) != 0 ||
      PutText(h, 240, channel, letter == 'b' ? "1" : "0") != 0 || PutText(h, 148, channel, "S") != 0)
    return kAtsifFailed;
  return kAtsifOk;
}

double Zk5CalcCnvValEntry(ATS_HANDLE h, std::int32_t axis) {
  if (h == 0) return 1.0;
  std::int8_t geared = 0;
  if (CallNcOpGetData(h, 276, 0, 1, 0, axis, &geared) != 0 || geared == 0) return 1.0;
  // The gear stage from the two stage signals of the axis.
  const std::int32_t offset = axis >= 1 && axis <= 8 ? 16192 + 96 * axis : -1;
  std::int16_t x0 = 0, x1 = 0;
  if (offset < 0 || CallNcOpGetData(h, 279, offset, 1, 0, 0, &x0) != 0 ||
      CallNcOpGetData(h, 279, offset + 1, 1, 0, 0, &x1) != 0)
    return 1.0;
  if ((x0 != 0 && x0 != 1) || (x1 != 0 && x1 != 1)) return 1.0;
  const std::int32_t stage = x0 + 2 * x1;
  std::int16_t numerator = 0, denominator = 0;
  if (CallNcOpGetData(h, 277, stage, 1, 0, axis, &numerator) != 0 ||
      CallNcOpGetData(h, 278, stage, 1, 0, axis, &denominator) != 0)
    return 1.0;
  return static_cast<double>(numerator == 0 ? 1 : numerator) / (denominator == 0 ? 1 : denominator);
}

}  // namespace atsif
