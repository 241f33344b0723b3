// The texts of the curve-information items: cursor values and time
// differences, a curve's name, source channels and statistics, the items
// of tapping and spindle-synchronisation nodes, the frequency-response and
// circle summaries.

#include "graph/CurveInfoTable.h"
#include "graph/ResourceFormat.h"

#include "GraphViewRoutines.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "AdjustRecords.h"
#include "TextValueUtils.h"
#include "ZWDebugger.h"

#include "Curve.h"
#include "CurveCtrlModel.h"
#include "lang/language_resource.h"
#include "platform/numbers.h"

#include <CURVCALC32/curvcalc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

// Close to the spacing of doubles just above 1.0, so the comparisons below against 0, 1 and -1
// accept practically only the exact value, not one that merely rounds to it.
constexpr double kEpsilon = 2.220446e-16;
constexpr unsigned int kStringTimeDifference = 14092;
constexpr unsigned int kStringTimeZero = 14093;
constexpr unsigned int kStringFrequency = 14088;
constexpr unsigned int kStringCurveNo = 14099;
constexpr unsigned int kStringTapPeakToPeak = 14102;
constexpr unsigned int kStringPitchMetric = 14106;
constexpr unsigned int kStringPitchInch = 17908;
constexpr unsigned int kStringFrequencyResponse = 16880;
constexpr unsigned int kStringPathCurveNo = 17183;
constexpr unsigned int kStringCircleAxis = 17145;
constexpr unsigned int kStringPositionCommand = 13486;
constexpr unsigned int kStringPositionFeedback = 13487;
constexpr unsigned int kStringPositionDroop = 13488;
constexpr unsigned int kStringSpecialChannels[3] = {13496, 13497, 13498};

QString Text(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

// The cast relies on utf16() giving a zero-terminated buffer that stays valid while text lives, so
// the conversion has to finish inside this expression.
double ToDouble(const QString& text) { return platform::wtof(reinterpret_cast<const char16_t*>(text.utf16())); }

QString Fixed6(double v) { return QString::fromStdString(platform::FormatC("%.6f", v)); }

}  // namespace

// Texts that only the window knows come through the m_windowTexts callback. Until one is set, the
// result is the literal "ERROR", not an empty text.
QString CGraphContainerLogic::FromWindow(WindowText which, int curve) const {
  return m_windowTexts ? m_windowTexts(which, curve) : QStringLiteral("ERROR");
}

// Value kinds 1 and 2 count as digital. A missing model or curve gives 0, so callers can pass the
// result on without testing the curve first.
int CGraphContainerLogic::IsDigitalCurve(int curve) const {
  const CCurveCtrlModel* model = FirstModel();
  const CCurve* c = model ? model->GetCurveAt(curve) : nullptr;
  return c && (c->m_nValueKind == 1 || c->m_nValueKind == 2) ? 1 : 0;
}

// Cursor values and time differences.

QString CGraphContainerLogic::GetDataValA(int) const {
  // The curve argument is ignored: the value belongs to the model's current curve. Area 1 is
  // cursor A and area 2, in GetDataValB, is cursor B; the last argument is the digital flag, by
  // the same rule as IsDigitalCurve.
  const CCurveCtrlModel* model = FirstModel();
  const CCurve* current = model ? model->GetCurCurve() : nullptr;
  if (!current) return {};
  return model->GetCurCurveAreaStringValue(1, current->m_nValueKind == 1 || current->m_nValueKind == 2 ? 1 : 0);
}

QString CGraphContainerLogic::GetDataValB(int) const {
  const CCurveCtrlModel* model = FirstModel();
  const CCurve* current = model ? model->GetCurCurve() : nullptr;
  if (!current) return {};
  return model->GetCurCurveAreaStringValue(2, current->m_nValueKind == 1 || current->m_nValueKind == 2 ? 1 : 0);
}

