// tools/curverender on scenes and graph texts made by the test: the picture
// of a three-curve scene in both themes with curvemodel's report beside it,
// the graph text's lines, and the errors.

#include "testsupport/test_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs the curverender program as a separate process and judges it from outside, by exit code,
// printed text and the picture it writes. Each test creates its input files in a temporary folder
// and passes their full paths to CurveRender, which puts the program's own path in front as the
// first argument. The exit code is checked before the picture is loaded. The scene tests share
// WriteThreeCurves, while the dialog test writes its own graph text.
kyrtest::ProcessResult CurveRender(const std::vector<std::string>& args) {
  std::vector<std::string> argv{(kyrtest::ProgramDir() / "curverender").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return kyrtest::RunProcess(argv);
}

// Three sines one above the other: x in 0 ... 2, amplitude 1, 0.6, 0.3.
void WriteThreeCurves(const kyrtest::TempDir& dir) {
  const double amplitude[3] = {1.0, 0.6, 0.3};
  for (int c = 0; c < 3; ++c) {
    std::string csv = "x,y\n";
    // x runs from 0 to 1.999 and 6.283 is about two pi, so curve c makes c + 1 periods per unit:
    // 2, 4 and 6 over the whole range.
    for (int i = 0; i < 2000; ++i)
      csv += std::to_string(i * 0.001) + "," + std::to_string(amplitude[c] * std::sin(i * 0.001 * (c + 1) * 6.283)) + "\n";
    kyrtest::WriteText(dir / ("c" + std::to_string(c) + ".csv"), csv);
  }
  // The scene names its CSV files without a folder, so they are written beside it.
  kyrtest::WriteText(dir / "three.txt",
                     "graph time\nsize 800 500\ncurve Speed mm c0.csv\ncurve Torque mm c1.csv\ncurve Current mm c2.csv\n");
}

// The match is exact and qRgb gives full opacity, so blended edge pixels of a line are not
// counted. The limits in the tests are therefore loose lower bounds.
int CountPixels(const QImage& image, QRgb color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == color;
  return n;
}

TEST(CurveRenderTool, SceneGivesThePictureAndTheModelReport) {
  kyrtest::TempDir dir;
  WriteThreeCurves(dir);
  const std::string png = (dir / "t.png").string();
  const auto result = CurveRender({"--out", png, (dir / "three.txt").string()});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // Each text is searched on its own, so their order is not checked. Those ending in a newline fix
  // the end of the line; the others are prefixes before numbers that are left open.
  for (const char* line : {"graph 0\n", "client 0 0 800 500\n", "curve 0 Speed ", "curve 2 Current ", "view ", "zoomreport\n"})
    EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
  QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(800, 500));
  // Light theme: white plot, the frame in black, row 0 in blue; every curve
  // shows (rows 1 and 2 red and green as the colour table has them).
  EXPECT_GT(CountPixels(image, qRgb(255, 255, 255)), 800 * 500 / 2);
  EXPECT_GT(CountPixels(image, qRgb(0, 0, 255)), 500);
  EXPECT_GT(CountPixels(image, qRgb(255, 0, 0)), 500);
  EXPECT_GT(CountPixels(image, qRgb(0, 128, 0)), 500);

  const std::string dark = (dir / "d.png").string();
  ASSERT_EQ(CurveRender({"--theme", "dark", "--out", dark, (dir / "three.txt").string()}).exit_code, 0);
  QImage darkImage(QString::fromStdString(dark));
  ASSERT_FALSE(darkImage.isNull());
  EXPECT_GT(CountPixels(darkImage, qRgb(0, 0, 0)), 800 * 500 / 3);  // the black plot
  // Pure blue is the first curve's colour in the light theme, so a single such pixel would mean
  // that the dark theme did not reach the curves.
  EXPECT_EQ(CountPixels(darkImage, qRgb(0, 0, 255)), 0);
}

TEST(CurveRenderTool, GraphTextThroughTheDialog) {
  kyrtest::TempDir dir;
  // Three rows of four numbers make two curves of three points, two columns for each curve.
  kyrtest::WriteText(dir / "g.ats",
                     "[GraphInfo]\r\nType,3,(0:Time)\r\nTitle,Step response,(LabelName)\r\n[PlotStart]\r\n"
                     "0,0,0,1\r\n1,1.5,1,2.5\r\n2,1,2,2\r\n[PlotEnd]\r\n");
  const auto result = CurveRender({"--ats", (dir / "g.ats").string()});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // One search covers all four lines, so they must follow each other in this order. Type 3 in the
  // graph text is reported as type 5.
  EXPECT_NE(result.output.find("type 5\ntitle Step response\ncurve KYR2Curve0 3\ncurve KYR2Curve1 3\n"), std::string::npos)
      << result.output;
  const auto missing = CurveRender({"--ats", (dir / "none.ats").string()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.output.find("cannot read the graph text"), std::string::npos) << missing.output;
}

TEST(CurveRenderTool, BadArgumentsAndFiles) {
  kyrtest::TempDir dir;
  WriteThreeCurves(dir);
  const std::string scene = (dir / "three.txt").string();
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* says;
  };
  // Exit code 2 stands for wrong arguments and 1 for a file that cannot be read or written. In the
  // last row the folder does not exist, and the tool is expected to fail instead of creating it.
  const Case cases[] = {
      {{scene}, 2, "a scene needs --out"},
      {{"--theme", "blue", "--out", "x.png", scene}, 2, "--theme takes light or dark"},
      {{"--ats", scene, "--out", "x.png"}, 2, "--ats takes no --out"},
      {{"--out", (dir / "x.png").string(), (dir / "missing.txt").string()}, 1, "missing.txt"},
      {{"--out", (dir / "no" / "x.png").string(), scene}, 1, "cannot write"},
  };
  for (const Case& c : cases) {
    const auto result = CurveRender(c.args);
    EXPECT_EQ(result.exit_code, c.exit) << c.says << "\n" << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
  }
}

}  // namespace
