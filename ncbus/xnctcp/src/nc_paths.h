#pragma once
// Paths of the file requests: "M" + two hexadecimal digits + ":\" names a
// file on that NC machine; an absolute path of this machine, or a drive path
// below "\KVOCNC\" (mapped as the platform maps it), names a file of the PC,
// machine 0.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace xnctcp {

struct FilePath {
  bool nc = false;
  std::uint32_t machine = 0;     // 0 for the PC
  std::string text;              // as the caller gave it
  std::filesystem::path local;   // PC paths: where it lies here; empty for a drive that is not there
};

// Nothing when the text is no path of either kind, or an NC path too long
// for the frames (255 characters).
std::optional<FilePath> ParseFilePath(const char* text);

// True when the text begins as a Windows drive path or with "\" (for the
// "malformed destination" code of the copies).
bool LooksLikeDrivePath(const char* text);

// The last component of a path (after its last "\" or "/").
std::string LastComponent(const std::string& text);

}  // namespace xnctcp
