/*
 * Turns a caller's C string into a path usable here, reading at most 4096 characters and
 * converting only what ClassifyPath calls a Windows path.
 */
#include "local_path.h"

#include <cstring>

#include "platform/paths.h"

namespace tunecmn {

std::optional<std::string> LocalFilePath(const char* text) {
  if (text == nullptr) return std::nullopt;
  std::string path(text, strnlen(text, 4096));
  if (platform::ClassifyPath(path) != platform::PathKind::kWindows) return path;
  std::optional<std::filesystem::path> local = platform::ToLocalPath(path);
  if (!local) return std::nullopt;
  return local->string();
}

}  // namespace tunecmn
