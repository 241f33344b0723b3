// MODALSINK as a program: its start on the NC's PC or not, its exit codes,
// and its end when the last watched HMI process ends, with the calls into
// NCLINK32 (a logging stand-in in the test's program folder).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "SinkFixture.h"
#include "nclink/device_use_table.h"

namespace {

using sinktest::ChildProcess;

class Program : public sinktest::SinkFixture {
 protected:
  // What the logging NCLINK32 records of the release of the NC at `ip`.
  static std::string Released(const std::string& ip) {
    return "ioctl 16777216 4095 {4, " + ip + ", 683} tail zero\nioctl 16777216 5 5\ncancel 16777216 -1\n";
  }
  // The control area's status once the first HMI process has ended: its
  // slot 0 free and the NCLINK32 log as `released`. The sink sees the end at
  // once; a loaded machine may take it a while to free the slot and release
  // the NC.
  kyrtest::ProcessResult StatusOnceTheFirstIsReleased(const std::string& released) {
    auto status = ProcMgr({"status"});
    for (int i = 0; i < 500 && (status.output.find("slot 0 ") != std::string::npos ||
                                kyrtest::ReadText(dir_ / "nclink.log") != released);
         ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      status = ProcMgr({"status"});
    }
    return status;
  }
};

TEST_F(Program, TwoProcessesTheLastEndsTheServiceAfterReleasingItsNc) {
  auto sink = Start();
  // An NC without users whose modal flag is still set goes at any end.
  auto table_map = platform::OpenSharedMemory(nclink::kDeviceUseMapName);
  ASSERT_TRUE(table_map.ok());
  auto table_view = table_map.handle.Map();
  auto& table = *static_cast<nclink::DeviceUseTable*>(table_view.data());
  std::strcpy(table.entries[10].name, "127.0.0.7");
  table.entries[10].reserved = 1;
  auto first = Hmi(), second = Hmi();
  Announce(*first);
  Announce(*second);
  auto used = ProcMgr({"use-device", "127.0.0.1", std::to_string(second->pid())});
  ASSERT_EQ(used.exit_code, 0) << used.output;
  Environment env;
  EXPECT_EQ(GetConfig(env), 0) << Errors();  // device mode: bound to the NC at 127.0.0.1
  EXPECT_FALSE(env.failed());

  const std::string released_first = Released("127.0.0.7");
  first->Kill();
  const auto status = StatusOnceTheFirstIsReleased(released_first);
  EXPECT_TRUE(sink->Running());
  EXPECT_EQ(status.output.find("slot 0 "), std::string::npos) << status.output;
  EXPECT_NE(status.output.find("slot 1 " + std::to_string(second->pid())), std::string::npos) << status.output;
  Environment again;
  EXPECT_EQ(GetConfig(again), 0);
  EXPECT_FALSE(again.failed());
  EXPECT_EQ(kyrtest::ReadText(dir_ / "nclink.log"), released_first);
  EXPECT_EQ(table.entries[10].reserved, 0);
  EXPECT_EQ(table.entries[0].users, 1);

  second->Kill();
  EXPECT_EQ(sink->Wait(10000), 0) << Errors();
  // Machine 1 is the NC of the released entry; machine 1's kind 3 keeps it
  // out of the final cancellation.
  EXPECT_EQ(kyrtest::ReadText(dir_ / "nclink.log"), released_first + Released("127.0.0.1"));
}

// SIGTERM or SIGINT ends the service as the last watched process's end
// does, with exit code 0 and no named object of the sink's left; the HMI
// process still running keeps its NC (nothing is released for it).
TEST_F(Program, AStopSignalEndsTheServiceAndLeavesNoNamedObjects) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    kyrtest::WriteText(dir_ / "nclink.log", "");
    auto sink = Start();
    auto hmi = Hmi();
    Announce(*hmi);
    auto used = ProcMgr({"use-device", "127.0.0.1", std::to_string(hmi->pid())});
    ASSERT_EQ(used.exit_code, 0) << used.output;
    kill(sink->pid(), signal);
    EXPECT_EQ(sink->Wait(10000), 0) << Errors();
    EXPECT_EQ(kyrtest::ReadText(dir_ / "nclink.log"), "");
    EXPECT_TRUE(hmi->Running());
    hmi->Kill();
    std::string left;
    for (const auto& e : std::filesystem::directory_iterator("/dev/shm"))
      if (e.path().filename().string().find(std::getenv("KYR_IPC_NAMESPACE")) != std::string::npos)
        left += e.path().filename().string() + " ";
    EXPECT_EQ(left, "") << "named objects left behind";
  }
}

