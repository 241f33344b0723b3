/*
 * Formats and parses numbers the same way whatever locale the process has set, with results shaped
 * after the MSVC runtime. Formatting walks the format text, rebuilds each conversion with its '*'
 * fields resolved, and hands it to snprintf under a thread-local C locale; infinities and NaNs are
 * written by hand. Floating-point parsing goes through strtod_l, with UTF-16 text first narrowed
 * to plain characters. Integer parsing uses one template for narrow and UTF-16 text, and its
 * callers clamp the result to 32 or 64 bits.
 */
#include "platform/numbers.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <type_traits>

#include <locale.h>

namespace platform {
namespace {

// ---- C locale ---------------------------------------------------------

// One C locale object for the whole process; never freed, as threads may
// still use it while the process ends.
locale_t CLocale() {
  // The static is initialised once even when several threads arrive together. It is null if
  // newlocale fails.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// Switches the calling thread (only) to the C locale for its lifetime.
class ScopedCLocale {
 public:
  ScopedCLocale() {
    // When there is no C locale, previous_ stays null, the thread keeps its own locale and the
    // destructor restores nothing.
    if (CLocale() != nullptr) previous_ = uselocale(CLocale());
  }
  ~ScopedCLocale() {
    if (previous_ != nullptr) uselocale(previous_);
  }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t previous_ = nullptr;
};

// Keeps the caller's errno across C library calls that may set it.
class ErrnoKeeper {
 public:
  ErrnoKeeper() : saved_(errno) {}
  ~ErrnoKeeper() { errno = saved_; }
  ErrnoKeeper(const ErrnoKeeper&) = delete;
  ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

 private:
  int saved_;
};

// Fixed to the six C blanks, as isspace depends on the locale and does not take UTF-16 units.
template <typename Char>
bool IsCSpace(Char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// ---- Formatting ---------------------------------------------------------

constexpr int kMaxField = 1100;

// One conversion of a format text, with '*' already resolved.
struct Conversion {
  std::string flags;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  std::string length;  // hh h l ll j z t L
  char type = '\0';
};

// snprintf of one conversion in the thread's current (C) locale.
template <typename T>
void AppendFormatted(std::string& out, const std::string& conversion, T value) {
  // Most results fit here. A longer one, say 200 characters, is formatted a second time straight
  // into the output, which grows by 201 for the terminator and is then cut back to 200.
  char small[128];
  const int needed = std::snprintf(small, sizeof(small), conversion.c_str(), value);
  if (needed < 0) return;
  if (static_cast<std::size_t>(needed) < sizeof(small)) {
    // Appending by count keeps a zero character written by "%c".
    out.append(small, static_cast<std::size_t>(needed));
    return;
  }
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(needed) + 1);
  std::snprintf(out.data() + start, static_cast<std::size_t>(needed) + 1, conversion.c_str(), value);
  out.resize(start + static_cast<std::size_t>(needed));
}

// The width and precision are written out as digits, so snprintf needs just the one value
// argument.
std::string SpecText(const Conversion& c) {
  std::string conversion = "%" + c.flags;
  if (c.width >= 0) conversion += std::to_string(c.width);
  if (c.precision >= 0) conversion += "." + std::to_string(c.precision);
  return conversion + c.length + c.type;
}

// How MSVC's runtime writes a NaN, without the sign.
const char* NanText(double value) {
  // Bit 51 is the top mantissa bit and marks a quiet NaN; the 51 bits below are its payload. A
  // negative quiet NaN with no payload, 0xFFF8000000000000, gives "nan(ind)", and the caller adds
  // the minus.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 51;
  constexpr std::uint64_t kPayload = kQuietBit - 1;
  if ((bits & kQuietBit) == 0) return "nan(snan)";
  if (std::signbit(value) && (bits & kPayload) == 0) return "nan(ind)";
  return "nan";
}

// Sign first, then case, then padding. "%+8f" of infinity gives "+inf" behind four spaces. The '0'
// flag and the precision have no effect here: padding is done with spaces.
void AppendSpecialValue(std::string& out, const Conversion& c, double value) {
  std::string text = std::isinf(value) ? "inf" : NanText(value);
  if (std::signbit(value)) {
    text.insert(0, "-");
  } else if (c.flags.find('+') != std::string::npos) {
    text.insert(0, "+");
  } else if (c.flags.find(' ') != std::string::npos) {
    text.insert(0, " ");
  }
  if (c.type == 'F' || c.type == 'E' || c.type == 'G' || c.type == 'A')
    std::transform(text.begin(), text.end(), text.begin(), [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch; });
  const std::size_t width = c.width > 0 ? static_cast<std::size_t>(c.width) : 0;
  const std::size_t pad = width > text.size() ? width - text.size() : 0;
  if (c.flags.find('-') != std::string::npos) {
    out += text;
    out.append(pad, ' ');
  } else {
    out.append(pad, ' ');
    out += text;
  }
}

void AppendFloating(std::string& out, const Conversion& c, va_list& args) {
  // The argument must be read as long double exactly when the conversion says so, or this and
  // later arguments would be read wrongly.
  if (c.length == "L") {
    const long double value = va_arg(args, long double);
    if (!std::isfinite(value)) return AppendSpecialValue(out, c, static_cast<double>(value));
    return AppendFormatted(out, SpecText(c), value);
  }
  const double value = va_arg(args, double);
  if (!std::isfinite(value)) return AppendSpecialValue(out, c, value);
  AppendFormatted(out, SpecText(c), value);
}

// The type given to va_arg must match what the length in the rebuilt conversion makes snprintf
// expect, so the branches and SpecText must change together.
void AppendSigned(std::string& out, const Conversion& c, va_list& args) {
  const std::string conversion = SpecText(c);
  if (c.length == "l") return AppendFormatted(out, conversion, va_arg(args, long));
  if (c.length == "ll") return AppendFormatted(out, conversion, va_arg(args, long long));
  if (c.length == "j") return AppendFormatted(out, conversion, va_arg(args, std::intmax_t));
  if (c.length == "z") return AppendFormatted(out, conversion, va_arg(args, std::make_signed_t<std::size_t>));
  if (c.length == "t") return AppendFormatted(out, conversion, va_arg(args, std::ptrdiff_t));
  AppendFormatted(out, conversion, va_arg(args, int));  // none, h, hh: promoted to int
}

void AppendUnsigned(std::string& out, const Conversion& c, va_list& args) {
  const std::string conversion = SpecText(c);
  if (c.length == "l") return AppendFormatted(out, conversion, va_arg(args, unsigned long));
  if (c.length == "ll") return AppendFormatted(out, conversion, va_arg(args, unsigned long long));
  if (c.length == "j") return AppendFormatted(out, conversion, va_arg(args, std::uintmax_t));
  if (c.length == "z") return AppendFormatted(out, conversion, va_arg(args, std::size_t));
  if (c.length == "t") return AppendFormatted(out, conversion, va_arg(args, std::make_unsigned_t<std::ptrdiff_t>));
  // For h and hh the length stays in the conversion, so snprintf itself narrows the promoted
  // value.
  AppendFormatted(out, conversion, va_arg(args, unsigned int));
}

// Appends one conversion; false when the type is unknown (no argument used).
bool AppendConversion(std::string& out, const Conversion& c, va_list& args) {
  switch (c.type) {
    case 'd': case 'i':
      AppendSigned(out, c, args);
      return true;
    case 'o': case 'u': case 'x': case 'X':
      AppendUnsigned(out, c, args);
      return true;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      AppendFloating(out, c, args);
      return true;
    case 'c':
      if (c.length == "l") AppendFormatted(out, SpecText(c), va_arg(args, std::wint_t));
      else AppendFormatted(out, SpecText(c), va_arg(args, int));
      return true;
    case 's':
      if (c.length == "l") AppendFormatted(out, SpecText(c), va_arg(args, const wchar_t*));
      else AppendFormatted(out, SpecText(c), va_arg(args, const char*));
      return true;
    case 'p':
      AppendFormatted(out, SpecText(c), va_arg(args, void*));
      return true;
    case 'n':
      // The argument is still taken, so that the conversions after it read their own.
      static_cast<void>(va_arg(args, void*));  // never written through
      return true;
    default:
      return false;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a width or precision at `p`: digits or '*' (an int argument).
int ReadField(const char*& p, va_list& args) {
  if (*p == '*') {
    ++p;
    // A '*' value is returned as it is, possibly negative or huge; ReadConversion gives it its
    // meaning and bounds it.
    return va_arg(args, int);
  }
  long value = 0;
  while (IsDigit(*p)) {
    // Capping after each digit keeps the value from overflowing however many digits follow: "5000"
    // goes 5, 50, 500 and then 1100.
    value = std::min<long>(value * 10 + (*p - '0'), kMaxField);
    ++p;
  }
  return static_cast<int>(value);
}

// Parses the conversion after a '%' at `p` and leaves `p` behind it.
Conversion ReadConversion(const char*& p, va_list& args) {
  // The loops here test for the end of the text before strchr, because strchr also finds the
  // terminating zero and would let them run past the end.
  Conversion c;
  while (*p != '\0' && std::strchr("-+ #0'", *p) != nullptr) c.flags += *p++;
  if (*p == '*' || IsDigit(*p)) {
    const int width = ReadField(p, args);
    // As in C, a negative '*' width means left alignment: -8 becomes the '-' flag and width 8.
    if (width < 0 && c.flags.find('-') == std::string::npos) c.flags += '-';
    // abs of the smallest int would overflow, so that value goes straight to the cap.
    c.width = std::min(width == std::numeric_limits<int>::min() ? kMaxField : std::abs(width), kMaxField);
  }
  if (*p == '.') {
    ++p;
    const int precision = ReadField(p, args);
    // A negative '*' precision counts as none given, while a lone '.' reads no digits and gives 0.
    c.precision = precision < 0 ? -1 : std::min(precision, kMaxField);
  }
  while (*p != '\0' && std::strchr("hljztL", *p) != nullptr) c.length += *p++;
  if (*p != '\0') c.type = *p++;
  return c;
}

// Takes the list by reference so that each helper's va_arg moves the same list on. A null format
// gives an empty text.
std::string FormatList(const char* format, va_list& args) {
  std::string out;
  if (format == nullptr) return out;
  const ScopedCLocale c_locale;
  for (const char* p = format; *p != '\0';) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    // Kept so that an unknown conversion can be copied out as written: "%y" stays "%y", and a
    // single '%' at the end of the text stays too.
    const char* start = p++;
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    const Conversion c = ReadConversion(p, args);
    if (!AppendConversion(out, c, args)) out.append(start, p);
  }
  return out;
}

// ---- Floating-point parsing ---------------------------------------------

constexpr std::size_t kMaxNumberText = 1024;

struct ParsedDouble {
  double value = 0.0;
  std::size_t length = 0;  // characters read; 0 when no number was found
  bool overflow = false;
};

ParsedDouble StrtodInCLocale(const char* text) {
  const ErrnoKeeper keep_errno;
  // strtod sets errno on a range error but does not clear it on success, so an older ERANGE would
  // otherwise count as an overflow.
  errno = 0;
  char* end = nullptr;
  const double value = strtod_l(text, &end, CLocale());
  // ERANGE alone is not enough, as underflow may set it too: "1e999" is an overflow and "1e-999"
  // is not. A written "inf" is infinite without ERANGE and passes as a value.
  const bool overflow = errno == ERANGE && std::isinf(value);
  return {value, static_cast<std::size_t>(end - text), overflow};
}

// Could this unit be part of a number as strtod reads it?
bool IsNumberUnit(char16_t unit) {
  if (unit >= 0x80) return false;
  const char c = static_cast<char>(unit);
  return IsCSpace(c) || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         c == '+' || c == '-' || c == '.' || c == '(' || c == ')' || c == '_';
}

// ---- Integer parsing ----------------------------------------------------

template <typename Char>
int DigitValue(Char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Above the largest base, 36, so any other character ends the digits.
  return 99;
}

template <typename Char>
struct ParsedInteger {
  std::uint64_t magnitude = 0;  // capped at the limit when `overflow`
  bool negative = false;
  bool overflow = false;        // the magnitude exceeded the limit
  const Char* end = nullptr;
};

// Reads "0x" before a hexadecimal digit; otherwise only the base is settled.
template <typename Char>
int SettleBase(const Char*& p, int base) {
  // Each test runs only when the one before held, so a short text is not read past its terminator.
  // In "0xg" no hexadecimal digit follows, so the result is the number 0 with the end at 'x'.
  const bool hex_prefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16;
  if ((base == 0 || base == 16) && hex_prefix) {
    p += 2;
    return 16;
  }
  if (base != 0) return base;
  // The leading 0 is not consumed, so a lone "0" still has a digit to parse.
  return p[0] == '0' ? 8 : 10;
}

// The C rules of strtol, with the magnitude held up to `limit`.
template <typename Char>
ParsedInteger<Char> ParseInteger(const Char* text, int base, std::uint64_t limit) {
  ParsedInteger<Char> result;
  result.end = text;
  // A null text or a base other than 0 and 2 to 36 gives 0, with the end at the start.
  if (text == nullptr || base < 0 || base == 1 || base > 36) return result;
  const Char* p = text;
  while (IsCSpace(*p)) ++p;
  // The sign comes before the base prefix, so "-0x1F" is read as -31.
  if (*p == '+' || *p == '-') result.negative = *p++ == '-';
  base = SettleBase(p, base);
  const Char* digits = p;
  for (int digit = DigitValue(*p); digit < base; digit = DigitValue(*++p)) {
    // The remaining digits are still consumed after an overflow, so the end lies behind the whole
    // number.
    if (result.overflow) continue;
    const auto d = static_cast<std::uint64_t>(digit);
    // Tests before multiplying, so nothing wraps. With limit 2147483648 and base 10, a magnitude
    // of 214748364 may take an 8, as (limit - 8) / 10 is 214748364, but not a 9, which gives
    // 214748363. The limit must be no smaller than the largest digit.
    if (result.magnitude > (limit - d) / static_cast<std::uint64_t>(base)) {
      result.overflow = true;
      result.magnitude = limit;
      continue;
    }
    result.magnitude = result.magnitude * static_cast<std::uint64_t>(base) + d;
  }
  if (p == digits) return {0, false, false, text};  // no digits: 0, end at the start
  result.end = p;
  return result;
}

template <typename Signed, typename Char>
Signed ToSigned(const Char* text, const Char** end, int base, bool* out_of_range) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<Signed>::max());
  // The limit is one above the maximum because the minimum's magnitude is: for 32 bits, 2147483648
  // is allowed for "-2147483648".
  const auto parsed = ParseInteger(text, base, kMax + 1);
  if (end != nullptr) *end = parsed.end;
  // A positive magnitude equal to the limit has not overflowed in the parser, yet it does not fit
  // either.
  const bool saturate = parsed.overflow || (!parsed.negative && parsed.magnitude > kMax);
  if (out_of_range != nullptr) *out_of_range = saturate;
  if (saturate) return parsed.negative ? std::numeric_limits<Signed>::min() : std::numeric_limits<Signed>::max();
  if (!parsed.negative) return static_cast<Signed>(parsed.magnitude);
  // Modular negation; the magnitude is at most -min here, so the value fits.
  return static_cast<Signed>(static_cast<std::int64_t>(0 - parsed.magnitude));
}

template <typename Char>
std::uint32_t ToUnsigned32(const Char* text, const Char** end, int base, bool* out_of_range) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  const auto parsed = ParseInteger(text, base, kMax);
  if (end != nullptr) *end = parsed.end;
  if (out_of_range != nullptr) *out_of_range = parsed.overflow;
  if (parsed.overflow) return std::numeric_limits<std::uint32_t>::max();
  const auto value = static_cast<std::uint32_t>(parsed.magnitude);
  // A minus wraps modulo 2^32 as in C: "-1" gives 4294967295 and is not out of range.
  return parsed.negative ? static_cast<std::uint32_t>(0u - value) : value;
}

}  // namespace

