// The measurement wizard's circle road through kyr2-shell on a kyr-ncsim of
// the demo machine with its operator: the wizard's program run once the
// sampling waits for it (nctool starts it, the operator gives the cycle
// start), the node stored and named, its two position channels a circle of
// the programmed radius (a Kasa least-squares fit), the test programs gone
// from the NC, and the next measurement of the kind starting from the
// template's settings; the rounded square of the arbitrary path and the
// synchronous tapping road likewise.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "ShellOnSimulatedNc.h"
#include "testsupport/test_support.h"

namespace {

struct CircleFit {
  double x = 0, y = 0, radius = 0, sweepDegrees = 0;
  std::size_t points = 0;
};

// Kasa's fit: x² + y² = 2ax + 2by + c in least squares, radius² = c + a² + b².
CircleFit FitCircle(const std::vector<std::pair<double, double>>& points) {
  double m[3][4] = {};
  for (const auto& [x, y] : points) {
    const double row[3] = {2 * x, 2 * y, 1};
    const double rhs = x * x + y * y;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) m[i][j] += row[i] * row[j];
      m[i][3] += row[i] * rhs;
    }
  }
  for (int i = 0; i < 3; ++i) {  // Gauss-Jordan on the 3x3 normal equations
    int pivot = i;
    for (int k = i + 1; k < 3; ++k)
      if (std::fabs(m[k][i]) > std::fabs(m[pivot][i])) pivot = k;
    std::swap(m[i], m[pivot]);
    for (int k = 0; k < 3; ++k) {
      if (k == i || m[i][i] == 0) continue;
      const double f = m[k][i] / m[i][i];
      for (int j = i; j < 4; ++j) m[k][j] -= f * m[i][j];
    }
  }
  CircleFit fit;
  fit.points = points.size();
  if (m[0][0] == 0 || m[1][1] == 0 || m[2][2] == 0) return fit;
  fit.x = m[0][3] / m[0][0];
  fit.y = m[1][3] / m[1][1];
  fit.radius = std::sqrt(m[2][3] / m[2][2] + fit.x * fit.x + fit.y * fit.y);
  // The angle swept, unwrapped along the path.
  double last = 0, turned = 0, low = 0, high = 0;
  bool first = true;
  for (const auto& [x, y] : points) {
    const double angle = std::atan2(y - fit.y, x - fit.x);
    if (!first) {
      double step = angle - last;
      while (step > std::numbers::pi) step -= 2 * std::numbers::pi;
      while (step < -std::numbers::pi) step += 2 * std::numbers::pi;
      turned += step;
      low = std::min(low, turned);
      high = std::max(high, turned);
    }
    first = false;
    last = angle;
  }
  fit.sweepDegrees = (high - low) * 180 / std::numbers::pi;
  return fit;
}

// The "x,y" rows of projtool data's text after its header lines.
std::vector<std::pair<double, double>> Points(const std::string& text) {
  std::vector<std::pair<double, double>> points;
  std::istringstream lines(text);
  std::string line;
  for (int n = 0; std::getline(lines, line); ++n) {
    if (n < 4) continue;
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos || line.find(',', comma + 1) != std::string::npos) continue;
    char* end = nullptr;
    const double x = std::strtod(line.c_str(), &end);
    if (end != line.c_str() + comma) continue;
    const double y = std::strtod(line.c_str() + comma + 1, &end);
    if (*end != 0 && *end != '\r') continue;
    points.emplace_back(x, y);
  }
  return points;
}

class MeasurementOnSimulatedNc : public ShellOnSimulatedNc {
 protected:
  MeasurementOnSimulatedNc() : ShellOnSimulatedNc("measurewizard") {}
  std::filesystem::path UserPrograms() const { return dir_ / "fs" / "M01" / "PRG" / "USER"; }
};

