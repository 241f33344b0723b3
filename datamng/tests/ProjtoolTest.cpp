// projtool: a new project file checked with python3-olefile, an
// independent reader; dump of a plain file and its compressed twin; save-as.

#include "ProjectFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using projecttest::ProgramFolder;
using projecttest::RawStream;

// Drives projtool's new, dump, ls and save-as as separate processes on files in a temporary
// folder, and checks exit codes, messages and the bytes on disk. FileBytes and Mode take the state
// of a file before and after a command, to show that a refusal or a mere look left it alone.
// PutStream goes past the tool and edits a project through the storage class, which is how the
// tests get unknown, hostile or damaged streams. The last test stands outside the fixture because
// it needs the configuration that the build supplies.
std::string FileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the permission bits without the file type, or 0 when stat fails, so a vanished file
// cannot pass for one of mode 0444.
unsigned Mode(const std::string& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Replaces (or adds) one stream of a project file, stored as given.
void PutStream(const std::string& file, const QString& storage, const QString& stream, const std::string& bytes) {
  CKYR2VIEWStgDataFile stg;
  ASSERT_EQ(stg.Open(QString::fromStdString(file)), 0u);
  // A null parent means the root, chosen by an empty storage name; a named storage must already
  // exist in the file.
  _Node* parent = storage.isEmpty() ? nullptr : stg.GetChild(storage, nullptr);
  _Node* node = stg.GetChild(stream, parent);
  if (!node) {
    ASSERT_EQ(stg.CreateChild(stream, 2, parent, &node), 0u);
  }
  ASSERT_NE(node, nullptr);
  // Compression is switched off so that the bytes reach the stream exactly as the test wrote them.
  stg.SetZipFlag(0);
  ASSERT_EQ(stg.Write(node, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                      static_cast<std::uint32_t>(bytes.size())), 0u);
  // Committed before the object goes out of scope, because the callers start projtool on the same
  // file right afterwards.
  stg.SetDataCommit();
}

// The tool of this build is found before the program folder moves to the fixture's.
class Projtool : public testing::Test {
 protected:
  kyrtest::ProcessResult RunProjtool(std::vector<std::string> args) const {
    args.insert(args.begin(), tool_);
    return kyrtest::RunProcess(args);
  }
  // Keep this above folder, since declaration order is what makes the lookup happen first.
  const std::string tool_ = (kyrtest::ProgramDir() / "projtool").string();
  ProgramFolder folder;
};

// The argument 3,2 means two systems with three and two axes, so five axis streams are expected,
// numbered by system and then by axis: NCAxis$2-2 is the second axis of the second system and is
// named Y. ZIP is compared without a closing zero byte, unlike the other whole texts here. The
// versions 1.02 and 2.5 belong to this fixture's program folder; the configuration test at the end
// expects the suite's own version.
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
  // Both projects were made from the same axis arguments, so the raw streams can differ only by
  // how they are stored. Without this, the equal dumps below would say nothing about compression.
  EXPECT_NE(RawStream(QString::fromStdString(plain), "NCBasicInfo", "NCAxis$1-1"),
            RawStream(QString::fromStdString(twin), "NCBasicInfo", "NCAxis$1-1"))
      << "the twin's streams are stored compressed";
  const auto a = RunProjtool({"dump", plain});
  const auto b = RunProjtool({"dump", twin});
  ASSERT_EQ(a.exit_code, 0) << a.output;
  EXPECT_EQ(a.output, b.output);
  EXPECT_NE(a.output.find("NCAxisNum=3,2,\n"), std::string::npos) << a.output;
  // The single PLC axis and the single spindle requested above get the names PLC1 and S1.
  EXPECT_NE(a.output.find("PLCAxis1=szAxisName:PLC1,"), std::string::npos) << a.output;
  EXPECT_NE(a.output.find("MainAxis1=szAxisName:S1,"), std::string::npos) << a.output;
}

TEST_F(Projtool, SaveAsAndUsage) {
  const std::string file = folder.File("p.kyr").toStdString();
  const std::string copy = folder.File("q.kyr").toStdString();
  ASSERT_EQ(RunProjtool({"new", file, "--nc-axes", "2"}).exit_code, 0);
  EXPECT_EQ(RunProjtool({"save-as", file, copy}).exit_code, 0);
  EXPECT_EQ(RunProjtool({"dump", copy}).output, RunProjtool({"dump", file}).output);
  // The same command succeeded two lines earlier; it fails now because that run created the
  // target.
  EXPECT_EQ(RunProjtool({"save-as", file, copy}).exit_code, 1) << "an existing target is refused";
  const auto ls = RunProjtool({"ls", copy});
  // The line break and two blanks after the storage name show that its streams are listed indented
  // beneath it.
  EXPECT_NE(ls.output.find("NCBasicInfo/\n  "), std::string::npos) << ls.output;

  // The bad values are a count that is no number, a count of 100, an option without its value and
  // an unknown command. The new commands name files that already exist and still give 2 rather
  // than 1, so the arguments are judged before the target. The last case is well formed and fails
  // on the missing file, hence 1.
  const struct {
    std::vector<std::string> args;
    int exit;
  } usage[] = {{{"new", copy, "--nc-axes", "3,x"}, 2},
               {{"new", file, "--nc-axes", "100"}, 2},
               {{"new", file, "--spindles"}, 2},
               {{"frob", file}, 2},
               {{"dump", folder.File("missing.kyr").toStdString()}, 1}};
  for (const auto& c : usage) EXPECT_EQ(RunProjtool(c.args).exit_code, c.exit) << c.args[0] << " " << c.args.back();
}

