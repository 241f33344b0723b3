#include "Lzari.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "lzari_1989.h"
#include "lzari_test_data.h"

namespace {

using lzaritest::AxisSamples;
using lzaritest::Bytes;
using lzaritest::IniText;
using lzaritest::RandomBytes;
using lzaritest::SamplingText;
using datamng::LZARI;
using datamng::LzariError;

Bytes Compress(const Bytes& input) {
  LZARI coder;
  size_t length = 0;
  const uint8_t* out = coder.Compress(input.data(), input.size(), &length);
  EXPECT_NE(out, nullptr);
  return out ? Bytes(out, out + length) : Bytes{};
}

// Decoded bytes including the trailing 0; empty on failure.
Bytes Decompress(const Bytes& stream, size_t limit = LZARI::kDefaultLimit) {
  LZARI coder;
  size_t length = 0;
  const uint8_t* out = coder.Decompress(stream.data(), stream.size(), &length, limit);
  return out ? Bytes(out, out + length) : Bytes{};
}

// The 1989 program's decoder with its ring's tail, behind the initial
// spaces, filled with 0xA5 in place of the zeros its globals start with:
// another decoder need not clear it, so no stream may read it.
Bytes Decompress1989(const Bytes& stream) { return lzari1989::Decompress(stream.data(), stream.size(), 0xA5); }

Bytes Compress1989(const Bytes& input) { return lzari1989::Compress(input.data(), input.size()); }

Bytes WithZero(Bytes bytes) {
  bytes.push_back(0);
  return bytes;
}

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 3)
    bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

Bytes Repeat(const Bytes& block, size_t times) {
  Bytes bytes;
  for (size_t i = 0; i < times; ++i) bytes.insert(bytes.end(), block.begin(), block.end());
  return bytes;
}

// A machine at rest: each line repeats many times, with a counter that
// moves now and then, so most strings recur in full at one distance.
Bytes HeldLines(size_t count) {
  std::string text;
  for (int line = 0; text.size() < count; ++line) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%12.6f,%11.6f,%6d\r\n", 12.0 + (line / 50) * 0.125, 0.0,
                  1000 + line / 8);
    text += buffer;
  }
  text.resize(count);
  return FromText(text);
}

// The text the published program's vectors below were made from: number
// lines, random bytes, spaces and a short repeating pattern (24002 bytes).
Bytes MixedText() {
  uint64_t x = 12345;
  std::string text;
  for (int k = 0; text.size() < 16000; ++k) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    char line[64];
    std::snprintf(line, sizeof line, "%5d.%03d,%6d\r\n", static_cast<int>((x >> 33) % 100),
                  static_cast<int>((x >> 40) % 1000), k % 500);
    text += line;
  }
  for (int i = 0; i < 3000; ++i) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    text += static_cast<char>(x >> 56);
  }
  text.append(2000, ' ');
  for (int i = 0; i < 3000; ++i) text += "abc"[i % 3];
  return FromText(text);
}

uint64_t Fnv1a(const Bytes& bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ULL;
  return hash;
}