// Runs kyr2-shell with `args`; once the sampling waits for the wizard's
// program, nctool starts it (the core interface writes the name without its
// "O"s). Gives the output and the graph line.
struct Measured {
  int exit_code = -1;
  std::string output, graph;
};
Measured MeasureWithProgramStart(const std::vector<std::string>& args, const std::string& socket) {
  kyrtest::LineProcess shell(args);
  Measured m;
  std::string line;
  bool started = false;
  while (!(line = shell.Line()).empty() || shell.Running()) {
    if (line.empty()) continue;
    m.output += line + "\n";
    if (!started && line == "percent 30 stage 1") {
      started = true;
      const auto run = kyrtest::RunProcess(
          {KYR_NCTOOL_PROGRAM, "--ncwire=" + socket, "--system", "1", "--timeout", "60", "run", "KYRLITH"});
      EXPECT_EQ(run.exit_code, 0) << run.output << m.output;
    }
    if (line.rfind("graph ", 0) == 0) m.graph = line;
  }
  m.exit_code = shell.Wait();
  return m;
}

TEST_F(MeasurementOnSimulatedNc, CircleOfTheWizardsProgramIsStoredAndRemembered) {
  const Measured first = MeasureWithProgramStart({KYR_SHELL_PROGRAM, "new", "--connect", "127.0.0.1", "--to", Project(),
                                                  "measure", "--kind", "101", "--set", "1=10", "--set", "2=3000"},
                                                 socket_);
  const std::string& output = first.output;
  const std::string& graph = first.graph;
  ASSERT_EQ(first.exit_code, 0) << output;
  EXPECT_NE(output.find("program KYROLITH\n"), std::string::npos) << output;
  EXPECT_NE(output.find("F3000."), std::string::npos) << output;
  EXPECT_NE(output.find("percent 100 stage"), std::string::npos) << output;
  ASSERT_NE(graph.find(" 5 $1X_$1Y_R10F3000"), std::string::npos) << output;
  const std::string id = graph.substr(6, graph.find(' ', 6) - 6);

  // Neither the test program nor the end program stays on the NC.
  for (const char* name : {"KYRLITH", "KYROLITH", "KYR2-END"}) {
    EXPECT_FALSE(std::filesystem::exists(UserPrograms() / name)) << name;
  }

  // The two position channels are a circle of 10 mm, most of it swept.
  const auto data = kyrtest::RunProcess({KYR_PROJTOOL_PROGRAM, "data", Project(), id});
  ASSERT_EQ(data.exit_code, 0) << data.output;
  EXPECT_NE(data.output.find("$1-X Position FeedBack, $1-Y Position FeedBack"), std::string::npos)
      << data.output.substr(0, 200);
  const CircleFit fit = FitCircle(Points(data.output));
  ASSERT_GT(fit.points, 100u) << data.output.substr(0, 200);
  EXPECT_NEAR(fit.radius, 10.0, 0.2);
  EXPECT_GE(fit.sweepDegrees, 270.0);

  // The next measurement of the kind starts from the stored settings.
  const auto again = kyrtest::RunProcess({KYR_SHELL_PROGRAM, "open", Project(), "measure", "--kind", "101", "--no-run"});
  ASSERT_EQ(again.exit_code, 0) << again.output;
  EXPECT_NE(again.output.find("wizard kind 101 mode 1\n"), std::string::npos) << again.output;
  EXPECT_NE(again.output.find("item\t1\tRadius (mm)\t10\t"), std::string::npos) << again.output;
  EXPECT_NE(again.output.find("item\t2\tFeed rate (mm/min)\t3000\t"), std::string::npos) << again.output;
  EXPECT_NE(again.output.find("$1X_$1Y_R10F3000"), std::string::npos) << again.output;
  EXPECT_EQ(again.output.find("percent "), std::string::npos) << again.output;

  // Measured again at once with its settings: a second node of the same name.
  const Measured resampled =
      MeasureWithProgramStart({KYR_SHELL_PROGRAM, "open", Project(), "measure", "--again", id}, socket_);
  ASSERT_EQ(resampled.exit_code, 0) << resampled.output;
  EXPECT_NE(resampled.output.find("wizard kind 101 mode 2\n"), std::string::npos) << resampled.output;
  EXPECT_NE(resampled.graph.find(" 5 $1X_$1Y_R10F3000"), std::string::npos) << resampled.output;
  EXPECT_NE(resampled.graph.substr(6, resampled.graph.find(' ', 6) - 6), id) << resampled.output;
}

