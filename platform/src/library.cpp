/*
 * Loads shared libraries from the program folder behind Win32-style calls. A name such as
 * "servo.dll" is turned into "libservo.so" and looked up in that folder alone, then opened with
 * dlopen and wrapped in a heap-allocated Module that the caller gives back through FreeLibrary.
 * Failures of loading and symbol lookup leave a text per thread for LastLibraryError.
 */
#include "platform/library.h"

#include <dlfcn.h>

#include <cctype>
#include <system_error>

#include "platform/folders.h"
#include "platform/text.h"

namespace platform {
namespace fs = std::filesystem;

struct Module {
  void* handle = nullptr;
  fs::path path;
};

namespace {

thread_local std::string t_last_error;

// "servo.dll" -> "servo", "libKVOSERVO.so" -> "KVOSERVO", "KVOSERVO" -> "KVOSERVO".
std::string LibraryStem(std::string_view name) {
  // The name ".dll" gives an empty stem, which ResolveLibrary refuses.
  if (EndsWithNoCase(name, ".dll")) return std::string(name.substr(0, name.size() - 4));
  if (name.size() > 6 && name.substr(0, 3) == "lib" && name.substr(name.size() - 3) == ".so")
    return std::string(name.substr(3, name.size() - 6));
  return std::string(name);
}

// Refuses separators, drive colons and embedded zeros, so a name cannot lead out of the program
// folder.
bool IsBareName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  }
  return true;
}

}  // namespace

std::optional<fs::path> ResolveLibrary(std::string_view name) {
  if (!IsBareName(name)) return std::nullopt;
  std::string stem = LibraryStem(name);
  if (stem.empty()) return std::nullopt;
  const std::string wanted = "lib" + stem + ".so";
  const fs::path folder = ProgramFolder();
  std::error_code error;
  fs::path exact = folder / wanted;
  if (fs::is_regular_file(exact, error)) return exact;
  // Without an exact match the first file equal but for case is taken, so "servo.dll" also finds
  // "libSERVO.so".
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    if (EqualsNoCase(entry.path().filename().string(), wanted)) return entry.path();
  }
  return std::nullopt;
}

namespace {

HMODULE Open(std::string_view name, int flags) {
  std::optional<fs::path> path = ResolveLibrary(name);
  if (!path) {
    t_last_error = "no library '" + std::string(name) + "' in the program folder " + ProgramFolder().string();
    return nullptr;
  }
  void* handle = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL | flags);
  if (!handle) {
    const char* reason = dlerror();
    t_last_error = reason ? reason : "dlopen failed for " + path->string();
    return nullptr;
  }
  t_last_error.clear();
  return new Module{handle, *path};  // handed to the caller; FreeLibrary deletes it
}

}  // namespace

HMODULE LoadLibrary(std::string_view name) { return Open(name, 0); }

// With RTLD_NOLOAD dlopen succeeds only for a library already loaded, yet it still adds a
// reference, so this handle needs its own FreeLibrary.
HMODULE GetLoadedLibrary(std::string_view name) { return Open(name, RTLD_NOLOAD); }

void* GetProcAddress(HMODULE module, const char* symbol) {
  if (!module || !symbol) return nullptr;
  // Drops any older error, so that the dlerror below speaks of this dlsym.
  dlerror();
  void* address = dlsym(module->handle, symbol);
  if (!address) {
    const char* reason = dlerror();
    t_last_error = reason ? reason : std::string("no symbol ") + symbol;
  }
  return address;
}

bool FreeLibrary(HMODULE module) {
  if (!module) return false;
  bool ok = dlclose(module->handle) == 0;
  // The Module goes even when dlclose fails, so the handle must not be used again after either
  // result.
  delete module;
  return ok;
}

std::string LastLibraryError() { return t_last_error; }

}  // namespace platform
