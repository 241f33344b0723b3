#pragma once
// The shell's adjustment wizard: "adjust KIND" runs the frame's preparation
// of the kind's command, then shows the wizard offscreen, ticks the axes of
// --axes on each axis page, presses the buttons of --press in order and
// prints each step ("step N BUTTONS"), hint and message; then closes it as
// Cancel does.

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

#include "shell_adjust_cutting.h"
#include "shell_adjust_lmc.h"
#include "shell_adjust_result.h"
#include "AdjustPorts.h"

class CKYR2ViewLogicControlMng;
class CKYR2ViewLogicAdjustWizardMng;
class CKYR2ViewLogicAdjustWizardDlg;

namespace kyrshell {

class ShellAdjust : public IAdjustPrompter {
 public:
  explicit ShellAdjust(CKYR2ViewLogicControlMng& controller);
  ~ShellAdjust() override;

  // The Adjust menu command of a kind word (vgn, lmc, g01, cut1, cut2,
  // travel, torque); 0 for another word.
  static int CommandOf(const std::string& kind);
  // The options of the run; an error text for a bad one.
  std::optional<std::string> Configure(const std::optional<std::string>& axes,
                                       const std::optional<std::string>& press, double timeoutSeconds);
  // The measure commands' seam: the manager's SetShowDialog and showing.
  void Show(int step, int projectId);
  bool HasPicture() const { return !m_picture.isNull(); }
  bool SavePicture(const QString& file) const;

  int Ask(int stringNumber, unsigned int style) override;
  int ShowText(const QString& text, unsigned int style) override;

 private:
  void Drive(CKYR2ViewLogicAdjustWizardDlg& dialog);
  void TickAxes(CKYR2ViewLogicAdjustWizardDlg& dialog);
  void PrintFrame(CKYR2ViewLogicAdjustWizardDlg& dialog);

  // ---- the velocity-loop kind (shell_adjust_vgn.cpp) ----
  // Prints the progress page's records and passes while the wizard shows.
  void WatchVgn();
  // The rows and margins at step 40, the columns at step 50, the node.
  void PrintVgnResult(CKYR2ViewLogicAdjustWizardDlg& dialog, int step);
  // "recover" and "settings" (with its words from `next`); false when the
  // word is not the kind's. `next` moves past the words the settings took.
  bool PressVgn(CKYR2ViewLogicAdjustWizardDlg& dialog, const QString& word, qsizetype& next);
  // The words a velocity-loop press list may hold besides the buttons.
  static bool IsVgnWord(const QString& word);

  std::unique_ptr<CKYR2ViewLogicAdjustWizardMng> m_mng;
  std::optional<QStringList> m_axes;
  QStringList m_press;
  double m_timeout = 30;
  int m_printedStep = -1;
  QString m_printedRow;
  int m_printedHint = -1;
  QImage m_picture;

  // The lost-motion words (shell_adjust_lmc).
 public:
  ShellAdjustLmc& Lmc() { return m_lmc; }

 private:
  ShellAdjustLmc m_lmc;
  // The cutting words (shell_adjust_cutting).
  ShellAdjustCutting m_cutting;
  // The common result page's words (shell_adjust_result).
  ShellAdjustResult m_result;
};

}  // namespace kyrshell
