// The arbitrary (X-Y) curve setting dialog offscreen on a node in memory
// (type 102, four channels): the list, OK with and without a change, an
// incomplete row, the hidden curve-setting button of position nodes, and
// its picture.
#include "CompareFixtures.h"
#include "KYR2ViewLogicCurveRandomCurveSettingDlg.h"
#include "langtest/GuiTestApp.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

// The application comes with ArbitraryCalcDialogTest.cpp.

namespace {

class TestDialog : public CKYR2ViewLogicCurveRandomCurveSettingDlg {
 public:
  using CKYR2ViewLogicCurveRandomCurveSettingDlg::CKYR2ViewLogicCurveRandomCurveSettingDlg;
  std::vector<int> incomplete;
  int curveSettings = 0;

 protected:
  void ShowIncompleteRow(int row) override { incomplete.push_back(row); }
  void RunCurveSettingDialog() override { ++curveSettings; }
};

// The container: counts the 0x505 it is posted.
class Parent : public CBaseDialog {
 public:
  int updates = 0;
  Parent() {
    platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) -> std::intptr_t {
      if (m.number == 0x505) ++updates;
      return 0;
    });
  }
  ~Parent() override { platform::UnregisterReceiver(GetWindowId()); }
};

struct Fixture {
  _stNcSysInfo nc;
  std::unique_ptr<comparetest::Node> node = comparetest::MakeTimeNode(&nc, 1, 4, 10, 102);
  Parent parent;
  // Four stored arbitrary curves: channel i against channel i + 1.
  Fixture() {
    QList<_stSingleCurveSetting>& curves = node->GetAllCurveSettingData(1)->Curves;
    for (int i = 0; i < curves.size(); ++i) curves[i].ChannelNo2 = (i + 1) % 4;
  }
  // The dialog of the node's arbitrary curves, as the container opens it.
  bool Open(TestDialog& dialog) {
    dialog.SetCurveType(1);
    dialog.SetOneTimeAdjustData(comparetest::Msg(1), node.get(), nullptr);
    return dialog.OnInitDialog();
  }
};

}  // namespace

TEST(ArbitraryCurveDialog, DialogShowsTheStoredCurvesAndOkWithoutAChangePostsNothing) {
  Fixture f;
  TestDialog dialog(&f.parent);
  ASSERT_TRUE(f.Open(dialog));
  CKYR2ListCtrl* list = dialog.GetList();
  EXPECT_EQ(list->GetItemText(0, 0), u" 1");
  EXPECT_EQ(list->GetItemText(15, 0), u" 16");
  EXPECT_EQ(list->GetItemText(0, 1), f.node->GetChannelDispStr(0, 1));
  EXPECT_EQ(dialog.GetRows()->RowsInUse(), 4);
  EXPECT_EQ(list->GetChecked(0, 0), 2);
  EXPECT_TRUE(dialog.OnBnClickedOkButton());
  QCoreApplication::processEvents();
  EXPECT_EQ(f.parent.updates, 0);
}

TEST(ArbitraryCurveDialog, DialogStoresAChangedTable) {
  Fixture f;
  TestDialog dialog(&f.parent);
  ASSERT_TRUE(f.Open(dialog));
  // A fifth curve: X the third entry, Y still empty. The node's time curves
  // are named as their channels, so the entries name the time curves.
  const ComboBoxContentList xs = dialog.GetCellChoices(4, 1);
  ASSERT_GE(xs.size(), 5);
  dialog.SetCellContent(4, 1, xs[3].nItemData);
  EXPECT_EQ(dialog.GetList()->GetItemText(4, 1), xs[3].strText);
  EXPECT_TRUE(dialog.GetList()->GetItemText(4, 2).isEmpty());
  EXPECT_FALSE(dialog.OnBnClickedOkButton());
  EXPECT_EQ(dialog.incomplete, std::vector<int>{4});
  const ComboBoxContentList ys = dialog.GetCellChoices(4, 2);
  ASSERT_GE(ys.size(), 5);
  dialog.SetCellContent(4, 2, ys[4].nItemData);
  dialog.GetList()->SetChecked(1, 0, 1);  // the user hides curve 2
  dialog.show();
  langtest::SaveScreenshot(dialog, "arbitrary_curve_dialog");
  EXPECT_TRUE(dialog.OnBnClickedOkButton());
  QCoreApplication::processEvents();
  EXPECT_EQ(f.parent.updates, 1);
  const _stAllChCurveSettings* set = f.node->GetAllCurveSettingData(1);
  ASSERT_EQ(set->Curves.size(), 5);
  EXPECT_EQ(set->Curves[1].CurveIsShow, 0);
  EXPECT_EQ(set->Curves[4].ChannelNo1, dialog.GetRows()->ToSetPosition(xs[3].nItemData));
  EXPECT_EQ(set->Curves[4].ChannelNo2, dialog.GetRows()->ToSetPosition(ys[4].nItemData));
  EXPECT_NE(set->Curves[4].ChannelNo2, -1);
  EXPECT_EQ(set->Curves[4].DealType, 18996);
}

TEST(ArbitraryCurveDialog, ASavedCurveSettingCountsAsAChangeAndPositionNodesHideItsButton) {
  Fixture f;
  TestDialog dialog(&f.parent);
  ASSERT_TRUE(f.Open(dialog));
  dialog.OnBnClickedCurveSettingButton();
  EXPECT_EQ(dialog.curveSettings, 1);
  platform::Send(dialog.GetWindowId(), 0x505, 0, 0);
  EXPECT_EQ(dialog.GetChangedFlag(), 1);
  EXPECT_TRUE(dialog.OnBnClickedOkButton());
  QCoreApplication::processEvents();
  EXPECT_EQ(f.parent.updates, 1);

  auto circle = comparetest::MakeTimeNode(&f.nc, 2, 2, 10, 101);
  TestDialog position(&f.parent);
  position.SetCurveType(1);
  position.SetOneTimeAdjustData(comparetest::Msg(2), circle.get(), nullptr);
  position.OnInitDialog();
  EXPECT_TRUE(position.GetDlgItem(CKYR2ViewLogicCurveRandomCurveSettingDlg::kCurveSettingButtonId)->isHidden());
  EXPECT_TRUE(position.GetDlgItem(CKYR2ViewLogicCurveRandomCurveSettingDlg::kCurveSettingFrameId)->isHidden());
}
