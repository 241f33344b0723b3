// The saved imports read by independent tools: python3-olefile opens the
// project file and the import sets' texts are compared with the CSV file as
// python's csv module reads it (the File menu's import through kyr2-shell,
// with a user store of ";" and decimal ",", and projtool addnode --import).

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const char kCheck[] = R"(
import csv, sys, olefile
project, source, delimiter, decimal, names_row, first = sys.argv[1:7]
names_row, first = int(names_row), int(first)
rows = list(csv.reader(open(source, newline=''), delimiter=delimiter))
ole = olefile.OleFileIO(project)
sets = [e for e in ole.listdir() if e[-3:] == ['ExternalNodeDataMap', 'ExternalNodeNo1', 'CurveData']]
assert len(sets) == 1, sets
text = ole.openstream(sets[0]).read().decode('utf-8').split('\n')
header = text[0].split(',')
data = rows[first - 1:]
assert int(header[1]) == len(data), (header, len(data))
assert int(header[2]) == len(rows[0]), header
assert text[1] == ''
assert text[2].split(',') == [n.strip() for n in rows[names_row - 1]], text[2]
assert text[3].split(',') == [u.strip() for u in rows[names_row]], text[3]
for line, row in zip(text[4:], data):
    got = [float(v) for v in line.split(',')]
    want = [float(v.strip().replace(decimal, '.')) if v.strip() else 0.0 for v in row]
    assert got == want, (line, row)
assert text[4 + len(data)] == '', text[4 + len(data):]
print('ok')
)";

class DataImportOlefile : public testing::Test {
 protected:
  // The programs under test are processes of their own and inherit these variables, so they have
  // to be set before the first RunProcess() call.
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "registry");
    setenv("KYR_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    // A unique name keeps runs at the same time from sharing one namespace.
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("importole").c_str(), 1);
  }
  // Uses EXPECT because a fatal assertion needs a void function; the path is returned even when
  // the tool failed.
  std::string Project(const std::string& name) {
    const std::string project = (dir_ / name).string();
    EXPECT_EQ(kyrtest::RunProcess({KYR_PROJTOOL_PROGRAM, "new", project}).exit_code, 0);
    return project;
  }
  // Takes the row numbers as text, since they go straight to the script's arguments. Both the exit
  // code and the exact "ok" line must match.
  void Check(const std::string& project, const std::string& csv, const char* delimiter, const char* decimal,
             const char* namesRow, const char* first) {
    const auto check = kyrtest::RunPython(kCheck, {project, csv, delimiter, decimal, namesRow, first});
    EXPECT_EQ(check.exit_code, 0) << check.output;
    EXPECT_EQ(check.output, "ok\n");
  }
  // Declared before the environment members, so it is destroyed after them.
  kyrtest::TempDir dir_;
  kyrtest::ScopedEnv registry_{"KYR_REGISTRY_DIR"}, config_{"XDG_CONFIG_HOME"}, data_{"XDG_DATA_HOME"},
      runtime_{"XDG_RUNTIME_DIR"}, ipc_{"KYR_IPC_NAMESPACE"};
};

TEST_F(DataImportOlefile, ShellImportWithTheUsersSeparators) {
  KYR_REQUIRE_PYTHON("olefile");
  // The store is written as a file because the shell reads it in another process; "sz:" marks each
  // value as a string.
  kyrtest::WriteText(dir_ / "registry" / "user.ini", "[Control Panel\\International]\nsList=sz:;\nsDecimal=sz:,\n");
  const auto csv = dir_ / "data.csv";
  // The data lines cover an empty field, a negative decimal, an exponent and a plain zero.
  kyrtest::WriteText(csv, "Zeit;Kraft;Weg\ns;N;mm\n0,5;1;-2,25\n1,5;;3\n2,5;3;1e3\n3,5;4;0\n4,5;5;-0,5\n");
  const std::string project = Project("p.kyr");
  // The shell imports into an existing node, so one is added first and then addressed as node 1.
  ASSERT_EQ(kyrtest::RunProcess({KYR_PROJTOOL_PROGRAM, "addnode", project, "--type", "106"}).exit_code, 0);
  const auto run = kyrtest::RunProcess({KYR_SHELL_PROGRAM, "open", project, "import", csv.string(), "--node", "1",
                                        "--name-row", "1", "--unit-row", "2", "--data-row", "3"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  Check(project, csv.string(), ";", ",", "1", "3");
}

TEST_F(DataImportOlefile, ProjtoolImport) {
  KYR_REQUIRE_PYTHON("olefile");
  const auto csv = dir_ / "plain.csv";
  kyrtest::WriteText(csv, "a,b\nmm,V\n1,2\n3,4\n5,6\n7,8.5\n");
  const std::string project = Project("q.kyr");
  const auto run = kyrtest::RunProcess(
      {KYR_PROJTOOL_PROGRAM, "addnode", project, "--type", "106", "--time", "261218030000", "--import", csv.string()});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  Check(project, csv.string(), ",", ".", "1", "3");
  // A field that is no number refuses the node and names the line.
  kyrtest::WriteText(csv, "a,b\nmm,V\n1,2\n3,4\n5,1.2.3\n7,8\n");
  const auto bad = kyrtest::RunProcess(
      {KYR_PROJTOOL_PROGRAM, "addnode", project, "--type", "106", "--time", "261218040000", "--import", csv.string()});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.output.find("line 5"), std::string::npos) << bad.output;
}

}  // namespace
