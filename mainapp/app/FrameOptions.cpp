// The main frame's options command.

#include "EngineLogLink.h"
#include "KYR2ConfigOptionDlg.h"
#include "MainFrame.h"

#include "MainFrameMessages.h"

void CMainFrame::OnOptions() {
  // Declared before the dialog that receives its address, so it is destroyed after it.
  CEngineLogLink engineLog(m_core);
  CKYR2ConfigOptionDlg dialog(m_dataMng, &engineLog,
                              [this](std::uint32_t message) { m_protocol->Call(WM_BROADCAST_TO_GRAPHS, message); },
                              this);
  dialog.DoModal();
}
