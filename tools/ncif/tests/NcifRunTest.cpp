// ncif's runs as a user starts them, against a kyr-ncsim of the demo
// machine running as fast as it computes: a sampling armed on the trigger
// input and started with a program, an M-sequence run, a program run, the
// machine compensations off and back on, and a run interrupted while armed.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/test_support.h"

namespace {

namespace fs = std::filesystem;

class NcifRun : public testing::Test {
 protected:
  void SetUp() override {
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("ncif-run").c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::BackgroundProcess>(
        std::vector<std::string>{KYR_NCSIM_PROGRAM, "--machine", kyrtest::DemoMachine(dir_.path(), {}), "--socket",
                                 socket_, "--fs", (dir_ / "fs").string(), "--discovery-port", "0", "--speed", "max",
                                 "--print-endpoints"},
        "ncwire " + socket_ + "\n");
    ASSERT_TRUE(ncsim_->ok());
  }
  std::vector<std::string> Ncif(std::vector<std::string> args) const {
    args.insert(args.begin(), {KYR_NCIF_PROGRAM, "--ncwire=" + socket_});
    return args;
  }
  kyrtest::ProcessResult Run(std::vector<std::string> args) { return kyrtest::RunProcess(Ncif(std::move(args))); }
  // An NC item as nctool reads it.
  std::string Read(const std::vector<std::string>& where) {
    std::vector<std::string> args = {KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_, "read"};
    args.insert(args.end(), where.begin(), where.end());
    return kyrtest::RunProcess(args).output;
  }
  void Program(const std::string& name, const std::string& text) {
    kyrtest::WriteText(dir_ / name, text);
    ASSERT_EQ(Run({"put", (dir_ / name).string(), "NCPRG/" + name}).exit_code, 0);
  }
  static std::string Check(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/python3", "-B",
                                     (kyrtest::SourceDir() / "tools/ncif/tests/interop/smp_run_check.py").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = kyrtest::RunProcess(argv);
    return r.exit_code == 0 ? "" : r.output;
  }

  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"};
  kyrtest::TempDir dir_;
  std::string socket_;
  std::unique_ptr<kyrtest::BackgroundProcess> ncsim_;
};

// X's speed feedback and command, armed on system 1's trigger input, which
// the program's start sets: every value is its item's low word / 100 in the
// NC's file, and X's feed F1000 at 10 mm a turn shows as 100 r/min.
TEST_F(NcifRun, ASamplingArmedOnTheTriggerInputFollowsTheProgram) {
  KYR_REQUIRE_PYTHON("numpy");
  Program("O7001", "G91 G01 X60. F1000\nM30\n");
  const auto out = dir_ / "x.csv";
  const auto r = Run({"sample", "--trigger", "input", "--program", "NCPRG/O7001", "--seconds", "2", "--out",
                      out.string(), "1:1:7", "1:1:9"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("period 1.7777777777777777\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("records 1536\n"), std::string::npos) << r.output;
  EXPECT_EQ(Check({"sample", (dir_ / "fs/M01/LOG/NCSAMP.BIN").string(), out.string(), "100"}), "");
  // The trigger stays as the run set it: system 1's input, no end trigger.
  EXPECT_EQ(Run({"trigger-get"}).output, "start 0 XC12\nend 1\nsystem 1\ndelay 0\nvalue 0\n");
  EXPECT_EQ(Read({"74", "110"}), "3\n");  // finished, and given back
  EXPECT_EQ(Run({"--plugin", "NCDataSampling", "lock"}).output.substr(0, 7), "lock 0\n");
}

// X's drive injects the M-sequence into its torque command while X feeds
// slowly: the transfer from the torque command to the speed shows the
// machine's two resonances.
TEST_F(NcifRun, AnMSequenceRunShowsTheResonances) {
  KYR_REQUIRE_PYTHON("numpy", "scipy");
  Program("O7002", "G91 G01 X20. F100\nM30\n");
  const auto out = dir_ / "m.csv";
  const auto r = Run({"msig", "1", "1", "--signals", "16,1", "--data", "16384", "--point", "2", "--program",
                      "NCPRG/O7002", "--out", out.string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("records 16384\n"), std::string::npos) << r.output;
  EXPECT_EQ(Check({"msig", out.string(), "0.22222222222222221", "620", "1450"}), "");
  // The drive's sampling word is off again.
  EXPECT_EQ(Read({"74", std::to_string(10000 + 16 * 69), "--system=1", "--axis=1"}), "0\n");
}

// Without a program the cycle start itself starts the armed run: the axis
// is excited at rest, and the NC is given back with its sampling ended.
TEST_F(NcifRun, AnMSequenceRunWithoutAProgramExcitesTheAxisAtRest) {
  const auto r = Run({"msig", "1", "1", "--data", "2048", "--out", (dir_ / "rest.csv").string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("records 2048\n"), std::string::npos) << r.output;
  EXPECT_NE(Read({"74", "110"}), "1\n");
  EXPECT_EQ(Run({"--plugin", "FreqRsps", "lock"}).output.substr(0, 7), "lock 0\n");
}

TEST_F(NcifRun, AProgramRunsToItsEnd) {
  Program("O7003", "G91 G01 Y5. F3000\nM30\n");
  const auto r = Run({"run", "1", "NCPRG/O7003"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output, "condition RDY\n");
  EXPECT_EQ(Run({"run", "9", "NCPRG/O7003"}).output, "atsif result 11\n");
}

// Off and back on: the NC's compensation values are as they were.
TEST_F(NcifRun, TheCompensationsComeBackAsTheyWere) {
  const std::vector<std::vector<std::string>> items = {{"53", "142", "--type=int16"}, {"53", "143", "--type=int16"},
                                                       {"59", "63", "--axis=1", "--type=int16"},
                                                       {"59", "64", "--axis=2", "--type=int16"}};
  std::vector<std::string> before;
  for (const auto& item : items) before.push_back(Read(item));
  EXPECT_NE(before[0], "0\n");
  // Standard input that ends at once: switched off and straight back on.
  std::vector<std::string> args = Ncif({"comp", "off"});
  args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" </dev/null"});
  const auto r = kyrtest::RunProcess(args);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output, "comp off\ncomp on\n");
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(Read(items[i]), before[i]) << i;
}

// A run waiting for a trigger that never comes, interrupted: the NC's
// sampling is ended, the NC lock is free again, and the failure is said on
// stderr (the process's stdout is thrown away here).
TEST_F(NcifRun, AnInterruptedRunStopsTheSamplingAndGivesTheNcBack) {
  auto args = Ncif({"sample", "--trigger", "input", "--seconds", "30", "1:1:7"});
  args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null"});
  kyrtest::LineProcess sample(args);
  bool armed = false;
  for (int i = 0; i < 400 && !armed; ++i) {
    armed = Read({"74", "110"}) == "1\n";
    if (!armed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(armed);
  sample.Signal(SIGINT);
  EXPECT_EQ(sample.Line(), "ncif: interrupted");
  EXPECT_EQ(sample.Wait(), 1);
  EXPECT_NE(Read({"74", "110"}), "1\n");
  EXPECT_EQ(Run({"--plugin", "NCDataSampling", "lock"}).output.substr(0, 7), "lock 0\n");
}

}  // namespace
