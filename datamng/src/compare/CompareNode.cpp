// The compare map of a compare node (types 119-121): one record per
// compared node, keyed by its packed identity, in the order of the compare
// key list. Each record holds a copy of what the graph needs of its node;
// the compare node's own curve sets and channel list are rebuilt from the
// records, and their sampled data is joined in the sampling buffer
// (JoinedSampledData.cpp).

#include "KYR2ViewOneTimeAdjustData.h"

#include "CompareSupport.h"

#include <algorithm>
#include <cstring>

namespace {

// An imported data set held by a compare record: its own copy of the raw
// data, the compared node's name and text, and no link into its source.
_stCompareNodeData CopyImportedSet(const _stCompareNodeData& source, const QString& name, const QString& text,
                                   bool& ok) {
  // The plain copy still points at the source's blocks, so these pointers are cleared before
  // anything can fail. Otherwise releasing a half-made copy would free memory that belongs to the
  // source node. The nested import sets are dropped, which keeps the copy one level deep.
  _stCompareNodeData copy = source;
  copy.NodeName = name;
  copy.ProjectName = text;
  copy.SampledData = nullptr;
  copy.SampledDataLength = 0;
  copy.SourceData = nullptr;
  copy.ImportedNodes.clear();
  copy.ImportValues.clear();
  if (source.SampledData && source.SampledDataLength > 0) {
    copy.SampledData = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(source.SampledDataLength);
    if (!copy.SampledData) {
      ok = false;
      return copy;
    }
    std::memcpy(copy.SampledData, source.SampledData, static_cast<std::size_t>(source.SampledDataLength));
    copy.SampledDataLength = source.SampledDataLength;
  }
  // The source text too: the record frees it with the set.
  if (source.SourceData) {
    const std::int64_t length = static_cast<std::int64_t>(std::strlen(source.SourceData));
    copy.SourceData = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(length);
    if (!copy.SourceData) {
      ok = false;
      return copy;
    }
    std::memcpy(copy.SourceData, source.SourceData, static_cast<std::size_t>(length));
  }
  return copy;
}

using datamng::SameNode;

// The sampling type of an imported channel.
constexpr int kSampleImported = 2;

}  // namespace

// The low 16 bits hold the first member, the next 8 the second and the top 8 the third: 0x02010005
// gives 5, 1 and 2. The key is shifted as unsigned so that a set top bit does not spread. -1
// stands for no node and gives an empty identity.
_stNodeMsg CKYR2ViewOneTimeAdjustData::ChangeKeyToNodeInfo(int key) {
  if (key == -1) return {};
  const auto bits = static_cast<std::uint32_t>(key);
  return _stNodeMsg{static_cast<int>(bits & 0xFFFF), static_cast<int>((bits >> 16) & 0xFF),
                    static_cast<int>((bits >> 24) & 0xFF)};
}

// Returns null for an index out of range, for the key -1 and for a key without a record; in the
// last two cases *key is still filled. The pointer leads into m_mapCompare and must not be kept
// across a change of the map.
const _stCompareNodeData* CKYR2ViewOneTimeAdjustData::CompareRecordAt(int index, int* key) const {
  if (index < 0 || index >= m_arrCompareKeyList.size()) return nullptr;
  const int k = m_arrCompareKeyList[index];
  if (key) *key = k;
  if (k == -1) return nullptr;
  auto it = m_mapCompare.constFind(k);
  return it == m_mapCompare.constEnd() ? nullptr : &it.value();
}

int CKYR2ViewOneTimeAdjustData::IsNodeComparing(const _stNodeMsg& node) const {
  // Only random path nodes with nonzero data and project numbers can be compared; others are
  // refused before a key is made.
  if (node.FunctionKind != NODEKIND_RANDOM_PATH || node.DataID == 0 || node.ProjectID == 0) return 0;
  const int key = ChangeNodeInfoToKey(node);
  return key != -1 && m_arrCompareKeyList.contains(key) ? 1 : 0;
}

int CKYR2ViewOneTimeAdjustData::AddRandomCurveSettingToMap(CKYR2ViewOneTimeAdjustData* node, const _stNodeMsg& msg,
                                                          _stCompareNodeData* record) {
  if (!node || !record) return 0;
  // The curves are copied and stamped with the identity of their node. After the curves of several
  // nodes are joined, this stamp is what leads from a curve back to its node and record.
  record->RandomTrackSettings = node->m_RandomTrackCurveSettings;
  const int count = node->GetCurveCount(CURVE_RANDOM_TRACK);
  for (int i = 0; i < count && i < record->RandomTrackSettings.Curves.size(); ++i) {
    record->RandomTrackSettings.Curves[i].SrcNodeMsg = msg;
  }
  return 1;
}

