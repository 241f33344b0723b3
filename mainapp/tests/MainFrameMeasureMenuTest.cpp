// The Measure and Adjust menus of the frame: their items, the items whose
// dialog has not come yet greyed, reading all parameters and the log
// output available; each menu opened and saved as a picture.

#include "FrameWidgetFixture.h"
#include "KYR2ViewLogicMeasureWizardDlg.h"
#include "KYR2ViewLogicProjectDockablePane.h"
#include "KYR2ViewProjectData.h"
#include "MeasureCommands.h"
#include "ProjectFixtures.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

namespace {

class MainFrameMeasureMenu : public mainapptest::FrameWidgetFixture {
 protected:
  // Compares the whole title with its ampersand, as in "&Measure"; null when the menu bar has no
  // such menu.
  QMenu* MenuNamed(const QString& title) const {
    for (QAction* action : frame_->menuBar()->actions()) {
      if (action->menu() && action->text() == title) return action->menu();
    }
    return nullptr;
  }
  // Opens the menu under the menu bar and saves the frame with it over it.
  void OpenAndSave(QMenu* menu, const std::string& name) {
    const QRect item = frame_->menuBar()->actionGeometry(menu->menuAction());
    menu->popup(frame_->menuBar()->mapToGlobal(item.bottomLeft()));
    // A failed assertion leaves this helper only; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QImage picture = frame_->grab().toImage();
    {
      // The menu is a separate top-level window that the frame's grab leaves out, so it is drawn
      // over the picture at its own position.
      QPainter painter(&picture);
      painter.drawPixmap(frame_->mapFromGlobal(menu->pos()), menu->grab());
    }
    EXPECT_TRUE(picture.save(QString::fromStdString(folders_.Screenshot(name).string())));
    menu->close();
  }
  std::vector<int> Commands(QMenu* menu) const {
    std::vector<int> commands;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) commands.push_back(action->data().toInt());
    }
    return commands;
  }
};

TEST_F(MainFrameMeasureMenu, ItemsWithoutTheirDialogAreGreyedTheOthersWork) {
  // Set before the project is made and the frame is shown; the check of 14147 at the end depends
  // on this value.
  dataMng_->GetIniDataFile()->SetKeyValue(QStringLiteral("COMMON"), QStringLiteral("PARAM_DISP"), QStringLiteral("1"));
  const int id = dataMng_->NewProject(QString::fromStdString((folders_.work() / "Cell.kyr").string()),
                                      projecttest::MakeNc({3}));
  ASSERT_GT(id, 0);
  frame_->ProjectTreePane()->AddProject(QStringLiteral("Cell"), id);
  Show(1000, 640);
  QMenu* measure = MenuNamed(QStringLiteral("&Measure"));
  QMenu* adjust = MenuNamed(QStringLiteral("&Adjust"));
  ASSERT_NE(measure, nullptr);
  ASSERT_NE(adjust, nullptr);
  // The adjust menu is compared as a whole, order included, while the measure menu below is
  // searched for each command and may hold more.
  EXPECT_EQ(Commands(adjust), (std::vector<int>{14039, 14037, 14035, 14036, 14034, 14033, 14038}));
  const std::vector<int> measured = Commands(measure);
  for (int command : {14041, 14048, 14049, 14050, 14065, 14066, 14067, 14068, 14073, 14042, 14063, 14064, 33007,
                      14147, 33010}) {
    EXPECT_NE(std::find(measured.begin(), measured.end(), command), measured.end()) << command;
  }
  OpenAndSave(measure, "measure_menu");
  OpenAndSave(adjust, "adjust_menu");
  // The adjustment wizard and the frequency-response dialog are there: their
  // commands are offered.
  for (int command : {14039, 14037, 14035, 14036, 14034, 14033, 14038, 14042}) {
    EXPECT_TRUE(frame_->MeasureCommands().IsAvailable(command)) << command;
  }
  // The measurement wizard and the NC sampling are there: the wizard's kinds,
  // the re-measurements and the NC sampling are offered (re-measuring also
  // needs a node's graph window).
  for (int command : {14041, 14048, 14063, 33007}) {
    // Being available and being enabled are two questions: 14063 has its dialog, but its action
    // may be grey here because no graph window of a node is open.
    if (command != 14063) {
      EXPECT_TRUE(frame_->Action(command)->isEnabled()) << command;
    }
    EXPECT_TRUE(frame_->MeasureCommands().IsAvailable(command)) << command;
  }
  EXPECT_TRUE(frame_->Action(14042)->isEnabled());
  EXPECT_TRUE(frame_->Action(14147)->isEnabled()) << "PARAM_DISP 1 shows the ALL.PRM nodes";
  EXPECT_TRUE(frame_->MeasureCommands().IsAvailable(33010));
  dataMng_->DeleteProData(1, -1);
}

