/*
 * Builds the import commands with this object as their dialogs and its own engine link as their
 * engine, then serves their requests with modal dialogs over the owner window.
 */
#include "FrameAtsImport.h"

#include "KYR2ViewLogicCurveTypeSelectionDlg.h"
#include "OpenFileDialog.h"

CFrameAtsImport::CFrameAtsImport(QWidget* owner, CKYR2ViewLogicControlMng* controller,
                                 const CAtsImportCommands::Parts& parts)
    : m_owner(owner), m_engine(controller) {
  // Works on a copy, so dialogs and engine set by the caller are replaced without touching its
  // parts.
  CAtsImportCommands::Parts withDialogs = parts;
  withDialogs.dialogs = this;
  withDialogs.engine = &m_engine;
  m_commands = std::make_unique<CAtsImportCommands>(withDialogs);
}

CFrameAtsImport::~CFrameAtsImport() = default;

std::optional<QString> CFrameAtsImport::OpenFileName(const QString& title, const QStringList& filters,
                                                     const QString& folder, const QString& defaultExtension) {
  return RunOpenFileDialog(m_owner, title, filters, folder, defaultExtension);
}

std::optional<int> CFrameAtsImport::ChooseCurveType(int type) {
  CKYR2ViewLogicCurveTypeSelectionDlg dialog(type, m_owner);
  // Any result but IDOK becomes nullopt, which no type number can be confused with.
  if (dialog.DoModal() != IDOK) return std::nullopt;
  return dialog.GetSelCurveType();
}
