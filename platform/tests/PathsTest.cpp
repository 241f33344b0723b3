/*
 * Checks how path texts from a Windows and NC environment are classified, split, joined and mapped
 * onto the local file system. The first tests work on text alone. The join test builds a real
 * folder with a symbolic link, and the mapping test points KYR_ROOT at a temporary folder. In
 * those two tables a null expectation means that the function must return no path.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "testsupport/test_support.h"

namespace fs = std::filesystem;
using platform::PathKind;

namespace {

TEST(Paths, ClassifiesNcAndPcPaths) {
  struct Case {
    const char* text;
    PathKind kind;
  };
  // NCPRG counts in either letter case but must be a whole component, so "NCPRGX/a" is merely
  // relative. "1M:" begins with a digit and is neither a drive nor an NC unit.
  const Case cases[] = {
      {"M01:\\PRG\\USER\\", PathKind::kNc},
      {"M01:", PathKind::kNc},
      {"NCPRG/ALL.PRM", PathKind::kNc},
      {"ncprg\\x", PathKind::kNc},
      {"NCPRGX/a", PathKind::kRelative},
      {"C:\\KVOCNC\\KYR2\\", PathKind::kWindows},
      {"d:/data/x.kyr", PathKind::kWindows},
      {"\\\\server\\share\\x", PathKind::kWindows},
      {"/home/u/x.kyr", PathKind::kPosix},
      {"log\\KYR2Log.log", PathKind::kRelative},
      {"", PathKind::kEmpty},
      {"1M:\\x", PathKind::kRelative},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ClassifyPath(c.text), c.kind) << c.text;
}

TEST(Paths, FolderAndFileNameCutAtTheLastSeparator) {
  struct Case {
    const char* text;
    const char* folder;
    const char* name;
  };
  // Both kinds of slash count as separators, even mixed in one path. The separator itself belongs
  // to neither part, and a trailing one leaves the file name empty.
  const Case cases[] = {
      {"C:\\KVOCNC\\KYR2\\KYR2Config.ini", "C:\\KVOCNC\\KYR2", "KYR2Config.ini"},
      {"/home/u/p.kyr", "/home/u", "p.kyr"},
      {"mixed/dir\\file", "mixed/dir", "file"},
      {"plain", "", "plain"},
      {"trailing\\", "trailing", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::FolderPart(c.text), c.folder) << c.text;
    EXPECT_EQ(platform::FileNamePart(c.text), c.name) << c.text;
  }
}

TEST(Paths, JoinInsideRefusesEveryWayOut) {
  kyrtest::TempDir dir;
  fs::create_directories(dir / "sub");
  // The link has to exist before the joins: the last row looks harmless as text and is refused
  // because of where the link leads.
  fs::create_directory_symlink("/", dir / "sub" / "link");
  struct Case {
    const char* name;
    const char* inside;  // expected result below the folder, or nullptr for refused
  };
  const Case cases[] = {
      {"a.prg", "a.prg"},
      {"sub\\b.prg", "sub/b.prg"},
      {"./sub//c", "sub/c"},
      {"..", nullptr},
      {"sub/../../x", nullptr},
      {"..\\x", nullptr},
      {"/etc/passwd", nullptr},
      {"\\etc", nullptr},
      {"C:\\x", nullptr},
      {"", nullptr},
      {"sub/link/etc/passwd", nullptr},  // a symbolic link that leads out
  };
  for (const auto& c : cases) {
    auto joined = platform::JoinInside(dir.path(), c.name);
    if (!c.inside) {
      EXPECT_FALSE(joined) << c.name << " gave " << joined.value_or("");
      continue;
    }
    ASSERT_TRUE(joined) << c.name;
    EXPECT_EQ(*joined, dir.path() / c.inside) << c.name;
  }
}

TEST(Paths, StaysInsideComparesWholeComponents) {
  EXPECT_TRUE(platform::StaysInside("/a/b", "/a/b"));
  EXPECT_TRUE(platform::StaysInside("/a/b", "/a/b/c/../d"));
  // A plain prefix comparison of the text would accept this path, since "/a/bc" begins with
  // "/a/b".
  EXPECT_FALSE(platform::StaysInside("/a/b", "/a/bc"));
  EXPECT_FALSE(platform::StaysInside("/a/b", "/a/b/../c"));
}

TEST(Paths, WindowsDrivePathsMapBelowTheFixedRoot) {
  kyrtest::TempDir root;
  const char* old = getenv("KYR_ROOT");
  // Copied because the setenv call that follows may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  setenv("KYR_ROOT", root.path().c_str(), 1);
  struct Case {
    const char* text;
    const char* below_root;  // nullptr: no local place
  };
  // The drive letter does not matter and folder names match in any letter case, but the first
  // folder has to be KVOCNC exactly. Leaving it through ".." gives no path.
  const Case cases[] = {
      {"C:\\KVOCNC\\KYR2\\KYR2Config.ini", "KYR2/KYR2Config.ini"},
      {"d:\\kvocnc\\KYR2\\log\\", "KYR2/log"},
      {"C:\\KVOCNC", ""},
      {"C:\\KVOCNC\\..\\Windows", nullptr},
      {"C:\\Program Files\\x", nullptr},
      {"C:\\KVOCNCX\\x", nullptr},
      {"\\\\server\\KVOCNC\\x", nullptr},
      {"M01:\\PRG\\USER\\", nullptr},
  };
  for (const auto& c : cases) {
    auto local = platform::ToLocalPath(c.text);
    if (!c.below_root) {
      EXPECT_FALSE(local) << c.text;
      continue;
    }
    ASSERT_TRUE(local) << c.text;
    // Joining an empty text leaves a trailing slash on the root, so the expectation is normalised
    // before the comparison.
    EXPECT_EQ(*local, platform::NormalizePath(root.path() / c.below_root)) << c.text;
  }
  EXPECT_EQ(platform::ToLocalPath("/home/u//x/./p.kyr"), fs::path("/home/u/x/p.kyr"));
  // An unset variable and an empty one are different states, so the variable is removed if it did
  // not exist before.
  if (old)
    setenv("KYR_ROOT", saved.c_str(), 1);
  else
    unsetenv("KYR_ROOT");
}

}  // namespace
