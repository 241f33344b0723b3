// The wizard dialog offscreen: the frame at steps 10, 310 and 710 saved as
// PNGs, the current step label in its colour, ticking and pressing through
// the widgets.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "AdjustFakes.h"
#include "KYR2ViewLogicAdjustWizardDlg.h"
#include "KYR2ViewLogicCurveContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewLogicNCAxisSelectDlg.h"
#include "langtest/GuiTestApp.h"

LANGTEST_QT_APPLICATION();

namespace {

using namespace adjustfake;
using namespace adjustmng;

class AdjustWizardWidget : public ::testing::Test {
 protected:
  void Open(int code) {
    nc = MakeNc({{"X", "Y", "Z"}, {"B"}}, 0b10);
    model.SetNcSysInfo(&nc);
    model.SetProject(&project);
    model.SetProjectId(3);
    model.SetShowDialog(code);
    dialog.SetModel(&model, {&core, &shell, &prompter, &launcher, nullptr, &hooks});
    dialog.OnInitDialog();
    dialog.show();
    QCoreApplication::processEvents();
  }
  FakeCore core;
  FakeShell shell;
  FakePrompter prompter;
  FakeLauncher launcher;
  FakeHooks hooks;
  FakeProject project;
  _stNcSysInfo nc;
  // The model goes first: its release closes the dialog's curve window.
  CKYR2ViewLogicAdjustWizardDlg dialog;
  CAdjustWizardModel model;
};

// A pixel of the current label's text has its colour.
bool HasColour(const QImage& image, const QRect& area, QColor colour) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (QColor(image.pixel(x, y)) == colour) return true;
    }
  }
  return false;
}

TEST_F(AdjustWizardWidget, Step10) {
  Open(10);
  ASSERT_EQ(model.Step(), 10);
  const QImage image = langtest::SaveScreenshot(dialog, "adjust_wizard_10");
  QLabel* current = dialog.StepLabel(0);
  EXPECT_TRUE(HasColour(image, current->geometry(), QColor(255, 111, 40)));
  EXPECT_FALSE(HasColour(image, dialog.StepLabel(1)->geometry(), QColor(255, 111, 40)));
  EXPECT_TRUE(dialog.Button(WizardButton::Next)->isVisible());
  EXPECT_FALSE(dialog.Button(WizardButton::Back)->isVisible());
  ASSERT_NE(dialog.CurrentAxisPage(), nullptr);
  EXPECT_EQ(dialog.CurrentAxisPage()->AxisCheck(1, 0)->text(), QStringLiteral("B"));
  // The mark from VGN down to LMC shows; the other kinds' marks do not.
  ASSERT_NE(dialog.GetDlgItem(13017), nullptr);
  EXPECT_TRUE(dialog.GetDlgItem(13017)->isVisible());
  EXPECT_LT(dialog.GetDlgItem(13017)->geometry().bottom(), dialog.GetDlgItem(13010)->geometry().top());
  for (unsigned int id = 13018; id <= 13022; ++id) EXPECT_FALSE(dialog.GetDlgItem(id)->isVisible()) << id;
}

TEST_F(AdjustWizardWidget, Step310TicksAndPresses) {
  Open(310);
  auto* page = dialog.CurrentAxisPage();
  ASSERT_NE(page, nullptr);
  page->AllCheck()->click();  // all off
  EXPECT_FALSE(page->AxisCheck(0, 0)->isChecked());
  page->AxisCheck(0, 1)->click();
  langtest::SaveScreenshot(dialog, "adjust_wizard_310");
  EXPECT_TRUE(dialog.Press(WizardButton::Next));
  EXPECT_EQ(model.Step(), 320);
  EXPECT_EQ(nc.SysAxisLists[0][1].iAdjust, 2);
  EXPECT_EQ(nc.SysAxisLists[0][0].iAdjust, 1);
  EXPECT_FALSE(dialog.Press(WizardButton::Next));
}

TEST_F(AdjustWizardWidget, Step710) {
  Open(710);
  ASSERT_EQ(model.Step(), 710);
  langtest::SaveScreenshot(dialog, "adjust_wizard_710");
  EXPECT_FALSE(dialog.CurrentAxisPage()->AllCheck()->isVisible());
  EXPECT_TRUE(dialog.Press(WizardButton::Next));
  EXPECT_EQ(model.Step(), 720);
  langtest::SaveScreenshot(dialog, "adjust_wizard_720");
}

