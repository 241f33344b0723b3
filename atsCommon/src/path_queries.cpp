// Temporary file paths, path kinds, separators and file removal.
#include <unistd.h>

#include <cstring>
#include <string>

#include "atsCommon/atsc_settings.h"
#include "local_path.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "text_rules.h"

namespace {

constexpr std::size_t kPathLimit = 260;

std::string Slashed(const char* path) {
  // At most 259 characters are taken, so the result and its terminator fit a buffer of kPathLimit,
  // as atscChangeSeparator needs.
  std::string text(path, strnlen(path, kPathLimit - 1));
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

extern "C" int atscGetTempFilePath(const char* name, char* buffer, int size) {
  if (name == nullptr || buffer == nullptr) return 4;
  std::uint16_t room = static_cast<std::uint16_t>(size);
  std::memset(buffer, 0, room);
  // The name is put under the temporary folder, never beside or above it.
  std::string_view bare(name, strnlen(name, kPathLimit));
  // The buffer is already cleared here, so a refused name leaves it holding an empty string.
  if (bare.empty() || bare.find_first_of("/\\") != std::string_view::npos || bare == "." || bare == "..") return 4;
  std::string path = platform::PrivateTempFolder().string() + "/" + std::string(bare);
  // The terminator counts too: a path of 99 characters needs a room of 100, and with less the
  // answer is 6 and nothing is copied.
  if (path.size() + 1 > room) return 6;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return 0;
}

extern "C" int atscChkPathType(const char* path) {
  if (path == nullptr) return -1;
  std::string text = Slashed(path);
  // Quotes go only as a pair; the size test keeps a lone quote from counting as both ends.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  // These prefixes are tested before the colon, so "NCPRG\A:B" is an NC path although it holds a
  // colon. Case matters: "ncprg/A" does not match.
  if (StartsWith(text, "NCPRG/") || StartsWith(text, "NCMDI/") || StartsWith(text, "NCPRM/")) return kAtscPathNc;
  if (text.find(':') != std::string::npos || StartsWith(text, "/")) return kAtscPathPc;
  return kAtscPathName;
}

extern "C" int atscChangeSeparator(const char* path, char* out) {
  if (path == nullptr || out == nullptr) return 0;
  tunecmn::CopyBounded(Slashed(path), out, kPathLimit);
  return 1;
}

extern "C" int atscRemoveFile(const char* path) {
  std::optional<std::string> local = tunecmn::LocalFilePath(path);
  if (!local || ::unlink(local->c_str()) != 0) return 4;
  return 0;
}
