#pragma once
// kyr2-shell's ROZ import: `ats FILE` runs the frame's import of a ROZ
// result file (--kind answers the curve type question of a time file: 0, 5,
// 6 or cancel; a file dialog opened again gets Cancel) and `annex ID,ID`
// the graph annex of two nodes of the selected project, both through the
// frame's own commands on the controller's virtual NC.

#include "AtsEngineLink.h"
#include "AtsImportCommands.h"

#include <QString>

#include <memory>
#include <optional>

class CKYR2ViewLogicControlMng;

namespace kyrshell {

class ShellFrame;

class ShellAts : public IAtsImportDialogs {
 public:
  ShellAts(ShellFrame& frame, CKYR2ViewLogicControlMng& controller);
  ~ShellAts() override;

  // The curve type the question gets: a type, or nothing for Cancel.
  void SetKindAnswer(std::optional<int> kind) { m_kind = kind; }
  // 1 imported, 0 not (the reason shown as a message).
  int Import(const QString& file);
  int Annex(int first, int second);

  // IAtsImportDialogs
  std::optional<QString> OpenFileName(const QString& title, const QStringList& filters, const QString& folder,
                                      const QString& defaultExtension) override;
  std::optional<int> ChooseCurveType(int type) override;

 private:
  CAtsImportCommands& Commands();

  ShellFrame& m_frame;
  CAtsEngineLink m_engine;
  std::unique_ptr<CAtsImportCommands> m_commands;
  std::optional<QString> m_file;
  std::optional<int> m_kind;
  std::optional<int> m_offered;  // the type the last question offered
};

}  // namespace kyrshell
