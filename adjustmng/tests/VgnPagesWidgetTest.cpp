// The velocity-loop pages offscreen in the wizard: the progress page before
// and during a run, the single-axis result (changed values blue, the
// automatic recover of a failed run, a pair's radios, Esc), the all-axes
// result with its icons, the settings dialog's tabs, and the curve window.
// Each saves its PNG under build/screenshots.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "KYR2ListCtrl.h"
#include "KYR2SpeedAdjustingDlg.h"
#include "KYR2SpeedSingleAxisResultConfirmDlg.h"
#include "KYR2SpeedWholeResultConfirmDlg.h"
#include "KYR2ViewLogicAdjustWizardDlg.h"
#include "KYR2ViewLogicCurveContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "VgnFakes.h"
#include "VgnKindPages.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"

LANGTEST_QT_APPLICATION();

namespace {

using namespace adjustfake;
using namespace adjustmng;

// Loads the expected text from the same resources the pages use, so the checks hold whichever
// wording is loaded.
QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

// Recovers with a given answer and counts the calls.
struct RecoveringCore : ScriptedCore {
  int recovers = 0;
  std::uint32_t recoverAnswer = 0;
  // The comma counts the call first and then gives the answer, so a refused recover is counted
  // too.
  std::uint32_t RecoverAdjustedParams() override { return ++recovers, recoverAnswer; }
};

// Stops at the first pixel of exactly this colour. Blended edge pixels do not match, so some pixel
// must carry the pure colour.
bool HasColour(const QImage& image, QColor colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (QColor(image.pixel(x, y)) == colour) return true;
    }
  }
  return false;
}

class VgnWizardPages : public ::testing::Test {
 protected:
  // Gives the model its NC, project and start dialog first, then connects pages and dialog, and
  // only then initialises and shows the window, which by that time needs all of them.
  void Open(const _stNcSysInfo& layout) {
    // The layout is copied into the fixture because model and project keep its address, and the
    // callers pass temporaries.
    nc = layout;
    project.nc = &nc;
    model.SetNcSysInfo(&nc);
    model.SetProject(&project);
    model.SetProjectId(3);
    model.SetShowDialog(10);
    pages.Attach(&model, &dialog);
    dialog.SetKindPageSource([this](WizardPage page) { return pages.Page(page); });
    dialog.SetModel(&model, {&core, &shell, &prompter, &launcher, nullptr, &pages});
    dialog.OnInitDialog();
    dialog.show();
    // Lets Qt handle the show and layout events, so that the visibility checks and screenshots
    // find a finished window.
    QCoreApplication::processEvents();
  }
  // Moves from the axis page to the progress page with only X of the first system ticked.
  void ToStep20() {
    CAxisSelectModel* axes = model.CurrentAxisPage();
    ASSERT_NE(axes, nullptr);
    axes->OnBnClickedAll(false);
    axes->SetChecked(0, 0, true);
    // The ticks were set in the model and not by clicks, so the dialog is brought up to date
    // before its Next button is pressed.
    dialog.Refresh(model.Frame());
    ASSERT_TRUE(dialog.Press(WizardButton::Next));
    ASSERT_EQ(model.Step(), 20);
  }
  // The curve window is closed before the nodes go, since it was opened for one of them. The fake
  // project only collects the pointers, so they are deleted here.
  void TearDown() override {
    dialog.CloseCurveContainer();
    for (auto* node : project.nodes) delete node;
  }

  RecoveringCore core;
  NamingShell shell;
  FakePrompter prompter;
  FakeLauncher launcher;
  FakeProject project;
  _stNcSysInfo nc;
  // The model goes first: its end closes the dialog's curve window.
  CKYR2ViewLogicAdjustWizardDlg dialog;
  CVgnKindPages pages;
  // Members are destroyed in reverse order of declaration, so the model has to stay last in this
  // list.
  CAdjustWizardModel model;
};

