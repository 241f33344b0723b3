// The window-message router: synchronous and queued messages between
// receivers on the GUI thread, worker threads and QThreads.

#include "platform/message_router.h"

#include <testsupport/test_support.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::Message;
using platform::MessageHandler;
using platform::WindowId;

// One QApplication for the whole test process.
class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }
  // Lets a test end the application early. TearDown may still run afterwards, since resetting an
  // empty pointer does nothing.
  static void DestroyApplication() { app_.reset(); }

 private:
  // QApplication takes argc by reference and needs argc and argv for its whole life, so they are
  // static rather than locals of SetUp.
  static inline int argc_ = 1;
  static inline char name_[] = "platform_qt_tests";
  static inline char* argv_[] = {name_, nullptr};
  static inline std::unique_ptr<QApplication> app_;
};

// The variable exists for its initializer, which registers the environment before main starts.
[[maybe_unused]] testing::Environment* const kQtEnvironment =
    testing::AddGlobalTestEnvironment(new QtEnvironment);  // gtest takes ownership

// Counts up from 100, so tests do not share ids and never get 0, which RegisterReceiver refuses.
// The counter is atomic because a worker thread calls this too.
WindowId NextId() {
  static std::atomic<WindowId> next{100};
  return next++;
}

// Needs a living application, as it asks the instance for its thread.
bool OnGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Runs the GUI thread's events until done() holds; false on timeout.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so a result that came with the last round of
  // events still counts as success.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Gives the workers time to run instead of spinning on the event queue.
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A receiver with its own context object on the constructing thread,
// unregistered again when the object dies.
class ScopedReceiver {
 public:
  // A constructor cannot return the outcome of the registration, so it is kept for registered().
  explicit ScopedReceiver(MessageHandler handler) : id_(NextId()) {
    registered_ = platform::RegisterReceiver(id_, &context_, std::move(handler));
  }
  // Runs before context_ is destroyed. Handlers often capture locals of the test by reference, so
  // declare a receiver after those locals; it is then removed before they go away.
  ~ScopedReceiver() { platform::UnregisterReceiver(id_); }
  ScopedReceiver(const ScopedReceiver&) = delete;
  ScopedReceiver& operator=(const ScopedReceiver&) = delete;

  WindowId id() const { return id_; }
  bool registered() const { return registered_; }

 private:
  QObject context_;
  WindowId id_;
  bool registered_ = false;
};

// Waits for a worker's Send with a bound, so that a hang fails the test.
template <typename T>
bool Ready(std::future<T>& result, std::chrono::milliseconds limit = 10s) {
  // A limit of 0ms polls without waiting, which shows that a Send is still blocked.
  return result.wait_for(limit) == std::future_status::ready;
}

class MessageRouterTest : public testing::Test {
 protected:
  // The main window id is shared by the whole process. Without this the next test would start with
  // the id of a receiver that is already gone.
  void TearDown() override { platform::ClearMainWindow(); }
};

// kCompute asks for an ordinary answer; handlers that know kFinish also end something on it, such
// as a dialog or their own registration.
constexpr std::uint32_t kCompute = 0x400 + 1;
constexpr std::uint32_t kFinish = 0x400 + 2;

// The weights differ so that a lost or swapped argument changes the answer. For kCompute, which is
// 1025, with 4 and 9 it gives 7175 + 12 + 9 = 7196; with 9 and 4 it would be 7206.
std::intptr_t Computed(std::uint32_t number, std::uintptr_t wParam, std::intptr_t lParam) {
  return static_cast<std::intptr_t>(number) * 7 + static_cast<std::intptr_t>(wParam) * 3 + lParam;
}