// Two processes announced back to back reach the sink as one event whose
// index names the second: both are watched. The first, the user of the NC at
// 127.0.0.5, ends (before or after the sink handles the event): its slot is
// freed and its NC released, and the sink serves the second, the user of
// 127.0.0.1, until that one ends too.
TEST_F(Program, TwoAnnouncedBeforeTheSinkRunsAreBothWatched) {
  auto sink = Start();
  auto first = Hmi(), second = Hmi();
  const std::string first_pid = std::to_string(first->pid()), second_pid = std::to_string(second->pid());
  const auto announced = ProcMgr({"announce", first_pid, second_pid});
  ASSERT_EQ(announced.exit_code, 0) << announced.output;
  EXPECT_EQ(announced.output, "slot 0\nslot 1\n");
  for (const auto& [ip, pid] : {std::pair{"127.0.0.5", first_pid}, std::pair{"127.0.0.1", second_pid}}) {
    const auto used = ProcMgr({"use-device", ip, pid});
    ASSERT_EQ(used.exit_code, 0) << used.output;
  }

  const std::string released_first = Released("127.0.0.5");
  first->KillUnreaped();
  const auto status = StatusOnceTheFirstIsReleased(released_first);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "nclink.log"), released_first) << Errors();
  EXPECT_EQ(status.output.find("slot 0 "), std::string::npos) << status.output;
  EXPECT_NE(status.output.find("slot 1 " + second_pid), std::string::npos) << status.output;
  EXPECT_TRUE(sink->Running());
  Environment env;
  EXPECT_EQ(GetConfig(env), 0) << Errors();  // bound to the second's NC
  EXPECT_FALSE(env.failed());

  second->Kill();
  EXPECT_EQ(sink->Wait(10000), 0) << Errors();
  EXPECT_EQ(kyrtest::ReadText(dir_ / "nclink.log"), released_first + Released("127.0.0.1"));
}

TEST_F(Program, OffTheNcsPcNoDeviceUseTableIsMade) {
  OnNcComputer(0);
  auto sink = Start();
  EXPECT_FALSE(platform::OpenSharedMemory(nclink::kDeviceUseMapName).ok());
  Environment env;
  EXPECT_EQ(GetConfig(env), 0);  // peer mode
  EXPECT_FALSE(env.failed());
  EXPECT_TRUE(platform::OpenSharedMemory("127.0.0.1").ok());
  EndWithLastProcess(*sink);
  EXPECT_NE(Errors().find("in peer mode"), std::string::npos) << Errors();
}

TEST_F(Program, AnExistingDeviceUseTableIsKeptAsItIs) {
  auto made = platform::CreateSharedMemory(nclink::kDeviceUseMapName, nclink::kDeviceUseMapSize);
  auto view = made.handle.Map();
  auto* bytes = static_cast<std::uint8_t*>(view.data());
  auto& table = *reinterpret_cast<nclink::DeviceUseTable*>(bytes);
  nclink::InitDeviceUseTable(table);
  std::strcpy(table.entries[5].name, "10.1.1.1");
  table.entries[5].users = 1;
  table.entries[5].pids[0] = 77;
  bytes[8600] = 0x5A;  // the bytes after the last entry are NCLINK32's
  const std::vector<std::uint8_t> before(bytes, bytes + nclink::kDeviceUseMapSize);
  auto sink = Start();
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + nclink::kDeviceUseMapSize), before);
  Environment env;
  GetConfig(env);  // 127.0.0.1 uses no NC in the table
  auto* e = dynamic_cast<ncModalException*>(env.exception());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->errorNo, 0);
  EndWithLastProcess(*sink);
}

