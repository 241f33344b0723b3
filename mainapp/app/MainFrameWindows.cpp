// The main frame's child windows: their records, opening and closing node
// windows, the frame's own tiling and the steps of closing every project
// (the parameter pane's display: MainFrameParamPane.cpp).

#include "ChildFrame.h"
#include "FrameMessageBoxes.h"
#include "FrameTexts.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewLogicProjectDockablePane.h"
#include "KYR2ViewWaitingDlg.h"
#include "MainFrame.h"
#include "coreif/KYR2ViewCoreIF.h"

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QMdiArea>
#include <QStyle>

#include <thread>

namespace {

constexpr unsigned int kStringNodeTitle = 14150;
constexpr unsigned int kStringNcBasicInfoTitle = 14115;
constexpr unsigned int kStringNoWindow = 20582;
constexpr unsigned int kStringCloseCompare = 20672;
constexpr unsigned int kStringSaving = 14163;
constexpr int kIdCancel = 2;
// To a graph container: keep its curve settings as the template once.
constexpr std::uint32_t kWmSaveCurveSettingOnce = 0x542;

// Both ends count. OnOpenNodeWindow demands a data ID for these kinds: kind 3 with DataID 0 is
// refused, while kind 1 with DataID 0 goes on.
bool IsDataKind(int kind) { return kind >= 3 && kind <= 11; }

}  // namespace

// Gives a copy, so it stays valid when the list changes. An active window without a record, such
// as the empty one left by a failed open, gives nullopt.
std::optional<GraphWindowRecord> CMainFrame::ActiveRecord() const {
  QMdiSubWindow* active = m_mdi ? m_mdi->activeSubWindow() : nullptr;
  if (!active) return std::nullopt;
  if (const auto index = RecordIndexOfFrame(reinterpret_cast<std::uintptr_t>(active))) return m_records[*index];
  return std::nullopt;
}

bool CMainFrame::IsPopupMenuOpen() const { return QApplication::activePopupWidget() != nullptr; }

std::uintptr_t CMainFrame::GetMdiClient() const { return reinterpret_cast<std::uintptr_t>(m_mdi); }

// Compares the handle as a number and never dereferences it, so an unknown handle is simply not
// found. The index holds only until m_records next changes.
std::optional<std::size_t> CMainFrame::RecordIndexOfFrame(std::uintptr_t frame) const {
  for (std::size_t i = 0; i < m_records.size(); ++i) {
    if (m_records[i].ChildFrame == frame) return i;
  }
  return std::nullopt;
}

std::vector<std::uintptr_t> CMainFrame::CompareFrames() const { return m_compare->CompareFrames(); }

bool CMainFrame::IsCompareWindowOpen() const { return !CompareFrames().empty(); }

