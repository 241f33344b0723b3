// The velocity-loop pages' logic: the settings' checks and OK, what the
// progress page shows, the single result's rows and margins, the all-axes
// states and columns, and the curve container's place.

#include <gtest/gtest.h>

#include "AdjustFakes.h"
#include "VgnPagesModel.h"
#include "lang/language_resource.h"

namespace {

using namespace adjustfake;
using namespace adjustmng;

// Answers the limit call with limitAnswer, where 0 accepts and the 5 used below refuses. It also
// counts the calls, so a test can tell a refusal by the dialog's own checks (no call) from one by
// the engine (one call).
struct LimitCore : FakeCore {
  std::uint32_t limitAnswer = 0;
  int limitCalls = 0;
  QString sentLimit;
  std::uint32_t SetVGNUpLimit(const _stVGNAxisInfo* axis) override {
    ++limitCalls;
    // The text is copied during the call because a refusal puts the record back to "400"
    // afterwards; only this copy still shows that "600" was sent.
    sentLimit = axis->UpLimitOrg;
    return limitAnswer;
  }
};

// One axis, system 1 and axis 2, with start "150" and limit "400". The three stored choices begin
// at 0, so each store that should or should not happen shows up in a field.
class VgnSettingsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    axis.SystemNo1 = 1;
    axis.AxisNo1 = 2;
    axis.NCCurrentValues[kStartVgn1] = QStringLiteral("150");
    axis.UpLimitOrg = QStringLiteral("400");
    // The list holds the address of axis, so what ApplyVgnSettings writes through settings is read
    // back directly from axis.
    settings.AxisList.append(&axis);
  }
  // Applies the two texts to system 1, axis 2, the numbers given in SetUp, so the matching record
  // is found and the texts are checked.
  VgnSettingsOutcome Ok(const QString& start, const QString& limit) {
    choice.startText = start;
    choice.limitText = limit;
    return ApplyVgnSettings(&settings, 1, 2, choice, &core);
  }
  _stVGNAxisInfo axis;
  _stVGNSettings settings;
  // The choices differ from the record's zeros: once stored they read back as observer 1, shake
  // level 2 and precision 1. Ok fills in the two empty texts.
  VgnSettingsChoice choice{true, 2, true, {}, {}};
  LimitCore core;
};

TEST_F(VgnSettingsDialog, RefusalsKeepTheRecordAndSendNothing) {
  struct Case {
    const char* start;
    const char* limit;
    int message;
  };
  // 2147483648 is one above the largest signed 32-bit number. A bad start gives 61210 and a bad
  // limit 20651; each row has only one bad text, so the message shows which check refused. An
  // empty start is refused, unlike an empty limit, which the next test accepts.
  const Case cases[] = {
      {"2147483648", "500", 61210}, {"", "500", 61210},   {"1x", "500", 61210},
      {"200", "12a", 20651},        {"200", "2147483648", 20651},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " / " + c.limit);
    const VgnSettingsOutcome out = Ok(QString::fromLatin1(c.start), QString::fromLatin1(c.limit));
    EXPECT_FALSE(out.close);
    EXPECT_EQ(out.message, c.message);
    // The counter is not reset between the cases, so 0 here also covers the rows before.
    EXPECT_EQ(core.limitCalls, 0);
    EXPECT_EQ(axis.NCCurrentValues[kStartVgn1], "150");
    EXPECT_EQ(axis.UpLimitOrg, "400");
    // Nothing is stored while the dialog stays open.
    EXPECT_EQ(axis.PreciousDegree, 0);
    EXPECT_EQ(settings.ObserverChoice, 0);
    EXPECT_EQ(settings.ShakeLevel, 0);
  }
}

TEST_F(VgnSettingsDialog, AcceptedValuesAreSentAndStored) {
  // The largest accepted start, 2147483647, together with an empty limit, which goes to the core
  // as "0".
  const VgnSettingsOutcome out = Ok("2147483647", "");
  EXPECT_TRUE(out.close);
  EXPECT_EQ(core.limitCalls, 1);
  EXPECT_EQ(core.sentLimit, "0");
  EXPECT_EQ(axis.NCCurrentValues[kStartVgn1], "2147483647");
  EXPECT_EQ(axis.PreciousDegree, 1);
  EXPECT_EQ(settings.ObserverChoice, 1);
  EXPECT_EQ(settings.ShakeLevel, 2);
}