// The "a,b,c,d" rows of projtool data's text after its header lines.
std::vector<std::vector<double>> Rows(const std::string& text, std::size_t columns) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(text);
  std::string line;
  for (int n = 0; std::getline(lines, line); ++n) {
    if (n < 4) continue;
    std::vector<double> row;
    const char* at = line.c_str();
    for (char* end = nullptr;; at = end + 1) {
      row.push_back(std::strtod(at, &end));
      if (end == at || *end != ',') break;
    }
    if (row.size() == columns) rows.push_back(row);
  }
  return rows;
}

// The arbitrary path with corner radii on X and Y: the wizard's program
// runs a square of side 30 with corners of radius 5, clockwise from where
// the axes stand, and the node's position feedback shows it: every point
// on a straight side or on the quarter circle of its corner about the
// corner's centre inside the square (a corner bulging outwards, a wrong
// direction or a wrong sign leaves the square or misses the centre).
TEST_F(MeasurementOnSimulatedNc, RoundedSquareOfTheWizardsProgramIsStored) {
  const Measured run = MeasureWithProgramStart(
      {KYR_SHELL_PROGRAM, "new", "--connect", "127.0.0.1", "--to", Project(), "measure", "--kind", "118", "--axes",
       "$1-X,$1-Y", "--set", "2=2000", "--set", "3=30", "--set", "4=5", "--set", "5=0"},
      socket_);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("line G01X20.F2000.\nline G02X5.Y-5.R5.F2000.\n"), std::string::npos) << run.output;
  ASSERT_NE(run.graph.find(" 7 Track_$1X_$1Y_"), std::string::npos) << run.output;
  const std::string id = run.graph.substr(6, run.graph.find(' ', 6) - 6);
  const auto data = kyrtest::RunProcess({KYR_PROJTOOL_PROGRAM, "data", Project(), id});
  ASSERT_EQ(data.exit_code, 0) << data.output;
  ASSERT_NE(data.output.find("$1-X Position FeedBack, $1-Y Position FeedBack"), std::string::npos)
      << data.output.substr(0, 300);
  std::vector<std::pair<double, double>> points;
  for (const auto& row : Rows(data.output, 4)) points.emplace_back(row[2], row[3]);
  ASSERT_GT(points.size(), 500u) << data.output.substr(0, 300);

  // The square in the frame of the start, where the first straight side
  // begins after the top left corner: x 0..30, y -30..0.
  constexpr double kSide = 30, kRadius = 5, kTolerance = 0.1;  // 2 % of the radius
  const auto [x0, y0] = points.front();
  int corners[4] = {}, sides = 0, wrong = 0;
  std::string first_wrong;
  for (auto [x, y] : points) {
    x -= x0 - kRadius, y -= y0;
    const bool left = x < kRadius, right = x > kSide - kRadius, top = y > -kRadius, bottom = y < -kSide + kRadius;
    double off = 0;
    if ((left || right) && (top || bottom)) {
      const double cx = left ? kRadius : kSide - kRadius, cy = top ? -kRadius : -kSide + kRadius;
      off = std::fabs(std::hypot(x - cx, y - cy) - kRadius);
      ++corners[(left ? 0 : 1) + (top ? 0 : 2)];
    } else {
      off = std::min({std::fabs(x), std::fabs(x - kSide), std::fabs(y), std::fabs(y + kSide)});
      ++sides;
    }
    if (off > kTolerance && wrong++ == 0) first_wrong = std::to_string(x) + "," + std::to_string(y);
  }
  EXPECT_EQ(wrong, 0) << "first off the path at " << first_wrong;
  EXPECT_GT(sides, 100);
  // The path comes through all four corners (the sampling may end in the last).
  for (int c = 0; c < 4; ++c) EXPECT_GT(corners[c], 10) << "corner " << c;
}

