// The two main-window messages of the data model, with a fake main window:
// a receiver registered on a QObject of the test's thread.

#include "FakeMainWindow.h"
#include "KYR2ViewDataMng.h"
#include "MainWindowMessages.h"

#include "ProjectFixtures.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using projecttest::MakeNc;
using projecttest::ProgramFolder;

// A main window that records every message and answers the unit request.
class RecordingWindow {
 public:
  struct Received {
    std::uint32_t number;
    std::uintptr_t wParam;
  };
  std::vector<Received> received_;
  _stUnitInfo units_{1, 0};

 private:
  windowtest::FakeMainWindow window_{[this](platform::Message& m) -> std::intptr_t {
    received_.push_back({m.number, m.wParam});
    if (m.number == WM_GET_UNIT_INFO) return datamng::AnswerUnitInfo(m, units_);
    return 1;
  }};
};

int argc = 1;
char name[] = "datamng_tests";
char* argv[] = {name, nullptr};

TEST(MainWindowMessages, WorkerNoticeReachesTheMainWindowWithoutBlockingAWaitingOwner) {
  QCoreApplication app(argc, argv);
  ProgramFolder folder;
  RecordingWindow window;
  CKYR2ViewDataMng mng;
  const int id = mng.NewProject(folder.File("p.kyr"), MakeNc({3, 2}));
  ASSERT_EQ(id, 1);
  // The owner waits for the worker on the main window's own thread: a sent
  // notice would wait for this thread, which waits for the worker.
  mng.DeleteProData(0, id);
  EXPECT_TRUE(window.received_.empty()) << "queued, not delivered while the thread waited";
  QCoreApplication::processEvents();
  ASSERT_EQ(window.received_.size(), 1u);
  EXPECT_EQ(window.received_[0].number, WM_NC_BASIC_INFO_SAVED);
  EXPECT_EQ(window.received_[0].wParam, kNcBasicInfoSavedBit);
}

TEST(MainWindowMessages, WithoutMainWindowTheWorkerStillSaves) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  const int id = mng.NewProject(folder.File("p.kyr"), MakeNc({1}));
  EXPECT_EQ(mng.GetProjectDataPointer(id)->WaitNcBasicInfoSaved(), 1);
  EXPECT_FALSE(datamng::PostNcBasicInfoSaved());
}

TEST(MainWindowMessages, UnitInfo) {
  QCoreApplication app(argc, argv);
  const _stUnitInfo none = datamng::RequestUnitInfo();
  EXPECT_EQ(none.InputUnit, -1) << "no main window";
  EXPECT_EQ(none.DisplayUnit, -1);

  RecordingWindow window;
  _stUnitInfo units = datamng::RequestUnitInfo();
  EXPECT_EQ(units.InputUnit, 1);
  EXPECT_EQ(units.DisplayUnit, 0);

  // From a worker: a blocking call served by this thread's event loop.
  std::atomic<bool> done{false};
  _stUnitInfo fromWorker;
  std::thread worker([&] {
    fromWorker = datamng::RequestUnitInfo();
    done = true;
  });
  for (int i = 0; i < 100000 && !done; ++i) QCoreApplication::processEvents();
  worker.join();
  EXPECT_EQ(fromWorker.InputUnit, 1);

  window.units_ = _stUnitInfo{};
  units = datamng::RequestUnitInfo();
  EXPECT_EQ(units.InputUnit, -1) << "a main window without units writes nothing";
  platform::Message null;
  EXPECT_EQ(datamng::AnswerUnitInfo(null, _stUnitInfo{0, 0}), 0);
}

}  // namespace
