// One running instance per user, between real processes of KYR2Main
// (offscreen): later starts hand their paths over and end; the running one
// opens them in order. Every test has its own runtime folder and IPC
// namespace (AppFolders) and stops what it starts by its PID.

#include "InstanceProcesses.h"
#include "MainAppFixtures.h"
#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SingleInstance : public testing::Test {
 protected:
  fs::path Output(const std::string& name) const { return folders_.work() / (name + ".out"); }
  std::unique_ptr<mainapptest::Process> Start(const std::string& name, const std::vector<std::string>& args = {},
                                              const fs::path& folder = {}) {
    std::vector<std::string> argv = {folders_.KYR2Main().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<mainapptest::Process>(argv, folder.empty() ? folders_.work() : folder, Output(name));
  }
  // True once a running instance accepts connections on the socket.
  static bool Listening() {
    QLocalSocket probe;
    probe.connectToServer(mainapp::InstanceSocketPath());
    const bool connected = probe.waitForConnected(100);
    probe.abort();
    return connected;
  }
  // The first instance, once it listens.
  std::unique_ptr<mainapptest::Process> StartFirst(const std::string& name = "first") {
    auto first = Start(name);
    EXPECT_TRUE(mainapptest::WaitFor([&] { return Listening() || first->Wait(0ms).has_value(); })) << first->Output();
    EXPECT_FALSE(first->Wait(0ms).has_value()) << "the first instance ended: " << first->Output();
    return first;
  }
  // A real project file (projtool's), so that the running instance opens
  // it without a message box that would wait for a user.
  static void MakeProject(const fs::path& file) {
    const auto made = kyrtest::RunProcess({KYR_PROJTOOL, "new", file.string(), "--nc-axes", "3"});
    EXPECT_EQ(made.exit_code, 0) << made.output;
  }
  std::string Project(const std::string& name) const {
    const fs::path file = folders_.work() / name;
    MakeProject(file);
    return file.string();
  }
  bool Logged(const std::string& line) const {
    return mainapptest::WaitFor([&] { return mainapptest::LogText(folders_.logFolder()).find(line) != std::string::npos; });
  }
  int SecondStart(const std::vector<std::string>& args, const fs::path& folder = {}) {
    auto second = Start("second", args, folder);
    const auto code = second->Wait(20s);
    EXPECT_TRUE(code.has_value()) << "the second start did not end";
    return code.value_or(-1);
  }

  void SetUp() override { kyrtest::WriteText(folders_.config(), mainapptest::ConfigText(folders_.logFolder().string())); }

  mainapptest::AppFolders folders_{std::nullopt};
};

TEST_F(SingleInstance, SecondStartsHandTheirPathsOverInOrderAndEnd) {
  auto first = StartFirst();
  const std::string a = Project("a.kyr");
  const std::string b = Project("b.kyr");
  EXPECT_EQ(SecondStart({a}), 0);
  ASSERT_TRUE(Logged("OpenDocumentFile: " + a)) << mainapptest::LogText(folders_.logFolder());
  EXPECT_EQ(SecondStart({b}), 0);
  EXPECT_EQ(SecondStart({a}), 0);
  ASSERT_TRUE(Logged("OpenDocumentFile: " + a + " \r\n"));
  const std::string log = mainapptest::LogText(folders_.logFolder());
  const auto firstA = log.find("OpenDocumentFile: " + a);
  const auto thenB = log.find("OpenDocumentFile: " + b);
  ASSERT_NE(thenB, std::string::npos) << log;
  EXPECT_LT(firstA, thenB);
  EXPECT_LT(thenB, log.rfind("OpenDocumentFile: " + a)) << "in the order of the starts";
  first->Stop();
  EXPECT_FALSE(fs::exists(mainapp::InstanceSocketPath().toStdString())) << "a clean end removes the socket";
}

TEST_F(SingleInstance, ASecondStartWithoutAFileOpensNothing) {
  auto first = StartFirst();
  EXPECT_EQ(SecondStart({}), 0);
  ASSERT_TRUE(Logged("Hand-over:  \r\n")) << mainapptest::LogText(folders_.logFolder());
  EXPECT_EQ(mainapptest::LogText(folders_.logFolder()).find("OpenDocumentFile"), std::string::npos);
}

TEST_F(SingleInstance, ARelativePathNamesTheFileInTheSecondStartsFolder) {
  auto first = StartFirst();
  const fs::path cells = folders_.work() / "cells";
  fs::create_directories(cells);
  MakeProject(cells / "rel.kyr");
  EXPECT_EQ(SecondStart({"rel.kyr"}, cells), 0);
  EXPECT_TRUE(Logged("OpenDocumentFile: " + (cells / "rel.kyr").string() + " \r\n"))
      << mainapptest::LogText(folders_.logFolder());
}

