// The scaling of draw data, the zoom buttons, the scale questions forwarded
// to the first graph window, and metric/inch units.

#include "graph/GraphContainerLogic.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"

#include <platform/numbers.h>

#include <array>
#include <cmath>

namespace {

constexpr double kEps = 2.220446e-16;
constexpr double kInchPerMm = 0.03937007874015748;

struct UnitFactor {
  int input, display;
  double factor;
};
// Pairs with equal units have no row, so their values pass unchanged.
constexpr std::array<UnitFactor, 2> kNodeUnitFactors = {{{0, 1, kInchPerMm}, {1, 0, 25.4}}};

constexpr std::array<const char*, 4> kSpeedSuffixes = {"(mm/min)", "(deg/min)", "(r/min)", "(inch/min)"};

}  // namespace

// A successful save sets the status to 1. If nothing was saved, only a status of 3 goes back to 0,
// so a 1 left by an earlier change is kept. The return value is 1 in every case and does not tell
// whether anything was saved.
int CGraphContainerLogic::OnSaveCurveZoomScale(const _stAllCurveSetting* zoom) {
  if (!m_pNode) return 1;
  if (zoom && m_pNode->SaveCurveZoomScale(zoom, m_nCurveChangeType)) {
    m_pNode->SetDataStatus(kStatusCurveSettings, 1, 0);
  } else if (m_pNode->GetDataStatus(kStatusCurveSettings) == 3) {
    m_pNode->SetDataStatus(kStatusCurveSettings, 0, 0);
  }
  return 1;
}

void CGraphContainerLogic::SetCurveZoomType(int type) {
  if (IGraphWindow* w = GetFirstGraphWindow()) w->SetZoomType(type);
}

// Without a graph window the answer is -1, which callers must tell apart from a real division.
double CGraphContainerLogic::GetCurveXInitDiv(int curve) const {
  const IGraphWindow* w = GetFirstGraphWindow();
  return w ? w->GetCurveXInitDiv(curve) : -1;
}

double CGraphContainerLogic::GetCurveYInitDiv(int curve) const {
  const IGraphWindow* w = GetFirstGraphWindow();
  return w ? w->GetCurveYInitDiv(curve) : -1;
}

void CGraphContainerLogic::SetAtsVertDivValue() {
  IGraphWindow* w = GetFirstGraphWindow();
  if (!m_pNode || !w) return;
  const int curves = std::max(m_pNode->GetCurveCount(kCurveTypeTime), 0);
  for (int i = 0; i < curves; ++i) {
    w->SetYDivValue(i, QString::fromStdString(platform::FormatC("%.6f", m_pNode->GetAtsYDivValue(i))));
    // The curve names are renewed by the naming members when they land.
  }
}

void CGraphContainerLogic::SetShowScaleTag() {
  if (IGraphWindow* w = GetFirstGraphWindow()) w->SetShowScaleTag(m_nCurveChangeType != 2 ? 1 : 0);
}

// The status is set before the graph type is looked at, so it changes even where no window is
// zoomed.
void CGraphContainerLogic::Zoominvert(int) {
  if (m_pNode) m_pNode->SetDataStatus(kStatusCurveSettings, 1, 0);
  if (m_nGraphType == kGraphTypeTime || m_nGraphType == kGraphTypeFFT || m_nGraphType == kGraphTypeTorque)
    for (IGraphWindow* w : m_GraphWindows) w->CurveDeal(9, 1);  // CONVERT_ZOOMIN_VERT
  // The curve-information layout refresh lands with the container's messages.
}

void CGraphContainerLogic::Zoomoutvert(int) {
  if (m_pNode) m_pNode->SetDataStatus(kStatusCurveSettings, 1, 0);
  if (m_nGraphType == kGraphTypeTime || m_nGraphType == kGraphTypeFFT || m_nGraphType == kGraphTypeTorque)
    for (IGraphWindow* w : m_GraphWindows) w->CurveDeal(11, 1);  // CONVERT_ZOOMOUT_VERT
}

// The horizontal zoom leaves out the FFT graph, which the vertical zoom includes.
void CGraphContainerLogic::Zoominhori(int) {
  if (m_pNode) m_pNode->SetDataStatus(kStatusCurveSettings, 1, 0);
  if (m_nGraphType == kGraphTypeTime || m_nGraphType == kGraphTypeTorque)
    for (IGraphWindow* w : m_GraphWindows) w->BnClickedZoominhori();
  // The arbitrary-path error's auto scale is saved by its members when they land.
}

