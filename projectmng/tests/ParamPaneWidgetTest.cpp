// The parameter pane on screen (offscreen): three nodes in a main window's
// dock, a double click on a column, the close, and its picture.

#include "GridCtrl.h"
#include "KYR2ViewLogicParaSetDockablePane.h"
#include "NavigatorFakes.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"
#include "navigator/KYR2LinkageDeal.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

LANGTEST_QT_APPLICATION();

namespace {

// A node whose values are fixed at construction. Parameters missing from its map read as "0", so
// they are equal in the three columns.
class ShownNode : public IParamPaneNode {
 public:
  ShownNode(int id, QString serial, std::map<QString, QString> params)
      : id_(id), serial_(std::move(serial)), params_(std::move(params)) {}
  int GetNodeID() const override { return id_; }
  QString GetNodeSerialNumber() const override { return serial_; }
  QString GetTestName(int n) const override { return n == 1 ? QStringLiteral("$1-X") : QStringLiteral("$1-Y"); }
  int GetParamsValue(const QStringList& keys, QStringList* values) override {
    // The subscript runs only after the key was found, so it does not insert empty entries into
    // the map.
    for (const QString& key : keys) *values << (params_.contains(key) ? params_[key] : QStringLiteral("0"));
    return 1;
  }
  QString GetParamAxisName(const QString& key, unsigned long) const override {
    return key == u"AxisName1" ? QStringLiteral("$1-X") : QStringLiteral("$1-Y");
  }
  void* GetAdjustDataObject() const override { return nullptr; }
  QString GetArbitraryAxisText() const override { return {}; }
  // Reports no lost-motion axes and leaves the three output references unset, so a caller must
  // check the result first.
  bool GetLostMotionAxes(int&, int&, int&) const override { return false; }

 private:
  int id_;
  QString serial_;
  std::map<QString, QString> params_;
};

class ParamPaneWindow : public testing::Test {
 protected:
  // The language text is loaded once for the suite, before the first pane is built.
  static void SetUpTestSuite() { ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr)); }

  void SetUp() override {
    main_.resize(760, 520);
    // The central widget takes the space beside the dock, so the dock can be resized against it.
    main_.setCentralWidget(new QWidget(&main_));
    // The main window is the parent and deletes the pane; the fixture keeps only a plain pointer.
    pane_ = new CKYR2ViewLogicParaSetDockablePane(&main_);
    main_.addDockWidget(Qt::RightDockWidgetArea, pane_);
    main_.resizeDocks({pane_}, {470}, Qt::Horizontal);
    // These become the values of #1207, the time constant: 100 for the first node and 200 for the
    // other two, so the acceleration changes between columns 1 and 2 only.
    const int feeds[] = {100, 200, 200};
    for (int i = 0; i < 3; ++i) {
      list_.Append(std::make_unique<ShownNode>(
          i + 1, QStringLiteral("00%1").arg(i + 1),
          std::map<QString, QString>{{QStringLiteral("#1206"), QStringLiteral("40000")},
                                     {QStringLiteral("#1207"), QString::number(feeds[i])},
                                     {QStringLiteral("#1568"), QStringLiteral("12")},
                                     {QStringLiteral("#12066"), QString::number(i == 0 ? 1 : 0)}}));
    }
    main_.show();
    // Cell rectangles, mouse clicks and pictures need a window that is really on screen, so the
    // test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main_));
    // Node 2 is the selected one. The list and the type are both set before OnShowData fills the
    // grid.
    pane_->SetShowParamsInfo(1, 4, 2, 9, &list_);
    pane_->SetNCType(QStringLiteral("ZK5"));
    pane_->OnShowData();
  }

  int RowOf(const QString& text) const {
    CGridCtrl* grid = pane_->Grid();
    // Skips the header row; -1 means that no row has this label.
    for (int r = 1; r < grid->GetRowCount(); ++r) {
      if (grid->GetItemText(r, 0) == text) return r;
    }
    return -1;
  }

  QMainWindow main_;
  CKYR2ViewLogicParaSetDockablePane* pane_ = nullptr;
  CParamPaneNodeList list_;
};

