// tools/curvemodel on scenes made by the test: the printed layout and
// division texts, and the errors for a bad scene and a bad command line.

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
