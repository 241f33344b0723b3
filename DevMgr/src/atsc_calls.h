#pragma once
// The calls of DEVHUB32 into TUNECMN32.
//
// TUNECMN32 comes after DEVHUB32 in the link order of the engine libraries,
// so these are weak references, bound by the dynamic loader when TUNECMN32
// is in the process (every program and test that uses the engine links all
// three) and null otherwise. Every call goes through the wrappers below,
// which give the coded default when TUNECMN32 is not loaded.

#include <cstdint>
#include <string>

extern "C" {
__attribute__((weak)) int atscLog(const char* file, std::int32_t line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
__attribute__((weak)) int atscGetInitLongValue(const char* section, const char* key, std::int32_t* out,
                                               std::int32_t defaultValue);
__attribute__((weak)) int atscGetNCName(std::int32_t code, char* buffer, int size);
__attribute__((weak)) int atscGetNCMakerCode(std::int32_t code, char* out);
__attribute__((weak)) int atscGetTempFilePath(const char* name, char* buffer, int size);
}

namespace devhub {

// ROZ.ini [section] key, or the default without TUNECMN32.
inline std::int32_t SettingLong(const char* section, const char* key, std::int32_t fallback) {
  std::int32_t value = fallback;
  if (atscGetInitLongValue != nullptr) atscGetInitLongValue(section, key, &value, fallback);
  return value;
}

inline char MakerCodeOf(std::int32_t typeCode) {
  char code = '\0';
  if (atscGetNCMakerCode != nullptr) atscGetNCMakerCode(typeCode, &code);
  return code;
}

// The full path of a name in the engine's temporary folder; empty without
// TUNECMN32 or when it refuses the name.
inline std::string TempFilePath(const char* name) {
  char buffer[4096] = {};
  if (atscGetTempFilePath == nullptr || atscGetTempFilePath(name, buffer, sizeof buffer) != 0) return {};
  return buffer;
}

}  // namespace devhub

// An engine log entry; nothing without TUNECMN32.
#define DV_LOG(...)                                            \
  do {                                                         \
    if (atscLog != nullptr) atscLog(__FILE__, __LINE__, __VA_ARGS__); \
  } while (0)
