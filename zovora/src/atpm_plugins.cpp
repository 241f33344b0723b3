// Loading, entry points and closing of the plug-ins of the file API.

#include "atpm_plugins.h"

#include <cstdio>
#include <string>

#include "DevMgr/devhub32.h"
#include "atpm_pin_mgr.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_settings.h"

namespace tunectl {
namespace {

// The prefix of the file record; false when it holds none.
bool PrefixOf(ATS_HANDLE file, char (&prefix)[4]) {
  return dvGetSymbol(file, prefix, sizeof(prefix)) == 0 && prefix[0] != '\0';
}

// Runs pnClose when exported, frees the library and clears it in the record.
bool ReleaseModule(ATS_HANDLE file, platform::HMODULE module) {
  if (auto close = PluginEntryOf<PnClose>(file, "Close")) close(file);
  dvSetPluginDLL(file, nullptr);
  return atscWrapFreeLibrary(module) != 0;
}

}  // namespace

void* PluginEntry(ATS_HANDLE file, const char* suffix) {
  char prefix[4] = {};
  if (!PrefixOf(file, prefix)) return nullptr;
  platform::HMODULE module = dvGetPluginDLL(file, nullptr);
  if (module == nullptr) return nullptr;
  char name[32];
  std::snprintf(name, sizeof(name), "%spn%s", prefix, suffix);
  return atscWrapGetProcAddress(module, name);
}

std::int32_t OpenPlugin(ATS_HANDLE file, std::int32_t row) {
  if (row < 0 || row >= kPluginRowCount) return ATS_ERR_FILE_OPEN;
  const PluginRow& plugin = kPluginTable[row];
  if (plugin.library[0] == '\0') return ATS_ERR_FILE_OPEN;
  // "<LIB>.dll" is lib<LIB>.so of the program folder, loaded by its absolute
  // path: a library of that name elsewhere is never taken.
  const std::string library = std::string(plugin.library) + ".dll";
  platform::HMODULE module = atscWrapLoadLibrary(library.c_str());
  if (module == nullptr) return ATS_ERR_FILE_OPEN;
  dvSetPluginDLL(file, module);
  dvSetSymbol(file, plugin.prefix);
  char prefix[4] = {};
  if (!PrefixOf(file, prefix) || dvGetPluginDLL(file, nullptr) != module) {
    dvSetPluginDLL(file, nullptr);
    atscWrapFreeLibrary(module);
    return ATS_ERR_FAILED;
  }
  auto init = PluginEntryOf<PnInit>(file, "Init");
  if (init == nullptr) return ATS_OK;
  const std::int32_t result = init(file);
  if (result != ATS_OK) ReleaseModule(file, module);
  return result;
}

std::int32_t ClosePlugin(ATS_HANDLE file) {
  char prefix[4] = {};
  if (!PrefixOf(file, prefix)) return ATS_ERR_HANDLE;
  platform::HMODULE module = dvGetPluginDLL(file, nullptr);
  if (module == nullptr) return ATS_OK;
  return ReleaseModule(file, module) ? ATS_OK : ATS_ERR_HANDLE;
}

}  // namespace tunectl
