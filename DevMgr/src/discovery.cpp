// Controller discovery: a UDP query to port 43815 of every local network (or
// of one address), the controllers' replies over TCP to port 43816, and the
// controller list handed out record by record.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "atsc_calls.h"
#include "table.h"

using namespace devhub;

namespace {

// Each readiness wait of a pass lasts this long.
constexpr int kWaitMs = 100;
// A reply has this long from its connection to its end: a peer that sends
// slowly or never closes cannot hold discovery.
constexpr auto kReplyDeadline = std::chrono::milliseconds(500);
constexpr int kPasses = 3;
// A pass ends after this long even while peers keep connecting, and one
// call takes at most this many connections, so that no peer holds it.
constexpr auto kPassDeadline = std::chrono::milliseconds(1000);
constexpr int kMaxConnections = 1024;

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, at most `most`; 0 when it has passed.
int MillisecondsLeft(Clock::time_point deadline, int most) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, most));
}

struct ControllerRecord {
  char szIP[16];
  char szTypeName[32];
  char szVersion[32];
  char szSerial[16];
};

struct ControllerCursor {
  ControllerRecord* records;
  std::uint16_t count;
  std::uint16_t position;
};

ControllerRecord g_controllers[kMaxControllers];
ControllerCursor g_cursor = {g_controllers, 0, 0};

void SetError(std::int32_t* error, std::int32_t code) {
  if (error != nullptr) *error = code;
}

// A socket closed when it goes.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool WaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

sockaddr_in Endpoint(std::uint32_t address, std::uint16_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(address);
  return to;
}

std::string Dotted(std::uint32_t address) {
  in_addr a{htonl(address)};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, text, sizeof(text));
  return text;
}

// The local IPv4 interfaces; nothing when the system cannot list them.
std::optional<std::vector<InterfaceEntry>> LocalInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::nullopt;
  std::vector<InterfaceEntry> out;
  for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_netmask == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    InterfaceEntry e;
    e.address = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    e.netmask = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
    e.up = (i->ifa_flags & IFF_UP) != 0;
    e.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    out.push_back(e);
  }
  freeifaddrs(list);
  return out;
}