// The tapping road: the wizard's synchronous tapping program taps the
// demo's Z with the spindle S1 20 mm deep at pitch 1 and S2000 and back;
// the node's two position channels show the depth, the spindle's turns
// and a tapping error (the spindle less the angle the axis asks for, as
// the node's error curve computes it) that is small but not zero, and
// the spindle's current channel shows its own load. The axis runs with feed-forward, as synchronous tapping does: the simulated
// NC samples an axis's command under the engine's position word, so
// without it the error would show the spindle's own lag.
TEST_F(MeasurementOnSimulatedNc, TappingOfTheWizardsProgramReachesItsDepthWithASmallError) {
  const auto ffc = kyrtest::RunProcess(
      {KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_, "--axis", "3", "--type", "int16", "write", "40", "14", "100"});
  ASSERT_EQ(ffc.exit_code, 0) << ffc.output;  // SV015 FFC of Z (serial axis 3)
  const Measured m = MeasureWithProgramStart({KYR_SHELL_PROGRAM, "new", "--connect", "127.0.0.1", "--to", Project(),
                                              "measure", "--kind", "117", "--axes", "Z,S1", "--set", "1=-20",
                                              "--set", "3=2000"},
                                             socket_);
  ASSERT_EQ(m.exit_code, 0) << m.output;
  EXPECT_NE(m.output.find("wizard kind 117 mode 0\n"), std::string::npos) << m.output;
  EXPECT_NE(m.output.find("G84Z-20.R0.F1.S2000"), std::string::npos) << m.output;
  ASSERT_NE(m.graph.find(" TAP_S1_$1Z_S2000"), std::string::npos) << m.output;
  for (const char* name : {"KYRLITH", "KYROLITH", "KYR2-END"})
    EXPECT_FALSE(std::filesystem::exists(UserPrograms() / name)) << name;

  const std::string id = m.graph.substr(6, m.graph.find(' ', 6) - 6);
  const auto data = kyrtest::RunProcess({KYR_PROJTOOL_PROGRAM, "data", Project(), id});
  ASSERT_EQ(data.exit_code, 0) << data.output;
  ASSERT_NE(data.output.find("$1-Z Position FeedBack, S1 Position FeedBack, $1-Z Current FeedBack, S1 Current FeedBack"), std::string::npos)
      << data.output.substr(0, 200);
  const auto rows = Rows(data.output, 4);
  ASSERT_GT(rows.size(), 500u) << data.output.substr(0, 200);
  double deepest = 0, turned = 0, worst = 0, steady = 0, loaded = 0, held = 0;
  const double start = rows[0][1] - rows[0][0] * -360;
  for (const auto& row : rows) {
    deepest = std::min(deepest, row[0]);
    turned = std::max(turned, row[1]);
    // Degrees: the spindle less the turns the axis's depth asks for at pitch 1.
    const double error = row[1] - row[0] * -360 - start;
    worst = std::max(worst, std::fabs(error));
    loaded = std::max(loaded, std::fabs(row[3]));
    if (row[0] < -5 && row[0] > -15) {
      steady = std::max(steady, std::fabs(error));
      held = std::max(held, std::fabs(row[3]));
    }
  }
  EXPECT_NEAR(deepest, -20, 0.01);
  EXPECT_NEAR(turned, 20 * 360, 20 * 360 * 0.01) << "20 turns into the hole";
  EXPECT_GT(worst, 0.5) << "the spindle's loop is not the axis's";
  EXPECT_LT(worst, 30) << "degrees";
  EXPECT_LT(steady, 3) << "degrees at full speed";
  EXPECT_NEAR(rows.back()[0], 0, 0.01) << "back out of the hole";
  // S1's load current: its own torque, at its limit while it speeds up,
  // turns and stops, at full speed the friction's few % (and what is left
  // of the turn's settling on the way out).
  EXPECT_GT(loaded, 100) << "% of rated";
  EXPECT_LT(held, 10) << "% of rated at full speed";

  // The node's first curve is the tapping error of Z against the spindle,
  // whose channel it takes reversed (the demo's parameter 3106 bit 7).
  const auto curves = Shell({"open", Project(), "curves", id});
  ASSERT_EQ(curves.exit_code, 0) << curves.output;
  const std::size_t header = curves.output.find("0:x[sec]\t0:y[deg]\t");
  ASSERT_NE(header, std::string::npos) << curves.output.substr(0, 400);
  double shown = 0;
  std::size_t points = 0;
  std::istringstream lines(curves.output.substr(curves.output.find('\n', header) + 1));
  for (std::string line; std::getline(lines, line) && !line.empty(); ++points) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) break;
    shown = std::max(shown, std::fabs(std::strtod(line.c_str() + tab + 1, nullptr)));
  }
  EXPECT_GT(points, 500u);
  EXPECT_GT(shown, 0.5);
  EXPECT_LT(shown, 30) << "degrees";

  // The next tapping measurement starts from the stored settings.
  const auto again = Shell({"open", Project(), "measure", "--kind", "117", "--no-run"});
  ASSERT_EQ(again.exit_code, 0) << again.output;
  EXPECT_NE(again.output.find("wizard kind 117 mode 1\n"), std::string::npos) << again.output;
  EXPECT_NE(again.output.find("item\t1\tTapping depth (mm)\t-20\t"), std::string::npos) << again.output;
  EXPECT_NE(again.output.find("item\t3\tSpindle speed (r/min)\t2000\t"), std::string::npos) << again.output;
  EXPECT_NE(again.output.find("G84Z-20.R0.F1.S2000"), std::string::npos) << again.output;
}

