// Scales, units, default FFT areas and pre-trigger texts of the graph
// container.

#include "GraphFixtures.h"

#include <clocale>
#include <string>
#include <vector>

namespace {

using graphtest::Header;

// Runs CGraphContainerLogic's scale, unit and trigger questions over tables of inputs with known
// answers. DrawRecord lends its own vectors to a draw record through raw pointers, so it has to
// stay alive while the logic reads the record. FixedWindow answers the logic's questions from
// fields that a test sets first, and keeps the button codes it is sent. The tests on
// GraphScalesNode first build a node from a short CSV text, since their answers depend on its
// curve settings, units or status.
struct DrawRecord {
  std::vector<double> x, y;
  _stCurveDrawData draw;
  // Members are initialized in declaration order, so x takes its size before values is moved into
  // y. With y declared first, x would be sized from a moved-from vector.
  explicit DrawRecord(std::vector<double> values) : x(values.size()), y(std::move(values)) {
    // X runs in steps of 0.001, so index 511 lies at 0.511, the end the FFT test expects.
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i) / 1000;
    draw.pXData = x.data();
    draw.pYData = y.data();
    draw.nCount = static_cast<int>(y.size());
  }
};

// Columns of just 0 and 1 expect kind 1, those of 0 and -1 kind 2, and 0.5 or a mix of 1 and -1
// kind 0. All zeros would fit both of the first two and must give 1.
TEST(GraphScales, YScaleType) {
  struct Case {
    std::vector<double> values;
    int kind;
  } cases[] = {{{0, 0, 0}, 1}, {{0, 1, 1}, 1}, {{0, -1}, 2}, {{0.5}, 0}, {{1, -1}, 0}};
  CGraphContainerLogic logic;
  for (const Case& c : cases) {
    DrawRecord r(c.values);
    logic.SetYScaleType(&r.draw);
    EXPECT_EQ(r.draw.nValueKind, c.kind) << c.values.size();
  }
}

TEST(GraphScales, FFTDefaultAreas) {
  CGraphContainerLogic logic;
  DrawRecord thousand(std::vector<double>(1000, 1.0));
  DrawRecord three(std::vector<double>(3, 1.0));
  DrawRecord full(std::vector<double>(1024, 1.0));
  QList<_stFFTConvertInfo> out;
  // The null entry still takes a slot, so the results keep the positions of the records: four in,
  // four out.
  logic.GetDefaultFFTInfos({&thousand.draw, &three.draw, &full.draw, nullptr}, out);
  ASSERT_EQ(out.size(), 4);
  // 512 is the largest power of two that fits into 1000 points, so the area covers indexes 0 to
  // 511. The record of 1024 points is used whole.
  EXPECT_EQ(out[0].nCount, 512);
  EXPECT_EQ(out[0].nStart, 0);
  EXPECT_EQ(out[0].nEnd, 511);
  EXPECT_DOUBLE_EQ(out[0].dEndX, 0.511);
  // Three points are too few for an area: the count and the start X are -1, while the indexes
  // still read 0 and 1.
  EXPECT_EQ(out[1].nCount, -1);
  EXPECT_DOUBLE_EQ(out[1].dStartX, -1.0);
  EXPECT_EQ(out[1].nStart, 0);
  EXPECT_EQ(out[1].nEnd, 1);
  EXPECT_EQ(out[2].nCount, 1024);
  EXPECT_EQ(out[3].nStart, -1) << "an empty slot";
  // One entry without a usable count makes the whole list invalid. The two entries with 512 and
  // 1024 points pass, and so does an empty list.
  EXPECT_EQ(CGraphContainerLogic::IsFFTPointCountValid(out), 0);
  EXPECT_EQ(CGraphContainerLogic::IsFFTPointCountValid({out[0], out[2]}), 1);
  EXPECT_EQ(CGraphContainerLogic::IsFFTPointCountValid({}), 1);
  QList<_stFFTConvertInfo> kept = {out[0]};
  logic.GetDefaultFFTInfos({}, kept);
  EXPECT_EQ(kept.size(), 1) << "no draw records leave the list alone";
}

