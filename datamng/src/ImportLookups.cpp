// Lookups over imported data sets: whether a channel is NC-sampled or
// imported, which set holds a channel or a curve, a set's record, sampled
// data and period, and the counts of sets and channels, for the node's own
// sets and for those of the nodes a compare node holds.

#include "KYR2ViewOneTimeAdjustData.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kCalculated = 0x8000;
constexpr int kSampleImported = 2;
// Answered when the period list has no entry at the computed position or holds zero there.
constexpr double kDefaultPeriodS = 0.0035;

bool SameSource(const _stNodeMsg& a, const _stNodeMsg& b) {
  return a.DataID == b.DataID && a.FunctionKind == b.FunctionKind && a.ProjectID == b.ProjectID;
}

// A calculated reference (0x8000 | n) stands for the first channel of time
// curve n, -1 when there is none; any other number is the channel itself.
int CalculatedFirstChannel(int channel, const QList<_stSingleCurveSetting>* time) {
  // The sign is tested first because -1 in two's complement also has bit 0x8000 set. 0x8002 gives
  // number 2 and so ChannelNo1 of time curve 2; that result is returned as it is and not resolved
  // a second time.
  if (channel < 0 || (channel & kCalculated) == 0) return channel;
  const int number = channel & ~kCalculated;
  return time && number < time->size() ? (*time)[number].ChannelNo1 : -1;
}

// Goes by the key list, not by the map: a record whose key is not listed is left out, and a key
// without a record adds nothing.
int ChannelCountOfSets(const QList<int>& keys, const QMap<int, _stCompareNodeData>& sets) {
  int total = 0;
  for (int key : keys) {
    auto it = sets.constFind(key);
    if (it != sets.constEnd()) total += static_cast<int>(it->ChannelSettings.size());
  }
  return total;
}

}  // namespace

// ---- By channel and by curve -------------------------------------------------

int CKYR2ViewOneTimeAdjustData::GetSamplingType(int channel, const _stNodeMsg* source) const {
  // Outside a compare node the channel is a direct index into ChannelSettings. In a compare node
  // it is the channel's number within its source node, so the entry must be searched for by source
  // and SrcChannelIndex together. 0 also answers missing data, a channel out of range, a missing
  // source and a failed search.
  if (!m_pMeasureCommonData) return 0;
  const QList<_stChannelSetting>& channels = m_pMeasureCommonData->ChannelSettings;
  if (channel < 0 || channel >= channels.size()) return 0;
  if (m_arrCompareKeyList.isEmpty()) return channels[channel].SampleType;
  if (!source) return 0;
  // The smaller of the two counts keeps the loop inside the list even if more channels are
  // reported as checked than there are settings.
  const qsizetype checked = std::min<qsizetype>(GetCheckedChannelCount(), channels.size());
  for (qsizetype i = 0; i < checked; ++i) {
    if (SameSource(channels[i].SrcNodeMsg, *source) && channels[i].SrcChannelIndex == channel) {
      return channels[i].SampleType;
    }
  }
  return 0;
}

namespace {

// The channel and source of curve n of a set; false when there is none.
// A calculated reference names a time curve, of the compared node of the
// curve's source in a compare node, else of the node itself.
template <typename CompareRecordOf>
bool ResolveCurve(const _stAllChCurveSettings* set, int index, const _stAllChCurveSettings& ownTime, bool comparing,
                  CompareRecordOf compareRecordOf, int& channel, _stNodeMsg& source) {
  // True says only that the curve exists. A calculated reference without a matching time curve, or
  // without a compared node, leaves channel at -1, and the callers rely on the range check in
  // GetSamplingType to turn that into their "none" answer.
  if (!set || index < 0 || index >= set->Curves.size()) return false;
  const _stSingleCurveSetting& curve = set->Curves[index];
  source = curve.SrcNodeMsg;
  channel = curve.ChannelNo1;
  if (comparing && channel >= 0 && (channel & kCalculated) != 0) {
    const _stCompareNodeData* record = compareRecordOf(curve.SrcNodeMsg);
    channel = CalculatedFirstChannel(channel, record ? &record->TimeSettings.Curves : nullptr);
  } else {
    channel = CalculatedFirstChannel(channel, &ownTime.Curves);
  }
  return true;
}

}  // namespace

int CKYR2ViewOneTimeAdjustData::GetSamplingType(int curve, int curveType) const {
  int channel = -1;
  _stNodeMsg source;
  // The cast is needed to call GetCurveSettings from a const method; the result is only read,
  // through a const pointer.
  if (!ResolveCurve(const_cast<CKYR2ViewOneTimeAdjustData*>(this)->GetCurveSettings(curveType), curve,
                    m_TimeCurveSettings, !m_arrCompareKeyList.isEmpty(),
                    [this](const _stNodeMsg& s) { return CompareRecordAt(GetCompareNodeIndex(s)); }, channel, source)) {
    return 0;
  }
  return GetSamplingType(channel, &source);
}

