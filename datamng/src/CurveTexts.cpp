// Display texts of a node's channels and curves: the curve-type text with
// its unit and axis variant, the text of a channel ("$1-X Feed speed"), the
// text of a curve's data slot, the lookup of a channel by its text, and the
// names of curves built from their channels and their processing.

#include "KYR2ViewOneTimeAdjustData.h"

#include "MainWindowMessages.h"
#include "TextValueUtils.h"

#include <lang/language_resource.h>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kCalculated = 0x8000;
constexpr int kOwnNameDealType = 0x7FFFFFFF;

// Calculated curves may name other calculated curves (a path curve of time
// curves of calculated channels goes three deep); a stored file whose
// curves name each other in a ring would otherwise recurse without end, and
// each level asks three slots.
constexpr int kMaxCalcNameDepth = 4;
thread_local int calcNameDepth = 0;

QString LangText(int id) {
  return id > 0 ? QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(id))) : QString();
}

// The curve types whose text changes with the axis or the unit, searched in
// this order: {curve type, replacement, condition (0 turning axis, 1 inch)}.
struct CurveTypeVariant {
  int CurveType;
  int Replacement;
  int Condition;
};
constexpr CurveTypeVariant CurveTypeVariantTable[] = {
    {13492, 13533, 0}, {13494, 13534, 0}, {13519, 13535, 0},
    {13519, 20767, 1}, {13492, 20765, 1}, {13494, 20766, 1},
};
static_assert(std::size(CurveTypeVariantTable) == 6);

// Quantities that are no axis signal: overrides and the program block.
bool IsSignalWithoutAxis(int curveType) {
  return curveType == 16216 || curveType == 16217 || curveType == 16218 || curveType == 18524;
}

// The first run of a text up to its first blank; empty when it holds none.
QString UpToFirstBlank(const QString& text) {
  const qsizetype blank = text.indexOf(u' ');
  return blank < 0 ? QString() : text.left(blank);
}

}  // namespace

QString CKYR2ViewOneTimeAdjustData::GetCurveTypeStr(int curveTypeId, int axisFlag, int unitSelector) const {
  const _stUnitInfo units = datamng::RequestUnitInfo();
  const int unit = unitSelector == 0 ? units.InputUnit : unitSelector == 1 ? units.DisplayUnit : 0;
  int id = curveTypeId;
  for (const CurveTypeVariant& row : CurveTypeVariantTable) {
    if (row.CurveType != curveTypeId) continue;
    if ((row.Condition == 0 && axisFlag == 1) || (row.Condition == 1 && unit == 1)) {
      id = row.Replacement;
      break;
    }
  }
  return LangText(id);
}

QString CKYR2ViewOneTimeAdjustData::GetNCSAMPCurveStr(const _stChannelSetting* channel) {
  if (!channel) return {};
  return QStringLiteral("%1 %2").arg(channel->AxisName, LangText(channel->CuverType)).trimmed();
}

QString CKYR2ViewOneTimeAdjustData::GetOneDataStr(const _stChannelSetting* channel, int unitSelector) {
  if (!channel) return {};
  const _stChannelSetting& c = *channel;
  if (m_nNodeExtendInfo == 2) return GetNCSAMPCurveStr(channel);
  const int turning = IsWhileOrSPAxis(channel);
  QString type = GetCurveTypeStr(c.CuverType, turning, unitSelector);
  if (!c.MONType.isEmpty() && !c.MONRate.isEmpty() && (type == LangText(13511) || type == LangText(13512))) {
    type = QStringLiteral("%1(No.%2:%3)").arg(GetCurveTypeStr(c.CuverType, 0, unitSelector), c.MONType, c.MONRate);
  }
  // A compared channel carries the sub-systems of the NC it was measured on.
  int subSystems = static_cast<int>(m_nSubSysInfo);
  if (m_nNodeType >= kNodeCompareRandomPath && m_nNodeType <= kNodeCompareCircle) {
    const auto entry = m_mapCompare.constFind(ChangeNodeInfoToKey(c.SrcNodeMsg));
    subSystems = entry == m_mapCompare.constEnd() ? 0 : entry->NcSubSysInfo;
  }
  const QString sub = GetSubSystemSuffix(subSystems, c.SysNo - 1);

  QString text;
  if (c.SysNo != -1 && !c.AxisName.isEmpty()) {
    text = QStringLiteral("$%1%2-%3 %4").arg(c.SysNo).arg(sub, c.AxisName, type);
  } else if ((c.AxisName.contains(u'S') && !IsSignalWithoutAxis(c.CuverType)) ||
             c.AxisName.contains(QLatin1String("PLC"))) {
    text = QStringLiteral("%1 %2").arg(c.AxisName, type);
  } else if (IsSignalWithoutAxis(c.CuverType)) {
    text = QStringLiteral("%1 %2").arg(type, c.AxisName);
  } else if (c.CuverType == 18526 && !c.AxisName.isEmpty()) {
    text = QStringLiteral("%1 %2(%3)").arg(c.AxisName, type, c.SampleDetail2);
  } else if (c.CuverType == 18526 || c.CuverType == 18525) {
    text = QStringLiteral("%1(%2)").arg(type, c.SampleDetail2);
  } else if (c.SysNo == -1) {
    text = QStringLiteral("%1 %2").arg(c.AxisName, type);
  }
  if (c.CuverType == 18527 || c.CuverType == 18528) text += u'(' + c.SampleDetail2 + u')';
  return text;
}

