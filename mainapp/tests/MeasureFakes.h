#pragma once
// Fakes of the measurement commands' dialogs: the wizards and dialogs as a
// record of what opened, the preparation and the waiting dialog as a worker
// while the GUI thread answers its messages, and the graph windows'
// template saves.

#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"
#include "MeasureCommandParts.h"
#include "ProjectCommandParts.h"

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace measuretest {

class FakeDialogs : public IMeasureDialogs {
 public:
  bool has = true;
  std::vector<std::string> opened;
  int mode = -1;
  int nodeType = -1;
  CKYR2ViewOneTimeAdjustData* node = nullptr;  // valid during the call only
  int copiedNodeType = -1;
  QString copiedAxis;
  int preparations = 0;

  bool HasDialog(Kind) const override { return has; }
  // The worker runs while the GUI thread answers what it sends.
  void RunPreparation(const std::function<void(platform::WindowId)>& work) override {
    ++preparations;
    std::atomic<bool> done = false;
    std::thread worker([&] {
      work(0);
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
  }
  void ShowAdjustWizard(int step, int projectId) override {
    opened.push_back("adjust " + std::to_string(step) + " " + std::to_string(projectId));
  }
  void RunMeasureWizard(int projectId, int type, int m, CKYR2ViewOneTimeAdjustData* n) override {
    opened.push_back("measure " + std::to_string(type) + " " + std::to_string(projectId));
    nodeType = type;
    mode = m;
    node = n;
    copiedNodeType = n ? n->GetNodeType() : -1;
    copiedAxis = n ? n->GetNodeName(1) : QString();
  }
  void RunFrequencyResponse(int projectId) override { opened.push_back("frs " + std::to_string(projectId)); }
  void StartNcSampling(int projectId) override { opened.push_back("ncs " + std::to_string(projectId)); }
};

// The waiting dialog: the worker runs while the GUI thread answers its
// messages; the ends the worker posts to this wait's id are counted, also
// those that would arrive after the wait.
class FakeWaiting : public IProjectDialogs {
 public:
  std::vector<int> endsPerWait;
  std::vector<unsigned int> texts;

  std::optional<QString> SaveProjectFileName(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<QString> OpenProjectFileName(const QString&, const QString&) override { return {}; }
  std::optional<SaveAsChoice> ChooseSaveAs(const QString&, const QStringList&, const QList<_stNodeMsg>&,
                                           const QStringList&) override {
    return {};
  }
  void RunBehindWaitingDialog(unsigned int textId, const std::function<void(platform::WindowId)>& work) override {
    texts.push_back(textId);
    static platform::WindowId nextId = 0x6100;
    const platform::WindowId id = ++nextId;
    std::atomic<int> ends = 0;
    QObject context;
    platform::RegisterReceiver(id, &context, [&](platform::Message& m) {
      if (m.number == framesent::WM_ADJUST_THREAD_END) ++ends;
      return std::intptr_t{1};
    });
    std::atomic<bool> done = false;
    std::thread worker([&] {
      work(id);
      done = true;
    });
    while (!done || ends == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    QCoreApplication::processEvents();
    platform::UnregisterReceiver(id);
    endsPerWait.push_back(ends);
  }
};

class FakeProjectWindows : public IProjectWindows {
 public:
  int templatesSaved = 0;
  std::vector<GraphWindowRecord> Records() const override { return {}; }
  void RetargetRecord(std::uintptr_t, int, int) override {}
  void SetDocumentTitle(std::uintptr_t, const QString&) override {}
  void RemoveWindowsOfProject(int) override {}
  void RemoveProjectFromCompare(int) override {}
  void SaveCurveTemplates() override { ++templatesSaved; }
};

}  // namespace measuretest