TEST_F(VgnWizardPages, ProgressResultAndAllAxes) {
  Open(MakeNc({{"X", "Y"}, {"B"}}, 0b10));
  ToStep20();
  CKYR2SpeedAdjustingDlg* progress = pages.AdjustingPage();
  ASSERT_TRUE(progress->isVisible());
  EXPECT_TRUE(progress->GetDlgItem(13455)->isVisible());
  langtest::SaveScreenshot(dialog, "adjust_vgn_20");

  // Holds the worker back, so step 30 stays on screen and can be checked until RunHeld lets it
  // run.
  launcher.immediate = false;
  // Each poll is a result code, a percentage and a stage. Going from stage 5 to 4 completes a
  // pass, and stage 6 ends the run.
  core.polls = {{0, 40, 5}, {0, 60, 4}, {0, 100, 6}};
  ASSERT_TRUE(dialog.Press(WizardButton::StartStop));
  ASSERT_EQ(model.Step(), 30);
  EXPECT_FALSE(progress->GetDlgItem(13455)->isVisible());
  EXPECT_FALSE(dialog.Button(WizardButton::StartStop)->isEnabled());
  // A record as the worker sends it, then a pass.
  _stAdjustProgressInfo record{45, 3, 2, 1, -1};
  // The message carries the record's address, not a copy, so the record must stay alive until Send
  // returns.
  platform::Send(progress->GetWindowId(), WM_ADJUST_PROGRESS, 0, reinterpret_cast<std::intptr_t>(&record));
  platform::Send(progress->GetWindowId(), WM_ADJUST_PASS_COUNT, 2, 0);
  EXPECT_EQ(progress->ProgressBar()->value(), 45);
  EXPECT_EQ(progress->AxisProgressBar()->maximum(), 20);
  EXPECT_EQ(progress->AxisProgressBar()->value(), 10);
  EXPECT_EQ(static_cast<QLabel*>(progress->GetDlgItem(16302))->text(), Text(16868));
  // The pass message carried 2; the page counts from one and shows 3.
  EXPECT_EQ(static_cast<QLabel*>(progress->GetDlgItem(13452))->text(), "Pass 3");
  EXPECT_EQ(static_cast<QLabel*>(progress->GetDlgItem(16285))->text(), "S3");
  langtest::SaveScreenshot(dialog, "adjust_vgn_30");

  launcher.RunHeld();
  ASSERT_EQ(model.Step(), 40);
  CKYR2SpeedSingleAxisResultConfirmDlg* single = pages.SingleResultPage();
  ASSERT_NE(single, nullptr);
  ASSERT_TRUE(single->isVisible());
  // Column 1 holds the value before the run and column 2 the one after it, in all the checks of
  // this list.
  EXPECT_EQ(single->List()->GetItemText(0, 1), "1200");
  EXPECT_EQ(single->List()->GetItemText(0, 2), "180");
  EXPECT_EQ(static_cast<QLabel*>(single->GetDlgItem(16319))->text(), Text(16881).replace("%s", model.AxisLabel()));
  EXPECT_TRUE(single->GetDlgItem(16321)->isEnabled());
  // A good run leaves its parameters in force; only the click further down recovers them.
  EXPECT_EQ(core.recovers, 0);
  // COLORREF 0xFF0000 is blue.
  const QImage result = langtest::SaveScreenshot(dialog, "adjust_vgn_40");
  // The two values of row 0 differ, and a changed value is drawn in blue.
  EXPECT_TRUE(HasColour(result, QColor(0, 0, 255)));

  // Recover: the flag of parameters in force goes with the NC's answer.
  static_cast<QPushButton*>(single->GetDlgItem(16321))->click();
  EXPECT_EQ(core.recovers, 1);
  EXPECT_FALSE(single->GetDlgItem(16321)->isEnabled());
  EXPECT_EQ(model.m_paramsInForce.load(), 0);

  ASSERT_TRUE(dialog.Press(WizardButton::Next));
  ASSERT_EQ(model.Step(), 50);
  CKYR2SpeedWholeResultConfirmDlg* whole = pages.WholeResultPage();
  ASSERT_NE(whole, nullptr);
  // The icons stand in axis order X, Y, B. Only X was ticked and run, so the other two count as
  // not adjusted.
  EXPECT_EQ(whole->IconNumbers(), (QList<int>{kIconAdjusted, kIconNotAdjusted, kIconNotAdjusted}));
  EXPECT_EQ(whole->AxisLabels()[2]->text(), "$2(SUB)-B");
  // One column for the row names and one for X; the axes that were not adjusted get no column.
  ASSERT_EQ(whole->List()->GetMaxCols(), 2);
  EXPECT_EQ(whole->List()->GetHeaderText(1), "$1-X");
  EXPECT_EQ(whole->List()->GetItemText(0, 1), "180");
  langtest::SaveScreenshot(dialog, "adjust_vgn_50");

  // Back shows the single result again, without a second recover.
  ASSERT_TRUE(dialog.Press(WizardButton::Back));
  EXPECT_EQ(model.Step(), 40);
  EXPECT_EQ(core.recovers, 1);
}

