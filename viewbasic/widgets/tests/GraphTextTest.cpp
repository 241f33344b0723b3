// The graph text reader: graph type and title, plot lines of value pairs,
// single precision, limits of outside input, and the field splitter.

#include "KYR2ViewGraphBasicDlg.h"

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <platform/numbers.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>

namespace {

struct Reader {
  CKYR2ViewGraphBasicDlg dialog;
  Reader() { dialog.OnInitDialog(); }
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("kyr_graphtext_" + std::to_string(::getpid()));
  ~Reader() { std::filesystem::remove(path); }
  // Reads the text through SetDataFile; the result is a second read's
  // (a read that fails changes nothing, so it may be repeated).
  int Load(const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    dialog.SetDataFile(QString::fromStdString(path.string()));
    return dialog.GetCurveCount() > 0 || !dialog.GetCurveCtrl()->Model().m_strTitle.isEmpty() ? 1 : dialog.ParseDataATS();
  }
  CCurveCtrlModel& Model() { return dialog.GetCurveCtrl()->Model(); }
};

TEST(GraphText, GraphInfoSetsTypeAndTitle) {
  Reader r;
  ASSERT_EQ(r.Load("[GraphInfo]\r\nType,3,(0:Time)\r\nTitle,Step response,(LabelName)\r\n[PlotStart]\r\n0,1\r\n[PlotEnd]\r\n"), 1);
  EXPECT_EQ(r.dialog.GetGraphType(), 5);
  EXPECT_EQ(r.Model().m_strTitle, "Step response");
  EXPECT_EQ(r.dialog.GetCurveCount(), 1);  // the section ended at [PlotStart]
}

TEST(GraphText, DataLinesMakeCurvesOfPairs) {
  struct Case {
    const char* lines;
    int curves;
    std::vector<std::pair<double, double>> first;
  };
  const Case cases[] = {
      {"0,1.5,0,2.5\n", 2, {{0, 1.5}}},
      {"1,2,,4,5\n", 1, {{1, 2}}},
      {"1,2,3\n", 2, {{1, 2}}},  // the lone 3 names a curve, adds no point
      {"1,2,1e300,4\n", 1, {{1, 2}}},  // not finite in single precision: the line ends
      {"0.1,0.1\n", 1, {{0.1f, 0.1f}}},
  };
  for (const Case& c : cases) {
    Reader r;
    ASSERT_EQ(r.Load(std::string("[PlotStart]\n") + c.lines + "[PlotEnd]\n"), 1) << c.lines;
    EXPECT_EQ(r.dialog.GetCurveCount(), c.curves) << c.lines;
    const CCurve* k = r.dialog.GetCurve(0);
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->m_XArray.GetSize(), static_cast<int>(c.first.size())) << c.lines;
    EXPECT_EQ(k->m_XArray[0], c.first[0].first) << c.lines;
    EXPECT_EQ(k->m_YArray[0], c.first[0].second) << c.lines;
  }
  Reader two;
  two.Load("[PlotStart]\n0,1.5,0,2.5\n[PlotEnd]\n");
  EXPECT_EQ(two.dialog.GetCurve(1)->m_YArray[0], 2.5);
  EXPECT_EQ(two.dialog.GetCurve(1)->m_strName, "KYR2Curve1");
}

// A field is read as atof reads it, whatever its form (plain decimals take
// a quicker road that must give the same value).
TEST(GraphText, FieldsReadAsAtofReadsThem) {
  const char* const fields[] = {"0.1",    "-0",   "+2.5", "1.",        ".5",      "5abc",     "1e-400", "3.4028235e38",
                                "1e39",   "0x10", "inf",  "nan",       "1e5x",    "00012",    "-.25e+2", "123456789012345678901234",
                                "4.9e-324", "2.2250738585072014e-308", "0.30000000000000004"};
  for (const char* field : fields) {
    Reader r;
    ASSERT_EQ(r.Load(std::string("[PlotStart]\n") + field + ",7\n[PlotEnd]\n"), 1) << field;
    const double v = platform::AtofC(field);
    const bool kept = std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
    const CCurve* c = r.dialog.GetCurve(0);
    ASSERT_EQ(c != nullptr && c->m_XArray.GetSize() == 1, kept) << field;
    if (kept) {
      EXPECT_EQ(c->m_XArray[0], static_cast<double>(static_cast<float>(v))) << field;
    }
  }
}

TEST(GraphText, OutsideInputLimits) {
  Reader missing;
  missing.dialog.SetDataFile("/nonexistent/kyr/graph.ats");
  EXPECT_EQ(missing.dialog.ParseDataATS(), 0);
  EXPECT_EQ(missing.dialog.GetCurveCount(), 0);

  Reader longLine;
  const std::string line(CKYR2ViewGraphBasicDlg::kMaxGraphTextLine + 1, '1');
  EXPECT_EQ(longLine.Load("[PlotStart]\n0,1\n" + line + "\n[PlotEnd]\n"), 0);
  EXPECT_EQ(longLine.dialog.GetCurveCount(), 0);  // nothing changed

  Reader many;
  std::string pairs;
  for (int k = 0; k < 40; ++k) pairs += std::to_string(k) + ",1,";
  ASSERT_EQ(many.Load("[PlotStart]\n" + pairs + "\n[PlotEnd]\n"), 1);
  EXPECT_EQ(many.dialog.GetCurveCount(), CKYR2ViewGraphBasicDlg::kMaxGraphTextCurves);
}

