// The graph view's dialogs offscreen: the time offset dialog over a
// compare node shown by a container logic, the channel reversal page of
// check boxes with its scroll bar, OK, Cancel and the keys of the page, and
// the curve type's radio buttons.

#include "ControlMessages.h"
#include "KYR2ListCtrl.h"
#include "KYR2ViewBasicDlg.h"
#include "KYR2ViewLogicCurveTimeOffsetSettingDlg.h"
#include "KYR2ViewLogicCurveReverseDlg.h"
#include "KYR2ViewLogicCurveTypeSelectionDlg.h"
#include "graphdlg/CurveTypeSelection.h"

#include "CompareFixtures.h"
#include "GraphFixtures.h"
#include "langtest/GuiTestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

// Creates the dialogs directly and works their widgets, without a container window or its
// commands. The time offset test joins a compare node, the graph logic and the dialog: Apply takes
// the entry from the list, and the result is read from the logic. The reversal tests share a
// fixture whose flag list the dialog writes on OK. Settle runs between steps so that pending
// events are handled before a result is read.
LANGTEST_QT_APPLICATION();

namespace {

// Handling one event can post another, so the queue is worked off in several rounds.
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The dialog's container: the logic that shows the compare node.
class LogicContainer : public ITimeOffsetContainer {
 public:
  explicit LogicContainer(CGraphContainerLogic& logic) : logic_(logic) {}
  void UpdateTimeOffsetData() override { logic_.UpdateTimeOffsetData(); }
  double GetCurveSamplingTime(int curve) const override { return logic_.GetCurveSamplingTime(curve); }
  bool HasGraphWindow() const override { return logic_.GetFirstGraphWindow() != nullptr; }

 private:
  // Not owned: the logic must outlive this object and the dialog that uses it.
  CGraphContainerLogic& logic_;
};

TEST(TimeOffsetDialog, TwoComparedNodesAnApplyInWholePeriodsAndNoEditorOnEmptyRows) {
  _stNcSysInfo nc;
  auto compare = comparetest::MakeCompareNode(&nc);
  std::vector<std::unique_ptr<comparetest::Node>> nodes;
  for (int id = 1; id <= 2; ++id) {
    auto node = comparetest::MakeTimeNode(&nc, id, 1, 10);
    node->Common().ChannelSettings[0].NCChannelNo = 0;
    std::string text = graphtest::Header(200, 1) + "mm\n";
    for (int k = 0; k < 200; ++k) text += std::to_string(k * id) + "\n";
    node->SetSampledData(text.data(), static_cast<int>(text.size()));
    // The compare node receives a raw pointer, so `nodes` keeps the data nodes alive for the test.
    // The record is then looked up with the key of the same message it was added under.
    ASSERT_EQ(compare->AddCurveOneTimeDataToMap(node.get(), QStringLiteral("P%1").arg(id), comparetest::Msg(id)), 1);
    _stCompareNodeData& record = compare->GetCompareMap()[ChangeNodeInfoToKey(comparetest::Msg(id))];
    record.HasSamplingPeriod = 1;
    // In milliseconds: the dialog shows this period as 0.0010 seconds.
    record.SamplingPeriod = 1.0;
    nodes.push_back(std::move(node));
  }
  CGraphContainerLogic logic;
  CCurveCtrlModel model;
  CCurveCtrlGraphWindow window(model);
  logic.SetNode(compare.get(), _stNodeMsg{0, 4, 1});
  logic.SetGraphWindows({&window});
  // The logic needs its node and graph window before it parses, and the parsed curves before it
  // can reset the drawing; the dialog comes last because it asks for sampling times.
  ASSERT_EQ(logic.ParseCompareDataCSV(), 1);
  ASSERT_EQ(logic.ResetCurveDrawData(0), 1);
  LogicContainer container(logic);

  CKYR2ViewLogicCurveTimeOffsetSettingDlg dialog;
  dialog.SetOneTimeAdjustData(compare.get());
  dialog.SetContainer(&container, nullptr);
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  Settle();
  CKYR2ListCtrl& list = *dialog.GetList();
  ASSERT_EQ(list.GetMaxRows(), 8);
  EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("P2"));
  EXPECT_EQ(list.GetItemText(1, 3), QStringLiteral("-"));
  EXPECT_EQ(list.GetItemText(1, 4), QStringLiteral("0.0010"));
  const auto clickable = [&](int row) {
    // The row goes into the upper 16 bits and the column into the lower: row 1 with column 5 gives
    // 65541.
    return platform::Send(dialog.GetWindowId(), WM_IS_ENABLE_CLICK, static_cast<std::uintptr_t>(row << 16 | 5));
  };
  EXPECT_EQ(clickable(1), 1);
  EXPECT_EQ(clickable(2), 0) << "a row without a data set";

