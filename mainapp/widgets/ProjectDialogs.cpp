// The project commands' dialogs as widgets.

#include "ProjectDialogs.h"

#include "KYR2SaveSelectedNodeDlg.h"
#include "KYR2ViewWaitingDlg.h"

#include <QFileDialog>

#include <thread>

// The static string is built once and lives until the program ends, so the returned reference
// stays valid.
const QString& CProjectDialogs::Filter() {
  static const QString filter = QStringLiteral("Project Files(*.kyr)");
  return filter;
}

const QString& CProjectDialogs::DefaultSuffix() {
  static const QString suffix = QStringLiteral(".kyr");
  return suffix;
}

// Common settings for both dialogs, to be applied before a file is selected or the dialog runs. An
// empty folder leaves the dialog at its own starting directory.
void CProjectDialogs::Prepare(QFileDialog& dialog, const QString& title, const QString& folder, bool save) {
  dialog.setWindowTitle(title);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setNameFilter(Filter());
  // ".kyr" becomes "kyr", so a name typed as "cell" comes back as "cell.kyr".
  dialog.setDefaultSuffix(DefaultSuffix().mid(1));  // Qt takes it without the dot
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file is refused by the command itself, with its message.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
}

// A cancelled dialog and an empty selection both give nullopt, so a caller that gets a value has a
// path that is not empty.
std::optional<QString> CProjectDialogs::Run(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
  return files.front();
}

std::optional<QString> CProjectDialogs::SaveProjectFileName(const QString& title, const QString& folder,
                                                            const QString& fileName) {
  QFileDialog dialog(m_owner);
  Prepare(dialog, title, folder, true);
  // Comes after Prepare, so that a bare file name is taken relative to the folder set there.
  if (!fileName.isEmpty()) dialog.selectFile(fileName);
  return Run(dialog);
}

std::optional<QString> CProjectDialogs::OpenProjectFileName(const QString& title, const QString& folder) {
  QFileDialog dialog(m_owner);
  Prepare(dialog, title, folder, false);
  return Run(dialog);
}

std::optional<SaveAsChoice> CProjectDialogs::ChooseSaveAs(const QString& defaultPath, const QStringList& openNames,
                                                          const QList<_stNodeMsg>& nodes, const QStringList& texts) {
  CKYR2SaveSelectedNodeDlg dialog(m_owner);
  dialog.SetDefaultPath(defaultPath);
  dialog.SetCurProjectNames(openNames);
  dialog.SetProjectInfo(nodes, texts);
  if (dialog.DoModal() != IDOK) return std::nullopt;
  SaveAsChoice choice;
  choice.path = dialog.GetPathName();
  choice.name = dialog.GetProjectName();
  // The nodes are copied because the choice outlives this local dialog. Without a selection the
  // list stays empty, and the choice is still returned.
  if (const QList<_stNodeMsg>* chosen = dialog.GetSelectNodeInfo()) choice.nodes = *chosen;
  return choice;
}

// Runs the work on a second thread while the calling thread stays in the dialog's modal loop,
// which keeps the window responsive. It returns only when both have ended.
void CProjectDialogs::RunBehindWaitingDialog(unsigned int textId, const std::function<void(platform::WindowId)>& work) {
  CKYR2ViewWaitingDlg dialog;
  dialog.m_nTextID = textId;
  if (m_waiting) m_waiting(&dialog);
  // Fetched here, on the thread that made the dialog, so the worker gets a plain id and does not
  // touch the widget for it.
  const platform::WindowId id = dialog.GetWindowId();
  // The dialog keeps an end that comes before its modal loop runs.
  std::thread worker([&work, id] { work(id); });
  dialog.DoModal();
  // DoModal may return before the work has finished. The join keeps `work`, captured by reference,
  // valid for as long as the thread uses it, and a joinable std::thread must not be destroyed.
  worker.join();
  // Withdraws the pointer announced above before the local dialog is destroyed.
  if (m_waiting) m_waiting(nullptr);
}
