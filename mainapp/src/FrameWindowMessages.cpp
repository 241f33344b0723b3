// The messages about the frame's windows and its own state: child windows,
// the active graph container, the compare windows, the waiting dialog and
// message boxes, the notify registrations.

#include "MainFrameProtocol.h"

#include <any>

// Passes window messages on to the windows, compare, annex or prompts part, each of which may be
// absent, and keeps a little state itself: GraphIdle, the notify registrations and the drop-down
// combo. Sent messages may carry pointers that hold only during the call, while what is posted to
// a graph container must travel by value. GraphIdle, set by WM_SET_GRAPH_IDLE, gates image copying
// and closing the active child. The node pointer is read from wParam up front but is valid only
// for messages that carry a node.
std::intptr_t CMainFrameProtocol::WindowMessage(const platform::Message& m) {
  IFrameWindows* windows = m_parts.windows;
  const auto* node = reinterpret_cast<const _stNodeMsg*>(m.wParam);
  switch (m.number) {
    case WM_GET_FRAME_CLIENT_WND: return windows ? static_cast<std::intptr_t>(windows->GetMdiClient()) : 0;
    case WM_SHOW_NODE_GRAPH:
      if (!node || m.lParam == 0 || !HasPane() || !windows) return 0;
      // The node must be selectable in the pane before its window is opened.
      if (!m_parts.pane->SelectNode(node->ProjectID, node->FunctionKind, node->DataID)) return 0;
      return windows->OpenNodeWindow(*node, 0);
    case WM_OPEN_NODE_WINDOW: return node && windows ? windows->OpenNodeWindow(*node, static_cast<int>(m.lParam)) : 0;
    case WM_CLOSE_GRAPH_WINDOW: return windows ? windows->CloseGraphWindow(m.wParam) : 0;
    case WM_CLOSE_NODE_WINDOW: return node && windows ? windows->CloseNodeWindow(*node) : 0;
    case WM_RESET_MDI_TABS:
      if (!windows) return 0;
      windows->ResetMdiTabs();
      return 1;
    case WM_COPY_GRAPH_IMAGE:
      // A graph that is not idle is not copied, yet the sender still gets 1.
      if (windows && GraphIdle == 1) windows->CopyGraphImage();
      return 1;
    case WM_IS_COMPARE_MODE: return CompareMode;
    case WM_IS_COMPARE_WINDOW_OPEN: return IsCompareWindowOpen(static_cast<int>(m.wParam)) ? 1 : 0;
    case WM_ADD_TO_COMPARE:
    case WM_REMOVE_FROM_COMPARE:
    case WM_IS_NODE_COMPARING:
    case WM_ADD_TO_COMPARE_BY_KIND:
    case WM_REMOVE_FROM_COMPARE_BY_KIND:
      // The parameters go on unchanged, so what they point to has to match what the compare part
      // expects for that number.
      return m_parts.compare ? m_parts.compare->Answer(m.number, m.wParam, m.lParam) : 0;
    case WM_GRAPH_ANNEX: {
      // Both nodes are the sender's, read only during its Send.
      const auto* first = reinterpret_cast<const _stNodeMsg*>(m.wParam);
      const auto* second = reinterpret_cast<const _stNodeMsg*>(m.lParam);
      return m_parts.annex && first && second ? m_parts.annex->AnnexAtsGraphs(*first, *second) : 0;
    }
    case WM_IS_COMPARE_FULL:
    case WM_IS_SINGLE_COMPARE_NODE:
      // Without compare data the node is not found.
      return m_parts.compare ? m_parts.compare->Answer(m.number, m.wParam, m.lParam) : -1;
    case WM_IS_GRAPH_DRAWING: return windows && windows->IsActiveGraphDrawing() ? 1 : 0;
    case WM_SHOW_PARAM_PANE: {
      // Posted, the identity is the message's value (its sender may be gone);
      // sent, wParam points to it.
      const auto* carried = std::any_cast<_stNodeMsg>(&m.value);
      const _stNodeMsg* target = carried ? carried : node;
      return target && windows ? windows->ShowParamPane(*target) : 0;
    }
    case WM_REFRESH_ACTIVE_GRAPH:
      if (windows) {
        if (const auto active = windows->ActiveRecord(); active && active->GraphContainer != 0) {
          platform::Post(active->GraphContainer, framesent::WM_UPDATE_CURVE_INFO, 0);
        }
      }
      return 1;
    case WM_FORWARD_TO_ACTIVE_GRAPH:
      return OnForwardToActiveGraph(static_cast<platform::WindowId>(m.wParam),
                                    reinterpret_cast<const FrameForwardedMsg*>(m.lParam));
    case WM_RELAYOUT:
      if (windows) windows->StartRelayoutTimer();
      return 1;
    case WM_ACTIVE_WINDOW_CHANGED:
      if (windows) windows->ShowParamPaneForActive();
      return 1;
    case WM_BROADCAST_TO_GRAPHS:
      if (windows) {
        for (const GraphWindowRecord& record : windows->Records()) {
          // wParam is itself the number of the message to broadcast. No parameter goes along, as
          // the posts are handled after this call.
          if (record.GraphContainer != 0) platform::Post(record.GraphContainer, static_cast<std::uint32_t>(m.wParam), 0);
        }
      }
      return 1;
    case WM_SHOW_WORKER_MESSAGE: {
      // The waiting dialog is hidden before the text is shown, and is told that the work has ended
      // only after ShowText returns.
      if (windows) windows->HideWaitingDialog();
      const auto* text = reinterpret_cast<const QString*>(m.wParam);
      if (text && m_parts.prompts) m_parts.prompts->ShowText(*text, static_cast<unsigned int>(m.lParam));
      if (m_waitingDialog != 0) platform::Send(m_waitingDialog, framesent::WM_ADJUST_THREAD_END);
      return 1;
    }
    case WM_CLOSE_ACTIVE_CHILD:
      // Both conditions must hold: a child with a valid data ID and an idle graph. The close is
      // posted, so it runs after this message is finished.
      if (ActiveChildRecord.DataID >= 0 && GraphIdle == 1) {
        platform::Post(kWindowId, WM_CLOSE_GRAPH_WINDOW, ActiveChildRecord.ChildFrame);
      }
      return 0;
    case WM_SET_GRAPH_IDLE:
      if (m.wParam != 0) GraphIdle = *reinterpret_cast<const std::int32_t*>(m.wParam);
      return 0;
    case WM_IS_WINDOW_LIMIT: {
      // The limit applies from 16 open windows on; with 15 the answer is 0.
      if (!node || !windows || windows->Records().size() <= 15) return 0;
      if (node->FunctionKind < 4 || node->FunctionKind > 7) return 0;
      // Kind 6 shares the compare window of kind 4. With 16 windows open, a node of kind 6 is
      // reported as over the limit only if compare window 4 is closed.
      const int compareKind = node->FunctionKind == 6 ? 4 : node->FunctionKind;
      if (IsCompareWindowOpen(compareKind)) return 0;
      // The timer is stopped only when the limit is actually reported.
      windows->StopTopMostTimer();
      return 1;
    }
    case WM_SET_WINDOW_TITLE: {
      const auto* title = reinterpret_cast<const QString*>(m.lParam);
      if (windows && m.wParam != 0 && title) windows->SetDocumentTitle(m.wParam, *title);
      return 1;
    }
    case WM_REGISTER_NOTIFY: {
      const auto* pair = reinterpret_cast<const _stNotifyRegister*>(m.wParam);
      if (!pair) return 0;
      // The pair is copied, so the sender may drop its record afterwards. Registering twice leaves
      // two entries.
      m_notifyList.push_back(*pair);
      return 1;
    }
    case WM_SET_DROPDOWN_COMBO:
      m_dropDownCombo = static_cast<std::int32_t>(m.wParam);
      return 1;
    case WM_GET_THEME_COLOR: return ThemeColor;
    case mainframe::WM_FRAME_COMMAND:
      if (!windows) return 0;
      windows->OnCommand(static_cast<int>(m.wParam));
      return 1;
    case WM_MESSAGE_BOX: {
      const auto* text = reinterpret_cast<const QString*>(m.wParam);
      // The answer is 1 whatever ShowText did, so the sender does not learn which button was
      // chosen.
      if (text && m_parts.prompts) m_parts.prompts->ShowText(*text, static_cast<unsigned int>(m.lParam));
      return 1;
    }
    default:
      return 0;
  }
}

std::intptr_t CMainFrameProtocol::OnForwardToActiveGraph(platform::WindowId sender, const FrameForwardedMsg* msg) {
  // -1 means not delivered, which includes an open popup menu; 1 means posted.
  if (!msg || !m_parts.windows || m_parts.windows->IsPopupMenuOpen()) return -1;
  const std::optional<GraphWindowRecord> active = m_parts.windows->ActiveRecord();
  if (!active || active->GraphContainer == 0) return -1;
  // A message from the active graph itself is not sent back to it; 0 tells the sender so.
  if (active->GraphContainer == sender) return 0;
  // The message goes on by value: the sender's record is gone after this call.
  return platform::Post(active->GraphContainer, msg->message, msg->wParam, msg->lParam) ? 1 : -1;
}
