// The File menu's ROZ import in the main frame offscreen: the item stands
// after the NC sampling import, and the command opens the file dialog with
// the ROZ filter.

#include "FrameWidgetFixture.h"

#include "lang/language_resource.h"

#include <QFileDialog>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class AtsImportFrame : public mainapptest::FrameWidgetFixture {};

TEST_F(AtsImportFrame, FileMenuItemOpensTheRozFileDialog) {
  Show(1000, 700);
  QMenu* file = nullptr;
  for (QAction* action : frame_->menuBar()->actions()) {
    if (action->menu() && action->menu()->actions().contains(frame_->Action(33008))) file = action->menu();
  }
  ASSERT_NE(file, nullptr);
  const QList<QAction*> items = file->actions();
  const qsizetype sampling = items.indexOf(frame_->Action(33008));
  ASSERT_GE(sampling, 0);
  ASSERT_LT(sampling + 1, items.size());
  EXPECT_EQ(items[sampling + 1]->data().toInt(), 14089) << "after the NC sampling import";

  QString title;
  QStringList filters;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      title = files->windowTitle();
      filters = files->nameFilters();
      files->reject();
    }
  });
  user.start(20);
  frame_->OnCommand(14089);
  user.stop();
  EXPECT_EQ(title, QString::fromStdString(lang::LoadString(14152)));
  ASSERT_FALSE(filters.isEmpty());
  EXPECT_TRUE(filters.join(u' ').contains(QStringLiteral("*.ats"), Qt::CaseInsensitive)) << filters.join(u'|').toStdString();
}

}  // namespace
