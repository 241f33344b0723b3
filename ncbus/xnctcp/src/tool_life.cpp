// Tool-life requests: one frame each of the machine's request session (or of
// a relay) under the machine mutex.

#include <cstring>
#include <initializer_list>

#include "exchange.h"
#include "internal.h"
#include "xnctcp/tool_life_frames.h"

namespace xnctcp {
namespace {

// Each exported function describes its request by a command, a frame length and a few integers,
// and ToolLife does the rest: it builds the frame, sends it through Run or RunHeld and passes the
// reply to a small reader. The readers check the received size before they write to the caller's
// memory, so a short reply leaves it unchanged. Pointer arguments are tested before anything is
// sent. The integers themselves go out unchecked.
constexpr std::int32_t kNotInTable = Code(0x80051090u);
constexpr std::int32_t kGroupNotTcp = Code(0x80041090u);
constexpr std::int32_t kToolNotTcp = Code(0x80041190u);
constexpr std::int32_t kNoBuffer = Code(0x80041096u);  // a pointer argument missing

// The constants that set one request apart. The length must grow with the arguments, 4 bytes for
// each: 40 for one, 44 for two, 48 for three, and more where a text or block follows.
struct Request {
  std::uint16_t command;
  std::uint16_t length;
  std::size_t relay_reply;
  std::int32_t not_tcp;
};

// Sends the frame `fill` completes after the system number and `args`;
// `take` reads a reply whose status is not negative. Without `locked` the
// caller holds the machine mutex.
template <class Fill, class Take>
std::int32_t ToolLife(NcRelay* relay, std::uint32_t address, const Request& q, std::initializer_list<std::int32_t> args,
                      Fill fill, Take take, bool locked = true) {
  const Codes codes{kNotInTable, q.not_tcp};
  const auto build = [&](std::uint8_t* f) -> std::int32_t {
    BeginFrame(f, q.length, q.command);
    PutI32(f + kTlfSystem, static_cast<std::int32_t>((address >> 8) & 0xff));
    // The arguments lie one after another from kTlfA, so {a, b, c} lands at kTlfA, kTlfA + 4 and
    // kTlfA + 8. Their order in the list is their order in the frame.
    std::size_t at = kTlfA;
    for (std::int32_t v : args) {
      PutI32(f + at, v);
      at += 4;
    }
    // Runs last, on a frame that already has its header and arguments, so it must write only its
    // own field.
    fill(f);
    return 0;
  };
  return locked ? Run(relay, address, codes, q.relay_reply, build, take)
                : RunHeld(relay, address, codes, q.relay_reply, build, take);
}

// For requests that consist of their integers alone.
void Nothing(std::uint8_t*) {}
// A positive status also becomes 0 here, unlike the plain requests that return the status itself.
std::int32_t StatusOnly(const Reply&) { return 0; }

// A list reply: its count must be 0..100 and its values must have arrived.
std::int32_t TakeList(const Reply& r, std::int32_t* count, std::int32_t* destination) {
  // Keeps the subtraction below from wrapping around on a short reply.
  if (r.size < kReplyTlfValues) return kTransportFailed;
  const std::int32_t n = GetI32(r.bytes + kReplyTlfCount);
  // The range is tested before the multiplication, so a negative count never turns into a huge
  // size. A count of 100 needs 400 bytes of values. Both outputs are written only after this, so a
  // refused reply changes neither.
  if (n < 0 || n > kTlfMaxList || static_cast<std::size_t>(n) * 4 > r.size - kReplyTlfValues) return kTransportFailed;
  *count = n;
  for (std::int32_t i = 0; i < n; ++i) destination[i] = GetI32(r.bytes + kReplyTlfValues + 4 * static_cast<std::size_t>(i));
  return 0;
}

}  // namespace
}  // namespace xnctcp

using namespace xnctcp;

