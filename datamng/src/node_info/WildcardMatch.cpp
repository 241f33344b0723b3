#include "WildcardMatch.h"

#include <vector>

// match[j]: the pattern read so far matches the first j characters of the
// text. One row per pattern character; linear memory.
bool MatchWildcard(QStringView pattern, QStringView text) {
  const qsizetype n = text.size();
  std::vector<char> match(static_cast<std::size_t>(n + 1), 0);
  match[0] = 1;
  for (const QChar p : pattern) {
    std::vector<char> next(match.size(), 0);
    for (qsizetype j = 0; j <= n; ++j) {
      if (p == u'*') {
        next[j] = match[j] || (j > 0 && next[j - 1]);
      } else if (p == u'?') {
        next[j] = match[j] || (j > 0 && match[j - 1]);
      } else {
        next[j] = j > 0 && match[j - 1] && text[j - 1] == p;
      }
    }
    match.swap(next);
  }
  return match[static_cast<std::size_t>(n)] != 0;
}
