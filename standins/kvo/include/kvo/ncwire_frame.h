#pragma once
// The frames NCWIRE and the simulated NC exchange. A request frame carries
// the request record and a copy of every memory block the record names; the
// answer carries the result, the NC's last error, the record and the blocks
// the NC wrote into. All words little-endian:
//
//   request: u32 magic "KNCW", u32 frame bytes, u32 kind (1 request,
//            2 simulator control), u32 code, u32 address, u32 record bytes,
//            the record, u32 block count, per block: u32 record offset of
//            its handle, u32 bytes, the bytes
//   answer:  u32 magic "KNCA", u32 frame bytes, s32 result, u32 last NC
//            error, u32 record bytes, the record, u32 block count, blocks
//            as above (only those the NC changed)
//
// Every count and length is checked against the frame before it is used.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ncwire {

inline constexpr std::uint32_t kRequestMagic = 0x57434E4B;  // "KNCW"
inline constexpr std::uint32_t kAnswerMagic = 0x41434E4B;   // "KNCA"
inline constexpr std::uint32_t kKindRequest = 1;
inline constexpr std::uint32_t kKindControl = 2;
// A frame larger than this is refused; the largest request (a file write of
// the NC's largest portion) is far below it.
inline constexpr std::size_t kMaxFrameBytes = 64u << 20;
inline constexpr std::size_t kMaxRecordBytes = 4096;
inline constexpr std::size_t kMaxBlocks = 8;

// The NC's code when no answer comes within the time-out (or the NC cannot
// be reached at all).
inline constexpr std::int32_t kNoAnswer = static_cast<std::int32_t>(0x81000110u);

struct Block {
  std::uint32_t field = 0;  // offset of the block's handle in the record
  std::vector<std::uint8_t> bytes;
  bool changed = false;     // the NC wrote into it (answers carry only these)
};

struct Request {
  std::uint32_t kind = kKindRequest;
  std::uint32_t code = 0;
  std::uint32_t address = 0;
  std::vector<std::uint8_t> record;
  std::vector<Block> blocks;

  // The block whose handle lies at the record offset, or null.
  Block* BlockAt(std::uint32_t field);
};

struct Answer {
  std::int32_t result = 0;
  std::uint32_t last_error = 0;
  std::vector<std::uint8_t> record;
  std::vector<Block> blocks;
};

// Offsets of the record words that hold block handles, by request code.
std::span<const std::uint32_t> BlockFields(std::uint32_t code);

std::vector<std::uint8_t> EncodeRequest(const Request& request);
std::optional<Request> DecodeRequest(std::span<const std::uint8_t> frame);
std::vector<std::uint8_t> EncodeAnswer(const Answer& answer);
std::optional<Answer> DecodeAnswer(std::span<const std::uint8_t> frame);

// Socket helpers: a whole frame (its length from the header). ReadFrame
// waits at most timeout_ms for all of it (negative: no limit) and gives
// nothing on time-out, end of stream, error or a frame above the limit.
bool WriteFrame(int fd, std::span<const std::uint8_t> frame);
std::optional<std::vector<std::uint8_t>> ReadFrame(int fd, int timeout_ms);

inline std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline void WriteU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace ncwire
