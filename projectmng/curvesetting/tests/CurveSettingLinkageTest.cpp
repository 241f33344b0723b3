// The linkage rules: substitutions for position channels and the rate rules.
#include "curvesetting/CurveDealTypes.h"

#include <gtest/gtest.h>

using namespace curvesetting;

// Checks the rules that tie a row's deal type, channels and rate together. Tables of cases
// exercise the single rules for substitution, legal rates, starting rates and used columns. The
// later tests apply the mending to single rows, to lists of rows and to a whole time set, with
// TableChannels supplying the channels. Mending must reach a stable result, so a second pass over
// the same rows has to report no change.
struct SubstituteCase {
  int deal;
  int curveType;
  int stored;
};
// The two substitutions don't cover the same curve types: 13490 turns 17722 into 17725 but leaves
// 18954 as it is. 13492 changes neither, and 18953 is never replaced, even on 13486.
const SubstituteCase kSubstituteCases[] = {
    {18954, 13486, 18998}, {18954, 13487, 18998}, {18954, 13489, 18998}, {18954, 13491, 18998},
    {18954, 13490, 18954}, {18954, 13492, 18954}, {17722, 13486, 17725}, {17722, 13487, 17725},
    {17722, 13489, 17725}, {17722, 13490, 17725}, {17722, 13491, 17725}, {17722, 13492, 17722},
    {17722, 13519, 17722}, {18953, 13486, 18953},
};
TEST(CurveSettingLinkage, PositionChannelsTakeThePositionForms) {
  for (const auto& c : kSubstituteCases)
    EXPECT_EQ(SubstituteDealType(c.deal, c.curveType), c.stored) << c.deal << " on " << c.curveType;
}

struct RateCase {
  int deal;
  const char* rate;
  bool legal;
};
// There are three kinds of rate. Ratio types such as 18953 need both sides, so "2" and "1:" fail.
// Single-number types such as 18957 and 18990 refuse a ratio, and 18990 also refuses zero. Types
// without a rate, the formula among them, accept only an empty text, so "5" on 18955 is illegal.
const RateCase kRateCases[] = {
    {18953, "1:1", true},  {18953, "1:0.5", true}, {18953, "2", false},  {18953, "", false},
    {18998, "3:2", true},  {17682, "1:", false},   {18957, "0.5", true}, {18957, "1:1", false},
    {18990, "12", true},   {18990, "0", false},    {18952, "", true},    {18952, "1:1", false},
    {18955, "5", false},   {kDealTypeFormula, "", true},
};
TEST(CurveSettingLinkage, RatesAgainstTheirValueTypes) {
  for (const auto& c : kRateCases)
    EXPECT_EQ(IsLegalRate(c.deal, QString::fromLatin1(c.rate)), c.legal) << c.deal << " '" << c.rate << "'";
  // The message follows the kind of rate: 20629 for ratios, 20626 for single numbers and 0 where
  // the type has no rate.
  EXPECT_EQ(GetIllegalRateMessage(18954), 20629);
  EXPECT_EQ(GetIllegalRateMessage(17725), 20629);
  EXPECT_EQ(GetIllegalRateMessage(18957), 20626);
  EXPECT_EQ(GetIllegalRateMessage(18990), 20626);
  EXPECT_EQ(GetIllegalRateMessage(18952), 0);
}

TEST(CurveSettingLinkage, RateOfAFreshDealType) {
  RateSources plain{100, std::nullopt, [](int deal) { return deal == 18957 ? QStringLiteral("0.5") : QStringLiteral("8"); }};
  // Both tap sources share the default scales of plain and differ only in the adjustment, so the
  // checks below show which source wins.
  RateSources tap{kTapNodeType, QStringLiteral("1.25"), plain.defaultScale};
  RateSources tapWithoutAdjustment{kTapNodeType, std::nullopt, plain.defaultScale};
  // Ratio types start at "1:1"; the default scale, which would give "8" here, isn't used for them.
  for (int deal : {17682, 17683, 17722, 17725, 18953, 18954, 18998})
    EXPECT_EQ(GetRateForDealType(deal, plain), u"1:1") << deal;
  EXPECT_EQ(GetRateForDealType(18957, plain), u"0.5");
  EXPECT_EQ(GetRateForDealType(18957, tap), u"1.25");
  // A tap node without an adjustment gets an empty rate for 18957 and doesn't fall back to the
  // default "0.5".
  EXPECT_EQ(GetRateForDealType(18957, tapWithoutAdjustment), u"");
  // The adjustment applies to 18957 alone; 18990 takes its default scale on a tap node too.
  EXPECT_EQ(GetRateForDealType(18990, tap), u"8");
  EXPECT_EQ(GetRateForDealType(18952, plain), u"");
  EXPECT_EQ(GetRateForDealType(18958, plain), u"");
}

