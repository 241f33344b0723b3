#pragma once
// The timing trace of one of the NC libraries: on when the shared list
// "dllmemfilemapModuleName" (up to 256 entries of 256 bytes, module base
// names without folder or extension, an empty entry ends it) names the
// library; each stamp then goes to TICKLOG32's "StampTimeStamp". Without the
// list TICKLOG32 is never loaded.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/library.h"

namespace kvo {

// The base name of the library that holds `address` ("libNCLINK32.so" gives
// "NCLINK32").
std::string ModuleBaseName(const void* address);

class TimingTrace {
 public:
  // Looks the library of `address` up in the list.
  void SetUp(const void* address);
  void Stamp(const char* text) const;
  // Stops stamping and frees TICKLOG32.
  void Stop();

 private:
  std::atomic<std::int32_t (*)(const char*)> stamp_{nullptr};
  platform::HMODULE module_ = nullptr;
};

}  // namespace kvo