extern "C" {

// No capacity is passed, so the destination must have room for the longest list accepted, 100
// values.
std::int32_t xncGetTLFGroupNumList(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b,
                                   std::int32_t* count, std::int32_t* destination) {
  if (!count || !destination) return kNoBuffer;
  return ToolLife(relay, address, {kCmdGetTLFGroupNumList, 44, 436, kGroupNotTcp}, {a, b}, Nothing,
                  [&](const Reply& r) { return TakeList(r, count, destination); });
}

// Goes without a relay and does not take the machine mutex: the caller must already hold it. The
// first parameter is ignored.
std::int32_t kvoCheckTLFGroup(void*, std::uint32_t address, std::int32_t group) {
  return ToolLife(nullptr, address, {kCmdCheckTLFGroup, 40, 36, kGroupNotTcp}, {group}, Nothing, StatusOnly, false);
}

std::int32_t xncChgTLFGroup(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b) {
  return ToolLife(relay, address, {kCmdChgTLFGroup, 44, 36, kGroupNotTcp}, {a, b}, Nothing, StatusOnly);
}

std::int32_t xncDeleteTLFGroup(NcRelay* relay, std::uint32_t address, std::int32_t group) {
  return ToolLife(relay, address, {kCmdDeleteTLFGroup, 40, 36, kGroupNotTcp}, {group}, Nothing, StatusOnly);
}

// As with the group list, the destination must hold 100 values whatever number is expected.
std::int32_t xncGetTLFToolList(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b,
                               std::int32_t* count, std::int32_t* destination) {
  if (!count || !destination) return kNoBuffer;
  return ToolLife(relay, address, {kCmdGetTLFToolList, 44, 436, kToolNotTcp}, {a, b}, Nothing,
                  [&](const Reply& r) { return TakeList(r, count, destination); });
}

std::int32_t xncCreateTLFTool(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b) {
  return ToolLife(relay, address, {kCmdCreateTLFTool, 44, 36, kToolNotTcp}, {a, b}, Nothing, StatusOnly);
}

std::int32_t xncChgTLFToolNo(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b, std::int32_t c) {
  return ToolLife(relay, address, {kCmdChgTLFToolNo, 48, 36, kToolNotTcp}, {a, b, c}, Nothing, StatusOnly);
}

std::int32_t xncDeleteTLFTool(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b) {
  return ToolLife(relay, address, {kCmdDeleteTLFTool, 44, 36, kToolNotTcp}, {a, b}, Nothing, StatusOnly);
}

// Copies the block as raw bytes, without converting anything; the destination must hold
// kTlfBlockBytes.
std::int32_t xncGetTLFValue(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b,
                            std::uint8_t* destination) {
  if (!destination) return kNoBuffer;
  return ToolLife(relay, address, {kCmdGetTLFValue, 44, 288, kToolNotTcp}, {a, b}, Nothing,
                  [&](const Reply& r) -> std::int32_t {
                    // A block that arrived only in part is refused, so the destination is never
                    // half filled.
                    if (r.size < kReplyTlfValue + kTlfBlockBytes) return kTransportFailed;
                    std::memcpy(destination, r.bytes + kReplyTlfValue, kTlfBlockBytes);
                    return 0;
                  });
}

std::int32_t xncSetTLFValue(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b, std::int32_t c,
                            const char* text) {
  if (!text) return kNoBuffer;
  // The text is copied without its end mark and no further than kTlfTextBytes, so a text that
  // fills the field needs no end mark. Longer text is cut there without an error.
  return ToolLife(
      relay, address, {kCmdSetTLFValue, 64, 36, kToolNotTcp}, {a, b, c},
      [&](std::uint8_t* f) { std::memcpy(f + kTlfText, text, strnlen(text, kTlfTextBytes)); }, StatusOnly);
}

// Reads exactly kTlfBlockBytes from the caller, the same size that xncGetTLFValue delivers.
// Nothing tells the function about a shorter block.
std::int32_t xncSetTLFValue2(NcRelay* relay, std::uint32_t address, std::int32_t a, std::int32_t b,
                             const std::uint8_t* block) {
  if (!block) return kNoBuffer;
  return ToolLife(
      relay, address, {kCmdSetTLFValue2, 300, 36, kToolNotTcp}, {a, b},
      [&](std::uint8_t* f) { std::memcpy(f + kTlfBlock, block, kTlfBlockBytes); }, StatusOnly);
}

}  // extern "C"