TEST_F(VgnWizardPages, AFailedRunRecoversOnceAndAFailedRecoverOffersTheButtonAgain) {
  Open(MakeNc({{"X", "Y"}}));
  ToStep20();
  // Error 7 on the very first poll ends the run, and the recover that follows by itself is refused
  // with 9. Both must reach the user, in that order, as E7 and E9.
  core.polls = {{7, 30, 3}};
  core.recoverAnswer = 9;
  ASSERT_TRUE(dialog.Press(WizardButton::StartStop));
  ASSERT_EQ(model.Step(), 40);
  CKYR2SpeedSingleAxisResultConfirmDlg* single = pages.SingleResultPage();
  EXPECT_EQ(core.recovers, 1);
  // The NC refused: the button is offered again.
  EXPECT_TRUE(single->GetDlgItem(16321)->isEnabled());
  EXPECT_EQ(prompter.Numbers(), (QStringList{"E7", "E9"}));
  // Without an adjustment the after column repeats the before column, and so no value counts as
  // changed or is drawn in blue.
  for (int r = 0; r < kVgnRowCount; ++r) EXPECT_EQ(single->List()->GetItemText(r, 2), single->List()->GetItemText(r, 1));
  EXPECT_EQ(static_cast<QLabel*>(single->GetDlgItem(16319))->text(), Text(16900).replace("%s", model.AxisLabel()));
  EXPECT_TRUE(static_cast<QLabel*>(single->GetDlgItem(16456))->text().isEmpty());
  // Only the page is grabbed, not the whole wizard, so blue elsewhere in the window cannot disturb
  // the check.
  EXPECT_FALSE(HasColour(single->grab().toImage(), QColor(0, 0, 255)));

  // Esc reaches the wizard as 0x507: the close asks 20633.
  QTest::keyClick(single, Qt::Key_Escape);
  EXPECT_TRUE(prompter.Numbers().contains("20633"));
}

TEST_F(VgnWizardPages, APairShowsEitherAxis) {
  Open(PairNc(QStringLiteral("U")));
  ASSERT_TRUE(dialog.Press(WizardButton::Next));
  // Both axes' results arrive in one text, and the page has to split it: 1300 belongs to the first
  // radio and 1600 to the second.
  core.vgnAfter = QStringLiteral("1300@@1600");
  core.polls = {{0, 40, 5}, {0, 100, 6}};
  ASSERT_TRUE(dialog.Press(WizardButton::StartStop));
  ASSERT_EQ(model.Step(), 40);
  CKYR2SpeedSingleAxisResultConfirmDlg* single = pages.SingleResultPage();
  // The control numbers run against the axis order: 16323 is the first axis and 16322 the second.
  auto* first = static_cast<QRadioButton*>(single->GetDlgItem(16323));
  auto* second = static_cast<QRadioButton*>(single->GetDlgItem(16322));
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(first->isChecked());
  // The label for a single axis gives way to the two radios.
  EXPECT_FALSE(single->GetDlgItem(16319)->isVisible());
  EXPECT_EQ(single->List()->GetItemText(0, 2), "1300");
  second->click();
  EXPECT_EQ(single->m_nPairAxis, 2);
  EXPECT_EQ(single->List()->GetItemText(0, 2), "1600");
  langtest::SaveScreenshot(dialog, "adjust_vgn_40_pair");
}

TEST_F(VgnWizardPages, CurvesOpenOncePerReport) {
  Open(MakeNc({{"X", "Y"}}));
  ToStep20();
  CKYR2ViewOneTimeAdjustData* node = model.Node(0);
  ASSERT_NE(node, nullptr);
  // The node's address travels in wParam. The wizard answers 1 when it has taken the report and 0
  // for a null address, as the last check shows.
  EXPECT_EQ(platform::Send(dialog.GetWindowId(), WM_ADJUST_AXIS_DATA, reinterpret_cast<std::uintptr_t>(node)), 1);
  CKYR2ViewLogicCurveContainerDlg* first = dialog.CurveContainer();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->HasWindow());
  // The same node is reported again. The loop below counts the visible curve windows among all
  // top-level ones, so a second window would be noticed even if CurveContainer() returned only
  // one.
  EXPECT_EQ(platform::Send(dialog.GetWindowId(), WM_ADJUST_AXIS_DATA, reinterpret_cast<std::uintptr_t>(node)), 1);
  int windows = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<CKYR2ViewLogicCurveContainerDlg*>(top) && top->isVisible()) ++windows;
  EXPECT_EQ(windows, 1);
  // Beside the wizard.
  EXPECT_GE(dialog.CurveContainer()->frameGeometry().left(), dialog.frameGeometry().right());
  EXPECT_EQ(platform::Send(dialog.GetWindowId(), WM_ADJUST_AXIS_DATA, 0), 0);
}