TEST_F(VgnSettingsDialog, AnEngineRefusalPutsTheTextsBack) {
  core.limitAnswer = 5;
  const VgnSettingsOutcome out = Ok("300", "600");
  EXPECT_FALSE(out.close);
  EXPECT_EQ(out.message, 20651);
  EXPECT_EQ(core.sentLimit, "600");
  // The core was asked with the new limit already in the record, so its refusal has to undo both
  // texts, the start as well, though only the limit was refused.
  EXPECT_EQ(axis.NCCurrentValues[kStartVgn1], "150");
  EXPECT_EQ(axis.UpLimitOrg, "400");
  EXPECT_EQ(axis.PreciousDegree, 0);
}

TEST_F(VgnSettingsDialog, NoMatchingAxisStoresObserverAndShakeAndCloses) {
  // This start would give 61210 if it were checked. System 2, axis 1 is not in the list, so no
  // text is looked at and the dialog can close.
  choice.startText = QStringLiteral("bad");
  const VgnSettingsOutcome out = ApplyVgnSettings(&settings, 2, 1, choice, &core);
  EXPECT_TRUE(out.close);
  EXPECT_EQ(core.limitCalls, 0);
  EXPECT_EQ(settings.ObserverChoice, 1);
  EXPECT_EQ(settings.ShakeLevel, 2);
  EXPECT_EQ(axis.PreciousDegree, 0);
  // Without a record at all the dialog closes too.
  EXPECT_TRUE(ApplyVgnSettings(nullptr, 1, 2, choice, &core).close);
}

TEST(VgnPages, ProgressView) {
  FakeCore core;
  // The values are percent 15, stage 0, three axes and the second of them current. The axis bar
  // has 10 units for each axis, hence a maximum of 30.
  _stAdjustProgressInfo p{15, 0, 3, 2, -1};
  VgnProgressView v = VgnProgressViewOf(p, &core);
  EXPECT_EQ(v.axisBarMax, 30);
  EXPECT_EQ(v.axisBarPos, 15);
  EXPECT_EQ(v.axisText, 16521);
  EXPECT_EQ(v.percent, 15);
  // From stage 1 on the axis bar stands at 10 times the current axis, here 20. Stages 3 and 5
  // share one text; 1, 6 and 10 have none, and only stage 1 leaves the NC status empty.
  const std::pair<int, int> stages[] = {{1, 0}, {2, 16867}, {3, 16868}, {5, 16868}, {6, 0}, {10, 0}};
  for (const auto& [stage, text] : stages) {
    p.Stage = stage;
    v = VgnProgressViewOf(p, &core);
    EXPECT_EQ(v.stageText, text) << stage;
    EXPECT_EQ(v.axisBarPos, 20);
    EXPECT_EQ(v.axisText, 16863);
    EXPECT_EQ(v.axisNumber, 2);
    EXPECT_EQ(v.ncStatus.isEmpty(), stage == 1) << stage;
  }
  // The count starts at zero and the shown number is one higher, so 3 gives pass 4. Zero has a
  // text of its own, and a negative count gives no text.
  EXPECT_EQ(VgnPassText(3), (std::pair{16860, 4}));
  EXPECT_EQ(VgnPassText(0), (std::pair{16861, 0}));
  EXPECT_FALSE(VgnPassText(-1));
}

