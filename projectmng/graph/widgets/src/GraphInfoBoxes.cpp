// The time graph's overshoot box (17836) and load inertia box (17835): each
// check button shows or hides its box in the first graph window; a hidden
// button clears its box.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include <QAbstractButton>

namespace {

bool IsCheckedButton(const QAbstractButton* button) { return button && button->isCheckable() && button->isChecked(); }
bool IsHiddenButton(const QAbstractButton* button) { return !button || button->isHidden(); }

}  // namespace

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedOvershoot() {
  if (m_arrGraphDlg.empty()) return;
  m_arrGraphDlg[0]->SetOvershootSelect(IsCheckedButton(FuncButton(17836)) ? 1 : 0);
  OnGraphRefresh(1);
  setFocus();
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedLoadInertiaData() {
  if (m_arrGraphDlg.empty()) return;
  m_arrGraphDlg[0]->SetLoadInertiaDataSlect(IsCheckedButton(FuncButton(17835)) ? 1 : 0, m_logic.GetLoadInertiaText());
  OnGraphRefresh(1);
  setFocus();
}

void CKYR2ViewLogicGraphContainerDlg::UpdateGraphInfoStatus(int show) {
  m_logic.UpdateGraphInfoStatus(show, IsCheckedButton(FuncButton(17835)) ? 1 : 0);
}

void CKYR2ViewLogicGraphContainerDlg::RefreshGraphInfo() {
  m_logic.RefreshGraphInfo(IsHiddenButton(FuncButton(17835)) ? 1 : 0, IsHiddenButton(FuncButton(17836)) ? 1 : 0);
}
