// The vertical-unit combo box 17671: hidden by ShowVertUnit (no caller of
// the system shows it); a chosen entry makes that curve of the first graph
// window current.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include <QComboBox>

namespace {

constexpr unsigned int kVertUnitId = 17671;

}  // namespace

void CKYR2ViewLogicGraphContainerDlg::CreateVertUnitCombo() {
  auto* combo = new QComboBox(this);
  combo->setFocusPolicy(Qt::NoFocus);
  combo->hide();
  SetDlgItem(kVertUnitId, combo);
  connect(combo, &QComboBox::activated, this, [this] { OnCbnSelchangeVertUnit(); });
}

QComboBox* CKYR2ViewLogicGraphContainerDlg::VertUnitCombo() const { return qobject_cast<QComboBox*>(GetDlgItem(kVertUnitId)); }

void CKYR2ViewLogicGraphContainerDlg::ShowVertUnit() {
  if (!m_pNodeData) return;
  if (QComboBox* combo = VertUnitCombo()) combo->hide();
}

void CKYR2ViewLogicGraphContainerDlg::OnCbnSelchangeVertUnit() {
  QComboBox* combo = VertUnitCombo();
  if (m_arrGraphDlg.empty() || !combo) return;
  if (m_arrGraphDlg[0]->SetSelCurve(combo->currentIndex(), 1) == 0 && m_pNodeData) combo->hide();
}
