// The node attribute dialog on screen (offscreen): its table, Copy, Close,
// the right button and its picture.

#include "GridCtrl.h"
#include "KYR2ViewLogicNodeAttributeInfoDlg.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A dialog over attributes of the test's own in place of a data node.
class AttributeDialog : public CKYR2ViewLogicNodeAttributeInfoDlg {
 public:
  // Set these two before Create, OnInitDialog or InitSampleData, which get their attributes
  // through ReadNode.
  nodeattribute::NodeAttributes data;
  bool hasNode = true;

 protected:
  // Replaces the lookup of a real node. On false the output is left untouched, so the caller has
  // to go by the return value.
  bool ReadNode(nodeattribute::NodeAttributes& out) const override {
    if (!hasNode) return false;
    out = data;
    return true;
  }
};

class NodeAttributeWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr)); }
  // Only the attributes are prepared here. Each test decides whether to call Create, DoModal or
  // neither, since some need a dialog that was not built.
  void SetUp() override {
    dialog_.data.sampledData = false;
    dialog_.data.samples = {QStringLiteral("10.0 s"), QStringLiteral("0.889 ms"), QStringLiteral("Program start"),
                            QStringLiteral("Time over")};
    dialog_.data.periods = {1.0, 0.3333};
    dialog_.data.program = QStringLiteral(
        "G91 G28 X0 Y0\nG01 X10.0 Y10.0 F2000\nG02 X0 Y0 I-10.0 J0 F2000 (a circle of radius ten around the start "
        "point)\nM30\n");
  }
  // Unchecked cast: pass only the numbers of push buttons.
  QPushButton* Button(unsigned int id) const { return static_cast<QPushButton*>(dialog_.GetDlgItem(id)); }

  AttributeDialog dialog_;
};

TEST_F(NodeAttributeWindow, ShowsTheTableAndCopiesIt) {
  ASSERT_TRUE(dialog_.Create());
  dialog_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
  CGridCtrl* grid = dialog_.Grid();
  EXPECT_EQ(grid->GetFixedColumnCount(), 2);
  EXPECT_EQ(grid->GetFixedRowCount(), 0);
  // The placeholder control must not show while the grid is on screen.
  EXPECT_FALSE(dialog_.GetDlgItem(CKYR2ViewLogicNodeAttributeInfoDlg::kPlaceholder)->isVisible());
  EXPECT_EQ(grid->m_crBkColour, nodeattribute::kBackColour);
  // The columns share the grid 382/1000 and the rest.
  EXPECT_EQ(grid->GetColumnWidth(0), grid->width() * 382 / 1000);
  langtest::SaveScreenshot(dialog_, "node_attribute");
  EXPECT_FALSE(dialog_.GetCopyText().isEmpty());
  EXPECT_FALSE(dialog_.GetCopyText().endsWith(u'\n'));
  // Goes through the button itself, so its connection to the copy handler is tested along with the
  // text.
  Button(CKYR2ViewLogicNodeAttributeInfoDlg::kCopy)->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), dialog_.GetCopyText());
}

TEST_F(NodeAttributeWindow, CloseEndsWithCancel) {
  // DoModal blocks, so the click has to be queued first; the timer then fires inside the dialog's
  // own event loop.
  QTimer::singleShot(0, &dialog_, [this] { Button(CKYR2ViewLogicNodeAttributeInfoDlg::kClose)->click(); });
  EXPECT_EQ(dialog_.DoModal(), IDCANCEL);
}

TEST_F(NodeAttributeWindow, ARightClickChangesNothing) {
  ASSERT_TRUE(dialog_.Create());
  dialog_.show();
  CGridCtrl* grid = dialog_.Grid();
  // Focus and selection are noted before the click, so the test holds whatever they are initially.
  const CCellID focus = grid->GetFocusCell();
  const int selected = grid->GetSelectedCount();
  QTest::mouseClick(grid, Qt::RightButton, Qt::NoModifier, QPoint(20, 40));
  EXPECT_EQ(grid->GetFocusCell(), focus);
  EXPECT_EQ(grid->GetSelectedCount(), selected);
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  // Called directly to see the filter's answer: a right press is consumed, while a null event is
  // passed on as not handled.
  EXPECT_TRUE(dialog_.PreTranslateMessage(grid, &right));
  EXPECT_FALSE(dialog_.PreTranslateMessage(grid, nullptr));
}

TEST_F(NodeAttributeWindow, WithoutANodeNothingIsBuilt) {
  // With ReadNode failing, both entry points must report false and leave the copy text empty.
  // Copying is still allowed then, and the clipboard reads as an empty string.
  dialog_.hasNode = false;
  EXPECT_FALSE(dialog_.OnInitDialog());
  EXPECT_FALSE(dialog_.InitSampleData());
  EXPECT_TRUE(dialog_.GetCopyText().isEmpty());
  dialog_.OnBtnClickedCopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

// Create is not called, so the grid exists but has no rows to write into. The samples reach the
// copy text all the same.
TEST_F(NodeAttributeWindow, InitSampleDataChangesOnlyTheCopyText) {
  ASSERT_TRUE(dialog_.InitSampleData());
  EXPECT_EQ(dialog_.Grid()->GetRowCount(), 0);
  EXPECT_TRUE(dialog_.GetCopyText().contains(QStringLiteral("Time over")));
}

}  // namespace
