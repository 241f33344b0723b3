/*
 * Splits the argument at its first two colons and range-checks the three pieces, giving a Channel
 * only if all of them pass.
 */
#pragma once
// A sampling channel on ncif's command line: SYSTEM:AXIS:ROZ-CODE, three
// whole numbers 0-255.

#include <cstdint>
#include <optional>
#include <string>

#include "cli/command_line.h"

namespace ncif {

struct Channel {
  std::int32_t system, axis, code;
};

inline std::optional<Channel> ParseChannel(const std::string& text) {
  const auto first = text.find(':');
  // The second search is skipped when the first failed, because npos + 1 wraps to 0 and would
  // search from the start again.
  const auto second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) return std::nullopt;
  const auto s = cli::ParseInteger(text.substr(0, first), 0, 255);
  const auto a = cli::ParseInteger(text.substr(first + 1, second - first - 1), 0, 255);
  const auto c = cli::ParseInteger(text.substr(second + 1), 0, 255);
  if (!s || !a || !c) return std::nullopt;
  return Channel{static_cast<std::int32_t>(*s), static_cast<std::int32_t>(*a), static_cast<std::int32_t>(*c)};
}

}  // namespace ncif
