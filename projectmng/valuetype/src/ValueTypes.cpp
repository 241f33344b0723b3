/*
 * Checks entered text against the expression table and tidies decimal text beforehand. The checks
 * by code pass from QString through UTF-16 to UTF-8 and end in IsValueTextValid, which fetches a
 * cached expression and matches the whole text. A failure to compile or match gives 0, just like a
 * mismatch. Normalising and trimming edit the caller's string in place, while truncating works on
 * a copy.
 */
#include "ValueTypes.h"

#include "platform/numbers.h"
#include "platform/text.h"

#include <array>
#include <cmath>
#include <mutex>
#include <new>
#include <optional>
#include <regex>
#include <string>

namespace {

constexpr std::uint32_t kFirstCode = 0x40000000;
constexpr std::size_t kCodeCount = std::size(ValueTypePatternTable);
constexpr double kZeroTextLimit = 1.1920928955078125e-07;  // 2^-23

// Codes 0x40000000 to 0x4000001C make 29 rows. Lookup uses code minus kFirstCode as the index, so
// a new row must keep the codes gapless and in order.
static_assert(kCodeCount == 29);

std::optional<std::regex> Compile(std::string_view pattern) {
  try {
    return std::regex(pattern.data(), pattern.size(), std::regex::ECMAScript);
  } catch (const std::regex_error&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

int Match(const std::regex& expression, std::string_view text) {
  if (text.size() > kMaxValueTextBytes) return 0;
  try {
    return std::regex_match(text.begin(), text.end(), expression) ? 1 : 0;
  } catch (const std::regex_error&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// The table's expressions are compiled once, on first use of each code.
const std::regex* CompiledPattern(std::uint32_t code) {
  static std::array<std::once_flag, kCodeCount> once;
  static std::array<std::optional<std::regex>, kCodeCount> compiled;
  const char* pattern = GetValueTypePattern(code);
  if (pattern == nullptr) return nullptr;
  const std::size_t index = code - kFirstCode;
  // Threads may ask for the same code at once. Compile turns its caught exceptions into an empty
  // result, so a failed compile also counts as done and the code yields null from then on, without
  // a retry.
  std::call_once(once[index], [&] { compiled[index] = Compile(pattern); });
  return compiled[index] ? &*compiled[index] : nullptr;
}

double ValueOf(const QString& text) { return platform::wtof(reinterpret_cast<const char16_t*>(text.utf16())); }

}  // namespace

const char* GetValueTypePattern(std::uint32_t code) {
  if (code < kFirstCode || code - kFirstCode >= kCodeCount) return nullptr;
  return ValueTypePatternTable[code - kFirstCode].szPattern;
}

int IsValueTextValid(const char* text, std::uint32_t code) {
  if (text == nullptr) return 0;
  const std::regex* expression = CompiledPattern(code);
  if (expression == nullptr) return 0;
  return Match(*expression, text);
}

int IsWideValueTextValid(const char16_t* text, std::uint32_t code) {
  if (text == nullptr) return 0;
  const std::string utf8 = platform::Utf16ToUtf8(std::u16string_view(text));
  return IsValueTextValid(utf8.c_str(), code);
}

int IsCStringValueValid(std::uint32_t code, QString text) {
  return IsWideValueTextValid(reinterpret_cast<const char16_t*>(text.utf16()), code);
}

int IsDecimalTextValid(int places, QString& text, std::uint32_t code) {
  if (places > 0) {
    // The cut can change which codes match: with 3 places, "2.0000" becomes "2.000" and then "2",
    // which VALUE_TYPE_POS_DEC rejects and VALUE_TYPE_POS_INT accepts.
    text = TruncateDecimalPlaces(text, places);
    TrimTrailingZeros(text);
  }
  return IsCStringValueValid(code, text);
}

// Compiles on each call, without the cache.
int MatchWholeText(std::string_view pattern, std::string_view text) {
  const std::optional<std::regex> expression = Compile(pattern);
  return expression ? Match(*expression, text) : 0;
}

QString TruncateDecimalPlaces(QString text, int places) {
  NormalizeDecimalText(text);
  const qsizetype point = text.indexOf(u'.');
  if (text.isEmpty() || point < 0) return text;
  if (places > text.size() - point + 1) return text;
  // For "1.23456" and 2 places, kept is 1 + 2 + 1 = 4, giving "1.23". With 0 places or fewer it
  // equals point, so the "." goes too.
  const qsizetype kept = point + (places > 0 ? places : -1) + 1;
  return text.left(kept);
}

// Splits off the sign to reach the leading zeros: "-007.50" becomes "-7.50", and "-0.00" ends as
// "0.00". A text with two or more "." stays unchanged.
void NormalizeDecimalText(QString& text) {
  if (text.count(u'.') >= 2) return;
  const qsizetype point = text.indexOf(u'.');
  QString integer = point < 0 ? text : text.left(point);
  const QString fraction = point < 0 ? QString() : text.mid(point);
  QString sign;
  if (integer.startsWith(u'+') || integer.startsWith(u'-')) {
    sign = integer.left(1);
    integer.remove(0, 1);
  }
  while (integer.size() > 1 && integer.startsWith(u'0')) integer.remove(0, 1);
  text = sign + integer + fraction;
  FormatZeroValueText(text, 1);
}

int CountCharOccurrences(QString text, QChar character) { return static_cast<int>(text.count(character)); }

QString FormatZeroValueText(QString& text, int flag) {
  if (std::fabs(ValueOf(text)) < kZeroTextLimit) {
    if (flag != 0) {
      text.remove(u'-');
    } else {
      text = QStringLiteral("0");
    }
  }
  return text;
}

void TrimTrailingZeros(QString& text) {
  const qsizetype point = text.lastIndexOf(u'.');
  if (text.isEmpty() || point < 0) return;
  // Stopping at the point's index protects the integer's zeros: "100.00" shrinks to "100" and no
  // further.
  while (text.size() > point) {
    const QChar last = text.back();
    if (last != u'0' && last != u'.') return;
    text.chop(1);
  }
}

int GetTextWidthUnits(const QString& text) {
  int width = 0;
  for (const QChar c : text) width += (c.unicode() & 0xFF) != 0 && (c.unicode() >> 8) != 0 ? 2 : 1;
  return width;
}