TEST_F(Program, ServesWithoutTheProcessManagersSyncEvent) {
  OnNcComputer(0);
  auto sink = Start({}, false);
  Environment env;
  std::int32_t r = -1;
  for (int i = 0; i < 100 && r != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    env.clear();
    r = GetConfig(env);
    if (env.failed()) r = -1;
  }
  EXPECT_EQ(r, 0) << Errors();
  EndWithLastProcess(*sink);
}

TEST_F(Program, AnnouncedSlotsOutsideTheControlAreaAreIgnored) {
  auto sink = Start();
  auto area = platform::OpenSharedMemory(modalsink::kControlAreaName);
  ASSERT_TRUE(area.ok());
  auto view = area.handle.Map();
  auto* control = static_cast<modalsink::ControlArea*>(view.data());
  EXPECT_EQ(control->modalsink_pid, static_cast<std::uint32_t>(sink->pid()));
  // The sink reads the announced slot when it handles the event, so the
  // next announcement waits until it has told of this one.
  auto logged = [&](const char* text) {
    for (int i = 0; i < 500 && Errors().find(text) == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  control->announced = 64;
  platform::OpenNamedEvent(modalsink::kHmiEventName).handle.Set();
  logged("outside 0..63");
  // A process that cannot be opened is not watched either.
  EXPECT_EQ(ProcMgr({"announce", "2147483000"}).exit_code, 0);
  logged("cannot be watched");
  EXPECT_TRUE(sink->Running());
  EXPECT_NE(Errors().find("announced slot 64 is outside 0..63; ignored"), std::string::npos) << Errors();
  EXPECT_NE(Errors().find("cannot be watched"), std::string::npos) << Errors();
  EndWithLastProcess(*sink);
}

TEST_F(Program, ExitCodesOfAFailedStart) {
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const Case cases[] = {
      {{"-A", "127.0.0.1", "-P", "16999", "-t", "5x"}, 251},  // BOA_init: the worker count is no number
      {{"-P", "70000"}, 251},
  };
  for (const auto& c : cases) {
    auto sink = Start(c.args, false);
    EXPECT_EQ(sink->Wait(10000), c.code) << Errors();
  }
}

// --help prints the usage and ends: it never starts serving.
TEST_F(Program, HelpPrintsTheUsageAndServesNothing) {
  auto sink = Start({"--help"}, false);
  EXPECT_EQ(sink->Wait(1000), 0) << Errors();
  EXPECT_EQ(Errors().rfind("usage: MODALSINK", 0), 0u) << Errors();
}

TEST_F(Program, ProcessManagerWaitsForTheStart) {
  ChildProcess waiter({KYR_PROCMGR, "wait-ready", "--timeout", "10"}, dir_ / "waiter.out");
  for (int i = 0; i < 200 && kyrtest::ReadText(dir_ / "waiter.out").find("waiting") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  auto sink = Start({}, false);
  EXPECT_EQ(waiter.Wait(10000), 0) << kyrtest::ReadText(dir_ / "waiter.out");
  EndWithLastProcess(*sink);
  auto none = ProcMgr({"wait-ready", "--timeout", "0"});
  EXPECT_EQ(none.exit_code, 1) << none.output;
}

// SIGTERM ends the wait with 128 + the signal, and the event it made goes.
TEST_F(Program, AStoppedProcessManagerLeavesNoEvent) {
  ChildProcess waiter({KYR_PROCMGR, "wait-ready"}, dir_ / "waiter.out");
  for (int i = 0; i < 500 && kyrtest::ReadText(dir_ / "waiter.out").find("waiting") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(waiter.pid(), SIGTERM);
  EXPECT_EQ(waiter.Wait(10000), 128 + SIGTERM) << kyrtest::ReadText(dir_ / "waiter.out");
  for (const auto& e : std::filesystem::directory_iterator("/dev/shm"))
    EXPECT_EQ(e.path().filename().string().find(std::getenv("KYR_IPC_NAMESPACE")), std::string::npos) << e.path();
}

}  // namespace