std::string FormatC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatList(format, args);
  va_end(args);
  return out;
}

std::string VFormatC(const char* format, va_list args) {
  // Where va_list is an array type, the parameter is really a pointer and cannot bind to
  // FormatList's reference; the copy is a true va_list.
  va_list copy;
  va_copy(copy, args);
  std::string out = FormatList(format, copy);
  va_end(copy);
  return out;
}

std::string FormatDouble(double value, int precision) {
  // A negative precision gets printf's default of 6.
  if (precision < 0) precision = 6;
  return FormatC("%.*f", std::min(precision, kMaxField), value);
}

std::optional<double> ParseDouble(std::string_view text) {
  // Measured before trimming, so surrounding blanks count towards the limit.
  if (text.size() > kMaxNumberText) return std::nullopt;
  while (!text.empty() && IsCSpace(text.back())) text.remove_suffix(1);
  while (!text.empty() && IsCSpace(text.front())) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  const std::string copy(text);
  const ParsedDouble parsed = StrtodInCLocale(copy.c_str());
  // The whole text must be the number: "1.5x" reads 3 of 4 characters and is refused. An embedded
  // zero character also stops strtod early and is refused.
  if (parsed.length != copy.size() || parsed.overflow) return std::nullopt;
  return parsed.value;
}