TEST(VgnPages, NotchDepthCodes) {
  // The expected texts fit 20*log10(n/8), with the three digits read as a binary number n, highest
  // bit first: 011 is 3 and gives -8.5, 111 is 7 and gives -1.2, and 000 has no finite value.
  EXPECT_EQ(NotchDepthToDb("011"), "-8.5");
  EXPECT_EQ(NotchDepthToDb("000"), QString::fromUtf8("-\u221E"));
  EXPECT_EQ(NotchDepthToDb("111"), "-1.2");
  // Exactly three digits of 0 or 1 are needed; anything else gives an empty text, not a number.
  for (const char* bad : {"1", "", "0110", "012", "abc"}) EXPECT_TRUE(NotchDepthToDb(bad).isEmpty()) << bad;
  ASSERT_EQ(VGNParamTipTable().size(), 11);
  EXPECT_EQ(VGNParamTipTable()[2], "SV033(SSF2)bit3-1");
  EXPECT_TRUE(VGNParamTipTable()[10].isEmpty());
}

// A pair keeps both axes in one text, joined by "@@", first axis on the left. Two fields are
// uneven on purpose: the adjusted bits 1-3 have an empty right half, and the crossing frequency
// has no separator at all.
_stVGNAxisInfo PairAxis() {
  _stVGNAxisInfo axis;
  axis.NCCurrentValues[3] = QStringLiteral("1000@@1100");
  axis.NCCurrentValues[_stVGNAxisInfo::kSV033Bit13] = QStringLiteral("011@@001");
  axis.NCCurrentValues[_stVGNAxisInfo::kSV033Bit4] = QStringLiteral("0@@1");
  axis.CommonParam.SV005Adjusted = QStringLiteral("1200@@1500");
  axis.CommonParam.SV033Adjbit13 = QStringLiteral("011@@");
  axis.CommonParam.SV033Adjbit4 = QStringLiteral("0@@1");
  axis.CommonParam.GainMargin = QStringLiteral("12.5@@11.0");
  axis.CommonParam.PhaseMargin = QStringLiteral("45@@50");
  axis.CommonParam.CrossFreq = QStringLiteral("120");
  return axis;
}

TEST(VgnPages, SingleResultRowsAndMargins) {
  const _stVGNAxisInfo axis = PairAxis();
  // The last argument picks the half: 1 takes the left one and 2 the right one. Row 0 therefore
  // goes from 1000 to 1200 here, and its after value is 1500 for the second axis.
  const QList<VgnParamRow> first = VgnParamRows(axis, true, 1);
  ASSERT_EQ(first.size(), kVgnRowCount);
  EXPECT_EQ(first[0].label, 16892);
  EXPECT_EQ(first[0].tip, "SV005(VGN1)");
  EXPECT_EQ(first[0].before, "1000");
  EXPECT_EQ(first[0].after, "1200");
  EXPECT_TRUE(first[0].changed);
  EXPECT_EQ(first[2].before, "-8.5");
  EXPECT_FALSE(first[2].changed);
  // Row 5 shows a bit as a word: "0@@1" gives text 16592 for the first axis and 16591 for the
  // second.
  EXPECT_EQ(first[5].after, QString::fromStdString(lang::LoadString(16592)));
  const QList<VgnParamRow> second = VgnParamRows(axis, true, 2);
  EXPECT_EQ(second[0].after, "1500");
  EXPECT_EQ(second[2].before, "-18.1");
  EXPECT_TRUE(second[2].after.isEmpty());  // the missing half
  EXPECT_EQ(second[5].after, QString::fromStdString(lang::LoadString(16591)));
  // The frequency has no halves, so asking for one gives an empty text without a unit. Selector 0
  // takes each text whole, separator included, and adds the unit.
  EXPECT_EQ(VgnMarginTexts(axis, true, 1), (QStringList{"12.5 dB", "45 deg", ""}));
  EXPECT_EQ(VgnMarginTexts(axis, true, 0), (QStringList{"12.5@@11.0 dB", "45@@50 deg", "120 Hz"}));

  // A run that did not adjust repeats the before values and shows no margins.
  for (const VgnParamRow& row : VgnParamRows(axis, false, 1)) {
    EXPECT_EQ(row.after, row.before);
    EXPECT_FALSE(row.changed);
  }
  EXPECT_EQ(VgnMarginTexts(axis, false, 1), (QStringList{"", "", ""}));
}

