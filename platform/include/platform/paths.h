#pragma once
// Paths of two worlds: PC paths on this machine, and NC paths that name
// files on the controller ("M01:\PRG\USER\", "NCPRG/ALL.PRM"), which are kept
// exactly as the original writes them. Old files may still hold Windows drive
// paths; those are accepted and mapped where the original expects one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class PathKind {
  kEmpty,
  kNc,        // "M01:\PRG\USER\", "NCPRG/..." : a path on the controller
  kPosix,     // "/home/user/x.kyr"
  kWindows,   // "C:\KVOCNC\KYR2\KYR2Config.ini" or "\\server\share\..."
  kRelative,  // anything else
};

PathKind ClassifyPath(std::string_view text);
inline bool IsNcPath(std::string_view text) { return ClassifyPath(text) == PathKind::kNc; }

// The part before the last separator ('\' or '/'), without it; empty when the
// text holds no separator. The original cuts its paths this way at the last "\".
std::string_view FolderPart(std::string_view text);
// The part after the last separator; the whole text when there is none.
std::string_view FileNamePart(std::string_view text);

// Lexical normalisation: "." and ".." resolved, repeated separators merged,
// no trailing separator (except for the root).
std::filesystem::path NormalizePath(const std::filesystem::path& path);

// True when the path, once normalised and with symbolic links of the existing
// part resolved, lies inside the folder (or is the folder itself).
bool StaysInside(const std::filesystem::path& folder, const std::filesystem::path& path);

// Joins a relative name taken from a file, an NC or a network peer to a
// folder. Refuses (nothing) an empty or absolute name, a drive path, and any
// name that would leave the folder; both '/' and '\' separate components.
std::optional<std::filesystem::path> JoinInside(const std::filesystem::path& folder, std::string_view name);

// A PC path from configuration or an old file, as a path of this machine.
// POSIX paths are normalised. A Windows drive path below "\KVOCNC\" (the fixed
// folders the original places on the system drive, any drive letter) maps
// below FixedRootFolder(); any other Windows path has no place here (nothing).
std::optional<std::filesystem::path> ToLocalPath(std::string_view text);

}  // namespace platform
