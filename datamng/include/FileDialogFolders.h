#pragma once
// Where the suite's file dialogs start: one rule for every dialog. While the
// configuration's IsUseDefFilePath answers 1 ([FILE] FILEDEFPATH "0": the
// data folder has not been offered yet) a dialog starts in the data folder,
// made when missing, and the first one that ends with OK there writes
// FILEDEFPATH "1". Every dialog that ends with OK keeps the folder of the
// choice in the user's store ([FILE] LastFolder of the UTF-8 copy), and later
// dialogs start there while it exists, else where the dialog puts itself.

#include <QString>

#include <optional>

class CKYR2ViewDataMng;

namespace datamng {

struct FileDialogStart {
  QString folder;           // empty: where the dialog puts itself
  bool dataFolder = false;  // the data folder is offered
};

// offerDataFolder: false for a dialog that never offers the data folder.
// preferred: a folder the caller means to start in, taken when it exists.
// Nothing when the data folder is to be offered and cannot be made: the
// dialog is then not shown. Without a data manager: the preferred folder or
// the dialog's own place.
std::optional<FileDialogStart> FileDialogStartFolder(CKYR2ViewDataMng* mng, bool offerDataFolder = true,
                                                     const QString& preferred = QString());

// The dialog that started at `start` ended with OK on `chosen`, a file, or a
// folder when chosenIsFolder.
void FileDialogAccepted(CKYR2ViewDataMng* mng, const FileDialogStart& start, const QString& chosen,
                        bool chosenIsFolder = false);

}  // namespace datamng
