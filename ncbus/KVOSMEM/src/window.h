#pragma once
// A channel's card window as this process has mapped it: the layout the
// card wrote, checked once when the window is mapped (every offset and ring
// inside the window, 16-bit words aligned), and the rings and command area
// on it. The indexes of a ring are changed without a lock: each ring has one
// writing side and one reading side.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kvosmem {

struct Ring {
  std::uint32_t offset = 0;  // in the window
  std::uint16_t words = 0;   // data size S in 16-bit words
};

class Window {
 public:
  // Nothing when the layout does not fit the window.
  static std::optional<Window> Check(std::uint8_t* base, std::uint32_t size);

  std::uint8_t* base() const { return base_; }
  std::uint32_t size() const { return size_; }
  bool HasIdentification() const;
  const std::uint8_t* identification() const { return base_ + ident_; }
  bool CardError() const;

  std::uint16_t command() const;
  volatile std::uint32_t* lock_word() const {
    return reinterpret_cast<volatile std::uint32_t*>(base_ + command_area_ + 64);
  }
  void PutCommand(std::uint16_t command, std::uint16_t argument);
  void Interrupt();

  // Side 1 sends on its send ring and side 2 receives from its receive ring.
  Ring SendRing(int side) const { return side == 1 ? side1_send_ : side2_send_; }
  Ring ReceiveRing(int side) const { return side == 1 ? side1_receive_ : side2_receive_; }

  // Bytes waiting and bytes free; nothing when an index lies beyond the ring
  // (the ring is damaged).
  std::optional<std::uint32_t> Used(const Ring& ring) const;
  std::optional<std::uint32_t> Free(const Ring& ring) const;
  // Copies n bytes from the read index on (no index changes) / the write.
  void Peek(const Ring& ring, void* out, std::uint32_t n) const;
  void Advance(const Ring& ring, std::uint32_t n);  // the read index by n bytes
  void Drop(const Ring& ring);                      // everything waiting
  void Put(const Ring& ring, const void* data, std::uint32_t n);  // writes and moves the write index

 private:
  std::uint16_t Load(std::uint32_t offset) const;
  void Store(std::uint32_t offset, std::uint16_t value);

  std::uint8_t* base_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t ident_ = 0, command_area_ = 0, interrupt_ = 0;
  Ring side1_send_, side1_receive_, side2_receive_, side2_send_;
};

}  // namespace kvosmem
