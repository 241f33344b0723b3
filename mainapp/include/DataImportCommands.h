#pragma once
// CDataImportCommands: the main frame's two data file imports without
// widgets. The data import (command 14157, WM_DATA_IMPORT) adds a CSV or
// text file to a copy of the selected data node through the import wizard;
// the NC sampling file import (command 33008) stores a sampling file as a
// new "NCSAMP" node in the selected project or in a new project its dialog
// makes. The dialogs are reached through IDataImportDialogs (widgets in
// KYR2Main, command-line answers in kyr2-shell, fakes in the tests).

#include "MainFrameParts.h"
#include "ProjectCommandParts.h"

#include <QString>

#include <optional>

class CKYR2ViewDataMng;
class CKYR2ViewOneTimeAdjustData;
class CMainFrameProtocol;
class CProjectCommands;

// What the NC sampling dialog left: its construction error (0 when it ran),
// the kind detail of error 4, the modal result, and on OK the project it
// used, whether it made that project, and the node it added.
struct NcSampDialogResult {
  int nError = 0;
  int nDetail = -1;
  int nModal = 0;
  int nProjectId = -1;
  bool bMadeProject = false;
  CKYR2ViewOneTimeAdjustData* pNode = nullptr;
};

class IDataImportDialogs {
 public:
  virtual ~IDataImportDialogs() = default;
  // The open file dialog with these filter entries ("text|pattern"); the
  // chosen file, nothing on Cancel.
  virtual std::optional<QString> OpenFileName(const QString& title, const QStringList& filters, const QString& folder,
                                              const QString& defaultExtension) = 0;
  // Builds the wizard for the node and file: -1 when it could not load the
  // file (its file released), else its modal result (IDOK after an import).
  virtual int RunDataImportWizard(CKYR2ViewOneTimeAdjustData* node, const QString& path) = 0;
  // Builds the NC sampling dialog and, when it was built without error,
  // runs it.
  virtual NcSampDialogResult RunNcSamplingDialog(const QString& path) = 0;
  // The graph container of the node's open child window, when there is
  // one, takes its default graph type again.
  virtual void ResetDefaultGraphType(const _stNodeMsg& node) = 0;
};

class CDataImportCommands {
 public:
  struct Parts {
    CKYR2ViewDataMng* dataMng = nullptr;
    CMainFrameProtocol* protocol = nullptr;
    IFrameProjectPane* pane = nullptr;
    IProjectPaneProjects* projects = nullptr;
    IFramePrompts* prompts = nullptr;
    IDataImportDialogs* dialogs = nullptr;
    IProjectHost* host = nullptr;  // the recent-file list
  };

  explicit CDataImportCommands(const Parts& parts) : m_parts(parts) {}

  // 1 when the dialogs ran, 0 when refused.
  int OnDataImport();
  // 1 chosen, 0 cancelled or no initial folder.
  int ChooseImportFile(QString& path);
  // 1 when the file cannot be opened for reading or is empty.
  static int IsEmptyOrUnreadableFile(const QString& path);
  // 1 imported, 0 otherwise.
  int RunDataImportWizard(CKYR2ViewOneTimeAdjustData* node, const QString& path);

  void OnNcSamplingFileImport();
  int ChooseNcSamplingFile(QString& path);
  // 1 when the dialog ended with OK.
  int RunNcSamplingImport(const QString& path);
  void CreateNcSampProject(int projectId, CKYR2ViewOneTimeAdjustData* node);
  void AddNcSampNodeToSelected(CKYR2ViewOneTimeAdjustData* node);

 private:
  int ChooseFile(unsigned int titleId, const QStringList& filters, const QString& extension, QString& path);
  int Show(unsigned int stringId, unsigned int style, int number = 0);
  QString Text(unsigned int stringId) const;
  std::intptr_t Call(std::uint32_t number, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  void SaveSelectedProject();

  Parts m_parts;
};

namespace mainapp {
// The message of an NC sampling dialog's construction error (0: none).
unsigned int NcSampErrorString(int error);
}  // namespace mainapp
