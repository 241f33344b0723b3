// The PLC devices of the measurement trigger: the input device of each part
// system's trigger (slot 19) and the device names of an axis's trigger
// signals (slot 51), by family.

#include <cstdio>
#include <cstring>

#include "atsif/atsif.h"
#include "entries.h"
#include "internal.h"

namespace atsif {
namespace {

// "X" and the hexadecimal device number, into the caller's text.
std::int32_t PutDevice(char* text, std::int32_t number) {
  // The bound of 16 leaves spare room: X, at most eight hex digits and the terminator take 10
  // bytes.
  std::snprintf(text, 16, "X%X", static_cast<unsigned>(number));
  return kAtsifOk;
}

// `numbers` arrives as a bare pointer, so `systems` must equal the length of the caller's table;
// it is the sole upper bound on the index. System numbers start at 1, so system 1 reads element 0.
std::int32_t InputDevice(std::int32_t system, std::int32_t systems, const std::int32_t* numbers, char* record) {
  if (record == nullptr) return kAtsifNull;
  if (system < 1 || system > systems) {
    ATSIF_CHECK_LOG(system);
    return kAtsifBadSysAx;
  }
  std::snprintf(record, 8, "X%X", static_cast<unsigned>(numbers[system - 1]));
  return kAtsifOk;
}

// The ZK3 and ZK5 rule: axis x 320 + 2904-2907 for kinds 1-4, + 2929 for 5.
std::int32_t ZkDeviceName(std::int32_t kind, std::int32_t axis, std::int32_t axes, char* text) {
  static constexpr std::int32_t kOffsets[] = {2904, 2905, 2906, 2907, 2929};
  // A null text and an out-of-range axis or kind share one result here, whereas InputDevice
  // reports a bad system with its own code.
  if (text == nullptr || axis < 1 || axis > axes || kind < 1 || kind > 5) {
    ATSIF_CHECK_LOG(1);
    return kAtsifNull;
  }
  // Axis 1, kind 1 gives 320 + 2904 = 3224, written "XC98"; kind 5 gives 3249, "XCB1".
  return PutDevice(text, axis * 320 + kOffsets[kind - 1]);
}

}  // namespace

std::int32_t Zk3GetTrgInputDevEntry(ATS_HANDLE, std::int32_t system, char* record) {
  static constexpr std::int32_t kDevices[] = {0xC12, 0xD52, 0xE92, 0xFD2};
  return InputDevice(system, 4, kDevices, record);
}

std::int32_t Zk5GetTrgInputDevEntry(ATS_HANDLE, std::int32_t system, char* record) {
  // The first four entries equal the ZK3 table, and each entry lies 0x140 (320) above the one
  // before, the same step per axis as in ZkDeviceName.
  static constexpr std::int32_t kDevices[] = {0xC12, 0xD52, 0xE92, 0xFD2, 0x1112, 0x1252, 0x1392, 0x14D2};
  return InputDevice(system, 8, kDevices, record);
}

std::int32_t Zk5yGetTrgInputDevEntry(ATS_HANDLE, std::int32_t system, char* record) {
  // The steps between these entries are uneven (0x300, 0x360, 0xA0), so no single stride could
  // replace the table.
  static constexpr std::int32_t kDevices[] = {0x1F2, 0x4F2, 0x852, 0x8F2};
  return InputDevice(system, 4, kDevices, record);
}

std::int32_t Yq30GetTrgInputDevEntry(ATS_HANDLE, std::int32_t system, char* record) {
  static constexpr std::int32_t kDevices[] = {0x612, 0x692, 0x712, 0x792, 0x812, 0x892, 0x912};
  return InputDevice(system, 7, kDevices, record);
}

std::int32_t Zk3GetTrgDeviceNameEntry(ATS_HANDLE, std::int32_t kind, std::int32_t axis, char* text) {
  return ZkDeviceName(kind, axis, 4, text);
}

std::int32_t Zk5GetTrgDeviceNameEntry(ATS_HANDLE, std::int32_t kind, std::int32_t axis, char* text) {
  return ZkDeviceName(kind, axis, 8, text);
}

std::int32_t Zk5yGetTrgDeviceNameEntry(ATS_HANDLE, std::int32_t kind, std::int32_t index, char* text) {
  if (text == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifNull;
  }
  switch (kind) {
    case 1: case 2: return PutDevice(text, 768 * (index - 1) + 528 + (kind - 1));
    // Kinds 3 and 4 count the index from 3: index 3, kind 3 gives 2162, "X872", and index 4, kind
    // 4 gives 2931, "XB73".
    case 3: case 4: return PutDevice(text, 768 * (index - 3) + 2162 + (kind - 3));
    default: ATSIF_CHECK_LOG(kind); return kAtsifNull;
  }
}

std::int32_t Yq30GetTrgDeviceNameEntry(ATS_HANDLE, std::int32_t kind, std::int32_t axis, char* text) {
  if (text == nullptr || axis < 1 || axis > 7 || kind < 1 || kind > 4) {
    ATSIF_CHECK_LOG(1);
    return kAtsifNull;
  }
  // Kinds 1 and 2 give the same device for every axis, "X330" and "X331"; only kinds 3 and 4 move
  // with it, so axis 1, kind 3 gives 1586, "X632".
  const std::int32_t numbers[] = {816, 817, axis * 128 + 1458, axis * 128 + 1459};
  return PutDevice(text, numbers[kind - 1]);
}

}  // namespace atsif
