/*
 * Reads engine settings as text, from one given file or from the file the platform layer picks for
 * the key. Both ways end in ReadRozText, where an empty path and a missing key give the same
 * "NotFound", so callers need one test only.
 */
#include "roz_ini.h"

#include <vector>

#include "platform/engine_settings.h"
#include "platform/profile.h"

namespace tunecmn {

std::string ReadRozText(const std::filesystem::path& roz_ini, const char* section, const char* key,
                        std::size_t buffer_size) {
  if (roz_ini.empty()) return "NotFound";
  std::vector<char> buffer(buffer_size, '\0');
  platform::GetPrivateProfileString(section, key, "NotFound", buffer.data(),
                                    static_cast<std::uint32_t>(buffer_size), roz_ini);
  return buffer.data();
}

RozReader FileRozReader(const std::filesystem::path& roz_ini) {
  // The path is captured by value, so the reader may outlive the argument it was made from.
  return [roz_ini](const char* section, const char* key, std::size_t size) {
    return ReadRozText(roz_ini, section, key, size);
  };
}

std::string ReadRozSetting(const char* section, const char* key, std::size_t buffer_size) {
  std::filesystem::path file = platform::EngineSettingsFileFor(section, key);
  // The shipped file counts only while the program folder leaves room for
  // its name within the engine's 260-character paths.
  if (file == platform::ShippedEngineSettingsFile() && file.string().size() > 259) file.clear();
  return ReadRozText(file, section, key, buffer_size);
}

RozReader EngineRozReader() { return ReadRozSetting; }

}  // namespace tunecmn
