// The graph basic dialog: Enter and Escape leave it open, the move buttons
// by graph type, the digital curve's Y labels, the forwarders without a
// control, and screenshots of the dialog (graph_basic_dialog.png) and of a
// graph text read into it (graph_text_dialog.png).

#include "KYR2ViewGraphBasicDlg.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "langtest/GuiTestApp.h"
#include "testsupport/test_support.h"

#include <cmath>
#include <string>

namespace {

// Serves as the dialog's parent and keeps what reaches it: the second argument of every
// CurveNotify in order, and the number of key-downs. Overriding event counts a key before QWidget
// handles it, and the event is then passed on unchanged. Tests that use it declare it before the
// dialog, so the dialog is destroyed first and leaves the parent's child list; the other way round
// the parent would delete an object on the stack. Most tests then call OnInitDialog to make the
// control before they set a type or hand over data.
struct Container : QWidget, ICurveCtrlNotify {
  std::vector<int> curveNotify;
  int keys = 0;
  void CurveNotify(int, int w) override { curveNotify.push_back(w); }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::KeyPress) ++keys;
    return QWidget::event(e);
  }
};

TEST(GraphBasicDlg, EnterAndEscapeLeaveItOpen) {
  Container parent;
  CKYR2ViewGraphBasicDlg dialog(&parent);
  dialog.Create();
  dialog.show();
  // By default these two keys accept or reject a QDialog, and either would hide it.
  QTest::keyClick(&dialog, Qt::Key_Return);
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_GE(parent.keys, 2);  // every key-down also reaches the parent
}

TEST(GraphBasicDlg, GraphTypeStartsAtNoneAndCircleButtonsNotify) {
  Container parent;
  CKYR2ViewGraphBasicDlg dialog(&parent);
  // Holds for a new dialog, even before OnInitDialog has made the control.
  EXPECT_EQ(dialog.GetGraphType(), GRAPH_NONE);
  dialog.OnInitDialog();
  dialog.SetGraphType(GRAPH_CIRCLE);
  dialog.BnClickedMoveleft();
  dialog.BnClickedMoveright();
  dialog.BnClickedMoveup();
  dialog.BnClickedMovedown();
  // Four button calls give exactly two notifications in a circle graph, both with 0 as the second
  // argument.
  EXPECT_EQ(parent.curveNotify, (std::vector<int>{0, 0}));
}

TEST(GraphBasicDlg, DigitalCurveKeepsOnlyItsLevels) {
  Container parent;
  CKYR2ViewGraphBasicDlg dialog(&parent);
  dialog.OnInitDialog();
  std::vector<double> x{0, 1, 2}, y{0, 1, 0};
  _stCurveDrawData d;
  // nValueKind of 1 marks the curve as digital, and that decides how the labels are treated below.
  d.pXData = x.data(), d.pYData = y.data(), d.nCount = 3, d.strName = "Bit", d.nValueKind = 1;
  dialog.SetGraphType(GRAPH_TIME);
  dialog.ResetCurveDrawData({&d}, -1);
  const QList<int> tags{10, 20, 30, 40};
  QStringList texts{"-1", "0", "1", "2"};
  EXPECT_EQ(dialog.OnReBuildYScale(&tags, &texts), 1);
  // The labels outside the two levels, -1 and 2, are emptied and not removed, so the list still
  // has one text for each of the four tags.
  EXPECT_EQ(texts, (QStringList{"", "0", "1", ""}));
  QStringList none;
  // Four tags but no texts: the call answers 0.
  EXPECT_EQ(dialog.OnReBuildYScale(&tags, &none), 0);
}

TEST(GraphBasicDlg, ForwardersWithoutAControlGiveTheFailureValue) {
  CKYR2ViewGraphBasicDlg dialog;
  EXPECT_EQ(dialog.GetCurveCount(), 0);
  EXPECT_EQ(dialog.GetCurve(0), nullptr);
  EXPECT_EQ(dialog.SetTitle("T"), 0);
  EXPECT_EQ(dialog.GetXDivValue(0), QString());
  EXPECT_EQ(dialog.CurveDeal(CONVERT_RESTORE, 0), 0);
  dialog.BnClickedMoveleft();  // nothing without a control
  // The pens need no control: 4 with 1 gives green and three wide, 2 with 0 gives red.
  EXPECT_EQ(dialog.GetPen(4, 1).color(), QColor(0, 255, 0));
  EXPECT_EQ(dialog.GetPen(4, 1).widthF(), 3.0);
  EXPECT_EQ(dialog.GetPen(2, 0).color(), QColor(255, 0, 0));
}