// The difference is B minus A. It comes from the two area ends only when both exist, the curves
// share period and sampling time and the node type is not 120; otherwise the model compares the
// times itself. With shared timing but a missing end there is nothing to subtract, so the text is
// empty.
QString CGraphContainerLogic::GetTimeB_A(int) const {
  const CCurveCtrlModel* model = FirstModel();
  if (!model) return {};
  const bool sameTime = IsSamePeriod() == 1 && IsSameSamplingTime() == 1;
  const int nodeType = GetNodeType();
  _dbPoint a, b;
  double x = 0.0;
  if (model->GetCurCurveAreaRight(b) && model->GetCurCurveAreaLeft(a)) {
    x = nodeType != 120 && sameTime ? b.x - a.x : model->GetTimeCompareB_A();
  } else {
    if (nodeType != 120 && sameTime) return {};
    x = model->GetTimeCompareB_A();
  }
  // Differences under 1e-8 get a fixed zero text, which also hides rounding noise left by the
  // subtraction.
  if (std::fabs(x) < 1e-8) return Text(kStringTimeZero);
  return FormatResource(Text(kStringTimeDifference), {x});
}

// The frequency is worked out from the text of GetTimeB_A, not from the raw difference, so it has
// the precision of that text and depends on its format. A text starting with 0.002 gives 500.
QString CGraphContainerLogic::GetTime1_B_A(int) const {
  // The number the time-difference text begins with.
  const double t = ToDouble(GetTimeB_A(0).trimmed());
  // Guards the division below: a parsed difference of practically zero is shown as infinity.
  if (std::fabs(t) < 1e-8) return QStringLiteral("+\u221E[Hz]");
  return FormatResource(Text(kStringFrequency), {1.0 / t});
}

// Curve blocks.

QString CGraphContainerLogic::GetNodeInfo(int curve) const {
  // m_nCurveChangeType picks which set of curve settings is read, here and in the other getters
  // that pass it. A curve without a setting gives an empty text.
  const _stSingleCurveSetting* setting = m_pNode ? m_pNode->GetCurveSetting(curve, m_nCurveChangeType) : nullptr;
  return setting ? CellText(m_pNode->GetNodeInfo(setting->SrcNodeMsg)) : QString();
}

// The name has three sources: the user's own name for arbitrary calculations, the compare name for
// node type 120, and the calculated data name otherwise. The arbitrary calculation is tested
// first, so it wins on a type 120 node too. The index counts from 0 and is shown from 1, so curve
// 0 appears as number 1.
QString CGraphContainerLogic::GetDealModeOrCurveStyle(int curve) const {
  if (!m_pNode || curve < 0 || curve >= GetInfoCount()) return {};
  QString name;
  if (GetChannelDealStyle(curve) == kDealArbitraryCalculation) {
    const _stSingleCurveSetting* setting = m_pNode->GetCurveSetting(curve, m_nCurveChangeType);
    name = setting ? setting->CurveName : QString();
  } else if (GetNodeType() == 120) {
    name = m_pNode->GetTimeCompareCurveName(curve);
  } else {
    name = m_pNode->GetCalcDataName(curve, 0);
  }
  return FormatResource(Text(kStringCurveNo), {curve + 1, CellText(name)});
}

QString CGraphContainerLogic::CurveDataText(int curve, int slot) const {
  if (!m_pNode || curve < 0 || curve >= GetInfoCount()) return {};
  QString text = GetNodeType() == 120 ? m_pNode->GetCompareDataStr(curve, slot, 1)
                                      : m_pNode->GetDataStr(curve, slot, m_nCurveChangeType);
  // Works on text in place and has to run before the emptiness test, so that a text with nothing
  // left after it also becomes "ERROR".
  GetCurveNameWithoutUnit(text);
  return text.isEmpty() ? QStringLiteral("ERROR") : CellText(text);
}

QString CGraphContainerLogic::AxisCurveText(int curve, int axis) const {
  if (!m_pNode) return {};
  // In a random comparison the curves can come from different nodes, so the axis name is looked up
  // through the curve's own source node and not through the data of this node.
  if (m_nGraphType == kGraphTypeRandomCompare) {
    const _stSingleCurveSetting* setting = m_pNode->GetCurveSetting(curve, m_nCurveChangeType);
    return setting ? CellText(m_pNode->GetAxisCurveName(setting->SrcNodeMsg, curve, axis)) : QString();
  }
  return CellText(m_pNode->GetDataStr(curve, axis, m_nCurveChangeType));
}

