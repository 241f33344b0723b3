/*
 * Runs a modal Qt dialog for one existing file and returns its path, or nullopt when the user
 * cancels.
 */
#include "OpenFileDialog.h"

#include <QFileDialog>

std::optional<QString> RunOpenFileDialog(QWidget* owner, const QString& title, const QStringList& filters,
                                         const QString& folder, const QString& defaultExtension) {
  QFileDialog dialog(owner);
  dialog.setWindowTitle(title);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  QStringList names;
  // Turns "Text|*.txt *.csv" into Qt's form "Text (*.txt *.csv)".
  for (const QString& f : filters) names << f.section(u'|', 0, 0) + QStringLiteral(" (") + f.section(u'|', 1) + u')';
  dialog.setNameFilters(names);
  // Drops the first character, taken to be the dot: ".txt" becomes "txt".
  if (!defaultExtension.isEmpty()) dialog.setDefaultSuffix(defaultExtension.mid(1));
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}