TEST(GraphScales, NamesAndDisplayUnits) {
  struct Name {
    const char *in, *out;
  } names[] = {{"Speed (mm/min)", "Speed "}, {" Feed(r/min) ", "Feed"}, {"Pos (mm)", "Pos (mm)"}, {"X", "X"}};
  // Only the speed units are cut off; "(mm)" stays. The blank left in "Speed " shows that trimming
  // does not follow the cut, while the outer blanks of " Feed(r/min) " do go.
  for (const Name& n : names) {
    QString name = QString::fromLatin1(n.in);
    CGraphContainerLogic::GetCurveNameWithoutUnit(name);
    EXPECT_EQ(name, QString::fromLatin1(n.out)) << n.in;
  }
  // The label of a time curve shows its unit once: the graph's, with the
  // name's own unit (a speed's even when the graph shows it converted) left out.
  struct Label {
    const char *name, *unit, *label;
  } labels[] = {{"$1-X Feed speed (mm/min)", "[mm/min]", "$1-X Feed speed[mm/min]"},
                {"$1-X Feed speed (mm/min)", "[inch/min]", "$1-X Feed speed[inch/min]"},
                {"$1-X Load current (%)", "[%]", "$1-X Load current[%]"},
                {"$1-X Position droop", "[um]", "$1-X Position droop[um]"},
                {"$1-X Load current (%)", "[A]", "$1-X Load current (%)[A]"},
                {"$1-X Feed speed (mm/min)", "", "$1-X Feed speed (mm/min)"}};
  // "(%)" is dropped when the graph shows [%] but kept when it shows [A], because only a speed's
  // unit is left out despite a difference. Without a graph unit the name stays whole.
  for (const Label& l : labels) {
    EXPECT_EQ(CGraphContainerLogic::TimeCurveLabel(QString::fromLatin1(l.name), QString::fromLatin1(l.unit)),
              QString::fromLatin1(l.label))
        << l.name << " " << l.unit;
  }
  struct Unit {
    const char* unit;
    int display;
    const char* name;
    double value;
  } units[] = {{"[inch]", 0, "[mm]", 25.4},   {"[minch]", 0, "[um]", 25.4}, {"[mm]", 1, "[inch]", 1 / 25.4},
               {"[MM]", 1, "[inch]", 1 / 25.4}, {"[mm]", 0, "[mm]", 1.0},   {"[deg]", 1, "[deg]", 1.0},
               {"[mm]", -1, "[mm]", 1.0}};
  // Display 0 turns inches into millimetres, 1 does the reverse and -1 converts nothing. Starting
  // from 1.0, [inch] gives 25.4 [mm] and [minch] gives 25.4 [um]; [MM] is matched regardless of
  // case, and degrees stay as they are.
  for (const Unit& u : units) {
    double value = 1.0;
    _stCurveSrcData column;
    // The column only borrows the local variable, and the conversion writes the new value back
    // through this pointer.
    column.pValue = &value;
    column.nCount = 1;
    column.strName = QString::fromLatin1(u.unit);
    AdjustColumnToDisplayUnit(&column, u.display);
    EXPECT_EQ(column.strName, QString::fromLatin1(u.name)) << u.unit << " " << u.display;
    EXPECT_DOUBLE_EQ(value, u.value) << u.unit << " " << u.display;
    // Drops the borrowed address, so the column does not end its life pointing at a local it never
    // owned.
    column.pValue = nullptr;
  }
}

