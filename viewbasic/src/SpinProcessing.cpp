/*
 * Computes the new text of a numeric spin field after some clicks. ProcessSpinText reads the text,
 * adds the step, applies the limits, may snap to a multiple of the step, and writes the result
 * with ShowSpinValue. Snapping compares numbers as they would be shown, so it sends each candidate
 * through ShowSpinValue and reads it back.
 */
#include "SpinProcessing.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/numbers.h"

namespace {

constexpr double kTolerance = 2.220446e-16;

double ReadDecimal(const QString& text) {
  const std::string utf8 = text.trimmed().toStdString();
  const double value = platform::AtofC(utf8.c_str());
  // Text that reads as infinity or NaN counts as 0, so the step still has a number to start from.
  return std::isfinite(value) ? value : 0.0;
}

double ShownNumber(double value, int decimals) { return ReadDecimal(ShowSpinValue(value, decimals)); }

bool SameShown(double a, double b) { return std::fabs(a - b) <= kTolerance; }

}  // namespace

QString ShowSpinValue(double value, int decimals) {
  if (decimals < 0 || !std::isfinite(value)) return {};
  // This also turns a negative zero into plain 0, so no minus sign is shown.
  if (std::fabs(value) <= kTolerance) value = 0.0;
  const int digits = decimals > 6 ? decimals + 1 : 6;
  const QString text = QString::fromStdString(platform::FormatDouble(value, digits));
  // The text is cut, not rounded: 1.239 with 2 decimals shows as 1.23.
  const qsizetype point = text.indexOf(u'.');
  if (point < 0) return text;
  return decimals == 0 ? text.left(point) : text.left(point + 1 + decimals);
}

// With 2 decimals and step 0.1, 0.25 lies between the shown 0.2 and 0.3 and becomes 0.3. The
// search uses magnitudes and puts the sign back last, so -0.25 becomes -0.3.
double SnapSpinValue(double value, double step, int decimals) {
  const double size = std::fabs(step);
  if (size == 0.0 || !std::isfinite(value) || !std::isfinite(size)) return value;
  const double ratio = std::fabs(value) / size;
  if (ratio > 9007199254740992.0) return value;  // 2^53: n no longer exact
  const double shown = std::fabs(ShownNumber(value, decimals));
  const std::int64_t n = static_cast<std::int64_t>(ratio);
  // The multiple that shows as the value, or the next one above it; the
  // quotient's rounding can put it one off either way.
  for (std::int64_t k = n > 0 ? n - 1 : 0; k <= n + 2; ++k) {
    const double here = ShownNumber(static_cast<double>(k) * size, decimals);
    const double next = ShownNumber(static_cast<double>(k + 1) * size, decimals);
    std::int64_t chosen = -1;
    if (SameShown(here, shown)) chosen = k;
    else if (SameShown(next, shown) || (shown > here && shown < next)) chosen = k + 1;
    if (chosen >= 0) {
      const double snapped = static_cast<double>(chosen) * size;
      return value < 0 ? -snapped : snapped;
    }
  }
  return value;
}

QString ProcessSpinText(const stSpinEditConfigInfo& info, const QString& text, int clicks) {
  if (info.nProcess == 0) return text;
  double value = ReadDecimal(text) + info.dStep * clicks;
  // Both limits at 0 mean that there is no limit.
  if (!(info.dUpper == 0 && info.dLower == 0)) {
    if (value > info.dUpper) value = info.dUpper;
    if (value < info.dLower) value = info.dLower;
  }
  if (info.nSnap == 1 && info.dStep != 0) value = SnapSpinValue(value, info.dStep, info.nDecimals);
  return ShowSpinValue(value, info.nDecimals);
}