  // The entry is cut to 0.0123 s. That is 12.3 periods of 0.001 s, and only the 12 whole ones are
  // applied, which shifts the curve by 0.012 s.
  list.SetItemText(1, 5, QStringLiteral("0.01234"));
  dialog.OnBnClickedApply();
  Settle();
  EXPECT_EQ(list.GetItemText(1, 5), QStringLiteral("0.0123")) << "stored cut to four digits and shown again";
  EXPECT_DOUBLE_EQ(logic.GetAppliedTimeOffset(1), 0.012) << "12 whole periods of 1 ms";
  EXPECT_EQ(logic.GetAppliedTimeOffset(0), 0.0);
  langtest::SaveScreenshot(dialog, "time_offset_dialog");

  CKYR2ViewLogicCurveTimeOffsetSettingDlg empty;
  // OnInitDialog is called directly here, with a container but no node: it returns false and
  // leaves the list without text.
  empty.SetContainer(&container, nullptr);
  EXPECT_FALSE(empty.OnInitDialog()) << "without a node";
  EXPECT_TRUE(empty.GetList()->GetItemText(0, 1).isEmpty());
}

// Shows a reversal dialog for ten channels. The dialog gets plain pointers to the node and the
// flag list, so it is declared last and destroyed before them.
class CurveReverse : public ::testing::Test {
 protected:
  void SetUp() override {
    node_ = comparetest::MakeTimeNode(&nc_, 1, channels_, 10);
    // With every channel checked, row and channel numbers are the same, and Boxes()[i] belongs to
    // flags_[i] as far as the flags reach.
    for (_stChannelSetting& channel : node_->Common().ChannelSettings) channel.Check = 1;
    flags_ = QList<int>(8, 0);
    flags_[1] = 1;
    dialog_ = std::make_unique<CKYR2ViewLogicCurveReverseDlg>();
    dialog_->SetOneTimeAdjustData(node_.get());
    dialog_->SetReverseFlags(&flags_);
    ASSERT_TRUE(dialog_->Create());
    dialog_->show();
    Settle();
    ASSERT_NE(dialog_->Page(), nullptr);
  }
  std::vector<QCheckBox*> Boxes() const { return dialog_->Page()->CheckBoxes(); }
  QPushButton* Button(unsigned int id) const { return qobject_cast<QPushButton*>(dialog_->GetDlgItem(id)); }
  // Sends just the key press straight to the target, whether or not it has the focus. sendEvent
  // does not take ownership, so the event can live on the stack.
  void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    Settle();
  }

  int channels_ = 10;
  _stNcSysInfo nc_;
  std::unique_ptr<comparetest::Node> node_;
  QList<int> flags_;
  std::unique_ptr<CKYR2ViewLogicCurveReverseDlg> dialog_;
};