// Returns 1 when the node's window is shown or another open is still running, and 0 when the node
// is refused or no window could be made.
int CMainFrame::OnOpenNodeWindow(const _stNodeMsg& node, int refresh) {
  if (node.FunctionKind == 0 || node.FunctionKind == 2) return 0;
  if (IsDataKind(node.FunctionKind) && node.DataID == 0) return 0;
  if (!m_dataMng) return 0;
  // A call that arrives while an open is under way does nothing and reports 1. The Guard below
  // clears the flag on every way out, early returns included.
  if (m_openGuard) return 1;
  m_openGuard = true;
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{m_openGuard};

  // A node that already has a window gets that one activated instead of a second one. Its graph is
  // reloaded only for refresh 1 and only if it has a container.
  for (const GraphWindowRecord& record : m_records) {
    if (!record.Shows(node)) continue;
    auto* frame = reinterpret_cast<CChildFrame*>(record.ChildFrame);
    m_mdi->setActiveSubWindow(frame);
    if (refresh == 1 && record.GraphContainer != 0) platform::Send(record.GraphContainer, framesent::WM_RESET_GRAPH_DATA);
    return 1;
  }

  // Room is made before the new frame joins the MDI area. The index is used at once, since closing
  // removes a record and shifts those behind it.
  if (const auto index = mainframe::WindowToCloseForRoom(m_records, CompareFrames())) {
    OnCloseGraphWindow(m_records[*index].ChildFrame);
  }

  auto* document = new CKYR2MainDoc;
  auto* frame = new CChildFrame(document, m_mdi);
  document->setParent(frame);
  m_mdi->addSubWindow(frame);
  document->SetTitle(NodeWindowTitle(node));
  frame->setWindowTitle(document->GetTitle());

  // Without a factory the default NodeWindow has a null widget and takes the same path as a failed
  // creation.
  const NodeWindow window = m_factory ? m_factory->Create(node, m_dataMng) : NodeWindow{};
  if (!window.widget) {
    frame->show();
    if (m_app) m_app->DoMessageBox(mainframe::FrameText(kStringNoWindow), kMbIconError);
    return 0;  // the empty child window stays, as the user saw it open
  }
  frame->View()->SetContent(window.widget);
  frame->show();
  GraphWindowRecord record;
  record.DataID = node.DataID;
  record.FunctionKind = node.FunctionKind;
  record.ProjectID = node.ProjectID;
  record.ChildFrame = reinterpret_cast<std::uintptr_t>(frame);
  // Only the NC basic-information dialog is stored by its widget's address; for other windows the
  // field stays 0.
  record.NcBasicInfoDlg = window.ncBasicInfo ? reinterpret_cast<std::uintptr_t>(window.widget) : 0;
  record.Document = reinterpret_cast<std::uintptr_t>(document);
  record.GraphContainer = window.graphContainer;
  // Added before the activation below, because OnSubWindowActivated and ActiveRecord find the
  // window only through its record.
  m_records.push_back(record);
  m_mdi->setActiveSubWindow(frame);
  frame->View()->setFocus();
  OnSubWindowActivated(frame);
  UpdateCommandStates();  // the graph commands of the new active window
  return 1;
}

// 14150 with the node's part and the project's name as the pane shows
// them: for the NC basic information 14115 (which names the project too).
QString CMainFrame::NodeWindowTitle(const _stNodeMsg& node) const {
  // Missing names fall back to numbers, so a title never has an empty part: project 4 without a
  // name in the pane appears as "4".
  QString projectName = m_paneLink.GetProjectNodeName(node.ProjectID);
  if (projectName.isEmpty()) projectName = QString::number(node.ProjectID);
  QString nodeName;
  if (node.FunctionKind == 1) {
    nodeName = mainframe::FormatPercentS(mainframe::FrameText(kStringNcBasicInfoTitle), {projectName});
  } else if (CKYR2ViewLogicProjectDockablePane* pane = m_paneLink.Pane()) {
    nodeName = pane->GetNodeName(node.ProjectID, node.FunctionKind, node.DataID);
  }
  if (nodeName.isEmpty()) nodeName = QString::number(node.DataID);
  return mainframe::FormatPercentS(mainframe::FrameText(kStringNodeTitle), {nodeName, projectName});
}

// Closes one window without asking; the index must be valid. The record leaves the list before the
// window closes, so a lookup made during the close no longer finds it.
void CMainFrame::RemoveRecordAt(std::size_t index) {
  // A copy, not a reference: the erase below would invalidate a reference, and the handle is still
  // needed after it.
  const GraphWindowRecord record = m_records[index];
  m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(index));
  if (m_protocol->ActiveChildRecord.ChildFrame == record.ChildFrame) m_protocol->ActiveChildRecord = GraphWindowRecord{};
  reinterpret_cast<CChildFrame*>(record.ChildFrame)->CloseFromFrame();
  // After the window: its container still shows the compare node while it closes.
  m_compare->OnCompareWindowClosed(record.ChildFrame);
}

