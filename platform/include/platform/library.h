#pragma once
// Run-time loading of the suite's own libraries by their Windows names.
// "nclink32.dll" means lib<name>.so in the program folder (the file name
// compared without case), always loaded by absolute path and never through
// the loader's search path, so configuration cannot make the suite load a
// library from anywhere else.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Module;  // an open library
using HMODULE = Module*;

// The library file that a Windows library name stands for, in the program
// folder: "servo.dll", "KVOSERVO", "libKVOSERVO.so" all name lib<stem>.so.
// Nothing when the name is not a bare library name (a path, "..", empty) or
// no such file is in the program folder.
std::optional<std::filesystem::path> ResolveLibrary(std::string_view name);

// Loads the library (RTLD_NOW | RTLD_LOCAL); nullptr on failure, with the
// reason in LastLibraryError() of this thread. Loading a library twice
// returns separate handles to the one loaded copy, as Windows counts them.
HMODULE LoadLibrary(std::string_view name);
// The library only when this process has loaded it already (a new handle
// to that copy, freed with FreeLibrary); nullptr otherwise, never loading it.
HMODULE GetLoadedLibrary(std::string_view name);
void* GetProcAddress(HMODULE module, const char* symbol);
bool FreeLibrary(HMODULE module);
std::string LastLibraryError();

}  // namespace platform
