// The fixture of the tests that run MODALSINK: its settings, the NC
// configuration, a program folder with a logging NCLINK32, a free port, the
// HMI processes it watches and the normal end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SinkProcess.h"
#include "modalorb/client.h"
#include "modalorb/ncmodal.h"
#include "modalsink/hmi_process_manager.h"
#include "orb_test_peer.h"
#include "platform/ipc.h"
#include "testsupport/test_support.h"

namespace sinktest {

namespace fs = std::filesystem;

class SinkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    kyrtest::WriteText(dir_ / "modalsink.ini", "[ModalSink]\nListenAddress=127.0.0.1\nReceiveTimeoutMs=2000\n");
    OnNcComputer(1);
    program_ = kyrtest::LinkedProgramFolder(dir_ / "program", {{"libNCLINK32.so", KYR_FAKE_NCLINK}});
    for (auto [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"KYR_IPC_NAMESPACE", kyrtest::UniqueName("modalsink-program")},
             {"KYR_KVOCFG", (dir_ / "kvocfg.ini").string()},
             {"KYR_MODALSINK_INI", (dir_ / "modalsink.ini").string()},
             {"KYR_PROGRAM_DIR", program_.string()},
             {"KYR_FAKE_NCLINK_LOG", (dir_ / "nclink.log").string()}})
      env_.push_back(std::make_unique<kyrtest::ScopedEnv>(name, value));
    port_ = orbtest::FreePort();
  }
  void TearDown() override { modalorb::CloseClientConnections(); }

  void OnNcComputer(int on) {
    kyrtest::WriteText(dir_ / "kvocfg.ini", "[System]\nOnNcComputer=" + std::to_string(on) + "\n");
  }

  // Starts MODALSINK and waits until it reports that it serves.
  std::unique_ptr<ChildProcess> Start(std::vector<std::string> args = {}, bool sync = true) {
    platform::IpcResult<platform::NamedEvent> event;
    if (sync) event = platform::CreateNamedEvent(modalsink::kProcessSyncEventName, true, false);
    if (args.empty()) args = {"-A", "127.0.0.1", "-P", std::to_string(port_)};
    args.insert(args.begin(), KYR_MODALSINK);
    auto sink = std::make_unique<ChildProcess>(args, dir_ / "modalsink.err");
    if (sync) {
      EXPECT_EQ(event.handle.Wait(10000), platform::ipc::kWaitObject0) << Errors();
    }
    return sink;
  }
  std::string Errors() { return kyrtest::ReadText(dir_ / "modalsink.err"); }

  kyrtest::ProcessResult ProcMgr(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {KYR_PROCMGR};
    argv.insert(argv.end(), args.begin(), args.end());
    return kyrtest::RunProcess(argv);
  }
  // An HMI process: a sleep the test ends by its pid.
  std::unique_ptr<ChildProcess> Hmi() { return std::make_unique<ChildProcess>(std::vector<std::string>{"/bin/sleep", "60"}); }
  void Announce(const ChildProcess& hmi) {
    auto r = ProcMgr({"announce", std::to_string(hmi.pid())});
    ASSERT_EQ(r.exit_code, 0) << r.output;
  }

  std::int32_t GetConfig(Environment& env) {
    auto ref = modalorb::string_to_object("corbaloc:iiop:1.0@127.0.0.1:" + std::to_string(port_) + "/%01%00%00%00", env);
    if (!ref) return -100;
    ncModal stub(ref);
    env.reply_timeout_ms = 5000;
    env.connect_timeout_ms = 1000;
    std::int32_t count_set = 0, area = 0;
    return stub.modalGetConfig(10, 0, 0, count_set, area, env);
  }

  // Ends the service the normal way: the one watched process ends.
  void EndWithLastProcess(ChildProcess& sink) {
    auto hmi = Hmi();
    Announce(*hmi);
    hmi->KillUnreaped();
    EXPECT_EQ(sink.Wait(10000), 0) << Errors();
  }

  kyrtest::TempDir dir_;
  fs::path program_;
  std::vector<std::unique_ptr<kyrtest::ScopedEnv>> env_;
  std::uint16_t port_ = 0;
};

}  // namespace sinktest
