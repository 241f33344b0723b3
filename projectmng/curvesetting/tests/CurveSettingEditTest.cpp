// Row rules of the curve setting dialog that need no node.
#include "curvesetting/CurveRowRules.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace curvesetting;

TEST(CurveSettingEdit, NewCurveIdIsTheFirstFreeAfterTheLast) {
  EXPECT_EQ(GetNewCurveId(-1, {}), 0);
  const std::vector<int> used = {0, 1, 2, 4};
  EXPECT_EQ(GetNewCurveId(2, used), 3);
  EXPECT_EQ(GetNewCurveId(4, used), 5);
  // The ids wrap at 0x7FFF.
  const std::vector<int> top = {0x7FFE, 0, 1};
  EXPECT_EQ(GetNewCurveId(0x7FFE, top), 2);
  std::vector<int> all(0x7FFF);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(GetNewCurveId(5, all), -1);
}

TEST(CurveSettingEdit, ArbitraryDataCurveNumbers) {
  const std::vector<CurveRowName> rows = {
      {"Arbitrary Data1", true}, {"X1 speed", false}, {"Arbitrary Data4", true}, {"new", false},
      {"Arbitrary Data3", false}};
  EXPECT_EQ(GetArbitraryDataCurveNum(rows, 3), 5);
  EXPECT_EQ(GetArbitraryDataCurveNum(rows, 4), 3);
  EXPECT_EQ(GetArbitraryDataCurveNum(rows, 0), 1);
  const std::vector<CurveRowName> none = {{"X1 speed", false}};
  EXPECT_EQ(GetArbitraryDataCurveNum(none, 0), 1);
}
