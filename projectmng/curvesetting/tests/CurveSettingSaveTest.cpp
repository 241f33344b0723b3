// Saving the curve setting dialog's rows into the node's time set.
#include "TableChannels.h"
#include "curvesetting/CurveSettingEditor.h"

#include <gtest/gtest.h>

using namespace curvesetting;

namespace {

// StoredCurve names its curves with this same function that the tests hand to the editor, so
// stored and regenerated names come out in one form. The list parameter is ignored; its default
// lets StoredCurve call with the row alone.
QString AutoName(const _stCurveSelection& r, const QList<int>& = {}) { return QStringLiteral("auto %1 %2").arg(r.ChannelNo1).arg(r.DealType); }

_stSingleCurveSetting StoredCurve(int id, int d1, int deal = 18952, int d2 = -1) {
  _stSingleCurveSetting c;
  c.No = id;
  c.ChannelNo1 = d1;
  c.DealType = deal;
  c.ChannelNo2 = d2;
  c.CurveName = AutoName({id, "", d1, deal, "", d2, -1, "", 0});
  // A different rate per id shows which stored curve a saved one came from: id 6 gives 7.0.
  c.XRate = 1.0 + id;  // a field of the curve the rows do not hold
  return c;
}

// Includes the number, so a curve that was renumbered on saving would not count as the same. Data
// 3 and the formula are not compared.
bool SameCurve(const _stSingleCurveSetting& a, const _stSingleCurveSetting& b) {
  return a.No == b.No && a.ChannelNo1 == b.ChannelNo1 && a.DealType == b.DealType && a.ChannelNo2 == b.ChannelNo2 &&
         a.Scale == b.Scale && a.CurveName == b.CurveName && a.XRate == b.XRate && a.CurveIsShow == b.CurveIsShow;
}

}  // namespace

TEST(CurveSettingSave, CurvesBeyondThe32RowsPassThroughUnchanged) {
  const curvetest::TableChannels channels;
  CurveSettingEditor editor(channels, {}, AutoName);
  _stAllChCurveSettings set;
  // Data 1 cycles through channels 0 to 5 and so skips channel 6, which the table leaves unused.
  for (int i = 0; i < 40; ++i) set.Curves.append(StoredCurve(i, i % 6));
  const _stAllChCurveSettings before = set;
  editor.Open(set);
  EXPECT_EQ(editor.RowCount(), 32);
  EXPECT_EQ(editor.HiddenCount(), 8);
  EXPECT_FALSE(editor.IsModified(set));
  EXPECT_TRUE(editor.SetData1(3, 1));
  // Setting data 1 to -1 deletes the row, which takes the count from 32 to 31.
  EXPECT_TRUE(editor.SetData1(5, -1));
  EXPECT_EQ(editor.RowCount(), 31);
  EXPECT_TRUE(editor.IsModified(set));
  editor.Save(set, nullptr);
  ASSERT_EQ(set.Curves.size(), 39);
  // The 8 hidden curves follow the 31 remaining rows: old position 32 is now 31, and old position
  // 39 is now 38.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(SameCurve(set.Curves[31 + i], before.Curves[32 + i])) << 33 + i;
  EXPECT_EQ(set.Curves[3].ChannelNo1, 1);
  EXPECT_EQ(set.Curves[3].XRate, before.Curves[3].XRate);
  // The rows after the deleted one keep their own curves' fields.
  EXPECT_EQ(set.Curves[5].No, 6);
  EXPECT_EQ(set.Curves[5].XRate, before.Curves[6].XRate);
  EXPECT_FALSE(editor.IsModified(set));
}

TEST(CurveSettingSave, NewCurvesComeFromTheDefaultsAndChecksStopAtTheirRow) {
  const curvetest::TableChannels channels;
  CurveSettingEditor editor(channels, {}, AutoName);
  _stAllChCurveSettings set;
  set.Curves = {StoredCurve(0, 0, 18998, 1), StoredCurve(1, 0)};
  editor.Open(set);
  EXPECT_EQ(editor.FindRowMissingData2(), -1);
  EXPECT_TRUE(editor.SetDealType(1, 18953));
  EXPECT_EQ(editor.FindRowMissingData2(), 1);  // message 20627, cell (1, 4)
  editor.SetData2(1, 1);
  EXPECT_EQ(editor.FindRowMissingData2(), -1);
  // Two curves were opened, so row 2 is the first free one and setting its data 1 creates it.
  EXPECT_TRUE(editor.SetData1(2, 5));
  // The formula uses @B while data 2 is still unset, which makes the row illegal until SetData2
  // supplies a channel.
  editor.SetFormula(2, "@A+@B", "Arbitrary Data1");
  EXPECT_EQ(editor.FindRowWithIllegalFormula(), 2);  // message 20674
  editor.SetData2(2, 0);
  EXPECT_EQ(editor.FindRowWithIllegalFormula(), -1);
  int made = -1;
  // The rate 7.0 differs from the stored curves' 1.0 and 2.0, so finding it in the saved curve
  // proves that the curve started from this callback.
  editor.Save(set, [&](int index) {
    made = index;
    _stSingleCurveSetting c;
    c.XRate = 7.0;
    return c;
  });
  ASSERT_EQ(set.Curves.size(), 3);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(set.Curves[2].XRate, 7.0);
  EXPECT_EQ(set.Curves[2].DealType, kDealTypeFormula);
  EXPECT_EQ(set.Curves[2].Formula, u"@A+@B");
  EXPECT_EQ(set.Curves[2].CurveName, u"Arbitrary Data1");
  EXPECT_EQ(set.Curves[1].Formula, u"");
}