// Returns the position in the key list, not the key. The imported channels up to and including
// this one are counted, then each set's channel count is taken off until nothing is left, so the
// imported channels must stand in the same order as the keys.
int CKYR2ViewOneTimeAdjustData::GetImportIndex(int channel, const _stNodeMsg* source) const {
  if (GetSamplingType(channel, source) != kSampleImported) return -1;
  int k = 0;
  // With channels 0 to 3 sampled and 4 to 8 imported from sets of 3 and 2 channels, channel 7 is
  // the fourth imported one, so k is 4. The first set leaves 1, the second leaves -1, and the
  // answer is position 1.
  for (int i = 0; i <= channel; ++i) k += GetSamplingType(i, source) == kSampleImported ? 1 : 0;
  const QList<int>* keys = &m_arrImportKeyList;
  const QMap<int, _stCompareNodeData>* sets = &m_mapImport;
  if (!m_arrCompareKeyList.isEmpty()) {
    if (!source) return -1;
    const _stCompareNodeData* record = CompareRecordAt(GetCompareNodeIndex(*source));
    if (!record) return -1;
    keys = &record->ImportValues;
    sets = &record->ImportedNodes;
  }
  for (qsizetype p = 0; p < keys->size(); ++p) {
    auto it = sets->constFind((*keys)[p]);
    // A key without a record takes nothing off, and since k starts at 1 or more the search passes
    // over it.
    k -= it == sets->constEnd() ? 0 : static_cast<int>(it->ChannelSettings.size());
    if (k <= 0) return static_cast<int>(p);
  }
  return -1;
}

int CKYR2ViewOneTimeAdjustData::GetImportIndex(int curve, int curveType) const {
  int channel = -1;
  _stNodeMsg source;
  if (!ResolveCurve(const_cast<CKYR2ViewOneTimeAdjustData*>(this)->GetCurveSettings(curveType), curve,
                    m_TimeCurveSettings, !m_arrCompareKeyList.isEmpty(),
                    [this](const _stNodeMsg& s) { return CompareRecordAt(GetCompareNodeIndex(s)); }, channel, source)) {
    return -1;
  }
  return GetImportIndex(channel, &source);
}

// A null or negative compareIndex selects the node's own sets, otherwise those of that compared
// node, which must have sampled data. The pointer leads into the map's own record, so it must not
// be kept across a change to the map.
_stCompareNodeData* CKYR2ViewOneTimeAdjustData::GetImportData(int importIndex, const int* compareIndex) {
  QList<int>* keys = &m_arrImportKeyList;
  QMap<int, _stCompareNodeData>* sets = &m_mapImport;
  if (compareIndex && *compareIndex >= 0) {
    if (*compareIndex >= m_arrCompareKeyList.size()) return nullptr;
    const int key = m_arrCompareKeyList[*compareIndex];
    if (key == -1) return nullptr;
    auto it = m_mapCompare.find(key);
    if (it == m_mapCompare.end() || !it->SampledData) return nullptr;
    keys = &it->ImportValues;
    sets = &it->ImportedNodes;
  }
  if (importIndex < 0 || importIndex >= keys->size()) return nullptr;
  const int key = (*keys)[importIndex];
  // A key of -1 is treated as an empty place before any lookup.
  if (key == -1) return nullptr;
  auto it = sets->find(key);
  return it == sets->end() ? nullptr : &it.value();
}

double CKYR2ViewOneTimeAdjustData::GetImportPeriodms(int channel, const _stNodeMsg* source) {
  const int index = GetImportIndex(channel, source);
  // Without a source the index stays -1, which makes GetImportData look in the node's own sets. An
  // import index of -1 gives no set there, and so a period of 0.0.
  const int compare = source ? GetCompareNodeIndex(*source) : -1;
  const _stCompareNodeData* set = GetImportData(index, &compare);
  return set ? set->SamplingPeriod : 0.0;
}

double CKYR2ViewOneTimeAdjustData::GetImportPeriodms(int curve, int curveType) {
  int channel = -1;
  _stNodeMsg source;
  if (!ResolveCurve(GetCurveSettings(curveType), curve, m_TimeCurveSettings, !m_arrCompareKeyList.isEmpty(),
                    [this](const _stNodeMsg& s) { return CompareRecordAt(GetCompareNodeIndex(s)); }, channel, source)) {
    return 0.0;
  }
  const int index = GetImportIndex(channel, &source);
  const int compare = GetCompareNodeIndex(source);
  const _stCompareNodeData* data = GetImportData(index, &compare);
  return data ? data->SamplingPeriod : 0.0;
}

