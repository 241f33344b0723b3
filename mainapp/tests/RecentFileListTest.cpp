// The recent-file list: four paths, newest first, kept in the user store.

#include "MainAppFixtures.h"
#include "RecentFileList.h"

#include <gtest/gtest.h>

#include <platform/registry.h>

namespace {

TEST(RecentFileList, KeepsFourNewestFirstAcrossStarts) {
  mainapptest::AppFolders folders(std::nullopt);
  CRecentFileList list;
  list.Load();
  EXPECT_TRUE(list.Entries().isEmpty());
  // The sixth path repeats the third. After five paths the list is e, d, c, b, since a fell out as
  // the oldest of five. Adding c again moves it to the front without a second entry, which gives
  // c, e, d, b.
  for (const char* path : {"/p/a.kyr", "/p/b.kyr", "/p/c.kyr", "/p/d.kyr", "/p/e.kyr", "/p/c.kyr"}) {
    ASSERT_TRUE(list.Add(QString::fromUtf8(path)));
  }
  const QStringList expected = {QStringLiteral("/p/c.kyr"), QStringLiteral("/p/e.kyr"), QStringLiteral("/p/d.kyr"),
                                QStringLiteral("/p/b.kyr")};
  EXPECT_EQ(list.Entries(), expected);
  // Nothing saves the first list explicitly, so this second one finds the entries only because Add
  // writes them to the store.
  CRecentFileList next;
  next.Load();
  EXPECT_EQ(next.Entries(), expected);
  EXPECT_EQ(platform::ReadRegistryString(platform::HKEY_CURRENT_USER, CRecentFileList::kKeyPath, "File1"),
            std::optional<std::string>("/p/c.kyr"));
}

}  // namespace
