/*
 * Formats a caller's printf arguments into a string of at most kMaxEntryText bytes, with the
 * calling thread held in the C locale during the work and put back afterwards.
 */
#include "format_c.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace tunecmn {

namespace {

// Switches this thread to the C locale for as long as it lives.
class CLocaleScope {
 public:
  CLocaleScope() {
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (c_locale != static_cast<locale_t>(0)) previous_ = uselocale(c_locale);
  }
  ~CLocaleScope() {
    if (previous_ != static_cast<locale_t>(0)) uselocale(previous_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_ = static_cast<locale_t>(0);
};

}  // namespace

std::string FormatCV(const char* format, va_list args) {
  CLocaleScope c_locale;
  va_list measure;
  // Measuring uses up a va_list, so it works on a copy and args stays fresh for the second pass.
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return {};
  // A length of 70000 is cut to 65536 here.
  std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(length), kMaxEntryText);
  std::vector<char> text(size + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  return std::string(text.data(), size);
}

}  // namespace tunecmn
