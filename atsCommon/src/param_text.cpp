// The small text routines that go with engine parameter strings. Exports
// that write a caller's buffer without a size stay within the buffer sizes
// the engine's callers use (kAtscValueSlotSize, kAtscTokenSize).
#include <cstring>
#include <string>

#include "atsCommon/atsc_param.h"
#include "text_rules.h"

using tunecmn::CopyBounded;

namespace {

std::string_view Bounded(const char* text, std::size_t limit) { return {text, strnlen(text, limit)}; }

}  // namespace

extern "C" void atscDeleteSpaceTab(const char* src, char* dst) {
  if (src == nullptr || dst == nullptr) return;
  std::string kept = tunecmn::DeleteSpaceTab(Bounded(src, 4096));
  CopyBounded(kept, dst, kAtscValueSlotSize);
}

extern "C" int atscDelDoubleQuotation(const char* src, char* dst) {
  if (src == nullptr || dst == nullptr) return 1;
  CopyBounded(tunecmn::StripEnclosingQuotes(Bounded(src, 4096)), dst, kAtscValueSlotSize);
  return 1;
}

extern "C" int atscCheckDoubleQuote(const char* text) {
  if (text == nullptr) return 0;
  const char* first = std::strchr(text, '"');
  return first != nullptr && std::strchr(first + 1, '"') != nullptr ? 1 : 0;
}

extern "C" int atscIsNumber(const char* text, int allowDot) {
  if (text == nullptr) return 0;
  return tunecmn::IsNumber(text, allowDot == 1) ? 1 : 0;
}

extern "C" int atscStrTok(const char* text, char* token, std::int32_t* pos, const char* delim) {
  if (text == nullptr || token == nullptr || pos == nullptr || delim == nullptr) return 0;
  std::size_t length = std::strlen(text);
  if (*pos < 0 || static_cast<std::size_t>(*pos) >= length) return 0;
  std::string_view rest(text + *pos, length - *pos);
  std::size_t end = delim[0] == '\0' ? std::string_view::npos : rest.find(delim[0]);
  std::string_view piece = rest.substr(0, end);
  // Tokens longer than the token buffer are cut; the position still moves past them.
  CopyBounded(piece, token, kAtscTokenSize);
  *pos += static_cast<std::int32_t>(end == std::string_view::npos ? rest.size() : end + 1);
  return 1;
}

extern "C" int atscReplaceChr(char* text, char from, char to) {
  if (text == nullptr) return 0;
  for (char* c = text; *c != '\0'; ++c)
    if (*c == from) *c = to;
  return 1;
}
