// The folder picker: Qt's folder dialog in a fixed, tidy layout.

#include "BrowseDlg.h"

#include "FileDialogFolders.h"
#include "KYR2ViewLogicControlMng.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>

int BrowseDlg::m_bShowTips = 1;

void BrowseDlg::Prepare(QFileDialog& dialog, const QString& path, int showTips) {
  m_bShowTips = showTips;
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setWindowTitle(QString());
  if (!path.isEmpty() && QDir(path).exists()) {
    dialog.setDirectory(path);
  }
  // The side bar and the text lines give their room to the folder view.
  if (QWidget* side = dialog.findChild<QWidget*>(QStringLiteral("sidebar"))) side->hide();
  if (showTips == 0) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->hide();
  }
  dialog.resize(kClientSize, kClientSize);
}

bool BrowseDlg::ShowBrowseDlg(QWidget* owner, QString& path, int showTips) {
  // The caller's path while it exists, else where the file dialogs start.
  CKYR2ViewDataMng* mng = CKYR2ViewLogicControlMng::GetInstance().GetDataMng();
  const std::optional<datamng::FileDialogStart> start = datamng::FileDialogStartFolder(mng, false, path);
  QFileDialog dialog(owner);
  Prepare(dialog, start ? start->folder : QString(), showTips);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return false;
  path = chosen.front();
  if (start) datamng::FileDialogAccepted(mng, *start, path, true);
  return true;
}
