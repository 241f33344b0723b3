// The folder picker: its fixed layout, the hidden text lines, the path it
// opens on, and Cancel keeping the caller's path.

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "BrowseDlg.h"
#include "langtest/GuiTestApp.h"

namespace {

TEST(FolderBrowser, OpensOnThePathWithFixedClientAndNoTextLines) {
  QTemporaryDir folder;
  QFileDialog dialog;
  BrowseDlg::Prepare(dialog, folder.path(), 0);
  // Child widgets report themselves invisible until their dialog is shown, so without this call
  // the label check below would pass without proving anything.
  dialog.show();
  EXPECT_EQ(dialog.size(), QSize(BrowseDlg::kClientSize, BrowseDlg::kClientSize));
  EXPECT_EQ(BrowseDlg::m_bShowTips, 0);
  // Canonical paths resolve symbolic links, so two spellings of the same temporary folder compare
  // equal.
  EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
  for (QLabel* label : dialog.findChildren<QLabel*>()) EXPECT_FALSE(label->isVisible()) << label->objectName().toStdString();
  // The folder view takes the room above the buttons.
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  int viewBottom = 0;
  for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
    // The views are nested at different depths, so each bottom edge is mapped to dialog
    // coordinates before comparing.
    if (view->isVisible()) viewBottom = std::max(viewBottom, view->mapTo(&dialog, QPoint(0, view->height())).y());
  }
  EXPECT_GT(viewBottom, dialog.height() / 2);
  EXPECT_LE(viewBottom, buttons->mapTo(&dialog, QPoint(0, 0)).y());
  langtest::SaveScreenshot(dialog, "folder_browser");
}

TEST(FolderBrowser, KeepsTextLinesWhenAsked) {
  QFileDialog dialog;
  BrowseDlg::Prepare(dialog, QString(), 1);
  dialog.show();
  int visible = 0;
  // Counterpart of the hidden-label check: it shows that the labels vanish because of the flag,
  // not because the dialog has none.
  for (QLabel* label : dialog.findChildren<QLabel*>()) visible += label->isVisible() ? 1 : 0;
  EXPECT_GT(visible, 0);
}

TEST(FolderBrowser, CancelKeepsThePathAndOkTakesTheFolder) {
  QTemporaryDir folder;
  QString path = QStringLiteral("/kept/path");
  // ShowBrowseDlg blocks until the dialog closes, so the answer is queued beforehand and the timer
  // fires inside the modal loop.
  QTimer::singleShot(200, [] {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) d->reject();
  });
  EXPECT_FALSE(BrowseDlg::ShowBrowseDlg(nullptr, path, 0));
  EXPECT_EQ(path, QStringLiteral("/kept/path"));

  path = folder.path();
  QTimer::singleShot(200, [] {
    // QFileDialog makes accept protected, so it is called by name through the meta-object system.
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) QMetaObject::invokeMethod(d, "accept");
  });
  EXPECT_TRUE(BrowseDlg::ShowBrowseDlg(nullptr, path, 0));
  EXPECT_EQ(QDir(path).canonicalPath(), QDir(folder.path()).canonicalPath());
}

}  // namespace
