// The arbitrary-path curves that plot time curves when the time set is
// saved: removed and changed sources, renumbering and the marks.
#include "curvesetting/PathCurveCheck.h"

#include "TableChannels.h"

#include <gtest/gtest.h>

using namespace curvesetting;

namespace {

_stSingleCurveSetting TimeCurve(int id, int data1, const char* name) {
  _stSingleCurveSetting c;
  c.No = id;
  c.ChannelNo1 = data1;
  c.DealType = 0x7FFFFFFF;
  c.CurveName = QString::fromUtf8(name);
  return c;
}

_stSingleCurveSetting PathCurve(int no, int x, int y) {
  _stSingleCurveSetting c;
  c.No = no;
  c.ChannelNo1 = x;
  c.ChannelNo2 = y;
  return c;
}

}  // namespace

TEST(CurveSettingSave, PathCurvesOfARemovedCalculationGoAndTheOthersAreRenumbered) {
  const curvetest::TableChannels channels;
  const QList<_stSingleCurveSetting> before = {TimeCurve(0, 0, "Arbitrary Data1"), TimeCurve(1, 1, "Arbitrary Data2"),
                                               TimeCurve(2, 1, "Arbitrary Data3")};
  // Arbitrary Data1 deleted: the others move up one position.
  const QList<_stSingleCurveSetting> after = {before[1], before[2]};
  const QList<_stSingleCurveSetting> path = {PathCurve(0, 0x8000 | 0, 1), PathCurve(1, 0, 0x8000 | 2),
                                             PathCurve(2, 0, 1)};
  const PathCurveUpdate u = CheckPathCurves(path, before, after, channels);
  EXPECT_EQ(u.removed, QStringList{"Arbitrary Data1"});
  EXPECT_TRUE(u.typeChanged.isEmpty());
  EXPECT_EQ(u.marks, (QList<int>{kPathCurveRemoved, kPathCurveChanged, kPathCurveUnchanged}));
  ASSERT_EQ(u.curves.size(), 2);
  EXPECT_EQ(u.curves[0].No, 0);
  EXPECT_EQ(u.curves[0].ChannelNo2, 0x8000 | 1) << "Arbitrary Data3 now stands at position 1";
  EXPECT_EQ(u.curves[1].No, 1);
  EXPECT_FALSE(u.IsEmpty());
}

TEST(CurveSettingSave, PathCurveSourcesThatChangedTheirKindAreNamedOnce) {
  const curvetest::TableChannels channels;
  const QList<_stSingleCurveSetting> before = {TimeCurve(0, 0, "Arbitrary Data1"), TimeCurve(1, 1, "Renamed later")};
  QList<_stSingleCurveSetting> after = before;
  after[0].ChannelNo1 = 5;  // a speed now: no position any more
  after[1].CurveName = QStringLiteral("New name");
  after[1].ChannelNo1 = 4;  // an imported position: another data set than the sampled Y
  const QList<_stSingleCurveSetting> path = {PathCurve(0, 0x8000 | 0, 1), PathCurve(1, 0x8000 | 0, 0),
                                             PathCurve(2, 0x8000 | 1, 0)};
  const PathCurveUpdate u = CheckPathCurves(path, before, after, channels);
  EXPECT_EQ(u.typeChanged, (QStringList{"Arbitrary Data1", "Renamed later"})) << "a renamed source is found by its id";
  EXPECT_TRUE(u.removed.isEmpty());
  EXPECT_EQ(u.marks, (QList<int>{kPathCurveRemoved, kPathCurveRemoved, kPathCurveRemoved}));
}

TEST(CurveSettingSave, PathCurvesWithUnchangedSourcesAskNothing) {
  const curvetest::TableChannels channels;
  const QList<_stSingleCurveSetting> before = {TimeCurve(0, 0, "Arbitrary Data1")};
  QList<_stSingleCurveSetting> after = before;
  after[0].Formula = QStringLiteral("@A*3");  // a new formula, the same data 1
  // A position beyond the time set (from a file) is left as it is.
  const QList<_stSingleCurveSetting> path = {PathCurve(0, 0x8000 | 0, 1), PathCurve(1, 0x8000 | 7, 1)};
  const PathCurveUpdate u = CheckPathCurves(path, before, after, channels);
  EXPECT_TRUE(u.IsEmpty());
  ASSERT_EQ(u.curves.size(), 2);
  EXPECT_EQ(u.curves[1].ChannelNo1, 0x8000 | 7);
}
