#pragma once
// The fixture of the main frame's widget tests: a frame on a data manager
// of the test's own folders (program folder, registry, data), a fake
// application object and node windows of plain colour.

#include "KYR2ViewDataMng.h"
#include "MainAppFixtures.h"
#include "MainFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

namespace mainapptest {

class FakeApp : public IMainApp {
 public:
  std::vector<QString> opened;
  std::vector<QString> messages;
  QStringList recent;
  QStringList RecentFiles() const override { return recent; }
  void OpenDocumentFile(const QString& path) override { opened.push_back(path); }
  void AddToRecentFileList(const QString&) override {}
  int DoMessageBox(const QString& text, unsigned int) override {
    messages.push_back(text);
    return 1;
  }
};

// Every node gets a plain coloured window, as the NC basic-information
// dialog and the graph container will.
class PlainWindows : public INodeWindowFactory {
 public:
  NodeWindow Create(const _stNodeMsg& node, CKYR2ViewDataMng*) override {
    auto* widget = new QWidget;
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor::fromHsv((node.ProjectID * 40) % 360, 90, 230));
    widget->setPalette(palette);
    return {widget, node.FunctionKind == 1, 0};
  }
};

class FrameWidgetFixture : public testing::Test {
 protected:
  void SetUp() override {
    dataMng_ = std::make_unique<CKYR2ViewDataMng>();
    dataMng_->Initialize();
    NewFrame();
  }
  void TearDown() override { frame_.reset(); }

  // A frame of its own on the same data manager and stores, as after a restart.
  void NewFrame() {
    frame_.reset();
    CMainFrame::Context context;
    context.dataMng = dataMng_.get();
    context.app = &app_;
    context.factory = &windows_;
    frame_ = std::make_unique<CMainFrame>(context);
    ASSERT_TRUE(frame_->OnCreate());
  }
  void Show(int width, int height) {
    frame_->resize(width, height);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
  }
  int OpenNcBasicInfo(int projectId) {
    _stNodeMsg node;
    node.DataID = 0;
    node.FunctionKind = 1;
    node.ProjectID = projectId;
    return frame_->OnOpenNodeWindow(node, 0);
  }
  void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  AppFolders folders_{ConfigText("")};
  FakeApp app_;
  PlainWindows windows_;
  std::unique_ptr<CKYR2ViewDataMng> dataMng_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace mainapptest
