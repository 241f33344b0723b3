// kyr2-shell as a user runs it: projects made, opened twice, copied by save
// as (python3-olefile and projtool look into the copy), and the connected
// road against a kyr-ncsim of the demo machine with discovery on loopback
// ports of its own.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "testsupport/roz_files.h"
#include "testsupport/test_support.h"

namespace {

// googletest builds a new fixture object for each test, so every test starts with an empty folder
// of its own and shares no projects, settings or registry entries with the others. The programs
// under test are child processes that learn of this folder through environment variables, so a
// location that SetUp does not set falls back to whatever the surrounding session has.
class Kyr2Shell : public testing::Test {
 protected:
  void SetUp() override {
    // dir_ itself serves as XDG_RUNTIME_DIR below. The XDG base directory rules want that folder
    // open to its owner alone, so the mode is set before any program is started with it.
    chmod(dir_.path().c_str(), 0700);
    // This folder becomes KYR_PROGRAM_DIR. The makeprg test relies on its place as well: it
    // expects the template path in the query to begin with dir_/bin/PrgTemp, so renaming "bin"
    // here means changing that test.
    const auto programs = kyrtest::LinkedProgramFolder(dir_ / "bin", {});
    setenv("KYR_PROGRAM_DIR", programs.c_str(), 1);
    // A user's configuration of its own: the commands write [FILE] FILEDEFPATH.
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    // The registry folder is made in advance, while the config and data folders are only named.
    // Tests that edit KYR2Config.ini first run the shell once so that the file is there.
    std::filesystem::create_directories(dir_ / "registry");
    setenv("KYR_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    // The IPC namespace is part of the isolation too: with a name of its own, a shell started here
    // does not meet one from another test running at the same time.
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("kyr2shell").c_str(), 1);
  }