TEST_F(MessageRouterTest, WorkerSendsAnsweredInsideModalDialog) {
  QDialog dialog;
  std::atomic<int> offGuiThread{0};
  std::atomic<int> outsideModalLoop{0};
  std::atomic<int> answered{0};
  std::atomic<bool> workerDone{false};

  // Declared outside the timer callback that starts it, so that the test can release and join it
  // after both loops have ended.
  std::jthread worker;
  ScopedReceiver main([&](Message& message) -> std::intptr_t {
    if (!OnGuiThread()) ++offGuiThread;
    // The outer loop of this test plus the dialog's own.
    if (QThread::currentThread()->loopLevel() < 2) ++outsideModalLoop;
    if (message.number == kFinish) {
      // Ends dialog.exec(), but the handler still returns first, so the worker gets its answer to
      // kFinish.
      dialog.done(QDialog::Accepted);
      return 1;
    }
    return Computed(message.number, message.wParam, message.lParam);
  });
  ASSERT_TRUE(main.registered());
  platform::SetMainWindow(main.id());

  QEventLoop outer;
  // Fires once outer runs. The dialog's loop is therefore nested in it, and the thread is at loop
  // level 2 while the worker sends.
  QTimer::singleShot(0, &dialog, [&] {
    worker = std::jthread([&] {
      for (int i = 0; i < 1000; ++i) {
        const auto wParam = static_cast<std::uintptr_t>(i);
        // Runs from 5 down to -1993, so negative values have to survive the trip between threads
        // too.
        const std::intptr_t lParam = -2 * i + 5;
        // The expected value runs from 7180 for i = 0 to 8179 for i = 999, so the 0 of an
        // undelivered Send cannot pass as an answer.
        if (platform::SendToMainWindow(kCompute, wParam, lParam) == Computed(kCompute, wParam, lParam))
          ++answered;
      }
      platform::SendToMainWindow(kFinish);
      workerDone = true;
    });
    // Blocks until kFinish or the time limit closes the dialog; the worker's Sends are answered in
    // here.
    dialog.exec();
    outer.quit();
  });
  // Ends a hung run instead of waiting for ctest's timeout.
  QTimer::singleShot(30s, &dialog, [&] { dialog.reject(); });
  outer.exec();
  // Releases the worker should it still wait, then lets it finish.
  platform::UnregisterReceiver(main.id());
  if (worker.joinable()) worker.join();

  EXPECT_TRUE(workerDone);
  EXPECT_EQ(answered, 1000);
  EXPECT_EQ(offGuiThread, 0);
  EXPECT_EQ(outsideModalLoop, 0);
}

TEST_F(MessageRouterTest, SendOnReceiverThreadIsDirectCall) {
  bool ran = false;
  ScopedReceiver receiver([&](Message& message) -> std::intptr_t {
    ran = true;
    return Computed(message.number, message.wParam, message.lParam);
  });
  platform::SetMainWindow(receiver.id());

  // No event loop runs here: the answer can only come from a direct call.
  EXPECT_EQ(platform::Send(receiver.id(), kCompute, 4, 9), Computed(kCompute, 4, 9));
  EXPECT_TRUE(ran);
  ran = false;
  // The route through the main window id must be a direct call as well when it starts on the
  // receiver's thread.
  EXPECT_EQ(platform::SendToMainWindow(kCompute, 1, -1), Computed(kCompute, 1, -1));
  EXPECT_TRUE(ran);
}

TEST_F(MessageRouterTest, MessagesFromOneSenderKeepTheirOrder) {
  constexpr int kCount = 300;
  // Needs no lock: the handler runs on the GUI thread, where the receiver's context lives, and the
  // test reads it there too.
  std::vector<std::uintptr_t> seen;
  ScopedReceiver receiver([&](Message& message) -> std::intptr_t {
    seen.push_back(message.wParam);
    return 1;
  });

  std::atomic<bool> done{false};
  std::jthread worker([&] {
    for (int i = 0; i < kCount; ++i) {
      const auto order = static_cast<std::uintptr_t>(i);
      // Every tenth message is sent, the rest posted: one queue for both.
      if (i % 10 == 9)
        platform::Send(receiver.id(), kCompute, order);
      else
        platform::Post(receiver.id(), kCompute, order);
    }
    done = true;
  });
  // The last index, 299, is a Send, so done becomes true only after that message has been
  // answered.
  ASSERT_TRUE(PumpUntil([&] { return done && seen.size() == kCount; }));

  for (int i = 0; i < kCount; ++i) ASSERT_EQ(seen[i], static_cast<std::uintptr_t>(i)) << i;
}

// The string and the vector own memory, so a copy that merely shared it would show once the sender
// overwrites and deletes its original.
struct Setting {
  std::string key;
  std::vector<double> values;
};

