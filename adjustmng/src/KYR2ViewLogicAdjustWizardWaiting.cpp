// The wizard's waiting dialog: a long read (Finish's ALL.PRM) runs on a
// thread of its own while the dialog keeps the GUI thread painting.
#include <thread>

#include "KYR2ViewLogicAdjustWizardDlg.h"
#include "KYR2ViewWaitingDlg.h"
#include "platform/message_router.h"

void CKYR2ViewLogicAdjustWizardDlg::RunBehindWaiting(int textNumber, const std::function<void()>& work) {
  CKYR2ViewWaitingDlg waiting;
  waiting.m_nTextID = static_cast<unsigned int>(textNumber);
  const platform::WindowId id = waiting.GetWindowId();
  // The dialog keeps an end that comes before its modal loop runs.
  std::thread worker([&work, id] {
    work();
    platform::Post(id, WM_ADJUST_THREAD_END);
  });
  waiting.DoModal();
  worker.join();
}
