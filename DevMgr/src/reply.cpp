// Discovery replies, the broadcast destinations and the discovery ports.
#include <cstdlib>
#include <cstring>

#include "DevMgr/devhub_rules.h"
#include "atsc_calls.h"
#include "platform/folders.h"
#include "platform/engine_settings.h"
#include "platform/profile.h"

namespace devhub {

namespace {

// Reply layout: IP text at 16 (16 bytes), version at 32 (32), serial at 64 (16).
constexpr std::size_t kIpAt = 16, kIpWidth = 16;
constexpr std::size_t kVersionAt = 32, kVersionWidth = 32;
constexpr std::size_t kSerialAt = 64, kSerialWidth = 16;

bool HasControl(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

std::optional<ControllerReply> ParseReply(std::span<const std::uint8_t> reply) {
  if (reply.size() >= kReplyLimit) return std::nullopt;
  // The reply as it lies in a zeroed 256-byte buffer.
  char buffer[kReplyLimit] = {};
  // An empty reply may have no bytes at all behind it (a peer that closed
  // without sending): nothing is copied from it.
  if (!reply.empty()) std::memcpy(buffer, reply.data(), reply.size());
  ControllerReply out;
  // Fields may fill their width without a NUL: each is read with its bound,
  // so the IP text never runs into the version, nor the version into the serial.
  const std::string_view ip = FieldText(buffer + kIpAt, kIpWidth);
  if (ip.empty() || ip.size() >= kIpWidth || !IsIPv4(ip)) return std::nullopt;
  const std::string_view version = FieldText(buffer + kVersionAt, kVersionWidth);
  const std::string_view serial = FieldText(buffer + kSerialAt, kSerialWidth);
  if (HasControl(version) || HasControl(serial)) return std::nullopt;
  out.ip = ip;
  out.version = version;
  out.serial = serial;
  out.type_code = TypeCodeOfVersion(version);
  return out;
}

std::int32_t TypeCodeOfVersion(std::string_view version) {
  if (version.size() < 8) return -1;
  std::int32_t code = 0;
  for (std::size_t i = 4; i < 8; ++i) {
    if (version[i] < '0' || version[i] > '9') return -1;
    code = code * 10 + (version[i] - '0');
  }
  return code;
}

std::vector<std::uint32_t> BroadcastList(std::span<const InterfaceEntry> interfaces) {
  std::vector<std::uint32_t> list;
  for (const InterfaceEntry& entry : interfaces) {
    if (!entry.up || entry.loopback) continue;
    if (list.size() == kMaxBroadcast) break;
    list.push_back(entry.address | ~entry.netmask);
  }
  return list;
}

std::optional<std::uint16_t> PortOfText(const char* text) {
  if (text == nullptr || *text == '\0' || std::strlen(text) > 5) return std::nullopt;
  std::uint32_t value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(*c - '0');
  }
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

DiscoveryPorts ReadDiscoveryPorts() {
  DiscoveryPorts ports;
  const auto setting = [](const char* key, std::uint16_t fallback) {
    const std::int32_t value = SettingLong("DevMgr", key, fallback);
    return value >= 1 && value <= 65535 ? static_cast<std::uint16_t>(value) : fallback;
  };
  ports.query = setting("DiscoveryQueryPort", kDefaultQueryPort);
  ports.reply = setting("DiscoveryReplyPort", kDefaultReplyPort);
  if (const auto port = PortOfText(std::getenv("KYR_DISCOVERY_QUERY_PORT"))) ports.query = *port;
  if (const auto port = PortOfText(std::getenv("KYR_DISCOVERY_REPLY_PORT"))) ports.reply = *port;
  return ports;
}

std::optional<std::uint32_t> ReadDiscoveryAddress() {
  const char* given = std::getenv("KYR_DISCOVERY_ADDRESS");
  char setting[64] = {};
  if (given == nullptr || *given == '\0') {
    platform::GetEngineSetting("DevMgr", "DiscoveryAddress", "", setting, sizeof setting);
    given = setting;
  }
  if (*given == '\0') return std::nullopt;
  return IPv4Value(given);
}

}  // namespace devhub
