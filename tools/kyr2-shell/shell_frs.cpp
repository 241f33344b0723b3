/*
 * Runs one frequency-response measurement by driving the real dialogs through their callbacks.
 * Configure has to come first, as it stores the axis and the optional shake settings; Show then
 * resets the last result, installs the ports and enters the modal dialog. The ports lead back into
 * Drive, which picks the axis and presses the buttons, and into DriveShake for the nested shake
 * dialog. ShowNodeGraph marks the run as stored.
 */
#include "shell_frs.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <cstdio>

#include "FrequencyResponseBindings.h"
#include "KYR2ViewLogicMeasureRateMensurateDlg.h"
#include "KYR2ViewLogicMeasureSamplingDlg.h"
#include "cli/command_line.h"
#include "cli/escape.h"
#include "shell_interrupt.h"

namespace kyrshell {

namespace {

std::string Plain(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

}  // namespace

std::optional<std::string> ShellFrs::Configure(const std::optional<std::string>& axis,
                                               const std::optional<std::string>& level,
                                               const std::optional<std::string>& value) {
  // An empty result means success, a text is the error. The axis is the one required option and is
  // checked before any member changes.
  if (!axis || axis->empty()) return "frs needs --axis TEXT, as '$1-X'";
  m_axis = QString::fromStdString(*axis);
  // Settings of an earlier call are dropped, so an option left out now means "leave the dialog's
  // value alone".
  m_level.reset();
  m_value.reset();
  if (level) {
    // Both ends are allowed: 0 and 3 pass, 4 gives the error text. The text quoted back is escaped
    // with a limit of 32.
    const auto n = cli::ParseInteger(*level, 0, 3);
    if (!n) return "option '--level' needs a shake level 0 to 3, not '" + cli::EscapedText(*level, 32) + "'";
    m_level = static_cast<int>(*n);
  }
  if (value) {
    const auto n = cli::ParseInteger(*value, 0, 150);
    if (!n) return "option '--value' needs a shake value 0 to 150, not '" + cli::EscapedText(*value, 32) + "'";
    m_value = static_cast<int>(*n);
  }
  return std::nullopt;
}

std::optional<adjustmng::IFrequencyResponseShell::AddedNode> ShellFrs::AddDataNode(int kind, const QString& baseName) {
  return adjustmng::MainFrameFrequencyResponseShell().AddDataNode(kind, baseName);
}

void ShellFrs::ShowNodeGraph(const _stNodeMsg& node, const QString& name) {
  std::printf("graph %d %d %s\n", node.DataID, node.FunctionKind, Plain(name).c_str());
  std::fflush(stdout);
  // Set before the frame's own handling, so Stored is true even while that call is still running.
  m_stored = true;
  adjustmng::MainFrameFrequencyResponseShell().ShowNodeGraph(node, name);
}

void ShellFrs::Show(int projectId) {
  // The result and picture of the previous run go first; otherwise a run that stores nothing would
  // still report the old one.
  m_stored = false;
  m_picture = QImage();
  // SIGINT presses Cancel of the run while it is up, else of the dialog.
  RunInterrupt interrupt;
  MeasureSamplingPorts runPorts;
  runPorts.prompter = &m_prompter;
  runPorts.progress = [](int percent, int stage) {
    std::printf("percent %d stage %d\n", percent, stage);
    std::fflush(stdout);
  };
  runPorts.shown = [&interrupt](CKYR2ViewLogicMeasureSamplingDlg& dialog) { interrupt.RunShown(dialog); };
  // The run's dialog is reached through a default, not through a parameter, and the pointer is to
  // a local. It is therefore set back to null once DoModal has returned.
  CKYR2ViewLogicMeasureSamplingDlg::SetDefaultPorts(&runPorts);

  CKYR2ViewLogicMeasureRateMensurateDlg dialog(projectId);
  // The shake dialog works on the dialog's record: its driver ends it
  // first, and the dialog is cancelled on a later tick.
  interrupt.SetOtherCancel([&dialog] { return dialog.isVisible() && !dialog.m_dlgShake.isVisible(); },
                           [&dialog] { dialog.OnCancel(); });
  FrequencyResponseDialogPorts ports;
  ports.prompter = &m_prompter;
  ports.shell = this;
  ports.shown = [this](CKYR2ViewLogicMeasureRateMensurateDlg& shown) { Drive(shown); };
  ports.shakeShown = [this](CKYR2ViewLogicMeasureRateMensurateShakeDlg& shake) { DriveShake(shake); };
  dialog.SetPorts(ports);
  dialog.DoModal();
  CKYR2ViewLogicMeasureSamplingDlg::SetDefaultPorts(nullptr);
  std::fflush(stdout);
}

void ShellFrs::Drive(CKYR2ViewLogicMeasureRateMensurateDlg& dialog) {
  dialog.resize(420, 110);
  // Lets the resized dialog lay itself out before it is grabbed for the picture.
  QCoreApplication::processEvents();
  m_picture = dialog.grab().toImage();
  if (!dialog.SelectAxis(m_axis)) {
    std::printf("frs: the list has no axis %s\n", Plain(m_axis).c_str());
  } else {
    const adjustmng::CFrequencyResponseModel* model = dialog.Model();
    std::printf("axis %s shake level %d value %d\n", Plain(m_axis).c_str(), model->ShakeLevel(), model->ShakeValue());
    if (m_level || m_value) dialog.OnBtnClickedSetting();
    // An interrupt during the shake dialog has to keep the measurement from starting.
    if (!RunInterrupt::Interrupted()) dialog.OnBnClickedBtnMeasure();
  }
  // Nothing stored (or an interrupt): the dialog is up again and Cancel
  // closes it, its question answered with OK.
  if (dialog.isVisible()) dialog.OnCancel();
  std::fflush(stdout);
}

void ShellFrs::DriveShake(CKYR2ViewLogicMeasureRateMensurateShakeDlg& shake) {
  // The level goes first because the edit's read-only state is tested afterwards, for the level
  // now checked.
  if (m_level) shake.ClickLevel(*m_level);
  QLineEdit* edit = shake.ValueEdit();
  if (m_value && edit) {
    // As a user: a locked edit takes no typing.
    if (edit->isReadOnly())
      std::printf("frs: the shake value is locked at level %d\n", shake.CheckedLevel());
    else
      edit->setText(QString::number(*m_value));
  }
  shake.OnOK();
  // A dialog still visible after OK did not accept its input, and Cancel ends it. The line printed
  // next shows what the controls hold, not what was asked for.
  if (shake.isVisible()) shake.OnCancel();
  std::printf("shake level %d value %s\n", shake.CheckedLevel(), edit ? Plain(edit->text()).c_str() : "-");
  std::fflush(stdout);
}

}  // namespace kyrshell
