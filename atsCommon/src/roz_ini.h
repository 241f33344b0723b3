#pragma once
// ROZ.ini, the engine settings: the engine's own file under the fixed root,
// and the shipped defaults beside the programs for a key the first does not
// hold (platform/engine_settings.h).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace tunecmn {

// The value of a key with the default "NotFound", cut to buffer_size - 1
// characters as the engine's fixed buffers cut it.
using RozReader = std::function<std::string(const char* section, const char* key, std::size_t buffer_size)>;

// Reads one given file.
std::string ReadRozText(const std::filesystem::path& roz_ini, const char* section, const char* key,
                        std::size_t buffer_size);
RozReader FileRozReader(const std::filesystem::path& roz_ini);

// Reads the engine's settings: its own file, else the shipped defaults.
std::string ReadRozSetting(const char* section, const char* key, std::size_t buffer_size);
RozReader EngineRozReader();

}  // namespace tunecmn
