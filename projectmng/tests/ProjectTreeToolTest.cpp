// projtool tree prints projects as the project tree shows them after
// opening: stored nodes added in their stored order (which gives the data
// IDs), then sorted by time.

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tests run projtool as a separate process on project files in a scratch folder and judge it
// by exit code and printed text. A project is made with "new", nodes go in with "addnode", and
// "tree" then reads the file back, so these calls must run in that order. One test compares the
// listing, the other checks that bad arguments and a missing file are refused.
class ProjectTreeTool : public testing::Test {
 protected:
  void SetUp() override {
    // The process ID keeps test processes running at the same time apart. Tests within one process
    // share the name, so the folder is emptied before each.
    folder = fs::path(testing::TempDir()) / ("projtool-tree-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  kyrtest::ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), (kyrtest::ProgramDir() / "projtool").string());
    return kyrtest::RunProcess(args);
  }
  std::string File(const char* name) { return (folder / name).string(); }

  fs::path folder;
};

TEST_F(ProjectTreeTool, ShowsTheStoredNodesSortedByTime) {
  const std::string a = File("a.kyr");
  ASSERT_EQ(Run({"new", a, "--nc-axes", "3"}).exit_code, 0);
  ASSERT_EQ(Run({"addnode", a, "--type", "106", "--axis", "X", "--time", "210304102030"}).exit_code, 0);
  ASSERT_EQ(Run({"addnode", a, "--type", "106", "--axis", "Z", "--time", "200101000000"}).exit_code, 0);
  ASSERT_EQ(Run({"addnode", a, "--type", "101", "--axis", "Y", "--time", "190101000000"}).exit_code, 0);
  const std::string nc = " NC basic information\n";
  auto result = Run({"tree", a});
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // Sorting works inside a function node: Z (2020) comes before X (2021) though it was added
  // later, while Y (2019) stays last under Circle. Seconds are dropped, so 210304102030 prints as
  // 21-03-04 10:20.
  EXPECT_EQ(result.output, "0 0 0x01000000 a\n"
                           "1 1 0x01010000" + nc +
                           "1 1 0x01040000 Time curves\n"
                           "2 2 0x01040001 Z_001 (20-01-01 00:00)\n"
                           "2 2 0x01040002 X_001 (21-03-04 10:20)\n"
                           "1 1 0x01050000 Circle\n"
                           "2 2 0x01050003 Y_001 (19-01-01 00:00)\n");
  result = Run({"tree", a, "--time", "0", "--sort", "17100", "--multi"});
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // With these options the time in brackets is gone and the second column of the data nodes is 3
  // instead of 2.
  EXPECT_NE(result.output.find("2 3 0x01040001 Z_001\n2 3 0x01040002 X_001\n"), std::string::npos) << result.output;

  const std::string b = File("b.kyr");
  ASSERT_EQ(Run({"new", b}).exit_code, 0);
  result = Run({"tree", a, b});
  // The second file on the command line gets 02 as the top byte of its numbers, where the first
  // has 01.
  EXPECT_NE(result.output.find("0 0 0x02000000 b\n1 1 0x02010000" + nc), std::string::npos) << result.output;
}

struct RefusedCase {
  std::vector<std::string> args;
  int exit_code;
  const char* says;
};

TEST_F(ProjectTreeTool, RefusesWhatItCannotShow) {
  const std::string a = File("a.kyr");
  ASSERT_EQ(Run({"new", a}).exit_code, 0);
  // Exit code 2 stands for wrong arguments, 1 for a file that does not exist. The project a.kyr
  // exists, so the option cases cannot fail for want of it.
  const RefusedCase cases[] = {
      {{"tree"}, 2, "one or more file names"},
      {{"tree", a, "--time", "2"}, 2, "0 or 1"},
      {{"tree", a, "--sort", "17103"}, 2, "17102"},
      {{"ls", a, "--multi"}, 2, "for tree only"},
      {{"tree", a, File("missing.kyr")}, 1, "missing.kyr"},
  };
  for (const RefusedCase& c : cases) {
    const auto result = Run(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.args.back();
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
  }
}

}  // namespace
