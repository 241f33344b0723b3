#pragma once
// The fixture of the plug-in tests: the machine simulated in the test
// process, and its device opened through the control library, as the
// engine opens it before it loads a plug-in.

#include <utility>

#include "DevMgr/devhub32.h"
#include "atsif_test_support.h"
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
};

}  // namespace plugintest
