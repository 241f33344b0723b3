// The circle-error table inside the round graph: radius, feed and the three
// results of the selected circle (of both circles of a lost-motion node),
// the round graph's division text and axis names, the adjusted lost-motion
// parameters of an axis, the radius measurement and the row tooltips.

#include "graph/GraphContainerLogic.h"
#include "graph/ResourceFormat.h"

#include "AdjustRecords.h"
#include "GraphViewRoutines.h"
#include "GridModel.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"
#include "NumberText.h"
#include "TextValueUtils.h"

#include "Curve.h"
#include "CurveCtrlModel.h"
#include "lang/language_resource.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned int kStringFeed = 17152;
constexpr unsigned int kStringDivision = 17184;
constexpr unsigned int kStringCircleAxis = 17145;
constexpr unsigned int kStringRadiusPick = 17601;
// Labels and tooltips of rows 4-6 by display unit (metric, imperial).
constexpr unsigned int kStringErrLabels[2][3] = {{17173, 17172, 17178}, {17902, 17903, 17904}};
// Indexed like the labels: first the display unit, then the table row minus 3.
constexpr unsigned int kStringErrTips[2][3] = {{17817, 17818, 17819}, {17905, 17906, 17907}};
// Items of the adjusted-parameter table and their place in the block.
struct ParamItem {
  // Number of the label text, which also serves as the key that GetParamValueByParamItem searches
  // for.
  int nStringId;
  // Position in the Values array of the parameter block.
  int nIndex;
};
// The positions do not follow the label numbers: 17150 reads place 9, while 17148 and 17149 read
// 10 and 11.
constexpr ParamItem kParamItems[] = {{17146, 7}, {17147, 8}, {17148, 10}, {17149, 11}, {17150, 9}};

QString Text(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

double ToDouble(const QString& text) { return platform::wtof(reinterpret_cast<const char16_t*>(text.utf16())); }

// A cell is its text, '@', the colour number and a closing U+0001. A table line is a plain run of
// such cells, so the closing character is what separates them.
QString Cell(const QString& text, const QString& colour) { return text + u'@' + colour + QChar(0x0001); }

}  // namespace

// Chooses the number of decimals from the digit at point + decimals. For "12.3456" and 4 the point
// is at 2 and the digit at 6 is '6', so the result is 15 - 2 = 13; "12.3452" gives 4. "12.345"
// ends exactly at that place and gives 4, while the shorter "12.34", an empty text or one without
// a point gives 6.
int CGraphContainerLogic::GetErrorValueAccuracy(const QString& value, int decimals) {
  const qsizetype point = value.indexOf(u'.');
  if (value.isEmpty() || point < 0) return 6;
  const qsizetype place = point + decimals;
  if (place > value.size()) return 6;
  if (place == value.size()) return decimals;
  const QChar c = value[place];
  return c.isDigit() && c.digitValue() >= 5 ? static_cast<int>(15 - point) : decimals;
}

// Steps (1)-(3) of a stored value: decimals, display unit, clamp.
QString CGraphContainerLogic::PrepareRoundValue(QString text, bool clamp) const {
  if (text.isEmpty()) return text;
  // The unit is looked up for the selected curve, so the same text can come out differently after
  // the selection changes.
  const _stNodeMsg identity = m_pNode->GetNodeMsg(m_nCurCurveSelect, m_nCurveChangeType);
  AdjustUnitData(text, &identity, GetErrorValueAccuracy(text, 4));
  // The accuracy is worked out again, because the unit step may have changed the text and with it
  // the place of the point.
  if (clamp) ClampAndFormatNumberText(text, GetErrorValueAccuracy(text, 4), 999999.999999, 0.000001);
  return text;
}

void CGraphContainerLogic::AppendErrRows(const QList<QStringList>& rows, const QStringList& colours) {
  for (const QStringList& row : rows) {
    QString line;
    // Column j takes colour j. A row with more cells than colours falls back to "0" instead of
    // reading past the list.
    for (qsizetype j = 0; j < row.size(); ++j) line += Cell(CellText(row[j]), colours.value(j, QStringLiteral("0")));
    m_arrErrInfo.append(line);
  }
}

