#pragma once
// Element names as the format compares them: case-insensitive by upper-cased
// UTF-16 code units, shorter names first.

#include <string>

namespace platform::storage::detail {

// Simple upper-case mapping of BMP code units: ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic and the full-width Latin letters; every other
// unit maps to itself. No locale and no ICU, so the order never changes.
char16_t UpperCase(char16_t unit);

std::u16string NameKey(const std::u16string& name);

// The order of the sibling trees, on keys made by NameKey.
struct KeyLess {
  bool operator()(const std::u16string& a, const std::u16string& b) const {
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  }
};

// 1 to 31 units, no NUL, '/', '\\', ':' or '!'.
bool IsValidName(const std::u16string& name);

}  // namespace platform::storage::detail
