// Default curves that depend on the axes a node measures: the difference
// curve of a spindle-synchronisation node and the torque set of the axes
// that have a speed and a torque channel.

#include "KYR2ViewOneTimeAdjustData.h"

#include <iterator>
#include <utility>

namespace {

constexpr int kPositionDroop = 13488;
constexpr int kSpindleDifference = 18953;

// {speed-like curve type, torque-like curve type} a torque graph plots
// against each other, in table order.
struct TorqueCurveTypePair {
  int First;
  int Second;
};
constexpr TorqueCurveTypePair TorqueCurveTypePairTable[] = {
    {13493, 13496}, {13493, 13497}, {13495, 13496}, {13495, 13497}, {13492, 13496}, {13492, 13497},
    {13494, 13496}, {13494, 13497}, {13533, 13496}, {13533, 13497}, {13534, 13496}, {13534, 13497},
};
static_assert(std::size(TorqueCurveTypePairTable) == 12);

bool IsTorqueCurveType(int curveType) {
  for (const TorqueCurveTypePair& pair : TorqueCurveTypePairTable) {
    if (pair.First == curveType || pair.Second == curveType) return true;
  }
  return false;
}

bool IsTorqueCurvePair(int a, int b) {
  for (const TorqueCurveTypePair& pair : TorqueCurveTypePairTable) {
    if ((pair.First == a && pair.Second == b) || (pair.First == b && pair.Second == a)) return true;
  }
  return false;
}

// The NC and PLC axes that have a channel pair of the table, in channel
// order, each named by its channel text up to the first blank. Stands in
// for the torque layer's GetTorqueAxisName (without its parameter check)
// until that layer is part of the node.
QStringList TorqueAxisTexts(CKYR2ViewOneTimeAdjustData& node) {
  const _stMeasurementCommonData* common = node.GetAdjMeasureCommonInfoPtr();
  if (!common) return {};
  QStringList names;
  QList<int> firstTypes;
  QList<bool> paired;
  for (qsizetype i = 0; i < common->ChannelSettings.size(); ++i) {
    const int curveType = common->ChannelSettings[i].CuverType;
    const QString text = node.GetChannelDispStr(static_cast<int>(i), 1);
    if (!text.startsWith(u'$') && !text.startsWith(QLatin1String("PLC"))) continue;
    if (!IsTorqueCurveType(curveType)) continue;
    const qsizetype blank = text.indexOf(u' ');
    const QString axis = blank < 0 ? QString() : text.left(blank);
    const qsizetype known = names.indexOf(axis);
    if (known < 0) {
      names.append(axis);
      firstTypes.append(curveType);
      paired.append(false);
    } else if (!paired[known] && IsTorqueCurvePair(firstTypes[known], curveType)) {
      paired[known] = true;
    }
  }
  QStringList out;
  for (qsizetype i = 0; i < names.size(); ++i) {
    if (paired[i]) out.append(names[i]);
  }
  return out;
}

}  // namespace

void CKYR2ViewOneTimeAdjustData::SetSPSynDefaultCurveSettings() {
  SetTimeDefaultCurveSettingsByDefaultType();
  if (!m_pSPAxisSynInfo) return;
  const _stMeaDouAxisComInfo& h = m_pSPAxisSynInfo->Header;
  const auto hasDroopCurve = [this](const QString& axis) {
    for (const _stSingleCurveSetting& curve : m_TimeCurveSettings.Curves) {
      const _stChannelSetting* c = GetChannelSetting(curve.ChannelNo1);
      if (c && c->AxisName == axis && c->CuverType == kPositionDroop) return true;
    }
    return false;
  };
  if (hasDroopCurve(h.AxisName1) && hasDroopCurve(h.AxisName2)) SetDiffValueForTestAxis();
}

// The curve of the two spindles' position droops against each other, the
// reference spindle (the one the dialog names first) first.
void CKYR2ViewOneTimeAdjustData::SetDiffValueForTestAxis() {
  if (!m_pMeasureCommonData || !m_pSPAxisSynInfo) return;
  const _stMeaDouAxisComInfo& h = m_pSPAxisSynInfo->Header;
  int first = GetChannelNo(1, h.SystemNo1, h.AxisName1, kPositionDroop);
  int second = GetChannelNo(1, h.SystemNo2, h.AxisName2, kPositionDroop);
  if (h.AxisName1.isEmpty()) return;
  const bool inOrder =
      h.AxisName1.startsWith(u'$') ? h.AxisName2 == h.DlgAxisNameSec : h.AxisName1 == h.DlgAxisNameFir;
  if (!inOrder) std::swap(first, second);
  if (first < 0 || second < 0) return;
  _stSingleCurveSetting curve;
  curve.No = static_cast<int>(m_TimeCurveSettings.Curves.size());
  GetGraphSettingDefaultValue(curve.No, &curve.Look, -1, 1);
  curve.ChannelNo1 = first;
  curve.ChannelNo2 = second;
  curve.DealType = kSpindleDifference;
  curve.Scale = m_pSPAxisSynInfo->SPWhileRateFir + u':' + m_pSPAxisSynInfo->SPWhileRateSec;
  curve.CurveIsShow = 1;
  m_TimeCurveSettings.Curves.append(curve);
}

// The torque set: the first torque axis with its vertical data type and
// three curves for the graph to fill. Drive and motor are left to the
// torque layer, which matches them against the drive and motor table.
void CKYR2ViewOneTimeAdjustData::SetTorqueDefaultCurveSettings() {
  m_TorqueCurveSettings.Reset();
  m_TorqueCurveSettings.CurveTitle = m_TimeCurveSettings.CurveTitle;
  const QStringList axes = TorqueAxisTexts(*this);
  if (axes.isEmpty()) return;
  const QString& axis = axes.first();
  m_TorqueCurveSettings.TorqueAxisName = axis;
  m_TorqueCurveSettings.TorqueVerDataType = GetChannelSetting(axis, 13496)   ? 0
                                            : GetChannelSetting(axis, 13497) ? 1
                                                                             : -1;
  for (int n = 0; n < 3; ++n) {
    _stSingleCurveSetting curve;
    curve.No = n;
    curve.CurveIsShow = 1;
    GiveDefaultColours(curve, n);
    m_TorqueCurveSettings.Curves.append(curve);
  }
}
