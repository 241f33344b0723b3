#pragma once
// Finding the keywords of a line: the next "<" ... ">" pair that does not
// stand inside an NC comment. Comments open with "(" and close with ")",
// and an open comment goes on into the next lines, so the depth is the
// caller's and runs over every character the scan passes.

#include <cstddef>
#include <optional>
#include <string_view>

namespace tunemp {

struct Pair {
  std::size_t open, close;  // positions of "<" and ">"
};

// The next pair at or after from, with depth counted up to its "<"; nothing
// (the whole rest counted) when the line holds no further pair.
inline std::optional<Pair> NextPair(std::string_view line, std::size_t from, int& depth) {
  for (std::size_t i = from; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth > 0) --depth;
    } else if (c == '<' && depth == 0) {
      const std::size_t close = line.find('>', i + 1);
      if (close != std::string_view::npos) return Pair{i, close};
    }
  }
  return std::nullopt;
}

}  // namespace tunemp