void CGraphContainerLogic::Zoomouthori(int) {
  if (m_pNode) m_pNode->SetDataStatus(kStatusCurveSettings, 1, 0);
  if (m_nGraphType == kGraphTypeTime || m_nGraphType == kGraphTypeTorque)
    for (IGraphWindow* w : m_GraphWindows) w->BnClickedZoomouthori();
}

// Widens the curve's range by one division and makes it include zero. With a division of 5, -10 to
// 20 becomes -15 to 25, 10 to 20 becomes 0 to 25, and -20 to -10 becomes -25 to 0. Without a
// window the division is 0 and both results are 0.
void CGraphContainerLogic::GetMaxMinCurveBasePointValue(int curve, double& max, double& min) const {
  const IGraphWindow* w = GetFirstGraphWindow();
  const double d = w ? w->GetYDivValue(curve) : 0;
  max = min = 0;
  if (w) w->GetMaxMinCurveVertValue(curve, max, min);
  // The tolerance lets a bound that rounding left just beside zero count as touching it, so that
  // side still gets its division.
  if (max >= -kEps && min <= kEps) {
    max += d, min -= d;
  } else if (max < 0) {
    max = 0, min -= d;
  } else if (min > 0) {
    max += d, min = 0;
  }
}

// Every case other than a stored 1, a missing data manager included, counts as metric.
int CGraphContainerLogic::GetDisplayUnit() const {
  return m_pDataMng && m_pDataMng->GetUnitInfo().DisplayUnit == 1 ? 1 : 0;
}

void CGraphContainerLogic::AdjustPITUnitData(double& value) const {
  if (GetDisplayUnit() == 1) value *= kInchPerMm;
}

// Converts from the node's input unit to the display unit. The two rows differ in their display
// unit, so at most one applies: input 0 with display 1 turns 25.4 into 1.
void CGraphContainerLogic::AdjustUnitData(double& value, const _stNodeMsg* identity) const {
  if (!m_pNode) return;
  _stUnitInfo units;
  m_pNode->GetUnitSettingInfo(units, identity);
  const int display = GetDisplayUnit();
  for (const UnitFactor& row : kNodeUnitFactors)
    if (row.input == units.InputUnit && row.display == display) value *= row.factor;
}

// The text is rewritten even when the units agree: "1.5" with 3 decimals becomes "1.500". Only an
// empty text stays as it is.
void CGraphContainerLogic::AdjustUnitData(QString& text, const _stNodeMsg* identity, int decimals) const {
  if (text.isEmpty()) return;
  double value = platform::wtof(reinterpret_cast<const char16_t*>(text.utf16()));
  AdjustUnitData(value, identity);
  text = QString::fromStdString(platform::FormatC("%.*f", std::clamp(decimals, 0, 17), value));
}

// The test matters because GetDisplayUnit answers 0 without a data manager, which would turn inch
// columns into metric ones.
void CGraphContainerLogic::AdjustUnitChangeInfo(_stCurveSrcData* src) const {
  if (m_pDataMng) AdjustColumnToDisplayUnit(src, GetDisplayUnit());
}

// Only the last bracket is looked at, and only the listed speed units are cut, so "Load (X)" keeps
// its bracket. "Feed (mm/min)" becomes "Feed " with the blank left at the end, which
// TimeCurveLabel removes.
void CGraphContainerLogic::GetCurveNameWithoutUnit(QString& name) {
  name = name.trimmed();
  const qsizetype open = name.lastIndexOf(u'(');
  if (open < 0) return;
  const QString tail = name.mid(open);
  for (const char* suffix : kSpeedSuffixes) {
    if (tail == QLatin1String(suffix)) {
      name.truncate(open);
      return;
    }
  }
}

// Replaces a unit already in the name instead of adding a second one: "Feed (mm/min)" with
// "[mm/min]" gives "Feed[mm/min]", and "Load (A)" with "[A]" gives "Load[A]".
QString CGraphContainerLogic::TimeCurveLabel(const QString& name, const QString& unit) {
  if (unit.isEmpty()) return name;
  QString bare = name;
  GetCurveNameWithoutUnit(bare);
  // The comparison uses the trimmed name because the call above trims too; otherwise outer blanks
  // would count as a removed unit.
  bool stripped = bare.size() != name.trimmed().size();
  if (unit.size() > 2 && unit.startsWith(u'[') && unit.endsWith(u']')) {
    const QString own = u'(' + unit.mid(1, unit.size() - 2) + u')';
    if (bare.endsWith(own)) {
      bare.chop(own.size());
      stripped = true;
    }
  }
  // With nothing removed the name is used as given, with its own blanks.
  if (!stripped) return name + unit;
  while (!bare.isEmpty() && bare.back().isSpace()) bare.chop(1);
  return bare + unit;
}