double CKYR2ViewOneTimeAdjustData::GetImportPeriodmsByIndex(int importIndex, const int* compareIndex) {
  const _stCompareNodeData* set = GetImportData(importIndex, compareIndex);
  return set ? set->SamplingPeriod : 0.0;
}

// Hands out the set's own block, not a copy, so the caller must not free it. On 0 both outputs are
// left untouched. The node's own sets are not checked for sampled data, so 1 can come with a null
// pointer.
int CKYR2ViewOneTimeAdjustData::GetImportCurveDataInfo(char*& data, unsigned long& length, int importIndex,
                                                       const int* compareIndex) {
  const _stCompareNodeData* set = GetImportData(importIndex, compareIndex);
  if (!set) return 0;
  data = set->SampledData;
  // A negative length would become a huge unsigned number, so it is raised to 0 first.
  length = static_cast<unsigned long>(std::max(set->SampledDataLength, 0));
  return 1;
}

int CKYR2ViewOneTimeAdjustData::IsSameNodeData(int channelA, int channelB) const {
  const qsizetype count = m_pMeasureCommonData ? m_pMeasureCommonData->ChannelSettings.size() : 0;
  if (channelA < 0 || channelA >= count || channelB < 0 || channelB >= count) return 0;
  // Two valid channels that are both not imported give -1 on each side and so count as the same
  // data.
  return GetImportIndex(channelA, static_cast<const _stNodeMsg*>(nullptr)) ==
                 GetImportIndex(channelB, static_cast<const _stNodeMsg*>(nullptr))
             ? 1
             : 0;
}

int CKYR2ViewOneTimeAdjustData::IsSameDataType(int channelA, int channelB) const {
  const QList<_stSingleCurveSetting>* time = &m_TimeCurveSettings.Curves;
  // A calculated reference that cannot be resolved becomes -1, which IsSameNodeData answers with
  // 0.
  return IsSameNodeData(CalculatedFirstChannel(channelA, time), CalculatedFirstChannel(channelB, time));
}

// ---- Counts ---------------------------------------------------------------

void CKYR2ViewOneTimeAdjustData::GetImportAttributeInfo(QList<double>& periods) const {
  // Appends without clearing, and skips keys that have no record, so the positions in periods
  // match the key list only if every key has one.
  for (int key : m_arrImportKeyList) {
    auto it = m_mapImport.constFind(key);
    if (it != m_mapImport.constEnd()) periods.append(it->SamplingPeriod);
  }
}

int CKYR2ViewOneTimeAdjustData::GetImportCount(const int* compareIndex) const {
  // No pointer means the node's own sets; an index that names no compared node gives 0, not the
  // own count.
  if (!compareIndex) return static_cast<int>(m_arrImportKeyList.size());
  if (*compareIndex < 0 || *compareIndex >= m_arrCompareKeyList.size()) return 0;
  auto it = m_mapCompare.constFind(m_arrCompareKeyList[*compareIndex]);
  return it == m_mapCompare.constEnd() ? 0 : static_cast<int>(it->ImportValues.size());
}

int CKYR2ViewOneTimeAdjustData::GetImportChannelSettingCount() const {
  return ChannelCountOfSets(m_arrImportKeyList, m_mapImport);
}

int CKYR2ViewOneTimeAdjustData::GetImportChannelSettingCount(int importIndex) const {
  if (importIndex < 0 || importIndex >= m_arrImportKeyList.size()) return 0;
  auto it = m_mapImport.constFind(m_arrImportKeyList[importIndex]);
  return it == m_mapImport.constEnd() ? 0 : static_cast<int>(it->ChannelSettings.size());
}

int CKYR2ViewOneTimeAdjustData::GetCompareImportChannelSettingCount(int compareIndex) const {
  // -1 means there is no such compared node, while 0 means a node whose sets hold no channels.
  if (compareIndex < 0 || compareIndex >= m_arrCompareKeyList.size()) return -1;
  auto it = m_mapCompare.constFind(m_arrCompareKeyList[compareIndex]);
  if (it == m_mapCompare.constEnd()) return -1;
  return ChannelCountOfSets(it->ImportValues, it->ImportedNodes);
}

// Every compare key counts as one, with or without a record; sets are added only for nodes with
// sampled data. Two such nodes with 2 and 0 sets give 2 + 2 + 0 = 4.
int CKYR2ViewOneTimeAdjustData::GetCompareImportCount() const {
  int count = static_cast<int>(m_arrCompareKeyList.size());
  for (int key : m_arrCompareKeyList) {
    auto it = m_mapCompare.constFind(key);
    if (it != m_mapCompare.constEnd() && it->SampledData) count += static_cast<int>(it->ImportValues.size());
  }
  return count;
}

