// The main frame's parameter pane: docked right, filled on
// WM_SHOW_PARAM_PANE for the node of a child window and following the
// active child window (WM_ACTIVE_WINDOW_CHANGED).

#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicParaSetDockablePane.h"
#include "KYR2ViewLogicProjectDockablePane.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrame.h"
#include "parampane/ParamPaneFill.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

QDockWidget* CMainFrame::CreateParamPane() {
  m_paramNodes = std::make_unique<CParamPaneNodeList>();
  auto* pane = new CKYR2ViewLogicParaSetDockablePane(this);
  pane->SetLinkageDealPValue(&m_linkage);
  // Every change of the active child window shows its node's parameters.
  QObject::connect(m_mdi, &QMdiArea::subWindowActivated, pane,
                   [] { platform::PostToMainWindow(WM_ACTIVE_WINDOW_CHANGED); });
  return pane;
}

CKYR2ViewLogicParaSetDockablePane* CMainFrame::ParamSetPane() const {
  return static_cast<CKYR2ViewLogicParaSetDockablePane*>(m_paramPane);
}

// Kind 1 closes the pane, a data ID below 1 or ALL.PRM shows nothing; a data
// node shows the nodes of its project that share its parameter type and
// first axis. The graph container has no axis type to give yet: axis
// status 0.
int CMainFrame::ShowParamPane(const _stNodeMsg& node) {
  CKYR2ViewLogicParaSetDockablePane* pane = ParamSetPane();
  if (!pane || !m_paramNodes) return 0;
  return parampane::ShowNodeParams(
      pane->Model(), *m_paramNodes, m_dataMng, node, 0, [pane] { pane->OnShowData(); },
      [pane] { pane->ClosePareSetPane(); });
}

void CMainFrame::ShowParamPaneForActive() {
  CKYR2ViewLogicParaSetDockablePane* pane = ParamSetPane();
  if (!pane) return;
  if (m_records.empty()) {
    pane->ClosePareSetPane();
    return;
  }
  const auto active = reinterpret_cast<std::uintptr_t>(m_mdi ? m_mdi->activeSubWindow() : nullptr);
  for (const GraphWindowRecord& record : m_records) {
    if (record.ChildFrame != active) continue;
    _stNodeMsg node;
    node.DataID = record.DataID;
    node.FunctionKind = record.FunctionKind;
    node.ProjectID = record.ProjectID;
    CKYR2ViewProjectData* project = m_dataMng ? m_dataMng->GetProjectDataPointer(node.ProjectID) : nullptr;
    const CKYR2ViewOneTimeAdjustData* data = project ? project->GetOneTimeAdjustData(node.DataID) : nullptr;
    if (data && data->IsSampleDataNode(-1) == 1) {
      pane->ClosePareSetPane();
    } else {
      ShowParamPane(node);
    }
  }
  // A compare window, no selection in the project pane or an engine-result
  // project shows no parameters.
  const std::vector<std::uintptr_t> compare = CompareFrames();
  const bool compareActive = active != 0 && std::find(compare.begin(), compare.end(), active) != compare.end();
  CKYR2ViewLogicProjectDockablePane* tree = m_paneLink.Pane();
  const bool nothingSelected = !tree || tree->GetSelNodeItem() == nullptr;
  CKYR2ViewProjectData* selected =
      tree && m_dataMng ? m_dataMng->GetProjectDataPointer(tree->GetSelProjectID()) : nullptr;
  if (compareActive || nothingSelected || (selected && selected->IsAtsImportProject() == 1)) pane->ClosePareSetPane();
}