// Runs the settings dialog without the wizard: the record, the axis numbers, the core and the
// prompter are set on it directly, and axis 1 of system 1 matches the one in the list.
class VgnSettingsWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    axis.SystemNo1 = 1;
    axis.AxisNo1 = 1;
    axis.NCCurrentValues[kReadVgn1] = QStringLiteral("120");
    axis.NCCurrentValues[kStartVgn1] = QStringLiteral("150");
    axis.UpLimitOrg = QStringLiteral("400");
    settings.AxisList.append(&axis);
    dialog.m_pVGNSettings = &settings;
    dialog.m_nSystemNo = 1;
    dialog.m_nAxisNo = 1;
    dialog.SetCore(&core);
    dialog.SetPrompter(&prompter);
  }
  _stVGNAxisInfo axis;
  _stVGNSettings settings;
  FakeCore core;
  FakePrompter prompter;
  CKYR2SpeedAdjustingSettingsDlg dialog;
};

TEST_F(VgnSettingsWidget, TabsShowOnePageEachAndCancelKeepsTheRecord) {
  // DoModal does not return until the dialog closes, so the steps are given beforehand and run
  // while it is open. A driver has to end with a close, here OnCancel, or the test would hang.
  dialog.SetDriver([this](CKYR2SpeedAdjustingSettingsDlg& d) {
    // The pages stand in tab order, so page p may be visible only while tab p is selected.
    CBaseDialog* pages[4] = {&d.m_dlgObserver, &d.m_dlgShake, &d.m_dlgPrecision, &d.m_dlgVGN};
    for (int tab = 0; tab < 4; ++tab) {
      d.SelectTab(tab);
      QCoreApplication::processEvents();
      for (int p = 0; p < 4; ++p) EXPECT_EQ(pages[p]->isVisible(), p == tab) << tab << " " << p;
      langtest::SaveScreenshot(d, ("adjust_vgn_settings_" + std::to_string(tab)).c_str());
    }
    EXPECT_EQ(static_cast<QLineEdit*>(d.Control(16316))->text(), "150");
    EXPECT_EQ(static_cast<QLabel*>(d.Control(16317))->text(), "120");
    // Two radios are clicked before the cancel, so the zeros checked afterwards show that the
    // choices were dropped and not merely left alone.
    static_cast<QRadioButton*>(d.Control(16314))->click();
    static_cast<QRadioButton*>(d.Control(16308))->click();
    d.OnCancel();
  });
  dialog.DoModal();
  EXPECT_EQ(axis.PreciousDegree, 0);
  EXPECT_EQ(settings.ObserverChoice, 0);
}

TEST_F(VgnSettingsWidget, ARefusedStartPutsTheTextsBackAndOkStoresWhenItCloses) {
  dialog.SetDriver([this](CKYR2SpeedAdjustingSettingsDlg& d) {
    // One above the largest signed 32-bit number; the second attempt uses 2147483647, which is
    // just accepted.
    static_cast<QLineEdit*>(d.Control(16316))->setText("2147483648");
    static_cast<QRadioButton*>(d.Control(16314))->click();
    d.OnBnClickedOk();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(prompter.Numbers(), QStringList{"61210"});
    // The refusal puts the edit field back to the stored "150" and leaves the dialog open.
    EXPECT_EQ(static_cast<QLineEdit*>(d.Control(16316))->text(), "150");
    EXPECT_EQ(axis.PreciousDegree, 0);
    static_cast<QLineEdit*>(d.Control(16316))->setText("2147483647");
    // The radio is not clicked again after the refusal, so the degree of 1 stored at the end shows
    // that its choice survived the failed attempt.
    d.OnBnClickedOk();
  });
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(axis.NCCurrentValues[kStartVgn1], "2147483647");
  EXPECT_EQ(axis.PreciousDegree, 1);
}

TEST_F(VgnSettingsWidget, WithoutARecordTheDefaultsShowAndOkCloses) {
  dialog.m_pVGNSettings = nullptr;
  dialog.SetDriver([](CKYR2SpeedAdjustingSettingsDlg& d) {
    // With no record to read, the current gain shows as -1 and radio 16307 is the one checked.
    EXPECT_EQ(static_cast<QLabel*>(d.Control(16317))->text(), "-1");
    EXPECT_TRUE(static_cast<QRadioButton*>(d.Control(16307))->isChecked());
    d.OnBnClickedOk();
  });
  // OK returns 1, just as with a record, though there is nothing to store.
  EXPECT_EQ(dialog.DoModal(), 1);
}

}  // namespace
