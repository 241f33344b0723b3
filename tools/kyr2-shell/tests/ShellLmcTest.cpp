// The lost-motion adjustment of the wizard through kyr2-shell on kyr-ncsim's
// demo machine with its operator: plane X-Y of system 1 at radius 10 and the
// speeds 1500 and 3000. The node is stored under its plane's name, the test
// programs are gone from the NC afterwards, and the NC holds the adjusted
// compensation (SSF5 bit 1, LMC1 above 0) on both axes, which at least
// halves the largest quadrant glitch of the demo circle O2000.

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "ShellTestProject.h"
#include "testsupport/circle_glitches.h"

namespace {

class LmcWizardOnSimulatedNc : public kyrshelltest::ShellTestProject {
 protected:
  LmcWizardOnSimulatedNc() : ShellTestProject("kyr2shelllmc") {}
  void SetUp() override {
    ShellTestProject::SetUp();
    socket_ = File("nc.sock");
    setenv("KYR_NCWIRE", socket_.c_str(), 1);
    setenv("KYR_ROOT", File("root").c_str(), 1);
    setenv("KYR_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    const std::string reply_port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    setenv("KYR_DISCOVERY_REPLY_PORT", reply_port.c_str(), 1);
    std::filesystem::create_directories(dir_ / "fs" / "M01" / "PRM");
    kyrtest::WriteText(dir_ / "fs" / "M01" / "PRM" / "ALL.PRM", "%\r\nN1001 3\r\n%");
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", kyrtest::DemoMachine(dir_.path()), "--socket", socket_, "--fs",
        File("fs"), "--discovery-port", "0", "--discovery-reply-port", reply_port, "--speed", "max", "--operator",
        "--print-endpoints"});
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
    const std::string discovery = ncsim_->Line();
    ASSERT_EQ(discovery.rfind("discovery 127.0.0.1:", 0), 0u) << discovery;
    setenv("KYR_DISCOVERY_QUERY_PORT", discovery.substr(discovery.rfind(':') + 1).c_str(), 1);
  }
  kyrtest::ProcessResult Shell(const std::vector<std::string>& args) const { return Run(KYR_SHELL_PROGRAM, args); }
  kyrtest::ProcessResult Nc(std::vector<std::string> args) const {
    args.insert(args.begin(), "--ncwire=" + socket_);
    return Run(KYR_NCTOOL_PROGRAM, args);
  }
  // The quadrant glitches (µm) of the demo circle O2000 (G91 G02 I-10 F2000
  // from where X and Y stand) on the machine as it is: position command and
  // machine position of X and Y sampled every 16 ticks from the program's
  // start (system 1's trigger input XC12, which the PLC holds while a
  // program runs), about the commanded circle's centre, over the turn from
  // 45 to 330 degrees (away from the start and the stop).
  std::array<double, 4> O2000Glitches() {
    kyrtest::ProcessResult sample;
    std::thread sampler([&] {
      sample = Nc({"sample", "1:pcmd", "2:pcmd", "1:mpos", "2:mpos", "--trigger=device:XC12", "--blocks=2", "--timeout=120"});
    });
    bool armed = false;
    for (int i = 0; i < 2000 && !armed; ++i) {
      armed = Nc({"read", "74", "110"}).output == "1\n";
      if (!armed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto run = armed ? Nc({"run", "O2000", "--system=1", "--timeout=120"}) : kyrtest::ProcessResult{};
    sampler.join();
    EXPECT_TRUE(armed);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(sample.exit_code, 0) << sample.output;
    const auto columns = Nc({"columns", (dir_ / "fs" / "M01" / "LOG" / "NCSAMP.BIN").string()});
    EXPECT_EQ(columns.exit_code, 0) << columns.output;
    constexpr double kUnitsPerMm = 2e4;  // the NC's position unit, 0.05 µm
    std::istringstream lines(columns.output);
    std::vector<std::array<double, 4>> records;
    for (std::string line; std::getline(lines, line);) {
      std::array<double, 4> r{};
      if (line.empty() || line[0] == '#') continue;
      std::istringstream cells(line);
      for (double& v : r) cells >> v;
      if (cells) records.push_back(r);
    }
    if (records.empty()) return {};
    // The turn from 45 to 330 degrees about the centre 10 mm left of the start.
    const double sx = records[0][0] / kUnitsPerMm - 10, sy = records[0][1] / kUnitsPerMm;
    std::vector<double> cx, cy, mx, my;
    bool moving = false;
    for (const auto& r : records) {
      const double angle = -std::atan2(r[1] / kUnitsPerMm - sy, r[0] / kUnitsPerMm - sx) * 180 / std::numbers::pi;
      if (!moving && angle >= 45 && angle <= 90) moving = true;
      if (moving && angle < 0 && angle + 360 > 330) break;
      if (!moving) continue;
      cx.push_back(r[0] / kUnitsPerMm), cy.push_back(r[1] / kUnitsPerMm);
      mx.push_back(r[2] / kUnitsPerMm), my.push_back(r[3] / kUnitsPerMm);
    }
    EXPECT_GT(mx.size(), 500u) << "the turn from 45 to 330 degrees";
    // The commanded circle's own centre: the start record may already have
    // moved, and an error of the centre would add a slope to every window.
    const auto centre = kyrtest::CircleCentre(cx, cy);
    for (std::size_t i = 0; i < mx.size(); ++i) mx[i] -= centre[0], my[i] -= centre[1];
    return kyrtest::QuadrantGlitches(mx, my);
  }

  kyrtest::ScopedEnv ncwire_{"KYR_NCWIRE"}, root_{"KYR_ROOT"}, address_{"KYR_DISCOVERY_ADDRESS"},
      query_{"KYR_DISCOVERY_QUERY_PORT"}, reply_{"KYR_DISCOVERY_REPLY_PORT"};
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

// The cells of the "param NAME ..." line of a row.
std::vector<std::string> ParamRow(const std::string& output, const std::string& name) {
  const std::size_t at = output.find("param " + name + " ");
  if (at == std::string::npos) return {};
  std::istringstream line(output.substr(at, output.find('\n', at) - at));
  std::vector<std::string> cells;
  for (std::string cell; line >> cell;) cells.push_back(cell);
  return cells;  // "param", the name, X before, X after, Y before, Y after
}

TEST_F(LmcWizardOnSimulatedNc, AdjustsPlaneXYAndLeavesNoTestProgram) {
  ASSERT_EQ(Shell({"recent"}).exit_code, 0);
  ASSERT_EQ(Shell({"new", "--connect", "127.0.0.1", "--to", File("demo.kyr")}).exit_code, 0);
  const auto bare = O2000Glitches();
  ASSERT_FALSE(HasFailure());
  const auto run = Shell({"open", File("demo.kyr"), "adjust", "lmc", "--planes", "$1-X-Y", "--press",
                          "next,13112=10,13115=1500,13114=3000,13113,start,wait,next", "--timeout", "120",
                          "--screenshot", File("lmc.png")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("step 230 back- stop- cancel-\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("progress 100 "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("node $1X_$1Y_R10F1500F3000\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("$1X_$1Y_R10F1500F3000_001"), std::string::npos) << run.output;  // in the tree
  EXPECT_NE(run.output.find("plane $1-XY 3\n"), std::string::npos) << run.output;
  const auto ssf5 = ParamRow(run.output, "SV082_bit1");
  const auto lmc1 = ParamRow(run.output, "SV016(LMC1)");
  ASSERT_EQ(ssf5.size(), 6u) << run.output;
  ASSERT_EQ(lmc1.size(), 6u) << run.output;
  EXPECT_EQ(ssf5[3], "On");
  EXPECT_EQ(ssf5[5], "On");
  EXPECT_GT(std::stoi(lmc1[3]), 0);
  EXPECT_GT(std::stoi(lmc1[5]), 0);
  // The core writes the test programs without their 'O'; none is left.
  const auto user = dir_ / "fs" / "M01" / "PRG" / "USER";
  for (const auto& entry : std::filesystem::directory_iterator(user))
    EXPECT_EQ(entry.path().filename().string().find("KYROLITH"), std::string::npos) << entry.path();
  EXPECT_TRUE(std::filesystem::exists(File("lmc.png")));

  // The crossings of O2000's turn at 90, 180 and 270 degrees.
  const auto adjusted = O2000Glitches();
  const double before = *std::max_element(bare.begin(), bare.end());
  const double after = *std::max_element(adjusted.begin(), adjusted.end());
  std::printf("O2000: largest quadrant glitch %.3f -> %.3f um; per crossing 90/180/270: %.3f/%.3f/%.3f -> %.3f/%.3f/%.3f\n",
              before, after, bare[1], bare[2], bare[3], adjusted[1], adjusted[2], adjusted[3]);
  EXPECT_GT(before, 1.0) << "the bare machine glitches";
  EXPECT_LE(after, 0.5 * before);
}

}  // namespace