// The result steps' rows ("Measure again", "Next axis", "Next kind") show
// their whole texts, side by side within the window.
TEST_F(AdjustWizardWidget, ResultRowsShowTheirWholeTexts) {
  for (int step : {40, 240, 340, 440, 50, 740}) {
    SCOPED_TRACE(step);
    Open(step / 100 * 100 + 10);
    model.SetStep(step);
    QCoreApplication::processEvents();
    QRect taken;
    int shown = 0;
    for (WizardButton which : {WizardButton::Redo, WizardButton::NextAxis, WizardButton::Next, WizardButton::Back,
                               WizardButton::Finish, WizardButton::NextKind}) {
      QPushButton* button = dialog.Button(which);
      if (!button->isVisible()) continue;
      ++shown;
      EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
      EXPECT_TRUE(dialog.rect().contains(button->geometry()));
      EXPECT_FALSE(taken.intersects(button->geometry()));
      taken = taken.united(button->geometry());
    }
    EXPECT_GE(shown, 2);
    if (step == 340) langtest::SaveScreenshot(dialog, "adjust_wizard_340");
  }
}

// A reported node opens its curves beside the wizard; one with sampled data
// first moves the wizard to the screen's left edge, to leave them room.
TEST_F(AdjustWizardWidget, ANodeWithSampledDataMovesTheWizardLeft) {
  Open(10);
  dialog.move(300, 40);
  QCoreApplication::processEvents();
  CKYR2ViewOneTimeAdjustData* node = model.Node(0);
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(dialog.OnAdjustAxisData(node), 1);
  EXPECT_EQ(dialog.pos(), QPoint(300, 40));
  ASSERT_EQ(node->SetSampledData("1,2\n", 4), 1);
  ASSERT_EQ(dialog.OnAdjustAxisData(node), 1);
  EXPECT_EQ(dialog.pos(), QPoint(5, 40));
  ASSERT_NE(dialog.CurveContainer(), nullptr);
  EXPECT_TRUE(dialog.CurveContainer()->HasWindow());
  dialog.CloseCurveContainer();
}

// Finish's read of the NC's parameters: on a thread of its own behind the
// waiting dialog, the node made on the GUI thread once it is done.
TEST_F(AdjustWizardWidget, FinishReadsTheParametersOffTheGuiThread) {
  struct ThreadCore : FakeCore {
    std::thread::id reader;
    std::uint32_t ReadAllPrm(QByteArray& text) override {
      reader = std::this_thread::get_id();
      // The GUI thread paints the waiting dialog meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      return FakeCore::ReadAllPrm(text);
    }
  };
  struct ThreadProject : FakeProject {
    std::thread::id adder;
    void AddAllPrm(std::unique_ptr<_stAllPRM> record) override {
      adder = std::this_thread::get_id();
      FakeProject::AddAllPrm(std::move(record));
    }
  };
  ThreadCore slowCore;
  ThreadProject threadProject;
  threadProject.showAllPrm = true;
  nc = MakeNc({{"X"}});
  model.SetNcSysInfo(&nc);
  model.SetProject(&threadProject);
  model.SetProjectId(3);
  model.SetShowDialog(10);
  dialog.SetModel(&model, {&slowCore, &shell, &prompter, &launcher, nullptr, &hooks});
  dialog.OnInitDialog();
  dialog.show();
  ASSERT_TRUE(dialog.Press(WizardButton::Next));
  ASSERT_TRUE(dialog.Press(WizardButton::StartStop));
  model.OnMessage(WM_ADJUST_RESULT, 0, 0);
  ASSERT_TRUE(dialog.Press(WizardButton::Next));
  ASSERT_EQ(model.Step(), 50);
  QWidget* waiting = nullptr;
  QTimer::singleShot(50, [&] {
    waiting = QApplication::activeModalWidget();
    if (waiting) langtest::SaveScreenshot(*waiting, "adjust_wizard_finish_waiting");
  });
  prompter.answers = {kIdYes};
  ASSERT_TRUE(dialog.Press(WizardButton::Finish));
  EXPECT_EQ(prompter.Numbers(), QStringList{"16499"});
  EXPECT_NE(waiting, nullptr) << "no waiting dialog while the NC was read";
  EXPECT_NE(slowCore.reader, std::thread::id{});
  EXPECT_NE(slowCore.reader, std::this_thread::get_id());
  ASSERT_EQ(threadProject.allPrm.size(), 1u);
  EXPECT_EQ(threadProject.adder, std::this_thread::get_id());
  EXPECT_TRUE(model.Ended());
}

}  // namespace
