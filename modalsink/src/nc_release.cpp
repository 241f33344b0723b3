/*
 * Loads nclink32.dll for the length of each call and uses its exported functions to hand over a
 * peer's address and to cancel modal work for one machine or for the configured ones. A missing
 * library or function is passed over in silence.
 */
#include "modalsink/nc_release.h"

#include <cstring>

#include "kvo/kvocfg.h"
#include "platform/library.h"

namespace modalsink {
namespace {

using IoctlFn = std::int32_t (*)(std::uint32_t, std::uint32_t, std::int32_t, void*);
using CancelFn = std::int32_t (*)(std::uint32_t, std::uint32_t, std::int32_t);

constexpr std::int32_t kIoctlConnect = 4095;
constexpr std::int32_t kIoctlFive = 5;

// Function pointers from Entry are valid only while this object lives, since its destructor
// unloads the library.
class Nclink {
 public:
  Nclink() : module_(platform::LoadLibrary("nclink32.dll")) {}
  ~Nclink() {
    if (module_) platform::FreeLibrary(module_);
  }
  Nclink(const Nclink&) = delete;
  Nclink& operator=(const Nclink&) = delete;
  explicit operator bool() const { return module_ != nullptr; }
  template <class Fn>
  Fn Entry(const char* name) const {
    return reinterpret_cast<Fn>(platform::GetProcAddress(module_, name));
  }

 private:
  platform::HMODULE module_;
};

}  // namespace

void ReleaseNcConnection(const std::string& ip) {
  Nclink nclink;
  if (!nclink) return;
  if (auto ioctl = nclink.Entry<IoctlFn>("kvoIoctl")) {
    ConnectBlock block{};
    block.kind = 4;
    // The block starts zeroed and its last byte is never written, so the text stays terminated.
    std::strncpy(block.ip, ip.c_str(), sizeof block.ip - 1);
    block.port = kModalPort;
    ioctl(0, kMachine1, kIoctlConnect, &block);
  }
  if (auto ioctl = nclink.Entry<IoctlFn>("kvoIoctl")) {
    std::int32_t five = 5;
    ioctl(0, kMachine1, kIoctlFive, &five);
  }
  if (auto cancel = nclink.Entry<CancelFn>("kvoCancelModal")) cancel(0, kMachine1, -1);
}

void CancelAllModal(bool device_use_table) {
  Nclink nclink;
  if (!nclink) return;
  auto cancel = nclink.Entry<CancelFn>("kvoCancelModal");
  if (!cancel) return;
  for (std::uint32_t m = 1; m <= 255; ++m) {
    // The machine number sits in the top byte: 1 becomes 0x01000000 and 255 becomes 0xFF000000. An
    // index of -1 is skipped.
    const std::int32_t index = kvocfgMachineIndex(m << 24);
    if (index == -1) continue;
    if (device_use_table) {
      std::int32_t kind = 1;
      std::uint32_t second = 0;
      kvocfgMachineKind(index, &kind, &second);
      if (kind == 3) continue;
    }
    cancel(0, m << 24, -1);
  }
}

}  // namespace modalsink