TEST_F(CurveReverse, TenChannelsScrollOnAPageOfEightAndOkWritesOnlyTheFlagsThere) {
  ASSERT_EQ(Boxes().size(), 10u);
  EXPECT_TRUE(Boxes()[1]->isChecked()) << "the opener's flag";
  EXPECT_FALSE(Boxes()[9]->isChecked()) << "beyond the flags: unchecked";
  ASSERT_NE(dialog_->Page()->ScrollBar(), nullptr);
  const QScrollBar& bar = *dialog_->Page()->ScrollBar();
  EXPECT_TRUE(bar.isVisible()) << "ten rows on a page of eight";
  EXPECT_EQ(bar.value(), 0);
  EXPECT_EQ(bar.pageStep(), dialog_->Page()->height()) << "the page scrolls by its own height";
  // With rows of 20 pixels, for example, the page is 160 high and the ten rows 200, which leaves
  // 40 to scroll: a quarter of the page.
  EXPECT_EQ(bar.maximum(), bar.pageStep() / 4) << "two rows of a quarter page each beyond it";
  langtest::SaveScreenshot(*dialog_, "curve_reverse_dialog");

  // A click toggles, so box 0 goes on, box 1 goes off and box 9 goes on; the last has no place in
  // the list of eight.
  Boxes()[0]->click();
  Boxes()[1]->click();
  Boxes()[9]->click();
  Button(CKYR2ViewLogicCurveReverseDlg::kOkId)->click();
  Settle();
  EXPECT_EQ(flags_, (QList<int>{1, 0, 0, 0, 0, 0, 0, 0})) << "channel 10 has no flag to write";
}

TEST_F(CurveReverse, CancelEnterAndShiftTab) {
  Boxes()[3]->click();
  Button(CKYR2ViewLogicCurveReverseDlg::kCancelId)->click();
  Settle();
  EXPECT_EQ(flags_[3], 0) << "Cancel leaves the flags";

  // Enter in the page acts as OK while OK is the default button.
  Boxes()[4]->setFocus();
  Boxes()[4]->click();
  // The key goes to the check box, so the page has to catch Enter there and hand it to the dialog.
  Key(Boxes()[4], Qt::Key_Return);
  EXPECT_EQ(flags_[4], 1);
  EXPECT_EQ(flags_[3], 1) << "the box clicked before Cancel stayed ticked in the page";

  // Shift+Tab makes Cancel the default: Enter then cancels.
  Boxes()[5]->click();
  // The dialog is the same one throughout, so box 5 is ticked when Enter arrives; its flag stays 0
  // only because Cancel is now the default.
  Key(Boxes()[5], Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(Button(CKYR2ViewLogicCurveReverseDlg::kCancelId)->isDefault());
  EXPECT_FALSE(Button(CKYR2ViewLogicCurveReverseDlg::kOkId)->isDefault());
  Key(Boxes()[5], Qt::Key_Return);
  EXPECT_EQ(flags_[5], 0);
}

TEST(CurveTypeSelection, ThePresetIsSelectedAndAClickChangesIt) {
  // Each pair is a preset and the type expected from it; 3 and -2 are not in the table and fall
  // back to 0.
  for (const auto& [preset, selected] : std::vector<std::pair<int, int>>{{0, 0}, {5, 5}, {6, 6}, {3, 0}, {-2, 0}}) {
    CKYR2ViewLogicCurveTypeSelectionDlg dialog(preset);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetSelCurveType(), selected) << preset;
    // The table ends at control -1. Every radio button is checked against the selection, so a
    // second one left on would also fail.
    for (const CurveTypeRadio* radio = kCurveTypeRadios; radio->nControl != -1; ++radio) {
      auto* button = qobject_cast<QRadioButton*>(dialog.GetDlgItem(static_cast<unsigned int>(radio->nControl)));
      ASSERT_NE(button, nullptr) << radio->nControl;
      EXPECT_EQ(button->isChecked(), radio->nCurveType == selected) << preset << " " << radio->nControl;
    }
  }
  CKYR2ViewLogicCurveTypeSelectionDlg dialog(0);
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  Settle();
  // The selection follows the click at once, without OK.
  qobject_cast<QRadioButton*>(dialog.GetDlgItem(1163))->click();
  EXPECT_EQ(dialog.GetSelCurveType(), 6);
  langtest::SaveScreenshot(dialog, "curve_type_dialog");
}

}  // namespace