  // Runs the shell once and waits for its result. The arguments are taken by value because the
  // program path is put in front of them; a caller may go on using its own vector, as the makeprg
  // test does. Each call is a new process, so open projects are gone by the next call and only
  // what was written to disk carries over. Steps that need the same open project must go into one
  // argument list.
  kyrtest::ProcessResult Shell(std::vector<std::string> args) const {
    args.insert(args.begin(), KYR_SHELL_PROGRAM);
    return kyrtest::RunProcess(args);
  }
  // Makes and inspects project files without the shell, so a test can prepare its input, or check
  // the shell's result, by a second program.
  kyrtest::ProcessResult Projtool(std::vector<std::string> args) const {
    args.insert(args.begin(), KYR_PROJTOOL_PROGRAM);
    return kyrtest::RunProcess(args);
  }
  // Builds a path under the test's folder without creating anything. The name may hold subfolders
  // that do not exist, which the save-as refusals use on purpose.
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  // These members are constructed before SetUp runs, so they come into being while the variables
  // still have their former values. A variable newly set in SetUp needs a member here as well.
  kyrtest::ScopedEnv program_{"KYR_PROGRAM_DIR"}, registry_{"KYR_REGISTRY_DIR"}, data_{"XDG_DATA_HOME"},
      config_{"XDG_CONFIG_HOME"}, runtime_{"XDG_RUNTIME_DIR"}, namespace_{"KYR_IPC_NAMESPACE"};
  kyrtest::TempDir dir_;
};

// Counts matches that do not overlap, since the search goes on behind each hit: "aa" is found
// twice in "aaaa". `what` must not be empty, or the position would not advance and the loop would
// not end. A pattern with a line break at both ends counts two equal neighbouring lines once,
// because they share the break between them; "\na\n" occurs once in "\na\na\n".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// One added node is read in two ways: as the table of its columns and as the JSON of its curves.
// Both are compared as exact text, so the order of the fields, the number format and the units are
// part of what is tested.
TEST_F(Kyr2Shell, ColumnsAndCurvesOfANodeAddedByProjtool) {
  const std::string file = File("g.kyr");
  ASSERT_EQ(Projtool({"new", file, "--nc-axes", "3"}).exit_code, 0);
  ASSERT_EQ(Projtool({"addnode", file, "--type", "106", "--axis", "X", "--points", "5"}).exit_code, 0);
  const auto columns = Shell({"open", file, "columns", "1", "--format", "tsv"});
  ASSERT_EQ(columns.exit_code, 0) << columns.output;
  // The unit row and the first sample are matched as one string, which also proves that nothing
  // stands between them and that the data starts at zero in all three columns.
  EXPECT_NE(columns.output.find("[sec]\t[mm]\t[mm/min]\n0\t0\t0\n"), std::string::npos) << columns.output;
  const auto curves = Shell({"open", file, "curves", "1", "--deal", "18955", "--channels", "0", "--format", "json"});
  ASSERT_EQ(curves.exit_code, 0) << curves.output;
  // The period follows from the ticks: 16 / 9000 s = 0.00177777... s. It is written with enough
  // digits to give the same double back, so printing it with fewer digits breaks this line.
  EXPECT_NE(curves.output.find("{\"ticks\":16,\"period\":0.0017777777777777776,\"curves\":[{\"hori_unit\":\"[sec]\","
                               "\"vert_unit\":\"mm/min\",\"kind\":0,"),
            std::string::npos)
      << curves.output;
  EXPECT_NE(curves.output.find("],\"graph_type\":0}"), std::string::npos) << curves.output;
  // The exit code tells two kinds of failure apart here: 2 for an option value the command does
  // not take, such as format xml or graph type 2, and 1 for a well-formed request that the project
  // cannot meet, such as node 9 of one.
  EXPECT_EQ(Shell({"open", file, "curves", "1", "--format", "xml"}).exit_code, 2);
  EXPECT_EQ(Shell({"open", file, "curves", "1", "--graph-type", "2"}).exit_code, 2);
  EXPECT_EQ(Shell({"open", file, "columns", "9"}).exit_code, 1) << "no such node";
}

// The project holds one node with circles and one without. Node 1 is the type 102 and node 2 the
// type 106, and the second gives the value to compare the first with.
TEST_F(Kyr2Shell, ScalesOfACircleNode) {
  const std::string file = File("c.kyr");
  ASSERT_EQ(Projtool({"new", file, "--nc-axes", "3"}).exit_code, 0);
  ASSERT_EQ(Projtool({"addnode", file, "--type", "102", "--points", "360"}).exit_code, 0);
  ASSERT_EQ(Projtool({"addnode", file, "--type", "106", "--points", "5", "--time", "110304123456"}).exit_code, 0);
  const auto circle = Shell({"open", file, "scales", "1"});
  ASSERT_EQ(circle.exit_code, 0) << circle.output;
  const std::size_t init = circle.output.find("circle-init\t");
  ASSERT_NE(init, std::string::npos) << circle.output;
  // 12 is the length of "circle-init" and its tab, so the text starts at the number. std::stod
  // stops at the first character that is not part of it, which is why the rest of the output need
  // not be cut off.
  const double value = std::stod(circle.output.substr(init + 12));
  // 0.001 is what the node without circles reports further down, so a larger value shows that the
  // scale was worked out from this node's data.
  EXPECT_GT(value, 0.001) << "one circle of the lost-motion node";
  EXPECT_NE(circle.output.find("circle-setting\t1\t"), std::string::npos) << "automatic again after the rebuild\n"
                                                                           << circle.output;
  const auto time = Shell({"open", file, "scales", "2"});
  ASSERT_EQ(time.exit_code, 0) << time.output;
  EXPECT_NE(time.output.find("circle-init\t0.001\n"), std::string::npos) << "no circles" << time.output;
  EXPECT_EQ(Shell({"open", file, "scales", "x"}).exit_code, 2);
}

TEST_F(Kyr2Shell, NewThenOpenTwiceSaysItIsOpenAndListsItAsRecent) {
  const auto made = Shell({"new", "--nc-axes", "3,2", "--to", File("a.kyr")});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  EXPECT_NE(made.output.find("tree:\n  a\n    NC basic information\n"), std::string::npos) << made.output;
  // All three steps run in one process, because the second open can find the project open only
  // while the first still holds it. Opening it again is answered with a message and not with a
  // failure, hence the exit code 0.
  const auto twice = Shell({"open", File("a.kyr"), "open", File("a.kyr"), "recent"});
  ASSERT_EQ(twice.exit_code, 0) << twice.output;
  // The tree is printed after each open. Two lines with the name therefore mean one entry in each
  // of two trees; a project wrongly added twice would raise the count.
  EXPECT_EQ(Count(twice.output, "message 20592"), 1u) << twice.output;
  EXPECT_EQ(Count(twice.output, "\n  a\n"), 2u) << "one project in the tree, twice printed\n" << twice.output;
  EXPECT_NE(twice.output.find("recent 1 " + File("a.kyr")), std::string::npos) << twice.output;
  // The existing file is refused, asked again, then cancelled: nothing made.
  const auto again = Shell({"new", "--nc-axes", "1", "--to", File("a.kyr")});
  EXPECT_EQ(again.exit_code, 1) << again.output;
  EXPECT_NE(again.output.find("message 20591"), std::string::npos) << again.output;
}

TEST_F(Kyr2Shell, SaveAsCopiesTheChosenNodes) {
  ASSERT_EQ(Projtool({"new", File("Old.kyr"), "--nc-axes", "3"}).exit_code, 0);
  // The times are written as YYMMDDhhmmss: 240506070801 appears in the listing as 24-05-06
  // 07:08:01. They differ by one second each, so the copied nodes can be told apart although type
  // and name are the same.
  for (const char* time : {"240506070801", "240506070802", "240506070803"}) {
    ASSERT_EQ(Projtool({"addnode", File("Old.kyr"), "--type", "101", "--time", time}).exit_code, 0);
  }
  // After saveas the copy is the current project, so the save that follows writes New.kyr. The
  // numbers 1,3 count the nodes in the source; in the copy they are numbered afresh as 1 and 2,
  // and only the times 01 and 03 show that the middle node was left out.
  const auto run = Shell({"open", File("Old.kyr"), "saveas", "--nodes", "1,3", "--to", File("New.kyr"), "save", "close-all"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("tree:\n  New\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("message 20596"), std::string::npos) << "save of the copy\n" << run.output;
  const auto listed = Projtool({"ls", File("New.kyr")});
  ASSERT_EQ(listed.exit_code, 0) << listed.output;
  EXPECT_NE(listed.output.find("Nodes:\n1 MeasureCircle X_001 (24-05-06 07:08:01)\n"
                               "2 MeasureCircle X_001 (24-05-06 07:08:03)\n"),
            std::string::npos)
      << listed.output;
  // GTEST_SKIP returns from the test body. The comparison through projtool stands above it, so
  // that part has already run on a machine whose Python has no olefile.
  if (const auto missing = kyrtest::MissingPython({"olefile"})) GTEST_SKIP() << *missing;
  // The copy is read by an independent OLE reader. listdir gives each storage as a list of name
  // parts; length 2 keeps the node storages, named by type and time, and drops the type folders
  // above them. They are sorted because the order inside the file is of no interest here.
  const auto ole = kyrtest::RunPython(
      "import olefile, sys\n"
      "o = olefile.OleFileIO(sys.argv[1])\n"
      "print(sorted('/'.join(e) for e in o.listdir(streams=False, storages=True) if len(e) == 2))\n",
      {File("New.kyr")});
  EXPECT_EQ(ole.output, "['MeasureCircle/240506070801', 'MeasureCircle/240506070803']\n");
  // A node the project does not hold copies nothing; the dialog's checks still apply.
  EXPECT_EQ(Shell({"saveas", "--nodes", "x", "--to", File("N.kyr")}).exit_code, 2);
  EXPECT_EQ(Shell({"bogus"}).exit_code, 2);
}

// Each refusal of the save-as dialog reaches the message line with its
// string number, as the frame's own messages do, and copies nothing.
TEST_F(Kyr2Shell, SaveAsRefusalsCarryTheirStringNumbers) {
  // The files are laid out so that each target below meets one reason for refusal. e.kyr exists
  // but is not opened, and b.kyr is opened but its target lies in another folder, which exists, so
  // neither "file exists" nor "no such folder" can answer in its place.
  ASSERT_EQ(Projtool({"new", File("a.kyr"), "--nc-axes", "1"}).exit_code, 0);
  ASSERT_EQ(Projtool({"addnode", File("a.kyr"), "--type", "101"}).exit_code, 0);
  ASSERT_EQ(Projtool({"new", File("e.kyr"), "--nc-axes", "1"}).exit_code, 0);
  ASSERT_EQ(Projtool({"new", File("b.kyr"), "--nc-axes", "1"}).exit_code, 0);
  ASSERT_EQ(Projtool({"addnode", File("b.kyr"), "--type", "101"}).exit_code, 0);
  std::filesystem::create_directories(dir_ / "other");
  // One row for each refusal. The message text includes the colon and space after the number, so a
  // longer number with the same beginning does not match. The last name has 304 characters with
  // its ending, more than the 255 bytes a file name may have on the usual Linux file systems.
  const struct {
    std::string to;
    const char* message;
  } kRefusals[] = {
      {File("e.kyr"), "message 20593: "},                             // the file exists
      {File("other/b.kyr"), "message 20677: "},                       // the name of another open project
      {File("no/such/n.kyr"), "message 20678: "},                     // no such folder
      {File("a:b.kyr"), "message 20679: "},                           // a character a name may not hold
      {File(std::string(300, 'n') + ".kyr"), "message 20680: "},      // too long
  };
  for (const auto& c : kRefusals) {
    SCOPED_TRACE(c.message);
    // a.kyr is opened last and so is the project being saved, while b.kyr stays open beside it.
    // Swapping the two would make "other/b.kyr" the project's own name and no longer that of
    // another one.
    const auto run = Shell({"open", File("b.kyr"), "open", File("a.kyr"), "saveas", "--nodes", "1", "--to", c.to});
    EXPECT_EQ(Count(run.output, c.message), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "message: "), 0u) << "a message without its number\n" << run.output;
  }
  // Linux itself accepts a colon in a file name, so the absence of a:b.kyr shows that the shell
  // refused it and not the file system.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "other/b.kyr"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a:b.kyr"));
}

// Without --kind the import stops at the question for the curve type, which counts as cancelled:
// exit code 1 and no project file. The second run answers the question in advance and imports the
// same file, so the first must leave nothing behind that would stand in its way.
TEST_F(Kyr2Shell, AtsImportsARozFileAsAProjectBesideIt) {
  kyrtest::WriteText(dir_ / "time.ats", kyrtest::TimeRozFile());
  const auto cancelled = Shell({"ats", File("time.ats")});
  EXPECT_EQ(cancelled.exit_code, 1) << cancelled.output;
  EXPECT_NE(cancelled.output.find("curvetype 0"), std::string::npos) << cancelled.output;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "time.kyr"));

  const auto run = Shell({"ats", File("time.ats"), "--kind", "0"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("project " + File("time.kyr")), std::string::npos) << run.output;
  // The node's name comes from the file name in capitals: time.ats gives TIME_ATS and the number
  // 001.
  EXPECT_NE(run.output.find("      TIME_ATS_001 ("), std::string::npos) << run.output;
  // The imported node opens as curves.
  const auto graph = Shell({"open", File("time.kyr"), "graph", "1"});
  ASSERT_EQ(graph.exit_code, 0) << graph.output;
  EXPECT_NE(graph.output.find("curve 0 2 "), std::string::npos) << graph.output;

  EXPECT_EQ(Shell({"ats", File("time.ats"), "--kind", "3"}).exit_code, 2);
  EXPECT_EQ(Shell({"annex", "1"}).exit_code, 2);
}

// Adds a running NC simulator to the fixture. Its members belong to the derived class, so they are
// destroyed before the folder in the base class, which holds the simulator's socket and files.
// ncsim_ is a pointer so that a test can end the simulator halfway with reset() and see how the
// shell copes.
class Kyr2ShellOnNcsim : public Kyr2Shell {
 protected:
  void SetUp() override {
    // The base comes first: the machine description, the socket and the simulator's file tree all
    // lie in its folder, and the simulator inherits the environment it sets.
    Kyr2Shell::SetUp();
    const std::string machine = kyrtest::DemoMachine(dir_.path());
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_NCWIRE", socket_.c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    // Both sides must know the reply port beforehand: the shell reads it from the environment and
    // the simulator gets it as an argument. It is therefore picked here, unlike the query port,
    // which the simulator chooses.
    const std::string reply_port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    setenv("KYR_DISCOVERY_REPLY_PORT", reply_port.c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", machine, "--socket", socket_, "--fs", (dir_ / "fs").string(),
        "--discovery-port", "0", "--discovery-reply-port", reply_port, "--speed", "max", "--print-endpoints"});
    // The simulator prints its endpoints one to a line, ncwire first and discovery second, and the
    // lines must be read in that order. Reading them also makes the test wait until the simulator
    // has got that far. A failed ASSERT in SetUp keeps the test body from running.
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
    const std::string discovery = ncsim_->Line();
    ASSERT_EQ(discovery.rfind("discovery 127.0.0.1:", 0), 0u) << discovery;
    setenv("KYR_DISCOVERY_QUERY_PORT", discovery.substr(discovery.rfind(':') + 1).c_str(), 1);
  }

  kyrtest::ScopedEnv ncwire_{"KYR_NCWIRE"}, root_{"KYR_ROOT"}, address_{"KYR_DISCOVERY_ADDRESS"},
      query_{"KYR_DISCOVERY_QUERY_PORT"}, reply_{"KYR_DISCOVERY_REPLY_PORT"};
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

// Looks at every seventh pixel in both directions and asks for at least three colours, so a plain
// background, or text in one flat colour on it, counts as blank. A 70 x 70 picture gives 100
// samples. A file that cannot be loaded yields a null image of size 0: the loops do nothing and
// the result is false.
bool NotBlank(const std::string& file) {
  const QImage image(QString::fromStdString(file));
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 7) {
    for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
  }
  return !image.isNull() && colours.size() > 2;
}

// Goes from finding the machine to using it: the list comes from discovery, the test and the new
// project connect to the address, and ncinfo then reads the details back from the saved project
// file, which it takes directly without an open step.
TEST_F(Kyr2ShellOnNcsim, ListConnectAndShowTheDemoMachine) {
  const auto list = Shell({"nclist", "--screenshot", File("list.png")});
  ASSERT_EQ(list.exit_code, 0) << list.output;
  EXPECT_NE(list.output.find("127.0.0.1\tZK500VW\tZK5-2051K000-D0\tKV5-000123\n"), std::string::npos) << list.output;
  EXPECT_TRUE(NotBlank(File("list.png")));
  const auto test = Shell({"nctest", "127.0.0.1"});
  EXPECT_EQ(test.exit_code, 0) << test.output;
  EXPECT_NE(test.output.find("message 20523"), std::string::npos) << test.output;

  const auto made = Shell({"new", "--connect", "127.0.0.1", "--to", File("demo.kyr")});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  const auto info = Shell({"ncinfo", File("demo.kyr"), "--screenshot", File("info.png")});
  ASSERT_EQ(info.exit_code, 0) << info.output;
  EXPECT_NE(info.output.find("KV5-000123"), std::string::npos) << info.output;
  // The drive, drive version, motor and detector of each axis and the spindle, as the description names them.
  for (const char* line : {"$1-X\tKVD-20A\tKVD-B0120\tKVM-104\tKVE-18\n", "$1-Y\tKVD-20A\tKVD-B0120\tKVM-104\tKVE-18\n",
                           "$1-Z\tKVD-35A\tKVD-B0120\tKVM-204\tKVE-18\n", "$2-B\tKVD-10A\tKVD-B0120\tKVM-052\tKVE-20\n",
                           "S1\tKVS-55A\tKVS-C0210\tKVP-150\tKVE-30\n"}) {
    EXPECT_NE(info.output.find(line), std::string::npos) << line << info.output;
  }
  EXPECT_TRUE(NotBlank(File("info.png")));
  // A typed address that is no IPv4 reaches no NC call.
  const auto bad = Shell({"nctest", "127.0.0"});
  // A malformed address is treated like something typed into the dialog: a message and exit code
  // 1, not the 2 of a wrong command line.
  EXPECT_EQ(bad.exit_code, 1) << bad.output;
  EXPECT_NE(bad.output.find("message 15513"), std::string::npos) << bad.output;
}

TEST_F(Kyr2ShellOnNcsim, NewReadsAllParametersAndPrepareOpensTheWizards) {
  // The ALL.PRM nodes show in the tree while PARAM_DISP is not "0".
  ASSERT_EQ(Shell({"recent"}).exit_code, 0);  // makes the user's configuration
  const std::string config = File("config/kyrolith/KYR2Config.ini");
  std::string text = kyrtest::ReadText(config);
  // Finds the setting in the file the shell has just written. The check for npos must come before
  // the replacement, because std::string::replace throws for a position past the end. 12 is the
  // length of "PARAM_DISP=0", and the new text is as long, so the rest of the file is untouched.
  const std::size_t at = text.find("PARAM_DISP=0");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 12, "PARAM_DISP=1");
  kyrtest::WriteText(config, text);
  // The demo machine keeps no parameter file of its own: an invented one.
  std::filesystem::create_directories(dir_ / "fs" / "M01" / "PRM");
  // The file must be in place before the project is made, because making a project over a
  // connection reads it; that is where the first ALL.PRM node comes from. M01/PRM lies below the
  // folder given to the simulator as --fs.
  kyrtest::WriteText(dir_ / "fs" / "M01" / "PRM" / "ALL.PRM", "%\r\nN1001 3\r\n%");

