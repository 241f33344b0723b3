/*
 * Checks the layout a control card has written into its mapped window, then moves messages and
 * commands through it. Check copies the block offsets and ring sizes once, and the other methods
 * rely on those copies, so they must run only on a window it returned. A sender asks Free and then
 * calls Put; a reader asks Used, then Peek, and finishes with Advance or Drop. Index words are
 * loaded afresh on each call, with acquire and release ordering pairing the two sides.
 */
#include "window.h"

#include <atomic>
#include <cstring>

namespace kvosmem {
namespace {

constexpr char kIdentification[] = "KVOCO Control Card";
constexpr std::uint32_t kIdentBytes = 256;  // as control function 259 copies it
constexpr std::uint32_t kCommandAreaBytes = 76;

std::uint16_t Raw16(const std::uint8_t* base, std::uint32_t offset) {
  std::uint16_t v;
  std::memcpy(&v, base + offset, 2);
  return v;
}

}  // namespace

std::uint16_t Window::Load(std::uint32_t offset) const {
  return std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(base_ + offset))
      .load(std::memory_order_acquire);
}

void Window::Store(std::uint32_t offset, std::uint16_t value) {
  std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(base_ + offset))
      .store(value, std::memory_order_release);
}

std::optional<Window> Window::Check(std::uint8_t* base, std::uint32_t size) {
  if (!base || size <= 38) return std::nullopt;
  Window w;
  w.base_ = base;
  w.size_ = size;
  // The card names its blocks by offset; each must lie inside the window,
  // on a word boundary, before anything is read or written there.
  auto block = [&](std::uint32_t offset, std::uint32_t bytes, std::uint32_t align) {
    return offset % align == 0 && offset + bytes <= size;
  };
  w.ident_ = Raw16(base, 0);
  w.command_area_ = Raw16(base, 2);
  // A zero word selects offset 0x3FFC, which must still pass the bounds check below, so such a
  // window needs at least 0x3FFE bytes.
  w.interrupt_ = Raw16(base, 14) ? Raw16(base, 14) : 0x3FFC;
  if (Raw16(base, 28) > size) return std::nullopt;
  // The command area is aligned to 4 because its lock word, at offset 64, is accessed as 32 bits.
  if (!block(w.ident_, kIdentBytes, 2) || !block(w.command_area_, kCommandAreaBytes, 4) ||
      !block(w.interrupt_, 2, 2))
    return std::nullopt;
  Ring* rings[] = {&w.side1_send_, &w.side1_receive_, &w.side2_receive_, &w.side2_send_};
  for (int i = 0; i < 4; ++i) {
    Ring& r = *rings[i];
    r.offset = Raw16(base, static_cast<std::uint32_t>(4 + 2 * i));
    if (!block(r.offset, 8, 2)) return std::nullopt;
    r.words = Raw16(base, r.offset);
    if (r.words < 4 || !block(r.offset, 8 + 2u * r.words, 2)) return std::nullopt;
  }
  return w;
}

bool Window::HasIdentification() const {
  // sizeof counts the terminating zero, so a longer text with this beginning does not match.
  return std::memcmp(base_ + ident_, kIdentification, sizeof kIdentification) == 0;
}

bool Window::CardError() const { return Load(ident_ + 66) != 0; }

std::uint16_t Window::command() const { return Load(command_area_ + 72); }

void Window::PutCommand(std::uint16_t command, std::uint16_t argument) {
  // The argument goes first, so that a reader who sees the new command with acquire ordering also
  // sees its argument.
  Store(command_area_ + 74, argument);
  Store(command_area_ + 72, command);
}

void Window::Interrupt() { Store(interrupt_, 0x5AA5); }

std::optional<std::uint32_t> Window::Used(const Ring& ring) const {
  const std::uint16_t w = Load(ring.offset + 4), r = Load(ring.offset + 6);
  if (w >= ring.words || r >= ring.words) return std::nullopt;
  return static_cast<std::uint32_t>((w + ring.words - r) % ring.words) * 2;
}

std::optional<std::uint32_t> Window::Free(const Ring& ring) const {
  const std::uint16_t w = Load(ring.offset + 4), r = Load(ring.offset + 6);
  if (w >= ring.words || r >= ring.words) return std::nullopt;
  // One word stays empty so that a full ring differs from an empty one: with 8 words and both
  // indexes 0, 15 % 8 gives 7 words, 14 bytes.
  return static_cast<std::uint32_t>((r + 2u * ring.words - w - 1) % ring.words) * 2;
}

void Window::Peek(const Ring& ring, void* out, std::uint32_t n) const {
  auto* to = static_cast<std::uint8_t*>(out);
  const std::uint8_t* data = base_ + ring.offset + 8;
  std::uint32_t at = Load(ring.offset + 6) * 2u;
  const std::uint32_t end = ring.words * 2u;
  // The index is read again here: a peer that broke it since the check gives
  // zeros, never a copy from outside the ring.
  if (at >= end || n > end) {
    std::memset(out, 0, n);
    return;
  }
  while (n > 0) {
    const std::uint32_t part = std::min(n, end - at);
    std::memcpy(to, data + at, part);
    to += part;
    n -= part;
    at = 0;
  }
}

void Window::Advance(const Ring& ring, std::uint32_t n) {
  const std::uint32_t r = Load(ring.offset + 6);
  // An odd length is rounded up to whole words, as in Put: 9 bytes move the index by 5.
  Store(ring.offset + 6, static_cast<std::uint16_t>((r + (n + 1) / 2) % ring.words));
}

void Window::Drop(const Ring& ring) { Store(ring.offset + 6, Load(ring.offset + 4)); }

// The caller must have seen enough room through Free first; the test below compares n with the
// whole ring, not with what is free.
void Window::Put(const Ring& ring, const void* data, std::uint32_t n) {
  const auto* from = static_cast<const std::uint8_t*>(data);
  std::uint8_t* to = base_ + ring.offset + 8;
  const std::uint32_t w = Load(ring.offset + 4);
  std::uint32_t at = w * 2u;
  const std::uint32_t end = ring.words * 2u;
  if (at >= end || n > end) return;  // broken since the check: nothing is written
  std::uint32_t left = n;
  while (left > 0) {
    const std::uint32_t part = std::min(left, end - at);
    std::memcpy(to + at, from, part);
    from += part;
    left -= part;
    at = 0;
  }
  // The data is in place before the reader can see the new index.
  Store(ring.offset + 4, static_cast<std::uint16_t>((w + (n + 1) / 2) % ring.words));
}

}  // namespace kvosmem
