// Default curves that depend on the axes a node measures: the difference
// curve of a spindle-synchronisation node and the torque set of the axes
// that have a speed and a torque channel.

#include "KYR2ViewOneTimeAdjustData.h"

#include <utility>

namespace {

constexpr int kPositionDroop = 13488;
constexpr int kSpindleDifference = 18953;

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

// The torque set: the first torque axis with its drive and motor as the
// drive and motor table names them (when the node has the table), its
// vertical data type and three curves for the graph to fill.
void CKYR2ViewOneTimeAdjustData::SetTorqueDefaultCurveSettings() {
  m_TorqueCurveSettings.Reset();
  m_TorqueCurveSettings.CurveTitle = m_TimeCurveSettings.CurveTitle;
  QStringList axes;
  GetTorqueAxisName(axes, 0);
  if (axes.isEmpty()) return;
  const QString& axis = axes.first();
  _stTorqueSettingInfo setting;
  GetTorqueSettingInfo(axis, setting);
  m_TorqueCurveSettings.TorqueAxisName = axis;
  m_TorqueCurveSettings.TorqueDirverName = setting.TorqueDirverName;
  m_TorqueCurveSettings.TorqueMotorName = setting.TorqueMotorName;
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
