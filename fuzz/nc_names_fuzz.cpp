// libFuzzer target for the engine's NC file names and program comments:
// any name splits into a refusal or parts whose NC path stays in the folder
// of its prefix, and any first line gives a comment of at most 255
// characters without line feed or closing parenthesis.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "nc_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool per_system = (data[0] & 1) != 0;
  const std::int32_t mode = (data[0] & 2) != 0 ? 2 : 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  atsif::NcName name;
  if (atsif::SplitNcName(text, &name) == 0 && !name.prefix.empty()) {
    const std::string path = atsif::NcPathOf(name, per_system, name.has_system ? name.system : 1, mode);
    static constexpr std::string_view kFolders[] = {"M01:\\PRG\\USER\\", "M01:\\PRG\\MDI\\", "M01:\\PRM\\"};
    // One file name right in its folder: no separator, not "." or "..".
    bool inside = false;
    for (std::string_view folder : kFolders) {
      if (path.compare(0, folder.size(), folder) != 0) continue;
      const std::string_view file = std::string_view(path).substr(folder.size());
      inside = !file.empty() && file.find_first_of("\\/") == std::string_view::npos && file != "." &&
               file != "..";
    }
    if (!inside) std::abort();
    if (name.has_system && (name.system < 0 || name.system > 99999999)) std::abort();
  }

  const std::string comment = atsif::ProgramComment(text);
  if (comment.size() > 255 || comment.find('\n') != std::string::npos || comment.find(')') != std::string::npos)
    std::abort();
  return 0;
}
