// The frequency-response dialog and its shake-level dialog offscreen on
// fake ports: the axis list as the user sees it, the shake dialog's locked
// edit and its refusal, the dialog hidden while the run dialog is up and
// still modal, the stored node closing it with IDOK, and Cancel asking
// first; saved as frequency_response.png and frequency_response_shake.png.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "FrequencyResponseFakes.h"
#include "KYR2ViewLogicMeasureRateMensurateDlg.h"
#include "langtest/GuiTestApp.h"

LANGTEST_QT_APPLICATION();

namespace {

using adjustfake::FakePrompter;
using adjustfake::MakeNc;

// Keeps the fakes for dialogs that are locals of the tests, so each dialog is gone before the
// ports it points to.
class FrequencyResponseDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    nc = MakeNc({{"X", "Y", "Y2"}, {"Z"}}, 0b10);
    // The indexes count from 0 here: [0][1] is Y, driven by Y2, and [0][2] is Y2 itself. Only Y2
    // needs an express name, because the lookup compares that name on type 2 axes alone.
    nc.SysAxisLists[0][1].SyncType = 1;
    nc.SysAxisLists[0][1].SyncName = QStringLiteral("Y2");
    nc.SysAxisLists[0][2].SyncType = 2;
    nc.SysAxisLists[0][2].ExpressAxis = QStringLiteral("Y2");
  }
  // Sets no view, since the real window is what gets hidden, shown and closed here. The tests add
  // their hooks to the returned struct before they pass it to SetPorts.
  FrequencyResponseDialogPorts Ports() {
    FrequencyResponseDialogPorts ports;
    ports.core = &core;
    ports.project = &project;
    ports.shell = &shell;
    ports.run = &run;
    ports.prompter = &prompter;
    return ports;
  }
  // The cast is unchecked, so the id passed to GetDlgItem must belong to a push button. The click
  // is handled before the call returns.
  static void Press(QWidget* button) { static_cast<QPushButton*>(button)->click(); }

  _stNcSysInfo nc;
  frsfake::FakeCore core;
  // Takes the address of `nc`, which is declared above it; SetUp fills the record in place later,
  // so the pointer stays good.
  frsfake::FakeProject project{&nc};
  frsfake::FakeShell shell;
  frsfake::FakeRun run;
  FakePrompter prompter;
};

