// The graph type after the node's settings changed (also asked by the main
// window): the curve type and graph type anew, the measuring modes and the
// FFT area ended, curve 0 selected.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewOneTimeAdjustData.h"

#include <QAbstractButton>

namespace {

constexpr unsigned int kAreaSelectButton = 17060;
constexpr unsigned int kRadiusMeasureButton = 17602;

}  // namespace

void CKYR2ViewLogicGraphContainerDlg::ResetDefaultGraphType() {
  const int oldCurveType = m_nCurveChangeType;
  InitCurveChangeType();
  if (oldCurveType == m_nCurveChangeType && m_nGraphType != kGraphTypeFFT) return;
  SetGraphType();
  CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg.empty() ? nullptr : m_arrGraphDlg[0];
  if (first) first->SetGraphType(m_nGraphType);
  RemoveMeasureState();
  // A click on the checked button unchecks it and runs its handler.
  if (QAbstractButton* b = FuncButton(kRadiusMeasureButton); b && b->isChecked()) {
    if (b->isEnabled()) b->click();
    else b->setChecked(false);
  }
  if (first && first->IsShowFFTArea()) {
    if (QAbstractButton* b = FuncButton(kAreaSelectButton)) b->setEnabled(true);
    first->FFTAreaSelect(0, 0);
  }
  InitCurveChangeOperate();
  m_nCurCurveSelect = 0;
  if (m_pNodeData) m_pNodeData->SetCurCurveSelectStatus(0, m_nCurveChangeType);
  SetFuncBtnToolTips();
}