// Shared by the three getters below: kind 0 is peak to peak, 1 the maximum and 2 the minimum.
// Hidden or missing curves give an empty text, which GetTabP_P relies on to leave out its own
// line.
QString CGraphContainerLogic::LimitText(int curve, int kind) const {
  const CCurveCtrlModel* model = FirstModel();
  if (!model || curve < 0 || curve >= GetCurveCount(0)) return {};
  const CCurve* c = model->GetCurveAt(curve);
  if (!c || !c->m_bVisible) return {};
  const int digital = IsDigitalCurve(curve);
  return kind == 0 ? model->GetDataP_P(curve, digital) : model->GetLimitData(curve, kind, digital);
}

QString CGraphContainerLogic::GetDataMax(int curve) const { return LimitText(curve, 1); }
QString CGraphContainerLogic::GetDataMin(int curve) const { return LimitText(curve, 2); }
QString CGraphContainerLogic::GetDataP_P(int curve) const { return LimitText(curve, 0); }

QString CGraphContainerLogic::MeanText(int curve, bool rms) const {
  const CCurveCtrlModel* model = FirstModel();
  if (!model || curve < 0 || curve >= GetCurveCount(0)) return {};
  const CCurve* c = model->GetCurveAt(curve);
  if (!c || !c->m_bVisible) return {};
  _dbPoint point;
  if (!(rms ? model->GetCurCurveRMS(curve, point) : model->GetCurCurveAve(curve, point))) return {};
  const double v = point.y;
  const bool digital = IsDigitalCurve(curve) == 1;
  // Exact 0 and 1 on a digital curve, and exact -1 on any curve, are printed as integers. Other
  // means get six decimals, so before FormatZeroValueText a digital 1 is "1" while 0.5 is
  // "0.500000".
  const bool whole = (digital && (std::fabs(v) < kEpsilon || std::fabs(v - 1.0) < kEpsilon)) ||
                     std::fabs(v + 1.0) < kEpsilon;
  const QString text = whole ? QString::number(static_cast<int>(v)) : Fixed6(v);
  return FormatZeroValueText(text, 1);
}

QString CGraphContainerLogic::GetDataAve(int curve) const { return MeanText(curve, false); }
QString CGraphContainerLogic::GetDataRMS(int curve) const { return MeanText(curve, true); }

// Tapping nodes.

namespace {

// The empty key is refused because QString::contains returns true for an empty string. Without
// this test, a resource text that came back empty would match every curve.
bool BothContain(const QString& a, const QString& b, const QString& key) {
  return !key.isEmpty() && a.contains(key) && b.contains(key);
}

}  // namespace

// Returns the scale of the first visible curve of deal type 18957 whose two sources are both
// position feedback or both position command. The index c is used for the settings and for the
// model's curves alike, so both lists must keep the same order. Without a model no curve counts as
// visible and the text is empty.
QString CGraphContainerLogic::GetTabPitch(int) const {
  if (!m_pNode) return {};
  const CCurveCtrlModel* model = FirstModel();
  const _stAllChCurveSettings* set = m_pNode->GetAllCurveSettingData(kCurveTypeTime);
  if (!set) return {};
  const QString feedback = Text(kStringPositionFeedback), command = Text(kStringPositionCommand);
  for (int c = 0; c < set->Curves.size(); ++c) {
    const CCurve* shown = model ? model->GetCurveAt(c) : nullptr;
    if (!shown || !shown->m_bVisible || set->Curves[c].DealType != 18957) continue;
    const QString d1 = GetCurveData1(c), d2 = GetCurveData2(c);
    if (!BothContain(d1, d2, feedback) && !BothContain(d1, d2, command)) continue;
    return FormatZeroValueText(set->Curves[c].Scale, 1) + Text(GetDisplayUnit() == 1 ? kStringPitchInch : kStringPitchMetric);
  }
  return {};
}

// Applies the same curve test as GetTabPitch, but takes the style from GetChannelDealStyle and
// returns the index. -1 means that no curve qualifies; change both tests together, or pitch and
// error may describe different curves.
int CGraphContainerLogic::GetTabP_PChannelNo() const {
  const CCurveCtrlModel* model = FirstModel();
  const QString feedback = Text(kStringPositionFeedback), command = Text(kStringPositionCommand);
  for (int c = 0; c < GetInfoCount(); ++c) {
    const CCurve* shown = model ? model->GetCurveAt(c) : nullptr;
    if (!shown || !shown->m_bVisible || GetChannelDealStyle(c) != 18957) continue;
    const QString d1 = GetCurveData1(c), d2 = GetCurveData2(c);
    if (BothContain(d1, d2, feedback) || BothContain(d1, d2, command)) return c;
  }
  return -1;
}