TEST(LzariFormat, EmptyInputIsJustTheLength) {
  EXPECT_EQ(Compress({}), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(Decompress(Bytes{0, 0, 0, 0}), (Bytes{0}));
}

TEST(LzariFormat, LengthIsStoredLittleEndian) {
  const Bytes small = Compress(Bytes(1000, 'x'));
  EXPECT_EQ(Bytes(small.begin(), small.begin() + 4), (Bytes{0xE8, 0x03, 0x00, 0x00}));
  const Bytes big = Compress(RandomBytes(0x11170, 3));
  EXPECT_EQ(Bytes(big.begin(), big.begin() + 4), (Bytes{0x70, 0x11, 0x01, 0x00}));
}

TEST(LzariFormat, SizeFollowsContent) {
  EXPECT_GT(Compress(Bytes(6, 'q')).size(), 6u);  // length field and code
  // The ring starts out full of spaces, so spaces match from the first byte.
  EXPECT_LT(Compress(Bytes(10000, ' ')).size(), 400u);
  EXPECT_LT(Compress(SamplingText(100000, 5)).size(), 50000u);
}

// Made with the published 1989 program compiled unchanged on x86_64 (file
// in, file out); its 8-byte unsigned long length was cut to 4 bytes. The
// port gives the same bytes, and the library decodes them.
struct VectorCase { std::string input; const char* hex; };
const VectorCase kPublishedVectors[] = {
    {"aaaaaa", "06 00 00 00 B0 3F 10 C0"},
    {"Hello, LZARI! Hello, LZARI! Hello, LZARI!\n",
     "2A 00 00 00 C5 08 97 29 74 F8 96 E6 C8 BD 22 32 88 DB EF A3 98"},
    {"   12.345678,  -0.001234,  1234\r\n   12.345901,  -0.001240,  1235\r\n"
     "   12.346120,  -0.001251,  1236\r\n",
     "63 00 00 00 2F 48 F1 59 29 93 7F 4B 20 89 86 72 5E A8 7C 16 8E 75 6E 61 61 17 3D 19 38 C7 "
     "B4 47 1F 38 BA A5 33 8F 48 46 91 CE 61 25 B2 90 4A 1C 47 14 F2 C4 4C 5F 41 43 1E 8D 9B 7B "
     "C1 22 00"},
};

TEST(LzariFormat, ThePublishedProgramsStreamsDecode) {
  for (const auto& c : kPublishedVectors) {
    const Bytes input = FromText(c.input);
    const Bytes expected = FromHex(c.hex);
    EXPECT_EQ(Compress1989(input), expected) << c.input;
    EXPECT_EQ(Decompress(expected), WithZero(input)) << c.input;
  }
  // Longer than the ring: compared by size and FNV-1a hash of the stream.
  const Bytes mixed = Compress1989(MixedText());
  EXPECT_EQ(mixed.size(), 9615u);
  EXPECT_EQ(Fnv1a(mixed), 0x0fe04c42639a1c90ULL);
  EXPECT_EQ(Decompress(mixed), WithZero(MixedText()));
}

// Both decoders read the library's stream, and the library reads the 1989
// program's.
void ExpectEveryDecoderReadsBoth(const Bytes& input, const std::string& name) {
  const Bytes stream = Compress(input);
  EXPECT_EQ(Decompress(stream), WithZero(input)) << name;
  EXPECT_EQ(Decompress1989(stream), input) << name << ": the 1989 decoder";
  EXPECT_EQ(Decompress(Compress1989(input)), WithZero(input)) << name << ": the 1989 encoder's stream";
}

TEST(LzariDecompress, InputShorterThanLengthFails) {
  for (size_t size = 0; size < 4; ++size) {
    const Bytes input(size, 0);
    LZARI coder;
    size_t length = 99;
    EXPECT_EQ(coder.Decompress(input.data(), input.size(), &length), nullptr) << size;
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(coder.LastError(), LzariError::kShortInput);
  }
}

struct RoundTripCase { const char* name; Bytes input; };

std::vector<RoundTripCase> RoundTripCases() {
  Bytes all_values(256);
  for (int i = 0; i < 256; ++i) all_values[i] = static_cast<uint8_t>(i);
  const Bytes block60 = RandomBytes(60, 7);
  const Bytes block61 = RandomBytes(61, 8);
  const Bytes block59 = RandomBytes(59, 9);
  return {
      {"empty", {}},
      {"one byte", {0x41}},
      {"all byte values", Repeat(all_values, 3)},
      {"random binary", RandomBytes(50000, 1)},
      {"text larger than the ring", SamplingText(100 * 1024, 2)},
      {"run of one byte", Bytes(10000, 'x')},
      {"run of zeros", Bytes(20000, 0)},
      // The decoder's ring as it starts, from the position coding starts at:
      // a match that reached into the tail behind the spaces would fit it.
      {"zeros then spaces", Repeat([] { Bytes b(60, 0); b.resize(4096, ' '); return b; }(), 3)},
      {"short period overlaps itself", Repeat(FromText("ab"), 5000)},
      {"match of exactly 60", Repeat(block60, 4)},
      {"match of 61", Repeat(block61, 4)},
      {"match of 59", Repeat(block59, 4)},
      {"input of 60 bytes", block60},
      {"input of 61 bytes", block61},
      {"farthest distance 4095", Repeat(RandomBytes(4095, 10), 2)},
      {"distance 4096 out of reach", Repeat(RandomBytes(4096, 11), 2)},
      {"mixed", MixedText()},
      {"held lines", HeldLines(100000)},
  };
}

TEST(LzariRoundTrip, Table) {
  for (const auto& c : RoundTripCases()) ExpectEveryDecoderReadsBoth(c.input, c.name);
}

// The encoder chooses its matches (the longest within the ring, the nearest
// of those), not the 1989 program's tree: its code is at most 0.5 % longer
// than the program's on each corpus, and never takes more room in a project
// file, where a compressed stream keeps the larger of the text's and the
// code's length. Texts of several megabytes cross the encoder's window.
struct SizeCase { const char* name; Bytes input; };

TEST(LzariRoundTrip, SizesAgainstThe1989Program) {
  const SizeCase cases[] = {
      {"axis samples, 4 MiB", AxisSamples(size_t{4} << 20)},
      {"sampling text, 2 MiB", SamplingText(size_t{2} << 20, 4)},
      {"held lines, 1 MiB", HeldLines(size_t{1} << 20)},
      {"ini text, 256 KiB", IniText(256 << 10, 5)},
      {"mixed", MixedText()},
      {"random bytes, 1 MiB", RandomBytes(size_t{1} << 20, 1)},
  };
  std::printf("%-24s %10s %10s %10s %8s\n", "corpus", "bytes", "1989", "library", "ratio");
  for (const auto& c : cases) {
    const Bytes ours = Compress(c.input);
    const Bytes theirs = Compress1989(c.input);
    const double ratio = static_cast<double>(ours.size()) / static_cast<double>(theirs.size());
    std::printf("%-24s %10zu %10zu %10zu %8.4f\n", c.name, c.input.size(), theirs.size(), ours.size(), ratio);
    EXPECT_LE(ratio, 1.005) << c.name;
    EXPECT_LE(std::max(ours.size(), c.input.size()), std::max(theirs.size(), c.input.size())) << c.name;
    EXPECT_EQ(Decompress1989(ours), c.input) << c.name;
    EXPECT_EQ(Decompress(ours), WithZero(c.input)) << c.name;
    EXPECT_EQ(Decompress(theirs), WithZero(c.input)) << c.name;
  }
}

void SetLength(Bytes* stream, uint32_t length) {
  for (int i = 0; i < 4; ++i) (*stream)[i] = static_cast<uint8_t>(length >> (8 * i));
}

TEST(LzariDecompress, LengthAboveLimitIsRefused) {
  const Bytes text = SamplingText(100, 3);
  ASSERT_EQ(text.size(), 100u);
  Bytes stream = Compress(text);
  struct LimitCase { uint32_t length; size_t limit; LzariError error; };
  const LimitCase cases[] = {
      {0xFFFFFFFFu, LZARI::kDefaultLimit, LzariError::kOverLimit},
      {static_cast<uint32_t>(LZARI::kDefaultLimit) + 1, LZARI::kDefaultLimit, LzariError::kOverLimit},
      {100, 99, LzariError::kOverLimit},
      {100, 100, LzariError::kNone},
      {100, 0, LzariError::kOverLimit},
  };
  for (const auto& c : cases) {
    SetLength(&stream, c.length);
    LZARI coder;
    size_t length = 99;
    const uint8_t* out = coder.Decompress(stream.data(), stream.size(), &length, c.limit);
    const bool accepted = c.error == LzariError::kNone;
    EXPECT_EQ(out != nullptr, accepted) << c.length << " / " << c.limit;
    EXPECT_EQ(length, accepted ? c.length + 1 : 0u) << c.length;
    EXPECT_EQ(coder.LastError(), c.error) << c.length;
  }
}

// A stream whose code bits end before its stored length is decoded is
// refused, never decoded into zero-bit garbage: a cut file, or a length
// field larger than what was coded.
TEST(LzariDecompress, StreamEndingBeforeItsLengthIsRefused) {
  struct CutCase { const char* name; Bytes input; size_t keep; };
  const Bytes text = SamplingText(100 * 1024, 5);
  const Bytes random = RandomBytes(20000, 14);
  const CutCase cases[] = {
      {"text cut to 100 bytes", text, 100},
      {"text cut in half", text, Compress(text).size() / 2},
      {"text without its last 3 bytes", text, Compress(text).size() - 3},
      {"random cut to 100 bytes", random, 100},
      {"random without its last 3 bytes", random, Compress(random).size() - 3},
      {"held lines cut to 100 bytes", HeldLines(100000), 100},
      {"only the length", text, 4},
      {"one byte coded, length only", FromText("a"), 4},
  };
  for (const auto& c : cases) {
    Bytes stream = Compress(c.input);
    ASSERT_LT(c.keep, stream.size()) << c.name;
    stream.resize(c.keep);
    LZARI coder;
    size_t length = 99;
    EXPECT_EQ(coder.Decompress(stream.data(), stream.size(), &length), nullptr) << c.name;
    EXPECT_EQ(length, 0u) << c.name;
    EXPECT_EQ(coder.LastError(), LzariError::kTruncated) << c.name;
  }
  // A stored length beyond what was coded.
  Bytes stream = Compress(FromText("hello world"));
  SetLength(&stream, 5000);
  LZARI coder;
  size_t length = 99;
  EXPECT_EQ(coder.Decompress(stream.data(), stream.size(), &length, 5000), nullptr);
  EXPECT_EQ(coder.LastError(), LzariError::kTruncated);
}

// Every whole stream decodes, by both decoders: the end check leaves room
// for the decoder's read-ahead whatever the length and content, and the
// first matches reach back into the initial spaces correctly.
TEST(LzariDecompress, EveryWholeStreamDecodes) {
  for (size_t size = 0; size <= 600; ++size) {
    for (const Bytes& input : {RandomBytes(size, static_cast<uint32_t>(size)), SamplingText(size, 7),
                               Bytes(size, static_cast<uint8_t>(size)), Bytes(size, ' ')}) {
      const Bytes stream = Compress(input);
      ASSERT_EQ(Decompress(stream), WithZero(input)) << size;
      ASSERT_EQ(Decompress1989(stream), input) << size << ": the 1989 decoder";
      ASSERT_EQ(Decompress(Compress1989(input)), WithZero(input)) << size << ": the 1989 encoder's stream";
    }
  }
}

TEST(LzariCoder, EveryCallStartsFromTheStart) {
  const Bytes a = SamplingText(20000, 6);
  const Bytes b = RandomBytes(7000, 13);
  LZARI coder;
  size_t length = 0;
  const uint8_t* out = coder.Compress(a.data(), a.size(), &length);
  ASSERT_NE(out, nullptr);
  const Bytes first(out, out + length);
  ASSERT_NE(coder.Compress(b.data(), b.size(), &length), nullptr);
  coder.Reset();
  out = coder.Compress(a.data(), a.size(), &length);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Bytes(out, out + length), first);
  // Compress again without Reset, then decode with the same coder.
  out = coder.Compress(a.data(), a.size(), &length);
  EXPECT_EQ(Bytes(out, out + length), first);
  out = coder.Decompress(first.data(), first.size(), &length);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Bytes(out, out + length), WithZero(a));
}

TEST(LzariCoder, FailureClearsOutputAndSuccessClearsError) {
  LZARI coder;
  size_t length = 0;
  const Bytes stream = Compress(FromText("abc"));
  ASSERT_NE(coder.Decompress(stream.data(), stream.size(), &length), nullptr);
  EXPECT_EQ(coder.Decompress(stream.data(), 3, &length), nullptr);
  EXPECT_EQ(coder.LastError(), LzariError::kShortInput);
  ASSERT_NE(coder.Decompress(stream.data(), stream.size(), &length), nullptr);
  EXPECT_EQ(coder.LastError(), LzariError::kNone);
  EXPECT_EQ(length, 4u);
}

}  // namespace
