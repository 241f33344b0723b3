/*
 * Supplies the table of engine functions that the rest of the code calls through. The table starts
 * out filled with stubs that report kEngineMissing or a failed transfer, and the library's exports
 * then replace the stubs one by one by name. Callers can therefore call through a slot without
 * testing it for null, even when the library did not load. Engine() hands out the table: one set
 * with SetCoreEngine comes first, otherwise the library's, bound on the first call that needs it.
 */
#include "coreif/CoreEngine.h"

#include <atomic>

#include "platform/library.h"

namespace coreif {
namespace {

// Stand-ins for exports the library lacks: each answers kEngineMissing.
void* MissingList(char*, std::int32_t, std::int32_t* error) {
  if (error != nullptr) *error = kEngineMissing;
  return nullptr;
}
std::int32_t MissingNext(void*, char*, std::int32_t, std::int32_t* error) {
  if (error != nullptr) *error = kEngineMissing;
  return 0;
}
// The handle 0 means "not open" to the callers, which test m_hDevice == 0 before they send a word.
ATS_HANDLE MissingOpen(const char*, std::int32_t* error) {
  if (error != nullptr) *error = kEngineMissing;
  return 0;
}
std::int32_t MissingClose(ATS_HANDLE) { return kEngineMissing; }
ATS_HANDLE MissingVirtual(const char*, const char*, std::int32_t* error) {
  if (error != nullptr) *error = kEngineMissing;
  return 0;
}
std::int32_t MissingIoctl(ATS_HANDLE, const char*, const char*, char*, char*) { return kEngineMissing; }
std::int32_t MissingControllerInfo(const char*, char*, std::int32_t) { return kEngineMissing; }
std::int32_t MissingSetLog(std::int32_t, const char*) { return kEngineMissing; }
std::int32_t MissingGetLog(char*, std::int32_t, std::int32_t* error) {
  if (error != nullptr) *error = kEngineMissing;
  return 0;
}
ATS_HANDLE MissingFileOpen(ATS_HANDLE, const char*, const char*, std::int32_t* error) {
  if (error != nullptr) *error = kEngineMissing;
  return 0;
}
// The file read and write answer 0 (failed), as the engine does.
std::int32_t MissingRead(ATS_HANDLE, void*, std::int32_t, std::int32_t* count) {
  // The count is cleared as well, so a caller that looks at it rather than at the result sees no
  // bytes moved.
  if (count != nullptr) *count = 0;
  return 0;
}
std::int32_t MissingWrite(ATS_HANDLE, const void*, std::int32_t, std::int32_t* count) {
  if (count != nullptr) *count = 0;
  return 0;
}
std::int32_t MissingDelete(ATS_HANDLE, const char*, std::int32_t* error) {
  if (error != nullptr) *error = kEngineMissing;
  return 0;
}

// The entries are matched to the fields of CoreEngine by position, so a new field needs its stub
// at the same place here. Slots of the same signature share a stub: MissingIoctl stands in for
// both the device and the file call.
constexpr CoreEngine kMissing = {MissingList,     MissingNext,     MissingList,  MissingNext,  MissingOpen,
                                 MissingClose,    MissingVirtual,  MissingIoctl, MissingControllerInfo,
                                 MissingSetLog,   MissingGetLog,   MissingFileOpen, MissingClose,
                                 MissingIoctl,    MissingRead,     MissingWrite, MissingDelete};

template <typename F>
void Bind(platform::HMODULE module, const char* name, F& slot) {
  // An export that is not found leaves the slot as it was, with its stub, so one absent name does
  // not disable the others. F comes from the slot, so the field's declared type decides how the
  // symbol is called.
  if (void* symbol = platform::GetProcAddress(module, name)) slot = reinterpret_cast<F>(symbol);
}

// The table and the module that gave it. The module is loaded once for the
// life of the process, by absolute path from the program folder (never
// through the loader's search path), and never unloaded: an engine thread
// may still run at exit. Its handle is kept with the table, not dropped.
struct BoundEngine {
  platform::HMODULE module = nullptr;
  CoreEngine table = kMissing;
};

BoundEngine BindLibrary() {
  BoundEngine bound;
  platform::HMODULE module = platform::LoadLibrary("TUNECTL32");
  if (module == nullptr) return bound;
  bound.module = module;
  CoreEngine& table = bound.table;
  Bind(module, "atcmGetControllerList", table.atcmGetControllerList);
  Bind(module, "atcmGetNextControllerList", table.atcmGetNextControllerList);
  Bind(module, "atcmGetDeviceList", table.atcmGetDeviceList);
  Bind(module, "atcmGetNextDeviceList", table.atcmGetNextDeviceList);
  Bind(module, "atcmOpenDevice", table.atcmOpenDevice);
  Bind(module, "atcmCloseDevice", table.atcmCloseDevice);
  Bind(module, "atcmCreateVirtualDevice", table.atcmCreateVirtualDevice);
  Bind(module, "atcmIoctlDevice", table.atcmIoctlDevice);
  Bind(module, "atcmGetControllerInfo", table.atcmGetControllerInfo);
  Bind(module, "atcmSetLogInfo", table.atcmSetLogInfo);
  Bind(module, "atcmGetLogInfo", table.atcmGetLogInfo);
  Bind(module, "atpnOpenFile", table.atpnOpenFile);
  Bind(module, "atpnCloseFile", table.atpnCloseFile);
  Bind(module, "atpnIoctlFile", table.atpnIoctlFile);
  Bind(module, "atpnReadFile", table.atpnReadFile);
  Bind(module, "atpnWriteFile", table.atpnWriteFile);
  Bind(module, "atpnDeleteFile", table.atpnDeleteFile);
  return bound;
}

// Holds a borrowed pointer: the table behind it must outlive its use, as Engine() returns a
// reference straight into it.
std::atomic<const CoreEngine*> g_replacement{nullptr};

}  // namespace

// While a replacement is set the library is not touched. The local static is initialised once even
// when several threads arrive together, and later calls reuse that result, also when loading
// failed.
const CoreEngine& Engine() {
  if (const CoreEngine* table = g_replacement.load()) return *table;
  static const BoundEngine bound = BindLibrary();
  return bound.table;
}

// Null brings back the library's table. A reference obtained from Engine() earlier still points to
// the former table.
void SetCoreEngine(const CoreEngine* table) { g_replacement.store(table); }

}  // namespace coreif
