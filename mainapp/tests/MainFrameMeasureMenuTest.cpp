// The Measure and Adjust menus of the frame: their items, the items whose
// dialog has not come yet greyed, reading all parameters and the log
// output available; each menu opened and saved as a picture.

#include "FrameWidgetFixture.h"
#include "KYR2ViewLogicProjectDockablePane.h"
#include "KYR2ViewProjectData.h"
#include "MeasureCommands.h"
#include "ProjectFixtures.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>

namespace {

class MainFrameMeasureMenu : public mainapptest::FrameWidgetFixture {
 protected:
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QImage picture = frame_->grab().toImage();
    {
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
  // The background NC sampling is there.
  EXPECT_TRUE(frame_->MeasureCommands().IsAvailable(33007));
  // No wizard or dialog of these is built yet: greyed with a project open.
  for (int command : {14041, 14048, 14063}) {
    EXPECT_FALSE(frame_->Action(command)->isEnabled()) << command;
    EXPECT_FALSE(frame_->MeasureCommands().IsAvailable(command)) << command;
  }
  EXPECT_TRUE(frame_->Action(14147)->isEnabled()) << "PARAM_DISP 1 shows the ALL.PRM nodes";
  EXPECT_TRUE(frame_->MeasureCommands().IsAvailable(33010));
  dataMng_->DeleteProData(1, -1);
}

}  // namespace