// Rebuilds the table lines from the calculated results: one value column for the selected circle
// of node types 101 and 121, up to two for type 102. The old lines are cleared before the results
// are checked, so a return for missing results leaves an empty table rather than an outdated one.
int CGraphContainerLogic::SaveRoundErrInfo(int nodeType, const QList<_stAdjustedACC>& results) {
  m_GridInfo[2].widths.clear();
  if (!m_pNode) return 0;
  const _stCurveScaleSetting scale = m_pNode->GetCurveRoundCoordinateSetting();
  const bool compensated = scale.RoundRcompesation.toInt() != 0;
  m_arrErrInfo.clear();
  m_TableLines[2].clear();
  const int unit = GetDisplayUnit() == 1 ? 1 : 0;
  const CCurveCtrlModel* model = FirstModel();
  const int curves = model ? model->GetCurveCount() : 0;
  // The order matches the table columns: the label first, then the first and second curve. A curve
  // that the model does not have gets colour 0.
  const QStringList colours = {QString::number(m_stBkColorInfo.values[10]),
                               QString::number(curves >= 1 ? GetCurveColor(0) : 0),
                               QString::number(curves >= 2 ? GetCurveColor(1) : 0)};
  // With compensation on, the cell shows the reference radius less the radius error, which is
  // divided by 1000 to match the radius unit. A radius of 100 with an error of 25 gives 100 -
  // 0.025 = 99.975. Without compensation the reference radius is shown as it is.
  auto radiusCell = [&](const QString& radius, const _stAdjustedACC& result) {
    if (!compensated) return u'R' + FormatNumberText(radius, 3, 0);
    const double measured = ToDouble(radius) - ToDouble(result.strRadiusError) / 1000.0;
    return u'R' + FormatNumberText(QString::fromStdString(platform::FormatC("%.4f", measured)), 3, 0);
  };
  auto feedCell = [](const QString& feed) {
    return FormatResource(Text(kStringFeed), {FormatNumberText(feed, 3, 0)});
  };
  auto errRows = [&](QList<QStringList>& rows, const _stAdjustedACC& r) {
    rows[3] << r.strRadiusError;
    rows[4] << r.strRoundness;
    rows[5] << r.strProtrusion;
  };
  // Six rows, each starting with its label cell. The first three labels are empty because radius,
  // feed and the spacer row carry none; the value columns are appended to these rows later.
  QList<QStringList> rows = {{QString()}, {QString()}, {QString()}, {Text(kStringErrLabels[unit][0])},
                             {Text(kStringErrLabels[unit][1])}, {Text(kStringErrLabels[unit][2])}};
  if (nodeType == 101 || nodeType == 121) {
    if (results.isEmpty()) return 0;
    QString radius, speed;
    m_pNode->GetCurveSettingInSamplingSetting(m_nCurCurveSelect, radius, &speed);
    // The selection is forced into the range of the results: with 2 results, a selection of 5
    // shows the second one. The list is known not to be empty here, which the clamp needs for a
    // valid upper bound.
    const _stAdjustedACC& r = results[std::clamp<qsizetype>(m_nCurCurveSelect, 0, results.size() - 1)];
    rows[0] << radiusCell(PrepareRoundValue(radius, true), r);
    rows[1] << (speed.isEmpty() ? QString() : feedCell(PrepareRoundValue(speed, true)));
    rows[2] << QString();
    errRows(rows, r);
    AppendErrRows(rows, colours);
  } else if (nodeType == 102) {
    const _stCircleFlatInfo* plane = m_pNode->GetCircleFlatInfo();
    if (!plane) return 0;
    // No results count as success for this node type and leave the table empty, whereas types 101
    // and 121 return 0 in that case.
    if (results.isEmpty()) return 1;
    const QString radius = PrepareRoundValue(plane->ArcRadius, true);
    const bool two = results.size() >= 2;
    const QString speeds[2] = {PrepareRoundValue(plane->LowerSpeed, !two), PrepareRoundValue(plane->UpperSpeed, false)};
    // The circles share one radius but differ in feed: the first column takes the lower speed, the
    // second the upper. Results beyond the second are ignored.
    for (int k = 0; k < (two ? 2 : 1); ++k) {
      rows[0] << radiusCell(radius, results[k]);
      rows[1] << feedCell(speeds[k]);
      rows[2] << QString();
      errRows(rows, results[k]);
    }
    AppendErrRows(rows, colours);
  }
  // Both lists now hold the same lines. For a node type without a branch above, both are empty.
  m_TableLines[2] = m_arrErrInfo;
  return 1;
}

