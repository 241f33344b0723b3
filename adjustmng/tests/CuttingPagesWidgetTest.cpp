// The cutting pages offscreen in the wizard on a scripted core: the chain
// of kinds from the G01 result through both further cutting kinds,
// travel-all and the torque check to the lost-motion kind, the program
// dialog's controls by mode, the progress bars, the all-axes result with
// its check list; PNGs adjust_cutting_*.png under build/screenshots.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "CuttingFakes.h"
#include "CuttingWizardPages.h"
#include "GridCtrl.h"
#include "KYR2CheckListCtrl.h"
#include "KYR2CuttingPages.h"
#include "KYR2ViewLogicAdjustWizardDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"
#include "platform/clock.h"

LANGTEST_QT_APPLICATION();

namespace {

using namespace adjustfake;
using namespace adjustmng;

class CuttingWizard : public ::testing::Test {
 protected:
  // Opens the wizard at the axis step given by code. The ports, clock and cutting core are set
  // before OnInitDialog, and the entries are named after it. The G01 settings can be null for
  // other kinds, hence the check.
  void Open(int code) {
    nc = MakeNc({{"X", "Z"}});
    launcher.immediate = false;  // the runs wait for RunHeld
    model.SetNcSysInfo(&nc);
    model.SetProject(&project);
    model.SetProjectId(3);
    model.SetShowDialog(code);
    dialog.SetModel(&model, {&core, &shell, &prompter, &launcher, nullptr, nullptr});
    dialog.SetCuttingRoad(nullptr);
    dialog.CuttingPages()->SetClock(&clock);
    dialog.CuttingPages()->SetCore(&cutting);
    dialog.OnInitDialog();
    dialog.show();
    QCoreApplication::processEvents();
    if (auto* g01 = model.G01Settings()) {
      for (int k = 0; k < g01->AxisList.size(); ++k) {
        g01->AxisList[k]->SystemNo1 = 1;
        // Axis numbers count from 1, list positions from 0.
        g01->AxisList[k]->AxisNo1 = k + 1;
        g01->AxisList[k]->AxisName1 = nc.SysAxisLists[0][k].szAxisName;
      }
    }
  }
  // Ticks only the first axis of the shown axis page.
  void TickFirst() {
    // Leaves the second axis unticked so that each kind has a single axis to run.
    if (CAxisSelectModel* page = model.CurrentAxisPage()) {
      page->SetChecked(0, 0, true);
      page->SetChecked(0, 1, false);
    }
  }
  bool Press(WizardButton button) {
    const bool pressed = dialog.Press(button);
    QCoreApplication::processEvents();
    return pressed;
  }
  // Start, then Stop while the run polls; a held worker then sees the stop.
  void StartAndStop() {
    // The first press only queues the worker, as the launcher holds it, and the second asks for
    // the stop. The worker runs in RunHeld and meets that stop. The percents stay under 100, so no
    // scripted poll reports a finished run.
    ASSERT_TRUE(Press(WizardButton::StartStop));
    ASSERT_TRUE(Press(WizardButton::StartStop));
    cutting.percents = {25, 50};
    launcher.RunHeld();
    QCoreApplication::processEvents();
  }
  // The cast gives both branches one pointer type, as the two pages are of different classes.
  QWidget* Shown(int mode, bool result) const {
    return result ? static_cast<QWidget*>(dialog.CuttingPages()->WholeResultPage(mode))
                  : dialog.CuttingPages()->AdjustingPage(mode);
  }
  void TearDown() override {
    // A test may end with a worker still held, as WriteOnTheG01Page does after its Start. It has
    // to run out before the nodes are deleted.
    launcher.RunHeld();
    for (auto* node : project.nodes) delete node;
  }