TEST_F(SingleInstance, TheCommandLineOpensAProjectInAnyCaseButNotABareExtension) {
  const std::string upper = Project("CELL.KYR");
  const fs::path shot = folders_.work() / "shot.png";
  auto run = Start("upper", {"--screenshot", shot.string(), upper});
  EXPECT_EQ(run->Wait(30s), 0) << run->Output();
  EXPECT_TRUE(Logged("OpenDocumentFile: " + upper));
  EXPECT_TRUE(fs::exists(shot));

  for (const auto& entry : fs::directory_iterator(folders_.logFolder())) fs::remove(entry.path());
  kyrtest::WriteText(folders_.work() / ".kyr", "never opened");
  run = Start("bare", {"--screenshot", shot.string(), ".kyr"});
  EXPECT_EQ(run->Wait(30s), 0) << run->Output();
  EXPECT_EQ(mainapptest::LogText(folders_.logFolder()).find("OpenDocumentFile"), std::string::npos);
}

TEST_F(SingleInstance, AStartAfterACrashRemovesTheStaleSocket) {
  auto crashed = StartFirst();
  crashed->Signal(SIGKILL);
  ASSERT_TRUE(crashed->Wait(10s).has_value());
  ASSERT_TRUE(fs::exists(mainapp::InstanceSocketPath().toStdString())) << "the killed instance left its socket";
  ASSERT_TRUE(fs::exists(mainapp::InstanceLockPath().toStdString())) << "and its lock file";
  auto next = StartFirst("next");
  const std::string a = Project("after.kyr");
  EXPECT_EQ(SecondStart({a}), 0) << "the new instance answers on a new socket";
  EXPECT_TRUE(Logged("OpenDocumentFile: " + a));
}

TEST_F(SingleInstance, ASecondStartThatNoInstanceAnswersSaysSoAndFails) {
  // This test holds the lock: a running instance that never listens.
  mainapp::CInstanceLock lock;
  QString error;
  ASSERT_TRUE(lock.Acquire(mainapp::InstanceLockPath(), &error)) << error.toStdString();
  auto second = Start("unanswered", {Project("a.kyr")});
  const auto code = second->Wait(30s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 1);
  EXPECT_NE(second->Output().find("no running instance answered"), std::string::npos) << second->Output();
}

// The lock file is there while its holder runs and goes with its release; a
// second holder is kept out until then and takes a new one after.
TEST_F(SingleInstance, TheLockFileGoesWithItsHolder) {
  const fs::path file = mainapp::InstanceLockPath().toStdString();
  mainapp::CInstanceLock first;
  mainapp::CInstanceLock second;
  QString error;
  ASSERT_TRUE(first.Acquire(mainapp::InstanceLockPath(), &error)) << error.toStdString();
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(second.Acquire(mainapp::InstanceLockPath(), &error));
  EXPECT_NE(error.indexOf(QStringLiteral("another instance")), -1) << error.toStdString();
  first.Release();
  EXPECT_FALSE(fs::exists(file));
  ASSERT_TRUE(second.Acquire(mainapp::InstanceLockPath(), &error)) << error.toStdString();
  EXPECT_FALSE(first.Acquire(mainapp::InstanceLockPath(), &error)) << "the new file is locked as the old was";
  second.Release();
  EXPECT_FALSE(fs::exists(file));
}

// In one process: the handler of the first path waits in a nested event loop
// (as a message box does) while its peer ends and the next path arrives; the
// server outlives the ended connection and hands both paths on in order.
TEST(InstanceServer, AHandlerWaitingInANestedLoopOutlivesItsPeersEnd) {
  kyrtest::TempDir folder;
  const QString path = QString::fromStdString((folder / "hand-over.sock").string());
  std::vector<QString> handed;
  mainapp::CInstanceServer server([&](const QString& next) {
    handed.push_back(next);
    if (handed.size() > 1) return;
    QEventLoop box;
    QTimer::singleShot(300, &box, &QEventLoop::quit);
    box.exec();
  });
  QString error;
  ASSERT_TRUE(server.Listen(path, &error)) << error.toStdString();
  std::atomic<int> codes[2] = {-1, -1};
  std::atomic<bool> done{false};
  std::thread peers([&] {
    QString peerError;
    codes[0] = mainapp::PassPathToRunningInstance(path, QStringLiteral("a.kyr"), 5000, &peerError);
    codes[1] = mainapp::PassPathToRunningInstance(path, QStringLiteral("b.kyr"), 5000, &peerError);
    done = true;
  });
  ASSERT_TRUE(mainapptest::WaitFor([&] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done && handed.size() == 2;
  }));
  peers.join();
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(codes[1], 0);
  EXPECT_EQ(handed, (std::vector<QString>{QStringLiteral("a.kyr"), QStringLiteral("b.kyr")}));
}

}  // namespace