// Sends one command word: to the address, or to every broadcast address and
// 255.255.255.255. Failed only when the last datagram could not be sent.
bool SendCommand(const char* word, const std::optional<std::uint32_t>& address,
                 const std::vector<std::uint32_t>& broadcast, std::uint16_t port) {
  Socket s(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!s.ok()) {
    DV_LOG("dvLcSendCmdPacket:socket Error\n");
    return false;
  }
  char datagram[kQuerySize] = {};
  std::memcpy(datagram, word, kQuerySize - 1);
  std::vector<std::uint32_t> targets;
  if (address) {
    targets.push_back(*address);
  } else {
    int on = 1;
    setsockopt(s.fd(), SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    targets = broadcast;
    targets.push_back(INADDR_BROADCAST);
  }
  bool sent = false;
  for (std::uint32_t target : targets) {
    const sockaddr_in to = Endpoint(target, port);
    sent = sendto(s.fd(), datagram, sizeof(datagram), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) ==
           static_cast<ssize_t>(sizeof(datagram));
  }
  if (!sent) DV_LOG("dvLcSendCmdPacket:sendto Error\n");
  return sent;
}

// Reads one reply: until the peer closes, an error, 256 bytes or the
// deadline (500 ms from the connection, or the end of the pass).
std::optional<std::vector<std::uint8_t>> ReadReply(int fd, Clock::time_point pass_end) {
  const auto deadline = std::min(Clock::now() + kReplyDeadline, pass_end);
  std::vector<std::uint8_t> reply;
  std::uint8_t buffer[kReplyLimit];
  while (reply.size() < kReplyLimit) {
    const int left = MillisecondsLeft(deadline, kWaitMs);
    if (left == 0 || !WaitReadable(fd, left)) return std::nullopt;
    const ssize_t n = recv(fd, buffer, kReplyLimit - reply.size(), 0);
    if (n < 0) return std::nullopt;
    if (n == 0) return reply;
    reply.insert(reply.end(), buffer, buffer + n);
  }
  return std::nullopt;  // 256 bytes: too long for a reply
}

bool Listed(const std::string& ip, const ControllerReply& reply) {
  for (std::uint16_t i = 0; i < g_cursor.count; ++i) {
    const ControllerRecord& r = g_controllers[i];
    if (FieldText(r.szIP, sizeof(r.szIP)) == ip && FieldText(r.szSerial, sizeof(r.szSerial)) == reply.serial)
      return true;
  }
  return false;
}

void TakeReply(const std::vector<std::uint8_t>& bytes, std::uint32_t peer) {
  const auto reply = ParseReply(bytes);
  if (!reply || g_cursor.count >= kMaxControllers) return;
  char type_name[33] = {};
  const int rc = atscGetNCName != nullptr ? atscGetNCName(reply->type_code, type_name, 32) : -1;
  DV_LOG("Receive Packet  IP:(%s)\tSerial:(%s)\tTypeName:(%s)\tVersion:(%s)\n", reply->ip.c_str(),
         reply->serial.c_str(), type_name, reply->version.c_str());
  // The controller is listed at the address its reply came from: the
  // address a reply states is only its own word, and a connection to it
  // could reach another machine than the one that answered.
  const std::string peer_text = Dotted(peer);
  if (peer_text != reply->ip)
    DV_LOG("dvLcGetTCPControllerInfo:reply from %s states IP %s\n", peer_text.c_str(), reply->ip.c_str());
  if (rc != 0 || type_name[0] == '\0' || Listed(peer_text, *reply)) return;
  ControllerRecord& r = g_controllers[g_cursor.count++];
  SetField(r.szIP, sizeof(r.szIP), peer_text.c_str());
  SetField(r.szTypeName, sizeof(r.szTypeName), type_name);
  SetField(r.szVersion, sizeof(r.szVersion), reply->version.c_str());
  SetField(r.szSerial, sizeof(r.szSerial), reply->serial.c_str());
}

// Whether this call may take no more: the list is full or the call has
// taken its connections.
bool Saturated(int connections) { return g_cursor.count >= kMaxControllers || connections >= kMaxConnections; }

// One pass: connections until none comes within the wait, the pass
// deadline passes or the call is saturated; *connections counts them.
void CollectReplies(int listener, int* connections) {
  const auto pass_end = Clock::now() + kPassDeadline;
  while (!Saturated(*connections)) {
    const int left = MillisecondsLeft(pass_end, kWaitMs);
    if (left == 0 || !WaitReadable(listener, left)) return;
    sockaddr_in peer{};
    socklen_t size = sizeof(peer);
    Socket c(accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC));
    if (!c.ok()) continue;
    ++*connections;
    const auto bytes = ReadReply(c.fd(), pass_end);
    shutdown(c.fd(), SHUT_RDWR);
    if (bytes) TakeReply(*bytes, ntohl(peer.sin_addr.s_addr));
  }
}

// The listening socket, or -1; *taken tells that the port is in use.
int ListenForReplies(std::uint16_t port, bool* taken) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    DV_LOG("dvLcCreateListenSock:socket Error\n");
    return -1;
  }
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  const sockaddr_in any = Endpoint(INADDR_ANY, port);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof(any)) != 0) {
    *taken = errno == EADDRINUSE;
    DV_LOG("dvLcCreateListenSock:bind Error\n");
    close(fd);
    return -1;
  }
  if (listen(fd, 256) != 0) {
    DV_LOG("dvLcCreateListenSock:listen Error\n");
    close(fd);
    return -1;
  }
  return fd;
}

// Network discovery; the count of controllers found, and *taken when the
// reply port could not be had.
int Discover(const std::optional<std::uint32_t>& address, bool* taken) {
  g_cursor.count = 0;
  g_cursor.position = 0;
  const DiscoveryPorts ports = ReadDiscoveryPorts();
  std::vector<std::uint32_t> broadcast;
  if (!address) {
    const auto interfaces = LocalInterfaces();
    if (!interfaces) {
      DV_LOG("dvLcCreateBroardcastAddressList:WSAIoctl Error\n");
      return 0;
    }
    broadcast = BroadcastList(*interfaces);
  }
  if (!SendCommand(kQueryIpDelay, address, broadcast, ports.query)) return 0;
  // Replies are taken only here, while this discovery runs: the listening
  // socket lives for the passes and no longer.
  Socket listener(ListenForReplies(ports.reply, taken));
  if (!listener.ok()) return 0;
  int connections = 0;
  for (int pass = 0; pass < kPasses && !Saturated(connections); ++pass) {
    if (!SendCommand(kQueryAddress, address, broadcast, ports.query)) break;
    CollectReplies(listener.fd(), &connections);
  }
  return g_cursor.count;
}

