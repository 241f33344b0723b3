#pragma once
// kyr2-shell's words of the cutting kinds (`adjust g01|cut1|cut2`) and the
// travel-all run: press words tick a check-list header (tick:2), set an
// edit of the shown cutting page (13079=O7100; "\n" in the text is a line
// end) or click one of its buttons by number (13094); the runs' progress
// reports and the all-axes result's cells are printed.

#include <QString>

class CKYR2ViewLogicAdjustWizardDlg;

namespace kyrshell {

class ShellAdjustCutting {
 public:
  static bool IsWord(const QString& word);
  // Runs a word of IsWord on the shown cutting page; false when its
  // control is missing, hidden or disabled (or another kind's page shows).
  bool Press(CKYR2ViewLogicAdjustWizardDlg& dialog, const QString& word);
  // After every frame: the progress watcher, the result's cells once per
  // showing.
  void OnFrame(CKYR2ViewLogicAdjustWizardDlg& dialog);
  void Reset() { m_lastStep = -1; }

 private:
  void PrintCells(CKYR2ViewLogicAdjustWizardDlg& dialog);

  int m_lastStep = -1;
  bool m_watching = false;
};

}  // namespace kyrshell
