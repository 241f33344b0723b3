#pragma once
// The simulated demo machine in the benchmark's process behind NCLINK32, a
// DEVHUB32 device for it, a private folder for the engine's files, and the
// engine connected to it, with the engine log off: what the engine NC
// interface benchmarks measure on.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_log.h"
#include "atsif/atsif.h"
#include "kvo/kvocfg.h"
#include "kvo/ncwire.h"
#include "ncsim/description.h"
#include "ncsim/model.h"

namespace atsifbench {

class InProcessNc {
 public:
  // name: the benchmark's name, for its folder and IPC namespace.
  bool Start(const std::string& name) {
    namespace fs = std::filesystem;
    folder_ = fs::temp_directory_path() / (name + "." + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return false;
    // NCLINK32 is loaded by name from the program folder.
    setenv("KYR_PROGRAM_DIR", KYR_BENCH_PROGRAM_DIR, 0);
    setenv("KYR_ROOT", (folder_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", (name + std::to_string(getpid())).c_str(), 1);
    std::ofstream(folder_ / "kvocfg.ini") << "[System]\nWireTimeout=1000\n";
    setenv("KYR_KVOCFG", (folder_ / "kvocfg.ini").c_str(), 1);
    kvocfgReload();
    atscSetLogInfo(0, nullptr);
    std::string error;
    auto machine = ncsim::LoadDescription(fs::path(KYR_SOURCE_DIR) / "resources/machines/zk5-demo.ini", &error);
    if (!machine) return false;
    model_ = std::make_unique<ncsim::Model>(*machine, folder_ / "fs");
    ncwire::SetInProcessHandler([this](std::span<const std::uint8_t> frame) { return model_->HandleFrame(frame); });
    std::int32_t dv_error = 0;
    device_ = dvOpenDevice("127.0.0.1", &dv_error);
    return device_ != 0 && dvSetTypeName(device_, "ZK500W") == 0 && atsifNcInit(device_) == 0;
  }

  void Stop() {
    if (device_ != 0) {
      atsifNcQuit(device_);
      dvCloseDevice(device_);
      device_ = 0;
    }
    ncwire::SetInProcessHandler({});
    model_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  ATS_HANDLE device() const { return device_; }
  ncsim::Model& model() { return *model_; }
  // The NC's drive M01: as the simulator keeps it.
  std::filesystem::path Drive() const { return folder_ / "fs" / "M01"; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<ncsim::Model> model_;
  ATS_HANDLE device_ = 0;
};

}  // namespace atsifbench