// Handle 0 closes all recorded windows, any other handle just that window. Returns 0 only when the
// user cancels the question about compare windows; without m_app nothing is asked.
int CMainFrame::OnCloseGraphWindow(std::uintptr_t childFrame) {
  if (childFrame != 0) {
    const auto index = RecordIndexOfFrame(childFrame);
    if (!index) {
      // A child window whose node window could not be made has no record;
      // it still closes when the user asks.
      for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        // The cast runs only for a window whose address matched. subWindowList() returns its own
        // list, so closing a window does not disturb the loop.
        if (reinterpret_cast<std::uintptr_t>(window) == childFrame) static_cast<CChildFrame*>(window)->CloseFromFrame();
      }
      return 1;
    }
    const std::vector<std::uintptr_t> compare = CompareFrames();
    const bool isCompare = std::find(compare.begin(), compare.end(), childFrame) != compare.end();
    if (isCompare && m_app && m_app->DoMessageBox(mainframe::FrameText(kStringCloseCompare), kMbOkCancel) == kIdCancel) {
      return 0;
    }
    RemoveRecordAt(*index);
    return 1;
  }
  // One question covers all compare windows, as RemoveRecordAt does not ask. It comes before the
  // first removal, so Cancel leaves every window open.
  if (IsCompareWindowOpen() && m_app &&
      m_app->DoMessageBox(mainframe::FrameText(kStringCloseCompare), kMbOkCancel) == kIdCancel) {
    return 0;
  }
  while (!m_records.empty()) RemoveRecordAt(0);
  m_compare->ResetCompareOfProject(-1);
  // With the records gone this call closes the parameter pane.
  ShowParamPaneForActive();
  return 1;
}

// Returns 0 both when the node has no window and when the user cancels. The loop must end with the
// close, which erases from the list it walks.
int CMainFrame::CloseNodeWindow(const _stNodeMsg& node) {
  for (const GraphWindowRecord& record : m_records) {
    if (record.Shows(node)) return OnCloseGraphWindow(record.ChildFrame);
  }
  return 0;
}

// A null window, or one without a record, gives an empty active record. The title is updated even
// when the record stays the same.
void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
  GraphWindowRecord active;
  if (window) {
    if (const auto index = RecordIndexOfFrame(reinterpret_cast<std::uintptr_t>(window))) active = m_records[*index];
  }
  // Both parts matter: the same node may be in another frame, and RetargetRecord can give the same
  // frame another node.
  if (!active.SameNode(m_protocol->ActiveChildRecord) || active.ChildFrame != m_protocol->ActiveChildRecord.ChildFrame) {
    m_protocol->ActiveChildRecord = active;
  }
  UpdateFrameTitle();
}

// The flags and rectangles are matched to m_records by index, so the list must not change between
// collecting the flags and placing the windows. Minimized windows are counted but not moved.
void CMainFrame::TileOwn(mainframe::TileMode mode) {
  SetMdiTabs(false);
  std::vector<bool> iconic;
  for (const GraphWindowRecord& record : m_records) {
    iconic.push_back(reinterpret_cast<CChildFrame*>(record.ChildFrame)->isMinimized());
  }
  const int minimizedHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const std::vector<QRect> rects = mainframe::TileRects(m_mdi->viewport()->rect(), iconic, mode, minimizedHeight);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (iconic[i]) continue;
    reinterpret_cast<CChildFrame*>(m_records[i].ChildFrame)->setGeometry(rects[i]);
  }
}

// Copies the active window's graph to the clipboard. Windows without a graph container, or with
// content of no size, leave the clipboard as it was, and so does a failed capture.
void CMainFrame::CopyGraphImage() {
  const auto active = ActiveRecord();
  if (!active || active->GraphContainer == 0) return;
  auto* frame = reinterpret_cast<CChildFrame*>(active->ChildFrame);
  QWidget* content = frame->View()->Content();
  if (!content || content->rect().isEmpty()) return;
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard) return;
  // The graph container's picture leaves out its buttons (and an empty comment).
  if (auto* container = qobject_cast<CKYR2ViewLogicGraphContainerDlg*>(content)) {
    QImage image;
    if (container->DoScreenCapture(image)) clipboard->setImage(image);
    return;
  }
  clipboard->setPixmap(content->grab());
}

// The document handle is dereferenced only after a record matched it, so an unknown handle changes
// nothing.
void CMainFrame::SetDocumentTitle(std::uintptr_t document, const QString& title) {
  for (const GraphWindowRecord& record : m_records) {
    if (record.Document != document) continue;
    reinterpret_cast<CKYR2MainDoc*>(document)->SetTitle(title);
    reinterpret_cast<CChildFrame*>(record.ChildFrame)->setWindowTitle(title);
  }
}

void CMainFrame::RetargetRecord(std::uintptr_t childFrame, int projectId, int dataId) {
  const auto index = RecordIndexOfFrame(childFrame);
  if (!index) return;
  GraphWindowRecord& record = m_records[*index];
  record.ProjectID = projectId;
  record.DataID = dataId;
  // ActiveChildRecord is a copy, so it has to be renewed here or it would keep the old project and
  // data IDs.
  if (m_protocol->ActiveChildRecord.ChildFrame == childFrame) m_protocol->ActiveChildRecord = record;
}

