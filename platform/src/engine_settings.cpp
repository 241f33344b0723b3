/*
 * Reads engine settings from two ROZ.ini files, one below the fixed root folder and one in the
 * program folder. The file is chosen anew for each section and key, so a read must pass the same
 * pair to the choice and to the lookup.
 */
#include "platform/engine_settings.h"

#include "platform/folders.h"
#include "platform/profile.h"

namespace platform {

std::filesystem::path EngineSettingsFileFor(const char* section, const char* key) {
  return LayeredProfileFile(EngineSettingsFile(), ShippedEngineSettingsFile(), section, key);
}

std::filesystem::path EngineSettingsFile() { return FixedRootFolder() / "KYR2" / "ROZ.ini"; }

std::filesystem::path ShippedEngineSettingsFile() { return ProgramFolder() / "ROZ.ini"; }

std::uint32_t GetEngineSetting(const char* section, const char* key, const char* default_value, char* buffer,
                               std::uint32_t size) {
  return GetPrivateProfileString(section, key, default_value, buffer, size, EngineSettingsFileFor(section, key));
}

std::string ReadEngineSetting(const char* section, const char* key, const char* default_value) {
  // Null arguments become empty strings for the read, while the file choice gets them unchanged.
  return ReadProfileString(EngineSettingsFileFor(section, key), section ? section : "", key ? key : "",
                           default_value ? default_value : "");
}

}  // namespace platform
