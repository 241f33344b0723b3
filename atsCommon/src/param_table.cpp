// The table parser of engine parameter strings (atscSetInputParam) and the
// value lookup over its table (atscGetElementValue).
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "atsCommon/atsc_param.h"
#include "text_rules.h"

namespace {

constexpr int kMaxKey = 200;
constexpr std::size_t kMaxPairLength = 267;

// The key number between "PI" and "=", or nothing when it is not 1-200.
std::optional<int> KeyNumber(std::string_view digits) {
  if (!tunecmn::IsNumber(digits, false)) return std::nullopt;
  int number = 0;
  for (char c : digits) {
    number = number * 10 + (c - '0');
    if (number > kMaxKey) return std::nullopt;
  }
  if (number < 1) return std::nullopt;
  return number;
}

bool HoldsPI(const char* from, const char* to) {
  for (const char* p = from; p + 1 < to; ++p)
    if (p[0] == 'P' && p[1] == 'I') return true;
  return false;
}

// Checks the value of one pair. amp is the next "&" (or null for the last
// pair), end the end of the whole string.
bool ValueAccepted(const char* key, const char* value, const char* amp, const char* end) {
  if (*value == '"') {
    const char* close = std::strchr(value + 1, '"');
    if (close == nullptr) return false;
    // A value read through the table cannot hold "&": an "&" before the
    // closing quote would start a new pair inside the value, so that a value
    // could add keys of its own. Refused.
    if (amp != nullptr && amp < close) return false;
    return !HoldsPI(close, amp != nullptr ? amp : end);
  }
  if (amp != nullptr) return !HoldsPI(value, amp);
  return !HoldsPI(key + 2, end);
}

// Parses the pair at pair; fills entry. Null when refused, else the "&" that
// ends the pair (end of string for the last).
const char* ParsePair(const char* pair, const char* end, _stAtsInputParam& entry) {
  entry.pszStart = pair;
  const char* equals = std::strchr(pair, '=');
  if (equals == nullptr) return nullptr;
  std::optional<int> key = KeyNumber(std::string_view(pair + 2, equals - pair - 2));
  if (!key) return nullptr;
  entry.nKeyNo = static_cast<std::int16_t>(*key);
  const char* amp = std::strchr(pair, '&');
  if (!ValueAccepted(pair, equals + 1, amp, end)) return nullptr;
  const char* pair_end = amp != nullptr ? amp : end;
  std::size_t length = static_cast<std::size_t>(pair_end - pair);
  if (length > kMaxPairLength) return nullptr;
  entry.nLength = static_cast<std::int16_t>(length);
  return pair_end;
}

}  // namespace

extern "C" int atscSetInputParam(const char* text, _stAtsInputParam* table, std::int32_t* count,
                                 std::int32_t* accepted) {
  if (text == nullptr || table == nullptr || count == nullptr || accepted == nullptr) return 0;
  for (int i = 0; i < kAtscParamTableEntries; ++i) table[i] = _stAtsInputParam{0, 0, nullptr};
  *count = 0;
  *accepted = 0;
  const char* end = text + std::strlen(text);
  const char* pair = std::strstr(text, "PI");
  while (pair != nullptr) {
    if (*accepted == kAtscParamTableEntries) return 0;
    const char* pair_end = ParsePair(pair, end, table[*accepted]);
    if (pair_end == nullptr) return 0;
    ++*accepted;
    pair = *pair_end == '&' ? std::strstr(pair_end, "PI") : nullptr;
  }
  *count = *accepted;
  return 1;
}

extern "C" int atscGetElementValue(std::int32_t n, const _stAtsInputParam* table, char* out) {
  if (out == nullptr) return 0;
  std::memset(out, 0, kAtscElementValueSize);
  if (table == nullptr || n <= 0) return 0;
  for (int i = 0; i < kAtscParamTableEntries; ++i) {
    const _stAtsInputParam& entry = table[i];
    if (entry.nKeyNo != n || entry.pszStart == nullptr || entry.nLength <= 0) continue;
    std::string_view pair(entry.pszStart, static_cast<std::size_t>(entry.nLength));
    std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return 0;
    std::string cleaned = tunecmn::DeleteSpaceTab(pair.substr(equals + 1));
    if (cleaned.size() >= kAtscElementValueSize) return 0;
    tunecmn::CopyBounded(tunecmn::StripEnclosingQuotes(cleaned), out, kAtscElementValueSize);
    return 1;
  }
  return 0;
}