// The file is read in blocks: lines across a block's end are read whole, a
// long line after megabytes of data still leaves the control as it was,
// and a capped read keeps the curve's outline and extents.
TEST(GraphText, BigTextsInBlocksAndCapped) {
  std::string data = "[GraphInfo]\nType,3,(0:Time)\n[PlotStart]\n";
  const int lines = 400000;  // about 6 MB: two blocks
  for (int i = 0; i < lines; ++i)
    data += std::to_string(i) + "," + (i == 1234 ? "900" : std::to_string(i % 100)) + "," + std::to_string(i) + ",-1\r\n";
  const std::string text = data + "[PlotEnd]\n";

  Reader whole;
  ASSERT_EQ(whole.Load(text), 1);
  ASSERT_EQ(whole.dialog.GetCurveCount(), 2);
  const CCurve* c = whole.dialog.GetCurve(0);
  ASSERT_EQ(c->m_XArray.GetSize(), lines);
  for (int i : {0, 262143, 262144, lines - 1}) {
    EXPECT_EQ(c->m_XArray[i], i);
    EXPECT_EQ(c->m_YArray[i], i == 1234 ? 900 : i % 100);
  }
  EXPECT_EQ(whole.dialog.GetGraphTextPointsLeft(0), 0);

  Reader capped;
  capped.dialog.SetGraphTextPointCap(1000);
  ASSERT_EQ(capped.Load(text), 1);
  const CCurve* k = capped.dialog.GetCurve(0);
  EXPECT_LE(k->m_XArray.GetSize(), 1000);
  EXPECT_EQ(k->m_XArray.GetSize() + capped.dialog.GetGraphTextPointsLeft(0), lines);
  EXPECT_EQ(k->m_XArray[k->m_XArray.GetSize() - 1], lines - 1);
  for (Reader* r : {&whole, &capped}) {
    EXPECT_EQ(r->Model().m_dAllXMax, lines - 1);
    EXPECT_EQ(r->Model().m_dAllXMin, 0);
  }
  EXPECT_EQ(k->m_dYMax, 900);
  EXPECT_EQ(k->m_dYMax, c->m_dYMax);
  EXPECT_EQ(k->m_dYMin, c->m_dYMin);

  Reader late;
  const std::string line(CKYR2ViewGraphBasicDlg::kMaxGraphTextLine + 1, '1');
  EXPECT_EQ(late.Load(data + line + "\n[PlotEnd]\n"), 0);
  EXPECT_EQ(late.dialog.GetCurveCount(), 0);
  EXPECT_TRUE(late.Model().m_strTitle.isEmpty());
  EXPECT_EQ(late.dialog.GetGraphType(), GRAPH_NONE);
}

TEST(GraphText, LabelLinesAndEncodings) {
  Reader r;
  r.Load("[GraphInfo]\nGraph,1,(0)\n[PlotStart]\n1,2\n[PlotEnd]\n[deg],(LabelName)\n");
  EXPECT_EQ(r.dialog.GetGraphType(), GRAPH_FREQUENCY);
  EXPECT_EQ(r.Model().m_ExtraTexts, QStringList{"[deg]"});
  EXPECT_EQ(r.Model().m_nFreqKind, 1);
  Reader u;
  u.Load("[GraphInfo]\nTitle,Geschwindigkeit \xC3\xBC,(LabelName)\n");
  EXPECT_EQ(u.Model().m_strTitle, QString::fromUtf8("Geschwindigkeit \xC3\xBC"));
  Reader w;
  w.Load("[GraphInfo]\nTitle,Gr\xF6\xDF""e,(LabelName)\n");  // not UTF-8: the Western code page
  EXPECT_EQ(w.Model().m_strTitle, QString::fromUtf8("Gr\xC3\xB6\xC3\x9F""e"));
}

TEST(GraphText, StringBySplit) {
  struct Case {
    const char* text;
    int n;
    const char* sep;
    const char* field;
  };
  for (const Case& c : {Case{"A,,P", 2, ",", ""}, Case{"A,B,P", 3, ",", "P"}, Case{"A,B", 3, ",", ""},
                        Case{"A,B", 0, ",", ""}, Case{"A::B::C", 2, "::", "B"}, Case{"A::B::C", 3, "::", "C"}})
    EXPECT_EQ(CKYR2ViewGraphBasicDlg::GetStringBySplit(c.text, c.n, c.sep), QByteArray(c.field)) << c.text << " " << c.n;
}

}  // namespace
