// The measuring, search-point and division texts of the information table,
// and the small text functions the information texts use.

#include "graph/GraphContainerLogic.h"
#include "graph/ResourceFormat.h"

#include "KYR2ViewOneTimeAdjustData.h"

#include "Curve.h"
#include "CurveCtrlModel.h"
#include "lang/language_resource.h"
#include "platform/numbers.h"

#include <cmath>

namespace {

constexpr double kNearZero = 1.1920929e-7;
constexpr unsigned int kStringUnitPerDiv = 17160;

// Six decimals, without a minus sign on a value that is practically zero: -0.00000005 would print
// as -0.000000 and comes out as 0.000000.
QString Coordinate(double v) {
  QString text = QString::fromStdString(platform::FormatC("%.6f", v));
  if (std::fabs(v) < kNearZero) text.remove(u'-');
  return text;
}

// The width of 5 never pads, since six decimals already need eight characters. The callers pass
// distances, so no sign has to be removed.
QString Difference(double v) { return QString::fromStdString(platform::FormatC("%5.6f", v)); }

}  // namespace

// State 0 also stands for a missing model. The texts below show a second point or a difference
// only in state 3.
int CGraphContainerLogic::GetMeasureState() const {
  const CCurveCtrlModel* model = FirstModel();
  return model ? model->GetMeasureState() : 0;
}

// Returns 1 when the point can be used. The point is assigned before the curve's setting is looked
// up, so it may have changed even when 0 comes back; callers must test the result.
int CGraphContainerLogic::GetMeasurePoint(_MEASUREPOINT& point, int second) const {
  const CCurveCtrlModel* model = FirstModel();
  if (!model || model->GetMeasureState() == 0) return 0;
  _MEASUREPOINT found;
  if (second) model->GetMeasureSecPoint(found);
  else model->GetMeasureFirPoint(found);
  point = found;
  if (!found.bOnCurve || model->GetDataType(found.nCurveIndex) == 1) return 1;
  const _stSingleCurveSetting* stored = m_pNode ? m_pNode->GetCurveSetting(found.nCurveIndex, m_nCurveChangeType) : nullptr;
  if (!stored) return 0;
  // The path values, not the drawing's scaled and moved ones: the path graph
  // builds them from the node's channels, the compared path graph from the
  // compared node the curve comes from.
  if (m_nGraphType != kGraphTypeRandom && m_nGraphType != kGraphTypeRandomCompare) return 1;
  // The builders take the setting by non-const reference, so they get a copy and the node's stored
  // one stays unchanged.
  _stSingleCurveSetting setting = *stored;
  _stCurveDrawData draw;
  auto* self = const_cast<CGraphContainerLogic*>(this);
  const long built = m_nGraphType == kGraphTypeRandom ? self->DealCurveRandomPath(setting, &draw)
                                                      : self->DealCompareCurveRandomPath(setting, &draw);
  // With 100 built points, indexes 0 to 99 are accepted. After a failed build or an index outside
  // that range, the model's own coordinates remain.
  if (built == 0 && found.nPointIndex >= 0 && found.nPointIndex < draw.nCount) {
    point.x = draw.pXData[found.nPointIndex];
    point.y = draw.pYData[found.nPointIndex];
  }
  // The built arrays belong to this function and are released whether or not the build succeeded.
  delete[] draw.pXData;
  delete[] draw.pYData;
  return 1;
}

QString CGraphContainerLogic::GetMeasurePt1(int) const {
  _MEASUREPOINT p;
  if (!GetMeasurePoint(p, 0) || !p.bOnCurve) return {};
  return Coordinate(p.x) + u',' + Coordinate(p.y);
}

// Gives a single blank, not an empty text, as long as there is no second point on a curve.
QString CGraphContainerLogic::GetMeasurePt2(int) const {
  _MEASUREPOINT p;
  if (GetMeasureState() != 3 || !GetMeasurePoint(p, 1) || !p.bOnCurve) return QStringLiteral(" ");
  return Coordinate(p.x) + u',' + Coordinate(p.y);
}

namespace {

bool BothPoints(const CGraphContainerLogic& logic, _MEASUREPOINT& a, _MEASUREPOINT& b) {
  return logic.GetMeasureState() == 3 && logic.GetMeasurePoint(a, 0) && logic.GetMeasurePoint(b, 1) && a.bOnCurve &&
         b.bOnCurve;
}

}  // namespace

QString CGraphContainerLogic::GetMeasureXPt2_Pt1(int) const {
  _MEASUREPOINT a, b;
  return BothPoints(*this, a, b) ? Difference(std::fabs(b.x - a.x)) : QString();
}

