// tools/curvemodel on scenes made by the test: the printed layout and
// division texts, and the errors for a bad scene and a bad command line.

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

kyrtest::ProcessResult CurveModel(const std::vector<std::string>& args) {
  std::vector<std::string> argv{(kyrtest::ProgramDir() / "curvemodel").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return kyrtest::RunProcess(argv);
}

TEST(CurveModelTool, PrintsLayoutLabelsAndDivisions) {
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "path.csv", "x,y\n-0.02,-0.02\n0.02,0.02\n0,0.01\n");
  kyrtest::WriteText(dir / "scene.txt",
                     "# an arbitrary path in millimetres\n"
                     "graph random\nsize 800 500\nlabels off\n"
                     "curve path [mm] path.csv\ncurve copy [mm] path.csv\n");
  const auto result = CurveModel({(dir / "scene.txt").string()});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("grid 55 28 788 470\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("vgrid 55 128 201 274 348 421 494 568 641 714 788\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("curve 0 path xdiv 0.005 ydiv 0.005"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("division 5.0[um]\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("xrates 1 1\n"), std::string::npos) << result.output;

  kyrtest::WriteText(dir / "zoom.txt", "graph random\nsize 800 500\ncurve path [mm] path.csv\ndo zoomin\n");
  const auto zoomed = CurveModel({(dir / "zoom.txt").string()});
  ASSERT_EQ(zoomed.exit_code, 0) << zoomed.output;
  EXPECT_NE(zoomed.output.find("xrates 1.25\n"), std::string::npos) << zoomed.output;
}

TEST(CurveModelTool, BadScenesAndArguments) {
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "bad.csv", "1,2\n3,x\n");
  kyrtest::WriteText(dir / "csv.txt", "curve a - bad.csv\n");
  auto result = CurveModel({(dir / "csv.txt").string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.output.find("bad.csv' line 2: expected two numbers x,y"), std::string::npos) << result.output;
  kyrtest::WriteText(dir / "cmd.txt", "graph time\ndo spin\n");
  result = CurveModel({(dir / "cmd.txt").string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.output.find("cmd.txt' line 2: unknown command 'spin'"), std::string::npos) << result.output;
  result = CurveModel({(dir / "missing.txt").string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.output.find("missing.txt"), std::string::npos) << result.output;
  // A folder, as scene or as curve file, is refused by name instead of
  // reading as an empty scene.
  result = CurveModel({dir.path().string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.output.find("Is a directory (errno 21)"), std::string::npos) << result.output;
  std::filesystem::create_directories(dir / "folder.csv");
  kyrtest::WriteText(dir / "folder.txt", "curve a - folder.csv\n");
  result = CurveModel({(dir / "folder.txt").string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.output.find("folder.csv': Is a directory"), std::string::npos) << result.output;
  kyrtest::WriteText(dir / "rates.txt", "curve a - good.csv\nrates 1 nan 0 0\n");
  kyrtest::WriteText(dir / "good.csv", "1,2\n");
  EXPECT_EQ(CurveModel({(dir / "rates.txt").string()}).exit_code, 1);
  EXPECT_EQ(CurveModel({}).exit_code, 2);
  EXPECT_EQ(CurveModel({"--char-width=0", "x"}).exit_code, 2);
  EXPECT_EQ(CurveModel({"--help"}).exit_code, 0);
}

// Points with a value that is not finite are left out as missing points and
// named in a warning; the model shows the others, never "nan" divisions.
TEST(CurveModelTool, SkipsPointsThatAreNotFinite) {
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "clean.csv", "x,y\n-0.02,-0.02\n0.02,0.02\n0,0.01\n");
  kyrtest::WriteText(dir / "holes.csv", "x,y\n-0.02,-0.02\nnan,1\n0.02,0.02\n1,inf\n-inf,2\n0,0.01\n");
  kyrtest::WriteText(dir / "clean.txt", "graph random\ncurve path [mm] clean.csv\n");
  kyrtest::WriteText(dir / "holes.txt", "graph random\ncurve path [mm] holes.csv\n");
  const auto clean = CurveModel({(dir / "clean.txt").string()});
  const auto holes = CurveModel({(dir / "holes.txt").string()});
  ASSERT_EQ(clean.exit_code, 0) << clean.output;
  ASSERT_EQ(holes.exit_code, 0) << holes.output;
  const std::string warning = "curvemodel: warning: '" + (dir / "holes.csv").string() +
                              "' lines 3, 5, 6: a value that is not finite; the points are skipped\n";
  ASSERT_EQ(holes.output.rfind(warning, 0), 0u) << holes.output;
  EXPECT_EQ(holes.output.substr(warning.size()), clean.output) << "the same model as without those points";
  EXPECT_EQ(holes.output.find("nan"), std::string::npos) << holes.output;

  kyrtest::WriteText(dir / "none.csv", "nan,nan\ninf,1\n");
  kyrtest::WriteText(dir / "none.txt", "graph time\ncurve a - none.csv\n");
  const auto none = CurveModel({(dir / "none.txt").string()});
  EXPECT_EQ(none.exit_code, 0) << none.output;
  EXPECT_EQ(none.output.find("nan"), std::string::npos) << none.output;
}

// The printed line that starts with `key` and a blank, split into words
// after the key; empty when there is none.
std::vector<std::string> Line(const std::string& output, const std::string& key) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + " ", 0) != 0) continue;
    std::istringstream words(line.substr(key.size() + 1));
    std::vector<std::string> out;
    for (std::string w; words >> w;) out.push_back(w);
    return out;
  }
  return {};
}

std::vector<std::string> Notes(const std::string& output) {
  std::vector<std::string> notes;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("notify ", 0) == 0) notes.push_back(line.substr(7));
  return notes;
}

// The mouse and mode commands of a scene, and the lines they print: mouse
// mode and cursor, the messages in order, selection, statistics, FFT areas,
// auxiliary lines and the counts.
TEST(CurveModelTool, MouseAndModeCommands) {
  kyrtest::TempDir dir;
  std::string wave;
  for (int i = 0; i < 1000; ++i) wave += std::to_string(i * 0.001) + "," + std::to_string(std::sin(i * 0.05)) + "\n";
  kyrtest::WriteText(dir / "w.csv", wave);
  auto run = [&](const std::string& name, const std::string& scene) {
    kyrtest::WriteText(dir / name, "graph time\nsize 800 500\ncurve w - w.csv\n" + scene);
    const auto result = CurveModel({(dir / name).string()});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(result.output.find(" -0 "), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(" -0\n"), std::string::npos) << result.output;
    return result.output;
  };

  // An area dragged across the curve: the statistics of the selection.
  const std::string area = run("area.txt", "do mode areaselect 1\ndo down 200 400\ndo move 300 400\ndo up 400 400\n");
  EXPECT_EQ(Line(area, "mouse"), (std::vector<std::string>{"0", "0x0000"})) << area;
  EXPECT_EQ(Notes(area), (std::vector<std::string>{"-106 -1 -1 0 0", "0x500"})) << area;
  const auto selection = Line(area, "selection");
  ASSERT_EQ(selection.size(), 2u) << area;
  const int start = std::stoi(selection[0]), end = std::stoi(selection[1]);
  EXPECT_LT(start, end);
  const auto stats = Line(area, "stats");
  ASSERT_EQ(stats.size(), 6u) << area;
  EXPECT_NEAR(std::stod(stats[4]), std::stod(stats[0]) - std::stod(stats[1]), 1e-6) << area;
  EXPECT_NEAR(std::stod(stats[5]), (end - start) * 0.001, 1e-9) << "B - A over the selection";
  // The zoom report of the release names the dragged range.
  const auto reported = Line(area, "  area");
  ASSERT_EQ(reported.size(), 2u) << area;
  EXPECT_NEAR(std::stod(reported[0]), start * 0.001, 1e-9) << area;
  EXPECT_NEAR(std::stod(reported[1]), end * 0.001, 1e-9) << area;

  // A press on the curve selects it and starts a curve drag; with Ctrl a
  // second press unselects it. Where the curve's point 500 is: from the
  // grid and the view of a scene without commands.
  const std::string plain = run("plain.txt", "");
  const auto grid = Line(plain, "grid"), view = Line(plain, "view");
  ASSERT_EQ(grid.size(), 4u);
  ASSERT_EQ(view.size(), 4u);
  const double gl = std::stod(grid[0]), gt = std::stod(grid[1]), gr = std::stod(grid[2]), gb = std::stod(grid[3]);
  const double vl = std::stod(view[0]), vb = std::stod(view[1]), vr = std::stod(view[2]), vt = std::stod(view[3]);
  const int px = static_cast<int>(gl + (0.5 - vl) / (vr - vl) * (gr - gl) + 0.5);
  const int py = static_cast<int>(gb - (std::sin(25.0) - vb) / (vt - vb) * (gb - gt) + 0.5);
  const std::string at = std::to_string(px) + " " + std::to_string(py);
  const std::string press = run("press.txt", "do down " + at + "\n");
  EXPECT_EQ(Line(press, "mouse"), (std::vector<std::string>{"1", "0x3206"})) << press;
  const auto notes = Notes(press);
  ASSERT_EQ(notes.size(), 1u) << press;
  EXPECT_EQ(notes[0].rfind("-104 0 ", 0), 0u) << press;
  const std::string toggled = run("ctrl.txt", "do down " + at + "\ndo up " + at + "\ndo down " + at + " ctrl\n");
  const auto toggles = Notes(toggled);
  ASSERT_FALSE(toggles.empty()) << toggled;
  EXPECT_EQ(toggles.back().rfind("-105 0 ", 0), 0u) << toggled;

  // The FFT area of 1,000 points, and moves that recompute nothing.
  EXPECT_EQ(Line(run("fft.txt", "do mode fftarea 1\n"), "fft"), (std::vector<std::string>{"0", "0", "511", "512"}));
  EXPECT_EQ(Line(run("moves.txt", "do move 300 300\ndo move " + at + "\n"), "counts"), Line(plain, "counts"));

  // Two auxiliary lines drawn across each other on an arbitrary path.
  kyrtest::WriteText(dir / "path.csv", "x,y\n-0.02,-0.02\n0.02,0.02\n0,0.01\n");
  kyrtest::WriteText(dir / "aux.txt",
                     "graph random\nsize 800 500\ncurve path [mm] path.csv\n"
                     "do mode auxline 1\ndo down 200 100\ndo up 200 100\ndo down 600 400\ndo up 600 400\n"
                     "do mode auxline 1\ndo down 200 400\ndo up 200 400\ndo down 600 100\ndo up 600 100\n"
                     "do mode pan 1\n");
  const auto aux = CurveModel({(dir / "aux.txt").string()});
  ASSERT_EQ(aux.exit_code, 0) << aux.output;
  EXPECT_EQ(Line(aux.output, "aux"), (std::vector<std::string>{"2", "1"})) << aux.output;
  EXPECT_EQ(Line(aux.output, "mouse"), (std::vector<std::string>{"2", "0x3205"})) << aux.output;

  kyrtest::WriteText(dir / "badmode.txt", "graph time\ndo mode spin 1\n");
  EXPECT_EQ(CurveModel({(dir / "badmode.txt").string()}).exit_code, 1);
  kyrtest::WriteText(dir / "badkey.txt", "graph time\ndo down 1 2 alt\n");
  EXPECT_EQ(CurveModel({(dir / "badkey.txt").string()}).exit_code, 1);
}

}  // namespace
