/*
 * Strips the double quotes before judging a key's text, so quotes alone count as empty, and writes
 * *value only for kOk.
 */
#include "word_values.h"

#include <cerrno>
#include <cstdlib>

#include "atsCommon/atsc_param.h"

namespace kyrplugin {

std::string Unquoted(const char* text) {
  std::string s;
  for (const char* p = text; *p != '\0'; ++p)
    if (*p != '"') s += *p;
  return s;
}

WholeNumber ParseWholeNumber(const char* text, std::int32_t* value) {
  const std::string s = Unquoted(text);
  if (s.empty()) return WholeNumber::kEmpty;
  if (atscIsNumber(s.c_str(), 0) != 1) return WholeNumber::kBad;
  // strtoll reports overflow through errno, so a value left from an earlier call would turn a
  // small number into INT32_MAX.
  errno = 0;
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  *value = errno != 0 || v > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(v);
  return WholeNumber::kOk;
}

std::int32_t SubError(char* error, std::int32_t key, std::int32_t code) {
  atscCreateSubErrorStr(key, code, error);
  return 4;
}

}  // namespace kyrplugin
