// The frame's commands on the active graph container: its picture into a file.

#include "ChildFrame.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewLogicProjectMng.h"
#include "MainFrame.h"

namespace {

CKYR2ViewLogicGraphContainerDlg* ContainerOf(const std::optional<GraphWindowRecord>& record) {
  // Null also when the child window's content is gone or is another kind of window, since
  // qobject_cast then gives null. The record's ChildFrame must still point to a live window.
  if (!record || record->GraphContainer == 0) return nullptr;
  auto* frame = reinterpret_cast<CChildFrame*>(record->ChildFrame);
  return qobject_cast<CKYR2ViewLogicGraphContainerDlg*>(frame->View()->Content());
}

}  // namespace

void CMainFrame::SaveActiveGraph() {
  CKYR2ViewLogicGraphContainerDlg* container = ContainerOf(ActiveRecord());
  // Nothing is saved unless GraphIdle is exactly 1.
  if (!container || !m_dataMng || m_protocol->GraphIdle != 1) return;
  CKYR2ViewLogicProjectMng facade;
  facade.SaveBitmap(container, m_dataMng->GetIniDataFile());
}

void CMainFrame::ActiveGraphState(bool& hasGraph, bool& hasArea) const {
  const CKYR2ViewLogicGraphContainerDlg* container = ContainerOf(ActiveRecord());
  hasGraph = container != nullptr;
  // A container with an empty rectangle counts as a graph without an area.
  hasArea = container && !container->rect().isEmpty();
}
