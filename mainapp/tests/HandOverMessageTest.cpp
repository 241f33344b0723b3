// The hand-over frame: whole paths in pieces, the bound, and what is dropped.

#include "HandOverMessage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds all bytes in one call and returns the frames completed by it. The reader keeps its state
// between calls, so a test can feed it again.
std::vector<handover::Frame> FeedAll(handover::Reader& reader, const std::vector<std::uint8_t>& bytes) {
  return reader.Feed(bytes.data(), bytes.size());
}

// The count as four bytes, lowest first: 0x0102 becomes 02 01 00 00. Built by hand, it can
// announce a length for which EncodeFrame gives no frame.
std::vector<std::uint8_t> Header(std::uint32_t count) {
  return {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count >> 16),
          static_cast<std::uint8_t>(count >> 24)};
}

TEST(HandOverMessage, PathsArriveWholeAndInOrderWhateverThePieces) {
  const std::u16string first = u"/home/eng/Zelle 4/Spindel \u00e4.kyr";
  const std::u16string second = u"";  // a start without a file
  // Exactly at the bound, so the longest permitted path has to pass; one unit more is refused in
  // the next test.
  const std::u16string third = std::u16string(handover::kMaxUnits, u'a');
  std::vector<std::uint8_t> stream;
  for (const auto& path : {first, second, third}) {
    const auto frame = handover::EncodeFrame(path);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  // Pieces of 1, 3 and 7 bytes cut through the four-byte counts and the two-byte units. The last
  // size delivers all three frames in a single call.
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, stream.size()}) {
    handover::Reader reader;
    std::vector<handover::Frame> frames;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      const auto got = reader.Feed(stream.data() + at, std::min(piece, stream.size() - at));
      frames.insert(frames.end(), got.begin(), got.end());
    }
    ASSERT_EQ(frames.size(), 3u) << "pieces of " << piece;
    EXPECT_EQ(frames[0].path, first);
    EXPECT_TRUE(frames[1].accepted);
    EXPECT_EQ(frames[1].path, second);
    EXPECT_EQ(frames[2].path, third);
    // No byte may be left over once the last frame is complete.
    EXPECT_EQ(reader.Pending(), 0u);
  }
}

TEST(HandOverMessage, LongerThanTheBoundIsNeitherSentNorRead) {
  EXPECT_TRUE(handover::EncodeFrame(std::u16string(handover::kMaxUnits + 1, u'a')).empty());
  handover::Reader reader;
  // The count alone is enough to fail: the reader does not wait for the text that would follow.
  EXPECT_TRUE(FeedAll(reader, Header(handover::kMaxUnits + 1)).empty());
  EXPECT_TRUE(reader.Failed());
  // Nothing more is read from that connection, not even a good frame.
  EXPECT_TRUE(FeedAll(reader, handover::EncodeFrame(u"/a.kyr")).empty());
}

TEST(HandOverMessage, TextThatIsNoPathIsDroppedAndTheStreamGoesOn) {
  // The NUL case gives its length, 2 + 1 + 5 = 8 units, because a string built from the bare
  // literal would end at the NUL.
  const struct {
    const char* name;
    std::u16string units;
  } cases[] = {
      {"a lone high surrogate", std::u16string(u"/a") + char16_t(0xD800) + u".kyr"},
      {"a lone low surrogate", std::u16string(u"/a") + char16_t(0xDC00)},
      {"a high surrogate at the end", std::u16string(u"/a") + char16_t(0xDBFF)},
      {"a NUL", std::u16string(u"/a\0b.kyr", 8)},
  };
  for (const auto& c : cases) {
    handover::Reader reader;
    // Encoding does not look at the text, only the reader does, so a bad path can be put into a
    // well-formed frame.
    auto stream = handover::EncodeFrame(c.units);
    const auto good = handover::EncodeFrame(u"/b.kyr");
    stream.insert(stream.end(), good.begin(), good.end());
    const auto frames = FeedAll(reader, stream);
    // The dropped text still yields a frame, marked as not accepted and with an empty path. Its
    // length was valid, so the reader finds the start of the next frame.
    ASSERT_EQ(frames.size(), 2u) << c.name;
    EXPECT_FALSE(frames[0].accepted) << c.name;
    EXPECT_TRUE(frames[0].path.empty()) << c.name;
    EXPECT_TRUE(frames[1].accepted) << c.name;
    EXPECT_EQ(frames[1].path, u"/b.kyr") << c.name;
  }
  // This character takes two units in UTF-16, D83D and DE00. In this order they belong together,
  // unlike the lone halves above.
  EXPECT_TRUE(handover::IsValidPathText(u"/\U0001F600.kyr")) << "a surrogate pair";
}

}  // namespace
