#pragma once
// kyr2-shell's words of the common result page (steps 340, 440, 540,
// 640): on showing it prints "title TEXT" (its title line) and one "item N STRING" per row
// (STRING the row's string number); the press word item:N selects row N as
// a click does and prints "selected N TEXT PICTURE" (the explanation's
// string number, the picture's bitmap number or "-" when none shows).

#include <QString>

class CKYR2ViewLogicAdjustWizardDlg;

namespace kyrshell {

class ShellAdjustResult {
 public:
  static bool IsWord(const QString& word);
  // False when no common result page shows or it has no such row.
  bool Press(CKYR2ViewLogicAdjustWizardDlg& dialog, const QString& word);
  // After every frame: prints the page once per showing.
  void OnFrame(CKYR2ViewLogicAdjustWizardDlg& dialog);
  void Reset() { m_lastStep = -1; }

 private:
  int m_lastStep = -1;
};

}  // namespace kyrshell
