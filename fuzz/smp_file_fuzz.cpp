// libFuzzer target for the engine's sampling-file reader on a fake NC file:
// the simulated demo NC (ZK5) in this process holds the input as its binary
// sampling file (its header and the records); the engine reads
// the header, opens the file, reads every record as doubles and as text,
// seeks and closes. (The text file's values have their own target,
// smp_value_fuzz.) Every read must end (a value count of 0 or
// an error) within a number of calls bounded by the file's size, give at
// most 8 values and leave the file closable.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_log.h"
#include "atsif/atsif.h"
#include "atsif/atsif_sampling.h"
#include "kvo/kvocfg.h"
#include "kvo/ncwire.h"
#include "ncsim/description.h"
#include "ncsim/model.h"
#include "ncsim/motion.h"

namespace {

namespace fs = std::filesystem;

struct Nc {
  std::unique_ptr<ncsim::Model> model;
  ATS_HANDLE device = 0;
  ATS_HANDLE sampling = 0;
  fs::path folder;
};

// The simulated NC, made once.
Nc* Open() {
  static Nc nc;
  if (nc.model) return &nc;
  static bool once = [] {
    const fs::path root = fs::temp_directory_path() / ("smp_file_fuzz." + std::to_string(getpid()));
    fs::create_directories(root);
    // NCLINK32 is loaded by name from the program folder.
    setenv("KYR_PROGRAM_DIR", KYR_FUZZ_PROGRAM_DIR, 0);
    setenv("KYR_ROOT", (root / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", ("smpfilefuzz" + std::to_string(getpid())).c_str(), 1);
    std::ofstream(root / "kvocfg.ini") << "[System]\nWireTimeout=1000\n";
    setenv("KYR_KVOCFG", (root / "kvocfg.ini").c_str(), 1);
    kvocfgReload();
    atscSetLogInfo(0, nullptr);
    return true;
  }();
  (void)once;
  nc.folder = fs::temp_directory_path() / ("smp_file_fuzz." + std::to_string(getpid())) / "nc";
  fs::create_directories(nc.folder);
  std::string error;
  auto machine = ncsim::LoadDescription(fs::path(KYR_SOURCE_DIR) / "resources/machines" /
                                            "zk5-demo.ini",
                                        &error);
  if (!machine) std::abort();
  nc.model = std::make_unique<ncsim::Model>(*machine, nc.folder / "fs");
  return &nc;
}

// Routes the NC requests to the simulated NC of the input.
void Route(Nc* nc) {
  ncwire::SetInProcessHandler([nc](std::span<const std::uint8_t> frame) { return nc->model->HandleFrame(frame); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // Byte 0: the channel count; bytes 1-3: the channels' ROZ codes and the
  // record to seek to; the rest is the file.
  const int channels = (data[0] & 7) + 1;
  Nc* nc = Open();
  Route(nc);
  if (nc->device == 0) {
    std::int32_t error = 0;
    nc->device = dvOpenDevice("127.0.0.1", &error);
    if (nc->device == 0 || dvSetTypeName(nc->device, "ZK500W") != 0 || atsifNcInit(nc->device) != 0)
      std::abort();
    nc->sampling = dvOpenFile(nc->device, "NCDataSampling", nullptr, &error);
    if (nc->sampling == 0) std::abort();
  }
  const fs::path log = nc->folder / "fs" / "M01" / "LOG";
  fs::create_directories(log);
  std::ofstream(log / "NCSAMP.BIN", std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 4), static_cast<std::streamsize>(size - 4));
  nc->model->SetItem(ncsim::ItemKey{ncsim::sampling::kSection, ncsim::sampling::Subsection(14), 0, 0},
                     ncsim::ItemValue::Integer(3, channels));

  AtsifSmpConfigMes config{};
  static const std::int32_t kCodes[] = {7, 9, 1, 2, 11, 12, 13, 51, 61, 71, 73};
  for (int c = 0; c < channels; ++c) {
    config.anSystem[c] = 1;
    config.anAxis[c] = 1 + c % 3;
    config.anRozCode[c] = kCodes[data[1 + c % 3] % std::size(kCodes)];
  }
  config.nCount = channels, config.nTime = 1, config.nInterval = 1;
  if (atsifSetSmpUnitData(nc->sampling, &config) != 0) return 0;

  AtsifSmpHeaderInfo info{};
  atsifGetSmpHeaderInfo(nc->sampling, &info);
  std::int32_t file = -1;
  if (atsifOpenSmpFile(nc->sampling, &file) != 0) return 0;
  const std::size_t bound = size + 2;
  for (std::size_t calls = 0;; ++calls) {
    if (calls > bound) std::abort();  // more records than bytes
    double values[8] = {};
    std::int32_t count = -1;
    const std::int32_t rc = atsifReadSmpFileDouble(nc->sampling, file, values, 8, &count);
    if (rc != 0) break;
    if (count < 0 || count > 8) std::abort();
    if (count == 0) break;
  }
  if (atsifSeekSmpFile(nc->sampling, &file, data[2]) == 1) {
    char text[40];
    std::int32_t length = 0, count = 0;
    if (atsifReadSmpFileChar(nc->sampling, file, text, sizeof text, &length, &count) == 0 &&
        (length < 0 || length >= static_cast<std::int32_t>(sizeof text) || std::strlen(text) != static_cast<std::size_t>(length)))
      std::abort();
  }
  atsifCloseSmpFile(nc->sampling, file);
  return 0;
}