// Rewrites the table from the stored results in m_arrAdjustedACC when the selected circle changes,
// without a new calculation. It applies to node types 101 and 121 in the circle graph; a
// lost-motion node shows its circles side by side and needs no switch.
void CGraphContainerLogic::UpdateErrInfo() {
  const int nodeType = GetNodeType();
  if ((nodeType != 101 && nodeType != 121) || m_nGraphType != kGraphTypeCircle || m_arrAdjustedACC.isEmpty()) return;
  const int s = m_nCurCurveSelect;
  m_arrErrInfo.clear();
  const CCurveCtrlModel* model = FirstModel();
  // With each curve hidden there is no circle to describe, so the stored lines and the rows
  // already in the grid both go.
  if (model && model->IsAllCurveHide()) {
    m_TableLines[2].clear();
    if (m_GridInfo[2].pGrid) m_GridInfo[2].pGrid->DeleteAllItems();
    return;
  }
  if (s < 0 || s >= m_arrAdjustedACC.size()) return;
  const _stCurveScaleSetting scale = m_pNode->GetCurveRoundCoordinateSetting();
  const int unit = GetDisplayUnit() == 1 ? 1 : 0;
  // The single value column takes the colour of the selected curve s, not that of curve 0.
  const QStringList colours = {QString::number(m_stBkColorInfo.values[10]), QString::number(GetCurveColor(s))};
  QString radius, speed;
  m_pNode->GetOneCurveSettingInAllCurveSettings(s, radius, &speed);
  radius = PrepareRoundValue(radius, true);
  speed = PrepareRoundValue(speed, true);
  const _stAdjustedACC& r = m_arrAdjustedACC[s];
  const QString speedLine = speed.isEmpty() ? QString() : FormatResource(Text(kStringFeed), {FormatNumberText(speed, 3, 0)});
  QString radiusLine;
  // The same radius rule as in SaveRoundErrInfo. The two must stay in step, or the radius would
  // change its meaning when another circle is selected.
  if (scale.RoundRcompesation.toInt() == 0) {
    radiusLine = u'R' + FormatNumberText(radius, 3, 0);
  } else {
    const double measured = ToDouble(radius) - ToDouble(r.strRadiusError) / 1000.0;
    radiusLine = u'R' + FormatNumberText(QString::fromStdString(platform::FormatC("%.4f", measured)), 3, 0);
  }
  AppendErrRows({{QString(), radiusLine},
                 {QString(), speedLine},
                 {QString(), QString()},
                 {Text(kStringErrLabels[unit][0]), r.strRadiusError},
                 {Text(kStringErrLabels[unit][1]), r.strRoundness},
                 {Text(kStringErrLabels[unit][2]), r.strProtrusion}},
                colours);
  m_TableLines[2] = m_arrErrInfo;
}

// Empties the table when the curves are all hidden; if one is visible, nothing is touched.
void CGraphContainerLogic::InitErrInfo() {
  const int nodeType = GetNodeType();
  const CCurveCtrlModel* model = FirstModel();
  if ((nodeType != 101 && nodeType != 121) || !model || !model->IsAllCurveHide()) return;
  m_arrErrInfo.clear();
  m_TableLines[2].clear();
  if (m_GridInfo[2].pGrid) m_GridInfo[2].pGrid->DeleteAllItems();
}

