// The streaming coder against the coder on memory: the same bytes whatever
// blocks the source hands out, and the failures of sources and sinks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Lzari.h"
#include "lzari_1989.h"
#include "lzari_test_data.h"

namespace {

using lzaritest::Bytes;
using lzaritest::RandomBytes;
using lzaritest::SamplingText;
using datamng::LZARI;
using datamng::LzariError;

// Hands out its bytes in pieces of at most `piece`; fails after `fail_after`
// bytes when that is set.
class PieceSource final : public datamng::LzariSource {
 public:
  // Keeps a reference to the bytes, so they must outlive the source.
  PieceSource(const Bytes& bytes, size_t piece, size_t fail_after = SIZE_MAX)
      : bytes_(bytes), piece_(piece), fail_after_(fail_after) {}
  ptrdiff_t Read(uint8_t* data, size_t size) override {
    if (at_ >= fail_after_) return -1;
    // The last term stops a piece exactly at the failure point: with pieces of 65536 and a failure
    // at 70000, full reads give 65536, then 4464, then -1. Once the bytes run out n is 0, which
    // signals a normal end instead of an error.
    const size_t n = std::min({size, piece_, bytes_.size() - at_, fail_after_ - at_});
    std::copy_n(bytes_.begin() + static_cast<ptrdiff_t>(at_), n, data);
    at_ += n;
    return static_cast<ptrdiff_t>(n);
  }

 private:
  const Bytes& bytes_;
  size_t piece_;
  size_t fail_after_;
  size_t at_ = 0;
};

// Gathers what the coder writes and counts the accepted blocks, so a test can check both the bytes
// and how they were split.
class CollectSink final : public datamng::LzariSink {
 public:
  explicit CollectSink(size_t fail_after = SIZE_MAX) : fail_after_(fail_after) {}
  bool Write(const uint8_t* data, size_t size) override {
    // A block that would pass the limit is refused whole. With a limit of 100000 and blocks of
    // 65536, the first is kept and the second, which would reach 131072, leaves nothing behind.
    if (bytes.size() + size > fail_after_) return false;
    bytes.insert(bytes.end(), data, data + size);
    ++writes;
    return true;
  }
  Bytes bytes;
  int writes = 0;

