// The container's curve setting commands: the curve setting dialog from
// 17119 and its button 17485, the arbitrary curve setting dialog from 17679
// and its button 17655, each run modally; 1 whatever it answered, 0 without
// a node.

#include "GraphCurveSettingDialogs.h"
#include "KYR2ViewLogicGraphContainerDlg.h"

#include "lang/BaseDialog.h"

#include <QAbstractButton>

int CKYR2ViewLogicGraphContainerDlg::OnShowCurveSetDlg(unsigned int) {
  std::unique_ptr<CBaseDialog> dialog = graphdialogs::MakeCurveSettingDlg(*this);
  if (!dialog) return 0;
  dialog->DoModal();
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::OnShowRandomCurveSetDlg(unsigned int) {
  std::unique_ptr<CBaseDialog> dialog = graphdialogs::MakeRandomCurveSettingDlg(*this);
  if (!dialog) return 0;
  dialog->DoModal();
  return 1;
}

void CKYR2ViewLogicGraphContainerDlg::ConnectCurveSettingButtons() {
  for (unsigned int id : {17485u, 17655u})
    if (QAbstractButton* b = FuncButton(id)) connect(b, &QAbstractButton::clicked, this, [this, id] { OnMenuCommand(id); });
}
