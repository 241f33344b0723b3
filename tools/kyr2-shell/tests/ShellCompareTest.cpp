// kyr2-shell's compare mode on projects projtool made: two time nodes of
// sampled moves in one compare window, the time offset dialog's edit and
// the shift in whole sampling periods it gives, leaving compare, the limit
// of eight nodes, and the channel reversal and curve type dialogs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "testsupport/test_support.h"

namespace {

// The period of the sampled text below, in seconds.
constexpr double kPeriod = 128.0 / 9.0 / 1000.0;

// Gives each test its own temporary folder for programs, settings, registry and data, so that
// nothing is read from or left in the user's own folders. The tests run projtool and the shell as
// separate processes and judge them by exit code and printed text.
class Kyr2ShellCompare : public testing::Test {
 protected:
  void SetUp() override {
    // The folder also serves as XDG_RUNTIME_DIR, which must be accessible to its owner alone.
    chmod(dir_.path().c_str(), 0700);
    const auto programs = kyrtest::LinkedProgramFolder(dir_ / "bin", {});
    setenv("KYR_PROGRAM_DIR", programs.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    std::filesystem::create_directories(dir_ / "registry");
    setenv("KYR_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    // A unique namespace keeps tests that run at the same time from meeting each other's
    // processes.
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("kyr2compare").c_str(), 1);
  }

  // A project of `nodes` time nodes, each a move sampled every 128 ticks
  // that starts one sample later than the one before.
  void MakeProject(int nodes) {
    ASSERT_EQ(Run(KYR_PROJTOOL_PROGRAM, {"new", File("c.kyr"), "--nc-axes", "3"}).exit_code, 0);
    for (int n = 0; n < nodes; ++n) {
      std::ostringstream text;
      // The stream's default of six digits writes the period as 14.2222, in milliseconds.
      text << "1,100,2," << kPeriod * 1000 << ",8,1,,0,0\n\nposition,speed\nmm,mm/min\n";
      for (int i = 0; i < 100; ++i) {
        // Position stays at 0 up to sample n and then follows the same curve for each node. Node 1
        // has at sample 2 the 1 - cos(0.1) that node 0 has at sample 1.
        const double s = i <= n ? 0.0 : 1.0 - std::cos(0.1 * (i - n));
        text << s << "," << 60.0 * std::sin(0.1 * (i - n)) << "\n";
      }
      const std::string data = File("n" + std::to_string(n) + ".txt");
      std::ofstream(data) << text.str();
      // Counting from 10 keeps the last part of the time two digits wide, 10 to 18 for the nine
      // nodes of the largest project here, and gives each node a different time.
      const auto added = Run(KYR_PROJTOOL_PROGRAM, {"addnode", File("c.kyr"), "--type", "106", "--data", data, "--time",
                                                    "2612180700" + std::to_string(10 + n)});
      // A failed ASSERT leaves this helper but not the test that called it, so the test's own
      // checks still run afterwards.
      ASSERT_EQ(added.exit_code, 0) << added.output;
    }
  }

  static kyrtest::ProcessResult Run(const char* program, std::vector<std::string> args) {
    // The program's path goes first, as the argument list includes the program itself.
    args.insert(args.begin(), program);
    return kyrtest::RunProcess(args);
  }
  // Each call is a new process that opens the project again. Compare mode and the compare window
  // do not carry over, which is why the argument lists below switch the mode on themselves.
  kyrtest::ProcessResult Shell(std::vector<std::string> args) {
    args.insert(args.begin(), {"open", File("c.kyr")});
    return Run(KYR_SHELL_PROGRAM, args);
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  // These name the six variables that SetUp changes. A variable newly set there belongs in this
  // list too.
  kyrtest::ScopedEnv program_{"KYR_PROGRAM_DIR"}, registry_{"KYR_REGISTRY_DIR"}, data_{"XDG_DATA_HOME"},
      config_{"XDG_CONFIG_HOME"}, runtime_{"XDG_RUNTIME_DIR"}, namespace_{"KYR_IPC_NAMESPACE"};
  kyrtest::TempDir dir_;
};

// Looks at every fifth pixel in both directions and wants more than three colours, so a plain
// background with a frame does not pass. A picture that fails to load has no size, skips the loops
// and gives false.
bool NotBlank(const std::string& file) {
  const QImage image(QString::fromStdString(file));
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 5) {
    for (int x = 0; x < image.width(); x += 5) colours.insert(image.pixel(x, y));
  }
  return !image.isNull() && colours.size() > 3;
}

// The "curve I ROW POINTS PERIOD SHIFT" lines.
struct CurveLine {
  int row = 0;
  int points = 0;
  double period = 0;
  double shift = 0;
};
// Collects the curve lines in printed order. The blank in the prefix keeps out words that merely
// begin with curve, and a field missing at the end of a line stays 0.
std::vector<CurveLine> Curves(const std::string& output) {
  std::vector<CurveLine> curves;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("curve ", 0) != 0) continue;
    std::istringstream fields(line.substr(6));
    int index = 0;
    CurveLine c;
    // The curve index is read just to get past it: "curve 2 2 100 0.0142 0" gives row 2 with 100
    // points.
    fields >> index >> c.row >> c.points >> c.period >> c.shift;
    curves.push_back(c);
  }
  return curves;
}
std::vector<double> Shifts(const std::string& output) {
  std::vector<double> shifts;
  for (const CurveLine& c : Curves(output)) shifts.push_back(c.shift);
  return shifts;
}

