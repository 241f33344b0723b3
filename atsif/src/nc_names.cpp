/*
 * Takes engine file names apart, builds NC paths from the parts, and reads comments, flags and
 * free numbers out of text it is handed. SplitNcName comes first: it fills the NcName that
 * WithoutSystem and NcPathOf join together again without checking it. No state is kept between
 * calls.
 */
#include "nc_names.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace atsif {
namespace {

constexpr std::string_view kPrefixes[] = {"NCPRG/", "NCMDI/", "NCPRM/"};
constexpr std::size_t kMaxComment = 255;

// At most eight digits, so the number SplitNcName adds up (99999999 at the largest) stays within
// 32 bits.
bool IsDigits(std::string_view text) {
  return !text.empty() && text.size() <= 8 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::int32_t SplitNcName(std::string_view name, NcName* out) {
  *out = NcName{};
  // The stored prefix views a constant of kPrefixes, not the caller's text, so it stays valid
  // after `name` is gone.
  for (std::string_view prefix : kPrefixes)
    if (name.substr(0, prefix.size()) == prefix) out->prefix = prefix;
  std::string_view rest = name.substr(out->prefix.size());
  // The suffix is looked for after the prefix, so that a program named
  // "S100" is not taken for system 100.
  if (const auto cut = rest.find("/S"); cut != std::string_view::npos) {
    // For "NCPRG/1234/S2" the rest is "1234/S2" and the cut is at 4, which leaves system 2 and
    // rest "1234".
    const std::string_view number = rest.substr(cut + 2);
    if (!IsDigits(number)) return 1;
    out->has_system = true;
    out->system = 0;
    for (char c : number) out->system = out->system * 10 + (c - '0');
    rest = rest.substr(0, cut);
  }
  if (!out->prefix.empty()) {
    // The explicit length 3 keeps the zero byte in the searched set; a plain literal would end
    // before it.
    if (rest.empty() || rest == "." || rest.find_first_of(std::string_view("\\/\0", 3)) != std::string_view::npos ||
        rest.find("..") != std::string_view::npos)
      return 1;
  }
  out->rest = std::string(rest);
  return 0;
}

std::string WithoutSystem(const NcName& name) { return std::string(name.prefix) + name.rest; }

std::string NcPathOf(const NcName& name, bool per_system, std::int32_t system, std::int32_t mode) {
  // The number comes from the argument, not from name.system: system 2 and rest "1234" give
  // "M01:\PRG\USER\$2$1234".
  const std::string sys = "$" + std::to_string(system) + "$";
  if (name.prefix == "NCPRG/") return "M01:\\PRG\\USER\\" + (per_system ? sys : "") + name.rest;
  if (name.prefix == "NCMDI/") {
    if (per_system) return "M01:\\PRG\\MDI\\" + sys + name.rest + ".PRG";
    return "M01:\\PRG\\MDI\\" + name.rest + (mode == 1 ? ".PRG" : "");
  }
  if (name.prefix == "NCPRM/") return "M01:\\PRM\\" + name.rest;
  return name.rest;
}

std::string NcDirectoryOf(std::string_view name) {
  if (name == "NCPRG/") return "M01:\\PRG\\USER\\";
  if (name == "NCMDI/") return "M01:\\PRG\\MDI\\";
  return std::string(name);
}

std::string ProgramComment(std::string_view head) {
  // Without a line feed, find gives npos and the whole head counts as the line.
  const std::string_view line = head.substr(0, head.find('\n'));
  const auto open = line.find('(');
  if (open == std::string_view::npos) return {};
  const auto close = line.find(')', open + 1);
  if (close == std::string_view::npos) return {};
  std::string_view comment = line.substr(open + 1, close - open - 1);
  // A comment ends at a zero byte, as the NC's text does.
  comment = comment.substr(0, comment.find('\0'));
  return std::string(comment.substr(0, kMaxComment));
}

bool ParseBinaryFlag(std::string_view text, bool* bit0) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; }))
    return false;
  *bit0 = text.back() == '1';
  return true;
}

std::int32_t FreeProgramNumber(const std::vector<std::string>& entries) {
  constexpr long kLast = 99999999;
  std::set<long> used;
  for (const std::string& entry : entries) {
    char* end = nullptr;
    const long value = std::strtol(entry.c_str(), &end, 10);
    if (end == entry.c_str()) {
      if (used.empty()) break;
      continue;
    }
    used.insert(value);
  }
  // With 99999999 and 99999998 taken the walk stops at 99999997; 0 means that no number is free.
  long free = kLast;
  while (free > 0 && used.count(free)) --free;
  return static_cast<std::int32_t>(free);
}

}  // namespace atsif
