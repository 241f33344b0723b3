// projtool: a new project file checked with python3-olefile, an
// independent reader; dump of a plain file and its compressed twin; save-as.

#include "ProjectFixtures.h"

#include <gtest/gtest.h>

namespace {

using projecttest::ProgramFolder;
using projecttest::RawStream;

// The tool of this build is found before the program folder moves to the fixture's.
class Projtool : public testing::Test {
 protected:
  kyrtest::ProcessResult RunProjtool(std::vector<std::string> args) const {
    args.insert(args.begin(), tool_);
    return kyrtest::RunProcess(args);
  }
  const std::string tool_ = (kyrtest::ProgramDir() / "projtool").string();
  ProgramFolder folder;
};

const char kOlefileCheck[] = R"(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
def text(path):
    return ole.openstream(path).read()
assert text('SWVer') == b'UICreateVersion:1.02@@UIChangeVersion:1.02@@CORECreateVersion:2.5@@COREChangeVersion:2.5@@\x00', text('SWVer')
assert text('ZIP') == b'0', text('ZIP')
assert text('NCBasicInfo/NCAxisNum') == b'3,2,\x00'
assert text('NCBasicInfo/NCSysNum') == b'2\x00'
assert text('NCBasicInfo/NCAxis$2-2').startswith(b'szAxisName:Y,szDriver:')
names = sorted('/'.join(e) for e in ole.listdir() if e[0] == 'NCBasicInfo')
axes = [n for n in names if n.startswith('NCBasicInfo/NCAxis$')]
assert axes == ['NCBasicInfo/NCAxis$1-1', 'NCBasicInfo/NCAxis$1-2', 'NCBasicInfo/NCAxis$1-3',
                'NCBasicInfo/NCAxis$2-1', 'NCBasicInfo/NCAxis$2-2'], axes
assert 'NCBasicInfo/NCSN' not in names
print('ok')
)";

TEST_F(Projtool, NewProjectReadByOlefile) {
  KYR_REQUIRE_PYTHON("olefile");
  const std::string file = folder.File("p.kyr").toStdString();
  const auto made = RunProjtool({"new", file, "--nc-axes", "3,2"});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  const auto check = kyrtest::RunPython(kOlefileCheck, {file});
  EXPECT_EQ(check.exit_code, 0) << check.output;
  EXPECT_EQ(check.output, "ok\n");
}

TEST_F(Projtool, DumpOfAPlainFileAndItsCompressedTwinAgree) {
  const std::string plain = folder.File("plain.kyr").toStdString();
  const std::string twin = folder.File("twin.kyr").toStdString();
  ASSERT_EQ(RunProjtool({"new", plain, "--nc-axes", "3,2", "--spindles", "1", "--plc", "1"}).exit_code, 0);
  ASSERT_EQ(RunProjtool({"new", twin, "--nc-axes", "3,2", "--spindles", "1", "--plc", "1", "--zip"}).exit_code, 0);
  EXPECT_NE(RawStream(QString::fromStdString(plain), "NCBasicInfo", "NCAxis$1-1"),
            RawStream(QString::fromStdString(twin), "NCBasicInfo", "NCAxis$1-1"))
      << "the twin's streams are stored compressed";
  const auto a = RunProjtool({"dump", plain});
  const auto b = RunProjtool({"dump", twin});
  ASSERT_EQ(a.exit_code, 0) << a.output;
  EXPECT_EQ(a.output, b.output);
  EXPECT_NE(a.output.find("NCAxisNum=3,2,\n"), std::string::npos) << a.output;
  EXPECT_NE(a.output.find("PLCAxis1=szAxisName:PLC1,"), std::string::npos) << a.output;
  EXPECT_NE(a.output.find("MainAxis1=szAxisName:S1,"), std::string::npos) << a.output;
}

TEST_F(Projtool, SaveAsAndUsage) {
  const std::string file = folder.File("p.kyr").toStdString();
  const std::string copy = folder.File("q.kyr").toStdString();
  ASSERT_EQ(RunProjtool({"new", file, "--nc-axes", "2"}).exit_code, 0);
  EXPECT_EQ(RunProjtool({"save-as", file, copy}).exit_code, 0);
  EXPECT_EQ(RunProjtool({"dump", copy}).output, RunProjtool({"dump", file}).output);
  EXPECT_EQ(RunProjtool({"save-as", file, copy}).exit_code, 1) << "an existing target is refused";
  const auto ls = RunProjtool({"ls", copy});
  EXPECT_NE(ls.output.find("NCBasicInfo/\n  "), std::string::npos) << ls.output;

  const struct {
    std::vector<std::string> args;
    int exit;
  } usage[] = {{{"new", file, "--nc-axes", "3,x"}, 2},
               {{"new", file, "--nc-axes", "100"}, 2},
               {{"new", file, "--spindles"}, 2},
               {{"frob", file}, 2},
               {{"dump", folder.File("missing.kyr").toStdString()}, 1}};
  for (const auto& c : usage) EXPECT_EQ(RunProjtool(c.args).exit_code, c.exit) << c.args[0] << " " << c.args.back();
}

}  // namespace
