#include "info.h"

#include <cstdio>
#include <set>
#include <vector>

#include "cli/escape.h"
#include "platform/numbers.h"

namespace nctool {
namespace {

// The most systems and axes per system an NC has.
constexpr std::int32_t kMaxSystems = 8, kMaxAxes = 16;

}  // namespace

int PrintInfo(const cli::CommandLine& line, const InfoReads& reads) {
  std::string family, version;
  std::int32_t systems = 0;
  std::int32_t rc = reads.identity(&family, &version);
  if (!reads.failed(rc)) rc = reads.systems(&systems);
  if (reads.failed(rc)) return line.Failure(reads.code_text(rc));
  // A layout outside the NC's limits is a fault of the NC, never cut to fit.
  if (systems < 1 || systems > kMaxSystems)
    return line.Failure(platform::FormatC("the NC reports %d systems; an NC has 1 to %d", systems, kMaxSystems));
  std::vector<std::string> lines;
  for (std::int32_t s = 1; s <= systems; ++s) {
    std::int32_t axes = 0;
    rc = reads.axes(s, &axes);
    if (reads.failed(rc)) return line.Failure(reads.code_text(rc));
    if (axes < 0 || axes > kMaxAxes)
      return line.Failure(
          platform::FormatC("the NC reports %d axes in system %d; a system has 0 to %d", axes, s, kMaxAxes));
    std::string names;
    std::set<std::string> seen;
    for (std::int32_t a = 1; a <= axes; ++a) {
      std::string name;
      rc = reads.axis_name(s, a, &name);
      if (reads.failed(rc)) return line.Failure(reads.code_text(rc));
      // Two axes of one system never share a name: a doubled one is a reply
      // taken for another's, a fault of the exchange, never a layout.
      if (!seen.insert(name).second)
        return line.Failure(platform::FormatC("the NC names axis %s twice in system %d",
                                              cli::EscapedText(name).c_str(), s));
      names += (a > 1 ? "," : "") + cli::EscapedText(name);
    }
    lines.push_back(platform::FormatC("system %d axes %s\n", s, names.c_str()));
  }
  std::printf("family %s\nsoftware version %s\n", cli::EscapedText(family).c_str(),
              cli::EscapedText(version).c_str());
  for (const auto& text : lines) std::fputs(text.c_str(), stdout);
  return cli::kExitOk;
}

}  // namespace nctool
