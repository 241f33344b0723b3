// The joined sampled data of a compare node: the compared nodes' sampled
// texts end to end in key-list order in one buffer that grows in steps of
// 5 MiB, each record pointing at its slice; the channel positions and the
// column numbers of compared channels in the joined data; the time offsets
// of compared nodes.
//
// The buffer is held with malloc/realloc so that growing a large block moves
// pages instead of copying bytes; one zero byte always follows the joined
// data, and every byte beyond it is zero.

#include "KYR2ViewOneTimeAdjustData.h"

#include "CompareSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using datamng::SameNode;

}  // namespace

// Works out every slice again from the record lengths and the key order, so both must be right
// before the call. It is needed whenever the block may have moved or a slice has gone. Lengths
// 100, 0 and 50 give offset 0, a null pointer and offset 100.
void CKYR2ViewOneTimeAdjustData::RepointCompareSlices() {
  if (m_pMeasureCommonData && m_pSamplingBuffer) m_pMeasureCommonData->SampledData = m_pSamplingBuffer;
  std::int64_t offset = 0;
  for (int key : std::as_const(m_arrCompareKeyList)) {
    auto it = m_mapCompare.find(key);
    if (it == m_mapCompare.end()) continue;
    it->SampledData = m_pSamplingBuffer && it->SampledDataLength > 0 ? m_pSamplingBuffer + offset : nullptr;
    offset += it->SampledDataLength;
  }
}

// Appends the record's text to the joined data, then makes the record point at its slice instead
// of the caller's bytes. Those bytes must lie outside the joined buffer, since realloc may move
// the block before they are read. The early returns of 0 leave buffer and lengths as they were.
int CKYR2ViewOneTimeAdjustData::CopyToSamplingBuffer(_stCompareNodeData& record, int key) {
  if (!m_pMeasureCommonData || record.SampledDataLength < 0 || (record.SampledDataLength > 0 && !record.SampledData)) {
    return 0;
  }
  const std::int64_t old = m_pSamplingBuffer ? m_pMeasureCommonData->SampledDataLength : 0;
  const std::int64_t joined = old + record.SampledDataLength;
  // Leaves one step of headroom below the int maximum, so that the size rounded up to whole steps
  // still fits into m_nSamplingBufferSize.
  if (joined > std::numeric_limits<int>::max() - kSamplingBufferStep) return 0;
  // The joined length changes only once the memory for it is there.
  if (!m_pSamplingBuffer || joined > m_nSamplingBufferSize) {
    // Rounds up to whole steps, with at least one. With 5 MiB steps, 6 MiB of joined data gives 2
    // steps and a 10 MiB block; an empty first record still gets 5 MiB.
    const std::int64_t steps = std::max<std::int64_t>(1, (joined + kSamplingBufferStep - 1) / kSamplingBufferStep);
    const std::int64_t size = steps * kSamplingBufferStep;
    // The extra byte holds the closing zero and isn't counted in the buffer size. The result goes
    // to a local first, because a failed realloc returns null and leaves the old block valid.
    auto* block = static_cast<char*>(std::realloc(m_pSamplingBuffer, static_cast<std::size_t>(size) + 1));
    if (!block) return 0;
    // realloc leaves the added part uninitialised. Clearing from the end of the old data through
    // the extra byte keeps the rule that only zeros follow the joined data.
    std::memset(block + old, 0, static_cast<std::size_t>(size + 1 - old));
    m_pSamplingBuffer = block;
    m_nSamplingBufferSize = static_cast<int>(size);
    // The block may have moved, so the pointers of the records joined earlier have to be set
    // again.
    RepointCompareSlices();
  }
  if (record.SampledDataLength > 0) {
    std::memcpy(m_pSamplingBuffer + old, record.SampledData, static_cast<std::size_t>(record.SampledDataLength));
  }
  m_pMeasureCommonData->SampledData = m_pSamplingBuffer;
  m_pMeasureCommonData->SampledDataLength = static_cast<int>(joined);
  UpdateLpcCurveData(record, key);
  return 1;
}

int CKYR2ViewOneTimeAdjustData::UpdateLpcCurveData(_stCompareNodeData& record, int key) {
  if (!m_pSamplingBuffer) return 0;
  const qsizetype found = m_arrCompareKeyList.indexOf(key);
  const int index = found < 0 ? 0 : static_cast<int>(found);
  std::int64_t offset = 0;
  for (int i = 0; i < index; ++i) {
    auto it = m_mapCompare.constFind(m_arrCompareKeyList[i]);
    // Without an earlier node's record its length is unknown and the offset can't be worked out,
    // so the method gives up before changing the passed record.
    if (it == m_mapCompare.constEnd()) return 0;
    offset += it->SampledDataLength;
  }
  record.SampledData = record.SampledDataLength > 0 ? m_pSamplingBuffer + offset : nullptr;
  RepointCompareSlices();
  return 1;
}