 private:
  size_t fail_after_;
};

// Gives the reference result for the streaming tests; a null return from the coder becomes empty
// bytes.
Bytes MemoryCompress(const Bytes& input) {
  LZARI coder;
  size_t length = 0;
  const uint8_t* out = coder.Compress(input.data(), input.size(), &length);
  return out ? Bytes(out, out + length) : Bytes{};
}

// Several decoder blocks (64 KiB) of text and of incompressible bytes, and
// inputs around the ring and block sizes.
TEST(LzariStream, SameBytesAsOnMemoryWhateverThePieces) {
  const Bytes inputs[] = {{},
                          {0x41},
                          SamplingText(300000, 21),
                          RandomBytes(150000, 22),
                          Bytes(200000, ' '),
                          SamplingText(65536, 23),
                          SamplingText(65537 + 4096, 24)};
  for (const Bytes& input : inputs) {
    const Bytes expected = MemoryCompress(input);
    // The largest piece exceeds every input, so the source itself never splits the data. Neither
    // 4093 nor 7 divides 65536, so piece ends drift across the 64 KiB block borders.
    for (const size_t piece : {size_t{1} << 20, size_t{4093}, size_t{7}}) {
      if (piece == 7 && input.size() > 70000) continue;  // byte-sized pieces are covered by the smaller inputs
      LZARI coder;
      PieceSource source(input, piece);
      CollectSink packed;
      ASSERT_EQ(coder.CompressStream(source, input.size(), packed), LzariError::kNone) << input.size();
      EXPECT_EQ(packed.bytes, expected) << input.size() << " in pieces of " << piece;

      // The same coder now decompresses, so state left over from compressing would show up here.
      // The packed bytes have already been matched with the memory result.
      PieceSource stream(packed.bytes, piece);
      CollectSink unpacked;
      uint64_t length = 0;
      ASSERT_EQ(coder.DecompressStream(stream, unpacked, UINT32_MAX, &length), LzariError::kNone) << input.size();
      EXPECT_EQ(length, input.size());
      EXPECT_TRUE(unpacked.bytes == input) << input.size() << " in pieces of " << piece;
    }
  }
  // The streaming form of the 1989 program's bytes.
  const Bytes text = SamplingText(200000, 25);
  // These bytes come from a separate implementation, so the decoder is checked without relying on
  // the compressor under test.
  const Bytes published = lzari1989::Compress(text.data(), text.size());
  PieceSource stream(published, 1000);
  CollectSink unpacked;
  LZARI coder;
  ASSERT_EQ(coder.DecompressStream(stream, unpacked), LzariError::kNone);
  EXPECT_TRUE(unpacked.bytes == text);
}

TEST(LzariStream, BoundedOutputBlocks) {
  const Bytes input = SamplingText(1 << 20, 26);
  LZARI coder;
  PieceSource source(input, 1 << 20);
  CollectSink packed;
  ASSERT_EQ(coder.CompressStream(source, input.size(), packed), LzariError::kNone);
  EXPECT_GT(packed.writes, 1) << "the code goes out in blocks";
  PieceSource stream(packed.bytes, 1 << 20);
  CollectSink unpacked;
  ASSERT_EQ(coder.DecompressStream(stream, unpacked), LzariError::kNone);
  // 1048576 / 65536 = 16, a lower bound: smaller blocks would raise the count and still pass.
  EXPECT_GE(unpacked.writes, 16) << "1 MiB decoded goes out in blocks of 64 KiB";
  EXPECT_TRUE(unpacked.bytes == input);
}

TEST(LzariStream, CompressFailures) {
  const Bytes input = SamplingText(100000, 27);
  // SIZE_MAX in a failure column means that side does not fail, so a row can set off a read or a
  // write error on its own. The row with a length of 2^32 also has a source far shorter than that,
  // so kTooLarge has to win over kLengthMismatch.
  struct Case {
    const char* name;
    uint64_t length;
    size_t fail_read_after;
    size_t fail_write_after;
    LzariError error;
  };
  const Case cases[] = {
      {"source shorter than the length", input.size() + 1, SIZE_MAX, SIZE_MAX, LzariError::kLengthMismatch},
      {"source longer than the length", input.size() - 1, SIZE_MAX, SIZE_MAX, LzariError::kLengthMismatch},
      {"length given, source empty", 10, 0, SIZE_MAX, LzariError::kReadFailed},
      {"read fails midway", input.size(), 70000, SIZE_MAX, LzariError::kReadFailed},
      {"write fails", input.size(), SIZE_MAX, 100, LzariError::kWriteFailed},
      {"more than a stream's length field", uint64_t{1} << 32, SIZE_MAX, SIZE_MAX, LzariError::kTooLarge},
  };
  for (const Case& c : cases) {
    LZARI coder;
    PieceSource source(input, 1 << 16, c.fail_read_after);
    CollectSink sink(c.fail_write_after);
    EXPECT_EQ(coder.CompressStream(source, c.length, sink), c.error) << c.name;
    // The stored error must agree with the returned one.
    EXPECT_EQ(coder.LastError(), c.error) << c.name;
  }
  // An empty source for a length of 10 that simply ends.
  const Bytes none;
  LZARI coder;
  // Here the first read returns 0, whereas the table's row with a read limit of 0 returns -1 at
  // once. The two must give different errors, although neither source delivers a byte.
  PieceSource empty(none, 10);
  CollectSink sink;
  EXPECT_EQ(coder.CompressStream(empty, 10, sink), LzariError::kLengthMismatch);
}

TEST(LzariStream, DecompressFailures) {
  const Bytes text = SamplingText(300000, 28);
  const Bytes stream = MemoryCompress(text);
  // The first half keeps the length at the front, so the stream still announces the whole text but
  // its code ends early.
  Bytes cut(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(stream.size() / 2));
  struct Case {
    const char* name;
    Bytes input;
    uint64_t limit;
    size_t fail_read_after;
    size_t fail_write_after;
    LzariError error;
  };
  // A source that ends after three bytes is kShortInput, while one that fails after two is
  // kReadFailed: both stop inside the length, and only the reason differs. The limit row sits one
  // byte below the text's size, the closest value that must be refused.
  const Case cases[] = {
      {"three bytes", Bytes{1, 0, 0}, UINT32_MAX, SIZE_MAX, SIZE_MAX, LzariError::kShortInput},
      {"cut in half", cut, UINT32_MAX, SIZE_MAX, SIZE_MAX, LzariError::kTruncated},
      {"over the limit", stream, text.size() - 1, SIZE_MAX, SIZE_MAX, LzariError::kOverLimit},
      {"read fails midway", stream, UINT32_MAX, 20000, SIZE_MAX, LzariError::kReadFailed},
      {"read fails in the length", stream, UINT32_MAX, 2, SIZE_MAX, LzariError::kReadFailed},
      {"write fails", stream, UINT32_MAX, SIZE_MAX, 100000, LzariError::kWriteFailed},
  };
  for (const Case& c : cases) {
    LZARI coder;
    PieceSource source(c.input, 4096, c.fail_read_after);
    CollectSink sink(c.fail_write_after);
    // The check after this call compares only as many bytes as the sink received, so an empty sink
    // passes, and the sink must not hold more than the text.
    EXPECT_EQ(coder.DecompressStream(source, sink, c.limit), c.error) << c.name;
    // What went out before a failure is what the stream held up to there.
    EXPECT_TRUE(std::equal(sink.bytes.begin(), sink.bytes.end(), text.begin())) << c.name;
  }
}

}  // namespace
