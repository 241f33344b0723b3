#pragma once
// The message a second start of the program sends to the running one over
// its local socket: one project path (empty for none) as a frame of a
// 32-bit little-endian count of UTF-16 units followed by the units, little
// endian. The running instance answers every frame with one byte: kAck
// when it took the path, kRefused when it dropped it. No Qt, so that the
// reader can be fuzzed alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace handover {

// The most units one path may have: the room the product's shared area held.
inline constexpr std::uint32_t kMaxUnits = 51200;
inline constexpr std::size_t kHeaderBytes = 4;
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kRefused = 0x15;

// The frame of a path; empty when the path is longer than kMaxUnits.
std::vector<std::uint8_t> EncodeFrame(const std::u16string& path);

// True when the units are well-formed UTF-16 (every surrogate paired) and
// hold no NUL, which no path can contain.
bool IsValidPathText(const std::u16string& units);

// One frame read from the stream.
struct Frame {
  bool accepted = false;  // false: dropped (not valid UTF-16, or a NUL)
  std::u16string path;    // the path when accepted
};

// Reads frames from a byte stream that arrives in pieces. A count above
// kMaxUnits cannot be skipped safely (the sender may not even send that
// much), so it puts the reader into the failed state: the connection is
// to be closed, and nothing more is read from it.
class Reader {
 public:
  // Appends the bytes and returns the frames they complete, in order.
  std::vector<Frame> Feed(const std::uint8_t* data, std::size_t size);
  bool Failed() const { return m_failed; }
  // Bytes waiting for the rest of their frame.
  std::size_t Pending() const { return m_buffer.size(); }

 private:
  std::vector<std::uint8_t> m_buffer;
  bool m_failed = false;
};

}  // namespace handover