QString CGraphContainerLogic::GetTabP_P(int) const {
  if (GetNodeType() != 117) return {};
  const int c = GetTabP_PChannelNo();
  if (c < 0 || c >= GetInfoCount() || !GetFirstGraphWindow()) return {};
  CZWDebugger::InitInstance(0, QString())->Write(QStringLiteral("刚性攻丝误差量"));
  const QString p = GetDataP_P(c);
  if (p.isEmpty()) return {};
  // Scales the number at the start of p so that 360 becomes 4096, then rounds to a whole count:
  // 0.9 gives 10.24, shown as "10".
  const QString pulses = QString::fromStdString(platform::FormatC("%.0f", ToDouble(p) * 4096.0 / 360.0));
  return FormatResource(Text(kStringTapPeakToPeak), {p, pulses});
}

// Spindle-synchronisation nodes.

QString CGraphContainerLogic::GetTwoAxisName(int) const { return m_pNode ? CellText(m_pNode->GetAxisName(1)) : QString(); }

// Finds the two position deviation channels and their coefficients, rebuilds both data columns
// into local copies, combines them into one difference column and returns its peak-to-peak value
// over the range the window shows. A step that fails ends with an empty text.
QString CGraphContainerLogic::GetSynError(int) const {
  IGraphWindow* window = GetFirstGraphWindow();
  if (!m_pNode || m_arrCurveSrcData.isEmpty() || !window) return {};
  int ch1 = -1, ch2 = -1;
  GetSynSPPosDevChannel(ch1, ch2);
  if (ch1 == -1 || ch2 == -1) return {};
  // -1 marks a coefficient as not found. Both start there, and the test after the call gives up if
  // either is still -1.
  double a = -1.0, b = -1.0;
  GetChannelAndCoef(ch1, ch2, a, b);
  if (std::fabs(a + 1.0) < kEpsilon || std::fabs(b + 1.0) < kEpsilon) return {};
  const _stCurveSrcData* time = m_arrCurveSrcData[0];
  // SetCurveReserve is not const, while this getter is. The results go into the local first and
  // second; the last argument tells the two copies apart as 0 and 1.
  auto* self = const_cast<CGraphContainerLogic*>(this);
  _stCurveSrcData first, second;
  const _stNodeMsg own{-1, -1, -1};
  if (!self->SetCurveReserve(own, ch1, &first, 2, 0) || !self->SetCurveReserve(own, ch2, &second, 2, 1)) return {};
  // The copies may be shorter than the time column.
  const int n = std::min({time->nCount, first.nCount, second.nCount});
  if (n <= 0) return {};
  // Sized for n results, the shortest of the three columns, so the conversion stays within both
  // inputs and the output. It reports the number of values through m, and the range below is
  // bounded by m, not n.
  std::unique_ptr<double[]> d(new double[static_cast<std::size_t>(n)]);
  int m = 0;
  if (grphConvertDifference(first.pValue, second.pValue, n, a, b, d.get(), &m) != 0) return {};
  int start = 0, end = m - 1;
  // The window may report indices beyond the data, so they are clipped: with m = 1000, a range of
  // -5 to 1200 becomes 0 to 999. If it reports no range, the whole column is used.
  if (window->CurveModel() && window->CurveModel()->GetStartEndValue(start, end) == 1) {
    start = std::max(start, 0);
    end = std::min(end, m - 1);
  } else {
    start = 0;
    end = m - 1;
  }
  // Must come before the loop: with no sample in range, high and low would keep their start values
  // and the difference would be meaningless.
  if (m <= 0 || start > end) return {};
  CZWDebugger::InitInstance(0, QString())
      ->Write("Syn err (0-based) : StartTime : %f; EndTime : %f; StartIndex : %d; EndIndex : %d",
              start < time->nCount ? time->pValue[start] : 0.0, end < time->nCount ? time->pValue[end] : 0.0, start, end);
  // The start values are the extremes of double, so the first sample replaces both.
  double high = -1.7976931348623157e308, low = 1.7976931348623157e308;
  for (int i = start; i <= end; ++i) {
    high = std::max(high, d[i]);
    low = std::min(low, d[i]);
  }
  const double e = high - low;
  const QString unit = first.strName;
  // The unit is taken from the first copy. Millidegrees are shown as degrees, so 1500 in [mdeg]
  // becomes "1.500000[deg]"; other units are appended unchanged.
  const QString text = unit == QLatin1String("[mdeg]") ? Fixed6(e / 1000.0) + QStringLiteral("[deg]") : Fixed6(e) + unit;
  return FormatZeroValueText(text, 1);
}

