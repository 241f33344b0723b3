/*
 * Builds and parses the frames that carry a request to the NC and its answer back, and moves them
 * over a stream socket. A frame starts with a magic word and its total length, followed by a few
 * words, the record and the blocks that belong to it. The encoders leave the length at 0 and fill
 * it in at the end; the decoders read through Reader and give back nothing if a check fails.
 * ReadFrame depends on that length word to know where a frame ends.
 */
#include "kvo/ncwire_frame.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace ncwire {
namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // An offset and not a pointer, as the resize may move the bytes.
  const std::size_t at = out.size();
  out.resize(at + 4);
  WriteU32(out.data() + at, v);
}

// A length word and then the bytes without padding, the form Reader::Bytes takes apart.
void PutBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  PutU32(out, static_cast<std::uint32_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The count comes ahead of the blocks, so they are gone through twice; both loops must pick the
// same ones or the reader loses its place.
void PutBlocks(std::vector<std::uint8_t>& out, const std::vector<Block>& blocks, bool changed_only) {
  std::uint32_t count = 0;
  for (const auto& b : blocks) count += !changed_only || b.changed;
  PutU32(out, count);
  for (const auto& b : blocks) {
    if (changed_only && !b.changed) continue;
    PutU32(out, b.field);
    PutBytes(out, b.bytes);
  }
}

// Walks through a frame from front to back. at_ moves only after a check and so stays within the
// data, which keeps the subtractions from wrapping below zero.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
  std::optional<std::uint32_t> U32() {
    if (data_.size() - at_ < 4) return std::nullopt;
    const std::uint32_t v = ReadU32(data_.data() + at_);
    at_ += 4;
    return v;
  }
  std::optional<std::vector<std::uint8_t>> Bytes(std::size_t limit) {
    const auto n = U32();
    // Tested before the vector is made, so a false length word cannot cause a large allocation.
    if (!n || *n > limit || *n > data_.size() - at_) return std::nullopt;
    std::vector<std::uint8_t> out(data_.begin() + at_, data_.begin() + at_ + *n);
    at_ += *n;
    return out;
  }
  bool AtEnd() const { return at_ == data_.size(); }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t at_ = 0;
};

bool ReadBlocks(Reader& r, std::size_t record_size, std::vector<Block>& blocks) {
  const auto count = r.U32();
  // Bounds the loop before any block is read.
  if (!count || *count > kMaxBlocks) return false;
  for (std::uint32_t i = 0; i < *count; ++i) {
    Block b;
    const auto field = r.U32();
    if (!field || *field % 4 != 0 || *field + 4 > record_size) return false;
    auto bytes = r.Bytes(kMaxFrameBytes);
    if (!bytes) return false;
    b.field = *field;
    b.bytes = std::move(*bytes);
    blocks.push_back(std::move(b));
  }
  return true;
}

// Call it when the frame is complete: the length counts the whole frame, magic and length word
// included.
void SetLength(std::vector<std::uint8_t>& frame) { WriteU32(frame.data() + 4, static_cast<std::uint32_t>(frame.size())); }

// Byte offsets, within a record, of the words that hold block handles. The later names repeat
// their offsets; this one goes with code 1 and holds 8.
constexpr std::uint32_t kFields1[] = {8};
constexpr std::uint32_t kFields4[] = {4};
constexpr std::uint32_t kFields4_8[] = {4, 8};
constexpr std::uint32_t kFields8[] = {8};
constexpr std::uint32_t kFields8_12[] = {8, 12};
constexpr std::uint32_t kFields12_16[] = {12, 16};
constexpr std::uint32_t kFields16[] = {16};
constexpr std::uint32_t kFields16_20[] = {16, 20};
constexpr std::uint32_t kFields20[] = {20};

}  // namespace

// The pointer leads into blocks and goes stale when a block is added; null means that the field
// has none.
Block* Request::BlockAt(std::uint32_t field) {
  for (auto& b : blocks)
    if (b.field == field) return &b;
  return nullptr;
}

// Tells which words of a record are handles. BuildRequest in ncwire sends the blocks behind them,
// and ApplyAnswer keeps these words as the caller had them. A code not listed gives an empty span,
// so its record travels without blocks. The arrays are static, so the span stays valid.
std::span<const std::uint32_t> BlockFields(std::uint32_t code) {
  switch (code) {
    case 1: return kFields1;           // control request: its data
    case 263: return kFields4;         // disk free: the path
    case 273: return kFields12_16;     // open: path, result
    case 275: return kFields8_12;      // create: path, result
    case 276: case 277: return kFields8_12;  // read, write: data, count
    case 278: return kFields16;        // seek: result
    case 279: return kFields4;         // remove: path
    case 280: return kFields4_8;       // rename: old, new
    case 281: return kFields16;        // file control: data
    case 282: case 283: case 286: return kFields4_8;
    case 285: return kFields4;
    case 513: case 514: return kFields20;
    case 527: return kFields16_20;
    case 774: return kFields8;
    case 802: return kFields8;
    default: return {};
  }
}