TEST(CurveSettingLinkage, ColumnsEachTypeUses) {
  for (int deal : {17682, 17683, 17722, 17725, 18953, 18954, 18957, 18998, 18999, 19000})
    EXPECT_TRUE(DealTypeNeedsData2(deal)) << deal;
  EXPECT_FALSE(DealTypeNeedsData2(18952));
  EXPECT_FALSE(DealTypeNeedsData2(18990));
  EXPECT_TRUE(DealTypeTakesData3(18998));
  EXPECT_FALSE(DealTypeTakesData3(18953));
  EXPECT_TRUE(DealTypeTakesRate(18990));
  // 18999 needs a data 2 yet takes no rate, so the two questions can't be answered by one list.
  EXPECT_FALSE(DealTypeTakesRate(18999));
}

#include "curvesetting/CurveLinkage.h"
#include "TableChannels.h"

using curvetest::TableChannels;

namespace {

// mended holds the whole expected row, but the test compares only its deal type, data 2, data 3
// and rate. changed is the expected return value, and what labels a failure.
struct MendCase {
  const char* what;
  bool developer;
  _stCurveSelection row;
  _stCurveSelection mended;
  bool changed;
};

_stCurveSelection Row(int d1, int deal, int d2, int d3, const char* rate) {
  return {0, "", d1, deal, "", d2, d3, QString::fromLatin1(rate), 0};
}

// What is lost depends on the fault. A data 2 that doesn't fit 18998 is only blanked, and the
// type, rate and data 3 stay. A difference without data 2, or a type the channel or user may not
// have, falls back to 18952, which also clears data 2 and the rate. An unusable rate is replaced
// by the default, so "0" on 18990 becomes "8".
const MendCase kMendCases[] = {
    {"legal resultant velocity", false, Row(0, 18998, 1, 1, "1:1"), Row(0, 18998, 1, 1, "1:1"), false},
    {"degree, user", false, Row(0, 17682, 1, -1, "1:1"), Row(0, 18952, -1, -1, ""), true},
    {"degree, developer", true, Row(0, 17682, 1, -1, "1:1"), Row(0, 17682, 1, -1, "1:1"), false},
    {"angle, user", false, Row(0, 18999, 1, -1, "1:1"), Row(0, 18952, -1, -1, ""), true},
    {"data 2 of another type", false, Row(0, 18998, 2, -1, "1:1"), Row(0, 18998, -1, -1, "1:1"), true},
    {"imported data 2 of another set", false, Row(0, 18998, 4, 1, "1:1"), Row(0, 18998, -1, 1, "1:1"), true},
    {"difference: same unit", false, Row(0, 18953, 1, -1, "1:1"), Row(0, 18953, 1, -1, "1:1"), false},
    {"difference without data 2", false, Row(0, 18953, -1, -1, "1:1"), Row(0, 18952, -1, -1, ""), true},
    {"current takes no velocity", false, Row(3, 18955, -1, -1, ""), Row(3, 18952, -1, -1, ""), true},
    {"spindle acceleration", false, Row(2, 18956, -1, -1, ""), Row(2, 18956, -1, -1, ""), false},
    {"loop back rate", false, Row(0, 18990, -1, -1, "0"), Row(0, 18990, -1, -1, "8"), true},
    {"no processing keeps no rate", false, Row(0, 18952, -1, -1, "1:1"), Row(0, 18952, -1, -1, ""), true},
    {"unknown data 1", false, Row(99, 18955, -1, -1, ""), Row(99, 18952, -1, -1, ""), true},
    {"unknown data 2", false, Row(0, 18998, 99, -1, "1:1"), Row(0, 18998, -1, -1, "1:1"), true},
    {"formula", false, Row(0, kDealTypeFormula, 5, -1, ""), Row(0, kDealTypeFormula, 5, -1, ""), false},
};

}  // namespace