TEST(VgnPages, PairAxisNames) {
  // The name in the first parentheses takes the place of the one before them, while the "$1-" in
  // front and the "(DRV/MOT)" behind stay on both results.
  const auto split = SplitPairAxisName("$1-X(U)(DRV/MOT)");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->first, "$1-X(DRV/MOT)");
  EXPECT_EQ(split->second, "$1-U(DRV/MOT)");
  // No split without the system part, without parentheses, or when they are unclosed or in the
  // wrong order.
  for (const char* bad : {"", "X(U)", "$1-X", "$1-X(U", "$1-X)(U"}) EXPECT_FALSE(SplitPairAxisName(bad)) << bad;
}

TEST(VgnPages, WholeResultStatesAndColumns) {
  _stNcSysInfo nc = MakeNc({{"X", "U", "Z"}, {"B"}}, 0b10);
  auto& s1 = nc.SysAxisLists[0];
  s1[0].iAdjust = 3;  // X, a pair with U
  s1[0].SyncType = 1;
  s1[0].SyncName = QStringLiteral("U");
  s1[1].iAdjust = 3;
  s1[1].SyncType = 2;
  s1[2].iAdjust = 4;  // Z failed
  nc.SysAxisLists[1][0].iAdjust = 3;
  FakeProject project;
  const QList<VgnAxisState> states = VgnAxisStates(nc, project);
  // Four axes give three states: U is the second half of X's pair and is already named in X's
  // label, so it gets none of its own.
  ASSERT_EQ(states.size(), 3);
  EXPECT_EQ(states[0].label, "$1-X(UC)");
  EXPECT_EQ(states[0].icon, kIconAdjusted);
  EXPECT_EQ(states[1].label, "$1-Z");
  EXPECT_EQ(states[1].icon, kIconNotAdjusted);
  EXPECT_EQ(states[2].label, "$2(SUB)-B");

  const QList<VgnResultColumn> columns = VgnResultColumns(nc, project);
  ASSERT_EQ(columns.size(), 4);  // X, its partner, U (type 2), B; no Z
  EXPECT_EQ(columns[0].title, "$1-X");
  EXPECT_EQ(columns[0].selector, 1);
  EXPECT_EQ(columns[1].title, "$1-UC");
  EXPECT_EQ(columns[1].selector, 2);
  EXPECT_EQ(columns[3].title, "$2(SUB)-B");

  _stVGNAxisInfo x = PairAxis();
  // Columns 0 and 1 both lead to this record; their selectors 1 and 2 take the left and the right
  // half from it.
  x.SystemNo1 = 1;
  x.AxisNo1 = 1;
  _stVGNSettings settings;
  settings.AxisList.append(&x);
  EXPECT_EQ(VgnColumnValues(settings, columns[0]), (QStringList{"1200", "12.5", "45", ""}));
  EXPECT_EQ(VgnColumnValues(settings, columns[1]), (QStringList{"1500", "11.0", "50", ""}));
  // B has no record in the settings, which gives an empty list and not a list of empty texts.
  EXPECT_TRUE(VgnColumnValues(settings, columns[3]).isEmpty());
  EXPECT_TRUE(MakeAxisLabel(0, "A", 8).isEmpty());
}

TEST(CurveContainer, PlacedBesideTheWizard) {
  // The wizard spans 100 to 700 across and 50 to 550 down. The expected width fits 1920 less the
  // wizard's width of 600 less the frame of 5, and the height is the wizard's own 500.
  PlacedRect p = PlaceCurveContainer(100, 50, 700, 550, 1920, 5, 400, 400);
  EXPECT_EQ(p.x, 702);
  EXPECT_EQ(p.width, 1315);
  EXPECT_EQ(p.y, 50);
  EXPECT_EQ(p.height, 500);
  // Larger minimum sizes make the container 20 higher than the wizard. The growth is shared, 10
  // above and 10 below, so the middle stays at 300.
  p = PlaceCurveContainer(100, 50, 700, 550, 1920, 5, 470, 450);
  EXPECT_EQ(p.y, 40);
  EXPECT_EQ(p.height, 520);
  EXPECT_EQ(CurveContainerFrame(4, 0), 5);
  EXPECT_EQ(CurveContainerFrame(4, 4), 0);
}

}  // namespace
