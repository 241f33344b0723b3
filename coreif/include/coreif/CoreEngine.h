#pragma once
// The engine entry points the core interface calls: one table of the
// seventeen TUNECTL32 exports, bound by name from the program folder's
// libTUNECTL32.so on first use. Tests and the fake engine put a table of
// their own in its place.

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace coreif {

struct CoreEngine {
  void* (*atcmGetControllerList)(char* record, std::int32_t size, std::int32_t* error);
  std::int32_t (*atcmGetNextControllerList)(void* list, char* record, std::int32_t size, std::int32_t* error);
  void* (*atcmGetDeviceList)(char* record, std::int32_t size, std::int32_t* error);
  std::int32_t (*atcmGetNextDeviceList)(void* list, char* record, std::int32_t size, std::int32_t* error);
  ATS_HANDLE (*atcmOpenDevice)(const char* name, std::int32_t* error);
  std::int32_t (*atcmCloseDevice)(ATS_HANDLE device);
  ATS_HANDLE (*atcmCreateVirtualDevice)(const char* name, const char* comment, std::int32_t* error);
  std::int32_t (*atcmIoctlDevice)(ATS_HANDLE device, const char* word, const char* input, char* output, char* error);
  std::int32_t (*atcmGetControllerInfo)(const char* address, char* record, std::int32_t size);
  std::int32_t (*atcmSetLogInfo)(std::int32_t on, const char* path);
  std::int32_t (*atcmGetLogInfo)(char* path, std::int32_t size, std::int32_t* error);
  ATS_HANDLE (*atpnOpenFile)(ATS_HANDLE device, const char* name, const char* mode, std::int32_t* error);
  std::int32_t (*atpnCloseFile)(ATS_HANDLE file);
  std::int32_t (*atpnIoctlFile)(ATS_HANDLE file, const char* word, const char* input, char* output, char* error);
  std::int32_t (*atpnReadFile)(ATS_HANDLE file, void* buffer, std::int32_t size, std::int32_t* count);
  std::int32_t (*atpnWriteFile)(ATS_HANDLE file, const void* data, std::int32_t size, std::int32_t* count);
  std::int32_t (*atpnDeleteFile)(ATS_HANDLE device, const char* path, std::int32_t* error);
};

// The code every entry point answers when libTUNECTL32.so cannot be loaded
// or lacks the export: the engine's "file not opened".
inline constexpr std::int32_t kEngineMissing = 5;

// The table in use: the one set by SetCoreEngine, else the bound library
// (entries the library lacks answer kEngineMissing).
const CoreEngine& Engine();

// Puts a table in place of the library's (nullptr goes back to it). The
// table must outlive its use; not to be called while an engine call runs.
void SetCoreEngine(const CoreEngine* table);

}  // namespace coreif
