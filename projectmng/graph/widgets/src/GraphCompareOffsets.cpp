// The time offsets of a compare container's data sets: the dialog that
// edits them and the shift of the compared curves.

#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewLogicCurveTimeOffsetSettingDlg.h"

#include <QAbstractButton>

namespace {

// The container as the dialog sees it.
class ContainerOfDialog : public ITimeOffsetContainer {
 public:
  // Keeps only a reference, so the container must outlive this adapter.
  explicit ContainerOfDialog(CKYR2ViewLogicGraphContainerDlg& container) : m_container(container) {}
  void UpdateTimeOffsetData() override { m_container.UpdateTimeOffsetData(); }
  double GetCurveSamplingTime(int curve) const override { return m_container.Logic().GetCurveSamplingTime(curve); }
  bool HasGraphWindow() const override { return m_container.Logic().GetFirstGraphWindow() != nullptr; }

 private:
  CKYR2ViewLogicGraphContainerDlg& m_container;
};

// A function-local static: one hook shared by all containers, created empty on first use.
CKYR2ViewLogicGraphContainerDlg::TimeOffsetDialogHook& OffsetHook() {
  static CKYR2ViewLogicGraphContainerDlg::TimeOffsetDialogHook hook;
  return hook;
}

}  // namespace

void CKYR2ViewLogicGraphContainerDlg::SetTimeOffsetDialogHook(TimeOffsetDialogHook hook) { OffsetHook() = std::move(hook); }

// The adapter is declared before the dialog, so it is destroyed after it and the dialog's pointer
// stays valid throughout. A hook, when set, receives the fully prepared dialog in place of the
// modal run.
void CKYR2ViewLogicGraphContainerDlg::OnShowTimeOffsetSettingDlg() {
  if (!m_logic.GetNode()) return;
  ContainerOfDialog container(*this);
  CKYR2ViewLogicCurveTimeOffsetSettingDlg dialog(this);
  dialog.SetOneTimeAdjustData(m_logic.GetNode());
  dialog.SetContainer(&container, this);
  if (OffsetHook()) {
    OffsetHook()(dialog);
    return;
  }
  dialog.DoModal();
}

// Redraws only when the logic reports a change. Setting the check state from code emits no clicked
// signal, so the select handler is called by hand afterwards, with the button already unchecked.
void CKYR2ViewLogicGraphContainerDlg::UpdateTimeOffsetData() {
  if (!m_logic.UpdateTimeOffsetData()) return;
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->UpdateCurveCtrl();
  if (QAbstractButton* select = FuncButton(17060)) select->setChecked(false);
  OnBtnClickedSelect();
}
