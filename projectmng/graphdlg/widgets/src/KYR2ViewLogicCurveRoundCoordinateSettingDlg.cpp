/*
 * Edits the scale of a one-circle graph together with the radius and feed speed of its curves. The
 * base class handles the scale fields, while m_arrRadiusSpeed holds a working copy of the curve
 * values in the display unit. InitUIData loads and converts that copy, the list dialog edits it,
 * and BackupUIData converts it back and stores it. CheckAndStore joins checking, storing and
 * notifying for both Apply and OK.
 */
#include "KYR2ViewLogicCurveRoundCoordinateSettingDlg.h"

#include "GraphSettingDialogs.h"
#include "KYR2CommoEdit.h"
#include "KYR2ViewLogicCurveRoundRadiusSpeedSettingDlg.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainWindowMessages.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr unsigned int kUpdateCurveInfo = 0x500;
constexpr unsigned int kUpdateGraphData = 0x505;
constexpr unsigned int kCurveNotify = 0x53F;
constexpr unsigned int kKeepCircleSelection = 2;
constexpr int kNodeLostMotion = 102;

}  // namespace

CKYR2ViewLogicCurveRoundCoordinateSettingDlg::CKYR2ViewLogicCurveRoundCoordinateSettingDlg(QWidget* parent)
    : CCircleScaleDialogBase(kTemplateId, circlescale::Kind::kOneCircle, parent) {
  BuildControls(kApplyId, kOkId, kCancelId);
  auto* list = new QPushButton(QStringLiteral("Radius and feed speed..."), this);
  SetDlgItem(kListButtonId, list);
  m_pButtonRow->insertWidget(0, list);
  connect(list, &QPushButton::clicked, this, [this] { OnBnClickedScaleSettingAdiusAndSpeed(); });
  // Gives the three boxes a ticked state to show before InitUIData has read a node.
  m_fields.checks = {{circlescale::kAutoScaleId, 1}, {circlescale::kRadiusCompId, 1}, {circlescale::kAutoCenterId, 1}};
  ShowFields();
}

bool CKYR2ViewLogicCurveRoundCoordinateSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  InitUIData();
  UpdateUIState();
  // For this node type in such a project the list cannot be opened, so radius and speed stay out
  // of reach. The node must be set before the dialog is initialised for this test to work.
  if (m_pNodeData && m_pNodeData->IsATSProject() && m_pNodeData->GetNodeType() == kNodeLostMotion)
    GetDlgItem(kListButtonId)->hide();
  for (unsigned int control : circlescale::EditControls(m_kind)) Edit(control)->SetValueType(2);
  CKYR2CommoEdit* protrusion = Edit(circlescale::kProtrusionId);
  protrusion->setFocus();
  protrusion->setCursorPosition(protrusion->text().size());
  return true;
}

void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::InitUIData() {
  CCircleScaleDialogBase::InitUIData();
  // Clearing comes before the null test, so a node without circle data leaves an empty list, not
  // the rows of an earlier load.
  m_arrRadiusSpeed.clear();
  const _stAllChCurveSettings* circles = m_pNodeData ? m_pNodeData->GetAllCurveSettingData() : nullptr;
  if (!circles) return;
  for (const _stSingleCurveSetting& curve : circles->Curves) m_arrRadiusSpeed.append({curve.CurveSpeed, curve.CurveArcRadius});
  AdjustListData(1);
}

// Converts the working copy in place: mode 1 goes to the display unit after loading, mode 0 back
// to the input unit before storing. The calls must alternate, since a second one in the same
// direction would convert converted values. If the display unit is -1, both directions leave the
// values alone.
void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::AdjustListData(int mode) {
  const _stUnitInfo display = datamng::RequestUnitInfo();
  const _stAllChCurveSettings* circles = m_pNodeData ? m_pNodeData->GetAllCurveSettingData() : nullptr;
  if (display.DisplayUnit == -1 || !circles) return;
  for (int k = 0; k < m_arrRadiusSpeed.size() && k < circles->Curves.size(); ++k) {
    // The unit of the node the curve comes from: a compared node by the
    // curve's identity, else this node.
    _stUnitInfo input;
    m_pNodeData->GetUnitSettingInfo(input, &circles->Curves[k].SrcNodeMsg);
    if (input.InputUnit == -1) m_pNodeData->GetUnitSettingInfo(input, nullptr);
    radiusspeed::Entry& entry = m_arrRadiusSpeed[k];
    entry.radius = radiusspeed::AdjustUnitData(entry.radius, input.InputUnit, display.DisplayUnit, mode);
    entry.speed = radiusspeed::AdjustUnitData(entry.speed, input.InputUnit, display.DisplayUnit, mode);
  }
}

void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::OnBnClickedScaleSettingAdiusAndSpeed() {
  if (!m_pNodeData) return;
  m_nListChanged = 0;
  CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg list(this);
  list.m_arrEntries = m_arrRadiusSpeed;
  // An unknown display unit of -1 becomes 0, which the list dialog shows with millimetre headings.
  list.m_nDisplayUnit = std::max(datamng::RequestUnitInfo().DisplayUnit, 0);
  list.m_pContainer = m_pContainer;
  graphdialogs::Run(list, settingdialogs::Dialog::None);
  m_nListChanged = list.m_nChanged;
  // The list dialog changes its entries only in its OK handler, so after Cancel this copies back
  // the same values.
  m_arrRadiusSpeed = list.m_arrEntries;
}

int CKYR2ViewLogicCurveRoundCoordinateSettingDlg::BackupUIData() {
  // Nothing is stored for a node without a circle set.
  const _stAllChCurveSettings* circles = m_pNodeData ? m_pNodeData->GetAllCurveSettingData() : nullptr;
  // The 0 returned here keeps CheckAndStore from notifying the container.
  if (!circles || circles->Curves.isEmpty()) return 0;
  ReadDialogData();
  _stCurveScaleSetting setting = circlescale::ToSetting(m_kind, m_fields);
  m_pNodeData->SetCurveRoundCoordinateSetting(setting);
  if (m_nListChanged) {
    // Stored radii and speeds are rewritten only after a list change. From here on the working
    // copy is in input units, so it has to be reloaded before it is shown again.
    AdjustListData(0);
    _stAllChCurveSettings* set = m_pNodeData->GetAllCurveSettingData();
    for (int k = 0; set && k < m_arrRadiusSpeed.size() && k < set->Curves.size(); ++k) {
      set->Curves[k].CurveArcRadius = m_arrRadiusSpeed[k].radius;
      set->Curves[k].CurveSpeed = m_arrRadiusSpeed[k].speed;
    }
  }
  return 1;
}

// Returns 0 for illegal input only. Unchanged data or a node without circles still gives 1, so OK
// can close the dialog.
int CKYR2ViewLogicCurveRoundCoordinateSettingDlg::CheckAndStore() {
  if (!IsUIDataLegal()) return 0;
  if ((IsUIDataChange() || m_nListChanged) && BackupUIData())
    TellContainer({{kCurveNotify, kKeepCircleSelection}, {kUpdateGraphData, 0}, {kUpdateCurveInfo, 0}});
  return 1;
}

void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::OnBnClickedScaleSettingApply() {
  if (!CheckAndStore()) return;
  m_nListChanged = 0;
  // Reloading brings the working copy back to the display unit after BackupUIData converted it for
  // storing.
  InitUIData();
  UpdateUIState();
}

void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::OnBnClickedScaleSettingOk() {
  if (!CheckAndStore()) return;
  CBaseDialog::OnOK();
  if (m_pContainer) m_pContainer->setFocus();
}
