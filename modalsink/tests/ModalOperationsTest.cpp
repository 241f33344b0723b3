// What the operations write into a data part, on a buffer in memory with
// locks that a case can refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "modalsink/modal_operations.h"

namespace {

using namespace modalsink;

// Refuses the entries listed in refused and counts the locks now held. A count back at 0 after an
// operation shows that each successful Take was matched by a Release; a refused Take does not
// count and must not be released.
class TestLocks : public EntryLocks {
 public:
  bool Take(std::int32_t entry) override {
    if (refused.count(entry)) return false;
    ++held;
    return true;
  }
  void Release(std::int32_t) override { --held; }
  std::set<std::int32_t> refused;
  int held = 0;
};

// Each case gets its own zeroed data part, locks and log. The operations work on the buffer
// through area(), while entry() and value() read the same bytes directly, so a case checks what
// was really written and not what an operation reports.
class Operations : public ::testing::Test {
 protected:
  Operations() : data_(kDeviceAreaDataSize, 0) {}
  // The view holds pointers into the fixture, so data_ must not be resized while one is in use.
  AreaView area() { return AreaView{data_.data(), static_cast<std::uint32_t>(data_.size()), &locks_}; }
  ModalEntry& entry(int n) { return *EntryOf(data_.data(), n); }
  std::vector<std::uint8_t> value(int offset, int length) {
    return {data_.begin() + offset, data_.begin() + offset + length};
  }
  LogLine log() {
    return [this](const std::string& line) { logged_.push_back(line); };
  }
  std::vector<std::uint8_t> data_;
  TestLocks locks_;
  std::vector<std::string> logged_;
};

constexpr std::int32_t kValues = kEntryTableEnd;  // first byte a value may take

TEST_F(Operations, RegistStoresEveryItemAndItsValueInOrder) {
  // Only the low 16 bits of the first number choose the entry: 0x10005 lands in entry 5. The block
  // is split by the lengths in item order, so 1 to 4 go to kValues and 5, 6 to kValues + 4. Entry
  // 563 is the last of the table.
  ModalRegistItemSeq items = {{0x10005, 2, kValues, 4, 7, 8}, {563, -1, kValues + 4, 2, 9, 10}};
  ASSERT_TRUE(RegistItems(area(), items, {1, 2, 3, 4, 5, 6}, RegistMode::kFirst, log()));
  EXPECT_EQ(entry(5).state, kEntryRegistered);
  EXPECT_EQ(entry(5).kind, 2);
  EXPECT_EQ(entry(5).offset, kValues);
  EXPECT_EQ(entry(5).length, 4);
  EXPECT_EQ(entry(5).attr1, 7);
  EXPECT_EQ(entry(5).attr2, 8);
  EXPECT_EQ(entry(563).kind, -1);
  EXPECT_EQ(value(kValues, 6), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(locks_.held, 0);
  EXPECT_TRUE(logged_.empty());
}

// Items that would write outside the entries, the data part or the data
// block are skipped and logged; the items after them are still stored from
// where their bytes are (a skipped item's bytes are passed over).
struct UnsoundCase {
  const char* what;
  ModalRegistItem bad;
  OctetSeq block;    // the bad item's bytes, then AA BB for the next item
  bool next_stored;  // false: the next item's bytes lie past the block too
  const char* reason;
};
// The bad item comes first in each row, so where AA BB ends up tells how far it moved the read
// position. Two zero bytes stand before AA BB where its length is 2. A negative length moves
// nothing, so that block starts with AA BB at once. The lengths 0x7FFFFFFF and 200 run past the
// whole block and leave nothing for the next item.
const UnsoundCase kUnsound[] = {
    {"entry 564", {564, 1, kValues, 2, 0, 0}, {0, 0, 0xAA, 0xBB}, true, "entry number past the entry table"},
    {"entry 0xFFFF", {-1, 1, kValues, 2, 0, 0}, {0, 0, 0xAA, 0xBB}, true, "entry number past the entry table"},
    {"offset in the entry table", {1, 1, 16, 2, 0, 0}, {0, 0, 0xAA, 0xBB}, true, "value offset inside the entry table"},
    {"offset just below the values", {1, 1, kValues - 1, 2, 0, 0}, {0, 0, 0xAA, 0xBB}, true,
     "value offset inside the entry table"},
    {"value past the data part", {1, 1, static_cast<std::int32_t>(kDeviceAreaDataSize) - 1, 2, 0, 0},
     {0, 0, 0xAA, 0xBB}, true, "value past the data part"},
    {"negative length", {1, 1, kValues, -2, 0, 0}, {0xAA, 0xBB}, true, "negative length"},
    {"huge length", {1, 1, kValues, 0x7FFFFFFF, 0, 0}, {0, 0, 0xAA, 0xBB}, false, "value past the data part"},
    {"value past the data block", {1, 1, kValues, 200, 0, 0}, {0xAA, 0xBB}, false, "value past the data block"},
};

TEST_F(Operations, UnsoundItemsAreSkippedAndLoggedTheOthersStay) {
  for (const auto& c : kUnsound) {
    SCOPED_TRACE(c.what);
    std::fill(data_.begin(), data_.end(), 0);
    logged_.clear();
    // The good item's value lies 100 bytes further on, so that the bytes at kValues stay zero
    // unless the bad item was written.
    ModalRegistItemSeq items = {c.bad, {2, 3, kValues + 100, 2, 0, 0}};
    ASSERT_TRUE(RegistItems(area(), items, c.block, RegistMode::kFirst, log()));
    EXPECT_EQ(entry(1).state, kEntryFree);
    EXPECT_EQ(entry(2).state, c.next_stored ? kEntryRegistered : kEntryFree);
    if (c.next_stored) {
      EXPECT_EQ(value(kValues + 100, 2), (std::vector<std::uint8_t>{0xAA, 0xBB}));
    }
    EXPECT_EQ(value(kValues, 2), (std::vector<std::uint8_t>{0, 0}));
    // One line for the bad item, and a second where the next item's bytes were lost with it.
    ASSERT_EQ(logged_.size(), c.next_stored ? 1u : 2u);
    EXPECT_NE(logged_[0].find(c.reason), std::string::npos) << logged_[0];
  }
}

TEST_F(Operations, AnEntryLockThatCannotBeTakenStopsFirstAndSkipsInNormal) {
  // Entry 2 can never be locked in this case, while entries 1 and 3 can.
  locks_.refused = {2};
  ModalRegistItemSeq items = {{1, 0, kValues, 1, 0, 0}, {2, 0, kValues + 1, 1, 0, 0}, {3, 0, kValues + 2, 1, 0, 0}};
  // Set by hand, as the refused lock keeps the first call from registering it. Without this the
  // later check for a free entry would prove nothing.
  entry(2).state = kEntryRegistered;
  EXPECT_FALSE(RegistItems(area(), items, {1, 2, 3}, RegistMode::kFirst, log()));
  // The items before the refused one stay stored; there is no rollback. Entry 3 is not reached.
  EXPECT_EQ(entry(1).state, kEntryRegistered);
  EXPECT_EQ(entry(3).state, kEntryFree);
  // Normal: entry 2 becomes free, and its bytes are not consumed.
  EXPECT_TRUE(RegistItems(area(), items, {7, 9}, RegistMode::kNormal, log()));
  // The block holds two bytes for three items: 7 goes to entry 1 and 9 to entry 3. Had entry 2
  // used up a byte, nothing would be left for entry 3.
  EXPECT_EQ(entry(2).state, kEntryFree);
  EXPECT_EQ(entry(3).state, kEntryRegistered);
  EXPECT_EQ(value(kValues + 2, 1), std::vector<std::uint8_t>{9});
}

TEST_F(Operations, BulkSendTakesTheRegisteredLengths) {
  // Gives the entries the lengths 4 and 8 that the sends below rely on.
  ASSERT_TRUE(RegistItems(area(), {{1, 0, kValues, 4, 0, 0}, {2, 0, kValues + 100, 8, 0, 0}}, OctetSeq(12, 0),
                          RegistMode::kFirst, log()));
  OctetSeq block = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  // A bulk item carries just an entry number and a new attr2. How many bytes it takes comes from
  // the entry itself: the first 4 of the block, then the next 8.
  BulkSendItems(area(), {{1, 55}, {2, 66}}, block, log());
  EXPECT_EQ(value(kValues, 4), (std::vector<std::uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(value(kValues + 100, 8), (std::vector<std::uint8_t>{4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(entry(1).attr2, 55);
  EXPECT_EQ(entry(2).attr2, 66);
  // A block shorter than the registered lengths writes nothing past it.
  BulkSendItems(area(), {{1, 0}, {2, 0}}, {9, 9, 9, 9, 9}, log());
  // Of the five bytes, entry 1 takes four. The one left is too few for the 8 of entry 2, so its
  // old value stays whole, with no partial write, and one line is logged.
  EXPECT_EQ(value(kValues, 4), (std::vector<std::uint8_t>{9, 9, 9, 9}));
  EXPECT_EQ(value(kValues + 100, 8), (std::vector<std::uint8_t>{4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(logged_.size(), 1u);
}

struct SeqCase {
  const char* what;
  std::uint16_t state, seq;  // the entry before
  std::uint16_t item_seq;
  std::int32_t length, data_length;
  bool seq_taken, stored;
};
// A free entry takes only its own number plus one, a registered entry only the number it already
// has. The sum is not wrapped to 16 bits: 65535 + 1 is 65536, so 0 is refused. In the last row the
// number is right but 4 data bytes exceed the length of 2, so the number is kept and the value is
// not.
const SeqCase kSeqCases[] = {
    {"free 7 takes 8", kEntryFree, 7, 8, 4, 2, true, true},
    {"free 7 refuses 7", kEntryFree, 7, 7, 4, 2, false, false},
    {"free 7 refuses 9", kEntryFree, 7, 9, 4, 2, false, false},
    {"free 65535 refuses 0", kEntryFree, 65535, 0, 4, 2, false, false},
    {"registered 7 takes 7", kEntryRegistered, 7, 7, 4, 2, true, true},
    {"registered 7 refuses 8", kEntryRegistered, 7, 8, 4, 2, false, false},
    {"dataLength above length: only seq", kEntryFree, 7, 8, 2, 4, true, false},
};

TEST_F(Operations, BulkSend2AcceptsBySequenceNumber) {
  for (const auto& c : kSeqCases) {
    SCOPED_TRACE(c.what);
    // A filling other than zero makes the zeroed rest of a value visible.
    std::fill(data_.begin(), data_.end(), 0xEE);
    entry(4) = ModalEntry{};
    entry(4).state = c.state;
    entry(4).seq = c.seq;
    // No row uses the length 99, so finding it afterwards means that the entry was left alone.
    entry(4).length = 99;
    ModalBulkItem2Seq items = {{4, c.item_seq, 3, kValues, c.length, c.data_length, 5, 6}, {5, 1, 0, kValues + 50, 1, 1, 0, 0}};
    entry(5) = ModalEntry{};
    // Entry 4 owns the 0x11 bytes and entry 5 the single 0x22 behind them, which it gets only if
    // the read position moved by exactly data_length.
    OctetSeq block(static_cast<std::size_t>(c.data_length), 0x11);
    block.push_back(0x22);
    BulkSend2Items(area(), items, block, log());
    EXPECT_EQ(entry(4).seq, c.seq_taken ? c.item_seq : c.seq);
    EXPECT_EQ(entry(4).length, c.stored ? c.length : 99);
    EXPECT_EQ(entry(4).state, c.stored ? kEntryRegistered : c.state);
    if (c.stored) {
      std::vector<std::uint8_t> expected(static_cast<std::size_t>(c.data_length), 0x11);
      // With length 4 and two data bytes the value becomes 11 11 00 00.
      expected.resize(static_cast<std::size_t>(c.length), 0);  // the rest of the value zeroed
      EXPECT_EQ(value(kValues, c.length), expected);
    }
    // The read position moved by dataLength either way.
    EXPECT_EQ(value(kValues + 50, 1), std::vector<std::uint8_t>{0x22});
  }
}

// Empty values with an empty data block (a vector without a buffer): each
// operation stores the entry and copies nothing.
TEST_F(Operations, EmptyValuesFromAnEmptyBlockStoreTheirEntries) {
  ASSERT_TRUE(RegistItems(area(), {{1, 4, kValues, 0, 0, 0}}, OctetSeq{}, RegistMode::kFirst, log()));
  EXPECT_EQ(entry(1).state, kEntryRegistered);
  EXPECT_EQ(entry(1).kind, 4);
  BulkSendItems(area(), {{1, 77}}, OctetSeq{}, log());
  EXPECT_EQ(entry(1).attr2, 77);
  entry(2) = ModalEntry{};
  // Length 2 with no data bytes is still a valid item: the entry is registered with its full
  // length.
  BulkSend2Items(area(), {{2, 1, 3, kValues + 8, 2, 0, 0, 0}}, OctetSeq{}, log());
  EXPECT_EQ(entry(2).state, kEntryRegistered);
  EXPECT_EQ(entry(2).length, 2);
  EXPECT_TRUE(logged_.empty());
}

TEST_F(Operations, AreaFreeKeepsOffsetsLengthsAndValues) {
  ASSERT_TRUE(RegistItems(area(), {{1, 0, kValues, 2, 0, 0}}, {5, 6}, RegistMode::kFirst, log()));
  // 0x20001 means entry 1, again by its low 16 bits. 564 is one past the last entry, so it is
  // logged and skipped.
  FreeEntries(area(), {0x20001, 564}, log());
  EXPECT_EQ(entry(1).state, kEntryFree);
  EXPECT_EQ(entry(1).offset, kValues);
  EXPECT_EQ(entry(1).length, 2);
  EXPECT_EQ(value(kValues, 2), (std::vector<std::uint8_t>{5, 6}));
  ASSERT_EQ(logged_.size(), 1u);  // 564 has no entry
}

TEST_F(Operations, ConfigureClampsTheCountAndClearsSeqAndState) {
  // The two ends of the table, so that a loop one entry short would be noticed.
  for (int n : {0, 563}) {
    entry(n).state = kEntryRegistered;
    entry(n).seq = 9;
  }
  // The count is limited to the range 0 to 564: 1000 becomes 564 and -5 becomes 0. The result
  // returned is the one written to the header.
  EXPECT_EQ(ConfigureEntries(area(), 1000), 564);
  EXPECT_EQ(HeaderOf(data_.data())->count, 564);
  EXPECT_EQ(entry(563).state, kEntryFree);
  EXPECT_EQ(entry(563).seq, 0);
  EXPECT_EQ(ConfigureEntries(area(), -5), 0);
  EXPECT_EQ(HeaderOf(data_.data())->count, 0);
}

}  // namespace
