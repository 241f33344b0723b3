/*
 * Keeps the tree's selection and the open node windows in step without one change setting off the
 * other again. A double click in the tree or the parameter list notes where it began and opens the
 * window; the window change that follows reads those two flags, skips the side that started it,
 * and clears them. The linkage model decides which node is selected after a project was closed or
 * a node deleted, and goes back to normal once used.
 */
#include "navigator/KYR2LinkageDeal.h"

#include "navigator/PaneMessages.h"

namespace {

// A node can be selected by its IDs when none of the three is -1.
bool AllGiven(const _stNodeMsg& node) { return node.DataID != -1 && node.FunctionKind != -1 && node.ProjectID != -1; }

}  // namespace

int CKYR2LinkageDeal::LinkageDeal(int type, _stNodeMsg* node, ILinkagePane* pane) {
  switch (type) {
    case 0: return DBClickNodeLinkageDeal(node);
    case 1: return ActiveWindowChangeLikage(pane, node);
    case 2: return DBClickParamlistLikageDeal(node);
    case 3: return NOLinkageSelectNode(pane, node);
    default: return 0;
  }
}

void CKYR2LinkageDeal::SetLinkageStatus(int tree, int list) {
  m_nTreeStarted = tree;
  m_nListStarted = list;
}

int CKYR2LinkageDeal::OpenNodeWindow(_stNodeMsg* node) {
  if (!node || platform::MainWindow() == 0) return 0;
  navigator::frame::OpenNodeWindow(*node);
  return 1;
}

// The flags are set before the window opens, so that a window change coming out of the opening
// already finds them.
int CKYR2LinkageDeal::DBClickNodeLinkageDeal(_stNodeMsg* node) {
  SetLinkageStatus(1, 0);
  return OpenNodeWindow(node);
}

int CKYR2LinkageDeal::DBClickParamlistLikageDeal(_stNodeMsg* node) {
  SetLinkageStatus(0, 1);
  return OpenNodeWindow(node);
}

int CKYR2LinkageDeal::ActiveWindowChangeLikage(ILinkagePane* pane, _stNodeMsg* node) {
  if (!pane || !pane->HasWindow() || !node) return 0;
  // After a double click in the tree (1, 0) the tree keeps its selection and the change is posted.
  // After one in the list (0, 1) the tree selects the node and nothing is posted. With (0, 0) both
  // happen.
  if (m_nTreeStarted == 0) {
    SetActiveWindowStatus(1);
    DealLinkageSelectNode(node, pane);
    m_nLinkageModel = kModelNormal;
  }
  // When posting fails, the flags stay as they are.
  if (m_nListStarted == 0 && !navigator::frame::PostActiveWindowChanged()) return 0;
  SetLinkageStatus(0, 0);
  return 1;
}

int CKYR2LinkageDeal::NOLinkageSelectNode(ILinkagePane* pane, _stNodeMsg* node) {
  if (!pane || !pane->HasWindow() || !node) return 0;
  SetActiveWindowStatus(0);
  DealLinkageSelectNode(node, pane);
  SetLinkageStatus(0, 0);
  m_nLinkageModel = kModelNormal;
  return 1;
}

int CKYR2LinkageDeal::DealLinkageSelectNode(_stNodeMsg* node, ILinkagePane* pane) {
  if (!node || !pane) return 0;
  switch (m_nLinkageModel) {
    case kModelProjectClosed: return ClosePrjModelSelectNode(node, pane);
    case kModelNodeDeleted: return DelNodeModelSelectNode(node, pane);
    case kModelNormal:
      // Incomplete IDs are no error in the normal model: nothing is selected and the result is
      // still 1.
      if (node->ProjectID == -1) return 1;
      if (node->FunctionKind != -1 && node->DataID != -1)
        return pane->SelectNode(node->ProjectID, node->FunctionKind, node->DataID);
      return 1;
    default: return 0;
  }
}

// With a full set of IDs the result is 1 even if the tree does not find the node; without one, the
// current project's root is selected instead.
int CKYR2LinkageDeal::DelNodeModelSelectNode(_stNodeMsg* node, ILinkagePane* pane) {
  if (!node || !pane) return 0;
  if (m_nActiveWindow == 0) return 1;
  if (AllGiven(*node)) {
    pane->SelectNode(node->ProjectID, node->FunctionKind, node->DataID);
    return 1;
  }
  return pane->SelectCurrentPrj() ? 1 : 0;
}

int CKYR2LinkageDeal::ClosePrjModelSelectNode(_stNodeMsg* node, ILinkagePane* pane) {
  if (!node || !pane) return 0;
  if (AllGiven(*node)) return pane->SelectNode(node->ProjectID, node->FunctionKind, node->DataID);
  return pane->SelectFirstPrjNode() ? 1 : 0;
}