// A graph window that answers the scale questions from fixed numbers.
class FixedWindow final : public IGraphWindow {
 public:
  double div = 1, max = 5, min = 2;
  int HasCurveCtrl() const override { return 1; }
  int ResetCurveDrawData(const QList<_stCurveDrawData*>&, int) override { return 1; }
  void SetCurveReversed(const QList<int>&) override {}
  // Stores the code before returning 1, so a test can check which codes arrived and in what order.
  int CurveDeal(int code, int) override { return deals.push_back(code), 1; }
  int GetCurveCount() const override { return 0; }
  void SetXDivValue(double) override {}
  int SetYDivValue(int, const QString&) override { return 1; }
  QString GetXDivValue(int) const override { return {}; }
  double GetYDivValue(int) const override { return div; }
  void CalcFFTDefaultAreaNonSyn() override {}
  int IsShowFFTArea() const override { return 0; }
  int GetAreaSelectRect(double&, double&, int) const override { return 0; }
  int UpdateAreaSelectRect(double&, double&, int) override { return 0; }
  double GetCurveSamplingTime(int) const override { return -1; }
  // Hands out the window's own record, so fields set on info before the question are what the
  // logic reads.
  _stPretriggerDelayInfo* GetCurCurvePretriggerDelayInfo() override { return &info; }
  bool SetCurvePretriggerDelayInfo(int, const _stPretriggerDelayInfo&) override { return false; }
  int IsCurCurveShowPreTriggerDelayAera(int) const override { return 0; }
  int IsAeraSelected() const override { return 0; }
  void SetZoomType(int) override {}
  void SetShowScaleTag(int) override {}
  double GetCurveXInitDiv(int) const override { return 0; }
  double GetCurveYInitDiv(int) const override { return 0; }
  // The curve index is ignored: each curve reports the same fixed range.
  void GetMaxMinCurveVertValue(int, double& a, double& b) const override { a = max, b = min; }
  void BnClickedZoominhori() override {}
  void BnClickedZoomouthori() override {}
  _stPretriggerDelayInfo info;
  std::vector<int> deals;
};

TEST(GraphScales, BasePointRanges) {
  struct Case {
    double max, min, div, top, bottom;
  } cases[] = {{5, 2, 1, 6, 0}, {-2, -5, 1, 0, -6}, {3, -1, 0.5, 3.5, -1.5}};
  // The range is stretched to include zero, and an end beyond zero gets one more division. So 2..5
  // with division 1 gives 0..6, -5..-2 gives -6..0, and -1..3 with division 0.5 grows at both ends
  // to -1.5..3.5.
  for (const Case& c : cases) {
    CGraphContainerLogic logic;
    FixedWindow window;
    window.max = c.max, window.min = c.min, window.div = c.div;
    logic.SetGraphWindows({&window});
    double top = 0, bottom = 0;
    logic.GetMaxMinCurveBasePointValue(0, top, bottom);
    EXPECT_DOUBLE_EQ(top, c.top) << c.max << ".." << c.min;
    EXPECT_DOUBLE_EQ(bottom, c.bottom) << c.max << ".." << c.min;
  }
}

TEST(GraphScales, PretriggerTextsRoundAwayFromZero) {
  struct Case {
    int position, delay, count, flags;
    double period;
    // Position 101 means 100 points before the trigger, at 1 ms each 100 msec; position 123 at 0.1
    // ms gives 12.2, rounded up to 13. The delay covers 1000 - 900 = 100 points. Flags 1 let only
    // the pre-trigger through, 3 both and 0 neither.
    const char *pretrigger, *delayText;
  } cases[] = {
      {101, 0, 1000, 1, 0.001, " 100[msec]", " 0[msec]"},
      {123, 0, 1000, 1, 0.0001, " 13[msec]", " 0[msec]"},  // 12.2 ms
      {101, 900, 1000, 3, 0.001, " 100[msec]", " 100[msec]"},
      {101, 900, 1000, 0, 0.001, " 0[msec]", " 0[msec]"},
  };
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The text returned by setlocale may be overwritten by the next call, so it is copied before the
  // locale changes.
  const std::string saved = old ? old : "C";
  // German writes a decimal comma, which would show up in texts that follow the locale. If it is
  // not installed, setlocale returns null and the locale stays as it was.
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  for (const Case& c : cases) {
    _stNcSysInfo nc;
    auto node = comparetest::MakeTimeNode(&nc, 1, 1, 10);
    CGraphContainerLogic logic;
    FixedWindow window;
    window.info.nTriggerPos = c.position, window.info.nPretriggerCount = c.delay, window.info.nDataCount = c.count;
    window.info.nBandFlags = c.flags, window.info.dSamplingPeriod = c.period;
    logic.SetNode(node.get(), _stNodeMsg{1, 4, 1});
    logic.SetGraphWindows({&window});
    EXPECT_EQ(logic.GetDataPretrigger(0), QString::fromLatin1(c.pretrigger)) << c.position;
    EXPECT_EQ(logic.GetDataDelay(0), QString::fromLatin1(c.delayText)) << c.delay;
  }
  // The locale belongs to the whole process, so it is restored before the skip below can leave the
  // function; otherwise later tests would run with it.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed; the texts ran in the C locale only";
}