QString CGraphContainerLogic::GetMeasureYPt2_Pt1(int) const {
  _MEASUREPOINT a, b;
  return BothPoints(*this, a, b) ? Difference(std::fabs(b.y - a.y)) : QString();
}

// The straight distance: points (1, 2) and (4, 6) give 5.000000, while the X and Y texts give
// 3.000000 and 4.000000.
QString CGraphContainerLogic::GetMeasurePt2_Pt1(int) const {
  _MEASUREPOINT a, b;
  return BothPoints(*this, a, b) ? Difference(std::hypot(b.x - a.x, b.y - a.y)) : QString();
}

// Returns 1 only if the window was told to act, which needs a measuring point on a grid crossing.
int CGraphContainerLogic::RemoveMeasureState() {
  IGraphWindow* window = GetFirstGraphWindow();
  const CCurveCtrlModel* model = FirstModel();
  if (!window || !model || !model->IsMeasurePtOnGridCross()) return 0;
  window->CurveDeal(12, 0);
  return 1;
}

// Axis 0 gives x, any other value y. An interpolated point is marked with a leading asterisk, as
// in *1.500000. Hidden curves and indexes out of range give an empty text.
QString CGraphContainerLogic::SearchPointText(int curve, int axis) const {
  const CCurveCtrlModel* model = FirstModel();
  if (!model || curve < 0 || curve >= model->GetCurveCount()) return {};
  const CCurve* c = model->GetCurveAt(curve);
  if (!c || !c->m_bVisible) return {};
  _dbPoint point;
  int interpolated = 0;
  if (model->GetSearchPoint(curve, point, &interpolated) != 1) return {};
  const QString text = Coordinate(axis == 0 ? point.x : point.y);
  return interpolated ? u'*' + text : text;
}

QString CGraphContainerLogic::GetYDivInfo(int curve) const {
  const IGraphWindow* window = GetFirstGraphWindow();
  QString text = QString::fromStdString(platform::FormatC("%.7f", window ? window->GetYDivValue(curve) : 0.0));
  ReviseDecimalStr(text);
  return text;
}

QString CGraphContainerLogic::GetCurveValueUnitPerDiv(int curve) const {
  const CCurveCtrlModel* model = FirstModel();
  if (!model) return {};
  const QString unit = BracketedUnit(model->GetCurveYUnit(curve));
  QString value = GetYDivInfo(curve);
  if (std::fabs(value.toDouble()) < kNearZero) value.remove(u'-');
  const CCurve* c = model->GetCurveAt(curve);
  // A hidden or missing curve loses its value, but the unit still goes into the resource text.
  if (!c || !c->m_bVisible) value.clear();
  return FormatResource(QString::fromStdString(lang::LoadString(kStringUnitPerDiv)), {value, unit});
}

// Head 1 keeps the part before the first colon, otherwise the part after it is kept. "X:10" with
// value "20" becomes "X:20" or "20:10"; a text without a colon counts as all front part. The text
// is changed in place and also returned.
QString CGraphContainerLogic::SetDataToStr(QString& text, const QString& value, int head) {
  const qsizetype colon = text.indexOf(u':');
  const QString before = colon < 0 ? text : text.left(colon);
  const QString after = colon < 0 ? QString() : text.mid(colon + 1);
  text = head == 1 ? before + u':' + value : value + u':' + after;
  return text;
}

// An item with @ only loses its blanks. In others the first blank becomes a line break and the
// rest disappear, so "a b c" ends as "a", a line break and "bc". Trimming first keeps a leading
// blank from causing a break.
void CGraphContainerLogic::ParseResponsePoint(QString& text) {
  QStringList items = text.split(u',');
  for (QString& item : items) {
    item = item.trimmed();
    if (item.contains(u'@')) {
      item.remove(u' ');
    } else {
      const qsizetype blank = item.indexOf(u' ');
      if (blank > 0) {
        item.insert(blank, QStringLiteral("\r\n"));
        item.remove(u' ');
      }
    }
  }
  text = items.join(u',');
}

QString CGraphContainerLogic::FormatRoundInfo(int columns, const QStringList& cells) {
  QString out;
  for (qsizetype i = 0; i < cells.size(); ++i) {
    out += cells[i];
    if (!cells[i].contains(u'@')) out += QStringLiteral("@0");
    // With two columns, every second cell ends in a line break and the others in character 1, the
    // last cell included. Testing columns first avoids a division by zero; with 0 no rows are
    // formed.
    out += columns > 0 && (i + 1) % columns == 0 ? QStringLiteral("\r\n") : QString(QChar(0x0001));
  }
  return out;
}
