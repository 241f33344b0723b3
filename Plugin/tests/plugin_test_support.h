#pragma once
// The fixture of the plug-in tests: the machine simulated in the test
// process, and its device opened through the control library, as the
// engine opens it before it loads a plug-in.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "DevMgr/devhub32.h"
#include "atsif_test_support.h"
#include "ncsim/tcp_front.h"
#include "platform/clock.h"
#include "zovora/atcm.h"

namespace plugintest {

class ControlFixture : public atsiftest::NcFixture {
 protected:
  void OpenDevice(ncsim::MachineDescription machine) {
    StartWith(std::move(machine), "ZK500W");
    dvCloseDevice(device_);
    std::int32_t error = -1;
    device_ = atcmOpenDevice("127.0.0.1", &error);
    ASSERT_NE(device_, 0u) << error;
  }
  // A YQ30 machine through its TCP front on a free loopback port; its
  // device of the type YQ30 (which the engine learns from the discovery
  // answer that a test's silent discovery never gives).
  void OpenYq30Device(ncsim::MachineDescription machine) {
    PrepareEnvironment();
    model_ = std::make_unique<ncsim::Model>(std::move(machine), dir_.path() / "fs");
    front_ = std::make_unique<ncsim::TcpFront>(*model_);
    std::string message;
    ASSERT_TRUE(front_->Start(0, &message)) << message;
    // The engine's port; xnctcp sends its requests two above it.
    setenv("KYR_NC_PORT", std::to_string(front_->port() - 2).c_str(), 1);
    NcFixture::OpenDevice("YQ30");
  }

  kyrtest::ScopedEnv port_{"KYR_NC_PORT"};
  // Declared after the model's owner, so it stops first.
  std::unique_ptr<ncsim::TcpFront> front_;
};

// A run of one plug-in on the demo machine: the NC interface's waits move
// the simulated machine on, and the plug-in's file is closed at the end.
class PluginRunFixture : public ControlFixture {
 protected:
  explicit PluginRunFixture(const char* plugin) : plugin_(plugin) {}

  // The demo machine's device, with the machine's clock as the process's.
  void OpenDemo() {
    OpenDevice(atsiftest::Machine("zk5-demo.ini"));
    if (HasFatalFailure()) return;
    clock_ = std::make_unique<atsiftest::ModelClock>(*model_);
    use_clock_ = std::make_unique<platform::ScopedClockOverride>(*clock_);
  }
  // The YQ30 demo machine's device, with the machine's clock.
  void OpenYq30Demo() {
    OpenYq30Device(atsiftest::Machine("yq30-demo.ini"));
    if (HasFatalFailure()) return;
    clock_ = std::make_unique<atsiftest::ModelClock>(*model_);
    use_clock_ = std::make_unique<platform::ScopedClockOverride>(*clock_);
  }
  void TearDown() override {
    if (file_ != 0) {
      EXPECT_EQ(atpnCloseFile(file_), 0);
    }
    use_clock_.reset();
    ControlFixture::TearDown();
  }
  ATS_HANDLE Open() {
    std::int32_t error = -1;
    const ATS_HANDLE file = atpnOpenFile(device_, plugin_, nullptr, &error);
    EXPECT_NE(file, 0u) << error;
    return file;
  }
  std::int32_t Word(const char* word, const char* input = nullptr) {
    output_[0] = error_[0] = '\0';
    return atpnIoctlFile(file_, word, input, output_, error_);
  }
  // The number after `key` in the last output; -9999 without it.
  long Output(const char* key = "PO1=") const {
    const char* at = std::strstr(output_, key);
    return at != nullptr ? std::strtol(at + std::strlen(key), nullptr, 10) : -9999;
  }

  const char* plugin_;
  std::unique_ptr<atsiftest::ModelClock> clock_;
  std::unique_ptr<platform::ScopedClockOverride> use_clock_;
  ATS_HANDLE file_ = 0;
  char output_[256] = {};
  char error_[256] = {};
};

}  // namespace plugintest
