// The drive tables' decoders of a sampling-file record, on the records
// that show each rule.

#include <gtest/gtest.h>

#include <cstring>

#include "record_decoders.h"

namespace {

using atsif::DecodedRecord;

std::int64_t Block(const DecodedRecord& out, int i) {
  std::int64_t v = 0;
  std::memcpy(&v, out[i], 8);
  return v;
}

std::uint16_t Sample(const DecodedRecord& out, int t, int signal) {
  std::uint16_t v = 0;
  std::memcpy(&v, out[t] + 2 * signal, 2);
  return v;
}

atsif::SmpSetup EmptySetup() {
  atsif::SmpSetup s{};
  for (auto& sh : s.anShareIndex) sh = -1;
  return s;
}

TEST(RecordDecoders, MSequenceSamplesArePackedBySignal) {
  const atsif::SmpSetup s = EmptySetup();
  // Item 0: samples 0-3 of signal 0 from the low bits up; item 2 those of signal 1.
  const std::int64_t items[] = {0x0004000300020001, 0, 0x0028001E0014000A, 0};
  DecodedRecord out;
  ASSERT_EQ(atsif::DecodeRecordD(s, true, items, 4, out), 0);
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(Sample(out, t, 0), t + 1) << t;
    EXPECT_EQ(Sample(out, t, 1), 10 * (t + 1)) << t;
  }
  EXPECT_EQ(Sample(out, 4, 0), 0);  // item 1, all zero
}

TEST(RecordDecoders, LostMotionPatterns) {
  atsif::SmpSetup s = EmptySetup();
  // Pattern 4, codes 16 and 0: one NC item gives the speed (bits 32-63) and
  // the current (the item shifted right by 16).
  s.nLm3Pattern = 4, s.anLm3Code[0] = 16, s.anLm3Code[1] = 0;
  const std::int64_t item = (static_cast<std::int64_t>(-1500) << 32) | 0x12340000;
  const std::int64_t items[] = {item, 0};
  DecodedRecord out;
  ASSERT_EQ(atsif::DecodeRecordD(s, false, items, 2, out), 0);
  EXPECT_EQ(Block(out, 0), -1500);
  EXPECT_EQ(Block(out, 1), item >> 16);
  s.nLm3Pattern = 1;
  ASSERT_EQ(atsif::DecodeRecordD(s, false, items, 1, out), 0);
  EXPECT_EQ(Block(out, 0), item >> 16);
  s.nLm3Pattern = 12;
  EXPECT_EQ(atsif::DecodeRecordD(s, false, items, 1, out), 2);
}

TEST(RecordDecoders, GenerationBKeepsTheDrivesByteOrder) {
  const std::int64_t items[] = {0x04030201};
  DecodedRecord out;
  atsif::DecodeRecordB(items, 1, out);
  const std::uint8_t want[8] = {4, 1, 2, 3, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(out[0], want, 8), 0);
}

TEST(RecordDecoders, MeasurementFieldsOfTheirItems) {
  atsif::SmpSetup s = EmptySetup();
  s.nRowCount = 3;
  s.astRow[0].nCode = 97;
  s.astRow[1].nCode = 1;
  s.astRow[2].nCode = 101;
  s.astRow[2].abCode[2] = 4;
  const std::int64_t item = 0x1122334455667788;
  const std::int64_t items[] = {item, item, item};
  DecodedRecord out;
  ASSERT_EQ(atsif::DecodeRecordEx(s, items, 3, 0, out), 0);
  EXPECT_EQ(Block(out, 0), static_cast<std::int64_t>(static_cast<std::uint64_t>(item) >> 16));  // bits 16-63
  EXPECT_EQ(Block(out, 1), 0x11223344);                                                         // the high word
  EXPECT_EQ(Block(out, 2), 0x11223344);  // the drive code's 32 bits from byte 4
  ASSERT_EQ(atsif::DecodeRecordEx(s, items, 3, 1, out), 0);
  EXPECT_EQ(Block(out, 0), 0x1122);  // bits 48-63
  // A channel sharing another's item takes that item's field.
  s.anShareIndex[1] = 0, s.bSharedCount = 1;
  const std::int64_t two[] = {item, 7};
  ASSERT_EQ(atsif::DecodeRecordEx(s, two, 2, 0, out), 0);
  EXPECT_EQ(Block(out, 1), 0x11223344);
  EXPECT_EQ(Block(out, 2), 0);  // item 1 (7) shifted past its drive-code byte
  // More channels than the record holds values: refused.
  s.bSharedCount = 2;
  const std::int64_t seven[7] = {};
  EXPECT_EQ(atsif::DecodeRecordEx(s, seven, 7, 0, out), 2);
}

}  // namespace
