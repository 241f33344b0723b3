// The decode of a sampling channel's set-up (slot 64): what the NC samples
// on channel 1-8, as the engine's channel record (its kind, the axis's
// display name or the device name, and a text). ZK3 and YQ30 keep a
// channel as one text (a PLC device "/NAME,S" or a channel code in
// hexadecimal); ZK5 as a kind number with texts of their own.

#include <cstdio>
#include <cstring>
#include <string>

#include "atsif/atsif.h"
#include "atsif_data.h"
#include "entries.h"
#include "internal.h"
#include "nc_text_parsers.h"

namespace atsif {
namespace {

constexpr std::int32_t kChannels = 8;
// Record kinds that are not signal codes.
constexpr std::int32_t kDescribedByNc = 91, kBitDevice = 73, kWordDevice = 74, kDoubleDevice = 75, kOtherDevice = 97;

void PutName(SmpChannelRecord* record, std::string_view name) {
  std::memset(record->szName, 0, sizeof record->szName);
  std::memcpy(record->szName, name.data(), std::min(name.size(), sizeof record->szName - 1));
}

void PutText(SmpChannelRecord* record, std::string_view text) {
  std::memset(record->szText, 0, sizeof record->szText);
  std::memcpy(record->szText, text.data(), std::min(text.size(), sizeof record->szText - 1));
}

std::string_view View(const char* text, std::size_t size) { return {text, strnlen(text, size)}; }

std::int32_t ReadText(ATS_HANDLE h, std::int32_t item, std::int32_t offset, char (&text)[33]) {
  std::memset(text, 0, sizeof text);
  NcTextRecord record{32, text};
  return CallNcOpGetData(h, item, offset, 1, 0, 0, &record);
}

// The channel count of the NC's set-up; 0 with `used` false for a channel
// beyond it.
std::int32_t ChannelInUse(ATS_HANDLE h, std::int32_t channel, bool* used) {
  std::int32_t count = 0;
  const std::int32_t rc = CallNcOpGetData(h, 14, 0, 1, 0, 0, &count);
  *used = rc == 0 && count >= channel;
  return rc;
}

// A channel code's axis: the serial axis over the part systems in bits
// 8-15, else a spindle number in bits 16-23; 2 when it names neither.
std::int32_t CodeAxis(ATS_HANDLE h, std::uint32_t code, std::int32_t* system, std::int32_t* axis) {
  const std::int32_t serial = static_cast<std::int32_t>((code >> 8) & 0xFF);
  const std::int32_t spindle = static_cast<std::int32_t>((code >> 16) & 0xFF);
  if (serial != 0) {
    AllSerialToSysAx(serial, system, axis);
    return kAtsifOk;
  }
  if (spindle == 0) return kAtsifFailed;
  std::int32_t last = 0;
  if (const std::int32_t rc = atsifGetSPInfo(h, 0, 7, &last, kAtsifOutLong); rc != 0) return rc;
  *system = last;
  *axis = spindle;
  return kAtsifOk;
}

std::int32_t DecodeText(bool yq30, ATS_HANDLE h, std::int32_t channel, SmpChannelRecord* record) {
  if (h == 0 || record == nullptr || channel < 1 || channel > kChannels) return kAtsifNull;
  std::memset(record, 0, sizeof *record);
  bool used = false;
  if (const std::int32_t rc = ChannelInUse(h, channel, &used); rc != 0 || !used) return rc;
  char text[33];
  if (const std::int32_t rc = ReadText(h, 134, channel - 1, text); rc != 0) return rc;
  const ChannelText parsed = ParseChannelText(View(text, 32));
  switch (parsed.kind) {
    case ChannelText::Kind::kEmpty: return kAtsifOk;
    case ChannelText::Kind::kPlcDevice: {
      std::int32_t kind = parsed.device_kind;
      if (yq30) {
        // The YQ30 NC keeps the device's size apart from its name.
        std::int32_t size = 0;
        if (const std::int32_t rc = CallNcOpGetData(h, 133, channel - 1, 1, 0, 0, &size); rc != 0) return rc;
        kind = size == 0xFFFF ? kWordDevice : size == -1 ? kDoubleDevice : kBitDevice;
        PutName(record, View(text, 32).substr(1));
      } else {
        PutName(record, parsed.name);
      }
      record->nKind = kind;
      return kAtsifOk;
    }
    case ChannelText::Kind::kBad: return kAtsifFailed;
    case ChannelText::Kind::kCode: break;
  }
  if (IsNcDescribedCode(parsed.code)) {
    record->nKind = kDescribedByNc;
    PutText(record, View(text, 32));
    return kAtsifOk;
  }
  std::int32_t system = 0, axis = 0;
  if (const std::int32_t rc = CodeAxis(h, parsed.code, &system, &axis); rc != 0) {
    std::memset(record, 0, sizeof *record);
    return rc;
  }
  record->nKind = YqSignalToAtsCode(static_cast<std::uint8_t>(parsed.code & 0xFF), GetItemVariant(system));
  char name[32] = {};
  if (const std::int32_t rc = atsifGetDispAxNameFromSysAx(h, system, axis, name); rc != 0) return rc;
  PutName(record, View(name, sizeof name));
  return kAtsifOk;
}

// A ZK5 channel's axis text as a display name: "P" and a number is a PLC
// axis unless a part-system axis has that display name; any other text is
// the name itself.
std::int32_t ResolveAxisName(ATS_HANDLE h, std::string_view text, char (&name)[32]) {
  std::memset(name, 0, sizeof name);
  std::memcpy(name, text.data(), std::min(text.size(), sizeof name - 1));
  if (text.empty() || text[0] != 'P') return kAtsifOk;
  const Header& head = Head();
  for (std::int32_t s = 1; s <= head.nSystemCount - 2 && s <= kMaxSystems; ++s)
    for (std::int32_t a = 1; a <= head.anAxisCount[s - 1]; ++a) {
      char shown[32] = {};
      if (atsifGetDispAxNameFromSysAx(h, s, a, shown) == 0 && View(shown, sizeof shown) == text) return kAtsifOk;
    }
  std::int32_t plc_system = 0;
  if (const std::int32_t rc = atsifGetPLCInfo(h, 0, 1, &plc_system, kAtsifOutLong); rc != 0) return rc;
  const std::string number(text.substr(1));
  char* end = nullptr;
  const long axis = std::strtol(number.c_str(), &end, 10);
  if (end == number.c_str() || *end != '\0') return kAtsifFailed;
  return atsifGetDispAxNameFromSysAx(h, plc_system, static_cast<std::int32_t>(axis), name);
}

}  // namespace

std::int32_t ZkGetSmpDataEntry(ATS_HANDLE h, std::int32_t channel, SmpChannelRecord* record) {
  return DecodeText(false, h, channel, record);
}

std::int32_t Yq30GetSmpDataEntry(ATS_HANDLE h, std::int32_t channel, SmpChannelRecord* record) {
  return DecodeText(true, h, channel, record);
}

std::int32_t Zk5GetSmpDataEntry(ATS_HANDLE h, std::int32_t channel, SmpChannelRecord* record) {
  if (h == 0 || record == nullptr || channel < 1 || channel > kChannels) return kAtsifNull;
  std::memset(record, 0, sizeof *record);
  bool used = false;
  if (const std::int32_t rc = ChannelInUse(h, channel, &used); rc != 0 || !used) return rc;
  const std::int32_t offset = channel - 1;
  char kind_number = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 288, offset, 1, 0, 0, &kind_number); rc != 0) return rc;
  if (kind_number == 0) return kAtsifOk;
  char a[33];
  if (const std::int32_t rc = ReadText(h, 146, offset, a); rc != 0) return rc;
  const std::string_view text = View(a, 32);
  auto axis_name = [&]() -> std::int32_t {
    char b[33];
    if (const std::int32_t rc = ReadText(h, 147, offset, b); rc != 0) return rc;
    char name[32];
    if (const std::int32_t rc = ResolveAxisName(h, View(b, 32), name); rc != 0) return rc;
    PutName(record, View(name, sizeof name));
    return kAtsifOk;
  };
  switch (kind_number) {
    case 1: {
      if (const std::int32_t rc = axis_name(); rc != 0) return rc;
      std::int32_t system = 0, axis = 0;
      if (const std::int32_t rc = atsifGetSysAxFromDispAxName(h, record->szName, &system, &axis); rc != 0)
        return rc;
      const auto code = ParseHexText(text);
      // A code that is no hexadecimal number is an unknown code.
      record->nKind = code ? YqSignalToAtsCode(static_cast<std::uint8_t>(*code & 0xFF), GetItemVariant(system)) : 96;
      if (record->nKind == 96) PutText(record, text);
      return kAtsifOk;
    }
    case 2:
      record->nKind = kDescribedByNc;
      PutText(record, text);
      return kAtsifOk;
    case 3: {
      PutName(record, text);
      char size = 0;
      std::int32_t flag = 0;
      if (const std::int32_t rc = CallNcOpGetData(h, 289, offset, 1, 0, 0, &size); rc != 0) return rc;
      if (const std::int32_t rc = CallNcOpGetData(h, 290, offset, 1, 0, 0, &flag); rc != 0) return rc;
      record->nKind = flag == 1                 ? kBitDevice
                      : flag == 0xFFFF || size == 2 ? kWordDevice
                      : flag == -1 || size == 4     ? kDoubleDevice
                                                    : kOtherDevice;
      return kAtsifOk;
    }
    case 4:
    case 5:
    case 6:
      record->nKind = kind_number == 4 ? 92 : kind_number == 5 ? 93 : (text.substr(0, 1) == "2" ? 95 : 94);
      PutText(record, text);
      return axis_name();
    default: return kAtsifOk;
  }
}

}  // namespace atsif
