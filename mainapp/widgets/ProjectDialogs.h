#pragma once
// The dialogs of the frame's project commands: the new-project and
// open-project file dialogs ("Project Files(*.kyr)", ".kyr"; Qt's own
// dialog, so that it looks and answers the same everywhere), the
// save-selected-nodes dialog of save as, and the waiting dialog behind
// which a worker runs. Modal, on the GUI thread.

#include "ProjectCommandParts.h"

#include <functional>

class CKYR2ViewWaitingDlg;
class QFileDialog;
class QWidget;

class CProjectDialogs : public IProjectDialogs {
 public:
  // The file dialogs' filter and default extension.
  static const QString& Filter();
  static const QString& DefaultSuffix();

  // waiting: told of the waiting dialog while it runs (null at its end), so
  // that the frame may hide it for a worker's message box.
  explicit CProjectDialogs(QWidget* owner, std::function<void(CKYR2ViewWaitingDlg*)> waiting = {})
      : m_owner(owner), m_waiting(std::move(waiting)) {}

  std::optional<QString> SaveProjectFileName(const QString& title, const QString& folder,
                                             const QString& fileName) override;
  std::optional<QString> OpenProjectFileName(const QString& title, const QString& folder) override;
  std::optional<SaveAsChoice> ChooseSaveAs(const QString& defaultPath, const QStringList& openNames,
                                           const QList<_stNodeMsg>& nodes, const QStringList& texts) override;
  void RunBehindWaitingDialog(unsigned int textId, const std::function<void(platform::WindowId)>& work) override;

  // A project file dialog set up as the commands show it (also for tests).
  static void Prepare(QFileDialog& dialog, const QString& title, const QString& folder, bool save);

 private:
  std::optional<QString> Run(QFileDialog& dialog);

  QWidget* m_owner;
  std::function<void(CKYR2ViewWaitingDlg*)> m_waiting;
};
