/*
 * Runs the dialogs the import commands ask for, with this object set as their dialogs part. Both
 * import dialogs report their load result through a reference argument of the constructor, so it
 * is tested before DoModal. A failed load releases the file and returns without showing the
 * dialog.
 */
#include "FrameDataImport.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewLogicDataImportDlg.h"
#include "OpenFileDialog.h"

CFrameDataImport::CFrameDataImport(QWidget* owner, CKYR2ViewLogicControlMng* controller,
                                   const CDataImportCommands::Parts& parts)
    : m_owner(owner), m_controller(controller), m_dataMng(parts.dataMng) {
  CDataImportCommands::Parts withDialogs = parts;
  withDialogs.dialogs = this;
  m_commands = std::make_unique<CDataImportCommands>(withDialogs);
}

CFrameDataImport::~CFrameDataImport() = default;

std::optional<QString> CFrameDataImport::OpenFileName(const QString& title, const QStringList& filters,
                                                      const QString& folder, const QString& defaultExtension) {
  return RunOpenFileDialog(m_owner, title, filters, folder, defaultExtension);
}

int CFrameDataImport::RunDataImportWizard(CKYR2ViewOneTimeAdjustData* node, const QString& path) {
  int loaded = 0;
  // A missing data manager only means a null ini file here, unlike the sampling import, which
  // refuses to start.
  CKYR2ViewLogicDataImportWizardDlg dialog(node, m_dataMng ? m_dataMng->GetIniDataFile() : nullptr, path, loaded,
                                           m_owner);
  if (!loaded) {
    dialog.ReleaseFlie();
    return -1;
  }
  return dialog.DoModal();
}

NcSampDialogResult CFrameDataImport::RunNcSamplingDialog(const QString& path) {
  NcSampDialogResult r;
  // The dialog takes the manager by reference and the callback uses the controller, so both must
  // exist before it is built.
  if (!m_dataMng || !m_controller) {
    r.nError = 1;
    return r;
  }
  CKYR2ViewLogicNCSAMPDataImportDlg dialog(
      path, *m_dataMng,
      [this](const _stOffLineNCSAMPInfo& info, std::unique_ptr<_stNcSysInfo>& out) {
        return m_controller->GetNCSAMPINFO(info, out);
      },
      r.nError, r.nDetail, m_owner);
  if (r.nError != 0) {
    dialog.ReleaseFlie();
    return r;
  }
  // The results are read while the dialog still exists and whatever button ended it; the caller
  // has to look at nModal.
  r.nModal = dialog.DoModal();
  r.nProjectId = dialog.GetProjectID();
  r.bMadeProject = dialog.MadeProject();
  r.pNode = dialog.GetNCSAMPData();
  return r;
}