// "%s\t%s\t%s\t%s\t%c" into buffer, cleared to its length first, when the
// buffer holds the four texts plus 6.
bool FormatController(std::string_view name, std::string_view type, std::string_view version,
                      std::string_view serial, char maker, char* buffer, std::int32_t length) {
  const std::size_t need = name.size() + type.size() + version.size() + serial.size() + 6;
  if (length <= 0 || static_cast<std::size_t>(length) < need) return false;
  std::memset(buffer, 0, static_cast<std::size_t>(length));
  std::string record;
  for (std::string_view field : {name, type, version, serial}) {
    record += field;
    record += '\t';
  }
  if (maker != '\0') record += maker;
  std::memcpy(buffer, record.data(), record.size());
  return true;
}

bool FormatRecord(const ControllerRecord& r, char* buffer, std::int32_t length) {
  const std::string_view version = FieldText(r.szVersion, sizeof(r.szVersion));
  return FormatController(FieldText(r.szIP, sizeof(r.szIP)), FieldText(r.szTypeName, sizeof(r.szTypeName)), version,
                          FieldText(r.szSerial, sizeof(r.szSerial)), MakerCodeOf(TypeCodeOfVersion(version)), buffer, length);
}

// An open device that a bus name or a route names.
const _stDvDevice* OpenDeviceFor(const char* address) {
  const _stDvTable* table = ExistingTable();
  if (table == nullptr) return nullptr;
  const std::int32_t kind = CommKindOfName(address);
  std::optional<_stDvKvosecInfo> route;
  if (kind == kDvCommRoute) {
    route = ParseRoute(address);
    if (!route) return nullptr;
  } else if (kind != kDvCommBus) {
    return nullptr;
  }
  for (const _stDvDevice& device : table->astDevice) {
    if (device.dwTag == 0) continue;
    const std::string name(FieldText(device.szName, sizeof(device.szName)));
    const std::int32_t device_kind = CommKindOfName(name.c_str());
    if (kind == kDvCommBus && device_kind == kDvCommBus) return &device;
    if (kind == kDvCommRoute && device_kind == kDvCommRoute) {
      const auto own = ParseRoute(name);
      if (own && std::memcmp(&*own, &*route, sizeof(*route)) == 0) return &device;
    }
  }
  return nullptr;
}

}  // namespace

extern "C" void* dvGetControllerInfo(char* buffer, std::int32_t length, const char* address, std::int32_t* error) {
  if (buffer == nullptr) {
    SetError(error, kDvErrArgument);
    return nullptr;
  }
  if (length == 0) {
    SetError(error, kDvErrBufferSize);
    return nullptr;
  }
  if (address != nullptr && CommKindOfName(address) != kDvCommEthernet) {
    const _stDvDevice* device = OpenDeviceFor(address);
    if (device == nullptr) return nullptr;
    g_cursor.count = 0;
    g_cursor.position = 0;
    if (!FormatController(FieldText(device->szName, sizeof(device->szName)), FieldText(device->szTypeName, 32),
                          FieldText(device->szVersion, 32), FieldText(device->szSerial, 32), device->cMakerCode,
                          buffer, length)) {
      SetError(error, kDvErrBufferSize);
      return nullptr;
    }
    SetError(error, kDvOk);
    return &g_cursor;
  }
  SetError(error, kDvOk);
  bool taken = false;
  const int found = Discover(address != nullptr ? IPv4Value(address) : ReadDiscoveryAddress(), &taken);
  if (found == 0) {
    DV_LOG("dvLcGetTCPControllerInfo:lUseMacNums %d\n", 0);
    if (taken) SetError(error, kDvErrReplyPortTaken);
    return nullptr;
  }
  g_cursor.position = 0;
  if (!FormatRecord(g_controllers[0], buffer, length)) SetError(error, kDvErrBufferSize);
  return &g_cursor;
}

extern "C" std::int32_t dvGetNextControllerInfo(void* list, char* buffer, std::int32_t length, std::int32_t* error) {
  SetError(error, kDvOk);
  const auto* cursor = static_cast<ControllerCursor*>(list);
  if (cursor == nullptr || cursor != &g_cursor || cursor->records == nullptr) {
    SetError(error, kDvErrHandle);
    return 0;
  }
  if (buffer == nullptr) {
    SetError(error, kDvErrArgument);
    return 0;
  }
  if (g_cursor.position + 1 >= g_cursor.count) return 0;
  ++g_cursor.position;
  if (!FormatRecord(g_controllers[g_cursor.position], buffer, length)) {
    SetError(error, kDvErrBufferSize);
    return 0;
  }
  return 1;
}
