#pragma once
// kyr2-shell's lost-motion words of `adjust lmc`: --planes ticks fixed
// planes ('$1-X-Y') or adds free ones ('$1+X-Z'); press words set an edit
// of the settings page (13112=10), click a button of the shown page by its
// number (13113) or Recover (recover); the progress reports, the result's
// parameter rows, the node and the planes' states are printed.

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class CKYR2ViewLogicAdjustWizardDlg;

namespace kyrshell {

class ShellAdjustLmc {
 public:
  std::optional<std::string> Configure(const std::optional<std::string>& planes);
  static bool IsWord(const QString& word);
  // Runs a word of IsWord; false when its control is missing, hidden or
  // disabled.
  bool Press(CKYR2ViewLogicAdjustWizardDlg& dialog, const QString& word);
  // After every frame: ticks the planes on the plane page, prints the
  // result pages once per showing.
  void OnFrame(CKYR2ViewLogicAdjustWizardDlg& dialog);
  void Reset() { m_lastStep = -1; }

 private:
  void TickPlanes(CKYR2ViewLogicAdjustWizardDlg& dialog);
  void PrintSingleResult(CKYR2ViewLogicAdjustWizardDlg& dialog);
  void PrintWholeResult(CKYR2ViewLogicAdjustWizardDlg& dialog);

  std::optional<QStringList> m_planes;
  int m_lastStep = -1;
  bool m_watching = false;
};

}  // namespace kyrshell
