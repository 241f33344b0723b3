// The hand-over frame of a project path between two starts of the program.

#include "HandOverMessage.h"

namespace handover {

// A path over kMaxUnits gives an empty vector, while an empty path still gives a header with count
// 0. The count and each unit go out low byte first, whatever the machine's byte order: "AB"
// becomes 02 00 00 00 41 00 42 00.
std::vector<std::uint8_t> EncodeFrame(const std::u16string& path) {
  if (path.size() > kMaxUnits) return {};
  const auto count = static_cast<std::uint32_t>(path.size());
  std::vector<std::uint8_t> frame;
  frame.reserve(kHeaderBytes + path.size() * 2);
  for (int shift = 0; shift < 32; shift += 8) frame.push_back(static_cast<std::uint8_t>(count >> shift));
  for (char16_t unit : path) {
    frame.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return frame;
}

bool IsValidPathText(const std::u16string& units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit == 0) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low surrogate without its high one
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
      // Steps over the low half just checked, which would be refused as a lone one on the next
      // turn.
      ++i;
    }
  }
  return true;
}

// Bytes may arrive in pieces: an unfinished frame waits in m_buffer for the next call, and one
// call can return several frames.
std::vector<Frame> Reader::Feed(const std::uint8_t* data, std::size_t size) {
  std::vector<Frame> frames;
  if (m_failed) return frames;
  if (size > 0) m_buffer.insert(m_buffer.end(), data, data + size);
  std::size_t at = 0;
  while (m_buffer.size() - at >= kHeaderBytes) {
    std::uint32_t count = 0;
    for (std::size_t b = 0; b < kHeaderBytes; ++b) count |= static_cast<std::uint32_t>(m_buffer[at + b]) << (8 * b);
    // The count is checked before its bytes are awaited, so a bad header cannot make the buffer
    // grow. Frames read before it are still returned.
    if (count > kMaxUnits) {
      m_failed = true;
      m_buffer.clear();
      return frames;
    }
    const std::size_t bytes = kHeaderBytes + static_cast<std::size_t>(count) * 2;
    if (m_buffer.size() - at < bytes) break;
    std::u16string units(count, u'\0');
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t p = at + kHeaderBytes + static_cast<std::size_t>(i) * 2;
      units[i] = static_cast<char16_t>(m_buffer[p] | (m_buffer[p + 1] << 8));
    }
    Frame frame;
    // Refused text still yields a frame, with accepted false and no path, so the reading stays in
    // step with the frames that follow.
    frame.accepted = IsValidPathText(units);
    if (frame.accepted) frame.path = std::move(units);
    frames.push_back(std::move(frame));
    at += bytes;
  }
  m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(at));
  return frames;
}

}  // namespace handover
