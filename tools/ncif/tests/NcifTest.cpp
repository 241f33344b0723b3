// ncif as a user runs it, against a kyr-ncsim of the demo machine.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "testsupport/test_support.h"

namespace {

class Ncif : public testing::Test {
 protected:
  void SetUp() override {
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("ncif").c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::BackgroundProcess>(
        std::vector<std::string>{KYR_NCSIM_PROGRAM, "--machine",
                                 (kyrtest::SourceDir() / "resources/machines/zk5-demo.ini").string(), "--socket",
                                 socket_, "--print-endpoints"},
        "ncwire " + socket_ + "\n");
    ASSERT_TRUE(ncsim_->ok());
  }
  kyrtest::ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {KYR_NCIF_PROGRAM, "--ncwire=" + socket_});
    return kyrtest::RunProcess(args);
  }
  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"};
  kyrtest::TempDir dir_;
  std::string socket_;
  std::unique_ptr<kyrtest::BackgroundProcess> ncsim_;
};

TEST_F(Ncif, LayoutOfTheDemoMachine) {
  const auto r = Run({"--type", "ZK5", "--log", (dir_ / "zovora.log").string(), "layout"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output,
            "systems 4\nsystem 1 axes 3\nsystem 2 axes 1\nsystem 3 axes 0\nsystem 4 axes 1\n"
            "plc-available 1\nspindle-available 1\n");
  const std::string log = kyrtest::ReadText(dir_ / "zovora.log");
  EXPECT_NE(log.find("Connection Attempts IP:(127.0.0.1), PORT:(683)"), std::string::npos) << log;
}

TEST_F(Ncif, TheSecondPluginWaitsForTheHolder) {
  const auto r = Run({"--plugin", "NCDataSampling", "lock"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output, "lock 0\nlock-second 10\nunlock-second 0\nlock-second 10\nunlock 0\n");
  // A device handle never takes the NC.
  EXPECT_EQ(Run({"lock"}).output, "lock 10\nlock-second 10\nunlock-second 0\nlock-second 10\nunlock 0\n");
}

TEST_F(Ncif, CommunicationSettingsAndFailures) {
  EXPECT_EQ(Run({"comm", "get", "2"}).output, "127.0.0.1,683\n");
  EXPECT_EQ(Run({"comm", "set", "3", "ZK5QJX"}).exit_code, 0);
  EXPECT_EQ(Run({"comm", "get", "3"}).output, "ZK5QJX\n");
  const auto refused = Run({"comm", "set", "0", "TCP\nDevice=COM1"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.output, "atsif result 1\n");
  EXPECT_EQ(Run({"comm", "get", "7"}).output, "atsif result 11\n");
  EXPECT_EQ(Run({"--type", "NOSUCH", "layout"}).exit_code, 2);
  EXPECT_EQ(Run({"frobnicate"}).exit_code, 2);
}

TEST_F(Ncif, AnNcThatIsGoneFailsTheConnection) {
  ncsim_->Stop();
  const auto r = Run({"layout"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.output, "atsif result 8\n");
}

}  // namespace
