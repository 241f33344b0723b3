/*
 * Builds, strips and looks up the names of planes spanned by two axes, and finds the axis numbers
 * that belong to a plane's axis names.
 */
#include "LmcPlaneNames.h"

#include "coreif/Lm3Records.h"

namespace adjustmng {

// Sorting the names makes the result independent of argument order: Y and X give "X-Y", just as X
// and Y do.
QString MakePlaneName(const QString& first, const QString& second) {
  const bool firstSmaller = QString::compare(first, second, Qt::CaseSensitive) <= 0;
  return firstSmaller ? first + QLatin1Char('-') + second : second + QLatin1Char('-') + first;
}

QString StripParentheses(const QString& text) {
  QString result = text;
  for (;;) {
    const qsizetype open = result.indexOf(QLatin1Char('('));
    if (open < 0) break;
    const qsizetype close = result.indexOf(QLatin1Char(')'), open + 1);
    // An opening bracket with no closing one after it stays in the text.
    if (close < 0) break;
    result.remove(open, close - open + 1);
  }
  return result;
}

int RemovePlaneName(const QString& name, QStringList& names) {
  const qsizetype at = names.indexOf(name);
  if (at < 0) return 2;
  names.removeAt(at);
  return 0;
}

// A name that matches no axis of the plane's system leaves the old number in place.
void SetPlaneAxisNumbers(_stCircleFlatInfo& plane, const _stCircleAdjustInfo& settings) {
  for (const auto& axis : settings.AxisList) {
    if (!axis || axis->SystemNo != plane.SystemNo) continue;
    if (axis->AxisName == plane.HorizonAxisName) plane.AxisNo1 = axis->AxisNo;
    if (axis->AxisName == plane.VerticalAxisName) plane.AxisNo2 = axis->AxisNo;
  }
}

}  // namespace adjustmng
