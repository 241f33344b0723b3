// The torque graph's settings panel: axis, motor, drive and vertical data
// type as combo boxes in a CKYR2ViewBasicDlg at the top of the container's
// curve-information area. A confirmed selection changes the node's torque
// set and redraws the graph.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewBasicDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"
#include "platform/message_router.h"

#include <QFontMetrics>

namespace {

// The area is the rightmost 200 pixels of the container, the same width that OnSetGraphRect keeps
// free beside the graph windows; the two values have to change together.
constexpr int kInfoAreaWidth = 200;
constexpr int kInfoAreaBottomGap = 80;
constexpr int kPanelRightGap = 10;
constexpr int kPanelBottomGap = 10;
// Eight controls, one page: the panel never scrolls.
constexpr int kPanelRows = 8;
constexpr int kTooSmallHeight = 190;
constexpr int kTooSmallWidth = 380;
// The container's own receiver answers this number with OnSetCurveRestore.
constexpr unsigned int kWmSetCurveRestore = 0x53B;

}  // namespace

// Fills rect in container coordinates and returns 1; on a 0 return rect is left as it was, so
// callers must test the result first.
int CKYR2ViewLogicGraphContainerDlg::GetCurveInfoRect(QRect& rect) const {
  if (m_arrGraphDlg.empty() || !m_arrGraphDlg[0]->GetCurveCtrl()) return 0;
  const CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg[0];
  const KYRRECT grid = first->GetGridRect();
  if (grid.Width() <= 0 || grid.Height() <= 0) return 0;
  const QPoint origin = first->GetCurveCtrl()->mapTo(this, QPoint(0, 0));
  const int top = origin.y() + grid.top;
  int bottom = origin.y() + grid.bottom - kInfoAreaBottomGap;
  // With two graph windows the area is stretched by half the container's height, down beside the
  // lower plot.
  if (m_arrGraphDlg.size() >= 2) bottom += height() / 2;
  // A QRect made from two points includes both corners, hence the two subtractions: a container
  // 800 wide gives x from 600 to 799, exactly 200 pixels.
  rect = QRect(QPoint(width() - kInfoAreaWidth, top), QPoint(width() - 1, bottom - 1));
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::ShowTorqueSettingInfo() {
  const auto hide = [this] {
    if (m_pTorquePanel) m_pTorquePanel->hide();
    return 0;
  };
  if (m_nGraphType != kGraphTypeTorque || !m_pNodeData || m_pNodeData->GetCurveCount(kCurveTypeTime) < 1) return hide();
  const CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg.empty() ? nullptr : m_arrGraphDlg[0];
  // A plot too small for its own boxes leaves no room beside it either.
  if (!first || !first->GetCurveCtrl() || first->IsCurveRectTooSmall(kTooSmallHeight, kTooSmallWidth) == 1) return hide();
  QRect area;
  if (!GetCurveInfoRect(area)) return hide();
  const int panelWidth = area.width() - kPanelRightGap;
  const QFontMetrics metrics(CBaseDialog::m_pFontMain ? CBaseDialog::m_pFontMain[3] : font());
  const auto extent = [&metrics](const QString& text) { return QSize(metrics.horizontalAdvance(text), metrics.height()); };
  _stCtrlInfo info;
  if (!m_logic.GetTorqueCtrlInfo(info, extent, panelWidth) || info.rcRects.isEmpty()) return hide();
  // QRect::bottom() is the last row inside the rectangle, so one is added to get a height: a last
  // control ending at row 249 gives 250 + 10 = 260.
  const QRect panel(area.left(), area.top(), panelWidth, info.rcRects.last().bottom() + 1 + kPanelBottomGap);
  const bool made = !m_pTorquePanel;
  if (made) {
    m_pTorquePanel = new CKYR2ViewBasicDlg(this);
    m_pTorquePanel->SetPaperCount(kPanelRows);
    // After a failed Create the pointer is null again, so the next layout tries to make the panel
    // anew.
    if (!m_pTorquePanel->Create()) {
      delete m_pTorquePanel;
      m_pTorquePanel = nullptr;
      return 0;
    }
  }
  m_pTorquePanel->SetCtrlInfo(info);
  m_pTorquePanel->SetBkColor(m_stBkColorInfo.values[1]);
  m_pTorquePanel->setGeometry(panel);
  if (made) m_pTorquePanel->InitLayout();
  else m_pTorquePanel->UpdateCtrlInfo();
  m_pTorquePanel->show();
  m_pTorquePanel->raise();
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::SetTorqueSettingInfo() {
  if (!m_pTorquePanel) return 0;
  QList<int> indexes;
  QStringList texts;
  m_pTorquePanel->GetCtrlStatus(4, indexes, &texts);
  const int done = m_logic.SetTorqueSettingInfo(texts);
  // The result is a set of bits. Without kTorqueApplied nothing is redrawn, even if another bit is
  // set.
  if (!(done & CGraphContainerLogic::kTorqueApplied)) return 0;
  // Posted, so the redraw runs after this method has returned; it ends in OnSetGraphRect, which
  // refreshes the panel itself through ShowTorqueSettingInfo.
  platform::Post(GetWindowId(), 0x505, 0);
  if (done & CGraphContainerLogic::kTorqueRestore) platform::Post(GetWindowId(), kWmSetCurveRestore, 0);
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::HandelCurveChangeTorque() {
  // The logic's message boxes are the container's.
  m_logic.SetMessageSink([this](unsigned int number, const QString& text, unsigned int flags) {
    return ShowMessage(number, text, flags);
  });
  return m_logic.HandelCurveChangeTorque();
}

void CKYR2ViewLogicGraphContainerDlg::SelectTorqueCurve() {
  if (m_nGraphType != kGraphTypeTorque || !m_pNodeData || m_arrGraphDlg.empty()) return;
  const int curve = m_pNodeData->GetCurSelectCurve(m_nCurveChangeType);
  // The node's stored selection can be out of range for the curves just built; the current
  // selection then stays.
  if (curve < 0 || curve >= m_arrGraphDlg[0]->GetCurveCount()) return;
  m_nCurCurveSelect = curve;
  m_arrGraphDlg[0]->SetSelCurve(curve, 1);
}