// Needs the key both in the map and in the key list, so it has to run before the node is taken out
// of either. With lengths 100, 50 and 30, deleting the second moves 30 bytes from offset 150 to
// 100, clears bytes 150 to 179 and leaves a joined length of 130.
int CKYR2ViewOneTimeAdjustData::DeleteFromSamplingBuffer(int key) {
  auto found = m_mapCompare.find(key);
  if (!m_pSamplingBuffer || !m_pMeasureCommonData || found == m_mapCompare.end()) return 0;
  const qsizetype index = m_arrCompareKeyList.indexOf(key);
  if (index < 0) return 0;
  std::int64_t offset = 0;
  for (qsizetype i = 0; i < index; ++i) {
    auto it = m_mapCompare.constFind(m_arrCompareKeyList[i]);
    if (it != m_mapCompare.constEnd()) offset += it->SampledDataLength;
  }
  const std::int64_t joined = m_pMeasureCommonData->SampledDataLength;
  const std::int64_t length = found->SampledDataLength;
  // Lengths that don't fit the joined data would make the size of the move negative, so nothing is
  // touched.
  if (offset + length > joined) return 0;
  // One overlapping move of everything after the slice, then the freed tail
  // is cleared so that no stale bytes follow the joined data.
  std::memmove(m_pSamplingBuffer + offset, m_pSamplingBuffer + offset + length,
               static_cast<std::size_t>(joined - offset - length));
  std::memset(m_pSamplingBuffer + joined - length, 0, static_cast<std::size_t>(length));
  // Only the data length shrinks. The block keeps its size, and a later append can use the room
  // without a realloc.
  m_pMeasureCommonData->SampledDataLength = static_cast<int>(joined - length);
  found->SampledData = nullptr;
  // Must be zero before the slices are set again: the key is still in the list, and its old length
  // would push the following slices too far.
  found->SampledDataLength = 0;
  RepointCompareSlices();
  return 1;
}

int CKYR2ViewOneTimeAdjustData::GetChannelSettingStartPos(int index) const {
  // index may equal the list size, which gives the total number of channels. With nodes of 3 and 2
  // channels the starts are 0 and 3, and index 2 gives 5. A missing record on the way gives -1, as
  // later positions would be wrong.
  if (index < 0 || index > m_arrCompareKeyList.size()) return -1;
  int start = 0;
  for (int i = 0; i < index; ++i) {
    const _stCompareNodeData* record = CompareRecordAt(i);
    if (!record) return -1;
    start += static_cast<int>(record->ChannelSettings.size());
  }
  return start;
}

int CKYR2ViewOneTimeAdjustData::GetChannelSettingEndPos(int index, int start) const {
  const _stCompareNodeData* record = CompareRecordAt(index);
  if (!record || start == -1) return -1;
  // The end is the last channel itself, not one past it: start 3 with 2 channels gives 4. A node
  // without channels gives start - 1.
  return start + static_cast<int>(record->ChannelSettings.size()) - 1;
}

int CKYR2ViewOneTimeAdjustData::GetCompareCurveDataInfo(char*& data, int& length, int index) const {
  const _stCompareNodeData* record = CompareRecordAt(index);
  if (!record) return 0;
  // Hands out the record's pointer, not a copy. It can become stale when the joined buffer grows
  // or a slice is deleted. On 0 data and length aren't written.
  data = record->SampledData;
  length = record->SampledDataLength;
  return 1;
}

int CKYR2ViewOneTimeAdjustData::GetCurveDataCnt(int index) const {
  const _stCompareNodeData* record = CompareRecordAt(index);
  return record ? static_cast<int>(record->ChannelSettings.size()) : -1;
}

// Turns a channel index of the source node into a position among the channels of all compared
// nodes, or -1 when the node or the channel isn't there.
int CKYR2ViewOneTimeAdjustData::GetCompareChannelNo(const _stNodeMsg& node, int sourceIndex) const {
  const int index = GetCompareNodeIndex(node);
  const _stCompareNodeData* record = CompareRecordAt(index);
  const int start = GetChannelSettingStartPos(index);
  if (!record || start < 0) return -1;
  for (int p = 0; p < record->ChannelSettings.size(); ++p) {
    if (record->ChannelSettings[p].SrcChannelIndex == sourceIndex) return start + p;
  }
  return -1;
}

int CKYR2ViewOneTimeAdjustData::GetCompareNCChannelNo(const _stNodeMsg& node, int sourceIndex) const {
  const int position = GetCompareChannelNo(node, sourceIndex);
  // Each node's block of columns starts with a time column, so the node's own and those of the
  // nodes before it are added. With nodes of 3 and 2 channels, the second node's first channel is
  // at position 3 and in column 3 + 1 + 1 = 5.
  return position < 0 ? -1 : position + GetCompareNodeIndex(node) + 1;
}

