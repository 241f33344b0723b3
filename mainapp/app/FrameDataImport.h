#pragma once
// The main frame's data imports with their widgets: the open file dialog,
// the import wizard and the NC sampling import dialog of the project
// library behind CDataImportCommands (File menu 14157 and 33008,
// WM_DATA_IMPORT from the project pane).

#include "DataImportCommands.h"

#include <memory>

class CKYR2ViewLogicControlMng;
class QWidget;

class CFrameDataImport : public IDataImportDialogs {
 public:
  CFrameDataImport(QWidget* owner, CKYR2ViewLogicControlMng* controller, const CDataImportCommands::Parts& parts);
  ~CFrameDataImport() override;

  CDataImportCommands& Commands() { return *m_commands; }

  std::optional<QString> OpenFileName(const QString& title, const QStringList& filters, const QString& folder,
                                      const QString& defaultExtension) override;
  int RunDataImportWizard(CKYR2ViewOneTimeAdjustData* node, const QString& path) override;
  NcSampDialogResult RunNcSamplingDialog(const QString& path) override;
  void ResetDefaultGraphType(const _stNodeMsg&) override {}  // no graph container yet

 private:
  QWidget* m_owner;
  CKYR2ViewLogicControlMng* m_controller;
  CKYR2ViewDataMng* m_dataMng;
  std::unique_ptr<CDataImportCommands> m_commands;
};
