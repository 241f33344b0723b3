/*
 * Runs the two-circle variant of the circle scale dialog on top of the shared base. Apply and OK
 * both go through CheckAndStore, which checks, compares, stores and then tells the container; they
 * differ only in reloading or closing afterwards.
 */
#include "KYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg.h"

#include "KYR2CommoEdit.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"

namespace {

constexpr unsigned int kUpdateCurveInfo = 0x500;
constexpr unsigned int kUpdateGraphData = 0x505;
constexpr unsigned int kSaveChangeData = 0x539;

}  // namespace

CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg::CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg(
    QWidget* parent)
    : CCircleScaleDialogBase(kTemplateId, circlescale::Kind::kTwoCircles, parent) {
  BuildControls(kApplyId, kOkId, kCancelId);
  // Start states for a dialog without a node; with one, InitUIData replaces them.
  m_fields.checks = {{circlescale::kTwoAutoScaleId, 1},
                     {circlescale::kRadiusCompId, 1},
                     {circlescale::kAutoCenter1Id, 0},
                     {circlescale::kAutoCenter2Id, 0}};
  ShowFields();
}

bool CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  InitUIData();
  UpdateUIState();
  SetEditValueType();
  return true;
}

void CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg::SetEditValueType() {
  for (unsigned int control : circlescale::EditControls(m_kind)) Edit(control)->SetValueType(2);
}

// IsUIDataChange also refreshes m_fields from the widgets, so it must run before ToSetting. The
// result is 0 both for unchanged data and for a store that failed.
int CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg::BackupUIData() {
  if (!m_pNodeData || !IsUIDataChange()) return 0;
  _stCurveScaleSetting setting = circlescale::ToSetting(m_kind, m_fields);
  return m_pNodeData->SetCurveRoundCoordinateSetting(setting) ? 1 : 0;
}

// Returns 0 only for a refused entry. Unchanged data gives 1 without any message, so OK can still
// close.
int CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg::CheckAndStore() {
  if (!IsUIDataLegal()) return 0;
  if (IsUIDataChange() && BackupUIData())
    TellContainer({{kSaveChangeData, 0}, {kUpdateGraphData, 0}, {kUpdateCurveInfo, 0}});
  return 1;
}

// Reloads from the node, so the dialog shows the values as they were stored.
void CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg::OnBnClickedScaleSettingApply() {
  if (!CheckAndStore()) return;
  InitUIData();
  UpdateUIState();
}

// A refused entry keeps the dialog open with that entry selected.
void CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg::OnBnClickedScaleSettingOk() {
  if (!CheckAndStore()) return;
  CBaseDialog::OnOK();
  if (m_pContainer) m_pContainer->setFocus();
}
