#pragma once
// Element names as the format compares them: case-insensitive by upper-cased
// UTF-16 code units, shorter names first.

#include <string>
#include <string_view>

namespace platform::storage::detail {

// Simple upper-case mapping of BMP code units: ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic and the full-width Latin letters; every other
// unit maps to itself. No locale and no ICU, so the order never changes.
char16_t UpperCase(char16_t unit);

std::u16string NameKey(const std::u16string& name);

// A name as given, looked up among keys without making its key.
struct UnfoldedName {
  std::u16string_view name;
};

// The order of the sibling trees, on keys made by NameKey; a name as given
// compares as its key would.
struct KeyLess {
  using is_transparent = void;
  bool operator()(const std::u16string& a, const std::u16string& b) const {
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  }
  bool operator()(const std::u16string& key, UnfoldedName name) const { return Compare(key, name.name) < 0; }
  bool operator()(UnfoldedName name, const std::u16string& key) const { return Compare(key, name.name) > 0; }

 private:
  static int Compare(const std::u16string& key, std::u16string_view name) {
    if (key.size() != name.size()) return key.size() < name.size() ? -1 : 1;
    for (std::size_t i = 0; i < key.size(); ++i) {
      const char16_t folded = UpperCase(name[i]);
      if (key[i] != folded) return key[i] < folded ? -1 : 1;
    }
    return 0;
  }
};

// 1 to 31 units, no NUL, '/', '\\', ':' or '!'.
bool IsValidName(std::u16string_view name);

}  // namespace platform::storage::detail