TEST_F(Kyr2ShellCompare, TwoTimeNodesInOneWindowAndAnOffsetInWholePeriods) {
  MakeProject(2);
  const auto run = Shell({"compare-mode", "on", "compare", "1", "compare", "2", "offset", "2", "0.0123",
                          "compare-curves", "--screenshot", File("compare.png")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("compare-mode 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("checked 1,2\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("window 4 nodes 1:1,1:2 curves 4 title "), std::string::npos) << run.output;
  // The row keeps what was typed; the curves move by whole periods.
  EXPECT_NE(run.output.find("No.\tProject\tData\tImport\tSampling period [s]\tTime offset [s]\n"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\n2\tc\tX_001\t-\t0.0142\t0.0123\n"), std::string::npos) << run.output;
  const std::vector<CurveLine> curves = Curves(run.output);
  // Two nodes with two curves each make four lines, and both the offset step and compare-curves
  // print them. The first four entries are therefore the state right after the offset.
  ASSERT_EQ(curves.size(), 8u) << "after the offset and after compare-curves: " << run.output;
  for (std::size_t k = 0; k < 4; ++k) {
    // Within a block the curves of row 1 come first, so indexes 0 and 1 belong to node 1 and
    // indexes 2 and 3 to node 2.
    EXPECT_EQ(curves[k].row, k < 2 ? 1 : 2);
    EXPECT_EQ(curves[k].points, 100);
    EXPECT_NEAR(curves[k].period, kPeriod, 1e-12);
  }
  const std::vector<double> shifts = Shifts(run.output);
  EXPECT_EQ(shifts[0], 0.0);
  EXPECT_EQ(shifts[1], 0.0);
  EXPECT_NEAR(shifts[2], 1 * kPeriod, 1e-9) << "0.0123 s is 0.86 periods: one period";
  EXPECT_EQ(shifts[3], shifts[2]);
  EXPECT_TRUE(NotBlank(File("compare.png")));

  // A negative offset of 2.6 periods moves the set back by three.
  const auto back = Shell({"compare-mode", "on", "compare", "1", "compare", "2", "offset", "2", "-0.037"});
  ASSERT_EQ(back.exit_code, 0) << back.output;
  // The offset is rounded to the nearest period and not cut: -0.037 / 0.014222 is -2.6, which
  // gives -3, where cutting would give -2. Index 2 is the first curve of the shifted row.
  EXPECT_NEAR(Shifts(back.output).at(2), -3 * kPeriod, 1e-9) << back.output;
}

TEST_F(Kyr2ShellCompare, AnImportedSetMovesByItsOwnPeriodAndAlone) {
  MakeProject(1);
  // Names, units and four rows of two columns make up the imported set.
  std::ofstream(File("imp.csv")) << "a,b\nmm,mm\n1,2\n2,3\n3,4\n4,5\n";
  const auto added = Run(KYR_PROJTOOL_PROGRAM, {"addnode", File("c.kyr"), "--type", "106", "--data", File("n0.txt"),
                                                "--import", File("imp.csv"), "--time", "261218070100"});
  ASSERT_EQ(added.exit_code, 0) << added.output;
  // One compared node fills two rows here: row 1 is its own data and row 2 the import, so the
  // offset goes to row 2.
  const auto run = Shell({"compare-mode", "on", "compare", "2", "offset", "2", "0.0123"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("\n2\tc\tX_001\tIN1\t0.0010\t0.0123\n"), std::string::npos) << run.output;
  const std::vector<double> shifts = Shifts(run.output);
  // Besides guarding the two indexes below, this makes sure that the loop has at least one
  // imported curve to check.
  ASSERT_GT(shifts.size(), 2u) << run.output;
  EXPECT_EQ(shifts[0], 0.0) << "the node's own curves stay";
  EXPECT_EQ(shifts[1], 0.0);
  // With the import's period of 0.001 s, 0.0123 s is 12.3 periods and rounds to 12. The node's own
  // period would have given one period of 0.0142 s.
  for (std::size_t k = 2; k < shifts.size(); ++k) EXPECT_NEAR(shifts[k], 0.012, 1e-12) << k << ": 12 periods of 1 ms";
}

TEST_F(Kyr2ShellCompare, AClickOnACheckedNodeTakesItOutAndLeavingCompareClosesTheWindow) {
  MakeProject(2);
  const auto run = Shell({"compare-mode", "on", "compare", "1", "compare", "2", "uncompare", "2", "compare-curves",
                          "compare-mode", "off"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // Cuts the output at its last "checked", which is the state printed after the node was taken
  // out.
  const std::string after = run.output.substr(run.output.rfind("checked"));
  EXPECT_EQ(after.rfind("checked 1\nwindow 4 nodes 1:1 curves 2 title ", 0), 0u) << run.output;
  // Only compare-curves prints curve lines in this run, and by then node 1 is left with its two
  // curves.
  EXPECT_EQ(Shifts(run.output).size(), 2u) << run.output;
  EXPECT_NE(run.output.find("message 20671"), std::string::npos) << "leaving asks first: " << run.output;
  EXPECT_NE(run.output.find("compare-mode 0\n"), std::string::npos) << run.output;

  // Outside compare mode a click takes nothing; without a window there are no offsets.
  const auto outside = Shell({"compare", "1"});
  EXPECT_EQ(outside.exit_code, 1) << outside.output;
  const auto none = Shell({"offsets"});
  EXPECT_EQ(none.exit_code, 1) << none.output;
  // An unknown word for the mode ends with 2, unlike the steps above that are understood but
  // cannot be done and end with 1.
  EXPECT_EQ(Shell({"compare-mode", "maybe"}).exit_code, 2);
  // A row without a data set has no editor.
  const auto empty = Shell({"compare-mode", "on", "compare", "1", "offset", "5", "0.1"});
  EXPECT_EQ(empty.exit_code, 1) << empty.output;
  EXPECT_NE(empty.output.find("row 5 has no offset to edit"), std::string::npos) << empty.output;
  // A compared node is not added twice; a quiet removal of the last node asks nothing.
  const auto twice = Shell({"compare-mode", "on", "compare", "1", "compare", "1"});
  EXPECT_EQ(twice.exit_code, 1) << twice.output;
  const auto quiet = Shell({"compare-mode", "on", "compare", "1", "compare", "2", "uncompare", "1", "--quiet",
                            "uncompare", "2", "--quiet"});
  ASSERT_EQ(quiet.exit_code, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("message"), std::string::npos) << quiet.output;
  EXPECT_NE(quiet.output.find("checked -\n"), std::string::npos) << quiet.output;
}

TEST_F(Kyr2ShellCompare, EightNodesFitTheNinthIsRefused) {
  MakeProject(9);
  std::vector<std::string> args{"compare-mode", "on"};
  for (int id = 1; id <= 9; ++id) {
    args.push_back("compare");
    args.push_back(std::to_string(id));
  }
  args.push_back("offsets");
  const auto run = Shell(args);
  // The refused ninth node does not fail the run, unlike a node compared twice. The refusal shows
  // in the message and in the unchanged list.
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("checked 1,2,3,4,5,6,7,8\nwindow 4 nodes 1:1,1:2,1:3,1:4,1:5,1:6,1:7,1:8 curves 16 title "), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("message: The compare window holds as many nodes or curves as it can.\n"), std::string::npos)
      << run.output;
  // The list of eight printed earlier stays in the output, so the absence of a ninth entry needs a
  // check of its own.
  EXPECT_EQ(run.output.find("checked 1,2,3,4,5,6,7,8,9"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\n8\tc\tX_001\t-\t0.0142\t0.0000\n"), std::string::npos) << run.output;
}

TEST_F(Kyr2ShellCompare, TheReversalAndCurveTypeDialogs) {
  MakeProject(1);
  const auto shown = Shell({"reverse", "1", "--screenshot", File("reverse.png")});
  ASSERT_EQ(shown.exit_code, 0) << shown.output;
  EXPECT_NE(shown.output.find("row 0   CH1 $1-X  0\nrow 1   CH2 $1-X  0\nflags 0,0,0,0,0,0,0,0\n"),
            std::string::npos)
      << shown.output;
  EXPECT_TRUE(NotBlank(File("reverse.png")));
  const auto set = Shell({"reverse", "1", "--states", "0,1"});
  ASSERT_EQ(set.exit_code, 0) << set.output;
  EXPECT_NE(set.output.find("flags 0,1,0,0,0,0,0,0\n"), std::string::npos) << set.output;
  // A wrong number of states ends with 1, while a state of 2 in the next check ends with 2, like
  // the unknown mode word above.
  EXPECT_EQ(Shell({"reverse", "1", "--states", "1"}).exit_code, 1) << "one state for two rows";
  EXPECT_EQ(Shell({"reverse", "1", "--states", "2,0"}).exit_code, 2);

  for (const auto& [preset, shown_type] : std::vector<std::pair<std::string, std::string>>{
           {"0", "0"}, {"5", "5"}, {"6", "6"}, {"3", "0"}, {"9", "0"}}) {
    // Goes through Run and not Shell, because this command needs no project to be opened. Presets
    // 0, 5 and 6 come back unchanged, while 3 and 9 fall back to 0.
    const auto type = Run(KYR_SHELL_PROGRAM, {"curve-type", preset});
    ASSERT_EQ(type.exit_code, 0) << type.output;
    EXPECT_NE(type.output.find("type " + shown_type + "\n"), std::string::npos) << preset << ": " << type.output;
  }
}

}  // namespace
