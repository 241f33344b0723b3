#pragma once
// LZARI: LZSS string matching over a 4 KiB ring with an adaptive
// arithmetic coder, the 1989 algorithm with its bit stream unchanged: the
// 1989 program decodes every stream this coder writes, and this coder every
// stream of the program. The encoder finds its matches through hash chains
// (the longest within the ring, the nearest of those), not the program's
// trees, so its bytes differ from the program's; its code is no longer.
// Compressed form: the uncompressed length as 4 bytes little-endian, then
// the code bits, most significant bit first.
//
// Two ways to use a coder: on memory buffers (Compress, Decompress), where
// the coder owns its output and the pointer a call returns stays valid
// until the next call, Reset or the coder's end; or streaming in blocks
// (CompressStream, DecompressStream) from an LzariSource to an LzariSink,
// in bounded memory whatever the length. Both give the same bytes. The
// model's tables live inside the object (about 10 KiB; the decoder shares a
// 64 KiB table of positions, made on first use); the encoder's window and
// hash chains (about 340 KiB) are allocated on the first compression, the
// stream blocks (about 200 KiB) on the first streaming call.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace datamng {

enum class LzariError {
  kNone,
  kShortInput,  // Decompress: fewer than 4 bytes, no length to read
  kOverLimit,   // Decompress: the stored length is larger than the limit
  kTruncated,   // Decompress: the code bits end before the stored length is decoded
  kTooLarge,    // Compress: more bytes than a 4-byte length can hold
  kNoMemory,    // the output buffer could not be allocated
  kReadFailed,  // streaming: the source reported a failure
  kWriteFailed, // streaming: the sink reported a failure
  kLengthMismatch,  // CompressStream: the source held more or fewer bytes than the stated length
};

// Where a streaming coder takes its bytes from.
class LzariSource {
 public:
  virtual ~LzariSource() = default;
  // Fills up to size bytes; returns how many (0 only at the end), or -1 on
  // a failure.
  virtual ptrdiff_t Read(uint8_t* data, size_t size) = 0;
};

// Where a streaming coder puts its bytes; blocks arrive in order.
class LzariSink {
 public:
  virtual ~LzariSink() = default;
  // Takes all size bytes; false on a failure.
  virtual bool Write(const uint8_t* data, size_t size) = 0;
};

namespace detail {

class BitReader;
struct ByteInput;
struct ByteOutput;
struct DecodeWindow;
struct MatchFinder;

// Bytes owned by a coder. Allocated without clearing: every byte handed out
// is written first. Allocate and Grow throw std::bad_alloc, which the coder
// turns into a result.
struct OutputBuffer {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;      // bytes in use
  size_t capacity = 0;  // bytes allocated

  void Allocate(size_t bytes);
  void Grow();  // doubles the capacity, keeping the bytes in use
  void Free();
};

}  // namespace detail

class LZARI {
 public:
  static constexpr int kRingSize = 4096;            // N
  static constexpr int kMaxMatch = 60;              // F
  static constexpr int kThreshold = 2;              // longest match coded as literal
  static constexpr int kSymbols = 256 - kThreshold + kMaxMatch;  // N_CHAR = 314
  // Largest decoded length Decompress accepts when no limit is given. The
  // length comes from a file, so it is not trusted to size an allocation.
  static constexpr size_t kDefaultLimit = size_t{64} << 20;

  LZARI();
  virtual ~LZARI();
  LZARI(const LZARI&) = delete;
  LZARI& operator=(const LZARI&) = delete;

  // Compresses count bytes. Returns the output (4 + code bytes) and sets
  // *length; on failure returns nullptr with *length 0 (see LastError).
  const uint8_t* Compress(const uint8_t* input, size_t count, size_t* length);

  // Decodes a compressed stream. Returns the decoded bytes followed by one 0
  // byte, *length counting that byte. Fails (nullptr, *length 0) on fewer
  // than 4 input bytes, a stored length larger than limit, or code bits that
  // end before the stored length is decoded (a truncated or damaged stream:
  // a whole stream is read at most 15 bits past its end).
  const uint8_t* Decompress(const uint8_t* input, size_t count, size_t* length,
                            size_t limit = kDefaultLimit);

  // Streaming compression of exactly length bytes from in (the length comes
  // first in the stream, so the caller states it: a file's size). Fails
  // with kTooLarge above 4 GiB - 1, kLengthMismatch when in ends early or
  // holds more, kReadFailed or kWriteFailed; what went to out before a
  // failure is no valid stream.
  LzariError CompressStream(LzariSource& in, uint64_t length, LzariSink& out);

  // Streaming decompression: the decoded bytes (no trailing 0) go to out
  // in blocks; *length (when given) receives the stored length. Fails as
  // Decompress does (kShortInput, kOverLimit, kTruncated), or with
  // kReadFailed or kWriteFailed; the blocks written before a failure were
  // decoded from the part of the stream before it.
  LzariError DecompressStream(LzariSource& in, LzariSink& out, uint64_t limit = UINT32_MAX,
                              uint64_t* length = nullptr);

  // Frees the output; every call starts from a clean coder anyway.
  void Reset();

  // Why the last Compress or Decompress failed; kNone after a success.
  LzariError LastError() const { return error_; }

 private:
  const uint8_t* Fail(LzariError error, size_t* length);
  void StartModel();
  void UpdateModel(int sym);
  void AllocateBlocks();
  LzariError Encode(detail::ByteInput& in, uint64_t length, detail::ByteOutput& out);
  void EncodeText(detail::ByteInput& in, detail::ByteOutput& out);
  LzariError DecodeText(detail::BitReader& bits, uint64_t text_size, detail::DecodeWindow& window);

  uint16_t char_to_sym_[kSymbols];
  uint16_t sym_to_char_[kSymbols + 1];
  uint16_t sym_freq_[kSymbols + 1];
  uint16_t sym_cum_[kSymbols + 1];
  uint16_t position_cum_[kRingSize + 1];

  detail::OutputBuffer output_;
  // The encoder's window of the text with its hash chains (made on the
  // first compression, kept for the next).
  std::unique_ptr<detail::MatchFinder> finder_;
  // Streaming: the input block, the output block and the decoder's window
  // (the ring's 4 KiB of history, then a block of decoded bytes).
  std::unique_ptr<uint8_t[]> blocks_;
  LzariError error_ = LzariError::kNone;
};

}  // namespace datamng