TEST_F(FrequencyResponseDialog, MeasuresWithAnotherShakeLevelAndClosesOnceTheNodeIsStored) {
  project.last = QStringLiteral("$1-Y(Y2)");
  CKYR2ViewLogicMeasureRateMensurateDlg dialog(4);
  FrequencyResponseDialogPorts ports = Ports();
  bool hiddenDuringRun = false;
  // Runs inside the measurement, the one moment at which the main dialog has to be hidden.
  run.fill = [&](const adjustmng::FrequencyResponseRunRequest& r) {
    hiddenDuringRun = !dialog.isVisible();
    r.FRSInfo->CommonParam.SV005Adjusted = QStringLiteral("180@@175");
  };
  QStringList shakeSeen;
  ports.shakeShown = [&](CKYR2ViewLogicMeasureRateMensurateShakeDlg& shake) {
    shake.resize(420, 150);
    // Writes the state as level, value and lock, so "2:40rw" is the NC's level with an open edit
    // and "3:0ro" is another level with a locked one.
    shakeSeen << QString::number(shake.CheckedLevel()) + ":" + shake.ValueEdit()->text() +
                     (shake.ValueEdit()->isReadOnly() ? "ro" : "rw");
    shake.ClickLevel(3);
    shakeSeen << QString::number(shake.CheckedLevel()) + ":" + shake.ValueEdit()->text() +
                     (shake.ValueEdit()->isReadOnly() ? "ro" : "rw");
    langtest::SaveScreenshot(shake, "frequency_response_shake");
    // Level 3 has locked the edit, so a user could not type here. The test unlocks it to bring a
    // bad text before the button's own check.
    shake.ValueEdit()->setReadOnly(false);
    shake.ValueEdit()->setText(QStringLiteral("12abc"));
    Press(shake.GetDlgItem(13060));
    EXPECT_TRUE(shake.isVisible()) << "a refused value keeps the dialog open";
    // The second press has a valid text and must close the shake dialog, or the main dialog could
    // not go on to measure.
    shake.ValueEdit()->setText(QStringLiteral("0"));
    Press(shake.GetDlgItem(13060));
  };
  ports.shown = [&](CKYR2ViewLogicMeasureRateMensurateDlg& shown) {
    shown.resize(420, 110);
    QComboBox* axes = shown.AxisCombo();
    QStringList texts;
    for (int i = 0; i < axes->count(); ++i) texts << axes->itemText(i);
    EXPECT_EQ(texts, (QStringList{"$1-X", "$1-Y(Y2)", "$2(SUB)-Z"}));
    EXPECT_EQ(axes->currentText(), "$1-Y(Y2)");
    langtest::SaveScreenshot(shown, "frequency_response");
    // Enter does not close the dialog.
    QTest::keyClick(&shown, Qt::Key_Return);
    EXPECT_TRUE(shown.isVisible());
    // The first button opens the shake dialog, which the hook above operates and closes; the
    // second starts the measurement. The order matters, as the request must already carry the new
    // level.
    Press(shown.GetDlgItem(13063));
    Press(shown.GetDlgItem(13064));
  };
  dialog.SetPorts(ports);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shakeSeen, (QStringList{"2:40rw", "3:0ro"}));
  // One entry, from "12abc"; the accepted "0" and the store raise no message.
  EXPECT_EQ(prompter.asked, (QStringList{"20568|64"}));
  EXPECT_TRUE(hiddenDuringRun);
  ASSERT_EQ(run.requests.size(), 1);
  EXPECT_EQ(run.requests[0].ShakeLevelChanged, 1);
  EXPECT_EQ(run.requests[0].DrivenAxisNo, 3);
  EXPECT_EQ(shell.added, (QStringList{"3 $1Y(Y2)_VGN180"}));
  EXPECT_EQ(shell.shown, (QStringList{"12 3 4 $1Y(Y2)_VGN180 "}));
  EXPECT_EQ(project.nodes.size(), 1u);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FrequencyResponseDialog, CancelAsksAndAFailedRunShowsTheDialogAgain) {
  run.read = false;
  CKYR2ViewLogicMeasureRateMensurateDlg dialog(4);
  FrequencyResponseDialogPorts ports = Ports();
  // Used up in order: Cancel answers the Escape key and keeps the dialog, OK answers the Cancel
  // button and ends it. Swapped, the dialog would close too early.
  prompter.answers = {adjustmng::kIdCancel, adjustmng::kIdOk};
  bool shownAgain = false;
  ports.shown = [&](CKYR2ViewLogicMeasureRateMensurateDlg& shown) {
    ASSERT_TRUE(shown.SelectAxis(QStringLiteral("$2(SUB)-Z")));
    Press(shown.GetDlgItem(13064));
    // Read right after the press, because the run has returned by then and the dialog must be
    // back.
    shownAgain = shown.isVisible();
    QTest::keyClick(&shown, Qt::Key_Escape);  // asks; answered Cancel
    EXPECT_TRUE(shown.isVisible());
    Press(shown.GetDlgItem(2));  // asks; answered OK
  };
  dialog.SetPorts(ports);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(shownAgain);
  EXPECT_EQ(prompter.asked, (QStringList{"20634|65", "20634|65"}));
  EXPECT_EQ(dialog.Model()->Node(), nullptr);
  EXPECT_TRUE(project.nodes.empty());
  // Opening selects the first item, X, and asks for its setting; choosing Z asks again. That this
  // stays the last call shows that a failed run does not go on to read the adjusted parameters.
  EXPECT_EQ(core.calls.first(), "GetFRSSetting $1-X #1");
  EXPECT_EQ(core.calls.last(), "GetFRSSetting $2-Z #1");
}

}  // namespace
