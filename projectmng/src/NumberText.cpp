/*
 * Rounds, range-checks and formats decimal numbers, many of them given as text. IntegerPower
 * supplies the powers of ten for rounding, where p is the exponent of the last place kept: -2
 * keeps hundredths. FormatNumberText parses its text and hands over to FormatDoubleText, while
 * ClampAndFormatNumberText limits the value first and formats it on its own.
 */
#include "NumberText.h"

#include "ValueTypes.h"
#include "platform/numbers.h"

#include <cmath>
#include <string>

namespace {

constexpr double kEpsilon = 2.220446e-16;
// From this magnitude on every double is a whole number: a quotient this
// large is already a multiple of the power, whatever the rounding.
constexpr double kWholeFromHere = 4503599627370496.0;  // 2^52

double ValueOf(const QString& text) { return platform::wtof(reinterpret_cast<const char16_t*>(text.utf16())); }

QString FromLatin1(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

double RoundHalfAway(double q) { return q < 0 ? std::ceil(q - 0.5) : std::floor(q + 0.5); }

}  // namespace

// Squares the base once per bit of the exponent: n = 5, binary 101, multiplies x and x^4.
double IntegerPower(double x, int n) {
  // The wider type lets INT_MIN be negated without overflow.
  long long e = n;
  const bool invert = e < 0;
  if (invert) e = -e;
  double result = 1;
  double base = x;
  while (e > 0) {
    if (e & 1) result *= base;
    base *= base;
    e >>= 1;
  }
  return invert ? 1 / result : result;
}

// Mode 1 rounds up, 2 down, and the others to nearest with halves away from zero: 1.25 with p = -1
// gives the quotient 12.5, then 13, then 1.3.
double RoundToDecimalPower(const double* v, int p, int mode) {
  if (v == nullptr) return 0;
  const double value = *v;
  // Dividing by 10^-p for negative p keeps 1.2345678 at 1.234568 exactly.
  const double scale = IntegerPower(10, p < 0 ? -p : p);
  const double quotient = p < 0 ? value * scale : value / scale;
  if (!std::isfinite(quotient) || std::fabs(quotient) >= kWholeFromHere) return value;
  double rounded = 0;
  switch (mode) {
    case 0:
      if (std::fabs(quotient) < kEpsilon) return value;
      rounded = RoundHalfAway(quotient);
      break;
    case 1: rounded = std::ceil(quotient); break;
    case 2: rounded = std::floor(quotient); break;
    default: rounded = RoundHalfAway(quotient); break;
  }
  return p < 0 ? rounded / scale : rounded * scale;
}

int IsValueInRange(double value, double upper, double lower, int p) {
  // The margin is nine tenths of one unit in place p, which absorbs floating-point error but not a
  // whole step: with p = -2 and an upper limit of 5, 5.004 rounds to 5.00 and passes, while 5.01
  // exceeds 5.009.
  const double margin = 9 * IntegerPower(10, p - 1);
  const double v = RoundToDecimalPower(&value, p, 0);
  const double high = RoundToDecimalPower(&upper, p, 0);
  const double low = RoundToDecimalPower(&lower, p, 0);
  return v <= high + margin && v >= low - margin ? 1 : 0;
}

// Counts after rounding to six decimals, so 9.9999999 prints as 10.000000 and has 2 digits.
int CountIntegerDigits(const double* v) {
  if (v == nullptr) return 0;
  std::string text = platform::FormatC("%.6f", *v);
  std::erase(text, '-');
  const std::size_t point = text.find('.');
  return static_cast<int>(point == std::string::npos ? text.size() : point);
}

// The pattern also admits unfinished input such as "+", "-" or "5."; n bounds the integer digits,
// and up to six decimals may follow.
int IsSignedDecimalText(QString text, int n) {
  const int m = n - 1;
  const std::string pattern = platform::FormatC(
      "\\+(0|[1-9]{1}[0-9]{0,%d})|\\+([1-9]{1}\\d{0,%d}\\.\\d{0,%d}|0\\.\\d{0,%d})|(0|[1-9]{1}[0-9]{0,%d})|"
      "([1-9]{1}\\d{0,%d}\\.\\d{0,%d}|0\\.\\d{0,%d})|-(0|[1-9]{1}[0-9]{0,%d})|-([1-9]{1}\\d{0,%d}\\.\\d{0,%d}|"
      "0\\.\\d{0,%d})|(\\+?|-?)0|(\\+|-)",
      m, m, 6, 6, m, m, 6, 6, m, m, 6, 6);
  const QByteArray utf8 = text.toUtf8();
  return MatchWholeText(pattern, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString FormatDoubleText(int n, int round, double value) {
  const std::string full = platform::FormatC("%.17f", value);
  const std::size_t point = full.find('.');
  int e = 15 - static_cast<int>(point == std::string::npos ? full.size() : point);
  if (n < e) {
    // Lifts a positive value that lies just below a decimal, which truncation would cut a step too
    // low: for 1000.2999999999999 and n = 1, e is 11 and adding 5e-11 gives 1000.3 instead of
    // 1000.2.
    value += 5 * IntegerPower(0.1, e);
    e = n;
  }
  if (e < 0) e = 0;
  if (round != 0) return FromLatin1(platform::FormatC("%.*f", e, value));
  return TruncateDecimalPlaces(FromLatin1(platform::FormatC("%.15f", value)), e);
}

QString FormatNumberText(QString text, int n, int round) {
  if (text.isEmpty()) return text;
  return FormatDoubleText(n, round, ValueOf(text));
}

void ClampAndFormatNumberText(QString& text, int n, double upper, double lower) {
  if (text.isEmpty()) return;
  double value = ValueOf(text);
  if (value < lower - kEpsilon) {
    value = lower;
  } else if (value > upper + kEpsilon) {
    value = upper;
  }
  text = FromLatin1(platform::FormatDouble(value, n < 0 ? 0 : n));
}

std::vector<_stDialogUnitLabel> GetDialogUnitLabels(int dialogTemplate, int displayUnit) {
  std::vector<_stDialogUnitLabel> rows;
  if (displayUnit != 1) return rows;
  for (const _stDialogUnitLabel& row : DialogUnitLabelTable) {
    if (row.nDialogTemplate == dialogTemplate) rows.push_back(row);
  }
  return rows;
}
