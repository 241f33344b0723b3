/*
 * Checks the two torque scale divisions, vertical first, and returns the texts to use or the first
 * refusal with the edit it belongs to. A zero entry is accepted and replaced by the maximum.
 */
#include "graphdlg/TorqueScaleCheck.h"

#include "graphdlg/DialogText.h"

#include "ValueTypes.h"
#include "platform/numbers.h"

#include <cmath>

namespace torquescale {
namespace {

constexpr double kZero = 2.220446e-16;

double ValueOf(const QString& text) { return platform::AtofC(text.toLatin1().constData()); }
QString Format(const char* format, double v) { return QString::fromStdString(platform::FormatC(format, v)); }

bool Refused(double v, double min, double max) {
  return v < -kZero || (v > kZero && v < min - kZero) || v > max + kZero;
}

}  // namespace

QString VerticalText(double value) {
  QString text = Format("%.2f", value);
  TrimTrailingZeros(text);
  return text;
}

QString HorizontalText(double value) {
  QString text = Format("%.0f", value);
  TrimTrailingZeros(text);
  return text;
}

Result Check(const Facts& facts, const QString& vertical, const QString& horizontal) {
  Result r;
  // Too few curves or no limits ends the check without a message.
  if (facts.curves < kMinCurves || !facts.hasLimits) return r;
  const double y = ValueOf(vertical);
  if (Refused(y, facts.vertMin, facts.vertMax)) {
    r.message = kMsgVertDiv;
    r.args = {graphdlg::Fixed6(facts.vertMax)};
    r.edit = 0;
    r.restored = facts.vertShown;
    return r;
  }
  r.vertText = TruncateDecimalPlaces(vertical, 2);
  // The test reads the cut text, so an accepted 0.004 becomes 0.00 and then the maximum, instead
  // of a division of zero.
  if (std::fabs(ValueOf(r.vertText)) < kZero) r.vertText = VerticalText(facts.vertMax);
  const double x = ValueOf(horizontal);
  if (Refused(x, facts.horiMin, facts.horiMax)) {
    r.message = kMsgHoriDiv;
    r.args = {graphdlg::Fixed6(facts.horiMax)};
    r.edit = 1;
    r.restored = facts.horiShown;
    return r;
  }
  r.horiText = horizontal;
  if (std::fabs(x) < kZero) r.horiText = Format("%.0f", facts.horiMax);
  r.ok = 1;
  return r;
}

}  // namespace torquescale
