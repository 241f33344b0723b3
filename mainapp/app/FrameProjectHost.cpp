// The controller and the application as the project commands reach them.

#include "FrameProjectHost.h"

#include "KYR2ViewLogicControlMng.h"
#include "MainFrame.h"

int CFrameProjectHost::ShowCommDlg(std::unique_ptr<_stNcSysInfo>& info) {
  return m_controller ? m_controller->ShowCommDlg(info) : 2;
}

void CFrameProjectHost::SetNCType(const QString& ncType) {
  if (m_core) m_core->SetNCType(ncType);
}

void CFrameProjectHost::CloseNCHandle() {
  if (m_core) m_core->CloseNCHandle();
}

void CFrameProjectHost::AddToRecentFileList(const QString& path) {
  if (m_app) m_app->AddToRecentFileList(path);
}