// Looks for the first curve whose two sources are both position droop, leaving out deal style
// 18953. Unlike the tapping search, it does not ask whether the curve is visible; -1 means none.
int CGraphContainerLogic::GetSynErrorChannelNo() const {
  const QString droop = Text(kStringPositionDroop);
  for (int c = 0; c < GetInfoCount(); ++c)
    if (GetChannelDealStyle(c) != 18953 && BothContain(GetCurveData1(c), GetCurveData2(c), droop)) return c;
  return -1;
}

// Getters of the table.

int CGraphContainerLogic::IsShowNodeMsg(int curve) const {
  // Tells whether the source node has to be shown above this curve, which is when it differs from
  // that of the curve before. With sources A, A, B the second curve gives 0 and the third 1. A
  // previous curve without a setting counts as different.
  if (!m_pNode) return 0;
  const int nodeType = GetNodeType();
  if (m_nGraphType != kGraphTypeRandomCompare && nodeType != 120 && nodeType != 121) return 0;
  const _stSingleCurveSetting* previous = m_pNode->GetCurveSetting(curve - 1, m_nCurveChangeType);
  if (!previous) return 1;
  const _stSingleCurveSetting* setting = m_pNode->GetCurveSetting(curve, m_nCurveChangeType);
  if (!setting) return 0;
  const _stNodeMsg& a = setting->SrcNodeMsg;
  const _stNodeMsg& b = previous->SrcNodeMsg;
  return a.DataID == b.DataID && a.FunctionKind == b.FunctionKind && a.ProjectID == b.ProjectID ? 0 : 1;
}

// Reads the source text directly instead of through CurveDataText, so the unit is still in it and
// an empty text is not turned into "ERROR". The first two channel names are enough alone; the
// third also needs a capital S somewhere in the text.
int CGraphContainerLogic::IsSatisfySpecialCondition1(int curve) const {
  if (!m_pNode || curve < 0 || curve >= GetInfoCount()) return 0;
  const QString t = GetNodeType() == 120 ? m_pNode->GetCompareDataStr(curve, 0, 1)
                                         : m_pNode->GetDataStr(curve, 0, m_nCurveChangeType);
  auto has = [&t](unsigned int n) {
    const QString key = Text(n);
    return !key.isEmpty() && t.contains(key);
  };
  return has(kStringSpecialChannels[0]) || has(kStringSpecialChannels[1]) ||
                 (has(kStringSpecialChannels[2]) && t.contains(u'S'))
             ? 1
             : 0;
}

int CGraphContainerLogic::IsShowCross() const {
  const CCurveCtrlModel* model = FirstModel();
  return model ? model->IsShowCross() : 0;
}

QString CGraphContainerLogic::GetArbitraryPrgCurveNo(int curve) const {
  const QString number = FormatResource(Text(kStringPathCurveNo), {curve + 1});
  // A tag is itself a format text, into which the finished number is inserted. Without a tag the
  // number stands alone.
  const QString tag = GetCurveTag(curve);
  return tag.isEmpty() ? number : FormatResource(tag, {number});
}

// Frequency response.