// A suite name of its own is needed because GoogleTest does not allow TEST and TEST_F to share
// one.
class GraphScalesNode : public graphtest::ContainerTest {};

TEST_F(GraphScalesNode, ZoomScaleOfTheTimeSetTakesCurveZerosHorizontal) {
  MakeNode(4, Header(1, 4) + "mm,mm,mm,mm\n1,2,3,4\n");
  Curve(0).XRate = 2.5, Curve(0).XOffRate = 0.25;
  // The XRate of 9 must not turn up in the result: it would mean that curve 3's own horizontal
  // scale was used instead of curve 0's.
  Curve(3).XRate = 9, Curve(3).YRate = 3, Curve(3).YOffRate = 0.5, Curve(3).BasePointY = 7;
  _stCurveDrawData draw;
  logic_.SetCurveZoomScale(&draw, 3);
  EXPECT_DOUBLE_EQ(draw.dXRate, 2.5);
  EXPECT_DOUBLE_EQ(draw.dXOffset, 0.25);
  EXPECT_DOUBLE_EQ(draw.dYRate, 3);
  EXPECT_DOUBLE_EQ(draw.dYOffset, 0.5);
  EXPECT_DOUBLE_EQ(draw.dBasePointY, 7);
  logic_.SetCurveZoomScale(nullptr, 3);  // nothing happens
}

TEST_F(GraphScalesNode, NodeUnitsAndZoomButtons) {
  MakeNode(1, Header(1, 1) + "mm\n1\n");
  struct Case {
    int input;
    double value;
  } cases[] = {{1, 25.4}, {0, 1.0}};
  for (const Case& c : cases) {
    // With input unit 1 the value counts as inches and becomes 25.4; with 0 it is left alone.
    node_->Common().UnitInput = c.input;
    double value = 1.0;
    logic_.AdjustUnitData(value, nullptr);
    EXPECT_DOUBLE_EQ(value, c.value) << c.input;
  }
  QString text = QStringLiteral("1.0");
  node_->Common().UnitInput = 1;
  // The last argument sets the decimals of the text, hence "25.400" and not "25.4".
  logic_.AdjustUnitData(text, nullptr, 3);
  EXPECT_EQ(text, QStringLiteral("25.400"));

  FixedWindow window;
  logic_.SetGraphWindows({&window});
  logic_.SetGraphType(kGraphTypeCircle);
  // Cleared first, so that the 1 read below can only come from the zoom call.
  node_->SetDataStatus(0x10000001, 0, 0);
  logic_.Zoominvert(0);
  EXPECT_TRUE(window.deals.empty()) << "a circle graph zooms nothing";
  EXPECT_EQ(node_->GetDataStatus(0x10000001), 1) << "but the node is marked changed";
  logic_.SetGraphType(kGraphTypeTime);
  logic_.Zoomoutvert(0);
  // Comparing the whole list also shows that the circle graph's call added no code.
  EXPECT_EQ(window.deals, std::vector<int>({11}));
}

TEST_F(GraphScalesNode, SamplingCycleQuestion) {
  CGraphContainerLogic empty;
  double cycle = 42;
  EXPECT_EQ(empty.OnGetCurveSamplingCycle(&cycle), 0);
  EXPECT_DOUBLE_EQ(cycle, 42) << "nothing written without a node";
  MakeNode(1, Header(1, 1) + "mm\n1\n");
  EXPECT_EQ(logic_.OnGetCurveSamplingCycle(&cycle), 1);
  EXPECT_DOUBLE_EQ(cycle, 16.0 / 9000);  // the node's cycle code 4, interval 1
}

}  // namespace