TEST(CurveSettingLinkage, StoredRowsAreMended) {
  const TableChannels channels;
  for (const auto& c : kMendCases) {
    LinkageOptions options;
    options.developerMode = c.developer;
    options.rate.defaultScale = [](int) { return QStringLiteral("8"); };
    // Mending works in place, so it gets a copy of the constant case.
    _stCurveSelection row = c.row;
    EXPECT_EQ(MendCurveSelection(row, channels, options), c.changed) << c.what;
    EXPECT_EQ(row.DealType, c.mended.DealType) << c.what;
    EXPECT_EQ(row.ChannelNo2, c.mended.ChannelNo2) << c.what;
    EXPECT_EQ(row.ChannelNo3, c.mended.ChannelNo3) << c.what;
    EXPECT_EQ(row.Scale, c.mended.Scale) << c.what;
  }
}

TEST(CurveSettingLinkage, ChannelListsPerFunctionType) {
  const TableChannels channels;
  // The arguments are the function type, the data 1 channel and the table. Data 1 itself is among
  // the results: type 1 for channel 0 gives 0 and 1.
  EXPECT_EQ(GetData2Channels(1, 0, channels), (std::vector<int>{0, 1}));  // unit compared case-insensitively
  EXPECT_EQ(GetData2Channels(2, 2, channels), (std::vector<int>{2}));
  EXPECT_EQ(GetData2Channels(3, 0, channels), (std::vector<int>{0, 1}));
  // The imported channel 4 matches only itself, just as it is missing from channel 0's list above.
  EXPECT_EQ(GetData2Channels(3, 4, channels), (std::vector<int>{4}));
  EXPECT_EQ(GetData3Channels(16, 0, channels), (std::vector<int>{0, 1}));
  EXPECT_TRUE(GetData3Channels(3, 0, channels).empty());
  EXPECT_TRUE(GetData2Channels(5, 0, channels).empty());
  EXPECT_TRUE(GetData2Channels(3, -1, channels).empty());
  QList<_stCurveSelection> rows = {Row(0, 18998, 1, 1, "1:1"), Row(0, 17683, 1, -1, "1:1"), Row(3, 18955, -1, -1, "")};
  // The first row is legal. 17683 isn't allowed outside developer mode, and 18955 doesn't fit
  // channel 3, so two rows change.
  EXPECT_EQ(MendCurveSelections(rows, channels, {}), 2);
  EXPECT_EQ(MendCurveSelections(rows, channels, {}), 0);
}

#include "curvesetting/TimeCurveMending.h"

TEST(CurveSettingLinkage, ModifyTimeCurveSetWritesOnlyTheMendedFields) {
  const TableChannels channels;
  _stAllChCurveSettings set;
  const auto curve = [](int d1, int deal, int d2, const char* rate, const char* name) {
    _stSingleCurveSetting c;
    c.ChannelNo1 = d1;
    c.DealType = deal;
    c.ChannelNo2 = d2;
    c.Scale = QString::fromLatin1(rate);
    c.CurveName = QString::fromLatin1(name);
    // CurveIsShow and XRate play no part in the rules, so the loop at the end can tell whether
    // mending wrote to them.
    c.CurveIsShow = 0;
    c.XRate = 2.5;
    return c;
  };
  // The second curve has a type outside developer mode and the third an unreadable rate, which
  // makes the expected count 2.
  set.Curves = {curve(0, 18998, 1, "1:1", "kept"), curve(0, 19000, 1, "1:1", "angle"), curve(0, 18990, -1, "x", "loop")};
  LinkageOptions options;
  options.rate.defaultScale = [](int) { return QStringLiteral("8"); };
  EXPECT_EQ(ModifyTimeCurveSet(set, channels, options), 2);
  EXPECT_EQ(set.Curves[0].DealType, 18998);
  EXPECT_EQ(set.Curves[1].DealType, 18952);
  EXPECT_EQ(set.Curves[1].ChannelNo2, -1);
  EXPECT_EQ(set.Curves[1].Scale, u"");
  EXPECT_EQ(set.Curves[2].Scale, u"8");
  for (const auto& c : set.Curves) {
    EXPECT_EQ(c.CurveIsShow, 0);
    EXPECT_EQ(c.XRate, 2.5);
  }
  // The name stays, although the deal type under it was changed to 18952.
  EXPECT_EQ(set.Curves[1].CurveName, u"angle");
  EXPECT_EQ(ModifyTimeCurveSet(set, channels, options), 0);
  EXPECT_EQ(ModifyTimeCurveSetting(nullptr, false), 0);
}