QString CKYR2ViewOneTimeAdjustData::GetChannelDispStr(int index, int unitSelector) {
  const _stChannelSetting* c = GetChannelSetting(index);
  return c && c->Check != 0 ? GetOneDataStr(c, unitSelector) : QString();
}

_stChannelSetting* CKYR2ViewOneTimeAdjustData::GetChannelSetting(const QString& text, int curveTypeId) {
  if (!m_pMeasureCommonData || text.isEmpty()) return nullptr;
  QList<_stChannelSetting>& list = m_pMeasureCommonData->ChannelSettings;
  for (qsizetype i = 0; i < list.size(); ++i) {
    _stChannelSetting& c = list[i];
    if (c.Check == 0 || c.CuverType != curveTypeId) continue;
    const QString head = UpToFirstBlank(GetOneDataStr(&c, 1));
    if (!head.isEmpty() && head == text) return &c;
  }
  return nullptr;
}

QString CKYR2ViewOneTimeAdjustData::GetDataStr(int index, int slot, int curveType) {
  if (!m_pMeasureCommonData || slot < 0 || slot > 2) return {};
  const _stSingleCurveSetting* curve = GetCurveSetting(index, curveType);
  if (!curve) return {};
  const int channel = slot == 0 ? curve->ChannelNo1 : slot == 1 ? curve->ChannelNo2 : curve->ChannelNo3;
  if (channel < 0) return {};
  if (channel & kCalculated) return GetCalcDataName(channel & ~kCalculated, CURVE_TIME);
  const _stChannelSetting* c = GetChannelSetting(channel);
  return c ? GetOneDataStr(c, 1) + GetCurveReversDispStr(channel) : QString();
}

QString CKYR2ViewOneTimeAdjustData::GetCalcDataName(int index, int curveType) {
  const _stAllChCurveSettings* set = GetCurveSettings(curveType);
  if (!set || index < 0 || index >= set->Curves.size()) return {};
  const _stSingleCurveSetting& curve = set->Curves[index];
  if (curve.DealType == kOwnNameDealType || curve.IsCurveNameEdit == 1) return curve.CurveName;
  if (calcNameDepth >= kMaxCalcNameDepth) return {};
  ++calcNameDepth;
  const QString t1 = GetDataStr(index, 0, curveType);
  const QString t2 = GetDataStr(index, 1, curveType);
  const QString t3 = GetDataStr(index, 2, curveType);
  --calcNameDepth;
  return GetDealTypeDataName(t1, t2, t3, curve.DealType);
}

QString CKYR2ViewOneTimeAdjustData::GetDealTypeDataName(const QString& t1, const QString& t2, const QString& t3,
                                                        int dealType) {
  const QString deal = LangText(dealType);
  switch (dealType) {
    case 17682:
    case 17683: {
      // A diagonal: the system part of the first channel, the move, its quantity.
      QString name;
      const qsizetype dash = t1.indexOf(u'-');
      if (dash >= 0) name = t1.left(dash + 1);
      name += deal;
      const qsizetype blank = t1.indexOf(u' ');
      if (blank >= 0) name += t1.mid(blank);
      return name;
    }
    case 17722:
    case 17725:
    case 18954:
    case 18998: {
      // Combined quantities: the axes joined by "/", then the processing.
      QString name = UpToFirstBlank(t1);
      for (const QString* t : {&t2, &t3}) {
        if (t->contains(u' ')) name += u'/' + UpToFirstBlank(*t);
      }
      return name + u' ' + deal;
    }
    case 18952:
    case 18990: return t1;
    default: return t1.isEmpty() ? QString() : UpToFirstBlank(t1) + u' ' + deal;
  }
}
