// KYR2Main's Adjust menu against a kyr-ncsim of the demo machine that this
// test starts (private socket, discovery on 127.0.0.1 on ports of its own,
// stopped by its PID): the menu's speed-loop item prepares the NC, reads its
// parameters into an ALL.PRM node behind the initialising dialog and opens
// the wizard on the project's axes; Cancel closes it after 20633. The
// wizard is saved as build/screenshots/adjust_menu_wizard.png.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>

#include "FrameWidgetFixture.h"
#include "KYR2ViewLogicAdjustWizardDlg.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewLogicNCAxisSelectDlg.h"
#include "KYR2ViewLogicProjectDockablePane.h"
#include "KYR2ViewProjectData.h"
#include "ProjectCommands.h"
#include "SimulatedNc.h"
#include "langtest/GuiTestApp.h"

LANGTEST_QT_APPLICATION();

namespace {

namespace fs = std::filesystem;
using adjustmng::WizardButton;

class AdjustMenuOnNcsim : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(nc_.Start(folders_, mainapptest::SimulatedNc::Operator::kSimulated), "") << "kyr-ncsim did not start";

    // The project as a user makes it: connected to the NC, its axes read.
    project_ = (folders_.work() / "demo.kyr").string();
    const auto made = kyrtest::RunProcess({KYR_SHELL_PROGRAM, "new", "--connect", "127.0.0.1", "--to", project_});
    ASSERT_EQ(made.exit_code, 0) << made.output;

    CKYR2ViewLogicControlMng& controller = CKYR2ViewLogicControlMng::GetInstance();
    mng_ = controller.GetDataMng();
    mng_->Initialize();
    CMainFrame::Context context;
    context.dataMng = mng_;
    context.core = controller.GetCoreIF();
    context.app = &app_;
    context.factory = &windows_;
    context.controller = &controller;
    frame_ = std::make_unique<CMainFrame>(context);
    ASSERT_TRUE(frame_->OnCreate());
    frame_->resize(1000, 640);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
  }

  void TearDown() override {
    frame_.reset();
    if (mng_) mng_->DeleteProData(1, -1);
    CKYR2ViewLogicControlMng::GetInstance().CloseNCHandle();
    nc_.Stop();
  }

  mainapptest::AppFolders folders_{std::nullopt};
  mainapptest::SimulatedNc nc_;
  std::string project_;
  CKYR2ViewDataMng* mng_ = nullptr;
  mainapptest::FakeApp app_;
  mainapptest::PlainWindows windows_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(AdjustMenuOnNcsim, TheSpeedLoopItemOpensTheWizardOnTheProjectsAxes) {
  ASSERT_EQ(frame_->ProjectCommands().OpenProjectByPath(QString::fromStdString(project_)), 1);
  const int projectId = frame_->ProjectTreePane()->GetSelProjectID();
  ASSERT_GT(projectId, 0);
  CKYR2ViewProjectData* project = mng_->GetProjectDataPointer(projectId);
  ASSERT_NE(project, nullptr);
  const int allPrmBefore = project->GetAllPrmCount();

  // What the modal dialogs showed: the wizard's first frame, every box.
  int step = -1;
  QStringList row, axes, boxes;
  bool saved = false;
  // Boxes are answered with their first button (OK or Yes); the wizard is
  // looked at once, then cancelled (its 20633 box comes in a nested loop,
  // so boxes have a timer of their own).
  QTimer boxTimer;
  QObject::connect(&boxTimer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    boxes.append(box->text());
    QAbstractButton* first = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->button(QMessageBox::Yes);
    if (first) first->click(); else box->reject();
  });
  QTimer wizardTimer;
  QObject::connect(&wizardTimer, &QTimer::timeout, [&] {
    auto* wizard = qobject_cast<CKYR2ViewLogicAdjustWizardDlg*>(QApplication::activeModalWidget());
    if (!wizard || !wizard->isVisible() || !QTest::qWaitForWindowExposed(wizard)) return;
    if (!saved) {
      saved = wizard->grab().save(QString::fromStdString(folders_.Screenshot("adjust_menu_wizard").string()));
      step = wizard->Model()->Step();
      for (const WizardButton b : wizard->Model()->Frame().row) row.append(QString::fromLatin1(adjustmng::ButtonWord(b)));
      if (CKYR2ViewLogicNCAxisSelectDlg* page = wizard->CurrentAxisPage()) {
        for (int k = 0; k < 8; ++k) {
          if (QCheckBox* box = page->AxisCheck(0, k); box && box->isVisibleTo(page)) axes.append(box->text());
        }
      }
    }
    wizard->Press(WizardButton::Cancel);
  });
  // Nothing may hang the test: every dialog still open then is rejected.
  QTimer::singleShot(90000, [&] {
    ADD_FAILURE() << "a dialog was still open after 90 s";
    wizardTimer.stop();
    while (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject(); else modal->close();
      QApplication::processEvents();
    }
  });
  boxTimer.start(50);
  wizardTimer.start(100);
  QAction* item = frame_->Action(14039);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  boxTimer.stop();
  wizardTimer.stop();

  EXPECT_TRUE(saved);
  EXPECT_EQ(step, 10);
  EXPECT_EQ(row, (QStringList{"next", "cancel"}));
  EXPECT_EQ(axes, (QStringList{"X", "Y", "Z"}));
  EXPECT_EQ(boxes, QStringList{QStringLiteral("Close the adjustment wizard?")}) << boxes.join(u'\n').toStdString();
  EXPECT_TRUE(app_.messages.empty()) << app_.messages.front().toStdString();
  // The initialising worker read the NC's parameters into a new node.
  EXPECT_EQ(project->GetAllPrmCount(), allPrmBefore + 1);
}

}  // namespace
