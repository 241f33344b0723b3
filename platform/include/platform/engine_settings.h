#pragma once
// The tuning engine's settings file "ROZ.ini". The engine reads and writes
// one file under the fixed root (the place of "C:\KVOCNC\KYR2\"); a ROZ.ini
// beside the programs holds the shipped defaults and is read only for a key
// the first file does not hold.

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// FixedRootFolder()/KYR2/ROZ.ini, the file the engine reads and writes.
std::filesystem::path EngineSettingsFile();

// ProgramFolder()/ROZ.ini, the shipped defaults.
std::filesystem::path ShippedEngineSettingsFile();

// The file that answers for the key: the engine's file when it holds the key
// (an empty value included), else the shipped file.
std::filesystem::path EngineSettingsFileFor(const char* section, const char* key);

// GetPrivateProfileString of the key from the engine's file when that file
// holds the key (an empty value included), else from the shipped file, else
// default_value.
std::uint32_t GetEngineSetting(const char* section, const char* key, const char* default_value, char* buffer,
                               std::uint32_t size);

// The same without a buffer limit.
std::string ReadEngineSetting(const char* section, const char* key, const char* default_value = "");

}  // namespace platform
