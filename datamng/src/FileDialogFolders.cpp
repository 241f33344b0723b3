/*
 * Picks the folder a file dialog opens in and, after the user accepts, remembers where the choice
 * was made. The FileDialogStart from the first call must be handed to the second, because its
 * dataFolder flag decides whether FILEDEFPATH is written.
 */
#include "FileDialogFolders.h"

#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("FILE");
const QString kLastFolder = QStringLiteral("LastFolder");

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

}  // namespace

namespace datamng {

std::optional<FileDialogStart> FileDialogStartFolder(CKYR2ViewDataMng* mng, bool offerDataFolder,
                                                     const QString& preferred) {
  FileDialogStart start;
  if (IsFolder(preferred)) {
    start.folder = preferred;
    return start;
  }
  if (!mng) return start;
  CKYR2IniDataFile* config = mng->GetIniDataFile();
  if (offerDataFolder && config && config->IsOpened() && config->IsUseDefFilePath() == 1) {
    const QString folder = CKYR2ViewDataMng::GetDataPath();
    // The data folder was due but has no name or cannot be created. nullopt keeps this apart from
    // an empty start.folder, which only means there is no folder to propose.
    if (folder.isEmpty() || !QDir().mkpath(folder)) return std::nullopt;
    start.folder = folder;
    start.dataFolder = true;
    return start;
  }
  const QString last = mng->ReadConfigInfoUTF8(kSection, kLastFolder);
  if (IsFolder(last)) start.folder = last;
  return start;
}

void FileDialogAccepted(CKYR2ViewDataMng* mng, const FileDialogStart& start, const QString& chosen,
                        bool chosenIsFolder) {
  if (!mng) return;
  CKYR2IniDataFile* config = mng->GetIniDataFile();
  if (start.dataFolder && config) {
    config->SetKeyValue(kSection, QStringLiteral("FILEDEFPATH"), QStringLiteral("1"));
    config->Save();
  }
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  // Choosing /a/b.txt remembers /a; choosing the folder /a/b remembers /a/b itself.
  const QString folder = chosenIsFolder ? info.absoluteFilePath() : info.absolutePath();
  if (IsFolder(folder)) mng->SaveConfigInfoUTF8(kSection, kLastFolder, QDir::cleanPath(folder));
}

}  // namespace datamng
