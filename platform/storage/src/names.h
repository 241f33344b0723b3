#pragma once
// Element names as the format compares them: case-insensitive by upper-cased
// UTF-16 code units, shorter names first.

#include "format.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::storage::detail {

// Simple upper-case mapping of BMP code units: ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic and the full-width Latin letters; every other
// unit maps to itself. No locale and no ICU, so the order never changes.
char16_t UpperCase(char16_t unit);

// The key of a name of at most kMaxNameUnits units: its units upper-cased.
ShortName NameKey(std::u16string_view name);

// The order of the sibling trees, on keys made by NameKey (also as views).
struct KeyLess {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const {
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  }
};

// 1 to 31 units, no NUL, '/', '\\', ':' or '!'.
bool IsValidName(std::u16string_view name);

}  // namespace platform::storage::detail
