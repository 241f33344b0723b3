#pragma once
// ROZ.ini, the engine settings file in the program folder. It is read at
// every call and never written by the engine.

#include <cstddef>
#include <filesystem>
#include <string>

namespace tunecmn {

// ProgramFolder()/ROZ.ini; empty when the folder leaves no room for the name
// within the engine's 260-character paths (every read then gives its default).
std::filesystem::path RozIniPath();

// The value of a key with the default "NotFound", cut to buffer_size - 1
// characters as the engine's fixed buffers cut it.
std::string ReadRozText(const std::filesystem::path& roz_ini, const char* section, const char* key,
                        std::size_t buffer_size);

}  // namespace tunecmn
