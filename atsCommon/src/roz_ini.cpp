#include "roz_ini.h"

#include <vector>

#include "platform/folders.h"
#include "platform/profile.h"

namespace tunecmn {

std::filesystem::path RozIniPath() {
  std::filesystem::path folder = platform::ProgramFolder();
  if (folder.string().size() + 8 > 259) return {};
  return folder / "ROZ.ini";
}

std::string ReadRozText(const std::filesystem::path& roz_ini, const char* section, const char* key,
                        std::size_t buffer_size) {
  if (roz_ini.empty()) return "NotFound";
  std::vector<char> buffer(buffer_size, '\0');
  platform::GetPrivateProfileString(section, key, "NotFound", buffer.data(),
                                    static_cast<std::uint32_t>(buffer_size), roz_ini);
  return buffer.data();
}

}  // namespace tunecmn
