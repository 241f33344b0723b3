// The container's answers to its curve controls, grids, torque panel and
// main window: the graph type, the graph operation, restore, the mode
// changes and notifications, the compared nodes, the moved node and the
// project name.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewBasicDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"

#include <QAbstractButton>

namespace {

constexpr int kModePan = 2;
constexpr int kModeZoomBox = 4;
constexpr int kCurveTypeRandomError = 2;
constexpr unsigned int kSearchPositionButton = 17077;

}  // namespace

int CKYR2ViewLogicGraphContainerDlg::OnGetCurveType(int* type) const {
  if (!type) return 0;
  *type = m_nGraphType;
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::OnSaveGraphicOperation(const _stGraphicOperation* operation) {
  if (!operation || !m_pNodeData) return 0;
  m_pNodeData->SaveGraphicOperation(operation);
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::OnSetCurveRestore() {
  OnBtnClickedRestore();
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::OnCurveOperate(int mode) {
  // Panning or a zoom box on the random-error view fixes its error scale.
  if ((mode == kModePan || mode == kModeZoomBox) && m_nCurveChangeType == kCurveTypeRandomError) {
    m_logic.SaveRoundErrAutoScale(0);
  }
  return 0;
}

int CKYR2ViewLogicGraphContainerDlg::OnCurveNotify(int code) {
  switch (code) {
    case 0: m_bMoveFlag = 1; break;
    case 1:
      // The curve switch that waited for the curve control may go ahead.
      m_nCurveSwitchGate1 = 1;
      m_nCurveSwitchGate2 = 1;
      break;
    case 2: m_bSelectionPending = 1; break;
    case 3: m_logic.UpdateAreaSelect(); break;
    case 5:
      if (QAbstractButton* b = FuncButton(kSearchPositionButton)) b->setChecked(false);
      OnBtnClickedSearchPosition();
      break;
    default: break;
  }
  return 0;
}

int CKYR2ViewLogicGraphContainerDlg::OnGetCompareProjectMsg(QList<_stNodeMsg>* nodes) const {
  if (!nodes) return 0;
  if (m_pNodeData) m_pNodeData->GetCompareNodeMsg(*nodes);
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::OnUpdateDataMng(CKYR2ViewProjectData* project, const int* ids) {
  if (!project || !ids) return 0;
  m_pProjectData = project;
  m_nodeMsg = _stNodeMsg{ids[0], ids[1], ids[2]};
  m_pNodeData = project->GetOneTimeAdjustData(m_nodeMsg.DataID);
  m_logic.SetNode(m_pNodeData, m_nodeMsg);
  return m_pNodeData ? 1 : 0;
}

int CKYR2ViewLogicGraphContainerDlg::OnEnChanged(const QWidget* source) {
  // The torque panel's confirmed choice applies it.
  if (source && source == static_cast<const QWidget*>(TorquePanel())) return SetTorqueSettingInfo();
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::OnGetProjectName(QString* name) const {
  if (!name) return 0;
  *name = m_pProjectData ? m_pProjectData->GetProjectName() : QString();
  return 1;
}

// The curve controls' notifications, called on the GUI thread.
void CKYR2ViewLogicGraphContainerDlg::SaveGraphicOperation(const _stGraphicOperation& operation) {
  OnSaveGraphicOperation(&operation);
}
void CKYR2ViewLogicGraphContainerDlg::CurveOperate(int mode) { OnCurveOperate(mode); }
void CKYR2ViewLogicGraphContainerDlg::CurveNotify(int, int wParam) { OnCurveNotify(wParam); }
bool CKYR2ViewLogicGraphContainerDlg::GetCurveType(int& type) { return OnGetCurveType(&type) != 0; }