// A look into a project reads it only: a file the user may not write is
// listed and dumped, and neither its bytes nor its mode change.
TEST_F(Projtool, LsAndDumpOnlyRead) {
  const std::string file = folder.File("p.kyr").toStdString();
  ASSERT_EQ(RunProjtool({"new", file, "--nc-axes", "2"}).exit_code, 0);
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  // Taken after the mode change and compared after both commands. The bytes are checked as well as
  // the mode because root could write the file in spite of 0444.
  const std::string before = FileBytes(file);
  const auto ls = RunProjtool({"ls", file});
  EXPECT_EQ(ls.exit_code, 0) << ls.output;
  EXPECT_NE(ls.output.find("NCBasicInfo/"), std::string::npos) << ls.output;
  const auto dump = RunProjtool({"dump", file});
  EXPECT_EQ(dump.exit_code, 0) << dump.output;
  EXPECT_NE(dump.output.find("UICreateVersion=1.02\n"), std::string::npos) << dump.output;
  EXPECT_EQ(Mode(file), 0444u);
  EXPECT_EQ(FileBytes(file), before);
  ::chmod(file.c_str(), 0644);
}

TEST_F(Projtool, NewRefusesAnExistingFileUnlessForced) {
  const std::string file = folder.File("p.kyr").toStdString();
  ASSERT_EQ(RunProjtool({"new", file, "--nc-axes", "2"}).exit_code, 0);
  const std::string before = FileBytes(file);
  // Asks for 4 axes where the file has 2, so an overwrite would show in the bytes, and the forced
  // run below can be recognised by NCAxisNum=4.
  const auto again = RunProjtool({"new", file, "--nc-axes", "4"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.output.find("the file exists (--force replaces it)"), std::string::npos) << again.output;
  EXPECT_EQ(FileBytes(file), before);
  ASSERT_EQ(RunProjtool({"new", file, "--nc-axes", "4", "--force"}).exit_code, 0);
  EXPECT_NE(RunProjtool({"dump", file}).output.find("NCAxisNum=4,\n"), std::string::npos);
}

// Each refusal says why: the system's reason, or what the file holds.
TEST_F(Projtool, MessagesNameTheReason) {
  const std::string file = folder.File("p.kyr").toStdString();
  ASSERT_EQ(RunProjtool({"new", file}).exit_code, 0);
  const std::string extra = folder.File("extra.kyr").toStdString();
  ASSERT_EQ(RunProjtool({"new", extra}).exit_code, 0);
  // Adds a root stream outside the project's own layout, for the checks of dump and ls further
  // down.
  PutStream(extra, QString(), QStringLiteral("Extra"), "x");
  const std::string locked = folder.File("locked").toStdString();
  std::filesystem::create_directories(locked);
  ::chmod(locked.c_str(), 0555);
  struct {
    std::vector<std::string> args;
    // A std::string rather than a literal, because the first case builds its text from the path of
    // the file.
    std::string reason;
  } cases[] = {
      {{"save-as", file, file}, "cannot save as " + file + ": the file exists"},
      {{"save-as", file, folder.File("q.txt").toStdString()}, "not a project file name (it must end in .kyr)"},
      {{"save-as", file, folder.File("none/q.kyr").toStdString()}, "No such file or directory (errno 2)"},
      {{"dump", folder.File("missing.kyr").toStdString()}, "no such file or element (0x80030002)"},
  };
  // A project with an element the model does not know opens without it; ls names it.
  EXPECT_EQ(RunProjtool({"dump", extra}).exit_code, 0);
  const auto listed = RunProjtool({"ls", extra});
  EXPECT_EQ(listed.exit_code, 0);
  EXPECT_NE(listed.output.find("unreadable Extra\n"), std::string::npos) << listed.output;
  for (const auto& c : cases) {
    const auto run = RunProjtool(c.args);
    EXPECT_EQ(run.exit_code, 1) << c.args[0] << " " << c.args.back();
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    // A zero code would report success as the cause of a failure, so no message may carry it.
    EXPECT_EQ(run.output.find("0x00000000"), std::string::npos) << run.output;
  }
  if (::geteuid() != 0) {  // root writes into any folder
    const auto run = RunProjtool({"new", locked + "/p.kyr"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.output.find("Permission denied (errno 13)"), std::string::npos) << run.output;
  }
  ::chmod(locked.c_str(), 0755);
}

// A number stream holding nonsense is damage, not a project without axes;
// stored texts reach the terminal escaped.
TEST_F(Projtool, DumpReportsDamageAndEscapesTexts) {
  const std::string file = folder.File("p.kyr").toStdString();
  ASSERT_EQ(RunProjtool({"new", file, "--nc-axes", "3,2"}).exit_code, 0);
  // The zero byte is appended as a character because a string built from a literal ends at the
  // first zero. The text holds an escape character and also a real backslash followed by x. Dump
  // must print the first as \x1B and double the second, so that a stored backslash cannot be
  // mistaken for the start of an escape.
  PutStream(file, QString(), QStringLiteral("SWVer"),
            std::string("UICreateVersion:1.0\x1b[31m\\x@@UIChangeVersion:1.02@@") + '\0');
  const auto escaped = RunProjtool({"dump", file});
  EXPECT_EQ(escaped.exit_code, 0) << escaped.output;
  EXPECT_NE(escaped.output.find("UICreateVersion=1.0\\x1B[31m\\\\x\n"), std::string::npos) << escaped.output;
  EXPECT_EQ(escaped.output.find('\x1b'), std::string::npos) << "no raw control character";

  const std::string garbage("\x8f\x9a\xf1YG\x16\xe2\xa4\x07", 9);
  PutStream(file, QStringLiteral("NCBasicInfo"), QStringLiteral("NCAxisNum"), garbage);
  const auto damaged = RunProjtool({"dump", file});
  EXPECT_EQ(damaged.exit_code, 1) << damaged.output;
  EXPECT_NE(damaged.output.find("damaged: the stream NCBasicInfo/NCAxisNum holds '\\x8F\\x9A\\xF1YG\\x16"),
            std::string::npos)
      << damaged.output;
  // The damage must be found before any axis line is printed, so that a failed dump does not leave
  // half a listing.
  EXPECT_EQ(damaged.output.find("NCAxis$"), std::string::npos) << "no dump of a damaged file";
  // The axis counts are put back first; otherwise the failure expected next would already come
  // from NCAxisNum and not from the word in NCSysNum.
  PutStream(file, QStringLiteral("NCBasicInfo"), QStringLiteral("NCAxisNum"), "3,2,");
  PutStream(file, QStringLiteral("NCBasicInfo"), QStringLiteral("NCSysNum"), "two");
  EXPECT_EQ(RunProjtool({"dump", file}).exit_code, 1);
}

// The build puts the suite's configuration beside the programs, so a new
// project carries the suite's version texts on a fresh machine. projtool
// reads a copy of it in a program folder of the test's own: the data
// manager opens its configuration for itself alone, and another test's
// data manager holding the shared one would leave projtool without it.
TEST(ProjtoolConfiguration, NewProjectCarriesTheSuiteVersions) {
  // Looked up before KYR_PROGRAM_DIR is changed below, so that it names the built program and not
  // the test's folder.
  const std::string tool = (kyrtest::ProgramDir() / "projtool").string();
  ASSERT_TRUE(std::filesystem::exists(kyrtest::ProgramDir() / "KYR2Config.ini"));
  kyrtest::TempDir dir;
  // A copy, not a link: the data manager opens no configuration through a link.
  std::filesystem::create_directories(dir / "program");
  std::filesystem::copy_file(kyrtest::ProgramDir() / "KYR2Config.ini", dir / "program" / "KYR2Config.ini");
  const auto program = kyrtest::LinkedProgramFolder(dir / "program", {});
  // The variable stays set until the test ends, so both the new and the dump process inherit it.
  kyrtest::ScopedEnv programDir("KYR_PROGRAM_DIR", program.string());
  const std::string file = (dir / "fresh.kyr").string();
  const auto made = kyrtest::RunProcess({tool, "new", file});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  EXPECT_EQ(made.output.find("warning"), std::string::npos) << made.output;
  const auto dump = kyrtest::RunProcess({tool, "dump", file});
  ASSERT_EQ(dump.exit_code, 0) << dump.output;
  // KYR_SUITE_VERSION has to be a string literal, as it is joined to its neighbours at compile
  // time. The newline closes the match, so a longer version that merely begins with the same text
  // does not pass.
  for (const char* key : {"UICreateVersion", "UIChangeVersion", "CORECreateVersion", "COREChangeVersion"}) {
    EXPECT_NE(dump.output.find(std::string(key) + "=" KYR_SUITE_VERSION "\n"), std::string::npos) << dump.output;
  }
}

}  // namespace