int CKYR2ViewOneTimeAdjustData::AddTimeCurveSettingToMap(CKYR2ViewOneTimeAdjustData* node, const _stNodeMsg& msg,
                                                        _stCompareNodeData* record) {
  if (!node || !record) return 0;
  record->TimeSettings = node->m_TimeCurveSettings;
  const int count = node->GetCurveCount(CURVE_TIME);
  for (int i = 0; i < count && i < record->TimeSettings.Curves.size(); ++i) record->TimeSettings.Curves[i].SrcNodeMsg = msg;
  return 1;
}

// Copies the ticked channels and the sampling figures into the record. As unticked channels are
// left out, positions shift: with channels 0 and 2 ticked, the record holds two entries whose
// SrcChannelIndex is 0 and 2. Curves keep naming channels by the source index, so lookups must go
// through it.
int CKYR2ViewOneTimeAdjustData::AddChannelSettingToMap(CKYR2ViewOneTimeAdjustData* node, const _stNodeMsg& msg,
                                                      _stCompareNodeData* record) {
  if (!node || !record || !node->m_pMeasureCommonData) return 0;
  _stMeasurementCommonData& common = *node->m_pMeasureCommonData;
  for (int j = 0; j < common.ChannelSettings.size(); ++j) {
    _stChannelSetting& channel = common.ChannelSettings[j];
    if (!channel.Check) continue;
    // A channel of NC-sampled data that does not say so yet: the only
    // change made to the source node.
    if (channel.SampleType == 0 && node->m_arrCompareKeyList.isEmpty() &&
        (node->m_nNodeExtendInfo == 1 || node->m_nNodeExtendInfo == 2)) {
      channel.SampleType = 1;
    }
    _stChannelSetting copy = channel;
    copy.SrcNodeMsg = msg;
    copy.SrcChannelIndex = j;
    record->ChannelSettings.append(copy);
  }
  record->MCPPeriod = common.InSamplingCycle;
  record->SamplingInterval = common.MCPInterval;
  record->SamplingTime = common.InSamplingTime;
  // Only the pointer is taken here. AddCurveOneTimeDataToMap then has CopyToSamplingBuffer join
  // the samples into the compare node's buffer.
  record->SampledData = common.SampledData;
  record->SampledDataLength = common.SampledData ? common.SampledDataLength : 0;
  if (node->m_nNodeExtendInfo == 2) {
    record->HasSamplingPeriod = 1;
    record->SamplingPeriod = common.UserSamplingPeriod;
  }
  return 1;
}

// Appends the key alone, without the checks of AddCurveOneTimeDataToMap. Until a record is stored
// for it, CompareRecordAt returns null for this entry.
int CKYR2ViewOneTimeAdjustData::AddNodeKey(_stNodeMsg msg) {
  m_arrCompareKeyList.append(ChangeNodeInfoToKey(msg));
  return 1;
}