// The circles are drawn with one scale, so the largest division is the one shown. The limits are
// those of the automatic scale: 0.0004 is raised to 0.001, and 2.5 is shown as "2.5" once the
// trailing zeros are gone.
int CGraphContainerLogic::SetRoundDivInfo(const QList<double>& divisions, const QStringList&) {
  CCurveCtrlModel* model = FirstModel();
  if (divisions.isEmpty() || !model) return 0;
  const double largest = std::clamp(GetArrayMaxValue(std::vector<double>(divisions.begin(), divisions.end())), 0.001, 999999.999);
  QString value = QString::fromStdString(platform::FormatC("%.3f", largest));
  ReviseDecimalStr(value);
  m_strRoundDivText = FormatResource(Text(kStringDivision),
                                     {value, GetDisplayUnit() == 1 ? QStringLiteral("[minch]") : QStringLiteral("[um]")});
  return model->SetRoundDivInfo(m_strRoundDivText);
}

QString CGraphContainerLogic::GetRoundAxisName(int axis, int circle) const {
  if (!m_pNode) return {};
  // Without a system mask 0 is used, so no axis gets the "(SUB)" suffix.
  const int mask = mainframe::GetSystemMask().value_or(0);
  const int ats = mainframe::IsAtsProject();
  const int nodeType = GetNodeType();
  if (nodeType == 101 || nodeType == 121) return GetMeasureCircleAxiseName(axis, circle);
  if (nodeType != 102) return {};
  const _stCircleFlatInfo* plane = m_pNode->GetCircleFlatInfo();
  if (!plane) return {};
  // Axis 1 is the horizontal one; any other number gives the vertical name.
  const QString name = axis == 1 ? plane->HorizonAxisName : plane->VerticalAxisName;
  if (ats == 1) return name;
  const int bit = plane->SystemNo - 1;
  // System numbers start at 1 and mask bits at 0: system 3 tests bit 2, so a mask of 4 adds the
  // suffix. The range check keeps the shift valid when the system number is 0 or above 8.
  const QString suffix = bit >= 0 && bit <= 7 && (mask & (1 << bit)) ? QStringLiteral("(SUB)") : QString();
  return FormatResource(Text(kStringCircleAxis), {plane->SystemNo, suffix, name});
}

QString CGraphContainerLogic::GetMeasureCircleAxiseName(int axis, int curve) const {
  if (!m_pNode || curve < 0) return {};
  if (m_pNode->IsAtsCircleNode(curve)) return m_pNode->GetAtsCircleAxisName(axis, curve);
  // Imported curves have no measurement axis; the checked axis names of NC
  // channels come with the information getters of the curve views.
  return {};
}

// Fills the cells row by row with three to a row: a heading row with the two axis names, then five
// parameter rows, 18 cells in total. If one axis name is missing, the list stays empty rather than
// half filled.
void CGraphContainerLogic::GetRoundCurveInfo(const QString& axis1, const QString& axis2, QStringList& cells) const {
  cells.clear();
  if (axis1.isEmpty() || axis2.isEmpty()) return;
  cells << QStringLiteral(" ") << CellText(axis1) << CellText(axis2);
  // This is the display order, which differs from kParamItems: 17150 comes third. The table there
  // is searched by number, so the two orders are independent.
  for (int item : {17146, 17147, 17150, 17148, 17149})
    cells << Text(static_cast<unsigned int>(item)) << CellText(GetRoundCurveParamInfo(axis1, item))
          << CellText(GetRoundCurveParamInfo(axis2, item));
}

