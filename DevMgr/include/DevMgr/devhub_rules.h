#pragma once
// The rules of DEVHUB32 that need no table and no socket: handle tokens,
// device names, routes, discovery replies, the broadcast destinations and
// the discovery ports. Pure functions, tested and fuzzed on their own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "DevMgr/devhub32.h"

namespace devhub {

// Handle tokens: kind << 24 | slot << 16 | use << 1 | online.
constexpr std::uint32_t MakeToken(std::uint32_t kind, int slot, std::uint32_t use, bool online) {
  return kind << 24 | static_cast<std::uint32_t>(slot) << 16 | (use & 0x7FFFu) << 1 | (online ? 1u : 0u);
}
constexpr std::uint32_t TokenKind(std::uint32_t token) { return token >> 24; }
constexpr int TokenSlot(std::uint32_t token) { return static_cast<int>(token >> 16 & 0xFF); }
constexpr bool TokenOnline(std::uint32_t token) { return (token & 1u) != 0; }

// A fixed-width text field read with its bound: a full field has no NUL.
std::string_view FieldText(const char* field, std::size_t width);
// Copies text into a fixed-width field: at most width characters, the rest
// NUL; a text of exactly width characters is kept without a NUL.
void SetField(char* field, std::size_t width, const char* text);

// Four fields of one to three digits, each at most 254, shorter than 16.
bool IsIPv4(std::string_view text);
// The address of a text that passes IsIPv4, in host byte order.
std::optional<std::uint32_t> IPv4Value(std::string_view text);
// 0 bus name, 1 IPv4 address, 2 route, 25 other or none.
std::int32_t CommKindOfName(const char* name);
// The bus table: one row.
inline constexpr const char* kBusName = "PCI0";
inline constexpr const char* kBusTypeName = "ZK300BM";

// "KVOSEC:" and "/"-separated fields R, N, P, M (0-255) and I (the IP text);
// defaults R 8, N 0, P 255, M 2; the I field is required.
std::optional<_stDvKvosecInfo> ParseRoute(std::string_view text);
// The values a route may be opened with.
bool RouteInRange(const _stDvKvosecInfo& route);
// "KVOSEC:/R%d/N%d/P%d/M%d/I%s".
std::string CanonicalRoute(const _stDvKvosecInfo& route);

// The file kind of a name given to dvOpenFile.
std::int16_t FileKindOfName(const char* name);
// The plug-in function names, kinds 0 to 7.
inline constexpr std::array<const char*, 8> kPluginNames = {
    "VelocityLoopAdjust", "InitialFilterSetting", "Lostmotion3Adjust", "FreqRsps",
    "NCDataSampling",     "DeviceTest",           "CopyDeviceData",    "CopyNCParameter"};

// Discovery.
inline constexpr std::uint16_t kDefaultQueryPort = 43815;
inline constexpr std::uint16_t kDefaultReplyPort = 43816;
inline constexpr std::size_t kQuerySize = 17;
inline constexpr std::size_t kReplyLimit = 256;  // a reply must be shorter
inline constexpr std::size_t kMaxControllers = 256;
inline constexpr std::size_t kMaxBroadcast = 20;
inline constexpr const char* kQueryIpDelay = "SNIP_REP_IPDELAY";
inline constexpr const char* kQueryAddress = "GET_NC_IPADDRESS";

// What a controller states about itself in its reply.
struct ControllerReply {
  std::string ip;       // 1-15 characters, an IPv4 address
  std::string version;  // at most 32 characters
  std::string serial;   // at most 16 characters
  std::int32_t type_code = -1;  // characters 4-7 of the version, -1 when not four digits
};
// The reply as received (size bytes); nothing when it is 256 bytes or more,
// its IP text is not an IPv4 address of 1-15 characters, or a text holds a
// control character (the fields are joined with tabs later).
std::optional<ControllerReply> ParseReply(std::span<const std::uint8_t> reply);
// The type code of a controller: characters 4-7 of its version as a decimal
// number, -1 when they are not four digits.
std::int32_t TypeCodeOfVersion(std::string_view version);

// One local IPv4 interface (addresses in host byte order).
struct InterfaceEntry {
  std::uint32_t address = 0;
  std::uint32_t netmask = 0;
  bool up = false;
  bool loopback = false;
};
// The broadcast address of every interface that is up and not the loopback,
// in order, at most 20.
std::vector<std::uint32_t> BroadcastList(std::span<const InterfaceEntry> interfaces);

// The ports of discovery: ROZ.ini [DevMgr] DiscoveryQueryPort and
// DiscoveryReplyPort, overridden by KYR_DISCOVERY_QUERY_PORT and
// KYR_DISCOVERY_REPLY_PORT; anything but 1-65535 keeps the default.
struct DiscoveryPorts {
  std::uint16_t query = kDefaultQueryPort;
  std::uint16_t reply = kDefaultReplyPort;
};
DiscoveryPorts ReadDiscoveryPorts();
// The address a discovery without one asks: ROZ.ini [DevMgr]
// DiscoveryAddress, overridden by KYR_DISCOVERY_ADDRESS; nothing (the
// broadcast) when both are empty or not an IPv4 address.
std::optional<std::uint32_t> ReadDiscoveryAddress();
// A port from a text of the environment, nothing unless it is 1-65535.
std::optional<std::uint16_t> PortOfText(const char* text);

// The load outcome of the library: 0, 28 or 29.
std::int32_t LoadStatus();

}  // namespace devhub
