/*
 * Exercises the table that records which processes use which device, on a private heap copy
 * without shared memory. Registering a process finds or creates the entry of a name and takes a
 * user slot in it; given an old name as well, it also gives up a slot there. Removal and listing
 * work on the same slots. A table that fails the soundness check is neither changed nor listed.
 */
#include "nclink/device_use_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace nclink;

std::unique_ptr<DeviceUseTable> NewTable() {
  auto t = std::make_unique<DeviceUseTable>();
  InitDeviceUseTable(*t);
  return t;
}

TEST(DeviceUseTable, SharingMovingAndRemoving) {
  auto t = NewTable();
  auto r = RegisterDevice(*t, 100, "", "127.0.0.1");
  EXPECT_TRUE(r.added);
  EXPECT_TRUE(r.first_user);
  EXPECT_EQ(r.entry, 0);
  r = RegisterDevice(*t, 200, "", "127.0.0.1");
  EXPECT_TRUE(r.added);
  EXPECT_FALSE(r.first_user);
  EXPECT_EQ(t->entries[0].users, 2);
  // The same process twice holds two slots; removing clears one.
  RegisterDevice(*t, 100, "", "127.0.0.1");
  EXPECT_EQ(t->entries[0].users, 3);
  RemoveProcess(*t, 100);
  EXPECT_EQ(t->entries[0].users, 2);
  // Moving from one name to another.
  r = RegisterDevice(*t, 200, "127.0.0.1", "127.0.0.2");
  EXPECT_TRUE(r.added);
  EXPECT_EQ(r.entry, 1);
  EXPECT_EQ(t->entries[0].users, 1);
  const auto rows = ListDevices(*t);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].name, "127.0.0.2");
  EXPECT_EQ(rows[1].pids, std::vector<std::uint32_t>{200});
}

TEST(DeviceUseTable, SixtyFirstDeviceIsRefused) {
  auto t = NewTable();
  for (int i = 0; i < 60; ++i) EXPECT_TRUE(RegisterDevice(*t, 7, "", "10.0.0." + std::to_string(i)).added) << i;
  const auto r = RegisterDevice(*t, 7, "", "10.0.1.1");
  EXPECT_FALSE(r.added);
  // No entry could be made, hence -1. When only the user slots of an existing entry run out, as in
  // the next test, the result still carries that entry's index.
  EXPECT_EQ(r.entry, -1);
}

TEST(DeviceUseTable, ThirtyFirstUserIsRefused) {
  auto t = NewTable();
  for (std::uint32_t pid = 1; pid <= 30; ++pid) EXPECT_TRUE(RegisterDevice(*t, pid, "", "h").added);
  const auto r = RegisterDevice(*t, 31, "", "h");
  EXPECT_FALSE(r.added);
  EXPECT_EQ(r.entry, 0);
}

TEST(DeviceUseTable, DamagedTablesAreRefused) {
  struct Damage {
    const char* what;
    void (*apply)(DeviceUseTable&);
  };
  const Damage damages[] = {
      {"entry count", [](DeviceUseTable& t) { t.count = 1000; }},
      {"user count beyond the slots", [](DeviceUseTable& t) { t.entries[3].users = 31; }},
      {"user count beyond the slots in use", [](DeviceUseTable& t) { t.entries[3].users = 2; t.entries[3].pids[0] = 5; }},
      {"name without an end mark", [](DeviceUseTable& t) {
         std::memset(t.entries[0].name, 'x', 16);
         // A user and its pid are set to match, so the unterminated name is the only thing wrong
         // with the entry.
         t.entries[0].users = 1;
         t.entries[0].pids[0] = 9;
       }},
  };
  for (const auto& d : damages) {
    auto t = NewTable();
    d.apply(*t);
    const DeviceUseTable before = *t;
    EXPECT_FALSE(DeviceUseTableIsSound(*t)) << d.what;
    EXPECT_FALSE(RegisterDevice(*t, 1, "", "h").added) << d.what;
    // Process 9 does hold a slot in the last case, so a removal that skipped the soundness check
    // would change bytes and fail the comparison below.
    RemoveProcess(*t, 9);
    EXPECT_EQ(std::memcmp(&before, t.get(), sizeof before), 0) << d.what << ": a damaged table is left alone";
    EXPECT_TRUE(ListDevices(*t).empty()) << d.what;
  }
}

}  // namespace
