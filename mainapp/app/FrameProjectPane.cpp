// The frame's calls on the project tree pane.

#include "FrameProjectPane.h"

#include "KYR2ViewLogicProjectDockablePane.h"

// The pane may be null: each call below tests it and falls back to a neutral result.
void CFrameProjectPane::SetPane(CKYR2ViewLogicProjectDockablePane* pane) { m_pane = pane; }

CKYR2ViewLogicProjectDockablePane* CFrameProjectPane::Pane() const { return m_pane.data(); }

bool CFrameProjectPane::HasWindow() const { return m_pane != nullptr; }

int CFrameProjectPane::GetSelProjectID() const { return m_pane ? m_pane->GetSelProjectID() : -1; }

// Without a pane the caller gets a default-constructed node.
_stNodeMsg CFrameProjectPane::GetSelectedNodeInfo() const {
  _stNodeMsg node;
  if (m_pane) m_pane->GetSelectedNodeInfo(node);
  return node;
}

// Without a pane this gives 0, whereas adding a node gives -1.
int CFrameProjectPane::SelectNode(int projectId, int kind, int dataId) {
  return m_pane ? m_pane->SelectNode(projectId, kind, dataId) : 0;
}

int CFrameProjectPane::AddDataNode(const QString& name, int kind, int showAllPrm, int timeDisp) {
  return m_pane ? m_pane->AddDataNode(name, kind, showAllPrm, timeDisp) : -1;
}

// The -1 without a pane keeps that case apart from a project with 0 nodes.
int CFrameProjectPane::GetProjectDataNodeCount(int projectId, int kind) const {
  return m_pane ? m_pane->GetProjectDataNodeCount(projectId, kind) : -1;
}

QString CFrameProjectPane::GetProjectNodeName(int projectId) const {
  return m_pane ? m_pane->GetProjectNodeName(projectId) : QString();
}

void CFrameProjectPane::SetItemImage(const _stNodeMsg& node, int image) {
  if (m_pane) m_pane->SetItemImage(node, image);
}

int CFrameProjectPane::DeleteNode(int flag) {
  if (!m_pane) return 0;
  // The 1 returned afterwards says only that a pane was there to ask, not that a node was deleted.
  m_pane->DeleteNode(flag, nullptr);
  return 1;
}

void CFrameProjectPane::ShowNCBasicInfoDlg(int projectId) {
  if (m_pane) m_pane->ShowNCBasicInfoDlg(projectId);
}

void CFrameProjectPane::AddProject(const QString& name, int projectId) {
  if (m_pane) m_pane->AddProject(name, projectId);
}

void CFrameProjectPane::DelProject(int projectId) {
  if (m_pane) m_pane->DelProject(projectId);
}

// A missing pane and a pane that answers 0 both read as not shown.
bool CFrameProjectPane::IsProjectShown(const QString& name) const { return m_pane && m_pane->IsProjectShown(name) != 0; }

QStringList CFrameProjectPane::GetCurProjectName() const {
  QStringList names;
  if (m_pane) m_pane->GetCurProjectName(names);
  return names;
}

void CFrameProjectPane::GetProjectNodeInfo(int projectId, QList<_stNodeMsg>& nodes, QStringList& texts) const {
  // Cleared before the pane is tested, so a missing pane or an unknown project leaves empty lists
  // and not the caller's old entries.
  nodes.clear();
  texts.clear();
  if (!m_pane) return;
  // The project's own root: the pane otherwise walks the selected project.
  if (auto* root = m_pane->GetNodePtr(projectId, 0, 0)) m_pane->GetProjectNodeInfo(nodes, texts, projectId, root);
}

void CFrameProjectPane::SetNodeSort(int sort, int projectId) {
  // The pane takes an unsigned value, so a negative sort wraps: -1 arrives as the largest unsigned
  // int.
  if (m_pane) m_pane->SetNodeSort(static_cast<unsigned int>(sort), projectId);
}

void CFrameProjectPane::Clear() {
  if (m_pane) m_pane->Clear();
}
