// The frame's side of compare mode: the compare windows as child windows
// with a graph container on the compare node, and the tree pane's check
// marks of the compared kinds.

#include "MainFrame.h"

#include "ChildFrame.h"
#include "FrameNodeWindows.h"
#include "FrameWindowLayout.h"
#include "KYR2ViewLogicProjectDockablePane.h"
#include "MainFrameMessages.h"

#include <QMdiArea>

// Returns a copy of the record it added, or nullopt when there is no data manager, no compare node
// or no widget. The copy keeps the caller's node identity and replaces the handles.
std::optional<GraphWindowRecord> CMainFrame::CreateCompareWindow(const GraphWindowRecord& identity,
                                                                 CKYR2ViewOneTimeAdjustData* compareNode,
                                                                 const QString& title) {
  if (!m_dataMng || !compareNode) return std::nullopt;
  if (const auto index = mainframe::WindowToCloseForRoom(m_records, CompareFrames())) {
    OnCloseGraphWindow(m_records[*index].ChildFrame);
  }
  const _stNodeMsg marker{identity.DataID, identity.FunctionKind, identity.ProjectID};
  // The widget is made before the document and frame, so a failure here leaves no empty child
  // window, unlike in OnOpenNodeWindow.
  const NodeWindow window = CFrameNodeWindows::CreateCompare(marker, compareNode, m_dataMng);
  if (!window.widget) return std::nullopt;
  auto* document = new CKYR2MainDoc;
  auto* frame = new CChildFrame(document, m_mdi);
  document->setParent(frame);
  m_mdi->addSubWindow(frame);
  document->SetTitle(title);
  frame->setWindowTitle(title);
  frame->View()->SetContent(window.widget);
  frame->show();
  GraphWindowRecord record = identity;
  record.ChildFrame = reinterpret_cast<std::uintptr_t>(frame);
  record.NcBasicInfoDlg = 0;
  record.Document = reinterpret_cast<std::uintptr_t>(document);
  record.GraphContainer = window.graphContainer;
  // The record must be in the list before OnSubWindowActivated runs, which looks the frame up
  // there and would otherwise store an empty active record.
  m_records.push_back(record);
  m_mdi->setActiveSubWindow(frame);
  frame->View()->setFocus();
  // Called directly because show() may have activated the frame before its record existed, and Qt
  // does not signal the same activation twice.
  OnSubWindowActivated(frame);
  UpdateCommandStates();
  return record;
}

void CMainFrame::ActivateFrame(std::uintptr_t childFrame) {
  if (RecordIndexOfFrame(childFrame)) ActivateChildWindow(childFrame);
}

void CMainFrame::ResetGraphData(platform::WindowId container) {
  if (container != 0) platform::Send(container, framesent::WM_RESET_GRAPH_DATA);
}

void CMainFrame::CloseChildFrame(std::uintptr_t childFrame) {
  // Whoever closes a compare window has asked already.
  if (const auto index = RecordIndexOfFrame(childFrame)) RemoveRecordAt(*index);
}

// The list travels as an address in the message parameter, so it must stay alive during the call.
// For container 0 it is left unchanged and the result is 0.
std::intptr_t CMainFrame::GetCompareProjectMsgs(platform::WindowId container, QList<_stNodeMsg>& nodes) {
  if (container == 0) return 0;
  return platform::Send(container, framesent::WM_GET_COMPARE_PROJECT_MSG, reinterpret_cast<std::uintptr_t>(&nodes));
}

void CMainFrame::SetDataCheckStatus(std::int64_t kinds, int state) {
  if (CKYR2ViewLogicProjectDockablePane* pane = m_paneLink.Pane()) pane->SetDataCheckStatus(kinds, state);
}

void CMainFrame::GetCheckedNodeMsgs(int projectId, QList<_stNodeMsg>& nodes) const {
  // Cleared first, so that without a pane the caller gets an empty list and not its old entries.
  nodes.clear();
  if (CKYR2ViewLogicProjectDockablePane* pane = m_paneLink.Pane()) pane->GetCheckedNodeMsgs(projectId, nodes);
}
