#pragma once
// `nctool info` on either road: the NC's family, software version and the
// axis names of each system, read through the road's own requests.

#include <cstdint>
#include <functional>
#include <string>

#include "cli/command_line.h"

namespace nctool {

// The road's reads; each answers its library's code, `failed` tells a
// failure from success and `code_text` says it in words.
struct InfoReads {
  std::function<std::int32_t(std::string* family, std::string* version)> identity;
  std::function<std::int32_t(std::int32_t* systems)> systems;
  std::function<std::int32_t(std::int32_t system, std::int32_t* axes)> axes;
  std::function<std::int32_t(std::int32_t system, std::int32_t axis, std::string* name)> axis_name;
  std::function<bool(std::int32_t rc)> failed;
  std::function<std::string(std::int32_t rc)> code_text;
};

// Prints the layout; a layout outside the NC's limits (1 to 8 systems, 0
// to 16 axes each) is refused with a message, and the NC's texts are shown
// with their control characters escaped.
int PrintInfo(const cli::CommandLine& line, const InfoReads& reads);

}  // namespace nctool