TEST_F(MessageRouterTest, PostCarriesCopyOfValue) {
  std::vector<std::string> texts;
  std::vector<Setting> settings;
  std::atomic<int> offGuiThread{0};
  ScopedReceiver receiver([&](Message& message) -> std::intptr_t {
    if (!OnGuiThread()) ++offGuiThread;
    // The pointer form of any_cast gives null for another type instead of throwing, so each
    // message fills just one of the two lists.
    if (const auto* text = std::any_cast<std::string>(&message.value)) texts.push_back(*text);
    if (auto* setting = std::any_cast<Setting>(&message.value))
      settings.push_back(std::move(*setting));
    return 0;
  });

  // The temporary thread is joined at once. The GUI thread handles no events meanwhile, so
  // delivery starts only after the sender has changed its originals and ended.
  std::jthread([&] {
    std::string text = "spindle 12000 rpm";
    EXPECT_TRUE(platform::Post(receiver.id(), kCompute, 0, text));
    text.assign("overwritten after posting");

    auto setting = std::make_unique<Setting>(Setting{"axis.x.kv", {1.5, 2.25}});
    EXPECT_TRUE(platform::Post(receiver.id(), kCompute, 0, *setting));
    setting->values.assign(100, -1.0);
    setting.reset();
  }).join();
  ASSERT_TRUE(PumpUntil([&] { return texts.size() + settings.size() == 2; }));

  EXPECT_EQ(texts, std::vector<std::string>{"spindle 12000 rpm"});
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_EQ(settings[0].key, "axis.x.kv");
  EXPECT_EQ(settings[0].values, (std::vector<double>{1.5, 2.25}));
  EXPECT_EQ(offGuiThread, 0);
}

// A handler tells a Send, whose pointers belong to the waiting sender, from
// a Post, whose pointers may be gone by the time it arrives.
TEST_F(MessageRouterTest, HandlersTellSendsFromPosts) {
  std::vector<bool> sent;
  ScopedReceiver receiver([&](Message& message) -> std::intptr_t {
    sent.push_back(message.sent);
    return 1;
  });
  // This Send is on the receiver's own thread and completes at once, so its true comes before the
  // false of the queued Post.
  EXPECT_EQ(platform::Send(receiver.id(), kCompute, 1, 2), 1);
  EXPECT_TRUE(platform::Post(receiver.id(), kCompute, 1));
  ASSERT_TRUE(PumpUntil([&] { return sent.size() == 2; }));
  EXPECT_EQ(sent, (std::vector<bool>{true, false}));
}

TEST_F(MessageRouterTest, PostOnReceiverThreadIsQueued) {
  int calls = 0;
  ScopedReceiver receiver([&](Message&) -> std::intptr_t { return ++calls; });
  platform::SetMainWindow(receiver.id());

  EXPECT_TRUE(platform::Post(receiver.id(), kCompute));
  EXPECT_TRUE(platform::PostToMainWindow(kCompute, 0, 42));
  // No events have run since the two posts; direct calls would already have made this 2.
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(PumpUntil([&] { return calls == 2; }));
}

TEST_F(MessageRouterTest, MissingReceiversAnswerZeroAndRefusePosts) {
  int calls = 0;
  // Held by pointer so that the receiver can be removed here while its id stays known for the
  // cases below.
  auto gone = std::make_unique<ScopedReceiver>([&](Message&) -> std::intptr_t { return ++calls; });
  const WindowId goneId = gone->id();
  gone.reset();
  const WindowId neverId = NextId();

  // Pairs a Send with a Post to the same target; send runs twice, once on the GUI thread and once
  // on a worker.
  struct Case {
    const char* name;
    std::function<std::intptr_t()> send;
    std::function<bool()> post;
  };
  const Case cases[] = {
      {"no main window", [] { return platform::SendToMainWindow(kCompute, 1, 2); },
       [] { return platform::PostToMainWindow(kCompute, 1, 2); }},
      {"main window id of a removed receiver",
       [&] { platform::SetMainWindow(goneId); return platform::SendToMainWindow(kCompute, 1, 2); },
       [&] { platform::SetMainWindow(goneId); return platform::PostToMainWindow(kCompute); }},
      {"never registered", [&] { return platform::Send(neverId, kCompute, 1, 2); },
       [&] { return platform::Post(neverId, kCompute); }},
      {"unregistered", [&] { return platform::Send(goneId, kCompute, 1, 2); },
       [&] { return platform::Post(goneId, kCompute); }},
      {"id 0", [] { return platform::Send(0, kCompute, 1, 2); },
       [] { return platform::Post(0, kCompute); }},
  };
  for (const auto& c : cases) {
    // Undoes the SetMainWindow of an earlier case, so every case starts without a main window.
    platform::ClearMainWindow();
    EXPECT_EQ(c.send(), 0) << c.name;
    EXPECT_FALSE(c.post()) << c.name;
    // From a worker the answer is the same, and it does not wait.
    std::intptr_t fromWorker = -1;
    // The GUI thread is blocked in join and runs no events, so a Send that queued its message and
    // waited would hang here.
    std::jthread([&] { fromWorker = c.send(); }).join();
    EXPECT_EQ(fromWorker, 0) << c.name;
  }
  // Delivers whatever might have been queued after all, so that a wrongly accepted message would
  // show in calls.
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);
}

