#pragma once
// CKYR2ViewLogicProjectMng: the project library's facade for the main
// frame: the project import and export dialogs and the capture of a graph
// container into a PNG or BMP file.

#include "lang/BaseDialog.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class CKYR2IniDataFile;
class CKYR2ViewLogicGraphContainerDlg;

class CKYR2ViewLogicProjectImportDlg : public CBaseDialog {
 public:
  static constexpr unsigned int kTemplateId = 17113;
  explicit CKYR2ViewLogicProjectImportDlg(QWidget* parent = nullptr) : CBaseDialog(kTemplateId, parent) {}
};

class CKYR2ViewLogicProjectExportDlg : public CBaseDialog {
 public:
  static constexpr unsigned int kTemplateId = 17112;
  explicit CKYR2ViewLogicProjectExportDlg(QWidget* parent = nullptr) : CBaseDialog(kTemplateId, parent) {}
};

namespace graphcapture {

inline constexpr unsigned int kStringSaveTitle = 17206;
inline constexpr unsigned int kStringCannotWrite = 62004;
// The save dialog's filter: index 1 PNG, 2 BMP.
inline constexpr const char* kFilter = "PNG file(*.png);;BMP file(*.bmp)";

// The file name the dialog proposes for a node name: the nine characters a
// file name may not hold become "_", cut to 255 bytes with the ".png".
QString FileNameProposal(const QString& nodeName);

struct Target {
  QString path;
  const char* format;  // "PNG" or "BMP"
};
// Where the picture goes for the chosen file and filter: the PNG filter
// appends ".png" unless the name ends so, the BMP filter ".bmp"; another
// filter follows the name's extension (PNG for any but .bmp).
Target TargetOf(const QString& chosen, int filterIndex);

// Writes the picture; the reason in `why` when it cannot.
bool WriteImage(const QImage& image, const Target& target, QString* why);

// The save dialog's answer: the file and the filter index (1 PNG, 2 BMP);
// nothing for a cancel. The hook stands in for the dialog (tests, shell).
struct Choice {
  QString file;
  int filterIndex = 1;
};
using DialogHook = std::function<std::optional<Choice>(const QString& folder, const QString& proposal)>;
void SetDialogHook(DialogHook hook);
DialogHook& Hook();

}  // namespace graphcapture

class CKYR2ViewDataMng;

// The suite's data file dialog: an open (open non-zero) or save dialog with
// the default extension, file name, filter ("Name (*.ext);;...") and title,
// starting where the file dialogs start; the chosen path, or an empty text
// for a cancel and when the data folder is to be offered and cannot be made
// (no dialog then). mng null: the controller's data manager. The
// graphcapture dialog hook stands in for the dialog.
QString ShowDataFileDialog(int open, const QString& defaultExtension, const QString& fileName, const QString& filter,
                           const QString& title, CKYR2ViewDataMng* mng = nullptr);

class CKYR2ViewLogicProjectMng {
 public:
  void ShowImportDialog();
  void ShowExportDialog();
  // The container's capture into a file the user chooses; a write that
  // fails shows 62004 with the path and the reason, a cancel nothing.
  // Returns 1 when a file was written.
  int SaveBitmap(CKYR2ViewLogicGraphContainerDlg* container, CKYR2IniDataFile* config);
};
