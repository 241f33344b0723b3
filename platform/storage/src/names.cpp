#include "names.h"

#include "format.h"

#include <platform/storage/storage.h>

#include <algorithm>

namespace platform::storage::detail {

namespace {

// Latin Extended-A: pairs with the capital on the even unit, except the runs
// from U+0139 to U+0148 and from U+0179 to U+017E, which start on the odd one.
char16_t UpperLatinExtendedA(char16_t u) {
  if (u == 0x0131) return 0x0049;  // dotless i
  if (u == 0x0138 || u == 0x0149) return u;
  if ((u >= 0x0139 && u <= 0x0148) || (u >= 0x0179 && u <= 0x017E)) return (u % 2 == 0) ? u - 1 : u;
  if (u == 0x017F) return 0x0053;  // long s
  if (u >= 0x0100 && u <= 0x0177) return (u % 2 == 1) ? u - 1 : u;
  return u;
}

}  // namespace

char16_t UpperCase(char16_t u) {
  if (u < 0x80) return (u >= u'a' && u <= u'z') ? u - 0x20 : u;
  if (u >= 0x00E0 && u <= 0x00FE && u != 0x00F7) return u - 0x20;
  if (u == 0x00FF) return 0x0178;
  if (u == 0x00B5) return 0x039C;
  if (u >= 0x0100 && u <= 0x017F) return UpperLatinExtendedA(u);
  if (u == 0x03C2) return 0x03A3;  // final sigma
  if (u >= 0x03B1 && u <= 0x03CB) return u - 0x20;
  if (u >= 0x0430 && u <= 0x044F) return u - 0x20;
  if (u >= 0x0450 && u <= 0x045F) return u - 0x50;
  if (u >= 0xFF41 && u <= 0xFF5A) return u - 0x20;
  return u;
}

ShortName NameKey(std::u16string_view name) {
  ShortName key(name);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = UpperCase(key[i]);
  return key;
}

bool IsValidName(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxNameUnits) return false;
  for (char16_t unit : name) {
    if (unit == 0 || unit == u'/' || unit == u'\\' || unit == u':' || unit == u'!') return false;
  }
  return true;
}

}  // namespace platform::storage::detail
