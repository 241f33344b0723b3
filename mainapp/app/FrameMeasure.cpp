/*
 * Connects the measurement commands to their dialogs. CFrameMeasure puts its own core link and
 * dialog set into the parts and builds the commands on them; the commands then call back through
 * the dialog methods. The adjustment wizard's manager persists between calls, while the other
 * dialogs are made anew for each one.
 */
#include "FrameMeasure.h"

#include "KYR2ViewLogicAdjustWizardMng.h"
#include "KYR2ViewLogicMeasureRateMensurateDlg.h"
#include "KYR2ViewLogicMeasureWizardDlg.h"
#include "KYR2ViewLogicNCSampling.h"

CFrameMeasureDialogs::CFrameMeasureDialogs(IProjectDialogs* waiting, CKYR2ViewCoreIF* core,
                                           CKYR2ViewDataMng* dataMng)
    : m_waiting(waiting), m_adjust(std::make_unique<CKYR2ViewLogicAdjustWizardMng>(core, dataMng)) {}

// Defined here because the header only forward-declares the manager, and unique_ptr needs the full
// type to delete it.
CFrameMeasureDialogs::~CFrameMeasureDialogs() = default;

void CFrameMeasureDialogs::ShowAdjustWizard(int step, int projectId) {
  // The step goes first, as the show call takes only the project.
  m_adjust->SetShowDialog(step);
  m_adjust->ShowAdjustWizardDlg(projectId);
}

void CFrameMeasureDialogs::RunFrequencyResponse(int projectId) {
  CKYR2ViewLogicMeasureRateMensurateDlg dialog(projectId);
  dialog.DoModal();
}

void CFrameMeasureDialogs::RunMeasureWizard(int projectId, int nodeType, int mode, CKYR2ViewOneTimeAdjustData* node) {
  CKYR2ViewLogicMeasureWizardDlg wizard(projectId, nodeType);
  // With mode 0 the node is ignored.
  if (mode != 0) wizard.SetResamplingInfo(mode, node);
  wizard.DoModal();
}

void CFrameMeasureDialogs::RunPreparation(const std::function<void(platform::WindowId)>& work) {
  // The waiting dialog without a text stands in for the preparation dialog.
  if (m_waiting) m_waiting->RunBehindWaitingDialog(0, work);
}

void CFrameMeasureDialogs::StartNcSampling(int projectId) {
  CKYR2ViewLogicNCSampling sampling;
  sampling.SetProjectID(projectId);
  sampling.StartNCSamping();
}

CFrameMeasure::CFrameMeasure(CMeasureCommands::Parts parts, CKYR2ViewCoreIF* core)
    : m_core(core), m_dialogs(parts.waiting, core, parts.dataMng) {
  parts.core = &m_core;
  parts.dialogs = &m_dialogs;
  m_commands = std::make_unique<CMeasureCommands>(parts);
}
