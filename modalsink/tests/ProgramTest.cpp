// MODALSINK as a program: its start on the NC's PC or not, its exit codes,
// and its end when the last watched HMI process ends, with the calls into
// NCLINK32 (a logging stand-in in the test's program folder).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "SinkFixture.h"
#include "nclink/device_use_table.h"

namespace {

using sinktest::ChildProcess;

class Program : public sinktest::SinkFixture {};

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

  const std::string released_first =
      "ioctl 16777216 4095 {4, 127.0.0.7, 683} tail zero\n"
      "ioctl 16777216 5 5\n"
      "cancel 16777216 -1\n";
  first->End();
  // The sink sees the end at once; a loaded machine may take it a while to
  // free the slot and release the NC.
  auto status = ProcMgr({"status"});
  for (int i = 0; i < 500 && (status.output.find("slot 0 ") != std::string::npos ||
                              kyrtest::ReadText(dir_ / "nclink.log") != released_first);
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    status = ProcMgr({"status"});
  }
  EXPECT_TRUE(sink->Running());
  EXPECT_EQ(status.output.find("slot 0 "), std::string::npos) << status.output;
  EXPECT_NE(status.output.find("slot 1 " + std::to_string(second->pid())), std::string::npos) << status.output;
  Environment again;
  EXPECT_EQ(GetConfig(again), 0);
  EXPECT_FALSE(again.failed());
  EXPECT_EQ(kyrtest::ReadText(dir_ / "nclink.log"), released_first);
  EXPECT_EQ(table.entries[10].reserved, 0);
  EXPECT_EQ(table.entries[0].users, 1);

  second->End();
  EXPECT_EQ(sink->Wait(10000), 0) << Errors();
  // Machine 1 is the NC of the released entry; machine 1's kind 3 keeps it
  // out of the final cancellation.
  EXPECT_EQ(kyrtest::ReadText(dir_ / "nclink.log"),
            released_first +
            "ioctl 16777216 4095 {4, 127.0.0.1, 683} tail zero\n"
            "ioctl 16777216 5 5\n"
            "cancel 16777216 -1\n");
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

// Two announcements before the sink handles the event: the index names
// only the second, yet both processes are watched, and the first's end
// frees its slot while the service goes on.
TEST_F(Program, TwoAnnouncementsBeforeOneEventAreBothWatched) {
  auto sink = Start();
  auto area = platform::OpenSharedMemory(modalsink::kControlAreaName);
  ASSERT_TRUE(area.ok());
  auto view = area.handle.Map();
  auto* control = static_cast<modalsink::ControlArea*>(view.data());
  auto first = Hmi(), second = Hmi();
  std::atomic_ref<std::uint32_t>(control->pids[0]).store(static_cast<std::uint32_t>(first->pid()));
  std::atomic_ref<std::uint32_t>(control->pids[1]).store(static_cast<std::uint32_t>(second->pid()));
  std::atomic_ref<std::uint32_t>(control->announced).store(1);
  platform::OpenNamedEvent(modalsink::kHmiEventName).handle.Set();
  // Ended but not reaped, the first stays there for the sink to open.
  first->End();
  auto slot0 = [&] { return std::atomic_ref<std::uint32_t>(control->pids[0]).load(); };
  for (int i = 0; i < 500 && slot0() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(slot0(), 0u) << Errors();
  EXPECT_TRUE(sink->Running());
  second->End();
  EXPECT_EQ(sink->Wait(10000), 0) << Errors();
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

}  // namespace
