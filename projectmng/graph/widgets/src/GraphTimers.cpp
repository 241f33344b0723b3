// The container's timers: timer 2 ends at its first tick.

#include "KYR2ViewLogicGraphContainerDlg.h"

void CKYR2ViewLogicGraphContainerDlg::OnTimer(int id) {
  if (id == 2) KillTimer(2);
  CBaseDialog::OnTimer(id);
}