  const auto made = Shell({"new", "--connect", "127.0.0.1", "--to", File("demo.kyr")});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  EXPECT_EQ(Count(made.output, "ALL.PRM ("), 1u) << made.output;
  EXPECT_EQ(made.output.find("message"), std::string::npos) << "no success box after a new project\n" << made.output;

  // One process reads the parameters again and then prepares three commands in turn. Message 14148
  // may appear once in all of this, so the three preparations must not add another.
  const auto run = Shell({"open", File("demo.kyr"), "readprm", "prepare", "14041", "prepare", "14039", "prepare", "14042"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(Count(run.output, "message 14148"), 1u) << run.output;
  // The tree is printed several times in this run, so only the text from the last "tree:" on is
  // counted. The two nodes are the one from making the project and the one from readprm.
  EXPECT_EQ(Count(run.output.substr(run.output.rfind("tree:")), "ALL.PRM ("), 2u) << run.output;
  // Each expected text spans two lines, which ties what opens to the command prepared just before
  // it. Looking for the lines singly would also accept a wizard opened by the wrong command.
  for (const char* opened : {"prepared 14041 NCDataSampling\nopens MeasureWizard node type 101",
                             "prepared 14039 VelocityLoopAdjust\nopens AdjustWizard step 10",
                             "prepared 14042 FreqRsps\nopens FrequencyResponse"}) {
    EXPECT_NE(run.output.find(opened), std::string::npos) << opened << "\n" << run.output;
  }
  EXPECT_EQ(Shell({"prepare", "14071"}).exit_code, 2) << "not a measurement command";

  // With the NC gone the preparation says so and opens nothing.
  ncsim_.reset();
  // The project still opens from its file; it is the preparation that needs the NC. The exit code,
  // the message and the absence of "opens" together show that it stopped before any window.
  const auto gone = Shell({"open", File("demo.kyr"), "prepare", "14041"});
  EXPECT_EQ(gone.exit_code, 1) << gone.output;
  EXPECT_NE(gone.output.find("message"), std::string::npos) << gone.output;
  EXPECT_EQ(gone.output.find("opens"), std::string::npos) << gone.output;
}

TEST_F(Kyr2ShellOnNcsim, AdjustOpensTheWizardTicksAndPresses) {
  // Every test has a new folder, so the setting and the parameter file have to be prepared again
  // here. The order matters: recent creates the configuration, the edit changes it, and only then
  // is the project made.
  ASSERT_EQ(Shell({"recent"}).exit_code, 0);  // makes the user's configuration
  const std::string config = File("config/kyrolith/KYR2Config.ini");
  std::string text = kyrtest::ReadText(config);
  const std::size_t at = text.find("PARAM_DISP=0");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 12, "PARAM_DISP=1");
  kyrtest::WriteText(config, text);
  std::filesystem::create_directories(dir_ / "fs" / "M01" / "PRM");
  kyrtest::WriteText(dir_ / "fs" / "M01" / "PRM" / "ALL.PRM", "%\r\nN1001 3\r\n%");
  ASSERT_EQ(Shell({"new", "--connect", "127.0.0.1", "--to", File("demo.kyr")}).exit_code, 0);

  // With one axis ticked, next leads from step 10 to step 20 and back returns to step 10. Each
  // page prints its step and the buttons it offers, so the path can be read from the order of
  // these lines.
  const auto vgn = Shell({"open", File("demo.kyr"), "adjust", "vgn", "--axes", "X", "--press", "next,back",
                          "--screenshot", File("wizard.png")});
  ASSERT_EQ(vgn.exit_code, 0) << vgn.output;
  const std::size_t first = vgn.output.find("step 10 next cancel\n");
  const std::size_t second = vgn.output.find("step 20 back start cancel\n");
  // The search starts at the second page, because the line is the same as the one for the first
  // visit and a search from the beginning would find that one again.
  const std::size_t again = vgn.output.find("step 10 next cancel\n", second);
  ASSERT_NE(first, std::string::npos) << vgn.output;
  ASSERT_NE(second, std::string::npos) << vgn.output;
  EXPECT_LT(first, second);
  EXPECT_NE(again, std::string::npos) << vgn.output;
  EXPECT_NE(vgn.output.find("message 20633", second), std::string::npos) << vgn.output;
  // The initialising worker read the NC's parameters into a new ALL.PRM node.
  EXPECT_EQ(Count(vgn.output.substr(vgn.output.rfind("tree:")), "ALL.PRM ("), 2u) << vgn.output;
  EXPECT_TRUE(NotBlank(File("wizard.png")));

  // With no axis ticked, next is answered by message 16870 and the wizard stays on step 310. Start
  // is then pressed on a page that does not offer it; such a press is reported as disabled and
  // does not change the exit code.
  const auto g01 = Shell({"open", File("demo.kyr"), "adjust", "g01", "--axes", "", "--press", "next,start"});
  ASSERT_EQ(g01.exit_code, 0) << g01.output;
  EXPECT_NE(g01.output.find("message 16870"), std::string::npos) << g01.output;
  EXPECT_NE(g01.output.find("step 310 next cancel\n"), std::string::npos) << g01.output;
  EXPECT_EQ(g01.output.find("step 320"), std::string::npos) << g01.output;
  EXPECT_NE(g01.output.find("disabled start"), std::string::npos) << g01.output;
  // The wizard's ALL.PRM nodes read "ALL.PRM" after the project is opened
  // again too: the first tree lists the two of before, named so.
  const std::string opened = g01.output.substr(g01.output.find("tree:"));
  EXPECT_EQ(Count(opened.substr(0, opened.find("prepared")), "ALL.PRM ("), 2u) << g01.output;
  // A page's control by its number: All ticks every axis, so Next goes on;
  // the torque page has no All.
  const auto all = Shell({"open", File("demo.kyr"), "adjust", "vgn", "--axes", "", "--press", "16284,next"});
  ASSERT_EQ(all.exit_code, 0) << all.output;
  EXPECT_NE(all.output.find("step 20 back start cancel\n"), std::string::npos) << all.output;
  EXPECT_EQ(all.output.find("message 16870"), std::string::npos) << all.output;
  const auto torque = Shell({"open", File("demo.kyr"), "adjust", "torque", "--axes", "", "--press", "16284"});
  EXPECT_NE(torque.output.find("disabled 16284\n"), std::string::npos) << torque.output;
  EXPECT_EQ(Shell({"open", File("demo.kyr"), "adjust", "spin"}).exit_code, 2);
  // A run the shell leaves is stopped before the wizard closes.
  const auto run = Shell({"open", File("demo.kyr"), "adjust", "travel", "--axes", "$1X", "--press", "next,start"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("step 430 back- stop cancel-\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("message 20633"), std::string::npos) << run.output;
}

}  // namespace

namespace {

TEST_F(Kyr2Shell, PathGraphMenuAndContainerInformation) {
  const std::string file = File("p.kyr");
  ASSERT_EQ(Projtool({"new", file, "--nc-axes", "3"}).exit_code, 0);
  ASSERT_EQ(Projtool({"addnode", file, "--type", "118", "--axis", "X", "--points", "64"}).exit_code, 0);
  ASSERT_EQ(Projtool({"addnode", file, "--type", "106", "--axis", "Y", "--points", "64"}).exit_code, 0);
  // The steps after graph act on the graph it opened, so menu and info describe node 1 here. The
  // second run opens node 2, of type 106, for comparison: time-curve-node is 0 for the first and 1
  // for the second.
  const auto path = Shell({"open", file, "graph", "1", "menu", "info"});
  ASSERT_EQ(path.exit_code, 0) << path.output;
  EXPECT_NE(path.output.find("type 3\n"), std::string::npos) << path.output;
  // The four menu lines are matched as one block, so a further entry between them would fail the
  // test as well as a missing one. The line with number 0 is the separator.
  EXPECT_NE(path.output.find("item 19001 Show sampling data\nitem 19002 Remove the program curve grey\nitem 0 -\n"
                             "item 17679 Arbitrary curve setting grey\n"),
            std::string::npos)
      << "no developer items: " << path.output;
  EXPECT_NE(path.output.find("time-curve-node 0\n"), std::string::npos) << path.output;
  EXPECT_NE(path.output.find("\narea "), std::string::npos) << path.output;
  // Item 17679 is listed as grey in the menu above. Sending its number directly must not get round
  // that state; which exit code reports it is left open.
  EXPECT_NE(Shell({"open", file, "graph", "1", "command", "17679"}).exit_code, 0) << "a grey item is refused";
  const auto time = Shell({"open", file, "graph", "2", "info"});
  ASSERT_EQ(time.exit_code, 0) << time.output;
  EXPECT_NE(time.output.find("time-curve-node 1\n"), std::string::npos) << time.output;
  EXPECT_NE(time.output.find("info 0 name $1-Y"), std::string::npos) << time.output;
}

TEST_F(Kyr2Shell, GraphStepsPressKeysMenuAndTips) {
  const std::string file = File("g.kyr");
  ASSERT_EQ(Projtool({"new", file, "--nc-axes", "3"}).exit_code, 0);
  ASSERT_EQ(Projtool({"addnode", file, "--type", "106", "--axis", "X", "--points", "64"}).exit_code, 0);
  // The steps work on the same graph one after the other, so the second press meets the view the
  // first has left. The states are printed as text, which lets a button be checked without a
  // picture.
  const auto fft = Shell({"open", file, "graph", "1", "press", "17069", "press", "17483"});
  ASSERT_EQ(fft.exit_code, 0) << fft.output;
  EXPECT_NE(fft.output.find("button 17069 shown enabled checked\n"), std::string::npos) << fft.output;
  EXPECT_NE(fft.output.find("view 0\naxis 0\n"), std::string::npos) << fft.output;
  const auto hidden = Shell({"open", file, "graph", "1", "press", "17062"});
  EXPECT_NE(hidden.exit_code, 0) << "a hidden button is refused";
  const auto menu = Shell({"open", file, "graph", "1", "menu", "tips"});
  ASSERT_EQ(menu.exit_code, 0) << menu.output;
  EXPECT_NE(menu.output.find("item 17119 Curve setting...\n"), std::string::npos) << menu.output;
  // The leading line break in the pattern keeps the count to lines that begin with "tip ". There
  // is none at its end, so neighbouring lines do not share one and each is counted.
  EXPECT_EQ(Count(menu.output, "\ntip "), 31u) << menu.output;
  const auto key = Shell({"open", file, "graph", "1", "key", "Ctrl+W", "command", "17874"});
  EXPECT_NE(key.output.find("17877"), std::string::npos) << "no drive/motor rows: " << key.output;
  EXPECT_NE(key.output.find("view 0\n"), std::string::npos) << key.output;
}

TEST_F(Kyr2Shell, GraphCheckBoxesThemeCommentAndOffset) {
  const std::string file = File("c.kyr");
  ASSERT_EQ(Projtool({"new", file, "--nc-axes", "3"}).exit_code, 0);
  ASSERT_EQ(Projtool({"addnode", file, "--type", "106", "--axis", "X", "--points", "64"}).exit_code, 0);
  ASSERT_EQ(Projtool({"addnode", file, "--type", "103", "--axis", "X"}).exit_code, 0);
  // The two numbers after check are the row, counted from 0, and the image the box is given. Image
  // 1 on row 1 hides that curve, and row 0 must stay shown, which proves that the right row was
  // hit.
  const auto check = Shell({"open", file, "graph", "1", "check", "1", "1"});
  ASSERT_EQ(check.exit_code, 0) << check.output;
  EXPECT_NE(check.output.find("shown 0 1\n"), std::string::npos) << check.output;
  EXPECT_NE(check.output.find("shown 1 0\n"), std::string::npos) << "row 1 is curve 1: " << check.output;
  EXPECT_EQ(Shell({"open", file, "graph", "1", "check", "1"}).exit_code, 2) << "ROW and IMAGE";

  // Node 2 is the type 103 added for this part. Theme 1 is accepted and its colours are printed;
  // theme 2 is beyond the range and counts as a wrong command line.
  const auto theme = Shell({"open", file, "graph", "2", "theme", "1"});
  ASSERT_EQ(theme.exit_code, 0) << theme.output;
  EXPECT_NE(theme.output.find("colour 0 0x0000FF\n"), std::string::npos) << theme.output;
  EXPECT_NE(theme.output.find("grid 0x505050\n"), std::string::npos) << theme.output;
  EXPECT_EQ(Shell({"open", file, "graph", "2", "theme", "2"}).exit_code, 2);

  const auto comment = Shell({"open", file, "graph", "1", "comment", "Run 7"});
  ASSERT_EQ(comment.exit_code, 0) << comment.output;
  // projtool reads the file in a process of its own, after the shell has ended, so the comment can
  // be found only if it really reached the disk.
  const auto dump = Projtool({"dump", file});
  EXPECT_NE(dump.output.find("CurveComment=Run 7"), std::string::npos) << "saved without a save step: " << dump.output;

  const auto offset = Shell({"open", file, "graph", "1", "offset", "left"});
  ASSERT_EQ(offset.exit_code, 0) << offset.output;
  // Not a compare node: the curves move as the move buttons move them.
  EXPECT_NE(offset.output.find("offset moved\n"), std::string::npos) << offset.output;
}

}  // namespace

namespace {

// makeprg on the demo NC: the engine's parameter string, the circle
// program made from its template, the lost-motion set, and a value that
// would add a key of its own making nothing.
TEST_F(Kyr2ShellOnNcsim, MakeprgQueryProgramAndLostMotionSet) {
  ASSERT_EQ(Shell({"new", "--connect", "127.0.0.1", "--to", File("demo.kyr")}).exit_code, 0);
  // Kept as one list because it is used three times: with --query added, as it stands, and with
  // one value replaced. That last use refers to the speed by its position, item 9, so inserting
  // anything before it means changing the index below.
  const std::vector<std::string> circle = {"open", File("demo.kyr"), "makeprg", "101", "--axes", "$1-X,$1-Y",
                                           "--set", "CutType=1", "--set", "Speed=2000", "--set", "ArcRadius=10",
                                           "--set", "RepeateTime=2", "--set", "WhirlDirection=0", "--set",
                                           "ProgramEnd=30"};
  auto args = circle;
  args.push_back("--query");
  const auto query = Shell(args);
  ASSERT_EQ(query.exit_code, 0) << query.output;
  EXPECT_NE(query.output.find("query PI1=\"" + (dir_ / "bin").string() + "/PrgTemp/CircleError"), std::string::npos)
      << query.output;
  // Each --set value appears under a PI number: CutType 1 as PI8, Speed 2000 as PI12, ArcRadius 10
  // as PI13, RepeateTime 2 as PI14, WhirlDirection 0 as PI21 and ProgramEnd 30 as PI103. PI104 is
  // not among the values given. The string is checked in two pieces, and the rest of the
  // template's file name between them is left open.
  EXPECT_NE(query.output.find("\"&PI5=\"$1-X\"&PI6=\"$1-Y\"&PI8=1&PI12=2000&PI13=10&PI14=2&PI21=0&PI103=30&PI104=21\n"
                              "code 0\n"),
            std::string::npos)
      << query.output;
  const auto program = Shell(circle);
  ASSERT_EQ(program.exit_code, 0) << program.output;
  // The values can be followed into the program. RepeateTime 2 gives the two blocks N1 and N2.
  // Each is a full circle, since it ends where it starts, with its centre 10 away in X, the
  // radius, at feed 2000. ProgramEnd 30 becomes M30.
  EXPECT_NE(program.output.find("line N1G02X0Y0I10.F2000.\nline N2G02X0Y0I10.F2000.\nline M30\ncode 0\n"),
            std::string::npos)
      << program.output;

  const auto set = Shell({"open", File("demo.kyr"), "makeprg", "102", "--axes", "$1-X,$1-Y", "--set",
                          "LowerSpeed=1500", "--set", "UpperSpeed=3000", "--set", "ArcRadius=10", "--set",
                          "ProgramEnd=30"});
  ASSERT_EQ(set.exit_code, 0) << set.output;
  // The doubled backslashes are meant: the shell prints a carriage return and line feed as the
  // visible characters \x0D\x0A, so that each text stays on one line of the output.
  for (const char* text : {"text 1 KYROLITHL1\n", "text 3 KYROLITHL2\n", "text 5 KYROLITHH1\n", "text 7 KYROLITHH2\n",
                           "text 9 (PROGRAM END)\\x0D\\x0AM30\\x0D\\x0A\ncode 0\n"})
    EXPECT_NE(set.output.find(text), std::string::npos) << text << set.output;
  EXPECT_NE(set.output.find("F1500."), std::string::npos) << set.output;

  args = circle;
  // The parameter string joins its entries with &, so this value would bring in a second PI1, the
  // entry that names the template. It must be refused as a whole. "code 0" is printed here too, so
  // the refusal shows in the exit code and in the absence of program lines.
  args[9] = "Speed=5&PI1=\"/etc/passwd\"";
  const auto refused = Shell(args);
  EXPECT_EQ(refused.exit_code, 1) << refused.output;
  EXPECT_NE(refused.output.find("code 0\n"), std::string::npos) << refused.output;
  EXPECT_EQ(refused.output.find("line "), std::string::npos) << refused.output;
  // A kind the command does not offer is a usage error with code 2, while a parameter name it does
  // not know for a valid kind fails with code 1.
  EXPECT_EQ(Shell({"open", File("demo.kyr"), "makeprg", "105"}).exit_code, 2);
  EXPECT_EQ(Shell({"open", File("demo.kyr"), "makeprg", "101", "--set", "Bogus=1"}).exit_code, 1);
}

// A circle measurement of an ellipse 9.998 x 9.996 mm about (1, 2), 721
// points: the circle-error table agrees with numpy on the same points
// (radius error 3.000 um, roundness 0.984, protrusion 0.500, measured
// radius 9.9970 mm), and the options' display unit turns it into inches.
TEST_F(Kyr2Shell, CurveInfoShowsTheCircleErrorTableInTheOptionsUnit) {
  // Builds the data file by hand: a settings line, a blank line, then the names and units of the
  // two columns. The 721 in the first line agrees with the number of rows the loop writes.
  std::string text = "1,721,2,1.777778,5,1,,0,0\n\nX position,Y position\nmm,mm\n";
  for (int i = 0; i < 721; ++i) {
    // Dividing by 720 with 721 points closes the ellipse: the steps are half a degree, and point
    // 720 falls on point 0 again, at (10.998, 2). The product is a double before the division, so
    // no fraction is lost to integer arithmetic.
    const double t = 2 * 3.14159265358979323846 * i / 720;
    char line[64];
    // Six decimals of a millimetre are a thousandth of a micrometre, as fine as the last digit in
    // the table of results, so the rounding of the input stays small beside what is checked.
    std::snprintf(line, sizeof line, "%.6f,%.6f\n", 1 + 9.998 * std::cos(t), 2 + 9.996 * std::sin(t));
    text += line;
  }
  kyrtest::WriteText(dir_ / "circle.txt", text);
  const std::string file = File("c.kyr");
  ASSERT_EQ(Projtool({"new", file, "--nc-axes", "3"}).exit_code, 0);
  ASSERT_EQ(Projtool({"addnode", file, "--type", "101", "--data", File("circle.txt")}).exit_code, 0);
  const auto mm = Shell({"open", file, "curveinfo", "1", "--screenshot", File("circle.png")});
  // The expected values can be checked by hand: the mean of 9.998 and 9.996 is the measured radius
  // 9.997, and 10 - 9.997 mm is the radius error of 3.000 um. Row 3 is looked up twice, for its
  // label in column 0 and its value in column 1, so that the number is tied to its name.
  ASSERT_EQ(mm.exit_code, 0) << mm.output;
  for (const char* cell : {"\t0\t1\t16711680\tR9.997\n", "\t1\t1\t16711680\tF1000.000\n", "\t3\t1\t16711680\t3.000\n",
                           "\t4\t1\t16711680\t0.984\n", "\t5\t1\t16711680\t0.500\n", "\t3\t0\t0\tRadius error [um]\n"})
    EXPECT_NE(mm.output.find(std::string("cell\t3") + cell), std::string::npos) << cell << mm.output;
  EXPECT_NE(mm.output.find("division\t1[um]/div\n"), std::string::npos) << mm.output;
  EXPECT_TRUE(NotBlank(File("circle.png")));

  // The unit is stored in the configuration of this test's folder by one process and read by the
  // next. The millimetre table must therefore be checked before this call.
  const auto options = Shell({"options", "--display-unit", "inch"});
  ASSERT_EQ(options.exit_code, 0) << options.output;
  EXPECT_NE(options.output.find("saved COMMON DISPLAYUNIT 1\n"), std::string::npos) << options.output;
  // The same node now gives inches. The radius is expected cut, 9.997 / 25.4 = 0.39358 as 0.393;
  // the other cells are expected at the nearest value, 3.000 / 25.4 = 0.11811 as 0.118, 0.984 /
  // 25.4 = 0.03874 as 0.039 and 0.500 / 25.4 = 0.01969 as 0.020.
  const auto inch = Shell({"open", file, "curveinfo", "1"});
  ASSERT_EQ(inch.exit_code, 0) << inch.output;
  // mm / 25.4, cut to three places.
  for (const char* cell : {"\t0\t1\t16711680\tR0.393\n", "\t3\t1\t16711680\t0.118\n", "\t4\t1\t16711680\t0.039\n",
                           "\t5\t1\t16711680\t0.020\n", "\t3\t0\t0\tRadius error [minch]\n"})
    EXPECT_NE(inch.output.find(std::string("cell\t3") + cell), std::string::npos) << cell << inch.output;
  EXPECT_NE(inch.output.find("division\t0.039[minch]/div\n"), std::string::npos) << inch.output;

  // The configuration is a text file with one setting to a line, so a line break inside the folder
  // name would write ENABLE=1 as a setting of its own. The value is refused and nothing is
  // reported as saved.
  const auto refused = Shell({"options", "--log-folder", "/tmp/a\nENABLE=1"});
  EXPECT_EQ(refused.exit_code, 1) << refused.output;
  EXPECT_EQ(refused.output.find("saved "), std::string::npos) << refused.output;
}

// The measurement wizard's items on a project without an NC connection:
// a refused repeat count, the corner-radius check, imperial names and
// defaults, the read-only speed row and an edit that would add a key.
TEST_F(Kyr2Shell, ItemsEditsChecksAndStore) {
  const std::string file = File("items.kyr");
  // "3,1" gives the first axis group three axes and the second one. The default pair below is
  // therefore $1-X and $2-X, the first axis of each group.
  ASSERT_EQ(Projtool({"new", file, "--nc-axes", "3,1", "--spindles", "2"}).exit_code, 0);
  // A repeat count of 1 is refused with a message and the row keeps its 2. The exit code is still
  // 0: a refused edit is part of working with the dialog, not a failure of the command.
  const auto circle = Shell({"open", file, "items", "--kind", "101", "--set", "4=1"});
  ASSERT_EQ(circle.exit_code, 0) << circle.output;
  EXPECT_NE(circle.output.find("axis1 $1-X\n"), std::string::npos) << circle.output;
  EXPECT_NE(circle.output.find("axis2 $2-X\n"), std::string::npos) << circle.output;
  EXPECT_NE(circle.output.find("message 17508: "), std::string::npos) << circle.output;
  EXPECT_NE(circle.output.find("item\t4\tRepeat count\t2\t1\t0\t14\n"), std::string::npos) << circle.output;
  EXPECT_NE(circle.output.find("curve\t0\tRadius (mm)\t100\t1\t40000013\t14\n"), std::string::npos) << circle.output;

  // The edits are made first and --check then looks at them together. The limit of 4.9999999 lies
  // just below 5, half of the 10 set in item 3, so 5.1 in item 4 is too large.
  const auto path = Shell({"open", file, "items", "--kind", "118", "--set", "3=10", "--set", "4=5.1", "--check"});
  ASSERT_EQ(path.exit_code, 0) << path.output;
  EXPECT_NE(path.output.find("message 20687: The corner radius can be at most 4.9999999."), std::string::npos)
      << path.output;

  const auto inch = Shell({"open", file, "items", "--kind", "101", "--inch"});
  EXPECT_NE(inch.output.find("item\t1\tRadius (inch)\t4\t"), std::string::npos) << inch.output;
  EXPECT_NE(inch.output.find("item\t2\tFeed rate (inch/min)\t200\t"), std::string::npos) << inch.output;

  // Item 0 is changed and item 3 is then looked at. Its value stays 5000, but the number behind it
  // is 3, where the next run, which leaves item 0 alone, shows 1; that number is how the read-only
  // state of the row is seen.
  const auto rapid = Shell({"open", file, "items", "--kind", "106", "--set", "0=#0"});
  EXPECT_NE(rapid.output.find("item\t3\tSpeed (mm/min)\t5000\t3\t"), std::string::npos) << rapid.output;
  // The value carries an & and a further key. The edit is dropped entirely, not shortened to 5:
  // both the row and the stored Speed keep 5000, so nothing of it reaches the project.
  const auto key = Shell({"open", file, "items", "--kind", "106", "--set", "3=5&PI1=x", "--store"});
  ASSERT_EQ(key.exit_code, 0) << key.output;
  EXPECT_NE(key.output.find("item\t3\tSpeed (mm/min)\t5000\t1\t"), std::string::npos) << key.output;
  EXPECT_NE(key.output.find("stored Speed 5000\n"), std::string::npos) << key.output;
  EXPECT_NE(key.output.find("stored InputType 1\n"), std::string::npos) << key.output;

  EXPECT_EQ(Shell({"open", file, "items", "--kind", "104"}).exit_code, 2);
  EXPECT_EQ(Shell({"open", file, "items", "--kind", "101", "--set", "x=1"}).exit_code, 2);
}

}  // namespace

namespace {

// Picks the lines with a given beginning, in their order in the output. rfind with position 0
// tests the start of the line and does not search further. A last line without a break is
// included, and an empty text gives an empty list. Prefixes are best given with their trailing
// space, so that "channel " does not match a longer word.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// sampling and watchdata on the demo NC: the interval list follows the
// cycle the NC gives, the longest time and the write reach the NC, the
// channels are numbered from 0, no channel keeps the dialog open; every
// watched axis shows its four values in black, an edit turns red.
TEST_F(Kyr2ShellOnNcsim, SamplingSettingsAndWatchedParameters) {
  ASSERT_EQ(Shell({"new", "--connect", "127.0.0.1", "--to", File("demo.kyr")}).exit_code, 0);
  // Two of the eight rows are set, numbers 2 and 5, counted from 1. The channels sent to the NC
  // are numbered without gaps from 0, so row 2 becomes channel 0 and row 5 channel 1.
  const auto run = Shell({"open", File("demo.kyr"), "sampling", "--kind", "106", "--channel", "2:$1-Y:13488",
                          "--channel", "5:$2-B:13486", "--interval", "3"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const auto cycle = LinesStartingWith(run.output, "cycle ");
  ASSERT_EQ(cycle.size(), 1u) << run.output;
  const int c = std::stoi(cycle[0].substr(6));
  const auto intervals = LinesStartingWith(run.output, "interval ");
  ASSERT_EQ(intervals.size(), 255u) << run.output;
  // The step in milliseconds is 2^(c-1) / 9 for the cycle number c, and a number outside 1 to 31
  // counts as 1. A cycle of 5 gives 16 / 9 = 1.7778 ms, the same period the curves of an added
  // node have.
  const double base = std::ldexp(1.0, (c >= 1 && c <= 31 ? c : 1) - 1) / 9.0;
  for (int i = 0; i < 255; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", (i + 1) * base);
    // The number is rounded to two places and its last digit is then dropped, which differs from
    // rounding to one place. With a step of 1.7778 the first entry is "1.78" and becomes 1.7, not
    // 1.8. Printing with %.1f would therefore not match the list.
    std::string expected = text;
    expected.pop_back();
    EXPECT_EQ(intervals[i], "interval " + std::to_string(i) + " " + expected);
  }
  const auto longest = LinesStartingWith(run.output, "longest ");
  ASSERT_EQ(longest.size(), 1u);
  EXPECT_GT(std::stol(longest[0].substr(8)), 0) << longest[0];
  EXPECT_EQ(LinesStartingWith(run.output, "row ").size(), 8u) << run.output;
  const auto channels = LinesStartingWith(run.output, "channel ");
  ASSERT_EQ(channels.size(), 2u) << run.output;
  for (std::size_t i = 0; i < channels.size(); ++i)
    EXPECT_EQ(channels[i].rfind("channel " + std::to_string(i) + " ", 0), 0u) << channels[i];
  EXPECT_EQ(channels[0], "channel 0 1 Y 13488");
  EXPECT_EQ(channels[1], "channel 1 2 B 13486");

  std::vector<std::string> off = {"open", File("demo.kyr"), "sampling"};
  // Adds "1:off" to "8:off", so that every row is switched off explicitly and none keeps a
  // default. The command must then end with a message and without a single channel line.
  for (int row = 1; row <= 8; ++row) off.insert(off.end(), {"--channel", std::to_string(row) + ":off"});
  const auto none = Shell(off);
  EXPECT_EQ(none.exit_code, 1) << none.output;
  EXPECT_NE(none.output.find("message 20614: "), std::string::npos) << none.output;
  EXPECT_TRUE(LinesStartingWith(none.output, "channel ").empty()) << none.output;

  const auto watch = Shell({"open", File("demo.kyr"), "watchdata"});
  ASSERT_EQ(watch.exit_code, 0) << watch.output;
  const auto columns = LinesStartingWith(watch.output, "column ");
  const auto cells = LinesStartingWith(watch.output, "cell ");
  ASSERT_EQ(columns.size(), 6u) << watch.output;  // the titles, $1-X $1-Y $1-Z $2-B and S1
  EXPECT_EQ(columns[5], "column 5 S1");
  // Twenty cells are four values for each of the five axis columns; column 0 holds the titles and
  // has no cells of its own. The loop compares the last six characters, the space and "black", so
  // the cell's value may be anything.
  EXPECT_EQ(cells.size(), 20u);
  for (const std::string& cell : cells) EXPECT_EQ(cell.substr(cell.size() - 6), " black") << cell;
  EXPECT_EQ(LinesStartingWith(watch.output, "watch ").size(), 5u) << watch.output;
  EXPECT_FALSE(LinesStartingWith(watch.output, "help -1:").empty()) << watch.output;

  // The edit names the column first and the row second, while the output prints the row first:
  // "2,0" is cell 0 2, which belongs to $1-Y. The cell shows the text as typed, "+12", but the
  // watch line carries the plain number 12. Column 0 holds the titles, so the edit of "0,0"
  // further down is refused with code 2.
  const auto edited = Shell({"open", File("demo.kyr"), "watchdata", "--set", "2,0=+12", "--select", "5,0", "--page", "1"});
  ASSERT_EQ(edited.exit_code, 0) << edited.output;
  EXPECT_NE(edited.output.find("cell 0 2 +12 red\n"), std::string::npos) << edited.output;
  EXPECT_NE(edited.output.find("watch 1 Y 12 "), std::string::npos) << edited.output;
  EXPECT_EQ(Shell({"open", File("demo.kyr"), "watchdata", "--set", "0,0=1"}).exit_code, 2);
}

}  // namespace
