// Display texts of compared channels and curves: a compared channel's text
// with "(*)" for a reserved channel, the text of a curve's data channel, a
// time curve's name from its channels and its processing (deal) type.

#include "KYR2ViewOneTimeAdjustData.h"

#include "CompareSupport.h"


namespace {

const QString kReservedMark = QStringLiteral("(*)");
constexpr int kCurveNamedByItself = 0x7FFFFFFF;
constexpr int kCalculatedData = 0x8000;

using datamng::LangText;

// Slots other than 0 and 1 give the third channel, so callers keep the slot within 0 to 2.
int DataChannel(const _stSingleCurveSetting& curve, int slot) {
  return slot == 0 ? curve.ChannelNo1 : slot == 1 ? curve.ChannelNo2 : curve.ChannelNo3;
}


}  // namespace

// The flags are indexed by channel number; a channel beyond the end of the list counts as not
// reserved.
int CKYR2ViewOneTimeAdjustData::IsChannelReserved(int channelNo) const {
  const QList<int>& flags = m_TimeCurveSettings.CurveReverseSettings;
  return channelNo >= 0 && channelNo < flags.size() && flags[channelNo] == 1 ? 1 : 0;
}

int CKYR2ViewOneTimeAdjustData::IsCompareChannelReserved(const _stNodeMsg& node, int channelNo) const {
  const _stCompareNodeData* record = CompareRecordAt(GetCompareNodeIndex(node));
  // Here the flags come from the record's copy of the compared node's settings, not from this
  // node's. A record without sampled data has no reserved channels.
  if (!record || !record->SampledData || record->SampledDataLength <= 0) return 0;
  const QList<int>& flags = record->TimeSettings.CurveReverseSettings;
  return channelNo >= 0 && channelNo < flags.size() && flags[channelNo] == 1 ? 1 : 0;
}

QString CKYR2ViewOneTimeAdjustData::GetCompareChannelName(int channelNo, const _stNodeMsg& node) {
  // The number is the channel's index in its source node, not its place in the joined channel
  // list.
  const _stChannelSetting* channel = GetCompareChannelSetting(node, channelNo);
  if (!channel) return {};
  const QString text = GetOneDataStr(channel, 1);
  return IsCompareChannelReserved(node, channelNo) ? kReservedMark + text : text;
}

// Unlike GetCompareChannelName, this takes the index directly into this node's channel list and
// uses this node's own reserve flags.
QString CKYR2ViewOneTimeAdjustData::GetChannelName(int index) {
  if (!m_pMeasureCommonData || index < 0 || index >= m_pMeasureCommonData->ChannelSettings.size()) return {};
  const QString text = GetOneDataStr(&m_pMeasureCommonData->ChannelSettings[index], 1);
  return IsChannelReserved(index) ? kReservedMark + text : text;
}

QString CKYR2ViewOneTimeAdjustData::GetCompareDataStr(int curveNo, int dataChannel, int markFlag) {
  if (curveNo < 0 || curveNo >= m_TimeCurveSettings.Curves.size() || dataChannel < 0 || dataChannel > 2) return {};
  const _stSingleCurveSetting& curve = m_TimeCurveSettings.Curves[curveNo];
  const int number = DataChannel(curve, dataChannel);
  const _stChannelSetting* channel = GetCompareChannelSetting(curve.SrcNodeMsg, number);
  if (!channel) return {};
  const QString text = GetOneDataStr(channel, 1);
  // The mark is added only on request, so a caller can also get the bare text of a reserved
  // channel.
  return markFlag && IsCompareChannelReserved(curve.SrcNodeMsg, number) ? kReservedMark + text : text;
}

QString CKYR2ViewOneTimeAdjustData::GetTimeCompareCurveName(int curveNo) {
  if (curveNo < 0 || curveNo >= m_TimeCurveSettings.Curves.size()) return {};
  const _stSingleCurveSetting curve = m_TimeCurveSettings.Curves[curveNo];
  return CompareCurveName(curve, curve.SrcNodeMsg);
}

// The index is the curve's own number within the given node, not its place in the joined list; an
// unknown curve gives an empty name.
QString CKYR2ViewOneTimeAdjustData::GetCalcDataName(int index, const _stNodeMsg& node) {
  const _stSingleCurveSetting* curve = GetCompareTimeCurveSetting(node, index);
  return curve ? CompareCurveName(*curve, node) : QString();
}

QString CKYR2ViewOneTimeAdjustData::CompareCurveName(const _stSingleCurveSetting& curve, const _stNodeMsg& source) {
  // A name typed by the user, or a curve that is named by itself, is returned as it stands,
  // without marks or channel texts.
  if (curve.DealType == kCurveNamedByItself || curve.IsCurveNameEdit == 1) return curve.CurveName;
  QString texts[3];
  for (int slot = 0; slot < 3; ++slot) {
    const _stChannelSetting* channel = GetCompareChannelSetting(source, DataChannel(curve, slot));
    // A slot whose channel is not found stays empty and is still passed on, so the deal type
    // decides which texts matter.
    if (channel) texts[slot] = GetOneDataStr(channel, 1);
  }
  // Only the first channel carries the mark: for a reserved first channel the texts are "(*)A",
  // "B" and "C".
  if (IsCompareChannelReserved(source, curve.ChannelNo1)) texts[0] = kReservedMark + texts[0];
  return GetDealTypeDataName(texts[0], texts[1], texts[2], curve.DealType);
}

// The curve supplies just the channel number; the text is looked up in the node passed in, so one
// curve can be named for different compared nodes.
QString CKYR2ViewOneTimeAdjustData::GetAxisCurveName(const _stNodeMsg& node, int curveNo, int dataChannel) {
  const _stSingleCurveSetting* curve = GetCurveSetting(curveNo, CURVE_RANDOM_TRACK);
  if (!curve || dataChannel < 0 || dataChannel > 2) return {};
  const int number = DataChannel(*curve, dataChannel);
  // The sign is tested first because negative numbers have the marker bit set as well. The XOR
  // then clears the bit, which is known to be set: 0x8002 becomes curve 2.
  if (number >= 0 && (number & kCalculatedData)) return GetCalcDataName(number ^ kCalculatedData, node);
  return GetCompareChannelName(number, node);
}

