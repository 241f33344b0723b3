// kyr2-shell's curve views on a time node projtool made of X's speed
// command, droop, motor speed and current feedback: the overshoot and load
// inertia boxes, the curve-change cycle, the torque view over the drive and
// motor lines of TorqChar.csv, the torque panel's choices, and the torque
// view refused without the table.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/test_support.h"

namespace {

// 8100 rows of 8/9 ms: after 100 rows at rest, blocks of 1000 rows moving
// at +3000, resting, at -3000 and resting, twice. The droop follows the
// command with a spike of a third ten rows into each move; the current is
// 60 % while the move starts, 5 % while it goes on.
std::string SampledText() {
  std::string text = "1,8100,4,X,4,1,\nAxis:X;Load inertia R.(Calc.):310%\nnames\nmm/min,um,r/min,%\n";
  for (int i = 0; i < 8100; ++i) {
    const int block = i < 100 ? -1 : (i - 100) / 1000;
    const int in = (i - 100) % 1000;
    const double command = block < 0 || block % 2 ? 0.0 : (block % 4 == 0 ? 3000.0 : -3000.0);
    const double droop = command / 3.0 * (in == 10 ? 1.3 : 1.0);
    const double current = command == 0.0 ? 0.0 : (command > 0 ? 1 : -1) * (in < 30 ? 60.0 : 5.0);
    char row[96];
    std::snprintf(row, sizeof row, "%.1f,%.1f,%.1f,%.1f\n", command, droop, command / 10.0, current);
    text += row;
  }
  return text;
}

std::vector<double> Numbers(const QJsonValue& array) {
  std::vector<double> numbers;
  for (const QJsonValue& v : array.toArray()) numbers.push_back(v.toDouble());
  return numbers;
}

class Kyr2ShellViews : public testing::Test {
 protected:
  void SetUp() override {
    chmod(dir_.path().c_str(), 0700);
    kyrtest::WriteText(dir_ / "TorqChar.csv", "KVD-20A,KVD-20*,KVM-104,KVM-104,0,0,3000,2000,4000,24,12,8,6\r\n");
    Programs({{"TorqChar.csv", dir_ / "TorqChar.csv"}});
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    std::filesystem::create_directories(dir_ / "registry");
    setenv("KYR_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("kyr2views").c_str(), 1);
    kyrtest::WriteText(dir_ / "d.txt", SampledText());
    ASSERT_EQ(Run(KYR_PROJTOOL_PROGRAM, {"new", File("v.kyr"), "--nc-axes", "3"}).exit_code, 0);
    const auto added = Run(KYR_PROJTOOL_PROGRAM, {"addnode", File("v.kyr"), "--type", "106", "--channels",
                                                  "1:X:13492,1:X:13488,1:X:13495,1:X:13496", "--data", File("d.txt")});
    ASSERT_EQ(added.exit_code, 0) << added.output;
  }
  // A program folder of the build's programs, with `replaced` files of its own.
  void Programs(const std::vector<std::pair<std::string, std::filesystem::path>>& replaced) {
    const auto folder = dir_ / ("bin" + std::to_string(++folders_));
    setenv("KYR_PROGRAM_DIR", kyrtest::LinkedProgramFolder(folder, replaced).c_str(), 1);
  }

  static kyrtest::ProcessResult Run(const char* program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    return kyrtest::RunProcess(args);
  }
  kyrtest::ProcessResult Shell(std::vector<std::string> args) const {
    args.insert(args.begin(), {"open", File("v.kyr")});
    return Run(KYR_SHELL_PROGRAM, args);
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  kyrtest::ScopedEnv program_{"KYR_PROGRAM_DIR"}, registry_{"KYR_REGISTRY_DIR"}, data_{"XDG_DATA_HOME"},
      config_{"XDG_CONFIG_HOME"}, runtime_{"XDG_RUNTIME_DIR"}, namespace_{"KYR_IPC_NAMESPACE"};
  kyrtest::TempDir dir_;
  int folders_ = 0;
};

TEST_F(Kyr2ShellViews, BoxesOfTheTimeGraphAndTheCycle) {
  const auto boxes = Shell({"curves", "1", "--boxes"});
  ASSERT_EQ(boxes.exit_code, 0) << boxes.output;
  // The droop (curve 1): the spike at row 110 (0.098 s) 300 um above its
  // plateau of 1000 um, the moves end at rows 1100 and 3100, the negative
  // one starts at 2100.
  EXPECT_NE(boxes.output.find("overshoot 1\t0.098sec  \t300.000um \t0.978sec  \t0.000um   \t1.876sec  \t300.000um \t"
                              "2.756sec  \t0.000um   \n"),
            std::string::npos)
      << boxes.output;
  EXPECT_EQ(boxes.output.find("overshoot 0"), std::string::npos) << "a speed command has no box";
  EXPECT_NE(boxes.output.find("inertia Load inertia R.(Calc.)\ninertia $1-X:310%\n"), std::string::npos)
      << boxes.output;

  const auto cycle = Shell({"cycle", "1"});
  ASSERT_EQ(cycle.exit_code, 0) << cycle.output;
  EXPECT_NE(cycle.output.find("cycle 17122 17874 17122\n"), std::string::npos) << cycle.output;
}

TEST_F(Kyr2ShellViews, TheTorqueViewAndItsPanel) {
  const auto json = Shell({"curves", "1", "--view", "torque", "--format", "json"});
  ASSERT_EQ(json.exit_code, 0) << json.output;
  const std::string last = json.output.substr(json.output.rfind("\n{") + 1);
  const QJsonObject out = QJsonDocument::fromJson(QByteArray::fromStdString(last)).object();
  const QJsonArray curves = out["curves"].toArray();
  ASSERT_EQ(curves.size(), 3) << last.substr(0, 300);
  // Percent of the rated 8 Nm: 24 Nm is 300 %, 12 Nm 150 %, 6 Nm 75 %.
  EXPECT_EQ(Numbers(curves[0].toObject()["y"]), (std::vector<double>{300, 300, 150}));
  EXPECT_EQ(Numbers(curves[0].toObject()["x"]), (std::vector<double>{0, 2000, 4000}));
  EXPECT_EQ(Numbers(curves[1].toObject()["y"]), (std::vector<double>{100, 75, 0}));
  const QJsonObject measured = curves[2].toObject();
  EXPECT_EQ(measured["vert_unit"].toString(), QStringLiteral("[%]"));
  const QJsonArray x = measured["x"].toArray(), y = measured["y"].toArray();
  ASSERT_EQ(x.size(), 8100);
  EXPECT_EQ(x[2110].toDouble(), 300.0) << "the motor speed without its sign";
  EXPECT_EQ(y[2110].toDouble(), 60.0);

  const auto panel = Shell({"graph", "1", "command", "17874", "torque", ",,,Current feedback[Nm]", "--screenshot",
                            File("torque.png")});
  ASSERT_EQ(panel.exit_code, 0) << panel.output;
  EXPECT_NE(panel.output.find("panel $1-X|KVM-104|KVD-20A|Current feedback[Nm]\n"), std::string::npos)
      << panel.output;
  EXPECT_NE(panel.output.find("curve 2 8100 [Nm]\n"), std::string::npos) << panel.output;
  EXPECT_NE(Shell({"graph", "1", "torque", "$1-X"}).exit_code, 0) << "no panel on the time view";
}

TEST_F(Kyr2ShellViews, NoTorqueViewWithoutTheTable) {
  kyrtest::WriteText(dir_ / "empty.csv", "");
  Programs({{"TorqChar.csv", dir_ / "empty.csv"}});
  const auto refused = Shell({"curves", "1", "--view", "torque"});
  EXPECT_NE(refused.exit_code, 0);
  EXPECT_NE(refused.output.find("17877"), std::string::npos) << refused.output;
}

}  // namespace
