/*
 * Plays the adjustment wizard from a list of words instead of mouse clicks and reports its state
 * on stdout. Configure checks and stores the axis ticks, the words and the wait limit; Show then
 * opens the wizard through the manager, with Drive registered as its driver. Drive presses one
 * word after another, while PrintFrame prints what changed. Message boxes are printed and answered
 * at once by Ask and ShowText, so nothing blocks on a user.
 */
#include "shell_adjust.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "KYR2ViewLogicAdjustWizardMng.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewLogicNCAxisSelectDlg.h"
#include "cli/escape.h"
#include "lang/language_resource.h"
#include "shell_adjust_page.h"

using namespace adjustmng;

namespace kyrshell {

namespace {

// SIGINT or SIGTERM while the wizard is shown: Stop, then Cancel.
std::atomic<int> g_interrupted{0};
// The handler only sets a flag; Drive polls it between words and inside its waits, where printing
// and wizard calls are allowed.
extern "C" void OnInterrupt(int) { g_interrupted = 1; }

std::string Plain(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

// "X" ticks X of every system, "$2B" axis B of system 2 only.
bool AxisMatches(const QString& entry, int system, const QString& name) {
  // For "$2B" the digit scan stops at i = 2, so the number is 2, which matches system index 1, and
  // the rest is "B". "$B" has no digits, toInt fails and nothing matches.
  if (entry.startsWith(u'$')) {
    qsizetype i = 1;
    while (i < entry.size() && entry[i].isDigit()) ++i;
    bool ok = false;
    const int number = entry.mid(1, i - 1).toInt(&ok);
    return ok && number == system + 1 && entry.mid(i) == name;
  }
  return entry == name;
}

}  // namespace

ShellAdjust::ShellAdjust(CKYR2ViewLogicControlMng& controller)
    : m_mng(std::make_unique<CKYR2ViewLogicAdjustWizardMng>(&controller, controller.GetDataMng(), this)) {
  m_mng->SetWizardDriver([this](CKYR2ViewLogicAdjustWizardDlg& dialog) { Drive(dialog); });
}

// Deleting through the unique_ptr needs the manager's complete type, which is included here.
ShellAdjust::~ShellAdjust() = default;

// Returns 0 for an unknown kind.
int ShellAdjust::CommandOf(const std::string& kind) {
  if (kind == "vgn") return 14039;
  if (kind == "lmc") return 14037;
  if (kind == "g01") return 14035;
  if (kind == "cut1") return 14036;
  if (kind == "cut2") return 14034;
  if (kind == "travel") return 14033;
  if (kind == "torque") return 14038;
  return 0;
}

// Returns the error text for the user, or nullopt when both options were accepted.
std::optional<std::string> ShellAdjust::Configure(const std::optional<std::string>& axes,
                                                  const std::optional<std::string>& press, double timeoutSeconds) {
  m_axes.reset();
  if (axes) {
    const QString text = QString::fromStdString(*axes);
    if (text.size() > 260) return "option '--axes' takes at most 260 characters";
    // An empty list differs from no option: empty makes TickAxes untick every axis, while an unset
    // m_axes leaves the wizard's own ticks alone.
    m_axes = text.isEmpty() ? QStringList{} : text.split(u',', Qt::SkipEmptyParts);
  }
  m_press.clear();
  if (press) {
    const QString text = QString::fromStdString(*press);
    if (text.size() > 260) return "option '--press' takes at most 260 characters";
    static const QStringList words{"next", "back", "start", "stop", "redo", "next-axis",
                                   "next-kind", "finish", "cancel", "wait"};
    for (const QString& word : text.split(u',', Qt::SkipEmptyParts)) {
      // Words are checked before the wizard opens, so a typing error is reported without a single
      // press.
      if (!words.contains(word) && !IsVgnWord(word) && !ShellAdjustLmc::IsWord(word) &&
          !ShellAdjustCutting::IsWord(word) && !ShellAdjustResult::IsWord(word))
        return "option '--press' does not know '" + Plain(word) + "'";
      m_press.append(word);
    }
  }
  m_timeout = timeoutSeconds;
  return std::nullopt;
}

// Step -1 makes the first PrintFrame print its row even if m_printedRow still holds the same text
// from an earlier wizard.
void ShellAdjust::Show(int step, int projectId) {
  m_printedStep = -1;
  m_printedHint = -1;
  m_lmc.Reset();
  m_cutting.Reset();
  m_result.Reset();
  m_picture = QImage();
  m_mng->SetShowDialog(step);
  m_mng->ShowAdjustWizardDlg(projectId);
  std::fflush(stdout);
}

// Returns false when Drive took no picture, because a null QImage cannot be saved.
bool ShellAdjust::SavePicture(const QString& file) const { return m_picture.save(file, "PNG"); }

// The low four bits of style choose the button set; masking keeps icon and default-button flags
// out of the comparison.
int ShellAdjust::Ask(int stringNumber, unsigned int style) {
  std::printf("message %d: %s\n", stringNumber,
              Plain(QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(stringNumber)))).c_str());
  std::fflush(stdout);
  // The box's first button: OK or Yes.
  return (style & 0x0F) == kMbYesNo || (style & 0x0F) == kMbYesNoCancel ? kIdYes : kIdOk;
}

int ShellAdjust::ShowText(const QString& text, unsigned int) {
  std::printf("message: %s\n", Plain(text).c_str());
  std::fflush(stdout);
  return kIdOk;
}