namespace {

// The 26 common texts P0-P25 in their stored order.
std::array<QString, 26> CommonTexts(const _stVGNFRSCommonParam& c) {
  // Callers pick these by position, for example 3 for SV005, 22 to 24 for the margins and
  // crossover frequency and 25 for the response points. A text inserted in the middle would shift
  // the later ones without a compile error.
  return {c.SV037Adjusted, c.SV043Adjusted, c.SV044Adjusted, c.SV005Adjusted, c.SV017Adjusted, c.SV007Adjusted,
          c.SV008Adjusted, c.SV033Adjusted, c.SV017Adjbit3,   c.SV033Adjbit13, c.SV033Adjbit4,  c.SV033Adjbit57,
          c.SV038Adjusted, c.SV046Adjusted, c.SV083Adjusted, c.SV115Adjusted, c.SV119Adjusted, c.SV120Adjusted,
          c.SV083Adjbit13, c.SV083Adjbit57, c.SV087Adjusted, c.SV088Adjusted, c.GainMargin,    c.PhaseMargin,
          c.CrossFreq,     c.ResponsePoint};
}

QString Selected(const QString& text, int axisType) { return GetTextAroundDoubleAt(text, axisType); }

// "N/A" stays without a unit. The comparison is exact, so the text has to be reduced to one axis
// by Selected first.
QString Margin(const QString& text, const char* unit) {
  return text == QLatin1String("N/A") ? text : text + QLatin1String(unit);
}

}  // namespace

QString CGraphContainerLogic::GetDataFrequency(int) const {
  if (mainframe::IsAtsProject() == 1 || !m_pNode) return {};
  const int nodeType = GetNodeType();
  const void* object = m_pNode->GetAdjustDataObject();
  // The object is an untyped pointer, and the node type alone says what it points to: 103 is
  // _stFreRespondData and 104 is _stVGNAxisInfo. Other types must leave here, before the casts.
  if (!object || (nodeType != 103 && nodeType != 104)) return {};
  int system = 0, axis = 0;
  QString axisName;
  const _stVGNFRSCommonParam* common = nullptr;
  if (nodeType == 103) {
    const auto* data = static_cast<const _stFreRespondData*>(object);
    system = data->SystemNo1, axis = data->AxisNo1, axisName = data->AxisName1, common = &data->CommonParam;
  } else {
    const auto* data = static_cast<const _stVGNAxisInfo*>(object);
    system = data->SystemNo1, axis = data->AxisNo1, axisName = data->AxisName1, common = &data->CommonParam;
  }
  // Axis type 2 names the axis as the project does.
  if (m_nAxisType == 2 && m_pDataMng) {
    if (CKYR2ViewProjectData* project = m_pDataMng->GetProjectDataPointer(m_nodeMsg.ProjectID)) {
      _stSynAxisInfo info;
      // The name from the record stays if the project, the axis or its command axis name is
      // missing.
      if (project->GetAxisInfo(system, axis, info) && !info.CommandAxisName.isEmpty()) axisName = info.CommandAxisName;
    }
  }
  const std::array<QString, 26> p = CommonTexts(*common);
  const int t = m_nAxisType;
  // A copy, because ParseResponsePoint changes its argument and p is const. It has to be parsed
  // before Selected picks the part for the axis type.
  QString points = p[25];
  ParseResponsePoint(points);
  const int mask = mainframe::GetSystemMask().value_or(0);
  // One line per table line: the table's line breaks become CR LF.
  return FormatResource(Text(kStringFrequencyResponse).replace(QStringLiteral("\n"), QStringLiteral("\r\n")),
                        {system, GetSubSystemSuffix(mask, system - 1), CellText(axisName), CellText(Selected(p[3], t)),
                         CellText(Selected(p[7], t)), CellText(Selected(p[12], t)), CellText(Selected(p[13], t)),
                         CellText(Selected(p[14], t)), CellText(Selected(p[20], t)), CellText(Selected(p[21], t)),
                         CellText(Selected(p[6], t)), CellText(Margin(Selected(p[22], t), "dB")),
                         CellText(Margin(Selected(p[23], t), "deg")), CellText(Margin(Selected(p[24], t), "Hz")),
                         CellText(Selected(points, t))});
}

namespace {

// Shared by the two summaries below. It fills in the SV005 text, both margins, the crossover
// frequency and the response points, without adding units or passing them through CellText.
QString FrequencyInfo(const std::array<QString, 26>& p, int system, const QString& axisName, int axisType) {
  QString points = p[25];
  CGraphContainerLogic::ParseResponsePoint(points);
  const int mask = mainframe::GetSystemMask().value_or(0);
  return FormatResource(Text(kStringFrequencyResponse),
                        {system, GetSubSystemSuffix(mask, system - 1), axisName, Selected(p[3], axisType),
                         Selected(p[22], axisType), Selected(p[23], axisType), Selected(p[24], axisType),
                         Selected(points, axisType)});
}

}  // namespace

