/*
 * Checks how items and arrays are turned into the byte blocks of a request and back. Packing is
 * tested for sizes, offsets and refusal of a short target; unpacking for telling a caller's buffer
 * that is too small from a block whose lengths do not add up. The blocks are written out by hand,
 * so the tests fix the byte layout itself and not just a round trip.
 */
#include "nclink/item_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace nclink;
using Bytes = std::vector<std::uint8_t>;

// Copies the bytes, so the offset needs no alignment; the caller must keep at + 4 within the
// block.
std::uint32_t Word(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST(ItemCodec, PackedSizesAndForms) {
  char text[] = "ABCDE";
  BytesItem t{6, text};
  // Four bytes of length plus the six bytes of text with its end mark.
  EXPECT_EQ(PackedSize(16, &t), 10u);
  Bytes b(10);
  ASSERT_TRUE(Pack(16, &t, b.data(), b.size()));
  EXPECT_EQ(Word(b, 0), 6u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.data() + 4)), "ABCDE");
  EXPECT_FALSE(Pack(16, &t, b.data(), 9)) << "does not fit";

  char number[8] = "  12.50";
  FormattedItem f{3, 2, 1, 8, number};
  // Twelve bytes come before the text: two 16-bit words, one 32-bit word and the length. With 8
  // text bytes that makes 20.
  EXPECT_EQ(PackedSize(20, &f), 20u);
  Bytes fb(20);
  ASSERT_TRUE(Pack(20, &f, fb.data(), fb.size()));
  EXPECT_EQ(fb[0], 3);
  EXPECT_EQ(fb[2], 2);
  EXPECT_EQ(Word(fb, 4), 1u);
  EXPECT_EQ(Word(fb, 8), 8u);

  // The read form carries the words and the length only.
  Bytes rf(20, 0xee);
  PackReadForm(20, &f, rf.data(), rf.size());
  EXPECT_EQ(Word(rf, 8), 8u);
  EXPECT_EQ(rf[12], 0xee);

  const struct { std::int32_t type, wire; } wires[] = {{3, 3}, {21, 16}, {24, 19}, {25, 20}, {266, 258}, {267, 261}, {259, 259}};
  for (const auto& w : wires) EXPECT_EQ(WireType(w.type), w.wire) << w.type;
  EXPECT_EQ(PackedSize(300, &t), 0u) << "a type without a packed form";
}

TEST(ItemCodec, UnpackChecksTheCallerAndTheBlock) {
  char buffer[4] = {};
  BytesItem item{4, buffer};
  Bytes answer{3, 0, 0, 0, 'a', 'b', 0};
  EXPECT_EQ(Unpack(16, answer.data(), answer.size(), &item), kUnpackOk);
  EXPECT_EQ(item.length, 3);
  EXPECT_STREQ(buffer, "ab");

  BytesItem small{4, buffer};
  Bytes longer{6, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0};
  EXPECT_EQ(Unpack(16, longer.data(), longer.size(), &small), kUnpackDoesNotFit);
  EXPECT_EQ(small.length, 4) << "the caller's item is left as it was";

  char big[300];
  BytesItem room{sizeof big, big};
  Bytes lying{200, 0, 0, 0, 'a'};
  // The 200 bytes would fit the caller's 300, but only one byte follows the length word, so the
  // fault lies with the block and not the caller.
  EXPECT_EQ(Unpack(16, lying.data(), lying.size(), &room), kUnpackDamaged) << "length beyond its block";

  // A wide text that needs more characters than the packed length allows.
  char16_t wide[2] = {};
  BytesItem w{4, wide};
  Bytes mb{4, 0, 0, 0, 'a', 'b', 'c', 0};
  // Four narrow bytes become four char16_t, or 8 bytes, while the caller offers 4. The packed
  // length alone would seem to fit.
  EXPECT_EQ(Unpack(21, mb.data(), mb.size(), &w), kUnpackDoesNotFit);
  char16_t wide_ok[8] = {};
  BytesItem w2{16, wide_ok};
  EXPECT_EQ(Unpack(21, mb.data(), mb.size(), &w2), kUnpackOk);
  EXPECT_EQ(std::u16string(wide_ok), u"abc");
}

TEST(ItemCodec, Arrays) {
  std::int32_t values[3] = {7, 7, 7};
  // Type and count take 8 bytes, then three values of 4 bytes each.
  EXPECT_EQ(ArraySize(3, values, 3), 20u);
  Bytes block(20);
  ASSERT_TRUE(PackArray(3, values, 3, true, block.data(), block.size()));
  EXPECT_EQ(Word(block, 0), 3u);
  EXPECT_EQ(Word(block, 4), 3u);
  // The NC answers two of the three values: the third becomes zero.
  Bytes answer{3, 0, 0, 0, 2, 0, 0, 0, 11, 0, 0, 0, 12, 0, 0, 0};
  ASSERT_EQ(UnpackArray(3, answer.data(), answer.size(), values, 3), kUnpackOk);
  EXPECT_EQ(values[0], 11);
  EXPECT_EQ(values[1], 12);
  EXPECT_EQ(values[2], 0);

  char a[4], b[4];
  BytesItem texts[2] = {{4, a}, {4, b}};
  // After the 8-byte head each text has its own length word: 4 + 4 bytes, twice.
  EXPECT_EQ(ArraySize(16, texts, 2), 8u + 8 + 8);
  Bytes tb{16, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 'X', 0, 2, 0, 0, 0, 'Y', 0};
  ASSERT_EQ(UnpackArray(16, tb.data(), tb.size(), texts, 2), kUnpackOk);
  EXPECT_STREQ(a, "X");
  EXPECT_STREQ(b, "Y");
  Bytes longer{16, 0, 0, 0, 2, 0, 0, 0, 90, 0, 0, 0, 'X', 0};
  // The length of 90 breaks both rules, being more than the caller's 4 bytes and more than the
  // block holds. The caller's size is compared first, so the same block counts as damaged only
  // once there is room for 100.
  EXPECT_EQ(UnpackArray(16, longer.data(), longer.size(), texts, 2), kUnpackDoesNotFit);
  char big[100];
  BytesItem roomy[2] = {{100, big}, {4, b}};
  EXPECT_EQ(UnpackArray(16, longer.data(), longer.size(), roomy, 2), kUnpackDamaged);
}

}  // namespace
