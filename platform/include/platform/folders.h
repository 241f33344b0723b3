#pragma once
// The folders the suite lives in, resolved once per call from the
// environment so that tests can move every one of them.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Folder of the running executable; KYR_PROGRAM_DIR overrides it. Libraries,
// plug-ins and the language tables live here.
std::filesystem::path ProgramFolder();

// The suite's own data folder: $XDG_DATA_HOME/kyrolith (~/.local/share/kyrolith).
std::filesystem::path DataFolder();

// The user's personal documents folder: $XDG_DOCUMENTS_DIR, else $HOME/Documents.
std::filesystem::path DocumentsFolder();

// Root of the fixed folders the original places on the system drive
// ("C:\KVOCNC\..."): KYR_ROOT, else DataFolder()/KVOCNC.
std::filesystem::path FixedRootFolder();

// The user's configuration folder for the suite: $XDG_CONFIG_HOME/kyrolith.
std::filesystem::path ConfigFolder();

// A private folder of this process for temporary files, mode 0700, created on
// first use under $TMPDIR (or /tmp) and removed when the process exits normally;
// making it removes the folders there of this user's processes that were killed.
// When the folder has gone meanwhile, the next use makes a new one.
std::filesystem::path PrivateTempFolder();

// Creates a new empty file in the private temporary folder with a unique name
// that begins with the prefix; the file is opened O_EXCL|O_NOFOLLOW, mode 0600.
// Returns the open descriptor and its path, or nothing (errno set) on failure.
struct TempFile {
  int fd = -1;
  std::filesystem::path path;
};
std::optional<TempFile> CreateTempFile(const std::string& prefix);

}  // namespace platform