TEST_F(MessageRouterTest, RegistrationRules) {
  const auto handler = [](Message&) -> std::intptr_t { return 1; };
  QObject context;
  const WindowId id = NextId();

  // Id 0, a null context and an empty handler are refused in turn, and the refused attempts must
  // leave no entry behind.
  EXPECT_FALSE(platform::RegisterReceiver(0, &context, handler));
  EXPECT_FALSE(platform::RegisterReceiver(id, nullptr, handler));
  EXPECT_FALSE(platform::RegisterReceiver(id, &context, MessageHandler{}));
  EXPECT_FALSE(platform::IsReceiverRegistered(id));

  ASSERT_TRUE(platform::RegisterReceiver(id, &context, handler));
  // A taken id is refused and its first handler stays in place, which is why the Send below
  // answers 1 and not 2.
  EXPECT_FALSE(platform::RegisterReceiver(id, &context, [](Message&) -> std::intptr_t { return 2; }));
  EXPECT_EQ(platform::Send(id, kCompute), 1);

  EXPECT_TRUE(platform::UnregisterReceiver(id));
  EXPECT_FALSE(platform::UnregisterReceiver(id));
  EXPECT_FALSE(platform::IsReceiverRegistered(id));

  // The id is free again, and destroying the context removes the receiver.
  {
    QObject shortLived;
    ASSERT_TRUE(platform::RegisterReceiver(id, &shortLived, handler));
    EXPECT_TRUE(platform::IsReceiverRegistered(id));
  }
  EXPECT_FALSE(platform::IsReceiverRegistered(id));
  EXPECT_EQ(platform::Send(id, kCompute), 0);
}

TEST_F(MessageRouterTest, QueuedMessagesToRemovedReceiverAreDropped) {
  int calls = 0;
  ScopedReceiver receiver([&](Message&) -> std::intptr_t { return ++calls; });
  ASSERT_TRUE(platform::Post(receiver.id(), kCompute, 0, std::string("stale")));
  // Joined before the removal, so that a message from another thread is in the queue as well as
  // the one posted here.
  std::jthread([&] { platform::Post(receiver.id(), kCompute); }).join();

  // The receiver's destructor unregisters the id once more, which merely returns false.
  platform::UnregisterReceiver(receiver.id());
  QCoreApplication::processEvents();
  // Outside a running event loop processEvents leaves deleteLater objects alone, so they are asked
  // for by type.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(calls, 0);
}

// The receiver goes away on the GUI thread while a worker waits in Send.
struct RemovalCase {
  const char* name;
  // Takes the owning pointer by reference so that a case can destroy the context itself. The cases
  // capture nothing, so a plain function pointer is enough.
  void (*remove)(WindowId id, std::unique_ptr<QObject>& context);
};
const RemovalCase kRemovalCases[] = {
    {"unregistered", [](WindowId id, std::unique_ptr<QObject>&) { platform::UnregisterReceiver(id); }},
    {"context destroyed", [](WindowId, std::unique_ptr<QObject>& context) { context.reset(); }},
    {"unregistered from another thread",
     [](WindowId id, std::unique_ptr<QObject>&) {
       // The GUI thread blocks in join, so removal from another thread has to finish without the
       // help of its event loop.
       std::jthread([id] { platform::UnregisterReceiver(id); }).join();
     }},
};