_stCompareNodeData* CKYR2ViewOneTimeAdjustData::GetCompareNodeData(int compareIndex, int importIndex) {
  if (compareIndex < 0 || compareIndex >= m_arrCompareKeyList.size()) return nullptr;
  const int key = m_arrCompareKeyList[compareIndex];
  if (key == -1) return nullptr;
  auto it = m_mapCompare.find(key);
  if (it == m_mapCompare.end() || !it->SampledData) return nullptr;
  // Any negative importIndex asks for the compared node's own record instead of one of its sets.
  if (importIndex < 0) return &it.value();
  if (importIndex >= it->ImportValues.size()) return nullptr;
  auto set = it->ImportedNodes.find(it->ImportValues[importIndex]);
  return set == it->ImportedNodes.end() ? nullptr : &set.value();
}

// The curves come from the record that GetCompareNodeData selects. A curve type other than time,
// random error or circle falls to the random track curves.
int CKYR2ViewOneTimeAdjustData::GetCompareCurveCount(int compareIndex, int importIndex, int curveType) {
  const _stCompareNodeData* record = GetCompareNodeData(compareIndex, importIndex);
  if (!record) return 0;
  const _stAllChCurveSettings& set = curveType == CURVE_TIME           ? record->TimeSettings
                                     : curveType == CURVE_RANDOM_ERROR ? record->RandomErrorSettings
                                     : curveType == CURVE_CIRCLE       ? record->CircleSettings
                                                                       : record->RandomTrackSettings;
  int count = 0;
  for (const _stSingleCurveSetting& curve : set.Curves) {
    // With -1 the count takes the curves of this compared node that are not imported; otherwise it
    // takes those whose channel belongs to the given set.
    if (importIndex != -1) {
      count += GetImportIndex(curve.ChannelNo1, &curve.SrcNodeMsg) == importIndex ? 1 : 0;
    } else {
      count += GetCompareNodeIndex(curve.SrcNodeMsg) == compareIndex &&
                       GetSamplingType(curve.ChannelNo1, &curve.SrcNodeMsg) != kSampleImported
                   ? 1
                   : 0;
    }
  }
  return count;
}

// ---- Sampling periods -------------------------------------------------------

double CKYR2ViewOneTimeAdjustData::GetSamplingPriodS(const QList<double>* periods, int compareIndex, int importIndex) const {
  // Every value below -1 is read as -1, the node's own period, so the sums below need to handle
  // just that one case.
  if (importIndex < -1) importIndex = -1;
  QList<double> built;
  if (!periods) {
    GetDataNodeSamplingCycle(built);
    periods = &built;
  }
  qsizetype position = 0;
  if (compareIndex < 0) {
    // The list starts with the node's own period, followed by its sets, so -1 maps to 0 and set 0
    // to 1.
    position = importIndex + 1;
  } else {
    position = -1;
    const int last = std::min(compareIndex, static_cast<int>(m_arrCompareKeyList.size()) - 1);
    for (int j = 0; j <= last; ++j) {
      // Each compared node takes one place plus one per set. If node 0 has 2 sets, node 1 itself
      // is at -1 + 3 + 1 = 3 and its set 0 at -1 + 3 + 2 = 4.
      position += j == compareIndex ? importIndex + 2 : GetImportCount(&j) + 1;
    }
  }
  if (position < 0 || position >= periods->size()) return kDefaultPeriodS;
  const double value = (*periods)[position];
  // Also replaces a stored zero, so a caller can divide by the result when the default applies.
  return std::fabs(value) < std::numeric_limits<double>::epsilon() ? kDefaultPeriodS : value;
}

double CKYR2ViewOneTimeAdjustData::GetUserSamplingPeriodms(int compareIndex) const {
  if (compareIndex >= 0 && compareIndex < m_arrCompareKeyList.size()) {
    // QMap::value answers a key without a record with a default-built one, so the result is then
    // the struct's initial period.
    return m_mapCompare.value(m_arrCompareKeyList[compareIndex]).SamplingPeriod;
  }
  return m_pMeasureCommonData ? m_pMeasureCommonData->UserSamplingPeriod : 0.0;
}

int CKYR2ViewOneTimeAdjustData::IsCompareNodeUserSamplingPeriod(int compareIndex) const {
  if (compareIndex < 0 || compareIndex >= m_arrCompareKeyList.size()) return 0;
  return m_mapCompare.value(m_arrCompareKeyList[compareIndex]).HasSamplingPeriod;
}