// Casts the object without testing the node type, so call it only for nodes holding
// _stVGNAxisInfo, which is type 104 in GetDataFrequency.
QString CGraphContainerLogic::GetAsjustFrequencyInfo() const {
  const auto* data = m_pNode ? static_cast<const _stVGNAxisInfo*>(m_pNode->GetAdjustDataObject()) : nullptr;
  return data ? FrequencyInfo(CommonTexts(data->CommonParam), data->SystemNo1, data->AxisName1, m_nAxisType) : QString();
}

// The counterpart for _stFreRespondData, node type 103, with the same precondition on the caller.
QString CGraphContainerLogic::GetMeasureFrequencyInfo() const {
  const auto* data = m_pNode ? static_cast<const _stFreRespondData*>(m_pNode->GetAdjustDataObject()) : nullptr;
  return data ? FrequencyInfo(CommonTexts(data->CommonParam), data->SystemNo1, data->AxisName1, m_nAxisType) : QString();
}

// Circle summaries.

QString CGraphContainerLogic::GetCircleInfo(int) const {
  const int nodeType = GetNodeType();
  if (nodeType == 101) return GetMeasureCircleInfo();
  if (nodeType == 102) return GetAdjustCircleInfo();
  return {};
}

QString CGraphContainerLogic::GetMeasureCircleInfo() const {
  const CCurveCtrlModel* model = FirstModel();
  if (mainframe::IsAtsProject() == 1 || !m_pNode || !model || model->IsAllCurveInvalid() ||
      !m_pNode->GetAdjustDataObject())
    return {};
  QStringList names;
  m_pNode->GetSampleAxisName(names);
  QStringList cells;
  // A circle needs exactly two axes. With another number of names, cells stays empty and
  // FormatRoundInfo is given an empty list.
  if (names.size() == 2) {
    for (QString& name : names) {
      const qsizetype dash = name.indexOf(u'-');
      // The search for the bracket starts at the dash, so one before it is kept: "1(2)-X(mm)"
      // becomes "1(2)-X". Without a dash it starts at the beginning.
      const qsizetype open = name.indexOf(u'(', dash < 0 ? 0 : dash);
      if (open >= 0) name.truncate(open);
    }
    GetRoundCurveInfo(names[0], names[1], cells);
  }
  return FormatRoundInfo(3, cells);
}

// Builds both axis labels from the system and axis numbers of the plane, where
// GetMeasureCircleInfo takes them from the sample names. The system number counts from 1, the
// suffix lookup from 0.
QString CGraphContainerLogic::GetAdjustCircleInfo() const {
  const CCurveCtrlModel* model = FirstModel();
  const _stCircleFlatInfo* plane = m_pNode ? m_pNode->GetCircleFlatInfo() : nullptr;
  if (mainframe::IsAtsProject() == 1 || !plane || !model || model->GetCurveCount() == 0) return {};
  const int mask = mainframe::GetSystemMask().value_or(0);
  const QString suffix = GetSubSystemSuffix(mask, plane->SystemNo - 1);
  const QString label1 = FormatResource(Text(kStringCircleAxis), {plane->SystemNo, suffix, plane->AxisNo1});
  const QString label2 = FormatResource(Text(kStringCircleAxis), {plane->SystemNo, suffix, plane->AxisNo2});
  QStringList cells;
  GetRoundCurveInfo(label1, label2, cells);
  return FormatRoundInfo(3, cells);
}

// Lays out the cells row by row in two passes: the first finds the widest cell of each column, the
// second pads to that width plus one as a gap. Both work on copies because the padding call
// changes its argument. Only full rows end in a line break, so 7 cells in 3 columns give two
// breaks and an open last row.
QString CGraphContainerLogic::FormatTableStr(int columns, const QStringList& cells) {
  if (columns <= 0) return {};
  QList<int> widths(columns, 0);
  for (qsizetype i = 0; i < cells.size(); ++i) {
    QString cell = cells[i];
    widths[i % columns] = std::max(widths[i % columns], PadTextToWidth(-1, cell, 1));
  }
  QString out;
  for (qsizetype i = 0; i < cells.size(); ++i) {
    QString cell = cells[i];
    PadTextToWidth(widths[i % columns] + 1, cell, 0);
    out += cell;
    if (i % columns == columns - 1) out += QStringLiteral("\r\n");
  }
  return out;
}