TEST_F(MessageRouterTest, RemovedReceiverReleasesWaitingSender) {
  for (const auto& c : kRemovalCases) {
    int calls = 0;
    auto context = std::make_unique<QObject>();
    const WindowId id = NextId();
    ASSERT_TRUE(platform::RegisterReceiver(id, context.get(), [&](Message&) -> std::intptr_t {
      return ++calls;
    }));

    std::atomic<bool> sending{false};
    std::promise<std::intptr_t> promise;
    auto result = promise.get_future();
    // A plain thread rather than a jthread, because a sender that stays stuck can be detached,
    // while a jthread would join it and hang the test.
    std::thread worker([&] {
      sending = true;
      promise.set_value(platform::Send(id, kCompute));
    });
    while (!sending) std::this_thread::yield();
    std::this_thread::sleep_for(50ms);  // let the Send reach the queue

    c.remove(id, context);
    // No events run during this wait, so the release must come from the removal itself and not
    // from a delivered message.
    if (!Ready(result)) {
      ADD_FAILURE() << c.name << ": the sender was not released";
      worker.detach();
      return;
    }
    worker.join();
    EXPECT_EQ(result.get(), 0) << c.name;
    // The message may still sit in the queue after its sender was released; handling events now
    // must not call the handler.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0) << c.name;
    platform::UnregisterReceiver(id);
  }
}

TEST_F(MessageRouterTest, FinishedReceiverThreadReleasesWaitingSender) {
  // A receiver thread that never runs an event loop and then ends.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The body waits for the release and never calls exec(), so a message queued for this thread
  // stays unhandled.
  std::unique_ptr<QThread> thread(QThread::create([released] { released.wait(); }));
  auto context = std::make_unique<QObject>();
  // An object can only be moved away by the thread it belongs to, so this test thread does it
  // before handing the context over.
  context->moveToThread(thread.get());
  const WindowId id = NextId();
  ASSERT_TRUE(platform::RegisterReceiver(id, context.get(), [](Message&) -> std::intptr_t { return 1; }));
  thread->start();

  std::promise<std::intptr_t> promise;
  auto result = promise.get_future();
  std::thread worker([&] { promise.set_value(platform::Send(id, kCompute)); });
  std::this_thread::sleep_for(50ms);
  // The sender must still be blocked, or the release below would prove nothing.
  EXPECT_FALSE(Ready(result, 0ms));

  release.set_value();
  // The thread ends with the message unhandled, and that end has to free the sender with 0
  // although the receiver is still registered.
  ASSERT_TRUE(thread->wait(10000));
  if (!Ready(result)) {
    ADD_FAILURE() << "the sender was not released";
    worker.detach();
    return;
  }
  worker.join();
  EXPECT_EQ(result.get(), 0);
  // Later Sends do not wait for the ended thread either.
  EXPECT_EQ(platform::Send(id, kCompute), 0);
  // The context goes last, after its thread has ended, and takes the registration with it.
  context.reset();
  EXPECT_FALSE(platform::IsReceiverRegistered(id));
}

TEST_F(MessageRouterTest, SendFromGuiToWorkerReceiverWaitsForAnswer) {
  QThread thread;
  auto context = std::make_unique<QObject>();
  context->moveToThread(&thread);
  // QThread's default run() starts an event loop, and that loop is what answers the Send below.
  thread.start();
  std::atomic<QThread*> ranOn{nullptr};
  const WindowId id = NextId();
  ASSERT_TRUE(platform::RegisterReceiver(id, context.get(), [&](Message& message) -> std::intptr_t {
    ranOn = QThread::currentThread();
    return Computed(message.number, message.wParam, message.lParam);
  }));

  // The GUI thread waits here without a loop of its own, so the answer has to come from the other
  // thread.
  EXPECT_EQ(platform::Send(id, kCompute, 3, 4), Computed(kCompute, 3, 4));
  EXPECT_EQ(ranOn.load(), &thread);

  platform::UnregisterReceiver(id);
  thread.quit();
  ASSERT_TRUE(thread.wait(10000));
  // Destroyed after the thread has ended, since a QObject must not be deleted from outside while
  // its thread may still deliver events to it.
  context.reset();
}