// SIGINT while the sampling waits for the wizard's program presses Cancel
// of the run (its notice answered): no node is stored, the test program
// does not stay on the NC, and the project opens without a measured node.
TEST_F(MeasurementOnSimulatedNc, AnInterruptedMeasurementStoresNothing) {
  const auto made = Shell({"new", "--connect", "127.0.0.1", "--to", Project()});
    ASSERT_EQ(made.exit_code, 0) << made.output;
  const auto run =
      ShellInterruptedAt({"open", Project(), "measure", "--kind", "101", "--set", "1=10"}, "percent 30 stage 1");
  const std::string& output = run.output;
  EXPECT_NE(run.exit_code, 0) << output;
  ASSERT_TRUE(run.signalled) << output;
  EXPECT_NE(output.find("interrupted: cancel\n"), std::string::npos) << output;
  EXPECT_NE(output.find("message 20511:"), std::string::npos) << output;
  EXPECT_EQ(output.find("\ngraph "), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(UserPrograms() / "KYRLITH"));
  const auto reopened = Shell({"open", Project()});
  EXPECT_EQ(reopened.output.find("$1X_$1Y_R10"), std::string::npos) << reopened.output;
}

// Options that name no measurement are refused before anything runs.
TEST(MeasureShellOptions, WrongOptionsAreUsageErrors) {
  kyrtest::TempDir dir;
  const auto programs = kyrtest::LinkedProgramFolder(dir / "bin", {});
  kyrtest::ScopedEnv program{"KYR_PROGRAM_DIR", programs.string()}, config{"XDG_CONFIG_HOME", (dir / "config").string()},
      data{"XDG_DATA_HOME", (dir / "data").string()}, root{"KYR_ROOT", (dir / "root").string()},
      registry{"KYR_REGISTRY_DIR", (dir / "registry").string()}, runtime{"XDG_RUNTIME_DIR", dir.path().string()};
  std::filesystem::create_directories(dir / "registry");
  struct Case {
    std::vector<std::string> words;
    const char* says;
  };
  const Case cases[] = {
      {{"measure"}, "--kind 101"},
      {{"measure", "--kind", "102"}, "--kind 101"},
      {{"measure", "--kind", "101", "--axes", "X,Y,Z"}, "--axes"},
      {{"measure", "--kind", "101", "--set", "X=1"}, "--set"},
      {{"measure", "--kind", "101", "--system", "9"}, "--system"},
      {{"measure", "--again", "3", "--again-changes", "3"}, "not both"},
      {{"measure", "--again", "0"}, "--again"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{KYR_SHELL_PROGRAM};
    args.insert(args.end(), c.words.begin(), c.words.end());
    const auto run = kyrtest::RunProcess(args);
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

}  // namespace
