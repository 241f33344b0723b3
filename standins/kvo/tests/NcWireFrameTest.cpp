/*
 * Checks that wire frames survive encoding and decoding, and that a damaged or shortened request
 * is refused. Both tests start from the request Sample builds.
 */
#include "kvo/ncwire_frame.h"

#include <gtest/gtest.h>

namespace {

using namespace ncwire;

Request Sample() {
  Request q;
  q.code = 513;
  q.address = 0x01000100;
  q.record.assign(24, 0);
  // Fills the last four bytes of the 24-byte record, the place the block's field value 20 refers
  // to.
  WriteU32(q.record.data() + 20, 0x10001);
  Block b;
  b.field = 20;
  b.bytes = {1, 2, 3, 4};
  q.blocks.push_back(b);
  return q;
}

TEST(NcWireFrame, RequestAndAnswerRoundTrip) {
  const auto frame = EncodeRequest(Sample());
  const auto q = DecodeRequest(frame);
  // Stops the test here on failure, because the lines below dereference q.
  ASSERT_TRUE(q);
  EXPECT_EQ(q->code, 513u);
  EXPECT_EQ(q->address, 0x01000100u);
  ASSERT_EQ(q->blocks.size(), 1u);
  EXPECT_EQ(q->blocks[0].bytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));

  Answer a;
  a.result = -5;
  a.last_error = 0x8004019d;
  a.record = q->record;
  a.blocks = q->blocks;
  // Of the two blocks only the second is marked changed, so one block holding 9 comes back.
  a.blocks[0].changed = false;
  Block changed{20, {9}, true};
  a.blocks.push_back(changed);
  const auto back = DecodeAnswer(EncodeAnswer(a));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->result, -5);
  EXPECT_EQ(back->last_error, 0x8004019du);
  ASSERT_EQ(back->blocks.size(), 1u) << "only the blocks the NC changed travel back";
  EXPECT_EQ(back->blocks[0].bytes, std::vector<std::uint8_t>{9});
}

TEST(NcWireFrame, DamagedFramesAreRefused) {
  const auto good = EncodeRequest(Sample());
  struct Damage {
    const char* what;
    std::size_t offset;
    std::uint32_t value;
  };
  // Offsets into Sample's frame: the record starts at 24 and is 24 bytes long, so the block count
  // is at 48, the first block's field at 52 and its length at 56.
  const Damage damages[] = {
      {"magic", 0, 0x12345678},
      {"frame length", 4, 1000},
      {"record length beyond the frame", 20, 0x7fffffff},
      {"block count", 24 + 24, 100},
      {"handle field beyond the record", 24 + 28, 24},
      {"block length beyond the frame", 24 + 32, 0x100000},
  };
  for (const auto& d : damages) {
    // A fresh copy, so each case carries one damage only.
    auto frame = good;
    WriteU32(frame.data() + d.offset, d.value);
    EXPECT_FALSE(DecodeRequest(frame)) << d.what;
  }
  // Covers every shorter length, from the empty frame to one byte missing.
  for (std::size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_FALSE(DecodeRequest(std::span(good).first(cut))) << "cut at " << cut;
}

}  // namespace
