// nctool as a user runs it, against a kyr-ncsim of the demo machine.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "testsupport/test_support.h"

namespace {

class NcTool : public testing::Test {
 protected:
  kyrtest::ScopedEnv config_{"KYR_KVOCFG"}, namespace_{"KYR_IPC_NAMESPACE"};
  void SetUp() override {
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    // No configuration file: machine 1 is served by the socket of --ncwire.
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("nctool").c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::BackgroundProcess>(
        std::vector<std::string>{KYR_NCSIM_PROGRAM, "--machine",
                                 (kyrtest::SourceDir() / "resources/machines/zk5-demo.ini").string(), "--socket",
                                 socket_, "--print-endpoints"},
        "ncwire " + socket_ + "\n");
    ASSERT_TRUE(ncsim_->ok());
  }
  kyrtest::ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_});
    return kyrtest::RunProcess(args);
  }
  kyrtest::TempDir dir_;
  std::string socket_;
  std::unique_ptr<kyrtest::BackgroundProcess> ncsim_;
};

TEST_F(NcTool, ReadsTheDemoMachine) {
  const auto info = Run({"info"});
  ASSERT_EQ(info.exit_code, 0) << info.output;
  EXPECT_EQ(info.output,
            "family ZK5\nsoftware version C1ZK5-0150K000-D0\nsystem 1 axes X,Y,Z\nsystem 2 axes B\n");
  const auto names = Run({"read", "59", "1", "--system=1", "--axes=1,2,3", "--type=text"});
  EXPECT_EQ(names.output, "X\nY\nZ\n");
  EXPECT_EQ(Run({"write", "40", "4", "250", "--axis=1", "--type=int16"}).exit_code, 0);
  EXPECT_EQ(Run({"read", "40", "4", "--axis=1", "--type=int16"}).output, "250\n");
  const auto missing = Run({"read", "9999", "1"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.output.find("0x8004019D"), std::string::npos) << missing.output;
  EXPECT_EQ(Run({"read", "x", "1"}).exit_code, 2);
  EXPECT_EQ(Run({"frobnicate"}).exit_code, 2);
}

TEST_F(NcTool, MebibyteFileRoundTrip) {
  std::string data(1 << 20, '\0');
  std::mt19937 random(7);
  for (auto& c : data) c = static_cast<char>(random());
  kyrtest::WriteText(dir_ / "big.bin", data);
  const auto put = Run({"put", (dir_ / "big.bin").string(), "M01:\\PRG\\USER\\BIG.BIN"});
  ASSERT_EQ(put.exit_code, 0) << put.output;
  const auto ls = Run({"ls", "M01:\\PRG\\USER\\"});
  EXPECT_NE(ls.output.find("   1048576 "), std::string::npos) << ls.output;
  const auto get = Run({"get", "M01:\\PRG\\USER\\BIG.BIN", (dir_ / "back.bin").string()});
  ASSERT_EQ(get.exit_code, 0) << get.output;
  EXPECT_TRUE(kyrtest::ReadText(dir_ / "back.bin") == data) << "byte for byte";

  // A failed get leaves an existing local file as it was.
  kyrtest::WriteText(dir_ / "keep.bin", "keep");
  EXPECT_EQ(Run({"get", "M01:\\PRG\\USER\\NONE", (dir_ / "keep.bin").string()}).exit_code, 1);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "keep.bin"), "keep");
}

TEST_F(NcTool, NoAnswerOnceTheNcIsGone) {
  ncsim_->Kill();
  const auto info = Run({"info"});
  EXPECT_EQ(info.exit_code, 1);
  EXPECT_NE(info.output.find("did not answer (0x81000110)"), std::string::npos) << info.output;
}

}  // namespace

namespace {

TEST_F(NcTool, RunsAProgramAndASamplingAndPrintsItsColumns) {
  kyrtest::WriteText(dir_ / "O3000", "G91 G01 X0.2 F600\nM30\n");
  ASSERT_EQ(Run({"put", (dir_ / "O3000").string(), "M01:\\PRG\\USER\\O3000"}).exit_code, 0);
  const auto run = Run({"run", "O3000", "--system=1"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, "O3000 finished\n");
  EXPECT_EQ(Run({"read", "1300", "5", "--system=1"}).output, "2\n");  // the program has run

  kyrtest::WriteText(dir_ / "O3001", "G01 X5 Q1 F600\n");
  ASSERT_EQ(Run({"put", (dir_ / "O3001").string(), "M01:\\PRG\\USER\\O3001"}).exit_code, 0);
  const auto alarm = Run({"run", "O3001", "--system=1"});
  EXPECT_EQ(alarm.exit_code, 1);
  EXPECT_NE(alarm.output.find("NC alarm: address Q"), std::string::npos) << alarm.output;

  const auto sample = Run({"sample", "1:pfb", "1:vfb", "--period=2"});
  ASSERT_EQ(sample.exit_code, 0) << sample.output;
  EXPECT_EQ(sample.output, "1024 records in M01:\\LOG\\NCSAMP.BIN\n");
  ASSERT_EQ(Run({"get", "M01:\\LOG\\NCSAMP.BIN", (dir_ / "s.bin").string()}).exit_code, 0);
  const auto columns = Run({"columns", (dir_ / "s.bin").string()});
  ASSERT_EQ(columns.exit_code, 0) << columns.output;
  const std::string header = "# period 2 ticks, 2 channels: 0x1000301 0x1001101\n";
  ASSERT_EQ(columns.output.rfind(header, 0), 0u) << columns.output.substr(0, 200);
  // X has settled at 0.2 mm plus the backlash compensation of 2 µm (2,020
  // units of 0.1 µm) by the last record; the first depends on how soon the
  // sampling followed the run in wall time.
  const auto last = columns.output.rfind('\n', columns.output.size() - 2) + 1;
  EXPECT_NEAR(std::stod(columns.output.substr(last)), 2020, 5) << columns.output.substr(last);
  EXPECT_EQ(std::count(columns.output.begin(), columns.output.end(), '\n'), 1025);
  EXPECT_EQ(Run({"sample", "1:speed"}).exit_code, 2);
}

}  // namespace
