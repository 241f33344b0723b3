// libFuzzer target for xnctcp's reply reader: the bytes arrive as an NC
// would send them on the socket, and again as a relay's reply to each
// request whose reply is interpreted. No reply may be stored beyond the
// reply buffer, run into the next one, or be read outside what arrived.
// Whole transfers take the bytes as a sequence of replies (each a u16
// length and that many bytes): a get, a put, a collection and a listing
// either succeed with what a sound NC would have given or fail and leave
// no PC file behind.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ncvalue/nc_value.h"
#include "platform/folders.h"
#include "xnctcp/file_frames.h"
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
  // "No block" (status 1) succeeds with the number 0 and leaves the
  // caller's text as it was; every other success ends the text inside it.
  std::memset(text, 'x', sizeof text);
  XncBlockRecord block{-1, sizeof text, text};
  if (xncGetCurrentPrgBlock(&relay, 1u << 24, size % 4, &block, 258) == 0) {
    const bool untouched = block.number == 0 && std::all_of(text, text + sizeof text, [](char c) { return c == 'x'; });
    if (!untouched && strnlen(text, sizeof text) >= sizeof text) std::abort();
  }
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

// A relay that answers each exchange with the next reply of a sequence
// (none left: the relay fails) and counts the exchanges.
struct SequenceRelay {
  NcRelay base;
  std::vector<std::vector<std::uint8_t>> replies;
  std::size_t next = 0;

  static std::int32_t Transfer(NcRelay* relay, std::int32_t, const std::uint8_t*, std::int32_t capacity,
                               std::int32_t* received, std::uint8_t* receive, std::int32_t*) {
    auto* r = reinterpret_cast<SequenceRelay*>(relay);
    if (r->next >= r->replies.size()) return 1;
    const auto& reply = r->replies[r->next++];
    std::memset(receive, 0, static_cast<std::size_t>(capacity));
    // An empty reply has no bytes (and maybe no buffer) to copy.
    if (!reply.empty()) std::memcpy(receive + 6, reply.data(), std::min<std::size_t>(reply.size(), capacity - 6));
    *received = capacity;
    return 0;
  }
  static inline const NcRelayOps kSequenceOps{{}, Transfer, Prepare};
};

std::vector<std::vector<std::uint8_t>> Sequence(const std::uint8_t* data, std::size_t size) {
  std::vector<std::vector<std::uint8_t>> replies;
  for (std::size_t at = 0; at + 2 <= size && replies.size() < 64;) {
    const std::size_t n = std::min<std::size_t>(xnctcp::GetU16(data + at), size - at - 2);
    replies.emplace_back(data + at + 2, data + at + 2 + n);
    at += 2 + n;
  }
  return replies;
}

void WholeTransfers(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path folder = platform::PrivateTempFolder();
  static const fs::path source = [] {
    const fs::path p = folder / "put.bin";
    std::ofstream(p, std::ios::binary) << std::string(2000, 'p');
    return p;
  }();
  const fs::path target = folder / "got.bin";
  const auto replies = Sequence(data, size);
  for (const char* from : {"M01:\\PRG\\A.PRG", "M01:\\PRG\\*.*"}) {
    SequenceRelay relay{{&SequenceRelay::kSequenceOps}, replies};
    std::error_code ec;
    fs::remove(target, ec);
    const std::int32_t rc = xncCopyFile(&relay.base, from, target.c_str());
    // A failure leaves nothing; a success holds at most the bytes of the
    // blocks that arrived (a block is taken once, never twice).
    const bool exists = fs::exists(target, ec);
    if (rc != 0 && exists) std::abort();
    if (rc == 0 && (!exists || fs::file_size(target, ec) > 1 + relay.next * xnctcp::kBlockBytes)) std::abort();
  }
  // A put succeeds only when every block went out: the opening and three
  // blocks (750, 750 and the last 500).
  SequenceRelay put{{&SequenceRelay::kSequenceOps}, replies};
  if (xncCopyFile(&put.base, source.c_str(), "M01:\\PRG\\B.PRG") == 0 && put.next != 4) std::abort();
  SequenceRelay listing{{&SequenceRelay::kSequenceOps}, replies};
  const std::int32_t h = xncOpenDirectory(&listing.base, "M01:\\PRG\\", 7);
  if (h >= 0) {
    char line[300];
    for (int i = 0; i < 100000 && xncReadDirectory(1, h, line, sizeof line) > 0; ++i) {
    }
    xncCloseDirectory(1, h);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OverTheSocket(data, size);
  ThroughARelay(data, size);
  ListsAndTheCyclicArea(data, size);
  WholeTransfers(data, size);
  return 0;
}