std::vector<std::uint8_t> EncodeRequest(const Request& request) {
  std::vector<std::uint8_t> out;
  out.reserve(64 + request.record.size());
  PutU32(out, kRequestMagic);
  // Holds the place of the length, which SetLength writes at offset 4.
  PutU32(out, 0);
  PutU32(out, request.kind);
  PutU32(out, request.code);
  PutU32(out, request.address);
  PutBytes(out, request.record);
  PutBlocks(out, request.blocks, false);
  SetLength(out);
  return out;
}

std::optional<Request> DecodeRequest(std::span<const std::uint8_t> frame) {
  Reader r(frame);
  Request q;
  const auto magic = r.U32();
  const auto length = r.U32();
  // The length must equal the bytes given, so a cut frame or two joined ones are refused.
  if (!magic || *magic != kRequestMagic || !length || *length != frame.size()) return std::nullopt;
  // Declarators are evaluated from left to right, so these reads follow the order on the wire.
  const auto kind = r.U32(), code = r.U32(), address = r.U32();
  if (!kind || !code || !address) return std::nullopt;
  q.kind = *kind;
  q.code = *code;
  q.address = *address;
  auto record = r.Bytes(kMaxRecordBytes);
  if (!record) return std::nullopt;
  q.record = std::move(*record);
  // The record is read first because its size limits the block fields; bytes left over after the
  // last block make the frame invalid.
  if (!ReadBlocks(r, q.record.size(), q.blocks) || !r.AtEnd()) return std::nullopt;
  return q;
}

std::vector<std::uint8_t> EncodeAnswer(const Answer& answer) {
  std::vector<std::uint8_t> out;
  PutU32(out, kAnswerMagic);
  PutU32(out, 0);
  PutU32(out, static_cast<std::uint32_t>(answer.result));
  PutU32(out, answer.last_error);
  PutBytes(out, answer.record);
  // Only blocks marked as changed are sent, and the receiver leaves its other blocks alone.
  PutBlocks(out, answer.blocks, true);
  SetLength(out);
  return out;
}

// Also turns the empty frame that SendOverSocket returns without an answer into nothing, which
// Execute reports as kNoAnswer.
std::optional<Answer> DecodeAnswer(std::span<const std::uint8_t> frame) {
  Reader r(frame);
  Answer a;
  const auto magic = r.U32();
  const auto length = r.U32();
  if (!magic || *magic != kAnswerMagic || !length || *length != frame.size()) return std::nullopt;
  const auto result = r.U32(), last = r.U32();
  if (!result || !last) return std::nullopt;
  a.result = static_cast<std::int32_t>(*result);
  a.last_error = *last;
  auto record = r.Bytes(kMaxRecordBytes);
  if (!record) return std::nullopt;
  a.record = std::move(*record);
  if (!ReadBlocks(r, a.record.size(), a.blocks) || !r.AtEnd()) return std::nullopt;
  // The mark is not part of the frame; a block's presence in an answer implies it.
  for (auto& b : a.blocks) b.changed = true;
  return a;
}

// Repeats send until the whole frame is out, as one call may take just a part. After false, part
// of the frame may have gone out, so the connection cannot carry another one; SendOverSocket
// closes it.
bool WriteFrame(int fd, std::span<const std::uint8_t> frame) {
  std::size_t done = 0;
  while (done < frame.size()) {
    // MSG_NOSIGNAL makes a closed peer an error return here instead of a SIGPIPE that would end
    // the process.
    const ssize_t n = send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads the 8 bytes of magic and length first, then the rest. A negative time-out waits without
// limit; otherwise one deadline covers the whole frame, so a peer sending byte by byte cannot
// stretch it.
std::optional<std::vector<std::uint8_t>> ReadFrame(int fd, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  std::vector<std::uint8_t> frame(8);
  std::size_t done = 0;
  std::size_t want = 8;
  while (done < want) {
    int wait = -1;
    if (timeout_ms >= 0) {
      // Rounded up, so that a time-out never ends before its time.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      wait = static_cast<int>(left);
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    // Asks for no more than this frame still lacks, so bytes of a following one stay in the
    // socket.
    const ssize_t n = recv(fd, frame.data() + done, want - done, 0);
    if (n < 0 && errno == EINTR) continue;
    // 0 means that the peer closed the connection before the frame was complete.
    if (n <= 0) return std::nullopt;
    done += static_cast<std::size_t>(n);
    if (done == 8 && want == 8) {
      const std::uint32_t length = ReadU32(frame.data() + 4);
      // Checked before the resize, so the length word cannot ask for more than kMaxFrameBytes.
      if (length < 8 || length > kMaxFrameBytes) return std::nullopt;
      // A length of 40 leaves 32 bytes to read; a length of 8 ends the loop, as done has reached
      // it.
      want = length;
      frame.resize(want);
    }
  }
  return frame;
}

}  // namespace ncwire