TEST_F(MessageRouterTest, HandlerMaySendAndUnregisterItself) {
  ScopedReceiver inner([](Message& message) -> std::intptr_t { return message.lParam * 2; });
  const WindowId outer = NextId();
  QObject context;
  ASSERT_TRUE(platform::RegisterReceiver(outer, &context, [&](Message& message) -> std::intptr_t {
    // A nested Send on the same thread is a direct call. 10 is doubled to 20 and answered as 21,
    // and the worker's 20 becomes 41.
    const std::intptr_t doubled = platform::Send(inner.id(), kCompute, 0, message.lParam);
    // The handler removes itself while it is running; its captures must stay usable until it
    // returns, and the answer must still reach the sender.
    if (message.number == kFinish) platform::UnregisterReceiver(outer);
    return doubled + 1;
  }));

  // Direct on this thread, then queued from a worker; the last one removes itself.
  EXPECT_EQ(platform::Send(outer, kCompute, 0, 10), 21);
  std::atomic<std::intptr_t> fromWorker{-1};
  std::atomic<bool> done{false};
  std::jthread worker([&] {
    fromWorker = platform::Send(outer, kFinish, 0, 20);
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  EXPECT_EQ(fromWorker, 41);
  EXPECT_FALSE(platform::IsReceiverRegistered(outer));
  EXPECT_EQ(platform::Send(outer, kCompute, 0, 1), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct AxisQuery {
  int axis = 0;
};
// Filled in by the handler on the GUI thread and handed back to the sender as an optional.
struct AxisReply {
  double gain = 0;
  std::string name;
};
constexpr std::uint32_t kReadAxis = 0x400 + 10;

TEST_F(MessageRouterTest, SendTypedFillsSendersReply) {
  ScopedReceiver main([](Message& message) -> std::intptr_t {
    // Returning 0 says the message was not handled, which SendTyped turns into an empty optional.
    if (message.number != kReadAxis) return 0;
    // The number tells which types the message carries, so it is checked before the request and
    // the reply are read.
    const auto& query = platform::RequestOf<AxisQuery>(message);
    auto& reply = platform::ReplyOf<AxisReply>(message);
    reply.gain = 0.5 * query.axis;
    reply.name = "axis " + std::to_string(query.axis);
    return 1;
  });

  // The worker writes these three and then sets done, so the test reads them only after it has
  // seen done.
  std::optional<AxisReply> reply;
  std::optional<AxisReply> unhandled;
  std::optional<AxisReply> missing;
  std::atomic<bool> done{false};
  std::jthread worker([&] {
    reply = platform::SendTyped<AxisReply>(main.id(), kReadAxis, AxisQuery{3});
    unhandled = platform::SendTyped<AxisReply>(main.id(), kCompute, AxisQuery{3});
    // A fresh id that nobody registered must also give an empty reply, without waiting.
    missing = platform::SendTyped<AxisReply>(NextId(), kReadAxis, AxisQuery{3});
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));

  ASSERT_TRUE(reply);
  EXPECT_DOUBLE_EQ(reply->gain, 1.5);
  EXPECT_EQ(reply->name, "axis 3");
  EXPECT_FALSE(unhandled);
  EXPECT_FALSE(missing);
}

// Runs in a child process: tears the application down while a worker waits
// for the main window, and exits 0 when the worker was released with 0.
[[noreturn]] void ShutDownWhileWorkerWaits() {
  QObject context;
  const WindowId id = NextId();
  // Exit code 3 means the registration failed, 2 that the sender was still waiting after ten
  // seconds, 1 that it got an answer other than 0.
  if (!platform::RegisterReceiver(id, &context, [](Message&) -> std::intptr_t { return 1; }))
    std::_Exit(3);
  platform::SetMainWindow(id);

  std::atomic<bool> sending{false};
  std::promise<std::intptr_t> promise;
  auto result = promise.get_future();
  std::thread worker([&] {
    sending = true;
    promise.set_value(platform::SendToMainWindow(kCompute));
  });
  while (!sending) std::this_thread::yield();
  std::this_thread::sleep_for(50ms);

  // This is the GUI thread and it runs no loop, so destroying the application must itself release
  // the worker.
  QtEnvironment::DestroyApplication();
  if (!Ready(result)) std::_Exit(2);
  worker.join();
  // Leaves at once, without static destructors or the environment's TearDown.
  std::_Exit(result.get() == 0 ? 0 : 1);
}

TEST(MessageRouterDeathTest, ApplicationShutdownReleasesWaitingSender) {
  // The threadsafe style starts the test program anew for the child, which gets its own
  // QApplication. A bare fork would copy only the calling thread and lose any others Qt had
  // started.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ShutDownWhileWorkerWaits(), testing::ExitedWithCode(0), "");
}

}  // namespace