// Finds the parameter block by comparing the axis name with the node's two parameter axes. A name
// that matches neither gives an empty text.
QString CGraphContainerLogic::GetRoundCurveParamInfo(const QString& axisName, int item) const {
  if (axisName.isEmpty() || !m_pNode) return {};
  const auto mask = static_cast<unsigned long>(mainframe::GetSystemMask().value_or(0));
  const QString first = m_pNode->GetParamAxisName(QStringLiteral("AxisName1"), mask);
  const QString second = m_pNode->GetParamAxisName(QStringLiteral("AxisName2"), mask);
  if (axisName != first && axisName != second) return {};
  // If both axes have the same name, the first block is used.
  const bool isFirst = axisName == first;
  const int nodeType = GetNodeType();
  const _stCircleAdjustedParamData* block = nullptr;
  if (nodeType == 102) {
    if (const _stCircleFlatInfo* plane = m_pNode->GetCircleFlatInfo())
      block = isFirst ? &plane->FirCircleParams.Adjusted : &plane->SecCircleParams.Adjusted;
  } else if (nodeType == 101) {
    if (const auto* circle = static_cast<const _stMeasureCircleData*>(m_pNode->GetAdjustDataObject()))
      block = isFirst ? &circle->FirAxisParam : &circle->SecAxisParam;
  }
  // The block is still null for other node types or when the node has no data; the lookup turns
  // that into an empty text.
  return GetParamValueByParamItem(item, block);
}

QString CGraphContainerLogic::GetParamValueByParamItem(int item, const _stCircleAdjustedParamData* block) {
  if (!block) return {};
  for (const ParamItem& row : kParamItems)
    if (row.nStringId == item) return block->Values[row.nIndex];
  return {};
}

// A rectangle fits into a circle when its diagonal is no longer than the diameter. Six rows of
// height 20 and a total width of 160 give 120 by 160, a diagonal of 200, so the radius must be at
// least 100. Without lines or a model the answer is 0.
int CGraphContainerLogic::IsAbleShowAllErrInfoInDisplayArea() const {
  const CCurveCtrlModel* model = FirstModel();
  const _stCurveGridBasicInfo& info = m_GridInfo[2];
  if (m_TableLines[2].isEmpty() || !model) return 0;
  long long width = 0;
  for (int w : info.widths) width += w;
  // The product is formed as a double, so a large row height cannot overflow an int.
  const double height = static_cast<double>(info.nRowHeight) * m_TableLines[2].size();
  const double diagonal = std::sqrt(height * height + static_cast<double>(width) * width);
  return diagonal <= 2.0 * model->GetRoundCircleRadius(-3) ? 1 : 0;
}

// This and the next two getters pass the model's answer on and give 0 when there is no model, so
// callers need no test of their own.
int CGraphContainerLogic::IsOnRadiusMeasure() const {
  const CCurveCtrlModel* model = FirstModel();
  return model ? model->IsOnRadiusMeasure() : 0;
}

int CGraphContainerLogic::IsRadiusMeasureCompleted() const {
  const CCurveCtrlModel* model = FirstModel();
  return model ? model->IsRadiusMeasureCompleted() : 0;
}

int CGraphContainerLogic::GetAreaCount() const {
  const CCurveCtrlModel* model = FirstModel();
  return model ? model->GetAreaCount() : 0;
}

// Builds one line per radius pick for the given curve, in the input unit of the node rather than
// the display unit.
QString CGraphContainerLogic::GetRadiusMeasureValue(int curve) const {
  const CCurveCtrlModel* model = FirstModel();
  if (!m_pNode || !model || curve < 0 || curve >= model->GetCurveCount()) return {};
  const CCurve* c = model->GetCurveAt(curve);
  _stUnitInfo units;
  m_pNode->GetUnitSettingInfo(units, nullptr);
  QStringList lines;
  for (int pick = 0; pick < model->GetAreaCount(); ++pick) {
    // A hidden curve still gets a line for each pick, with an empty radius, so the line count
    // stays equal to the number of picks.
    const QString radius = c && c->m_bVisible ? model->GetCurveRadius(curve, pick, units.InputUnit == 1 ? 1 : 0) : QString();
    lines << FormatResource(Text(kStringRadiusPick), {radius});
  }
  return lines.join(QStringLiteral("\r\n"));
}

QString CGraphContainerLogic::GetCircleErrToolTip(int row) const {
  // Rows count from 0, and rows 3 to 5 are the three results. Row 4 in a metric display reads
  // kStringErrTips[0][1], which is 17818; the rows above have no tooltip.
  if (row < 3 || row > 5) return {};
  return Text(kStringErrTips[GetDisplayUnit() == 1 ? 1 : 0][row - 3]);
}
