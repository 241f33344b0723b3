// libFuzzer target for the restore side of the device data stream: any bytes,
// in chunks of a size the first byte chooses, either are refused or make
// files, and nothing is ever made outside the device folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "device_stream.h"

namespace {

namespace fs = std::filesystem;

// The base folder of this process: the device folder and a folder beside it
// that must stay empty.
// Under TMPDIR (the fuzz script's private folder), removed at exit.
const fs::path& Base() {
  static const fs::path base = [] {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string pattern = std::string(tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp") + "/kyr-stream-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Base(), ignored);
    });
    return fs::path(made);
  }();
  return base;
}

void ResetDeviceFolder() {
  std::error_code ignored;
  fs::remove_all(Base() / "Device1", ignored);
  fs::create_directories(Base() / "Device1/DirData/NCPRG");
  fs::create_directories(Base() / "beside");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  ResetDeviceFolder();
  const std::size_t chunk = 1 + data[0] % 64 * 17;
  devhub::DeviceStream stream((Base() / "Device1").string() + "/", false);
  for (std::size_t at = 1; at < size; at += chunk) {
    const std::size_t n = std::min(chunk, size - at);
    std::size_t count = 0;
    if (stream.Write(data + at, n, &count) != 0 || count > n) break;
    if (count < n) break;
  }
  // Only the device folder and the empty folder beside it are in the base.
  for (const auto& entry : fs::directory_iterator(Base())) {
    const std::string name = entry.path().filename().string();
    if (name != "Device1" && name != "beside") std::abort();
  }
  if (!fs::is_empty(Base() / "beside")) std::abort();
  return 0;
}
