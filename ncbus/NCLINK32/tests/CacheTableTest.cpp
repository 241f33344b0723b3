// The cache table's own logic on plain memory: lookup, replacement, purge,
// shared entries of a bound device, and the soundness check that guards
// against chains a dead writer left half changed.

#include <gtest/gtest.h>

#include <vector>

#include "../src/cache_table.h"

namespace {

using nclink::CacheTable;

// Keeps the ids from the two cancel paths apart, so a test can tell single cancels from batches
// and see how the ids were grouped. CancelBatch returns 0 every time, so these tests see only the
// path where a batch is accepted.
struct Recorder : nclink::Canceller {
  std::vector<std::int32_t> one;
  std::vector<std::vector<std::int32_t>> batches;
  void CancelOne(std::int32_t id) override { one.push_back(id); }
  std::int32_t CancelBatch(const std::vector<std::int32_t>& ids) override {
    batches.push_back(ids);
    return 0;
  }
};

// Member order matters: members are built in the order of declaration, and the table is handed the
// address of control and the data pointers of both vectors. It must therefore stay last. The
// cancel list gets count + unit slots, so Memory m(3) has three entries and five cancel slots.
struct Memory {
  explicit Memory(std::uint32_t count, std::uint32_t unit = 2, std::uint32_t bound = 0)
      : entries(count), cancel(count + unit), table(&control, entries.data(), cancel.data(), count, unit, bound) {
    table.Initialise(0x01000000, false, 1);
  }
  nclink::CacheControl control{};
  std::vector<nclink::CacheEntry> entries;
  std::vector<std::int32_t> cancel;
  CacheTable table;
};

constexpr std::uint32_t kKey1 = 0x01000101;  // machine 1, system 1, axis index 1

TEST(CacheTable, StoresLooksUpAndEvicts) {
  Memory m(3);
  Recorder r;
  for (std::uint32_t sub = 1; sub <= 3; ++sub) ASSERT_TRUE(m.table.Store(nclink::kNoEntry, kKey1, 40, sub, 2, 10 + sub, r));
  EXPECT_EQ(m.table.Lookup(kKey1, 40, 2, 2, CacheTable::kExact).id, 12);
  EXPECT_EQ(m.control.registered, 3);
  // All three entries are filled, so this store has to reuse one. Replacement follows the order of
  // storing: subsection 2 was looked up above, yet the next store still evicts it.
  ASSERT_TRUE(m.table.Store(nclink::kNoEntry, kKey1, 40, 4, 2, 14, r));  // evicts subsection 1
  EXPECT_EQ(m.table.Lookup(kKey1, 40, 1, 2, CacheTable::kExact).index, nclink::kNoEntry);
  EXPECT_EQ(m.control.cancel_count, 1) << "waiting for the cancel unit";
  // The second eviction brings the waiting ids to the unit of 2, so 11 and 12 leave together, in
  // the order they were evicted.
  ASSERT_TRUE(m.table.Store(nclink::kNoEntry, kKey1, 40, 5, 2, 15, r));
  EXPECT_EQ(r.batches, (std::vector<std::vector<std::int32_t>>{{11, 12}}));
  EXPECT_TRUE(m.table.Check());
}

TEST(CacheTable, PurgeTakesEveryAxisAndSystem) {
  Memory m(10);
  Recorder r;
  // The four keys differ only in their two low bytes, and each id is taken from its key, such as
  // 0x101 for the first. Purge is given no key, so section and subsection alone must find all
  // four.
  for (std::uint32_t key : {0x01000101u, 0x01000102u, 0x01000201u, 0x01000100u})
    ASSERT_TRUE(m.table.Store(nclink::kNoEntry, key, 100, 5, 3, static_cast<std::int32_t>(key & 0xfff), r));
  ASSERT_TRUE(m.table.Store(nclink::kNoEntry, kKey1, 100, 6, 3, 99, r));
  ASSERT_TRUE(m.table.Purge(100, 5, r));
  // The unit is 2 here, yet the four ids go out in one batch: a purge does not split what it
  // removes into units.
  EXPECT_EQ(r.batches.size(), 1u);
  EXPECT_EQ(r.batches[0].size(), 4u);
  EXPECT_EQ(m.table.Lookup(kKey1, 100, 6, 3, CacheTable::kExact).id, 99) << "other items stay";
  EXPECT_EQ(m.control.registered, 1);
  EXPECT_TRUE(m.table.Check());
}

TEST(CacheTable, ABoundDeviceSharesEntriesAcrossMachineNumbers) {
  Memory m(4, 2, 0x03000000);
  Recorder r;
  // Stored by a process that calls the device machine 1 ...
  ASSERT_TRUE(m.table.Store(nclink::kNoEntry, kKey1, 40, 4, 2, 7, r));
  // ... found by one that calls it machine 3.
  EXPECT_EQ(m.table.Lookup(0x03000101, 40, 4, 2, CacheTable::kExact).id, 7);
  // Only the machine part of the key is replaced for a bound device; the low bytes still have to
  // match, and 0x102 is not the stored 0x101.
  EXPECT_EQ(m.table.Lookup(0x03000102, 40, 4, 2, CacheTable::kExact).index, nclink::kNoEntry);
}

TEST(CacheTable, CheckFindsWhatAKilledWriterLeaves) {
  struct Damage {
    const char* what;
    void (*apply)(Memory&);
  };
  // Two of the four entries are in use when the damage is applied, so index 2 is still free and 4
  // is the first index out of range. Each case breaks one rule that Check has to test by itself.
  const Damage damages[] = {
      {"a loop", [](Memory& m) { m.entries[0].next = 0; }},
      {"a link out of the table", [](Memory& m) { m.entries[0].next = 9; }},
      {"a wrong back link", [](Memory& m) { m.entries[1].prev = 1; }},
      {"a filled entry in no chain", [](Memory& m) { m.entries[2] = {0xFFFF, 0xFFFF, kKey1, 41, 1, 2, 3}; }},
      {"a registration count that does not add up", [](Memory& m) { m.control.registered = 1; }},
      {"a position beyond the table", [](Memory& m) { m.control.position = 5; }},
      {"a bucket pointing beyond the table", [](Memory& m) { m.control.buckets[200] = 4; }},
  };
  for (const auto& d : damages) {
    Memory m(4);
    Recorder r;
    ASSERT_TRUE(m.table.Store(nclink::kNoEntry, kKey1, 40, 4, 2, 5, r));
    ASSERT_TRUE(m.table.Store(nclink::kNoEntry, kKey1, 41, 3, 2, 6, r));  // same bucket: a chain of two
    ASSERT_TRUE(m.table.Check());
    d.apply(m);
    EXPECT_FALSE(m.table.Check()) << d.what;
    // Reset must not depend on the old contents, since it is called here on each kind of damage.
    m.table.Reset();
    EXPECT_TRUE(m.table.Check()) << d.what;
  }
  // A walk never follows a loop.
  Memory m(4);
  Recorder r;
  ASSERT_TRUE(m.table.Store(nclink::kNoEntry, kKey1, 40, 4, 2, 5, r));
  // The lookup asks for section 41, which shares the bucket but does not match entry 0, so it
  // walks on to next and meets the same entry again. It has to report this instead of circling.
  m.entries[0].next = 0;
  EXPECT_TRUE(m.table.Lookup(kKey1, 41, 3, 2, CacheTable::kExact).broken);
}

}  // namespace