TEST(GraphBasicDlg, DialogPicture) {
  QFont f0("DejaVu Sans"), f3("DejaVu Sans");
  f0.setPixelSize(13);
  f3.setPixelSize(11);
  // The lambda refers to the two local fonts while the provider is static, so it has to be taken
  // back before this function ends.
  CCurveCtrl::SetMainFontProvider([&](int kind) { return kind == 3 ? &f3 : &f0; });
  Container parent;
  parent.resize(1000, 800);
  CKYR2ViewGraphBasicDlg dialog(&parent);
  dialog.resize(640, 420);
  dialog.OnInitDialog();
  dialog.SetGraphType(GRAPH_TIME);
  dialog.SetBkColorInfo(PlainCurveTheme(false));
  dialog.SetTitle("Speed and torque");
  std::vector<double> x, a, b;
  // Both curves share x from 0 to 1.995. The second is a saw with five teeth of 80 samples, each
  // rising from 0 to 0.9875 and dropping back.
  for (int i = 0; i < 400; ++i) x.push_back(i * 0.005), a.push_back(std::sin(i * 0.04)), b.push_back(std::fmod(i, 80) / 80.0);
  _stCurveDrawData d0, d1;
  d0.pXData = x.data(), d0.pYData = a.data(), d0.nCount = 400, d0.strName = "Speed", d0.strUnit = "r/min";
  d1.pXData = x.data(), d1.pYData = b.data(), d1.nCount = 400, d1.strName = "Torque", d1.strUnit = "%";
  dialog.ResetCurveDrawData({&d0, &d1}, -1);
  dialog.UpdateCurveCtrl();
  dialog.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const QImage image = langtest::SaveScreenshot(dialog, "graph_basic_dialog");
  // The picture has the size asked for, so neither the layout nor a screen scale has changed it.
  EXPECT_EQ(image.size(), QSize(640, 420));
  CCurveCtrl::SetMainFontProvider({});
}

// A curve's unit reads in one pair of brackets, whether its data gave it
// bare or bracketed; a curve without a unit reads none.
TEST(GraphBasicDlg, ACurveUnitReadsInOnePairOfBrackets) {
  Container parent;
  CKYR2ViewGraphBasicDlg dialog(&parent);
  dialog.OnInitDialog();
  dialog.SetGraphType(GRAPH_TIME);
  std::vector<double> x{0, 1, 2}, y{0, 1, 0};
  const char* units[] = {"r/min", "[%]", ""};
  _stCurveDrawData d[3];
  for (int k = 0; k < 3; ++k)
    d[k].pXData = x.data(), d[k].pYData = y.data(), d[k].nCount = 3,
    d[k].strName = "Curve", d[k].strUnit = units[k];
  dialog.ResetCurveDrawData({&d[0], &d[1], &d[2]}, -1);
  // The indexes 0 to 2 are used next, so a wrong count must stop the test.
  ASSERT_EQ(dialog.GetCurveCount(), 3);
  EXPECT_EQ(dialog.GetCurveYUnit(0), QStringLiteral("[r/min]"));
  // Brackets that are already there are not doubled to [[%]], and the empty unit below does not
  // turn into an empty pair.
  EXPECT_EQ(dialog.GetCurveYUnit(1), QStringLiteral("[%]"));
  EXPECT_EQ(dialog.GetCurveYUnit(2), QString());
}

// A graph text adds its values point by point; the curves must still be
// scaled to them: every point inside the plot, labels of the data's range.
TEST(GraphBasicDlg, AGraphTextIsScaledToItsValues) {
  Container parent;
  parent.resize(1000, 800);
  CKYR2ViewGraphBasicDlg dialog(&parent);
  dialog.resize(640, 420);
  dialog.OnInitDialog();
  dialog.SetBkColorInfo(PlainCurveTheme(false));
  std::string text = "[GraphInfo]\nType,0,(0:Time)\nTitle,Step response,(LabelName)\n[PlotStart]\n";
  // 201 lines of two pairs make two curves over x from 0 to 2. The first rises from 0 to about
  // 0.998, the second swings between -50 and 50, so a scale that fits one does not fit the other.
  for (int i = 0; i <= 200; ++i)
    text += std::to_string(i * 0.01) + "," + std::to_string(1 - std::exp(-i * 0.03)) + "," + std::to_string(i * 0.01) +
            "," + std::to_string(50 * std::sin(i * 0.05)) + "\n";
  text += "[PlotEnd]\n";
  kyrtest::TempDir folder;
  const auto file = folder / "step.ats";
  kyrtest::WriteText(file, text);
  dialog.SetDataFile(QString::fromStdString(file.string()));
  ASSERT_EQ(dialog.GetCurveCount(), 2);
  dialog.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const CCurveCtrlModel& m = dialog.GetCurveCtrl()->Model();
  const KYRRECT& g = m.m_rcGrid;
  for (int k = 0; k < 2; ++k) {
    const CCurve* c = dialog.GetCurve(k);
    // Without this, a curve with no points would pass the comparison below as 0 equal to 0.
    ASSERT_GT(c->GetPointSliceCount(), 0) << k;
    int inside = 0;
    for (int i = 0; i < c->GetPointSliceCount(); ++i) {
      const KYRPOINT p = c->GetScreenPoint(i);
      // The whole condition counts as 1 or 0, and a point exactly on the grid's edge is inside.
      inside += p.x >= g.left && p.x <= g.right && p.y >= g.top && p.y <= g.bottom;
    }
    EXPECT_EQ(inside, c->GetPointSliceCount()) << "curve " << k;
  }
  ASSERT_FALSE(m.m_XScaleTexts.isEmpty());
  // A label with the full digits of a binary fraction, such as 0.30000000000000004, would be
  // longer than 8 characters.
  for (const QString& label : m.m_XScaleTexts) EXPECT_LE(label.size(), 8) << label.toStdString();
  langtest::SaveScreenshot(dialog, "graph_text_dialog");
}

}  // namespace