  FakeCore core;
  NodeShell shell;
  FakePrompter prompter;
  FakeLauncher launcher;
  FakeProject project;
  FakeCuttingCore cutting;
  platform::ManualClock clock;
  _stNcSysInfo nc;
  // The dialog outlives the model: the model's release closes its curves.
  CKYR2ViewLogicAdjustWizardDlg dialog;
  CAdjustWizardModel model;
};

// Within a kind the steps go up by tens: axis choice, run page, running, result and, for the
// cutting kinds, the result of all axes. The kinds follow as 310, 510, 610, 410, 710 and then 210.
TEST_F(CuttingWizard, NextKindChainFromTheG01Result) {
  Open(310);
  TickFirst();
  ASSERT_TRUE(Press(WizardButton::Next));
  ASSERT_EQ(model.Step(), 320);
  EXPECT_TRUE(Shown(0, false)->isVisible());
  langtest::SaveScreenshot(dialog, "adjust_cutting_320");
  // The worker is held, so the wizard stays at the running step 330 until RunHeld.
  ASSERT_TRUE(Press(WizardButton::StartStop));
  ASSERT_EQ(model.Step(), 330);
  cutting.percents = {25, 40};
  cutting.stage = 2;
  // The hook is called from inside the worker's poll. At 40 percent it handles pending events,
  // takes the picture while the run is still on, and then presses Stop.
  cutting.onPoll = [this](int percent) {
    if (percent == 40) {
      QCoreApplication::processEvents();
      langtest::SaveScreenshot(dialog, "adjust_cutting_330");
      dialog.Press(WizardButton::StartStop);
    }
  };
  launcher.RunHeld();
  // The later legs share this core, so the hook and the stage go back to their defaults.
  cutting.onPoll = nullptr;
  cutting.stage = 1;
  QCoreApplication::processEvents();
  ASSERT_EQ(model.Step(), 340);
  EXPECT_EQ(nc.SysAxisLists[0][0].iAdjust, 4);
  // The result page of all axes with values of both columns.
  _stCuttingG01Info& entry = *model.G01Settings()->AxisList[0];
  // The run was stopped and left the axis at 4, which shows before values only. State 3 is set by
  // hand so that the page fills both columns: 10 to 15 before and 16 to 21 after.
  entry.G01AxisKind = 3;
  for (int i = 0; i < 12; ++i) entry.ExtraTexts[i] = QString::number(10 + i);
  entry.CuttingPrg = QStringLiteral("50");
  entry.CuttingTime = QStringLiteral("200");
  ASSERT_TRUE(Press(WizardButton::Next));
  ASSERT_EQ(model.Step(), 350);
  EXPECT_TRUE(Shown(0, true)->isVisible());
  langtest::SaveScreenshot(dialog, "adjust_cutting_350");

  struct Leg {
    int first;  // the kind's axis step
    const char* picture;
  };
  const Leg legs[] = {{510, "adjust_cutting_520"}, {610, "adjust_cutting_620"}, {410, nullptr}, {710, nullptr}};
  for (const Leg& leg : legs) {
    ASSERT_TRUE(Press(WizardButton::NextKind)) << leg.first;
    ASSERT_EQ(model.Step(), leg.first);
    TickFirst();
    ASSERT_TRUE(Press(WizardButton::Next)) << leg.first;
    ASSERT_EQ(model.Step(), leg.first + 10);
    if (leg.picture) {
      // The kind starting at 510 uses the pages of mode 1 and the one at 610 those of mode 2; the
      // G01 kind above uses mode 0.
      EXPECT_TRUE(Shown(leg.first == 510 ? 1 : 2, false)->isVisible());
      langtest::SaveScreenshot(dialog, leg.picture);
    }
    StartAndStop();
    ASSERT_EQ(model.Step(), leg.first + 30) << leg.first;
    // Only these two legs have a further page with all axes; 410 and 710 go from their result
    // straight to the next kind.
    if (leg.first == 510 || leg.first == 610) {
      // Next axis only asks the node count and ends the engine's file.
      const int checks = shell.nodeCountChecks;
      // The button may refuse the press, so its effect is checked only when it was taken.
      if (dialog.Press(WizardButton::NextAxis)) {
        EXPECT_EQ(model.Step(), leg.first + 30);
        EXPECT_EQ(shell.nodeCountChecks, checks + 1);
      }
      ASSERT_TRUE(Press(WizardButton::Next));
      ASSERT_EQ(model.Step(), leg.first + 40);
      EXPECT_TRUE(Shown(leg.first == 510 ? 1 : 2, true)->isVisible());
      if (leg.first == 510) langtest::SaveScreenshot(dialog, "adjust_cutting_550");
    }
  }
  // Stop was pressed before the worker began, yet the start call is still made; the stop takes
  // effect in the polling after it.
  EXPECT_TRUE(cutting.calls.contains("start travel"));
  ASSERT_EQ(model.Step(), 740);
  ASSERT_TRUE(Press(WizardButton::NextKind));
  EXPECT_EQ(model.Step(), 210);
}

// Step 610 leads to mode 2, so the dialog opens with 20000 and 200, a feed that cannot be edited
// and control 13087 hidden.
TEST_F(CuttingWizard, ProgramDialogAndProgressBars) {
  Open(610);
  TickFirst();
  ASSERT_TRUE(Press(WizardButton::Next));
  CKYR2CuttingAdjustingDlg* page = dialog.CuttingPages()->AdjustingPage(2);
  CKYR2CuttingAjustingCreateDlg& create = page->m_dlgCreate;
  auto* feed = qobject_cast<QLineEdit*>(create.GetDlgItem(13092));
  auto* time = qobject_cast<QLineEdit*>(create.GetDlgItem(13093));
  auto* acceleration = qobject_cast<QLineEdit*>(create.GetDlgItem(13076));
  ASSERT_TRUE(feed && time && acceleration);
  EXPECT_EQ(feed->text(), "20000");
  EXPECT_TRUE(feed->isReadOnly());
  // isVisibleTo asks whether the control would show if its dialog did, so the answer does not
  // depend on the dialog being on screen.
  EXPECT_FALSE(create.GetDlgItem(13087)->isVisibleTo(&create));
  EXPECT_EQ(acceleration->text(), "0.170");
  time->setText("0");
  EXPECT_EQ(acceleration->text(), "");
  // Doubling the time from 200 to 400 halves the acceleration from 0.170 to 0.085. The field
  // follows each edit at once, and a zero time empties it.
  time->setText("400");
  EXPECT_EQ(acceleration->text(), "0.085");
  qobject_cast<QPushButton*>(create.GetDlgItem(13077))->click();
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(create.GetDlgItem(13090))->toPlainText(), "KYROLITH");

