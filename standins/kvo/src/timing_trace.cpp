/*
 * Turns time stamping on for a module only when a shared memory table lists its base name. SetUp
 * then loads the stamp library and keeps its function, Stamp forwards texts to it or does nothing,
 * and Stop undoes SetUp.
 */
#include "kvo/timing_trace.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/shared_memory.h"

namespace kvo {
namespace {

struct TraceModules {
  char names[256][256];
};

}  // namespace

std::string ModuleBaseName(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return {};
  std::string stem = std::filesystem::path(info.dli_fname).stem().string();
  // "/opt/libfoo.so" has the stem "libfoo" and gives "foo".
  if (stem.rfind("lib", 0) == 0) stem.erase(0, 3);
  return stem;
}

void TimingTrace::SetUp(const void* address) {
  auto map = platform::OpenSharedMemory("dllmemfilemapModuleName");
  if (!map.ok()) return;
  const auto view = map.handle.Map();
  if (!view.valid() || view.size() < sizeof(TraceModules)) return;
  const auto* modules = static_cast<const TraceModules*>(view.data());
  const std::string own = ModuleBaseName(address);
  for (const auto& entry : modules->names) {
    const std::size_t n = strnlen(entry, sizeof entry);
    // An empty entry ends the list, and so does one with no end mark in its 256 bytes.
    if (n == 0 || n == sizeof entry) break;
    if (std::string_view(entry, n) != own) continue;
    if (platform::HMODULE tick = platform::LoadLibrary("ticklog32.dll")) {
      module_ = tick;
      stamp_ = reinterpret_cast<std::int32_t (*)(const char*)>(platform::GetProcAddress(tick, "StampTimeStamp"));
    }
    break;
  }
}

void TimingTrace::Stamp(const char* text) const {
  if (auto stamp = stamp_.load()) stamp(text);
}

void TimingTrace::Stop() {
  // Cleared before the library is unloaded, so a later Stamp finds null, not an unmapped function.
  stamp_ = nullptr;
  if (module_) platform::FreeLibrary(module_);
  module_ = nullptr;
}

}  // namespace kvo