void CMainFrame::RemoveWindowsOfProject(int projectId) {
  // Runs from the back, because an erase shifts only the entries behind it, which are already
  // checked. With projects 5, 7, 5 and projectId 5, index 2 goes, 1 stays and 0 goes.
  for (std::size_t i = m_records.size(); i-- > 0;) {
    if (m_records[i].ProjectID == projectId) RemoveRecordAt(i);
  }
  m_compare->ResetCompareOfProject(projectId);
}

void CMainFrame::SaveCurveTemplates() {
  for (const GraphWindowRecord& record : m_records) {
    // Minimized windows and windows without a graph container are passed over.
    if (record.GraphContainer == 0 || reinterpret_cast<CChildFrame*>(record.ChildFrame)->isMinimized()) continue;
    platform::Send(record.GraphContainer, kWmSaveCurveSettingOnce);
  }
}

// Turns the result into a number: 1 saved, 2 busy, 0 not saved.
int CMainFrame::SaveBeforeClose(bool errorBox, int projectId) {
  switch (m_closeRoad->SaveBeforeClose(false, errorBox, projectId)) {
    case mainframe::SaveResult::Saved: return 1;
    case mainframe::SaveResult::Busy: return 2;
    case mainframe::SaveResult::NotSaved: break;
  }
  return 0;
}

// m_waiting is set only while SaveBehindWaitingDialog runs; at other times this does nothing.
void CMainFrame::HideWaitingDialog() {
  if (m_waiting) m_waiting->hide();
}

int CMainFrame::OpenProjectCount() const { return m_dataMng ? m_dataMng->GetProjectNumber() : 0; }

bool CMainFrame::HasUnsavedData() { return m_dataMng && m_dataMng->CloseAllProject() != 0; }

bool CMainFrame::IsDataSaving(int projectId) const { return m_dataMng && m_dataMng->IsDataSaveing(projectId) != 0; }

// SaveWorker: the save of WM_SAVE_PROJECT without a success box, sent from
// a worker while the waiting dialog runs its modal loop on the GUI thread
// (the router hands the call to that thread), then the dialog's end.
bool CMainFrame::SaveBehindWaitingDialog(bool errorBox) {
  CKYR2ViewWaitingDlg dialog;
  m_waiting = &dialog;
  dialog.m_nTextID = kStringSaving;
  m_protocol->SetWaitingDialog(dialog.GetWindowId());
  std::intptr_t saved = 0;
  const std::int32_t errorFlag = errorBox ? 1 : 0;
  // Read here on the GUI thread, so that the worker needs only the ID and never touches the dialog
  // object.
  const platform::WindowId dialogId = dialog.GetWindowId();
  std::thread worker([&saved, errorFlag, dialogId] {
    // The flag goes by address and lives on this stack frame; the join below keeps it alive until
    // the send has returned.
    saved = platform::Send(CMainFrameProtocol::kWindowId, WM_SAVE_PROJECT, 1, reinterpret_cast<std::intptr_t>(&errorFlag));
    platform::Post(dialogId, WM_ADJUST_THREAD_END);
  });
  // The modal loop must come before the join: it lets the GUI thread serve the worker's save
  // message, and joining first would leave both threads waiting. The join then guarantees that
  // saved is written before it is read.
  dialog.DoModal();
  worker.join();
  m_protocol->SetWaitingDialog(0);
  // The dialog is a local object, so the pointer must not outlive this call.
  m_waiting = nullptr;
  return saved != 0;
}

void CMainFrame::DeleteAllProjectData() {
  if (m_dataMng) m_dataMng->DeleteProData(1, -1);
}

void CMainFrame::CloseNCHandle() {
  if (m_core) m_core->CloseNCHandle();
}

void CMainFrame::CloseAllDocuments() {
  // Goes by the MDI area's list and not by m_records, so empty child windows without a record
  // close too.
  for (QMdiSubWindow* window : m_mdi->subWindowList()) {
    if (auto* child = dynamic_cast<CChildFrame*>(window)) child->CloseFromFrame();
  }
}