  // Stage 1 puts the overall bar half an axis back and shows 16521.
  page->OnAdjustProgress({30, 1, 2, 2, -1});
  auto* overall = qobject_cast<QProgressBar*>(page->GetDlgItem(13070));
  EXPECT_EQ(overall->maximum(), 20);
  EXPECT_EQ(overall->value(), 15);
  EXPECT_EQ(qobject_cast<QLabel*>(page->GetDlgItem(13065))->text(),
            QString::fromStdString(lang::LoadString(16521)));
  EXPECT_FALSE(page->GetDlgItem(13073)->isVisibleTo(page));
  page->OnAdjustProgress({60, 2, 2, 2, -1});
  EXPECT_EQ(overall->value(), 20);
  EXPECT_TRUE(page->GetDlgItem(13073)->isVisibleTo(page));
  EXPECT_EQ(qobject_cast<QProgressBar*>(page->GetDlgItem(13071))->value(), 60);
}

TEST_F(CuttingWizard, WriteOnTheG01Page) {
  Open(310);
  TickFirst();
  ASSERT_TRUE(Press(WizardButton::Next));
  CKYR2CuttingAjustingCreateDlg& create = dialog.CuttingPages()->AdjustingPage(0)->m_dlgCreate;
  EXPECT_FALSE(create.GetDlgItem(13088)->isVisibleTo(&create));
  auto* write = qobject_cast<QPushButton*>(create.GetDlgItem(13094));
  write->click();  // no program text: 20632, nothing written
  EXPECT_EQ(prompter.Numbers(), QStringList{"20632"});
  EXPECT_TRUE(cutting.written.isEmpty());
  qobject_cast<QLineEdit*>(create.GetDlgItem(13079))->setText("O7100");
  qobject_cast<QPlainTextEdit*>(create.GetDlgItem(13090))->setPlainText("(T)\nG91G01X1.F1000\nM30\n");
  write->click();
  // The editor's text has plain line feeds, but the core gets each line ended by carriage return
  // and line feed.
  EXPECT_EQ(cutting.written, QStringList{"O7100|(T)\r\nG91G01X1.F1000\r\nM30\r\n"});
  // Start saves the dialog into the entry.
  qobject_cast<QLineEdit*>(create.GetDlgItem(13092))->setText("7000");
  ASSERT_TRUE(Press(WizardButton::StartStop));
  // The worker is still held here, so the new speed was saved by the press on Start itself and not
  // by the run.
  EXPECT_EQ(model.G01Settings()->AxisList[0]->CuttingSpeed, "7000");
}

TEST(CheckListCtrl, HeaderClicksOnTheControl) {
  CKYR2CheckListCtrl list;
  list.resize(260, 62);
  CCheckListModel& model = list.Model();
  model.InsertColumn(0, "Item", 2, 90);
  model.InsertItem(0, "Travel");
  model.InsertItem(1, "Time");
  model.InsertColumn(1, "$1-X", 2, 80);
  model.InsertColumn(2, "$1-Z", 2, 80);
  model.SetItemText(0, 1, "50");
  model.SetItemText(1, 1, "9");
  model.SetItemText(0, 2, "20");
  model.SetItemText(1, 2, "10");
  // Column 2 is the last one with a tick box, so there are three header images counting column 0.
  // A second call must keep the images it made, which the equal cache keys show.
  list.InitCheckHeader(2);
  ASSERT_EQ(list.HeaderImages().size(), 3);
  const qint64 first = list.HeaderImages()[1].cacheKey();
  list.InitCheckHeader(2);
  EXPECT_EQ(list.HeaderImages()[1].cacheKey(), first) << "one image list";
  list.show();
  // The columns are 90, 80 and 80 wide, so x = 20, 100 and 180 fall into columns 0, 1 and 2, and y
  // = 10 lies in the header.
  const auto click = [&list](int x) { QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(x, 10)); };
  click(20);  // column 0
  // The item column has no box, so a click leaves its image at 0.
  EXPECT_EQ(model.HeaderImage(0), 0);
  click(100);
  click(180);
  EXPECT_TRUE(model.IsTicked(1) && model.IsTicked(2));
  // The minimum comes from row 0 (50 and 20) and the maximum from row 1 (9 and 10), over the
  // ticked columns and compared as numbers.
  EXPECT_EQ(list.GetCheckedRowMin(), "20");
  EXPECT_EQ(list.GetCheckedRowMax(), "10");
  langtest::SaveScreenshot(list, "adjust_cutting_checklist");
  click(180);
  EXPECT_FALSE(model.IsTicked(2));
}

}  // namespace
