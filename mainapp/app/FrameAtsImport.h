#pragma once
// The main frame's ROZ import with its widgets (File menu 14089 and the
// project pane's WM_GRAPH_ANNEX): the open file dialog and the curve type
// dialog behind CAtsImportCommands, the engine reached through the
// controller's virtual NC.

#include "AtsEngineLink.h"
#include "AtsImportCommands.h"

#include <memory>

class QWidget;

class CFrameAtsImport : public IAtsImportDialogs {
 public:
  CFrameAtsImport(QWidget* owner, CKYR2ViewLogicControlMng* controller, const CAtsImportCommands::Parts& parts);
  ~CFrameAtsImport() override;

  CAtsImportCommands& Commands() { return *m_commands; }

  std::optional<QString> OpenFileName(const QString& title, const QStringList& filters, const QString& folder,
                                      const QString& defaultExtension) override;
  std::optional<int> ChooseCurveType(int type) override;

 private:
  QWidget* m_owner;
  CAtsEngineLink m_engine;
  std::unique_ptr<CAtsImportCommands> m_commands;
};
