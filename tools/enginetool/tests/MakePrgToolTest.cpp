// enginetool makeprg and pilist as a user runs them, against a kyr-ncsim of
// the demo machine.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/test_support.h"

namespace {

namespace fs = std::filesystem;

// In the program text expected below, 2000 comes back as F2000. and 10 as I10.
const std::string kCircle = "PI5=\"$1-X\"&PI6=\"$1-Y\"&PI12=2000&PI13=10&PI14=1&PI21=0&PI103=30";

// Gives each test its own simulator, temporary directory, socket and IPC namespace, so nothing one
// test leaves on the NC is seen by the next. SetUp is the point of variation: a derived fixture
// overrides it to call Start with other machine settings, and Start then still runs just once per
// test.
class MakePrgTool : public testing::Test {
 protected:
  void SetUp() override { Start({}); }
  void Start(const std::vector<std::pair<std::string, std::string>>& changes) {
    const std::string machine = kyrtest::DemoMachine(dir_.path(), changes);
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    // These are set before the simulator is launched because a child process takes its environment
    // at its start. The final 1 replaces a value that is already set.
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("enginetool-mp").c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::BackgroundProcess>(
        std::vector<std::string>{KYR_NCSIM_PROGRAM, "--machine", machine, "--socket", socket_, "--fs",
                                 (dir_ / "fs").string(), "--discovery-port", "0", "--speed", "max",
                                 "--print-endpoints"},
        "ncwire " + socket_ + "\n");
    // A fatal assertion only leaves Start, but googletest skips the test body after one in SetUp,
    // so no test runs without its simulator.
    ASSERT_TRUE(ncsim_->ok());
  }
  // Takes its arguments by value so that the program and the common options can be put in front:
  // {"pilist", X} becomes program, --ncwire, --type ZK5, pilist, X.
  kyrtest::ProcessResult Engine(std::vector<std::string> args) const {
    args.insert(args.begin(), {KYR_ENGINETOOL_PROGRAM, "--ncwire=" + socket_, "--type", "ZK5"});
    return kyrtest::RunProcess(args);
  }
  kyrtest::ProcessResult Nc(std::vector<std::string> args) const {
    args.insert(args.begin(), {KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_});
    return kyrtest::RunProcess(args);
  }
  // The program names the NC lists, the last word of each row.
  std::vector<std::string> Programs() const {
    std::vector<std::string> names;
    std::istringstream rows(Nc({"ls", "M01:\\PRG\\USER\\"}).output);
    // The name is what follows the row's last space; a row without a space adds nothing.
    for (std::string row; std::getline(rows, row);)
      if (const auto space = row.rfind(' '); space != std::string::npos) names.push_back(row.substr(space + 1));
    return names;
  }
  static std::string Template(const std::string& name) { return std::string(KYR_PRG_TEMPLATE_DIR) + "/" + name; }

