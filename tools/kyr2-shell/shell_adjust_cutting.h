#pragma once
// kyr2-shell's words of the cutting kinds (`adjust g01|cut1|cut2`): tick:N
// ticks column N of the all-axes result's check list; the runs' progress
// reports (also travel-all's and the torque run's) and the result's cells
// are printed, again
// whenever a press changed them. The pages' buttons and edits are the
// shell's common page words (shell_adjust_page).

#include <QString>
#include <QStringList>

class CKYR2ViewLogicAdjustWizardDlg;

namespace kyrshell {

class ShellAdjustCutting {
 public:
  static bool IsWord(const QString& word);
  // Runs a word of IsWord on the shown result page; false when no cutting
  // result shows or it has no such column.
  bool Press(CKYR2ViewLogicAdjustWizardDlg& dialog, const QString& word);
  // After every frame: the progress watcher, the result's cells.
  void OnFrame(CKYR2ViewLogicAdjustWizardDlg& dialog);
  void Reset() {
    m_lastStep = -1;
    m_printed.clear();
  }

 private:
  void PrintCells(CKYR2ViewLogicAdjustWizardDlg& dialog);

  int m_lastStep = -1;
  QStringList m_printed;
  bool m_watching = false;
};

}  // namespace kyrshell
