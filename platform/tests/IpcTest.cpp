// Named mutexes, events and shared memory across processes: naming,
// lifetime, Win32 result codes and wait semantics.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc.h"
#include "platform/leftovers.h"
#include "testsupport/test_support.h"

namespace {

using platform::CreateNamedEvent;
using platform::CreateNamedMutex;
using platform::CreateSharedMemory;
using platform::OpenNamedEvent;
using platform::OpenNamedMutex;
using platform::OpenSharedMemory;
namespace ipc = platform::ipc;

// An upper bound and not a delay: Report returns as soon as a character arrives.
constexpr int kReportTimeoutMs = 10000;
// Bounded so that a child whose object is never signalled reports a timeout instead of waiting
// forever.
constexpr std::uint32_t kChildWaitMs = 10000;
// What a loaded machine may add to a timed wait before the waiter runs again.
constexpr long kLoadMarginMs = 1000;

void Tell(int fd, char c) {
  // The result is dropped because a lost character shows up in the parent, where Report comes back
  // empty.
  ssize_t ignored = write(fd, &c, 1);
  (void)ignored;
}

// Ends a child body that must keep its handles open until it is killed.
[[noreturn]] void Linger() {
  // A return from the body would destroy its local handles, and the object would go by an ordinary
  // close and not by the kill under test. The loop is there because pause returns after a handled
  // signal.
  for (;;) pause();
}

// Packs a result code into the one byte that Tell sends. 'n' covers both a newly made object and a
// successful open; a code without a letter of its own becomes 'x'.
char CodeChar(std::uint32_t code) {
  if (code == ipc::kErrorSuccess) return 'n';
  if (code == ipc::kErrorAlreadyExists) return 'e';
  if (code == ipc::kErrorFileNotFound) return 'f';
  return 'x';
}

// The same for wait results: 'o' means signalled or acquired, 'a' acquired from an owner that
// ended, 't' timed out, and 'x' anything else, a failed wait included.
char WaitChar(std::uint32_t result) {
  if (result == ipc::kWaitObject0) return 'o';
  if (result == ipc::kWaitAbandoned) return 'a';
  if (result == ipc::kWaitTimeout) return 't';
  return 'x';
}

// A forked process that runs `body`, which reports single characters through
// the given descriptor, and then stays alive, holding its handles, until it
// is killed (at the latest by its own alarm, so nothing outlives a test).
class Child {
 public:
  explicit Child(const std::function<void(int report)>& body) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      alarm(60);
      body(fds[1]);
      // Keeps the child from returning into the test it was forked from. The body's local handles
      // are already destroyed here, so a body that must hold them ends with Linger.
      for (;;) pause();
    }
    // With the parent's copy of the write end closed, a child that dies without reporting gives
    // end of file, and Report returns empty at once instead of after its timeout.
    close(fds[1]);
    fd_ = fds[0];
  }
  ~Child() {
    Kill();
    if (fd_ >= 0) close(fd_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The next character reported, or nothing within the timeout.
  std::optional<char> Report(int timeout_ms = kReportTimeoutMs) const {
    pollfd p{fd_, POLLIN, 0};
    // poll also returns 1 when the write end has closed; the read then gives 0 bytes and the
    // result is empty, as after a timeout.
    if (fd_ < 0 || poll(&p, 1, timeout_ms) != 1) return std::nullopt;
    char c;
    if (read(fd_, &c, 1) != 1) return std::nullopt;
    return c;
  }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Makes a second Kill, such as the destructor's after an explicit one, do nothing; the reaped
    // PID may by then belong to another process.
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
};

long ElapsedMs(std::chrono::steady_clock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

class IpcTest : public ::testing::Test {
 protected:
  // Every test gets a fresh namespace, so objects of other tests or runs cannot meet its names.
  // Forked children inherit the variable and so find the parent's objects.
  void SetUp() override { UseNamespace(kyrtest::UniqueName("ipc")); }
  static void UseNamespace(const std::string& name) { setenv("KYR_IPC_NAMESPACE", name.c_str(), 1); }
  // The namespace of the test's own objects, removed again after it.
  kyrtest::ScopedEnv namespace_{"KYR_IPC_NAMESPACE"};
};

// The three kinds behind one face, for the behaviour they share.
struct Opened {
  std::shared_ptr<void> handle;  // null on failure
  std::uint32_t code;
};

// Hides the handle's type but keeps its lifetime: make_shared remembers how to destroy a Handle,
// so resetting the shared_ptr<void> really closes it. The code is kept on success too, because
// ok() holds for a new object and an existing one alike.
template <class Handle>
Opened Erase(platform::IpcResult<Handle> result) {
  if (!result.ok()) return {nullptr, result.code};
  return {std::make_shared<Handle>(std::move(result.handle)), result.code};
}

struct KindCase {
  const char* kind;
  std::function<Opened(const std::string&)> create;
  std::function<Opened(const std::string&)> open;
};

// Each create uses fixed settings: a mutex not owned, a manual-reset event not set, an area of 4
// bytes. The mutex must stay first, since NamespaceSeparatesRuns takes it by index.
const KindCase kKinds[] = {
    {"mutex", [](const std::string& n) { return Erase(CreateNamedMutex(n, false)); },
     [](const std::string& n) { return Erase(OpenNamedMutex(n)); }},
    {"event", [](const std::string& n) { return Erase(CreateNamedEvent(n, true, false)); },
     [](const std::string& n) { return Erase(OpenNamedEvent(n)); }},
    {"mapping", [](const std::string& n) { return Erase(CreateSharedMemory(n, 4)); },
     [](const std::string& n) { return Erase(OpenSharedMemory(n)); }},
};

TEST_F(IpcTest, ObjectLivesWhileAHandleIsOpen) {
  for (const auto& k : kKinds) {
    const std::string name = std::string("Lifetime ") + k.kind;
    Opened missing = k.open(name);
    EXPECT_EQ(missing.handle, nullptr) << k.kind;
    EXPECT_EQ(missing.code, ipc::kErrorFileNotFound) << k.kind;

    Opened first = k.create(name);
    ASSERT_NE(first.handle, nullptr) << k.kind;
    EXPECT_EQ(first.code, ipc::kErrorSuccess) << k.kind;
    Opened second = k.create(name);
    EXPECT_EQ(second.code, ipc::kErrorAlreadyExists) << k.kind;
    Opened opened = k.open(name);
    ASSERT_NE(opened.handle, nullptr) << k.kind;
    EXPECT_EQ(opened.code, ipc::kErrorSuccess) << k.kind;

    first.handle.reset();
    // The handle opened here is a temporary and closes at the end of the statement, so it does not
    // add to the two still held.
    EXPECT_NE(k.open(name).handle, nullptr) << k.kind << ": two handles are still open";
    second.handle.reset();
    opened.handle.reset();
    EXPECT_EQ(k.open(name).code, ipc::kErrorFileNotFound) << k.kind;
    Opened again = k.create(name);
    EXPECT_EQ(again.code, ipc::kErrorSuccess) << k.kind;
  }
}

TEST_F(IpcTest, ObjectOfAKilledHolderIsGone) {
  for (const auto& k : kKinds) {
    const std::string name = std::string("Killed holder ") + k.kind;
    Child holder([&](int report) {
      Opened held = k.create(name);
      Tell(report, CodeChar(held.code));
      Linger();
    });
    ASSERT_EQ(holder.Report(), 'n') << k.kind;
    // Opens and closes a handle in this process. Closing it must not remove the object, which the
    // child still holds; only the kill below may end it.
    EXPECT_EQ(k.open(name).code, ipc::kErrorSuccess) << k.kind;
    holder.Kill();
    EXPECT_EQ(k.open(name).code, ipc::kErrorFileNotFound) << k.kind;
    EXPECT_EQ(k.create(name).code, ipc::kErrorSuccess) << k.kind;
  }
}

// Names in /dev/shm and in the guard folder that hold `part`.
std::vector<std::string> NamesWith(const std::filesystem::path& folder, const std::string& part) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that does not exist gives an empty list instead of an exception.
  // An empty `part` matches every name.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().filename().string().find(part) != std::string::npos)
      names.push_back(entry.path().filename().string());
  // Directory order is unspecified, and the callers compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// The sweep at a program's start removes the objects and guard files of a
// killed holder and a guard file whose object is gone; it leaves an object a
// live process holds, an object whose guard is taken at that moment, and
// files that are no guard.
TEST_F(IpcTest, TheSweepRemovesWhatKilledHoldersLeftAndNothingInUse) {
  const kyrtest::TempDir runtime;
  // Set before the children are forked, so that they put their guard files into this test's own
  // folder.
  kyrtest::ScopedEnv runtime_dir{"XDG_RUNTIME_DIR", runtime.path().string()};
  const std::string ns = std::getenv("KYR_IPC_NAMESPACE");
  Child killed([&](int report) {
    auto mutex = CreateNamedMutex("Killed", false);
    auto event = CreateNamedEvent("Killed", true, false);
    auto area = CreateSharedMemory("Killed", 64);
    Tell(report, mutex.ok() && event.ok() && area.ok() ? 'n' : 'x');
    Linger();
  });
  Child live([&](int report) {
    auto area = CreateSharedMemory("Live", 64);
    Tell(report, CodeChar(area.code));
    Linger();
  });
  ASSERT_EQ(killed.Report(), 'n');
  ASSERT_EQ(live.Report(), 'n');
  killed.Kill();
  const std::filesystem::path guards = runtime / "kyrolith-ipc";
  ASSERT_EQ(NamesWith("/dev/shm", ns + ".Killed").size(), 3u) << "the killed holder left its objects";
  ASSERT_EQ(NamesWith(guards, ns + ".Killed").size(), 3u);

  // The prefix the library gives a shared memory object of this user and namespace. The files made
  // by hand below need the same form, or the sweep would not take them for its own.
  const std::string head = "kyr-" + std::to_string(geteuid()) + "-f." + ns + ".";
  kyrtest::WriteText(guards / (head + "Gone.lock"), "");
  kyrtest::WriteText(guards / "notes.txt", "");
  // An object nobody holds whose guard another process has taken: it may be being made.
  const int busy_object = shm_open(("/" + head + "Busy").c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(busy_object, 0);
  const int busy_guard = open((guards / (head + "Busy.lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(busy_guard, 0);
  // A flock belongs to the open file description, which the fork shares. Once the parent closes
  // its descriptor below, the lock lives exactly as long as this child.
  Child guard_holder([&](int report) { Tell(report, flock(busy_guard, LOCK_EX | LOCK_NB) == 0 ? 'n' : 'x'); });
  close(busy_guard);
  ASSERT_EQ(guard_holder.Report(), 'n');

  // Four: the mutex, the event and the area named Killed, each counted once together with its
  // guard, and the guard file Gone that has no object.
  EXPECT_EQ(platform::SweepAbandonedObjects(), 4);
  EXPECT_EQ(NamesWith("/dev/shm", ns), (std::vector<std::string>{head + "Busy", head + "Live"}));
  EXPECT_EQ(NamesWith(guards, ""), (std::vector<std::string>{head + "Busy.lock", head + "Live.lock", "notes.txt"}));
  EXPECT_EQ(OpenSharedMemory("Live").code, ipc::kErrorSuccess) << "the live holder's object is whole";
  EXPECT_EQ(CreateNamedMutex("Killed", false).code, ipc::kErrorSuccess);

  guard_holder.Kill();
  // Only Busy goes. This process still has busy_object open, but a bare descriptor does not count
  // as holding the object.
  EXPECT_EQ(platform::SweepAbandonedObjects(), 1) << "its guard free again, the unheld object goes";
  close(busy_object);
  EXPECT_EQ(NamesWith("/dev/shm", head + "Busy"), std::vector<std::string>{});

  // The live holder ends too and a sweep takes its object while its guard
  // folder is still there, so that the test leaves nothing in /dev/shm (the
  // kernel may drop a killed process's locks a moment after its parent saw
  // it end).
  live.Kill();
  // At most 100 tries 20 ms apart, so about two seconds.
  for (int i = 0; i < 100 && !NamesWith("/dev/shm", head + "Live").empty(); ++i) {
    platform::SweepAbandonedObjects();
    if (!NamesWith("/dev/shm", head + "Live").empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(NamesWith("/dev/shm", head + "Live"), std::vector<std::string>{});
}

// Processes racing to create, open and close the same names must never see a
// half-made object, lose one that a handle still holds, or fail.
TEST_F(IpcTest, RacingCreateAndCloseStayConsistent) {
  constexpr int kRounds = 300;
  auto held = CreateSharedMemory("Held area", 8);
  ASSERT_TRUE(held.ok());
  auto view = held.handle.Map();
  // Seven letters and the terminating zero fill all 8 bytes; each racer compares the same 8 bytes.
  std::memcpy(view.data(), "marker!", 8);
  auto body = [](int report) {
    for (int i = 0; i < kRounds; ++i) {
      // The parent holds this area for the whole race, so every create must join it and find the
      // marker whole. A new or empty area would mean that another racer's close had removed it.
      auto joined = CreateSharedMemory("Held area", 8);
      auto seen = joined.handle.Map();
      if (joined.code != ipc::kErrorAlreadyExists || !seen.valid() || std::memcmp(seen.data(), "marker!", 8) != 0)
        return Tell(report, 'h');
      // Nobody holds this event throughout, so its last handle may close at any moment. Both a new
      // and an existing event are right here; only a failure is not.
      auto churned = CreateNamedEvent("Churned event", false, false);
      if (!churned.ok()) return Tell(report, 'c');
      // In even rounds an open comes first. If it finds the mutex the round is over; otherwise the
      // mutex may have gone just now, and the create below must succeed.
      if (i % 2 == 0 && OpenNamedMutex("Churned mutex").code == ipc::kErrorSuccess) continue;
      if (!CreateNamedMutex("Churned mutex", false).ok()) return Tell(report, 'm');
    }
    Tell(report, 'd');
  };
  std::vector<std::unique_ptr<Child>> racers;
  for (int i = 0; i < 4; ++i) racers.push_back(std::make_unique<Child>(body));
  // Any letter but 'd' names the step that went wrong: 'h' the held area, 'c' the event, 'm' the
  // mutex.
  for (auto& r : racers) EXPECT_EQ(r->Report(30000), 'd');
}

// The descriptors open now (the listing's own not counted).
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n - 1;
}

// Mutexes and events keep no descriptor once mapped (a process may hold
// thousands); they still live exactly as long as their handles, here and for
// other processes. A shared memory handle keeps one, for its later views.
TEST_F(IpcTest, MutexesAndEventsHoldNoDescriptor) {
  constexpr int kEach = 300;
  const int before = OpenDescriptors();
  std::vector<platform::NamedMutex> mutexes;
  std::vector<platform::NamedEvent> events;
  for (int i = 0; i < kEach; ++i) {
    auto m = CreateNamedMutex("Held mutex " + std::to_string(i), false);
    auto e = CreateNamedEvent("Held event " + std::to_string(i), true, false);
    ASSERT_TRUE(m.ok() && e.ok()) << i;
    mutexes.push_back(std::move(m.handle));
    events.push_back(std::move(e.handle));
  }
  auto area = CreateSharedMemory("Held area", 64);
  ASSERT_TRUE(area.ok());
  // 600 mutexes and events are open here, and the one added descriptor is that of the area.
  EXPECT_EQ(OpenDescriptors() - before, 1);

  {
    // The block destroys the child before the last count, because its pipe keeps a descriptor open
    // in this process.
    Child other([](int report) {
      const bool alive = OpenNamedMutex("Held mutex 0").code == ipc::kErrorSuccess &&
                         OpenNamedEvent("Held event " + std::to_string(kEach - 1)).code == ipc::kErrorSuccess;
      Tell(report, alive ? 'y' : 'n');
    });
    EXPECT_EQ(other.Report(), 'y') << "another process found an object gone while its handle was open";
  }
  // Waiting and releasing must work through the mapping alone.
  ASSERT_EQ(mutexes[0].Wait(0), ipc::kWaitObject0);
  ASSERT_TRUE(mutexes[0].Release());

  mutexes.clear();
  events.clear();
  EXPECT_EQ(OpenNamedMutex("Held mutex 0").code, ipc::kErrorFileNotFound);
  EXPECT_EQ(OpenNamedEvent("Held event 1").code, ipc::kErrorFileNotFound);
  // Assigning an empty handle closes the old one and gives back its descriptor.
  area.handle = platform::SharedMemory();
  EXPECT_EQ(OpenDescriptors(), before);
}

// A create that fails for want of descriptors says so, with its errno.
TEST_F(IpcTest, AFailedCreateGivesItsErrno) {
  // Runs in a child because a lowered hard limit cannot be raised again without privilege, and the
  // tests after this one need their descriptors. With the limit at the number open now, the create
  // runs out while it opens what it needs.
  Child limited([](int report) {
    const rlim_t open_now = static_cast<rlim_t>(OpenDescriptors());
    const rlimit limit{open_now, open_now};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return Tell(report, 's');
    auto made = CreateSharedMemory("Beyond the limit", 64);
    Tell(report, !made.ok() && made.code == ipc::kErrorTooManyOpenFiles && made.error_number == EMFILE ? 'y' : 'n');
  });
  EXPECT_EQ(limited.Report(), 'y');
}

TEST_F(IpcTest, KindsHaveSeparateNames) {
  std::vector<Opened> held;
  for (const auto& k : kKinds) {
    // Kept in `held`, so the earlier kinds still exist when the next one is created under the same
    // name. Success, and not "already exists", shows that they do not meet.
    held.push_back(k.create("Shared name"));
    EXPECT_EQ(held.back().code, ipc::kErrorSuccess) << k.kind;
  }
}

TEST_F(IpcTest, NamespaceSeparatesRuns) {
  const std::string run_a = kyrtest::UniqueName("run-a");
  const std::string run_b = kyrtest::UniqueName("run-b");
  for (const auto& k : kKinds) {
    UseNamespace(run_a);
    Opened in_a = k.create("MapDeviceUseTbl");
    EXPECT_EQ(in_a.code, ipc::kErrorSuccess) << k.kind;
    UseNamespace(run_b);
    Opened in_b = k.create("MapDeviceUseTbl");
    EXPECT_EQ(in_b.code, ipc::kErrorSuccess) << k.kind;
    // Back in the first namespace the name must lead to the object made there, which in_a still
    // holds. The variable therefore has to be read at each call and not once per process.
    UseNamespace(run_a);
    EXPECT_EQ(k.create("MapDeviceUseTbl").code, ipc::kErrorAlreadyExists) << k.kind;
  }
  // Namespace and name are not simply run together.
  UseNamespace(run_a + "x");
  // Namespace run_a + "x" with name "y" and namespace run_a with name "xy" would both give run_a +
  // "xy" if simply joined, and the second create would report an existing object.
  Opened joined_left = kKinds[0].create("y");
  UseNamespace(run_a);
  EXPECT_EQ(kKinds[0].create("xy").code, ipc::kErrorSuccess);
}

TEST_F(IpcTest, DistinctNamesAreDistinctObjects) {
  const std::string long_base(600, 'x');
  // Chosen to collide under careless mapping to file names: "a/b" and "a_2Fb" if '/' is escaped
  // but '_' is not, and the 601-character names if they are cut to the 255 bytes a Linux file name
  // may have. The explicit length 3 keeps the zero byte inside its name.
  const std::vector<std::string> names = {
      "a/b", "a_2Fb", "a_b", "a b", "a.b", "a\\b", "a-b", "Ähnlich", "A\xC3\x84", std::string("a\0b", 3),
      "/", "..", long_base + "1", long_base + "2", "1" + long_base, std::string(900, '/'),
  };
  std::vector<platform::SharedMemory> held;
  for (const auto& name : names) {
    auto made = CreateSharedMemory(name, 16);
    EXPECT_EQ(made.code, ipc::kErrorSuccess) << name;
    held.push_back(std::move(made.handle));
  }
  // With all of them still held, each name must lead back to its own object, so the mapping has to
  // be repeatable as well as distinct.
  for (const auto& name : names) EXPECT_EQ(CreateSharedMemory(name, 16).code, ipc::kErrorAlreadyExists) << name;
}

TEST_F(IpcTest, UnusableNamesAreRefused) {
  EXPECT_EQ(CreateNamedMutex("", false).code, ipc::kErrorInvalidParameter);
  EXPECT_EQ(OpenNamedEvent("").code, ipc::kErrorInvalidParameter);
  // The 900 characters in DistinctNamesAreDistinctObjects are accepted, so the limit lies between
  // 900 and 1100.
  auto too_long = CreateSharedMemory(std::string(1100, 'n'), 16);
  EXPECT_FALSE(too_long.ok());
  EXPECT_EQ(too_long.code, ipc::kErrorFilenameExcedRange);
}

TEST_F(IpcTest, SingleInstanceMarker) {
  const char kMarker[] = "Kyrolith Is Running";
  auto first = std::make_unique<Child>([&](int report) {
    auto running = CreateNamedMutex(kMarker, false);
    Tell(report, CodeChar(running.code));
    Linger();
  });
  ASSERT_EQ(first->Report(), 'n');
  {
    Child second([&](int report) { Tell(report, CodeChar(CreateNamedMutex(kMarker, false).code)); });
    EXPECT_EQ(second.Report(), 'e');
  }
  first->Kill();
  auto after = CreateNamedMutex(kMarker, false);
  EXPECT_TRUE(after.ok());
  // ok() would also hold if the old mutex still existed; only the code shows that the killed
  // program no longer counts as running.
  EXPECT_EQ(after.code, ipc::kErrorSuccess);
}

// --- named mutex ---

using NamedMutexTest = IpcTest;

TEST_F(NamedMutexTest, MutexOfAKilledOwnerIsAbandonedThenWorks) {
  const char kName[] = "MutexDeviceUseTbl";
  Child owner([&](int report) {
    auto made = CreateNamedMutex(kName, true);
    Tell(report, made.ok() ? CodeChar(made.code) : 'x');
    Linger();
  });
  ASSERT_EQ(owner.Report(), 'n');

  // Opened before the owner is killed, so that this handle keeps the mutex in being. Without it
  // the object would go with its only holder, and there would be no abandoned mutex to wait for.
  auto mutex = OpenNamedMutex(kName);
  ASSERT_TRUE(mutex.ok());
  EXPECT_EQ(mutex.handle.Wait(0), ipc::kWaitTimeout);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(mutex.handle.Wait(150), ipc::kWaitTimeout);
  EXPECT_GE(ElapsedMs(start), 150);
  EXPECT_LT(ElapsedMs(start), 150 + kLoadMarginMs) << "the wait gives up after its time";
  EXPECT_FALSE(mutex.handle.Release()) << "a non-owner released it";

  owner.Kill();
  // An abandoned result still grants ownership, which is why the Release succeeds. It is reported
  // once: the next wait is an ordinary one.
  EXPECT_EQ(mutex.handle.Wait(5000), ipc::kWaitAbandoned);
  EXPECT_TRUE(mutex.handle.Release());
  EXPECT_EQ(mutex.handle.Wait(0), ipc::kWaitObject0);
  EXPECT_TRUE(mutex.handle.Release());

  Child next([&](int report) {
    auto opened = OpenNamedMutex(kName);
    Tell(report, WaitChar(opened.handle.Wait(kChildWaitMs)));
  });
  EXPECT_EQ(next.Report(), 'o');
  // The child never releases, and its thread lives on after the body returns. Closing its handle
  // does not give up ownership, so the mutex stays taken.
  EXPECT_EQ(mutex.handle.Wait(0), ipc::kWaitTimeout);
}

TEST_F(NamedMutexTest, IsRecursive) {
  auto mutex = CreateNamedMutex("Recursive", false);
  ASSERT_TRUE(mutex.ok());
  EXPECT_EQ(mutex.handle.Wait(0), ipc::kWaitObject0);
  // The same thread takes it a second time. A mutex that did not count would block here forever.
  EXPECT_EQ(mutex.handle.Wait(ipc::kInfinite), ipc::kWaitObject0);
  EXPECT_TRUE(mutex.handle.Release());
  {
    Child other([](int report) { Tell(report, WaitChar(OpenNamedMutex("Recursive").handle.Wait(0))); });
    EXPECT_EQ(other.Report(), 't') << "one Release left it free";
  }
  EXPECT_TRUE(mutex.handle.Release());
  // Two waits were matched by two releases; a third finds no ownership left and must fail, not
  // push the count below zero.
  EXPECT_FALSE(mutex.handle.Release());
  Child other([](int report) { Tell(report, WaitChar(OpenNamedMutex("Recursive").handle.Wait(0))); });
  EXPECT_EQ(other.Report(), 'o');
}

TEST_F(NamedMutexTest, InitialOwnershipOnlyForANewMutex) {
  auto made = CreateNamedMutex("Initially owned", true);
  ASSERT_EQ(made.code, ipc::kErrorSuccess);
  {
    Child other([](int report) { Tell(report, WaitChar(OpenNamedMutex("Initially owned").handle.Wait(0))); });
    EXPECT_EQ(other.Report(), 't');
  }
  // Creating with ownership counts as one wait: the first Release succeeds and the second fails.
  EXPECT_TRUE(made.handle.Release());
  EXPECT_FALSE(made.handle.Release());

  Child holder([](int report) {
    auto joined = CreateNamedMutex("Initially owned", true);
    Tell(report, CodeChar(joined.code));
    // The mutex is free at this point, so a failed Release shows that create with initial
    // ownership does not take an existing mutex even when it could.
    Tell(report, joined.handle.Release() ? 'r' : '-');
  });
  EXPECT_EQ(holder.Report(), 'e');
  EXPECT_EQ(holder.Report(), '-') << "an existing mutex was taken by create";
}

TEST_F(NamedMutexTest, OwnershipBelongsToAThread) {
  auto mutex = CreateNamedMutex("Per thread", false);
  ASSERT_TRUE(mutex.ok());
  // `taken` hands the result of the wait to the main thread, and `finish` keeps the owner alive
  // while the main thread tries the mutex. Without it the thread could end early and the mutex
  // would count as abandoned too soon.
  std::promise<std::uint32_t> taken;
  std::promise<void> finish;
  std::thread owner([&] {
    taken.set_value(mutex.handle.Wait(0));
    finish.get_future().wait();
  });
  EXPECT_EQ(taken.get_future().get(), ipc::kWaitObject0);
  EXPECT_FALSE(mutex.handle.Release()) << "another thread released it";
  EXPECT_EQ(mutex.handle.Wait(50), ipc::kWaitTimeout);
  finish.set_value();
  owner.join();
  EXPECT_EQ(mutex.handle.Wait(1000), ipc::kWaitAbandoned) << "its owning thread ended holding it";
  EXPECT_TRUE(mutex.handle.Release());
}

TEST_F(NamedMutexTest, ExcludesOtherProcesses) {
  constexpr int kRounds = 20000;
  auto counter = CreateSharedMemory("Counter", sizeof(long));
  ASSERT_TRUE(counter.ok());
  auto guard = CreateNamedMutex("Counter guard", false);
  ASSERT_TRUE(guard.ok());
  auto body = [](int report) {
    auto mutex = OpenNamedMutex("Counter guard");
    // The handle is a temporary and closes at once; the view alone keeps the area mapped for the
    // loop.
    auto view = OpenSharedMemory("Counter").handle.Map();
    // volatile makes each round really read and write the shared memory; it gives no exclusion,
    // which comes from the mutex alone.
    auto* value = static_cast<volatile long*>(view.data());
    // A failed mapping or wait ends the loop early and still reports 'd'; the total checked at the
    // end then comes out too low.
    for (int i = 0; i < kRounds && value; ++i) {
      if (mutex.handle.Wait(kChildWaitMs) != ipc::kWaitObject0) break;
      *value = *value + 1;
      mutex.handle.Release();
    }
    Tell(report, 'd');
  };
  Child one(body);
  Child two(body);
  EXPECT_EQ(one.Report(), 'd');
  EXPECT_EQ(two.Report(), 'd');
  auto view = counter.handle.Map();
  // A new area starts as zeros, so two children with 20000 rounds each must reach 40000. One lost
  // update makes it less.
  EXPECT_EQ(*static_cast<long*>(view.data()), 2L * kRounds);
}

// --- named event ---

using NamedEventTest = IpcTest;

// A process that waits once on the event and reports how the wait ended.
std::unique_ptr<Child> Waiter(const std::string& name) {
  return std::make_unique<Child>([name](int report) {
    auto event = OpenNamedEvent(name);
    // Sent just before the wait, so 'r' means that the event is open and not that the child is
    // already waiting.
    Tell(report, event.ok() ? 'r' : 'x');
    Tell(report, WaitChar(event.handle.Wait(kChildWaitMs)));
  });
}

// `first` and `second` are the results of two waits in a row without a Set between them. They tell
// the kinds apart: an initially set auto-reset event gives signalled, then timeout, and a
// manual-reset one gives signalled twice.
struct InitialStateCase {
  bool manual_reset;
  bool initially_set;
  std::uint32_t first;
  std::uint32_t second;
};
const InitialStateCase kInitialStates[] = {
    {false, false, ipc::kWaitTimeout, ipc::kWaitTimeout},
    {false, true, ipc::kWaitObject0, ipc::kWaitTimeout},
    {true, false, ipc::kWaitTimeout, ipc::kWaitTimeout},
    {true, true, ipc::kWaitObject0, ipc::kWaitObject0},
};

TEST_F(NamedEventTest, InitialStateAndReset) {
  int index = 0;
  for (const auto& c : kInitialStates) {
    const std::string name = "Initial " + std::to_string(index++);
    auto event = CreateNamedEvent(name, c.manual_reset, c.initially_set);
    ASSERT_TRUE(event.ok());
    EXPECT_EQ(event.handle.Wait(0), c.first) << name;
    EXPECT_EQ(event.handle.Wait(0), c.second) << name;
    // Create of an existing event leaves its kind and state alone.
    auto joined = CreateNamedEvent(name, !c.manual_reset, true);
    EXPECT_EQ(joined.code, ipc::kErrorAlreadyExists) << name;
    // For the row {false, true} the two waits above have used up the signal. Had this create
    // applied its own initial state, the wait would succeed instead of timing out.
    EXPECT_EQ(joined.handle.Wait(0), c.second) << name;
    EXPECT_TRUE(event.handle.Set());
    EXPECT_TRUE(event.handle.Reset());
    EXPECT_EQ(joined.handle.Wait(0), ipc::kWaitTimeout) << name;
  }
}

TEST_F(NamedEventTest, TimedWaitTimesOut) {
  auto event = CreateNamedEvent("Timed", false, false);
  ASSERT_TRUE(event.ok());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(event.handle.Wait(120), ipc::kWaitTimeout);
  EXPECT_GE(ElapsedMs(start), 120);
  EXPECT_LT(ElapsedMs(start), 120 + kLoadMarginMs) << "the wait gives up after its time";
  // An empty handle fails at once, with a result distinct from a timeout.
  EXPECT_EQ(platform::NamedEvent().Wait(0), ipc::kWaitFailed);
}

TEST_F(NamedEventTest, AutoResetReleasesOneWaiterPerSet) {
  auto event = CreateNamedEvent("Auto", false, false);
  ASSERT_TRUE(event.ok());
  std::unique_ptr<Child> waiters[] = {Waiter("Auto"), Waiter("Auto")};
  for (auto& w : waiters) ASSERT_EQ(w->Report(), 'r');

  event.handle.Set();
  std::optional<char> first;
  int released = -1;
  const auto start = std::chrono::steady_clock::now();
  // Either waiter may get the signal, so both are asked in turn, 20 ms each, until one has
  // reported.
  while (released < 0 && ElapsedMs(start) < kReportTimeoutMs) {
    for (int i = 0; i < 2 && released < 0; ++i) {
      if ((first = waiters[i]->Report(20))) released = i;
    }
  }
  ASSERT_GE(released, 0) << "no waiter was released";
  EXPECT_EQ(first, 'o');
  const auto& other = waiters[1 - released];
  // An empty report within 300 ms means that the other child is still waiting; a released one
  // would have sent its letter.
  EXPECT_EQ(other->Report(300), std::nullopt) << "one Set released both waiters";

  event.handle.Set();
  EXPECT_EQ(other->Report(), 'o');
  // The second Set went to the remaining waiter, so nothing may be left for this wait.
  EXPECT_EQ(event.handle.Wait(0), ipc::kWaitTimeout) << "the event did not reset itself";
}

TEST_F(NamedEventTest, ManualResetReleasesAllAndStaysSet) {
  auto event = CreateNamedEvent("Manual", true, false);
  ASSERT_TRUE(event.ok());
  std::unique_ptr<Child> waiters[] = {Waiter("Manual"), Waiter("Manual")};
  for (auto& w : waiters) ASSERT_EQ(w->Report(), 'r');

  event.handle.Set();
  for (auto& w : waiters) EXPECT_EQ(w->Report(), 'o');
  EXPECT_EQ(event.handle.Wait(0), ipc::kWaitObject0);
  EXPECT_EQ(event.handle.Wait(0), ipc::kWaitObject0);
  event.handle.Reset();
  EXPECT_EQ(event.handle.Wait(0), ipc::kWaitTimeout);
  auto late = Waiter("Manual");
  ASSERT_EQ(late->Report(), 'r');
  EXPECT_EQ(late->Report(200), std::nullopt);
}

TEST_F(NamedEventTest, KilledWaiterDoesNotSwallowASignal) {
  auto event = CreateNamedEvent("Background program", false, false);
  ASSERT_TRUE(event.ok());
  auto killed = Waiter("Background program");
  ASSERT_EQ(killed->Report(), 'r');
  // Gives the child time to get from its 'r' into the wait, so that the kill hits it while it is
  // waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  killed->Kill();
  // If the dead waiter still counted as waiting, a Set could be spent on it and the live one would
  // run into its timeout. Each round starts a new waiter, and none of the three signals may go
  // missing.
  for (int round = 0; round < 3; ++round) {
    auto waiter = Waiter("Background program");
    ASSERT_EQ(waiter->Report(), 'r');
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    event.handle.Set();
    EXPECT_EQ(waiter->Report(), 'o') << "round " << round;
  }
}

// --- shared memory ---

using SharedMemoryTest = IpcTest;

TEST_F(SharedMemoryTest, WritesAreSeenByAnotherProcess) {
  constexpr std::size_t kShareSize = 102400;
  auto share = CreateSharedMemory("KYROLITHSHARE", kShareSize);
  ASSERT_EQ(share.code, ipc::kErrorSuccess);
  EXPECT_EQ(share.handle.size(), kShareSize);
  auto view = share.handle.Map();
  ASSERT_TRUE(view.valid());
  ASSERT_EQ(view.size(), kShareSize);
  auto* bytes = static_cast<unsigned char*>(view.data());
  bytes[0] = 0x5A;

  Child writer([&](int report) {
    // Asks for 4 bytes but joins the existing area, so the view must have the 102400 bytes of the
    // first create.
    auto again = CreateSharedMemory("KYROLITHSHARE", 4);
    auto theirs = again.handle.Map();
    auto* b = static_cast<unsigned char*>(theirs.data());
    if (again.code != ipc::kErrorAlreadyExists || theirs.size() != kShareSize) return Tell(report, 'x');
    // Only byte 0 was written by the parent; a new area is zero everywhere else, up to its last
    // byte.
    if (b[0] != 0x5A || b[1] != 0 || b[kShareSize - 1] != 0) return Tell(report, 'z');
    std::memcpy(b + 1, "hello", 5);
    b[kShareSize - 1] = 0xA5;
    // Sent after the writes, so the parent compares the bytes only once they are in place.
    Tell(report, 'w');
  });
  ASSERT_EQ(writer.Report(), 'w');
  EXPECT_EQ(std::memcmp(bytes + 1, "hello", 5), 0);
  EXPECT_EQ(bytes[kShareSize - 1], 0xA5);
}

TEST_F(SharedMemoryTest, SizesAreBounded) {
  struct SizeCase {
    std::size_t size;
    std::uint32_t code;
  };
  const SizeCase cases[] = {
      {0, ipc::kErrorInvalidParameter},
      {platform::kMaxSharedMemorySize + 1, ipc::kErrorInvalidParameter},
      {static_cast<std::size_t>(-1), ipc::kErrorInvalidParameter},
      {4, ipc::kErrorSuccess},
  };
  for (const auto& c : cases) {
    // Every row uses the same name, so the last one also shows that a refused create leaves
    // nothing behind: otherwise its code would be "already exists".
    auto made = CreateSharedMemory("MAINFRAMEHANDLE", c.size);
    EXPECT_EQ(made.code, c.code) << c.size;
    EXPECT_EQ(made.ok(), c.code == ipc::kErrorSuccess) << c.size;
    if (made.ok()) {
      // The view has the 4 bytes asked for, not the page that a mapping takes up.
      EXPECT_EQ(made.handle.Map().size(), c.size);
    }
  }
}

TEST_F(SharedMemoryTest, ViewKeepsTheAreaAlive) {
  auto made = CreateSharedMemory("Viewed", 64);
  ASSERT_TRUE(made.ok());
  auto view = made.handle.Map();
  // Closes the handle and leaves the view as the only thing that holds the area.
  made.handle = platform::SharedMemory();
  static_cast<char*>(view.data())[3] = 'k';

  auto opened = OpenSharedMemory("Viewed");
  ASSERT_TRUE(opened.ok()) << "the view alone no longer kept it";
  EXPECT_EQ(static_cast<char*>(opened.handle.Map().data())[3], 'k');
  // This second handle holds the area as well, so it must close before the view does; only then
  // can the open below find nothing.
  opened.handle = platform::SharedMemory();
  view = platform::SharedMemoryView();
  EXPECT_EQ(OpenSharedMemory("Viewed").code, ipc::kErrorFileNotFound);
}

}  // namespace
