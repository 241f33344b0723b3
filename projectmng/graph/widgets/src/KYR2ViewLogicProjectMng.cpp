/*
 * Asks the user for file names and writes a captured graph to a PNG or BMP file. SaveBitmap
 * captures the image, proposes a name, gets a choice, derives path and format from it and writes
 * the file. ShowDataFileDialog shares the start folder and acceptance steps with it but only
 * returns the path. A hook, when set, answers in place of the Qt dialog in both.
 */
#include "KYR2ViewLogicProjectMng.h"

#include "FileDialogFolders.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "ProjectPaths.h"
#include "lang/language_resource.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QMessageBox>
#include <QSaveFile>

namespace graphcapture {

DialogHook& Hook() {
  static DialogHook hook;
  return hook;
}

namespace {

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

bool EndsWith(const QString& name, const char* suffix) {
  return QFileInfo(name).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

}  // namespace

// An empty hook brings the Qt dialogs back, since both callers test it before use.
void SetDialogHook(DialogHook hook) { Hook() = std::move(hook); }

QString FileNameProposal(const QString& nodeName) {
  QString name = nodeName;
  for (QChar& c : name) {
    if (QStringView(projectpaths::kForbiddenNameChars).contains(c) || c.unicode() < 0x20) c = u'_';
  }
  // The limit counts UTF-8 bytes, not characters, so the name is shortened from its end until it
  // fits with the extension. A character outside the basic plane is two QChars, and both go
  // together so that no half surrogate stays behind.
  const int room = projectpaths::kMaxNameBytes - 4;  // ".png"
  while (!name.isEmpty() && name.toUtf8().size() > room) name.chop(name.back().isLowSurrogate() ? 2 : 1);
  return name;
}

// The filter decides the format for 1 and 2, and a missing extension is appended: "a.jpg" with
// filter 1 becomes "a.jpg.png". With another index the path stays as chosen, and "a.jpg" is
// written as PNG.
Target TargetOf(const QString& chosen, int filterIndex) {
  if (filterIndex == 1) return {EndsWith(chosen, "png") ? chosen : chosen + QStringLiteral(".png"), "PNG"};
  if (filterIndex == 2) return {EndsWith(chosen, "bmp") ? chosen : chosen + QStringLiteral(".bmp"), "BMP"};
  return {chosen, EndsWith(chosen, "bmp") ? "BMP" : "PNG"};
}

bool WriteImage(const QImage& image, const Target& target, QString* why) {
  if (QFileInfo(target.path).isDir()) {
    if (why) *why = QStringLiteral("it is a folder");
    return false;
  }
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed write
  // leaves an existing image as it was.
  QSaveFile file(target.path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (why) *why = file.errorString();
    return false;
  }
  QImageWriter writer(&file, target.format);
  if (!writer.write(image)) {
    if (why) *why = writer.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (why) *why = file.errorString();
    return false;
  }
  return true;
}

}  // namespace graphcapture

// Returns an empty text on a cancel or without a start folder. A non-zero open asks for an
// existing file, zero for a name to save under.
QString ShowDataFileDialog(int open, const QString& defaultExtension, const QString& fileName, const QString& filter,
                           const QString& title, CKYR2ViewDataMng* mng) {
  if (!mng) mng = CKYR2ViewLogicControlMng::GetInstance().GetDataMng();
  const std::optional<datamng::FileDialogStart> start = datamng::FileDialogStartFolder(mng);
  if (!start) return {};
  QString chosen;
  if (graphcapture::Hook()) {
    if (const auto choice = graphcapture::Hook()(start->folder, fileName)) chosen = choice->file;
  } else {
    QFileDialog dialog(nullptr, title, start->folder, filter);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QString suffix = defaultExtension;
    if (suffix.startsWith(u'.')) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(fileName);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) chosen = dialog.selectedFiles().constFirst();
  }
  if (!chosen.isEmpty()) datamng::FileDialogAccepted(mng, *start, chosen);
  return chosen;
}

void CKYR2ViewLogicProjectMng::ShowImportDialog() {
  CKYR2ViewLogicProjectImportDlg dialog;
  dialog.DoModal();
}

void CKYR2ViewLogicProjectMng::ShowExportDialog() {
  CKYR2ViewLogicProjectExportDlg dialog;
  dialog.DoModal();
}

// Returns 1 only once the file is written. Of the failures, only a failed write shows a message.
int CKYR2ViewLogicProjectMng::SaveBitmap(CKYR2ViewLogicGraphContainerDlg* container, CKYR2IniDataFile* config) {
  using namespace graphcapture;
  if (!container || !config) return 0;
  QImage image;
  // The capture comes before the dialog opens, so the image shows the graph as it was at the call.
  if (!container->DoScreenCapture(image)) return 0;
  CKYR2ViewDataMng* mng = container->GetDataMng();
  const std::optional<datamng::FileDialogStart> start = datamng::FileDialogStartFolder(mng);
  if (!start) return 0;  // the data folder cannot be made
  const QString proposal = FileNameProposal(container->GetNodeName());
  std::optional<Choice> choice;
  if (Hook()) {
    choice = Hook()(start->folder, proposal);
  } else {
    QFileDialog dialog(container, Text(kStringSaveTitle), start->folder, QString::fromLatin1(kFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(proposal);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      // The position in the filter list becomes the 1-based index TargetOf expects; a filter not
      // found gives 0, which leaves the format to the file's extension.
      const int index = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
      choice = Choice{dialog.selectedFiles().constFirst(), index >= 0 ? index + 1 : 0};
    }
  }
  if (!choice || choice->file.isEmpty()) return 0;  // a cancel stays silent
  datamng::FileDialogAccepted(mng, *start, choice->file);
  const Target target = TargetOf(choice->file, choice->filterIndex);
  QString why;
  if (WriteImage(image, target, &why)) return 1;
  QString text = Text(kStringCannotWrite);
  // Each pass fills the first "%s" still in the text, so the path goes in before the reason. An
  // argument that finds no placeholder is dropped.
  for (const QString& argument : {target.path, why}) {
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0) text.replace(at, 2, argument);
  }
  container->ShowMessage(kStringCannotWrite, text, 0x10);
  return 0;
}
