// The slot parser of engine parameter strings (atscGetInputValue): one pass
// in which double quotes protect blanks and "&" alike.
#include <cstring>
#include <string>
#include <string_view>

#include "atsCommon/atsc_param.h"
#include "text_rules.h"

namespace {

constexpr std::size_t kMaxText = 1024;
constexpr std::size_t kMaxPair = kAtscValueSlotSize - 1;

// The key of "PIn=value" when n is written as "%d" writes it (no sign, no
// leading zero) and lies in 1..count; 0 otherwise. value_at receives where
// the value starts.
int MatchKey(std::string_view pair, std::int32_t count, std::size_t& value_at) {
  if (pair.size() < 4 || pair[0] != 'P' || pair[1] != 'I' || pair[2] < '1' || pair[2] > '9') return 0;
  std::int64_t key = 0;
  std::size_t i = 2;
  for (; i < pair.size() && pair[i] >= '0' && pair[i] <= '9'; ++i) {
    key = key * 10 + (pair[i] - '0');
    if (key > count) return 0;
  }
  if (i >= pair.size() || pair[i] != '=') return 0;
  value_at = i + 1;
  return static_cast<int>(key);
}

void StorePair(std::string_view pair, char* slots, std::int32_t count) {
  std::size_t value_at = 0;
  int key = MatchKey(pair, count, value_at);
  if (key == 0) return;
  tunecmn::CopyBounded(pair.substr(value_at), slots + static_cast<std::size_t>(key - 1) * kAtscValueSlotSize,
                       kAtscValueSlotSize);
}

}  // namespace

extern "C" int atscGetInputValue(const char* text, char* slots, std::int32_t count) {
  if (slots == nullptr || count < 0) return 0;
  std::memset(slots, 0, static_cast<std::size_t>(count) * kAtscValueSlotSize);
  if (text == nullptr) return 0;
  std::size_t length = strnlen(text, kMaxText + 1);
  if (length > kMaxText) return 4;
  std::string pair;
  bool quoted = false;
  for (std::size_t i = 0; i <= length; ++i) {
    char c = text[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\t')) continue;
    if (c == '\0' || (c == '&' && !quoted)) {
      if (pair.size() > kMaxPair) return 4;
      StorePair(pair, slots, count);
      pair.clear();
      continue;
    }
    pair += c;
  }
  return 0;
}