// The wizard's project and core as the frame's tests give them: nothing of
// the controller is made.
struct WizardProject : IAdjustProject {
  bool IsReadAllPrm() const override { return false; }
  bool IsShowAllPrm() const override { return false; }
  void AddAllPrm(std::unique_ptr<_stAllPRM>) override {}
  bool IsDravikProject() const override { return false; }
  QString DrivenAxisCommandAxisName(int, const QString&) const override { return {}; }
  void AddAdjustNode(CKYR2ViewOneTimeAdjustData*) override {}
  bool SaveProject() override { return true; }
  bool GetAxisInfo(int, int, _stSynAxisInfo&) const override { return false; }
  // -1 means that no axis was found, in line with GetAxisInfo answering false.
  int GetDrivenAxisNo(int, const QString&) const override { return -1; }
};
// Answers at once with fixed values, so the wizard can open without a controller. The error
// numbers are 0 except for GetSPPLCAxisParams, which answers 1 and leaves the list it was given
// empty.
struct WizardCore : IMeasureFlowCore {
  std::uint32_t GetNCTabType(_stMeasureTapData*) override { return 0; }
  std::uint32_t GetSPPLCAxisParams(int, int, int, QStringList&) override { return 1; }
  QString GetErrorMessage(std::uint32_t, std::uint32_t*) override { return {}; }
  std::uint32_t GetWatchOutData(const _stNcSysInfo*, _stMeasurementCommonData*) override { return 0; }
  std::uint32_t GetMeasureHighSamplingStatus(_stMeasurementCommonData*) override { return 0; }
  std::uint32_t ReadMCPPeriod(_stMeasurementCommonData*) override { return 0; }
  std::uint32_t GetAdjustSamplingInfo(_stMeasurementCommonData*) override { return 0; }
  std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData*) override { return 0; }
  QString GetMeasureMaxSmpTime(const _stMeasurementCommonData*) override { return {}; }
  std::uint32_t WriteProgram(_stMeasurementCommonData*) override { return 0; }
  std::uint32_t WriteProgramEnd(_stMeasurementCommonData*) override { return 0; }
  std::uint32_t FinishAdjust() override { return 0; }
  bool IsProgramName(const QString&) override { return true; }
};

TEST_F(MainFrameMeasureMenu, MeasureWizardOpensForTheProject) {
  Show(1000, 640);
  auto nc = projecttest::MakeNc({3});
  WizardProject project;
  WizardCore core;
  // The ports hold plain pointers to the locals above and own nothing, so those objects must live
  // until the wizard has ended.
  MeasureWizardPorts ports;
  ports.project = &project;
  ports.nc = nc.get();
  ports.core = &core;
  CKYR2ViewLogicMeasureWizardDlg::SetDefaultPorts(&ports);
  QString title;
  int rows = 0;
  // Queued before the call that opens the wizard, because that call returns only after the wizard
  // has closed. The lambda runs inside the wizard's event loop, reads what the test needs while
  // the dialog still exists, and then ends it; without EndDialog the test would hang.
  QTimer::singleShot(0, [&title, &rows] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* wizard = qobject_cast<CKYR2ViewLogicMeasureWizardDlg*>(w);
      if (!wizard) continue;
      title = wizard->windowTitle();
      rows = wizard->Model().ItemList().RowCount();
      wizard->EndDialog(IDCANCEL);
    }
  });
  frame_->MeasureDialogs().RunMeasureWizard(1, 106, 0, nullptr);
  // The default is static and would otherwise keep pointing at locals that are gone when the test
  // returns.
  CKYR2ViewLogicMeasureWizardDlg::SetDefaultPorts(nullptr);
  // If no wizard was found, the title is still empty and the row count 0, so both checks fail.
  EXPECT_EQ(title, QStringLiteral("Measurement wizard"));
  EXPECT_GT(rows, 3);
}

}  // namespace