// Takes one more node into the comparison. The record is built in a local variable and its data
// joined first; the key list and the map are changed for good only after that has worked. A
// refusal returns 0 and leaves both as they were.
int CKYR2ViewOneTimeAdjustData::AddCurveOneTimeDataToMap(CKYR2ViewOneTimeAdjustData* node, QString text,
                                                        _stNodeMsg msg) {
  if (!node || node == this || text.isEmpty() || !node->m_pMeasureCommonData) return 0;
  if (m_nNodeType == kNodeCompareCircle && !node->m_pMeasureCircleData) return 0;
  const int key = ChangeNodeInfoToKey(msg);
  // A second entry of one key would leave two slices for one record; the
  // ninth node is beyond what a compare node holds.
  if (key == -1 || m_arrCompareKeyList.contains(key) || m_arrCompareKeyList.size() >= kMaxComparedNodes) return 0;
  const QString name = node->GetNodeName(1);
  if (name.isEmpty()) return 0;
  const _stMeasurementCommonData& source = *node->m_pMeasureCommonData;
  // A node without samples is accepted, but a negative length, or a length without data, is not,
  // because the copy relies on the two agreeing.
  if (source.SampledDataLength < 0 || (source.SampledDataLength > 0 && !source.SampledData)) return 0;

  _stCompareNodeData record;
  record.NodeName = name;
  record.ProjectName = text;
  record.ModeType = source.ModeType;
  record.NcSubSysInfo = static_cast<int>(node->m_nSubSysInfo);
  if (m_nNodeType == kNodeCompareCircle) {
    record.Reserve1 = node->m_pMeasureCircleData->CurveArcRadius;
    record.Reserve2 = node->m_pMeasureCircleData->CurveSpeed;
    if (node->IsATSProject()) {
      // Both axis names travel in one field, split by a control character that does not normally
      // occur in a name.
      record.Reserve3 = node->m_pMeasureCircleData->Header.DlgAxisNameFir + QChar(0x0006) +
                        node->m_pMeasureCircleData->Header.DlgAxisNameSec;
    }
  }
  AddRandomCurveSettingToMap(node, msg, &record);
  AddTimeCurveSettingToMap(node, msg, &record);
  AddChannelSettingToMap(node, msg, &record);

  bool copied = true;
  record.ImportValues = node->m_arrImportKeyList;
  // The loop ends at the first copy that fails. The unfinished set is stored as well, so that the
  // release below also reaches the blocks it already has.
  for (auto it = node->m_mapImport.constBegin(); it != node->m_mapImport.constEnd() && copied; ++it) {
    record.ImportedNodes.insert(it.key(), CopyImportedSet(it.value(), name, text, copied));
  }
  _stUnitInfo units;
  node->GetUnitSettingInfo(units, nullptr);
  record.UnitInput = units.InputUnit;
  record.UnitDisplay = units.DisplayUnit;

  // Join the data before the compare node changes: a node whose data cannot
  // be joined is refused and the compare node stays as it was.
  m_arrCompareKeyList.append(key);
  if (!copied || !CopyToSamplingBuffer(record, key)) {
    m_arrCompareKeyList.removeLast();
    // The record is about to be dropped without having reached the map, so its import copies must
    // be freed by hand here.
    ReleaseImportData(record.ImportValues, record.ImportedNodes);
    RepointCompareSlices();
    return 0;
  }
  // The key was in the list only for the joining. It is taken off again so that
  // SetGraphicOperation works on the nodes present before this one.
  m_arrCompareKeyList.removeLast();
  SetGraphicOperation(node);
  m_arrCompareKeyList.append(key);
  // From here on the stored record holds the import copies, and DelMapCurveData releases them.
  m_mapCompare.insert(key, record);
  RepointCompareSlices();
  // Must come before BuildCompareOneTimeData, which clears the curve that the circle scale is
  // taken from.
  UpdateRoundScaleToCompareMap();
  SetCurveOffSet();
  return BuildCompareOneTimeData(1);
}

// Rebuilds the compare node's own curves and channels from nothing, in the order of the key list.
// Changes made only to the own curves are lost here unless SaveCompareCurveGraphSetting has put
// them into the records before.
int CKYR2ViewOneTimeAdjustData::BuildCompareOneTimeData(int flag) {
  m_RandomTrackCurveSettings.Curves.clear();
  m_TimeCurveSettings.Curves.clear();
  if (m_pMeasureCommonData) m_pMeasureCommonData->ChannelSettings.clear();
  int trackCount = 0;
  int timeCount = 0;
  for (int i = 0; i < m_arrCompareKeyList.size(); ++i) {
    SetCompareNodeCurveSetting(i, trackCount, kNodeCompareRandomPath, flag);
    SetCompareNodeCurveSetting(i, timeCount, kNodeCompareTime, flag);
    const _stCompareNodeData* record = CompareRecordAt(i);
    if (record && m_pMeasureCommonData) m_pMeasureCommonData->ChannelSettings.append(record->ChannelSettings);
  }
  return 1;
}

// Takes a node out of the comparison and rebuilds the own curve sets from the remaining records.
// Returns 0 without a change to the list or map when the node is not in the map or its slice
// cannot be cut.
int CKYR2ViewOneTimeAdjustData::DelMapCurveData(_stNodeMsg msg) {
  const int key = ChangeNodeInfoToKey(msg);
  if (key == -1 || !m_mapCompare.contains(key)) return 0;
  // The slice first: when it cannot be cut, the record stays whole.
  if (!DeleteFromSamplingBuffer(key)) return 0;
  _stCompareNodeData& record = m_mapCompare[key];
  // The import copies are released while the record still exists; the reference is no longer valid
  // once the map entry is removed.
  ReleaseImportData(record.ImportValues, record.ImportedNodes);
  m_arrCompareKeyList.removeAll(key);
  m_mapCompare.remove(key);
  return BuildCompareOneTimeData(0);
}