  // Member order matters: ncsim_ is declared last and so destroyed first, while dir_ with its
  // socket still exists, and the environment guards go last of all.
  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"};
  kyrtest::TempDir dir_;
  std::string socket_;
  std::unique_ptr<kyrtest::BackgroundProcess> ncsim_;
};

// Tests compare the whole list, order included, so a lost program fails them as surely as an extra
// one.
const std::vector<std::string> kDemoPrograms = {"O1000", "O2000"};

// The program made into the NC is listed there, holds the bytes of the same
// call into a local file and runs to its end.
TEST_F(MakePrgTool, TheNcProgramEqualsTheLocalFileAndRuns) {
  const auto made = Engine({"makeprg", Template("CircleErrorM"), kCircle, "--nc", "NCPRG/4321"});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  EXPECT_EQ(Programs(), (std::vector<std::string>{"4321", "O1000", "O2000"}));
  const fs::path out = dir_ / "4321.prg";
  ASSERT_EQ(Engine({"makeprg", Template("CircleErrorM"), kCircle, "--out", out.string()}).exit_code, 0);
  ASSERT_EQ(Nc({"get", "M01:\\PRG\\USER\\4321", (dir_ / "4321.nc").string()}).exit_code, 0);
  // The literal text pins the content. Comparing only the two copies would pass if both were wrong
  // in the same way.
  EXPECT_EQ(kyrtest::ReadText(out), "(CIRCLE ERROR)\r\nG64\r\nG91G17\r\nN1G02X0Y0I10.F2000.\r\nM30\r\n");
  EXPECT_EQ(kyrtest::ReadText(dir_ / "4321.nc"), kyrtest::ReadText(out));
  const auto run = Nc({"run", "4321"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, "4321 finished\n");

  // PI8 is listed although kCircle does not give it and the program was still made, so a listed
  // input is not necessarily a required one.
  const auto list = Engine({"pilist", Template("CircleErrorM")});
  EXPECT_EQ(list.exit_code, 0);
  EXPECT_EQ(list.output, "PO1=\"PI5\"&PO2=\"PI6\"&PO3=\"PI8\"&PO4=\"PI12\"&PO5=\"PI13\"&PO6=\"PI14\"&PO7=\"PI21\"&PO8=\"PI103\"\n");
}

// A refused input prints its sub-errors and the code; it leaves no program on
// the NC and the local file as it was.
TEST_F(MakePrgTool, ARefusedInputLeavesNoProgram) {
  // Two values are bad, a carriage return inside PI12 and 1000 for PI14. The expected ER12 and
  // ER14 show that checking goes on after the first refusal.
  const std::string refused = "PI5=\"$1-X\"&PI6=\"$1-Y\"&PI12=20\r00&PI14=1000";
  const auto nc = Engine({"makeprg", Template("CircleErrorM"), refused, "--nc", "NCPRG/4322"});
  EXPECT_EQ(nc.exit_code, 1);
  EXPECT_EQ(nc.output, "ER12=\"1\"&ER14=\"13\"\nengine result 4: a missing or invalid argument\n");
  EXPECT_EQ(Programs(), kDemoPrograms);

  const fs::path out = dir_ / "kept.prg";
  // The file exists beforehand, so a refusal that truncated or deleted it would be noticed.
  kyrtest::WriteText(out, "(KEPT)\r\n");
  EXPECT_EQ(Engine({"makeprg", Template("CircleErrorM"), refused, "--out", out.string()}).exit_code, 1);
  EXPECT_EQ(kyrtest::ReadText(out), "(KEPT)\r\n");

  const auto missing = Engine({"makeprg", (dir_ / "NoSuchTemplate").string(), kCircle, "--nc", "NCPRG/4323"});
  EXPECT_EQ(missing.output, "ER1=\"14\"\nengine result 5: a file could not be opened\n");
  EXPECT_EQ(Programs(), kDemoPrograms);
}

// A program that fills the NC's disk part-way is deleted again.
class MakePrgToolSmallDisk : public MakePrgTool {
 protected:
  void SetUp() override { Start({{"DiskSize", "8192"}}); }
};

TEST_F(MakePrgToolSmallDisk, AProgramTheNcCannotHoldIsDeletedAgain) {
  const fs::path long_block = dir_ / "LongBlock";
  // One block is 7 + 90 + 1 = 98 characters before its line end, so the 100 passes asked for with
  // PI14 need at least 9800, more than the DiskSize of 8192.
  kyrtest::WriteText(long_block, "<LOOP_START>\n<NCODE>G04X1.(" + std::string(90, 'A') + ")\n<LOOP_END>\nM30\n");
  const auto made = Engine({"makeprg", long_block.string(), "PI14=100", "--nc", "NCPRG/4324"});
  EXPECT_EQ(made.exit_code, 1);
  EXPECT_EQ(made.output, "engine result 16: a template line could not be read, replaced or written\n");
  EXPECT_EQ(Programs(), kDemoPrograms);
}

// Protected programs refuse the NC program before anything is deleted.
class MakePrgToolProtected : public MakePrgTool {
 protected:
  void SetUp() override { Start({{"Protect", "1"}}); }
};

TEST_F(MakePrgToolProtected, ProgramsAreLeftAlone) {
  // O1000 is already on the NC, so a makeprg that deleted the old program before meeting the
  // protection would show as a gap in the list.
  const auto made = Engine({"makeprg", Template("PEND"), "PI103=30", "--nc", "NCPRG/O1000"});
  EXPECT_EQ(made.exit_code, 1);
  EXPECT_EQ(made.output, "engine result 83: the NC's programs are protected\n");
  EXPECT_EQ(Programs(), kDemoPrograms);
}

TEST_F(MakePrgTool, WrongCommandLinesAreUsageErrors) {
  // Among the cases are no target, two targets, a target without NCPRG/ or without a name after
  // it, and options given to a command that does not take them. They must end with 2, apart from
  // the 1 of a refused input.
  const std::vector<std::vector<std::string>> wrong = {
      {"makeprg", Template("PEND"), "PI103=30"},
      {"makeprg", Template("PEND"), "PI103=30", "--out", (dir_ / "a").string(), "--nc", "NCPRG/1"},
      {"makeprg", Template("PEND"), "PI103=30", "--nc", "4321"},
      {"makeprg", Template("PEND"), "PI103=30", "--nc", "NCPRG/"},
      {"makeprg", (dir_ / "a&b").string(), "--out", (dir_ / "a").string()},
      {"makeprg"},
      {"pilist"},
      {"pilist", Template("PEND"), "PI103=30"},
      {"pilist", Template("PEND"), "--out", (dir_ / "a").string()},
      {"fr", "--axis", "$1-X", "--nc", "NCPRG/1"},
  };
  for (const auto& args : wrong) {
    const auto r = Engine(args);
    // The loop goes on after a failure; the argument count and the output help to tell which case
    // it was.
    EXPECT_EQ(r.exit_code, 2) << args.size() << " " << r.output;
  }
  // Several of the lines name this file as their output, so they must be refused before it is
  // opened.
  EXPECT_FALSE(fs::exists(dir_ / "a"));
}

}  // namespace