TEST_F(ParamPaneWindow, ShowsThreeNodesWithTheChangedValuesInBlue) {
  CGridCtrl* grid = pane_->Grid();
  ASSERT_EQ(grid->GetColumnCount(), 4);
  const int acceleration = RowOf(QStringLiteral("accelaration"));
  ASSERT_GT(acceleration, 0);
  EXPECT_EQ(grid->GetItemText(acceleration, 1), QStringLiteral("0.680"));
  EXPECT_EQ(grid->GetItemText(acceleration, 2), QStringLiteral("0.340"));
  // 0.680 differs from 0.340 to its right and is blue; the second 0.340 equals the third and is an
  // explicit black.
  EXPECT_EQ(grid->GetCell(acceleration, 1)->crFgClr, parampane::kChangedColour);
  EXPECT_EQ(grid->GetCell(acceleration, 2)->crFgClr, 0u);
  // The grid's colours.
  EXPECT_EQ(grid->m_crBkColour, parampane::kBackColour);
  EXPECT_EQ(grid->m_crGridColour, parampane::kGridLineColour);
  EXPECT_EQ(grid->GetDlgCtrlID(), 0u);
  langtest::SaveScreenshot(main_, "param_pane");
}

TEST_F(ParamPaneWindow, ADoubleClickOpensTheColumnsNode) {
  navtest::FakeMainWindow frame;
  // Without this answer the frame would not accept the node.
  frame.answers[WM_OPEN_NODE_DATA] = 1;
  CKYR2LinkageDeal linkage;
  pane_->SetLinkageDealPValue(&linkage);
  CGridCtrl* grid = pane_->Grid();
  // The result may be empty, so it is checked before its corner is used for the click.
  const auto rect = grid->GetCellRect(3, 3);
  ASSERT_TRUE(rect);
  // Drops the messages recorded so far, so the counts below belong to the double click.
  frame.sent.clear();
  // The point lies five pixels inside the cell, in the grid's own coordinates, clear of the grid
  // lines.
  QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(rect->left + 5, rect->top + 5));
  ASSERT_EQ(frame.Of(WM_OPEN_NODE_DATA).size(), 1u);
  EXPECT_EQ(frame.Of(WM_OPEN_NODE_DATA)[0].node.DataID, 3);
  EXPECT_EQ(frame.Of(WM_OPEN_NODE_WINDOW).size(), 1u);
  EXPECT_EQ(linkage.IsListStarted(), 1);
  // The selection has moved from node 2, set in SetUp, to the clicked column.
  EXPECT_TRUE(grid->IsCellSelected(1, 3));
  // The pane has no context menu.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), pane_->mapToGlobal(QPoint(5, 5)));
  // sendEvent returns after the event was handled, so a popup opened by it would already be active
  // on the next line.
  QCoreApplication::sendEvent(pane_, &menu);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ParamPaneWindow, CloseEmptiesTheGridAndTheListAndFocusesTheMainWindow) {
  // The focus starts in the grid, so finding it on the main window afterwards proves that the
  // close moved it.
  pane_->Grid()->setFocus();
  pane_->ClosePareSetPane();
  EXPECT_EQ(pane_->Grid()->GetRowCount(), 0);
  EXPECT_EQ(list_.GetSize(), 0);
  EXPECT_EQ(pane_->Model().GetNodeList(), nullptr);
  // Lets pending focus events arrive before the focus is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), &main_);
}

TEST_F(ParamPaneWindow, AdjustSizeNeedsTheFramesClientWindow) {
  // No frame exists yet to answer for its client window, so the message returns 0.
  EXPECT_EQ(platform::Send(pane_->GetWindowId(), CKYR2ViewLogicParaSetDockablePane::kAdjustSizeMessage), 0);
  navtest::FakeMainWindow frame;
  // A frame that gives no client window is not enough either.
  EXPECT_EQ(pane_->OnAdustSize(), 0);
  frame.answers[WM_GET_FRAME_CLIENT_WND] = 1;
  // Asks for a narrow dock of 120 pixels; after the adjustment the pane must still have at least
  // its minimum width.
  main_.resizeDocks({pane_}, {120}, Qt::Horizontal);
  EXPECT_EQ(pane_->OnAdustSize(), 1);
  EXPECT_GE(pane_->width(), parampane::kMinimumPaneWidth);
}

}  // namespace