// Gives the number of curves there would be with the given node added. -1 means no node, -2 a kind
// that cannot be compared.
int CKYR2ViewOneTimeAdjustData::GetCompareNodeCurveCount(CKYR2ViewOneTimeAdjustData* node, int functionKind) {
  if (!node) return -1;
  int type = 0;
  switch (functionKind) {
    case NODEKIND_TIME:
    case NODEKIND_TAP: type = CURVE_TIME; break;
    case NODEKIND_CIRCLE:
    case NODEKIND_RANDOM_PATH: type = CURVE_RANDOM_TRACK; break;
    default: return -2;
  }
  const int own = node->GetCurveCount(type);
  const int ours = GetCurveCount(type);
  // Negative counts are taken as 0, so an error value does not reduce the sum: -1 and 3 give 3.
  return std::max(own, 0) + std::max(ours, 0);
}

// The result is the node's position in the key list, the same index CompareRecordAt takes, or -1
// when the node is not compared.
int CKYR2ViewOneTimeAdjustData::GetCompareNodeIndex(const _stNodeMsg& node) const {
  const int key = ChangeNodeInfoToKey(node);
  return key == -1 ? -1 : static_cast<int>(m_arrCompareKeyList.indexOf(key));
}

int CKYR2ViewOneTimeAdjustData::GetCompareNodeIndex(int curveNo, int curveType) {
  const _stSingleCurveSetting* curve = curveType < 0 ? nullptr : GetCurveSetting(curveNo, curveType);
  return curve ? GetCompareNodeIndex(curve->SrcNodeMsg) : -1;
}

// For a bad index or an empty entry the caller's node is left as it was, so it should hold a
// sensible value beforehand.
void CKYR2ViewOneTimeAdjustData::GetChannelNodeInfo(_stNodeMsg& node, int index) const {
  if (index < 0 || index >= m_arrCompareKeyList.size() || m_arrCompareKeyList[index] == -1) return;
  node = ChangeKeyToNodeInfo(m_arrCompareKeyList[index]);
}

_stNodeMsg CKYR2ViewOneTimeAdjustData::GetNodeMsg(int curveNo, int curveType) {
  const _stSingleCurveSetting* curve = curveType < 0 ? nullptr : GetCurveSetting(curveNo, curveType);
  return curve ? curve->SrcNodeMsg : _stNodeMsg{};
}

void CKYR2ViewOneTimeAdjustData::GetCompareNodeData(_stCompareNodeData* out, int index) const {
  const _stCompareNodeData* record = CompareRecordAt(index);
  // A plain copy: its data pointers are those of the record, so the caller must not free them.
  // Without a record the output is left unchanged.
  if (out && record) *out = *record;
}

int CKYR2ViewOneTimeAdjustData::GetCompareNodeData(const _stNodeMsg& node, _stCompareNodeData& out) const {
  for (int i = 0; i < m_arrCompareKeyList.size(); ++i) {
    if (m_arrCompareKeyList[i] == -1 || !SameNode(ChangeKeyToNodeInfo(m_arrCompareKeyList[i]), node)) continue;
    if (const _stCompareNodeData* record = CompareRecordAt(i)) out = *record;
    // The index is returned even when the key has no record; the output then keeps its former
    // content.
    return i;
  }
  return -1;
}

// Gives the curve set that fits this node's own type. The pointer leads into the stored record, so
// changes through it go straight to the compare map.
_stAllChCurveSettings* CKYR2ViewOneTimeAdjustData::GetCompareAllCurveSettingData(int index) {
  if (index < 0 || index >= m_arrCompareKeyList.size()) return nullptr;
  // The range check relies on the three compare types being consecutive numbers, with random path
  // first and circle last.
  if (m_nNodeType < kNodeCompareRandomPath || m_nNodeType > kNodeCompareCircle) return nullptr;
  _stCompareNodeData& record = m_mapCompare[m_arrCompareKeyList[index]];
  switch (m_nNodeType) {
    case kNodeCompareRandomPath: return &record.RandomTrackSettings;
    case kNodeCompareTime: return &record.TimeSettings;
    default: return &record.CircleSettings;
  }
}

// Searches the joined list by node and source index. A node with ticked channels 0 and 2 has its
// channel 2 at the second place of its part, so the source index cannot be used as a list
// position.
_stChannelSetting* CKYR2ViewOneTimeAdjustData::GetCompareChannelSetting(const _stNodeMsg& node, int sourceIndex) {
  if (!m_pMeasureCommonData) return nullptr;
  for (_stChannelSetting& channel : m_pMeasureCommonData->ChannelSettings) {
    if (SameNode(channel.SrcNodeMsg, node) && channel.SrcChannelIndex == sourceIndex) return &channel;
  }
  return nullptr;
}

