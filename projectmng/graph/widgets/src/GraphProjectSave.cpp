// The container's saves: the project after a setting dialog's change (at
// once, or from timer 4) with the main frame told whether its waiting close
// may go ahead, and the node's curve settings into the template node of its
// type.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "lang/language_resource.h"

namespace {

constexpr int kSaveTimerId = 4;
constexpr int kSaveTimerMs = 500;
constexpr unsigned int kStringSaveFailed = 20595;
constexpr unsigned int kMbIconError = 0x10;
constexpr int kCopyCurveSettings = 2;
// The creation state of a node a measurement made in this session.
constexpr int kCreatedByMeasurement = 1;

// Saves the project; a failure is shown and keeps the frame's waiting close
// from running over the unsaved changes (0x437 with wParam 1).
void SaveAndReleaseClose(CKYR2ViewLogicGraphContainerDlg& container, CKYR2ViewProjectData* project) {
  if (!project) return;
  const int saved = project->SaveProject();
  if (!saved) {
    container.ShowMessage(kStringSaveFailed, QString::fromStdString(lang::LoadString(kStringSaveFailed)),
                          kMbIconError);
  }
  platform::PostToMainWindow(WM_DEFERRED_CLOSE, saved ? 0 : 1);
}

}  // namespace

int CKYR2ViewLogicGraphContainerDlg::OnSaveChangeData() {
  SaveAndReleaseClose(*this, m_pProjectData);
  return 0;
}

int CKYR2ViewLogicGraphContainerDlg::OnSaveProject() {
  SetTimer(kSaveTimerId, kSaveTimerMs);
  m_bSaveTimer = 1;
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::OnSaveTimer(int id) {
  if (id != kSaveTimerId) return 0;
  KillTimer(kSaveTimerId);
  m_bSaveTimer = 0;
  SaveAndReleaseClose(*this, m_pProjectData);
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::OnSaveCurveSettingToTempletOneTime() {
  if (!m_pDataMng || !m_pNodeData || static_cast<int>(m_pNodeData->GetCreatType()) != kCreatedByMeasurement) return 0;
  CKYR2ViewOneTimeAdjustData* templet = m_pDataMng->GetTempletOneTimeAdjustDataPtr(m_pNodeData->GetNodeType());
  if (!templet) return 0;
  // The template remembers the node it was last made from: only that node's
  // settings replace it.
  if (templet->GetProjectID() == m_nodeMsg.ProjectID && templet->GetNodeID() == m_nodeMsg.DataID) {
    CKYR2ViewOneTimeAdjustData copy(nullptr);
    copy.DeepCopy(m_pNodeData, -1);
    copy.DeleteImportData();
    templet->DeepCopy(&copy, kCopyCurveSettings);
    templet->SetDataStatus(kStatusCurveSettings, 1, 0);
    templet->SetDataStatus(kStatusAdjustParams, 1, 0);
  }
  return templet->SaveAdjustData(nullptr, 1, 1);
}
