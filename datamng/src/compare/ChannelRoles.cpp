// The roles of sampling channels beside their curve type: the speed-command
// channel of a fine-position channel (overshoot), the position channels of
// a node or compared node, whether a curve reference ends in a position
// channel, and the difference curve of a spindle synchronisation node.

#include "KYR2ViewOneTimeAdjustData.h"

namespace {

constexpr int kFinePosition = 13488;
constexpr int kDealPlain = 18952;
constexpr int kDealTwoSpindles = 18953;
constexpr int kCurveNamedByItself = 0x7FFFFFFF;
constexpr int kCalculatedData = 0x8000;

bool IsSpeedCommand(int type) { return type == 13492 || type == 13493; }
bool IsPositionType(int type) { return type == 13486 || type == 13487 || type == 13489 || type == 13491; }

}  // namespace

void CKYR2ViewOneTimeAdjustData::GetOvershootChannelInfo(QMap<int, int>* map, const QList<_stChannelSetting>& channels) {
  if (!map) return;
  bool axisSeen = false;
  for (int i = 0; i < channels.size(); ++i) {
    const _stChannelSetting& c = channels[i];
    if (c.Check == 0 || c.CuverType != kFinePosition) continue;
    if (c.SysNo >= 0 || (c.SysNo == -1 && c.AxisName.startsWith(QLatin1String("PLC")))) {
      axisSeen = true;
    } else if (!axisSeen) {
      continue;
    }
    const int command = GetSpeedCommandChannelNo(channels, c);
    if (command != -1) map->insert(i, command);
  }
}

int CKYR2ViewOneTimeAdjustData::GetSpeedCommandChannelNo(const QList<_stChannelSetting>& channels,
                                                        const _stChannelSetting& channel) {
  for (int i = 0; i < channels.size(); ++i) {
    const _stChannelSetting& c = channels[i];
    if (c.SysNo == channel.SysNo && c.AxisName == channel.AxisName && IsSpeedCommand(c.CuverType)) return i;
  }
  return -1;
}

int CKYR2ViewOneTimeAdjustData::GetPosCurveCount(const QList<_stChannelSetting>& channels) {
  int count = 0;
  for (const _stChannelSetting& c : channels) {
    if (c.Check == 1 && IsPositionType(c.CuverType)) ++count;
  }
  return count;
}

int CKYR2ViewOneTimeAdjustData::IsChannelPosCurveNumValid(int count) const {
  if (m_arrCompareKeyList.isEmpty()) {
    return m_pMeasureCommonData && GetPosCurveCount(m_pMeasureCommonData->ChannelSettings) >= count ? 1 : 0;
  }
  static const QList<_stChannelSetting> kNone;
  for (int i = 0; i < m_arrCompareKeyList.size(); ++i) {
    const _stCompareNodeData* record = CompareRecordAt(i);
    if (GetPosCurveCount(record ? record->ChannelSettings : kNone) >= count) return 1;
  }
  return 0;
}

int CKYR2ViewOneTimeAdjustData::IsPosCurveSetting(int& reference) {
  if (reference < 0 || !(reference & kCalculatedData)) return IsPositionCurve(reference);
  const int k = reference & ~kCalculatedData;
  if (k >= m_TimeCurveSettings.Curves.size()) return 0;
  const _stSingleCurveSetting& time = m_TimeCurveSettings.Curves[k];
  if (!IsPositionCurve(time.ChannelNo1)) return 0;
  if (time.DealType == kDealPlain) {
    reference = time.ChannelNo1;
    return 1;
  }
  return time.DealType == kCurveNamedByItself ? 1 : 0;
}

void CKYR2ViewOneTimeAdjustData::SetDiffValueForTestAxis() {
  if (!m_pMeasureCommonData || !m_pSPAxisSynInfo) return;
  const _stMeaDouAxisComInfo& h = m_pSPAxisSynInfo->Header;
  int c1 = GetChannelNo(1, h.SystemNo1, h.AxisName1, kFinePosition);
  int c2 = GetChannelNo(1, h.SystemNo2, h.AxisName2, kFinePosition);
  if (h.AxisName1.isEmpty()) return;
  const bool same = h.AxisName1.startsWith(u'$') ? h.AxisName2 == h.DlgAxisNameSec : h.AxisName1 == h.DlgAxisNameFir;
  if (!same) std::swap(c1, c2);
  if (c1 < 0 || c2 < 0) return;
  _stSingleCurveSetting curve;
  curve.No = static_cast<int>(m_TimeCurveSettings.Curves.size());
  GetGraphSettingDefaultValue(curve.No, &curve.Look, -1, 1);
  curve.ChannelNo1 = c1;
  curve.ChannelNo2 = c2;
  curve.DealType = kDealTwoSpindles;
  curve.Scale = m_pSPAxisSynInfo->SPWhileRateFir + u':' + m_pSPAxisSynInfo->SPWhileRateSec;
  curve.CurveIsShow = 1;
  m_TimeCurveSettings.Curves.append(curve);
}
