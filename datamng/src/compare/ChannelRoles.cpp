// The roles of sampling channels beside their curve type: the speed-command
// channel of a fine-position channel (overshoot), the position channels of
// a node or compared node, and whether a curve reference ends in a position
// channel.

#include "KYR2ViewOneTimeAdjustData.h"

namespace {

constexpr int kFinePosition = 13488;
constexpr int kDealPlain = 18952;
constexpr int kCurveNamedByItself = 0x7FFFFFFF;
// This bit marks a reference to a time curve instead of a sampled channel; the other bits are the
// curve's index, so 0x8003 means curve 3.
constexpr int kCalculatedData = 0x8000;

bool IsSpeedCommand(int type) { return type == 13492 || type == 13493; }
bool IsPositionType(int type) { return type == 13486 || type == 13487 || type == 13489 || type == 13491; }

}  // namespace

// Adds an entry from the index of a ticked fine-position channel to that of its speed-command
// channel. Channels without a partner get no entry, and the map is not cleared first.
void CKYR2ViewOneTimeAdjustData::GetOvershootChannelInfo(QMap<int, int>* map, const QList<_stChannelSetting>& channels) {
  if (!map) return;
  bool axisSeen = false;
  for (int i = 0; i < channels.size(); ++i) {
    const _stChannelSetting& c = channels[i];
    if (c.Check == 0 || c.CuverType != kFinePosition) continue;
    // An axis with a system number, or a PLC axis with -1, counts at once. Any other channel
    // counts only after one of these, so the order of the list matters.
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
  // The first channel with the same system, axis name and a speed-command type wins.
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
  // One compared node with enough position curves is sufficient; the counts are not added up. A
  // key without a record counts as having no curves.
  for (int i = 0; i < m_arrCompareKeyList.size(); ++i) {
    const _stCompareNodeData* record = CompareRecordAt(i);
    if (GetPosCurveCount(record ? record->ChannelSettings : kNone) >= count) return 1;
  }
  return 0;
}

int CKYR2ViewOneTimeAdjustData::IsPosCurveSetting(int& reference) {
  // Negative references are sorted out first: -1 has the marker bit set too and would pass for a
  // time curve.
  if (reference < 0 || !(reference & kCalculatedData)) return IsPositionCurve(reference);
  const int k = reference & ~kCalculatedData;
  if (k >= m_TimeCurveSettings.Curves.size()) return 0;
  const _stSingleCurveSetting& time = m_TimeCurveSettings.Curves[k];
  if (!IsPositionCurve(time.ChannelNo1)) return 0;
  // A plain curve merely shows its first channel, so the caller's reference is replaced by it:
  // 0x8002 becomes 5 when curve 2 has ChannelNo1 5 and that is a position channel. For a curve
  // named by itself the reference stays.
  if (time.DealType == kDealPlain) {
    reference = time.ChannelNo1;
    return 1;
  }
  return time.DealType == kCurveNamedByItself ? 1 : 0;
}
