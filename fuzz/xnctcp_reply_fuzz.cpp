// libFuzzer target for xnctcp's reply reader: the bytes arrive as an NC
// would send them on the socket, and again as a relay's reply to each
// request whose reply is interpreted. No reply may be stored beyond the
// reply buffer, run into the next one, or be read outside what arrived.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ncvalue/nc_value.h"
#include "xnctcp/cyclic_frames.h"
#include "xnctcp/frames.h"
#include "xnctcp/tcp_connection.h"
#include "xnctcp/xnctcp.h"

namespace {

std::vector<std::uint8_t> g_reply;

std::int32_t Transfer(NcRelay*, std::int32_t, const std::uint8_t*, std::int32_t capacity, std::int32_t* received,
                      std::uint8_t* receive, std::int32_t*) {
  const std::size_t n = std::min<std::size_t>(g_reply.size(), static_cast<std::size_t>(capacity));
  std::memcpy(receive, g_reply.data(), n);
  *received = static_cast<std::int32_t>(n);
  return 0;
}
std::int32_t Prepare(NcRelay*, std::int32_t, std::int32_t, std::int32_t*) { return 0; }
const NcRelayOps kOps{{}, Transfer, Prepare};

void OverTheSocket(const std::uint8_t* data, std::size_t size) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::abort();
  int room = static_cast<int>(size) + 65536;
  setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
  if (size && send(fds[1], data, size, MSG_DONTWAIT | MSG_NOSIGNAL) != static_cast<ssize_t>(size)) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  shutdown(fds[1], SHUT_WR);
  xnctcp::TcpConnection c("127.0.0.1", 1);
  c.set_timeout_ms(0);
  c.Adopt(fds[0]);
  std::size_t consumed = 0;
  for (int i = 0; i < 16; ++i) {
    xnctcp::BeginFrame(c.request(), xnctcp::kLenActivatePLC, xnctcp::kCmdActivatePLC);
    if (c.Transact() != 0) break;
    // Each reply is exactly the frame its length field announces.
    if (consumed + 2 > size) std::abort();
    const std::size_t total = static_cast<std::size_t>(xnctcp::GetU16(data + consumed)) + 2;
    if (c.reply_size() != std::min(total, xnctcp::kReplyBufferBytes)) std::abort();
    if (std::memcmp(c.reply(), data + consumed, c.reply_size()) != 0) std::abort();
    consumed += total;
  }
  c.Close();
  close(fds[1]);
}

void ThroughARelay(const std::uint8_t* data, std::size_t size) {
  g_reply.assign(6, 0);
  g_reply.insert(g_reply.end(), data, data + size);
  NcRelay relay{&kOps};
  // Requested type 0 means "the NC's own type", whose destination only a
  // caller who knows the item can give; every other type is tried.
  const std::int32_t type = size && data[size - 1] % 24 ? data[size - 1] % 24 : 3;
  char text[64];
  std::uint8_t scalar[8];
  ncvalue::TextValue t{sizeof text, text};
  ncvalue::FormattedValue f{5, 2, 1, sizeof text, text};
  ncvalue::NumberedTextValue nt{0, sizeof text, text};
  void* destination = scalar;
  if (type >= 16 && type <= 19) destination = &t;
  if (type == 20) destination = &f;
  if (type == 258 % 24) destination = &nt;
  xncReadData(&relay, 1u << 24, 1, 1, destination, type == 258 % 24 ? 258 : type);
  XncTextRecord alarm{sizeof text, text};
  if (xncGetCurrentAlarmMsg(&relay, 1u << 24, 1, 0, &alarm, 16) == 0 && strnlen(text, sizeof text) >= sizeof text)
    std::abort();
  XncBlockRecord block{0, sizeof text, text};
  if (xncGetCurrentPrgBlock(&relay, 1u << 24, size % 4, &block, 258) == 0 && strnlen(text, sizeof text) >= sizeof text)
    std::abort();
}

// Tool-life lists and the cyclic area: counts, offsets and lengths from the
// NC stay within what arrived and within their buffers.
void ListsAndTheCyclicArea(const std::uint8_t* data, std::size_t size) {
  NcRelay relay{&kOps};
  std::int32_t count = -1, list[xnctcp::kMaxToolLifeList];
  if (xncGetTLFToolList(&relay, 1u << 24, 1, 0, &count, list) == 0 && (count < 0 || count > xnctcp::kMaxToolLifeList))
    std::abort();
  std::uint8_t block[256];
  xncGetTLFValue(&relay, 1u << 24, 1, 1, block);
  static std::vector<std::uint8_t> area(xnctcp::kCyclicAreaBytes);
  xnctcp::ApplyPollBlocks(data, size, area);
  for (std::int32_t index : {0, 1, static_cast<std::int32_t>(size % 500), xnctcp::kMaxCyclicIndex}) {
    const auto value = xnctcp::DescribedValue(area, index);
    if (value && (value->bytes.data() < area.data() || value->bytes.data() + value->bytes.size() > area.data() + area.size()))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OverTheSocket(data, size);
  ThroughARelay(data, size);
  ListsAndTheCyclicArea(data, size);
  return 0;
}
