/*
 * Keeps the limits and divisions of the track scale as six-digit texts that follow each other. An
 * axis spans ten divisions: SetDivData derives the division from the limits, and UpdateAxisData
 * derives the limits from the division around an unchanged centre. With sameDiv set, the X
 * division also drives the Y axis. The Check functions return the tidied text, or an empty one for
 * a refusal.
 */
#include "graphdlg/TrackScaleFields.h"

#include "ValueTypes.h"
#include "graphdlg/DialogText.h"
#include "platform/numbers.h"

#include <cmath>

namespace trackscale {
namespace {

constexpr double kMinDifference = 1e-8;

double ValueOf(const QString& text) { return platform::AtofC(text.toLatin1().constData()); }

}  // namespace

QString Six(double value) { return QString::fromStdString(platform::FormatC("%.6f", value)); }

QString Tidied(const QString& text) {
  QString out = text;
  NormalizeDecimalText(out);
  return out;
}

// v holds X min, Y min, X max, Y max, the order that Limits returns and IsChanged expects.
Fields FromSetting(int mode, const double v[4]) {
  Fields f;
  f.sameDiv = mode;
  f.texts[kXMax] = Six(v[2]);
  f.texts[kXMin] = Six(v[0]);
  f.texts[kYMax] = Six(v[3]);
  f.texts[kYMin] = Six(v[1]);
  // X goes first, because with sameDiv it rewrites the Y limits from which the next call derives
  // the Y division.
  SetDivData(f, true);
  SetDivData(f, false);
  return f;
}

void SetDivData(Fields& f, bool xAxis) {
  if (!xAxis) {
    f.texts[kYDiv] = Six((ValueOf(f.texts[kYMax]) - ValueOf(f.texts[kYMin])) / 10);
    return;
  }
  f.texts[kXDiv] = Six((ValueOf(f.texts[kXMax]) - ValueOf(f.texts[kXMin])) / 10);
  // With X from -50 to 50 the division is 10, so Y limits 0 and 20 keep their centre 10 and become
  // -40 and 60.
  if (f.sameDiv) {
    f.texts[kYDiv] = f.texts[kXDiv];
    UpdateAxisData(f, false);
  }
}

void UpdateAxisData(Fields& f, bool xAxis) {
  const Field max = xAxis ? kXMax : kYMax, min = xAxis ? kXMin : kYMin;
  // Centre and division are both read before either limit is overwritten.
  const double centre = (ValueOf(f.texts[max]) + ValueOf(f.texts[min])) / 2;
  const double division = ValueOf(f.texts[xAxis ? kXDiv : kYDiv]);
  f.texts[max] = Six(centre + 5 * division);
  f.texts[min] = Six(centre - 5 * division);
}

QString CheckLimit(Field field, const QString& text, const QString& other) {
  const QString tidy = Tidied(text);
  if (!IsCStringValueValid(VALUE_TYPE_SDEC6_6, tidy)) return QString();
  const bool isMax = field == kXMax || field == kYMax;
  const double value = ValueOf(tidy), partner = ValueOf(other);
  // The difference is positive when the limits are in order, whichever one is edited. Equal limits
  // are refused, and the negated test also refuses a NaN.
  const double difference = isMax ? value - partner : partner - value;
  if (!(difference > kMinDifference)) return QString();
  return Six(value);
}

QString CheckDivision(const QString& text) {
  const QString tidy = Tidied(text);
  if (tidy.isEmpty() || !(ValueOf(tidy) > kMinDifference) || !IsCStringValueValid(VALUE_TYPE_DEC5_6, tidy))
    return QString();
  return Six(ValueOf(tidy));
}

QString LimitMessage(Field field) {
  // {b, a}: the limit's name, then its axis.
  static constexpr unsigned int kNames[4][2] = {{17132, 17130}, {17133, 17130}, {17134, 17131}, {17135, 17131}};
  // The field is used directly as an index, so it must be one of the four limits, and their enum
  // order must match the table.
  const int k = static_cast<int>(field);
  return graphdlg::FillText(graphdlg::Text(kMsgLimit), {graphdlg::Text(kNames[k][0])}) + u' ' +
         graphdlg::Text(kNames[k][1]);
}

QString DivisionMessage(bool xAxis) {
  return graphdlg::FillText(graphdlg::Text(kMsgDivision), {graphdlg::Text(xAxis ? 17506 : 17507)});
}

std::array<double, 4> Limits(const Fields& f) {
  return {ValueOf(f.texts[kXMin]), ValueOf(f.texts[kYMin]), ValueOf(f.texts[kXMax]), ValueOf(f.texts[kYMax])};
}

bool IsChanged(const Fields& f, int storedMode, const double stored[4]) {
  if (f.sameDiv != storedMode) return true;
  const std::array<double, 4> limits = Limits(f);
  for (int i = 0; i < 4; ++i)
    if (std::fabs(limits[static_cast<std::size_t>(i)] - stored[i]) >= kMinDifference) return true;
  return false;
}

}  // namespace trackscale
