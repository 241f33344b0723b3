// The container's timers: timer 2 ends at its first tick, timer 4 is the
// deferred project save (GraphProjectSave.cpp).

#include "KYR2ViewLogicGraphContainerDlg.h"

void CKYR2ViewLogicGraphContainerDlg::OnTimer(int id) {
  if (id == 2) KillTimer(2);
  OnSaveTimer(id);
  CBaseDialog::OnTimer(id);
}