// Prints only differences from the last printed frame, so it can be called after every action. A
// disabled button's word gets a trailing "-".
void ShellAdjust::PrintFrame(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  const WizardFrame& frame = dialog.Model()->Frame();
  QStringList words;
  for (const WizardButton button : frame.row) {
    const ButtonState& state = frame.Button(button);
    QString word = QString::fromLatin1(ButtonWord(button));
    // Start and stop share one button, so the word follows the text the button currently carries.
    if (button == WizardButton::StartStop && state.text == kTextStop) word = QStringLiteral("stop");
    words.append(state.enabled ? word : word + u'-');
  }
  const QString row = words.join(u' ');
  if (frame.step != m_printedStep || row != m_printedRow) {
    std::printf("step %d %s\n", frame.step, row.toUtf8().constData());
    if (frame.step != m_printedStep) PrintVgnResult(dialog, frame.step);
    m_printedStep = frame.step;
    m_printedRow = row;
  }
  m_lmc.OnFrame(dialog);
  m_cutting.OnFrame(dialog);
  m_result.OnFrame(dialog);
  // Hint 0 prints nothing but is remembered, so the hints 5, 0, 5 print "hint 5" twice.
  if (frame.hint != m_printedHint) {
    if (frame.hint != 0) std::printf("hint %d\n", frame.hint);
    m_printedHint = frame.hint;
  }
  std::fflush(stdout);
}

// Sets every box on the axis page, so an axis that no entry matches is unticked. Does nothing
// without the axes option or on another page.
void ShellAdjust::TickAxes(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  CAxisSelectModel* page = dialog.Model()->CurrentAxisPage();
  if (!m_axes || !page) return;
  const auto& names = page->Names();
  for (int s = 0; s < names.size(); ++s) {
    for (int k = 0; k < names[s].size(); ++k) {
      bool ticked = false;
      for (const QString& entry : *m_axes) ticked = ticked || AxisMatches(entry, s, names[s][k]);
      page->SetChecked(s, k, ticked);
    }
  }
  dialog.Refresh(dialog.Model()->Frame());
}

void ShellAdjust::Drive(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  CAdjustWizardModel& model = *dialog.Model();
  // Cleared before the handlers are installed, so an interrupt from an earlier wizard does not end
  // this one.
  g_interrupted = 0;
  const auto previousInt = std::signal(SIGINT, OnInterrupt);
  const auto previousTerm = std::signal(SIGTERM, OnInterrupt);
  WatchVgn();
  PrintFrame(dialog);
  TickAxes(dialog);
  for (qsizetype i = 0; i < m_press.size(); ++i) {
    const QString& word = m_press[i];
    if (model.Ended() || g_interrupted) break;
    // Page words: "recover" and control numbers belong to whichever kind's
    // page is showing, so each kind is asked in turn.
    if (IsVgnWord(word) || ShellAdjustLmc::IsWord(word) || ShellAdjustCutting::IsWord(word) ||
        ShellAdjustResult::IsWord(word)) {
      // The first kind that accepts the word ends the chain; PressPageControl is tried last.
      const bool pressed = (IsVgnWord(word) && PressVgn(dialog, word, i)) ||
                           (ShellAdjustLmc::IsWord(word) && m_lmc.Press(dialog, word)) ||
                           (ShellAdjustCutting::IsWord(word) && m_cutting.Press(dialog, word)) ||
                           (ShellAdjustResult::IsWord(word) && m_result.Press(dialog, word)) ||
                           PressPageControl(dialog, word);
      if (!pressed) std::printf("disabled %s\n", word.toUtf8().constData());
      PrintFrame(dialog);
      continue;
    }
    if (word == "wait") {
      QElapsedTimer timer;
      timer.start();
      // Short passes let the run's end, the interrupt flag and the limit be checked again; 1.5
      // seconds becomes 1500 ms. Reaching the limit does not stop the run, and the next word is
      // played.
      while (model.IsRunning() && !g_interrupted && timer.elapsed() < static_cast<qint64>(m_timeout * 1000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      PrintFrame(dialog);
      continue;
    }
    WizardButton button = WizardButton::Next;
    for (const WizardButton b : kAllWizardButtons) {
      if (word == QLatin1String(ButtonWord(b))) button = b;
    }
    if (word == "stop") button = WizardButton::StartStop;
    const bool stopText = model.Frame().startStopText == kTextStop;
    // Since both words press the same button, "stop" while it shows start would begin a run. It is
    // refused here, as is "start" while it shows stop.
    const bool wrongText = button == WizardButton::StartStop && ((word == "start") == stopText);
    if (wrongText || !dialog.Press(button)) {
      std::printf("disabled %s\n", word.toUtf8().constData());
      continue;
    }
    if (model.Ended()) break;
    // Taken before PrintFrame overwrites it. Axes are ticked again only after a step change, so a
    // press that stays on the page leaves its ticks alone.
    const int before = m_printedStep;
    PrintFrame(dialog);
    if (model.Step() != before) TickAxes(dialog);
  }
  if (g_interrupted && model.IsRunning() && model.Step() == 30) {
    // The velocity-loop run cannot be stopped from the wizard: it is asked
    // to stop and its end (which recovers the parameters) is awaited.
    std::printf("interrupted: waiting for the run's end\n");
    std::fflush(stdout);
    // This wait ignores m_timeout and lasts until the run has ended.
    model.m_cancel = 1;
    while (model.IsRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    PrintFrame(dialog);
  }
  if (g_interrupted && !model.Ended() && model.Frame().startStopText == kTextStop) {
    std::printf("interrupted: stop\n");
    dialog.Press(WizardButton::StartStop);
    PrintFrame(dialog);
  }
  // The earlier handlers come back once no more words or waits follow.
  std::signal(SIGINT, previousInt);
  std::signal(SIGTERM, previousTerm);
  if (!model.Ended()) {
    // Pending events are handled first, so that outstanding repaints reach the picture.
    QCoreApplication::processEvents();
    m_picture = dialog.grab().toImage();
  }
}

}  // namespace kyrshell