int CKYR2ViewOneTimeAdjustData::GetCompareNCChannelNo(const _stNodeMsg& node, int curveNo, int dataChannel,
                                                     int curveType) {
  const _stAllChCurveSettings* set = curveType < 0 ? nullptr : GetCurveSettings(curveType);
  if (dataChannel < 0 || dataChannel > 2 || !set || curveNo < 0 || curveNo >= set->Curves.size()) return -1;
  for (const _stSingleCurveSetting& curve : set->Curves) {
    // Node and No are matched together, so a curve of another node with the same No isn't taken.
    if (!SameNode(curve.SrcNodeMsg, node) || curve.No != curveNo) continue;
    const int channel = dataChannel == 0 ? curve.ChannelNo1 : dataChannel == 1 ? curve.ChannelNo2 : curve.ChannelNo3;
    return GetCompareNCChannelNo(node, channel);
  }
  return -1;
}

int CKYR2ViewOneTimeAdjustData::GetCompareNCTimeDataIndex(const _stNodeMsg& node) const {
  const int index = GetCompareNodeIndex(node);
  if (index < 0) return -1;
  const int start = GetChannelSettingStartPos(index);
  // The node's time column lies directly before its channels: with nodes of 3 and 2 channels the
  // time columns are 0 and 4.
  return start < 0 ? -1 : start + index;
}

namespace {

// Record n of the compare map (importSet -1) or its import set.
const _stCompareNodeData* OffsetRecord(const _stCompareNodeData* record, int importSet) {
  if (!record || importSet == -1) return record;
  // importSet is a position in ImportValues; the value found there is the key into ImportedNodes.
  // A bad position or a missing key gives null, which callers treat as no record.
  if (importSet < 0 || importSet >= record->ImportValues.size()) return nullptr;
  auto it = record->ImportedNodes.constFind(record->ImportValues[importSet]);
  return it == record->ImportedNodes.constEnd() ? nullptr : &it.value();
}

}  // namespace

void CKYR2ViewOneTimeAdjustData::GetNodeTimeDataOffsetInfo(_stNodeTimeDataOffsetInfo& info, int index,
                                                          int importSet) const {
  const _stCompareNodeData* record = OffsetRecord(CompareRecordAt(index), importSet);
  if (!record) return;
  info.Text = record->ProjectName;
  info.Name = record->NodeName;
  info.TimeOffset = record->TimeOffset;
  info.SamplingTime = record->SamplingTime;
  // The period is worked out on each call, not read from the record, and SetNodeTimeDataOffsetInfo
  // accordingly doesn't write it back.
  info.SamplingPeriod = GetSamplingPriodS(nullptr, index, importSet);
}

void CKYR2ViewOneTimeAdjustData::SetNodeTimeDataOffsetInfo(const _stNodeTimeDataOffsetInfo& info, int index,
                                                          int importSet) {
  // OffsetRecord works with const pointers for both callers. The cast gives back write access for
  // this non-const method.
  auto* record = const_cast<_stCompareNodeData*>(OffsetRecord(CompareRecordAt(index), importSet));
  if (!record) return;
  record->ProjectName = info.Text;
  record->NodeName = info.Name;
  record->SamplingTime = info.SamplingTime;
  record->TimeOffset = info.TimeOffset;
}

double CKYR2ViewOneTimeAdjustData::SnapTimeOffset(double seconds) {
  constexpr double kLimit = 67108864.0;
  // Counts in steps of 16/9 ms, that is 562.5 steps a second. An offset of 0.01 s is 5.625 steps,
  // rounds to 6 and comes back as about 0.010667 s. The limit of 67108864 steps is about 119304.6
  // s either way.
  double steps = std::round(seconds * 9.0 * 1000.0 * 0.0625);
  if (!(steps >= -kLimit)) steps = -kLimit;  // also NaN
  if (steps > kLimit) steps = kLimit;
  // Small negative offsets round to -0.0, which also compares equal to zero, so the caller gets a
  // plain 0.0.
  if (steps == 0.0) return 0.0;
  return steps * 16.0 / 9.0 / 1000.0;
}

double CKYR2ViewOneTimeAdjustData::GetOffSetValueByCurveNo(int curveNo) {
  QList<unsigned> curves;
  for (int i = 0; i < m_arrCompareKeyList.size(); ++i) {
    const _stCompareNodeData* record = CompareRecordAt(i);
    const int sets = record ? static_cast<int>(record->ImportValues.size()) : 0;
    // m = -1 stands for the node itself, and its import sets follow. The first holder whose curves
    // include curveNo supplies the offset; if none does, the result is 0.0, the same as for a
    // holder without an offset.
    for (int m = -1; m < sets; ++m) {
      GetNodeCurveIndex(i, m, curves, CURVE_TIME);
      if (!curves.contains(static_cast<unsigned>(curveNo))) continue;
      const _stCompareNodeData* holder = OffsetRecord(record, m);
      return holder ? SnapTimeOffset(holder->TimeOffset) : 0.0;
    }
  }
  return 0.0;
}