double StrtodC(const char* text, const char** end) {
  if (end != nullptr) *end = text;
  if (text == nullptr) return 0.0;
  const ParsedDouble parsed = StrtodInCLocale(text);
  // When no number is found the length is 0, so the end stays at the start. An overflow is not
  // reported: the infinity is returned.
  if (end != nullptr) *end = text + parsed.length;
  return parsed.value;
}

double AtofC(const char* text) { return StrtodC(text, nullptr); }

// The result is clamped to 32 bits even where long has 64.
std::int32_t MsvcStrtol(const char* text, const char** end, int base, bool* out_of_range) {
  return ToSigned<std::int32_t>(text, end, base, out_of_range);
}

std::int32_t MsvcAtoi(const char* text) { return MsvcStrtol(text, nullptr, 10); }
std::int32_t MsvcAtol(const char* text) { return MsvcStrtol(text, nullptr, 10); }

std::int32_t wcstol32(const char16_t* text, const char16_t** end, int base, bool* out_of_range) {
  return ToSigned<std::int32_t>(text, end, base, out_of_range);
}

std::uint32_t wcstoul32(const char16_t* text, const char16_t** end, int base, bool* out_of_range) {
  return ToUnsigned32(text, end, base, out_of_range);
}

double wcstodC(const char16_t* text, const char16_t** end) {
  if (end != nullptr) *end = text;
  if (text == nullptr) return 0.0;
  std::string narrow;
  // One character is copied per UTF-16 unit, so the length strtod reports is also the offset in
  // the original text. The terminating zero is not a number unit and ends the loop.
  for (const char16_t* p = text; IsNumberUnit(*p); ++p) narrow += static_cast<char>(*p);
  const ParsedDouble parsed = StrtodInCLocale(narrow.c_str());
  if (end != nullptr) *end = text + parsed.length;
  return parsed.value;
}

std::int32_t wtoi(const char16_t* text) { return wcstol32(text, nullptr, 10); }
std::int32_t wtol(const char16_t* text) { return wcstol32(text, nullptr, 10); }
// Char is named because it cannot be deduced from a null end pointer. Clamps at the 64-bit limits.
std::int64_t wtoi64(const char16_t* text) { return ToSigned<std::int64_t, char16_t>(text, nullptr, 10, nullptr); }
double wtof(const char16_t* text) { return wcstodC(text, nullptr); }

}  // namespace platform
