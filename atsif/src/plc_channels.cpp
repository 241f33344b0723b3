// A PLC device as the source of a sampling channel (slot 44): the device
// name checked against its kind letter and written as the NC's device text
// to the channel's item 134 (and, on YQ30, its size to item 133); and the
// device text alone (slot 24).

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "atsif/atsif.h"
#include "entries.h"
#include "internal.h"
#include "plc_devices.h"

namespace atsif {
namespace {

// Returned when a device name does not fit its letter, and by the ZK5Y entry for every call.
constexpr std::int32_t kRefusedDevice = 13;

// Writes the text as a full 32-byte record to item 134 of the channel. Every nonzero answer of the
// NC call becomes kAtsifFailed, so its own code does not reach the caller.
std::int32_t WriteChannelText(ATS_HANDLE h, std::int32_t channel, const std::string& text) {
  char value[32] = {};
  // One byte is held back, so the zeroed buffer always ends the text, even a longer one that is
  // cut.
  std::memcpy(value, text.data(), std::min<std::size_t>(text.size(), sizeof value - 1));
  NcTextRecord record{32, value};
  return CallNcOpSetData(h, 134, channel, 0, 0, &record) == 0 ? kAtsifOk : kAtsifFailed;
}

// Needs a caller buffer of 32 bytes, which it clears in full before copying. On failure the buffer
// is left as it was.
std::int32_t GiveText(const std::optional<std::string>& device, char* text) {
  if (!device || text == nullptr) {
    ATSIF_CHECK_LOG(kAtsifFailed);
    return kAtsifFailed;
  }
  std::memset(text, 0, 32);
  std::memcpy(text, device->data(), std::min<std::size_t>(device->size(), 31));
  return kAtsifOk;
}

// Passes the code on unchanged and logs only kAtsifUnknownParam.
std::int32_t AnswerR14(std::int32_t rc) {
  if (rc == kAtsifUnknownParam) ATSIF_CHECK_LOG(rc);
  return rc;
}

}  // namespace

std::int32_t Zk3SetChPlcDeviceEntry(ATS_HANDLE h, const char* name, char letter, std::int32_t channel) {
  // The null test has to come first, because a string_view cannot be made from a null pointer. A
  // null name is refused like a wrong one.
  const auto text = name != nullptr ? Zk3PlcDeviceText(name, letter) : std::nullopt;
  if (!text) {
    ATSIF_CHECK_LOG(kRefusedDevice);
    return kRefusedDevice;
  }
  // One write is enough on ZK3, where the size is part of the text as ",S" or ",D".
  return AnswerR14(WriteChannelText(h, channel, *text));
}

std::int32_t Zk3FormatPlcDeviceEntry(ATS_HANDLE, const char* name, char letter, char* text) {
  return GiveText(name != nullptr ? Zk3PlcDeviceText(name, letter) : std::nullopt, text);
}

std::int32_t Yq30FormatPlcDeviceEntry(ATS_HANDLE, const char* name, char letter, char* text) {
  const auto device = name != nullptr ? Yq30PlcDeviceText(name, letter) : std::nullopt;
  // Keeps only the text; the size has no place in this answer.
  return GiveText(device ? std::optional<std::string>(device->text) : std::nullopt, text);
}

// Refuses every device without logging and without calling the NC.
std::int32_t Zk5ySetChPlcDeviceEntry(ATS_HANDLE, const char*, char, std::int32_t) { return kRefusedDevice; }

std::int32_t Yq30SetChPlcDeviceEntry(ATS_HANDLE h, const char* name, char letter, std::int32_t channel) {
  const auto device = name != nullptr ? Yq30PlcDeviceText(name, letter) : std::nullopt;
  if (!device) {
    ATSIF_CHECK_LOG(kRefusedDevice);
    return kRefusedDevice;
  }
  // The text goes first, and if it fails the size is not sent. If the size fails afterwards, the
  // text stays written.
  if (const std::int32_t rc = WriteChannelText(h, channel, device->text); rc != 0) return AnswerR14(rc);
  // A bit device has size 0 and leaves item 133 untouched.
  if (device->size != 0) {
    auto size = static_cast<std::int32_t>(device->size);
    if (CallNcOpSetData(h, 133, channel, 0, 0, &size) != 0) return AnswerR14(kAtsifFailed);
  }
  return kAtsifOk;
}

}  // namespace atsif
