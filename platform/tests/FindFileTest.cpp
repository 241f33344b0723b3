/*
 * Checks wildcard matching and folder searches against real folders made for each test. A search
 * starts with a pattern and gives a handle together with the first match, goes on until the next
 * call returns false, and ends with a close. Patterns may be native paths or Windows ones, the
 * latter looked up below the folder that KYR_ROOT names.
 */
#include "platform/find_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>

#include "testsupport/test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(FindFile, WildcardsMatchAsWindowsDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // A '?' takes exactly one character, so "ats_*_?.ini" rejects "ats_x_12.ini", where two stand
  // after the last underscore. "*.*" matches names without a dot too.
  const Case cases[] = {
      {"*.ini", "ROZ.ini", true},        {"*.INI", "roz.ini", true},       {"*.ini", "ROZ.ini.bak", false},
      {"ats_*_?.ini", "ats_0000a1b2_3.ini", true}, {"ats_*_?.ini", "ats_x_12.ini", false},
      {"*.*", "Makefile", true},         {"*", "", true},                  {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},        {"?", "", false},                 {"", "x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::MatchesWildcard(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(FindFile, ListsMatchesOfAFolderOnce) {
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "b.ini", "12345");
  kyrtest::WriteText(dir / "A.INI", "");
  kyrtest::WriteText(dir / "c.txt", "");
  fs::create_directory(dir / "sub.ini");

  platform::FindData data;
  platform::HFIND search = platform::FindFirstFile((dir.path() / "*.ini").string(), &data);
  ASSERT_NE(search, nullptr);
  // The first match arrives with the handle, so the list starts with it; the loop adds only the
  // later ones.
  std::vector<platform::FindData> found{data};
  while (platform::FindNextFile(search, &data)) found.push_back(data);
  EXPECT_TRUE(platform::FindClose(search));

  ASSERT_EQ(found.size(), 3u);
  // The results are checked by position, so the search must return them in name order and not as
  // the folder lists them.
  EXPECT_EQ(found[0].name, "A.INI");
  EXPECT_EQ(found[1].name, "b.ini");
  EXPECT_EQ(found[1].size, 5u);
  EXPECT_EQ(found[2].name, "sub.ini");
  EXPECT_TRUE(found[2].attributes & platform::FILE_ATTRIBUTE_DIRECTORY);
}

TEST(FindFile, NothingFoundGivesNoHandle) {
  kyrtest::TempDir dir;
  platform::FindData data;
  EXPECT_EQ(platform::FindFirstFile((dir.path() / "*.ini").string(), &data), nullptr);
  EXPECT_EQ(platform::FindFirstFile((dir.path() / "missing" / "*").string(), &data), nullptr);
  EXPECT_EQ(platform::FindFirstFile("M01:\\PRG\\USER\\*", &data), nullptr);
  EXPECT_EQ(platform::FindFirstFile((dir.path() / "*").string(), nullptr), nullptr);
  EXPECT_FALSE(platform::FindNextFile(nullptr, &data));
  EXPECT_FALSE(platform::FindClose(nullptr));
}

TEST(FindFile, WindowsFoldersBelowTheFixedRootAreSearched) {
  kyrtest::TempDir root;
  const char* old = getenv("KYR_ROOT");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  setenv("KYR_ROOT", root.path().c_str(), 1);
  fs::create_directories(root / "KYR2");
  kyrtest::WriteText(root / "KYR2" / "KYR2Config.ini", "");
  platform::FindData data;
  platform::HFIND search = platform::FindFirstFile("C:\\KVOCNC\\KYR2\\*.ini", &data);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(data.name, "KYR2Config.ini");
  platform::FindClose(search);
  if (old)
    setenv("KYR_ROOT", saved.c_str(), 1);
  else
    unsetenv("KYR_ROOT");
}

}  // namespace
