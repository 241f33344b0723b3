/*
 * Checks the time scale entries and returns either the accepted values or the first refusal, with
 * its message, arguments and the text to restore. Check goes through the curve rows in order,
 * vertical division before base point, and takes the horizontal division last. The limits come
 * from the curve data through BasePointRange and HorizontalRange.
 */
#include "graphdlg/TimeScaleCheck.h"

#include "graphdlg/DialogText.h"

#include "NumberText.h"
#include "ValueTypes.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>

namespace timescale {
namespace {

constexpr double kZero = 2.220446e-16;
constexpr double kMinHoriDiv = 1e-6;

double ValueOf(const QString& text) { return platform::AtofC(text.toLatin1().constData()); }
bool IsZero(double v) { return std::fabs(v) < kZero; }
QString Lf(double v) { return QString::fromStdString(platform::FormatC("%lf", v)); }

// The wider of the two limits decides how many integer digits an entry may have.
int Digits(double a, double b) { return std::max(CountIntegerDigits(&a), CountIntegerDigits(&b)); }

}  // namespace

int RowCount(const Facts& facts) { return std::min(static_cast<int>(facts.curves.size()), kRows); }

// The minimum is a tenth of the shortest cycle, but not below 1e-6; the maximum is ten times the
// longest sampling time. Cycles 0.002 and 0.004 with times 1.5 and -1 give 0.0002 to 15, as a
// negative time is skipped.
void HorizontalRange(const Facts& facts, double& min, double& max) {
  min = kMinHoriDiv;
  if (!facts.samplingCycles.isEmpty()) {
    min = std::max(*std::min_element(facts.samplingCycles.begin(), facts.samplingCycles.end()) / 10.0, kMinHoriDiv);
  }
  max = 0.0;
  for (const CurveFacts& c : facts.curves) {
    if (c.samplingTime < 0) continue;
    max = std::max(max, 10.0 * c.samplingTime);
  }
}

// The range covers the data plus one division d and always reaches zero. With d = 1, data -3 to 5
// gives -4 to 6, data 2 to 8 gives 0 to 9, and data -8 to -2 gives -9 to 0.
void BasePointRange(double dataMin, double dataMax, double d, double& lower, double& upper) {
  lower = upper = 0.0;
  if (dataMax > -kZero && dataMin < kZero) {
    lower = dataMin - d;
    upper = dataMax + d;
  } else if (dataMax < -kZero) {
    lower = dataMin - d;
    upper = 0.0;
  } else if (dataMin > kZero) {
    lower = 0.0;
    upper = dataMax + d;
  }
}

Result Check(const Facts& facts, const Entries& entries) {
  Result r;
  if (!facts.hasWindow) return r;
  const int rows = RowCount(facts);
  for (int i = 0; i < rows; ++i) {
    const CurveFacts& c = facts.curves[i];
    QString vert = TruncateDecimalPlaces(i < entries.vertTexts.size() ? entries.vertTexts[i] : QString(), 6);
    double d = ValueOf(vert);
    // A typed zero asks for the initial division. Empty text also reads as zero but is not
    // replaced, and goes on to the check as it is.
    if (IsZero(d) && !vert.isEmpty()) {
      d = c.yInitDiv;
      vert = Lf(d);
    }
    if (!IsCStringValueValid(VALUE_TYPE_SDEC99_6, vert) || !IsValueInRange(d, c.divMax, c.divMin, -6)) {
      r.message = kMsgVertDiv;
      r.args = {QString::number(i + 1), graphdlg::Fixed6(c.divMin), graphdlg::Fixed6(c.divMax)};
      r.row = i;
      r.column = 2;
      r.restored = graphdlg::Fixed6(c.yDiv);
      return r;
    }
    const QString base = TruncateDecimalPlaces(i < entries.baseTexts.size() ? entries.baseTexts[i] : QString(), 6);
    const double v = ValueOf(base);
    double lower = 0.0, upper = 0.0;
    // The range depends on d, so the vertical division must have been settled and accepted before
    // this.
    BasePointRange(c.dataMin, c.dataMax, d, lower, upper);
    const double rounded = RoundToDecimalPower(&v, -6, 0);
    if (!IsSignedDecimalText(base, Digits(c.dataMin, c.dataMax)) || !IsValueInRange(rounded, upper, lower, -6)) {
      r.message = kMsgBasePoint;
      r.args = {QString::number(i + 1), graphdlg::Fixed6(lower), graphdlg::Fixed6(upper)};
      r.row = i;
      r.column = 3;
      r.restored = graphdlg::Fixed6(c.basePoint);
      return r;
    }
    r.basePoints.append(v);
    r.vertTexts.append(vert);
  }
  QString hori = TruncateDecimalPlaces(entries.horiText, 6);
  double x = ValueOf(hori);
  if (IsZero(x) && !hori.isEmpty()) {
    x = facts.xInitDiv;
    hori = Lf(x);
  }
  double min = 0.0, max = 0.0;
  HorizontalRange(facts, min, max);
  if (!IsSignedDecimalText(hori, Digits(min, max)) || !IsValueInRange(x, max, min, -6)) {
    // A fresh result drops the base points and vertical texts gathered from the rows, so the
    // refusal carries none of them.
    Result refused;
    refused.message = kMsgHoriDiv;
    refused.args = {graphdlg::Fixed6(min), graphdlg::Fixed6(max)};
    refused.restored = facts.xDivText;
    return refused;
  }
  r.horiText = hori;
  r.horiChanged = hori != facts.xDivText;
  // Set only after every entry has passed; a caller must not use the gathered values without it.
  r.ok = 1;
  return r;
}

}  // namespace timescale
