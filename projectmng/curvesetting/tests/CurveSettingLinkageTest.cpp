// The linkage rules: substitutions for position channels and the rate rules.
#include "curvesetting/CurveDealTypes.h"

#include <gtest/gtest.h>

using namespace curvesetting;

struct SubstituteCase {
  int deal;
  int curveType;
  int stored;
};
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
const RateCase kRateCases[] = {
    {18953, "1:1", true},  {18953, "1:0.5", true}, {18953, "2", false},  {18953, "", false},
    {18998, "3:2", true},  {17682, "1:", false},   {18957, "0.5", true}, {18957, "1:1", false},
    {18990, "12", true},   {18990, "0", false},    {18952, "", true},    {18952, "1:1", false},
    {18955, "5", false},   {kDealTypeFormula, "", true},
};
TEST(CurveSettingLinkage, RatesAgainstTheirValueTypes) {
  for (const auto& c : kRateCases)
    EXPECT_EQ(IsLegalRate(c.deal, QString::fromLatin1(c.rate)), c.legal) << c.deal << " '" << c.rate << "'";
  EXPECT_EQ(GetIllegalRateMessage(18954), 20629);
  EXPECT_EQ(GetIllegalRateMessage(17725), 20629);
  EXPECT_EQ(GetIllegalRateMessage(18957), 20626);
  EXPECT_EQ(GetIllegalRateMessage(18990), 20626);
  EXPECT_EQ(GetIllegalRateMessage(18952), 0);
}

TEST(CurveSettingLinkage, RateOfAFreshDealType) {
  RateSources plain{100, std::nullopt, [](int deal) { return deal == 18957 ? QStringLiteral("0.5") : QStringLiteral("8"); }};
  RateSources tap{kTapNodeType, QStringLiteral("1.25"), plain.defaultScale};
  RateSources tapWithoutAdjustment{kTapNodeType, std::nullopt, plain.defaultScale};
  for (int deal : {17682, 17683, 17722, 17725, 18953, 18954, 18998})
    EXPECT_EQ(GetRateForDealType(deal, plain), u"1:1") << deal;
  EXPECT_EQ(GetRateForDealType(18957, plain), u"0.5");
  EXPECT_EQ(GetRateForDealType(18957, tap), u"1.25");
  EXPECT_EQ(GetRateForDealType(18957, tapWithoutAdjustment), u"");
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
  EXPECT_FALSE(DealTypeTakesRate(18999));
}
