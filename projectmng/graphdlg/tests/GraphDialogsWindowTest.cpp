// The channel reversal and curve type dialogs offscreen: the page of check
// boxes with its scroll bar, OK, Cancel and the keys of the page, and the
// curve type's radio buttons.

#include "KYR2ViewBasicDlg.h"
#include "KYR2ViewLogicCurveReverseDlg.h"
#include "KYR2ViewLogicCurveTypeSelectionDlg.h"
#include "graphdlg/CurveTypeSelection.h"

#include "CompareFixtures.h"
#include "langtest/GuiTestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

LANGTEST_QT_APPLICATION();

namespace {

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class CurveReverse : public ::testing::Test {
 protected:
  void SetUp() override {
    node_ = comparetest::MakeTimeNode(&nc_, 1, channels_, 10);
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
  EXPECT_EQ(bar.maximum(), bar.pageStep() / 4) << "two rows of a quarter page each beyond it";
  langtest::SaveScreenshot(*dialog_, "curve_reverse_dialog");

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
  Key(Boxes()[4], Qt::Key_Return);
  EXPECT_EQ(flags_[4], 1);
  EXPECT_EQ(flags_[3], 1) << "the box clicked before Cancel stayed ticked in the page";

  // Shift+Tab makes Cancel the default: Enter then cancels.
  Boxes()[5]->click();
  Key(Boxes()[5], Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(Button(CKYR2ViewLogicCurveReverseDlg::kCancelId)->isDefault());
  EXPECT_FALSE(Button(CKYR2ViewLogicCurveReverseDlg::kOkId)->isDefault());
  Key(Boxes()[5], Qt::Key_Return);
  EXPECT_EQ(flags_[5], 0);
}

TEST(CurveTypeSelection, ThePresetIsSelectedAndAClickChangesIt) {
  for (const auto& [preset, selected] : std::vector<std::pair<int, int>>{{0, 0}, {5, 5}, {6, 6}, {3, 0}, {-2, 0}}) {
    CKYR2ViewLogicCurveTypeSelectionDlg dialog(preset);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetSelCurveType(), selected) << preset;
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
  qobject_cast<QRadioButton*>(dialog.GetDlgItem(1163))->click();
  EXPECT_EQ(dialog.GetSelCurveType(), 6);
  langtest::SaveScreenshot(dialog, "curve_type_dialog");
}

}  // namespace
