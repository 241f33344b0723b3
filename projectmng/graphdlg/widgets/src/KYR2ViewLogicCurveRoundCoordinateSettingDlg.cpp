#include "KYR2ViewLogicCurveRoundCoordinateSettingDlg.h"

#include "KYR2CommoEdit.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"

namespace {

constexpr unsigned int kUpdateCurveInfo = 0x500;
constexpr unsigned int kUpdateGraphData = 0x505;
constexpr unsigned int kCurveNotify = 0x53F;
constexpr unsigned int kKeepCircleSelection = 2;

}  // namespace

CKYR2ViewLogicCurveRoundCoordinateSettingDlg::CKYR2ViewLogicCurveRoundCoordinateSettingDlg(QWidget* parent)
    : CCircleScaleDialogBase(kTemplateId, circlescale::Kind::kOneCircle, parent) {
  BuildControls(kApplyId, kOkId, kCancelId);
  m_fields.checks = {{circlescale::kAutoScaleId, 1}, {circlescale::kRadiusCompId, 1}, {circlescale::kAutoCenterId, 1}};
  ShowFields();
}

bool CKYR2ViewLogicCurveRoundCoordinateSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  InitUIData();
  UpdateUIState();
  for (unsigned int control : circlescale::EditControls(m_kind)) Edit(control)->SetValueType(2);
  CKYR2CommoEdit* protrusion = Edit(circlescale::kProtrusionId);
  protrusion->setFocus();
  protrusion->setCursorPosition(protrusion->text().size());
  return true;
}

int CKYR2ViewLogicCurveRoundCoordinateSettingDlg::BackupUIData() {
  // Nothing is stored for a node without a circle set.
  const _stAllChCurveSettings* circles = m_pNodeData ? m_pNodeData->GetCurveSettings(CURVE_RANDOM_TRACK) : nullptr;
  if (!circles || circles->Curves.isEmpty()) return 0;
  ReadDialogData();
  _stCurveScaleSetting setting = circlescale::ToSetting(m_kind, m_fields);
  return m_pNodeData->SetCurveRoundCoordinateSetting(setting) ? 1 : 0;
}

int CKYR2ViewLogicCurveRoundCoordinateSettingDlg::CheckAndStore() {
  if (!IsUIDataLegal()) return 0;
  if (IsUIDataChange() && BackupUIData())
    TellContainer({{kCurveNotify, kKeepCircleSelection}, {kUpdateGraphData, 0}, {kUpdateCurveInfo, 0}});
  return 1;
}

void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::OnBnClickedScaleSettingApply() {
  if (!CheckAndStore()) return;
  InitUIData();
  UpdateUIState();
}

void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::OnBnClickedScaleSettingOk() {
  if (!CheckAndStore()) return;
  CBaseDialog::OnOK();
  if (m_pContainer) m_pContainer->setFocus();
}
