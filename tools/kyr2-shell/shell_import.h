#pragma once
// kyr2-shell's data imports: `import FILE --node ID` runs the frame's data
// import (a copy of node ID of the selected project gets FILE as one more
// import set, added and saved as a new node) and `ncsamp FILE` the NC
// sampling file import, each through the frame's own commands with the
// dialogs answered from the command line; a file dialog opened again gets
// Cancel.

#include "DataImportCommands.h"

#include "dataimport/DataImportWizardLogic.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class CKYR2ViewLogicControlMng;

namespace kyrshell {

class ShellFrame;

// The wizard's answers; what is not given stays as OnInitDialog sets it.
struct WizardAnswers {
  std::optional<QString> nameRow, unitRow, dataRow;
  std::vector<int> columns;  // 1-based; empty: as the grid starts (all)
  std::optional<QString> frequency, period, radius;
  bool preview = false;
  int top = 1;  // the first preview line, 1-based
};

class ShellImport : public IDataImportDialogs {
 public:
  ShellImport(ShellFrame& frame, CKYR2ViewLogicControlMng& controller);
  ~ShellImport() override;

  // 1 imported (or previewed), 0 not (the reason printed).
  int Import(const QString& file, int nodeId, const WizardAnswers& answers);
  int NcSamp(const QString& file);
  // The header check only: prints "code C detail D"; 1 for code 0.
  static int CheckNcSamp(const QString& file);
  // The wizard of the last import as a picture.
  bool SaveWizardScreenshot(const QString& png);

  // IDataImportDialogs
  std::optional<QString> OpenFileName(const QString& title, const QStringList& filters, const QString& folder,
                                      const QString& defaultExtension) override;
  int RunDataImportWizard(CKYR2ViewOneTimeAdjustData* node, const QString& path) override;
  NcSampDialogResult RunNcSamplingDialog(const QString& path) override;
  void ResetDefaultGraphType(const _stNodeMsg&) override {}

 private:
  int Answer(dataimport::CDataImportWizardLogic& logic);
  CDataImportCommands& Commands();

  ShellFrame& m_frame;
  CKYR2ViewLogicControlMng& m_controller;
  std::unique_ptr<CDataImportCommands> m_commands;
  std::optional<QString> m_file;  // the next file dialog's answer, once
  WizardAnswers m_answers;
  bool m_done = false;
  // What the last wizard showed, for the screenshot.
  struct WizardPicture;
  std::unique_ptr<WizardPicture> m_picture;
};

}  // namespace kyrshell