// Compares the curve's stored number within the node, since the curves of several nodes may share
// the same number.
_stSingleCurveSetting* CKYR2ViewOneTimeAdjustData::GetCompareTimeCurveSetting(const _stNodeMsg& node, int curveNo) {
  for (_stSingleCurveSetting& curve : m_TimeCurveSettings.Curves) {
    if (SameNode(curve.SrcNodeMsg, node) && curve.No == curveNo) return &curve;
  }
  return nullptr;
}

// Narrows the result of the other overload to one compared node: that one picks the curves by
// import set, and this one keeps those stamped with the node's identity. The indexes refer to the
// joined curve set, not to the node's own.
void CKYR2ViewOneTimeAdjustData::GetNodeCurveIndex(int index, int importSet, QList<unsigned>& out, int curveType) {
  out.clear();
  const _stAllChCurveSettings* set = curveType < 0 || curveType == 4 ? nullptr : GetCurveSettings(curveType);
  if (!set || index < 0 || index >= m_arrCompareKeyList.size()) return;
  const _stNodeMsg node = ChangeKeyToNodeInfo(m_arrCompareKeyList[index]);
  QList<unsigned> all;
  GetNodeCurveIndex(importSet, all, curveType);
  for (unsigned i : std::as_const(all)) {
    if (SameNode(set->Curves[static_cast<int>(i)].SrcNodeMsg, node)) out.append(i);
  }
}

void CKYR2ViewOneTimeAdjustData::GetNodeCurveIndex(int importSet, QList<unsigned>& out, int curveType) {
  out.clear();
  const _stAllChCurveSettings* set = curveType < 0 || curveType == 4 ? nullptr : GetCurveSettings(curveType);
  if (!set) return;
  for (int i = 0; i < set->Curves.size(); ++i) {
    const _stSingleCurveSetting& curve = set->Curves[i];
    // Set -1: the curves whose first channel is not imported (also one not
    // found); set m: those whose first channel belongs to import set m.
    const bool taken = importSet == -1 ? GetSamplingType(curve.ChannelNo1, &curve.SrcNodeMsg) != kSampleImported
                                       : GetImportIndex(curve.ChannelNo1, &curve.SrcNodeMsg) == importSet;
    if (taken) out.append(static_cast<unsigned>(i));
  }
}

// Writes the graph settings of the joined curves back into the records. One counter runs on across
// the records: with 3 and 2 curves, the first record takes own curves 0 to 2 and the second 3 and
// 4. This holds only while the own curves stand in key list order, as BuildCompareOneTimeData
// walks them.
void CKYR2ViewOneTimeAdjustData::SaveCompareCurveGraphSetting(int compareType) {
  _stAllChCurveSettings& own = compareType == kNodeCompareRandomPath ? m_RandomTrackCurveSettings : m_TimeCurveSettings;
  int c = 0;
  for (int key : std::as_const(m_arrCompareKeyList)) {
    auto it = m_mapCompare.find(key);
    // Without a record the number of curves to skip is unknown, so the later records can no longer
    // be matched and the walk ends.
    if (it == m_mapCompare.end()) return;
    _stAllChCurveSettings& set = compareType == kNodeCompareRandomPath ? it->RandomTrackSettings : it->TimeSettings;
    for (int k = 0; k < set.Curves.size() && c < own.Curves.size(); ++k, ++c) set.Curves[k] = own.Curves[c];
    *GetCurveColorEntry(set, -1) = *GetCurveColorEntry(own, -1);
  }
}

// Copies scaling and centre from the first own curve to the first curve of each record, so that
// the compared circles are drawn alike. Further curves of a record are not touched, and before the
// first node is built there is no curve to copy from.
void CKYR2ViewOneTimeAdjustData::UpdateRoundScaleToCompareMap() {
  if (m_nNodeType != kNodeCompareCircle || m_arrCompareKeyList.isEmpty() || m_RandomTrackCurveSettings.Curves.isEmpty()) {
    return;
  }
  const _stSingleCurveSetting& from = m_RandomTrackCurveSettings.Curves.first();
  for (_stCompareNodeData& record : m_mapCompare) {
    if (record.RandomTrackSettings.Curves.isEmpty()) continue;
    _stSingleCurveSetting& to = record.RandomTrackSettings.Curves.first();
    to.AutoScaling = from.AutoScaling;
    to.Xdiv = from.Xdiv;
    to.Ydiv = from.Ydiv;
    to.Rcompesation = from.Rcompesation;
    to.ProtrusionMeasurement = from.ProtrusionMeasurement;
    to.AutoCenterCoordinate = from.AutoCenterCoordinate;
    to.XcenterCoordinate = from.XcenterCoordinate;
    to.YcenterCoordinate = from.YcenterCoordinate;
  }
}
