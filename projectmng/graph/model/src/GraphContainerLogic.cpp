/*
 * Turns a node's sampled text into columns of values and these into the curves that the graph
 * windows draw. Parsing copies text and settings into a snapshot and appends the resulting columns
 * to m_arrCurveSrcData, which owns them. ResetCurveDrawData then picks a builder by graph type;
 * the builders find columns through GetCurveSrcDataIndex, fill draw records and pass them to a
 * window. A node must be set and parsed before drawing, and the index lookup relies on the columns
 * lying in the order of the checked channels.
 */
#include "graph/GraphContainerLogic.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "ZWDebugger.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

CGraphContainerLogic::CGraphContainerLogic() = default;

// The columns are raw pointers and are freed here; the node is not, as it belongs to someone else.
CGraphContainerLogic::~CGraphContainerLogic() { DeleteCurveSrcData(m_arrCurveSrcData); }

// Only stores the node and its identity. Columns of the previous node remain until they are
// deleted, and nothing is parsed or redrawn.
void CGraphContainerLogic::SetNode(CKYR2ViewOneTimeAdjustData* node, const _stNodeMsg& msg) {
  m_pNode = node;
  m_nodeMsg = msg;
}

// ---------------------------------------------------------------- parsing

SampledDataSnapshot CGraphContainerLogic::MakeParseSnapshot(int atsProject) const {
  // Gathers the parser's input in one value. Without node or text it is returned partly filled,
  // with no block rows.
  SampledDataSnapshot s;
  s.nGraphType = m_nGraphType;
  s.nAxisType = m_nAxisType;
  s.bAtsProject = atsProject;
  if (m_pDataMng) s.nDisplayUnit = GetDisplayUnit();
  if (!m_pNode) return s;
  s.nNodeType = m_pNode->GetNodeType();
  s.bNCSampImport = m_pNode->IsNCSAMPImportData();
  if (s.nNodeType == 102) {
    int a = 0, b = 0, count = 0;
    m_pNode->GetTriggerInfo(a, b, count, -1);
    s.nStoredTriggerCount = count;
  }
  const _stMeasurementCommonData* common = m_pNode->GetAdjMeasureCommonInfoPtr();
  if (!common || !common->SampledData || common->SampledDataLength <= 0) return s;
  // The length comes from the record, so the text need not end in a zero character.
  s.text.assign(common->SampledData, static_cast<std::size_t>(common->SampledDataLength));
  // One settings row per block of the text.
  int blocks = 1;
  // Blocks are separated by "@@", so one separator makes two blocks. The search resumes behind
  // both characters; "@@@@" therefore counts as two separators.
  for (std::size_t at = s.text.find("@@"); at != std::string::npos; at = s.text.find("@@", at + 2)) ++blocks;
  // Blocks are numbered from 1 in the node's settings.
  for (int b = 1; b <= blocks; ++b) {
    SampledBlockSettings row;
    row.nSamplingModel = m_pNode->GetNodeSamplingModel(b);
    row.bUserPeriod = m_pNode->IsCompareNodeUserSamplingPeriod(b);
    row.dUserPeriodMs = m_pNode->GetUserSamplingPeriodms(b);
    row.bShowPreTrigger = m_pNode->IsShowPreTriggerDelayAera(0, b);
    s.blocks.push_back(row);
  }
  return s;
}

// Moves a parse outcome into this object and the node. It does not look at success: warning, units
// and columns are taken over after a failed parse as well.
void CGraphContainerLogic::ApplyParseResult(SampledDataParseResult&& result) {
  m_strParseWarning = result.strWarning;
  // A result without blocks brings no period, so the previous one is kept.
  if (!result.blocks.empty()) {
    m_dSamplingPeriod = result.dPeriod;
    m_nSamplingCycle = result.nTickCount;
  }
  if (m_pNode) {
    for (const SampledBlockResult& block : result.blocks) {
      m_pNode->SetTriggerInfo(block.nTriggerA, block.nTriggerB, block.nPoints, block.nBlock);
      m_pNode->SetSamplingPeriod(block.nCycleCode, block.nInterval);
      for (int i = 0; i < block.units.size(); ++i) m_pNode->SetCurveUnit(i, block.units[i]);
    }
    // Units of an import set are counted from its first channel: with nFirstChannel 3, the second
    // unit goes to curve 4.
    for (const SampledBlockResult& set : result.imports)
      for (int j = 0; j < set.units.size(); ++j) m_pNode->SetCurveUnit(set.nFirstChannel + j, set.units[j]);
  }
  // The released columns are owned by m_arrCurveSrcData from here on. They are appended, so
  // existing columns keep their indexes.
  m_arrCurveSrcData.append(result.ReleaseColumns());
}

// Parses the node's own text in full. Columns from an earlier parse are not removed here, so the
// new ones follow them.
int CGraphContainerLogic::ParseDataCSV() {
  if (!m_pNode) return 0;
  const _stMeasurementCommonData* common = m_pNode->GetAdjMeasureCommonInfoPtr();
  if (!common || !common->SampledData || common->SampledDataLength <= 0) return 0;
  SampledDataParseResult result = ParseSampledData(MakeParseSnapshot(mainframe::IsAtsProject()));
  const int ok = result.nResult;
  ApplyParseResult(std::move(result));
  return ok;
}

int CGraphContainerLogic::ParseDataCSV(const char* text, int length, int block) {
  if (!m_pNode || !m_pNode->GetAdjMeasureCommonInfoPtr()) return 0;
  SampledDataSnapshot s = MakeParseSnapshot(mainframe::IsAtsProject());
  // The text passed in takes the place of the node's, while the block settings already collected
  // stay in use.
  s.text.clear();
  SampledDataParseResult result;
  const int ok = ParseSampledBlock(s, text, length, block, result);
  // A failed block also discards the columns of the blocks before it. This has to precede
  // ApplyParseResult, which would otherwise have its newly appended columns deleted.
  if (!ok) DeleteCurveSrcData(m_arrCurveSrcData);
  ApplyParseResult(std::move(result));
  return ok;
}

// Works out where the channels of one import set lie and how they are read. The node must not be
// null; ParseImportDataCSV checks that first.
ImportSetRules CGraphContainerLogic::MakeImportRules(int set) const {
  ImportSetRules rules;
  rules.nSet = set;
  rules.dPeriodMs = m_pNode->GetImportPeriodmsByIndex(set, nullptr);
  rules.nUnitLimit = m_pNode->GetImportChannelSettingCount(set);
  // The set's channels are the last ones of the checked channels, before
  // those of the later sets.
  int later = 0;
  // The sum starts with the set itself. With 8 checked channels and sets of 2 and 3 channels, set
  // 0 starts at 8 - 5 = 3 and set 1 at 8 - 3 = 5.
  for (int k = set; k < m_pNode->GetImportCount(nullptr); ++k) later += m_pNode->GetImportChannelSettingCount(k);
  rules.nFirstChannel = m_pNode->GetCheckedChannelCount() - later;
  // The same limits as in CurveDataAxisType, here with sets counted from 0: for node type 102 sets
  // 0 to 2 belong to group 1, for other types sets 0 and 1.
  if (m_nAxisType != 0) rules.nGroup = set > (m_pNode->GetNodeType() == 102 ? 2 : 1) ? 2 : 1;
  return rules;
}

// Parses one import set and appends its columns. On failure the columns gathered so far are
// deleted first. Period and tick cycle are left alone, unlike in ApplyParseResult.
int CGraphContainerLogic::ParseImportDataCSV(const char* text, int length, int set, int* spare) {
  (void)spare;
  if (!m_pNode || !m_pNode->GetAdjMeasureCommonInfoPtr()) return 0;
  SampledDataSnapshot s = MakeParseSnapshot(mainframe::IsAtsProject());
  s.text.clear();
  SampledDataParseResult result;
  const int ok = ParseImportSet(s, text, length, MakeImportRules(set), result);
  if (!ok) DeleteCurveSrcData(m_arrCurveSrcData);
  m_strParseWarning = result.strWarning;
  for (const SampledBlockResult& r : result.imports)
    for (int j = 0; j < r.units.size(); ++j) m_pNode->SetCurveUnit(r.nFirstChannel + j, r.units[j]);
  m_arrCurveSrcData.append(result.ReleaseColumns());
  return ok;
}

int CGraphContainerLogic::ParseImportDataCSV() {
  if (!m_pNode) return 0;
  const int sets = m_pNode->GetImportCount(nullptr);
  // Having nothing to import is a success.
  if (sets <= 0) return 1;
  // Cuts the list back to the node's own columns, one horizontal column plus its channels, so that
  // importing again does not pile up sets. With 8 checked channels, 5 of them imported, 4 columns
  // stay.
  DealCurveSrcDataCount(m_pNode->GetCheckedChannelCount() - m_pNode->GetImportChannelSettingCount() + 1);
  for (int set = 0; set < sets; ++set) {
    char* data = nullptr;
    unsigned long length = 0;
    if (!m_pNode->GetImportCurveDataInfo(data, length, set, nullptr)) return 0;
    // The parser takes an int length, so anything larger is refused before the cast.
    if (length > 0x7FFFFFFFul) return 0;
    if (!ParseImportDataCSV(data, static_cast<int>(length), set, nullptr)) return 0;
  }
  return 1;
}

// Brings the list to exactly n columns by freeing from the end or appending empty ones. Node types
// 103 and 104 and a negative n leave it as it is.
void CGraphContainerLogic::DealCurveSrcDataCount(int n) {
  if (!m_pNode || m_pNode->GetNodeType() == 103 || m_pNode->GetNodeType() == 104 || n < 0) return;
  while (m_arrCurveSrcData.size() > n) {
    _stCurveSrcData* last = m_arrCurveSrcData.takeLast();
    if (last) delete[] last->pValue;
    delete last;
  }
  while (m_arrCurveSrcData.size() < n) m_arrCurveSrcData.append(new _stCurveSrcData);
}

int CGraphContainerLogic::CArrayToSTCURVESRCDATA(_stCurveTempData* temp, _stCurveSrcData* src) {
  return ::CArrayToSTCURVESRCDATA(temp, src, &m_strParseWarning);
}

void CGraphContainerLogic::DeleteCurveSrcData(QList<_stCurveSrcData*>& array) {
  ::DeleteCurveSrcData(array);
  // The draw arrays kept for reuse are dropped along with the object's own columns; clearing some
  // other list does not touch them.
  if (&array == &m_arrCurveSrcData) m_DrawBuffers.clear();
}

void CGraphContainerLogic::DeleteDrawRecord(_stCurveDrawData* record) {
  if (!record) return;
  delete[] record->pXData;
  delete[] record->pYData;
  delete record;
}

// Common exit when a draw builder runs out of memory: keeps the error text, frees everything and
// returns 0. record must be null if it is already in array, or it would be freed twice.
int CGraphContainerLogic::AbandonDrawData(const std::bad_alloc& error, _stCurveDrawData* record,
                                          QList<_stCurveDrawData*>& array) {
  m_strParseWarning = QString::fromLatin1(error.what());
  DeleteDrawRecord(record);
  DeleteCurveDrawData(array);
  return 0;
}

// Null entries, which stand for curves that could not be built, are allowed.
void CGraphContainerLogic::DeleteCurveDrawData(QList<_stCurveDrawData*>& array) {
  for (_stCurveDrawData* record : array) DeleteDrawRecord(record);
  array.clear();
  array.squeeze();
}

// ---------------------------------------------------------------- scratch and input copies

int CGraphContainerLogic::SetTempBuffer() {
  if (!m_pDataMng) return 0;
  // Both buffers belong to the data manager and must not be freed here.
  m_pTempBuffer = reinterpret_cast<double*>(m_pDataMng->GetTempBuffer());
  m_ppTempBuffer = m_pDataMng->GetDoublePtrTempBuffer();
  return m_pTempBuffer && m_ppTempBuffer ? 1 : 0;
}

// Copies a channel's column into slot slotIndex, with the sign turned if the channel is reversed.
// out->pValue points into that slot: it must not be freed, and its values last only until the slot
// is filled again.
int CGraphContainerLogic::SetCurveReserve(const _stNodeMsg& node, int channel, _stCurveSrcData* out, int slotCount,
                                          int slotIndex) {
  if (!m_pNode || !out || slotCount <= 0 || slotIndex < 0 || slotIndex >= slotCount) return 0;
  const int index = GetCurveSrcDataIndex(channel, nullptr, IsUnsetNodeMsg(node) ? nullptr : &node);
  const _stCurveSrcData* column = GetCurveSrcData(index);
  if (!column) return 0;
  // Whole columns, never cut to a share of the data manager's scratch area:
  // each slot is a buffer of the logic's own, kept for the next curve.
  if (m_ReserveSlots.size() < static_cast<std::size_t>(slotCount)) m_ReserveSlots.resize(static_cast<std::size_t>(slotCount));
  // Slots are never shrunk in number, so a later call with a smaller slotCount keeps the existing
  // buffers.
  std::vector<double>& buffer = m_ReserveSlots[static_cast<std::size_t>(slotIndex)];
  const int count = std::max(column->nCount, 0);
  try {
    buffer.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const int reversed = IsUnsetNodeMsg(node) ? m_pNode->IsChannelReserved(channel) : m_pNode->IsCompareChannelReserved(node, channel);
  if (reversed == 1) {
    for (int i = 0; i < count; ++i) buffer[static_cast<std::size_t>(i)] = -column->pValue[i];
  } else if (count > 0) {
    std::memcpy(buffer.data(), column->pValue, sizeof(double) * static_cast<std::size_t>(count));
  }
  out->pValue = buffer.data();
  out->nCount = count;
  out->strName = column->strName;
  out->nAxisGroup = column->nAxisGroup;
  return 1;
}

// ---------------------------------------------------------------- counting and lookup

int CGraphContainerLogic::GetAllCurveCount() const {
  if (!m_pNode) return 0;
  int set = -1;
  switch (m_nGraphType) {
    // The FFT graph counts time curves because its spectra are made from them.
    case kGraphTypeTime: case kGraphTypeFFT: set = kCurveTypeTime; break;
    case kGraphTypeCircle: case kGraphTypeRandom: case kGraphTypeRandomCompare: case kGraphTypeTorque:
      set = m_nCurveChangeType;
      break;
    default:
      return 0;
  }
  const _stAllChCurveSettings* settings = m_pNode->GetAllCurveSettingData(set);
  return settings ? static_cast<int>(settings->Curves.size()) : 0;
}

int CGraphContainerLogic::GetInfoCount() const {
  if (!m_pNode) return 0;
  switch (m_nGraphType) {
    case kGraphTypeFrequency: return 1;
    // Node types 101 and 121 have one circle record per curve; the others have a single one.
    case kGraphTypeCircle: {
      const int type = m_pNode->GetNodeType();
      return type == 101 || type == 121 ? GetAllCurveCount() : 1;
    }
    case kGraphTypeTime: case kGraphTypeRandom: case kGraphTypeFFT: case kGraphTypeRandomCompare: case kGraphTypeTorque:
      return GetAllCurveCount();
    default:
      return 0;
  }
}

// An index out of range gives null, so the -1 of a failed GetCurveSrcDataIndex can be passed
// straight in.
_stCurveSrcData* CGraphContainerLogic::GetCurveSrcData(int index) const {
  if (index < 0 || index >= m_arrCurveSrcData.size()) return nullptr;
  return m_arrCurveSrcData[index];
}

// Finds the column for a curve's data channel 0 to 2, or -1. Outside the direct case below, the
// curve's setting names a channel and the overload taking a channel does the rest.
int CGraphContainerLogic::GetCurveSrcDataIndex(int curve, int dataChannel, int curveType, int* groupStart,
                                               const _stNodeMsg* identity) const {
  if (!m_pNode) return -1;
  // The node's own samples form a single group with the horizontal column at 0, so NC channel 0 is
  // column 1.
  if (m_pNode->GetCompareNodeCount() == 0 && m_pNode->GetSamplingType(curve, curveType) != 2) {
    if (groupStart) *groupStart = 0;
    const int nc = m_pNode->GetNCChannelNo(curve, dataChannel, curveType);
    return nc < 0 ? -1 : nc + 1;
  }
  if (dataChannel < 0 || dataChannel > 2) return -1;
  const _stSingleCurveSetting* setting =
      m_pNode->GetCompareNodeCount() > 0 && curveType == kCurveTypeTime && identity
          ? m_pNode->GetCompareTimeCurveSetting(*identity, curve)
          : m_pNode->GetCurveSetting(curve, curveType);
  if (!setting) return -1;
  const int channel = dataChannel == 0 ? setting->ChannelNo1 : dataChannel == 1 ? setting->ChannelNo2 : setting->ChannelNo3;
  if (channel < 0 || channel >= m_pNode->GetChannelSettingCount()) return -1;
  return GetCurveSrcDataIndex(channel, groupStart, identity);
}

// Finds a channel's column by walking the checked channels as the columns are laid out, where
// every group opens with its horizontal column. Two NC channels followed by two of one import set
// occupy columns 1, 2, 4 and 5, with groups starting at 0 and 3.
int CGraphContainerLogic::GetCurveSrcDataIndex(int channel, int* groupStart, const _stNodeMsg* identity) const {
  if (!m_pNode || channel < 0) return -1;
  const bool compares = m_pNode->GetCompareNodeCount() > 0;
  // With compare nodes a channel number alone is ambiguous, so the identity is required.
  if (compares && !identity) return -1;
  if (!compares && m_pNode->GetSamplingType(channel, nullptr) != 2) {
    if (groupStart) *groupStart = 0;
    const int nc = m_pNode->GetNCChannelNo(channel);
    return nc < 0 ? -1 : nc + 1;
  }
  const int wantedNode = compares ? m_pNode->GetCompareNodeIndex(*identity) : -1;
  int count = -1;
  int position = -1;
  bool first = true;
  int lastNode = -2, lastImport = -2, lastImported = -1;
  const int settings = m_pNode->GetChannelSettingCount();
  for (int i = 0; i < settings; ++i) {
    _stChannelSetting* c = m_pNode->GetChannelSetting(i);
    if (!c || !c->Check) continue;
    ++position;
    const int nodeIndex = IsUnsetNodeMsg(c->SrcNodeMsg) ? -1 : m_pNode->GetCompareNodeIndex(c->SrcNodeMsg);
    const int own = nodeIndex < 0 ? position : c->SrcChannelIndex;
    const int imported = c->SampleType == 2 ? 1 : 0;
    const int importSet =
        !imported ? -1 : nodeIndex < 0 ? m_pNode->GetImportIndex(i, nullptr) : m_pNode->GetImportIndex(own, &c->SrcNodeMsg);
    // Without its set the rest of the layout cannot be counted, so the search stops.
    if (imported && importSet < 0) {
      if (groupStart) *groupStart = -1;
      return -1;
    }
    // A new group starts at the first channel, at a change of node, on passing from sampled to
    // imported data and at a change of import set.
    const bool opens = first || (imported && !lastImported) || nodeIndex != lastNode ||
                       (imported && lastImported && importSet != lastImport);
    if (opens) {
      ++count;
      // Written each time a group opens, so after a search that finds nothing it names the last
      // group passed. The returned index decides whether it means anything.
      if (groupStart) *groupStart = count;
    }
    ++count;
    first = false;
    lastNode = nodeIndex, lastImport = importSet, lastImported = imported;
    // With compare nodes both the node and its own channel number must agree; otherwise the
    // position among the checked channels counts.
    if (compares ? (nodeIndex == wantedNode && own == channel) : position == channel) return count;
  }
  return -1;
}

// ---------------------------------------------------------------- draw data

int CGraphContainerLogic::ResetCurveDrawData(int mode) {
  if (!m_pNode) return 0;
  const int nodeType = m_pNode->GetNodeType();
  int ok = 1;
  switch (m_nGraphType) {
    case kGraphTypeTime:
    case kGraphTypeFFT:
      ok = nodeType == 120 ? RebuildTimeCompareDrawData() : ResetStandardCurveDrawData(mode);
      break;
    case kGraphTypeFrequency:
      ok = ResetSemilogarithmCurveDrawData();
      break;
    case kGraphTypeCircle: {
      const _stCurveScaleSetting scale = m_pNode->GetCurveRoundCoordinateSetting();
      // Automatic scaling over several curves needs them built together; node type 102 takes that
      // path even with one curve.
      const bool common = scale.RoundAutoScaling == 1 && (nodeType == 102 || m_pNode->GetCurveCount(m_nCurveChangeType) > 1);
      ok = common ? RebuildRoundCurveDrawData() : ResetRoundCurveDrawData();
      break;
    }
    case kGraphTypeRandom:
      // Change types other than 1 and 2 build nothing and still count as success.
      if (m_nCurveChangeType == 1) ok = ResetRandomCurveDrawData();
      else if (m_nCurveChangeType == 2) ok = RebuildRandomErrCurveDrawData();
      break;
    case kGraphTypeRandomCompare:
      ok = ResetRandomCurveCompareDrawData();
      break;
    case kGraphTypeTorque:
      ok = ResetTorqueCurveDrawData();
      break;
    default:
      break;  // the other graph types build nothing
  }
  // After a failed build the area, scale and refresh steps are skipped.
  if (!ok) return 0;
  UpdateAreaSelect();
  SetShowScaleTag();
  SetSameDiv();
  OnGraphRefresh(0, 0);
  CZWDebugger::InitInstance(0, QString())
      ->Write("ResetCurveData\xEF\xBC\x8CObject = %d", static_cast<int>(reinterpret_cast<std::uintptr_t>(this)));
  return 1;
}

// Copies the column and continues it at its last step. Values 0, 2, 4 with a count of 5 go on with
// 6 and 8. With fewer than two values the period is the step, and an empty column starts at 0.
// count must not be negative.
void CGraphContainerLogic::FillHorizontalValues(const _stCurveSrcData& hori, double period, double* out, int count) {
  const int have = std::clamp(hori.nCount, 0, count);
  if (have > 0) std::memcpy(out, hori.pValue, sizeof(double) * static_cast<std::size_t>(have));
  if (have == count) return;
  const double step = have >= 2 ? out[have - 1] - out[have - 2] : period;
  const double last = have >= 1 ? out[have - 1] : -step;
  for (int k = have; k < count; ++k) out[k] = last + (k - have + 1) * step;
}

// The window to draw in, or null if node, window, curve control or columns are missing.
IGraphWindow* CGraphContainerLogic::DrawTargetWindow() const {
  IGraphWindow* window = GetFirstGraphWindow();
  if (!m_pNode || !window || !window->HasCurveCtrl() || m_arrCurveSrcData.isEmpty()) return nullptr;
  return window;
}

// Builds one record per time curve, turns them into spectra on an FFT graph and hands them to the
// window. Mode 4 resets the FFT areas to their defaults first.
int CGraphContainerLogic::ResetStandardCurveDrawData(int mode) {
  IGraphWindow* window = DrawTargetWindow();
  if (!window) return 0;
  QList<_stCurveDrawData*> array;
  _stCurveDrawData* record = nullptr;
  try {
    const int curves = GetInfoCount();
    const int sources = static_cast<int>(m_arrCurveSrcData.size());
    for (int i = 0; i < curves; ++i) {
      _stSingleCurveSetting* setting = m_pNode->GetCurveSetting(i, kCurveTypeTime);
      if (!setting) continue;
      int h = 0;
      const int v = GetCurveSrcDataIndex(i, 0, kCurveTypeTime, &h, IsUnsetNodeMsg(setting->SrcNodeMsg) ? nullptr : &setting->SrcNodeMsg);
      // Column 0 is a horizontal one and cannot serve as a curve's values.
      const _stCurveSrcData* vert = v >= 1 && v < sources ? m_arrCurveSrcData[v] : nullptr;
      const _stCurveSrcData* hori = GetCurveSrcData(h);
      if (!vert || !hori) {
        // The null keeps later curves at their places, since FFT areas and kept arrays are found
        // by position.
        array.append(nullptr);
        continue;
      }
      // A converted curve may be up to 8 points shorter than its source; -1 lifts that limit for
      // node type 102.
      record = MakeTimeDrawRecord(*setting, *hori, *vert, static_cast<int>(array.size()), -1,
                                  m_pNode->GetNodeType() != 102 ? 8 : -1);
      if (!record) {
        array.append(nullptr);
        continue;
      }
      SetYScaleType(record);
      DealCurveUnit(*setting, record);
      SetCurveZoomScale(record, i);
      array.append(record);
      // The list owns the record now; without this reset, running out of memory on the next curve
      // would free it twice.
      record = nullptr;
    }
  } catch (const std::bad_alloc& error) {
    return AbandonDrawData(error, record, array);
  }
  // The default areas are read from the time values, so they must be taken before DealCurveFFT
  // replaces these.
  if (mode == 4) GetDefaultFFTInfos(array, m_FFTInfoList);
  DealCurveFFT(array);
  m_pNode->InitGraphicOperation();
  const int ok = window->TakeCurveDrawData(array, -1);
  if (ok) {
    const _stAllChCurveSettings* settings = m_pNode->GetAllCurveSettingData(kCurveTypeTime);
    if (settings) window->SetCurveReversed(settings->CurveReverseSettings);
  }
  // Takes the arrays still held by the records out of them for the next build, so the deletion
  // that follows frees the records alone.
  KeepDrawArrays(array);
  DeleteCurveDrawData(array);
  return ok ? 1 : 0;
}

_stCurveDrawData* CGraphContainerLogic::MakeTimeDrawRecord(_stSingleCurveSetting& setting, const _stCurveSrcData& hori,
                                                           const _stCurveSrcData& vert, int slot, int curve,
                                                           int shortBy) {
  int count = std::max({hori.nCount, vert.nCount, 0});
  // A calculation aligned at its trigger points may be longer.
  if (setting.DealType == kDealArbitraryCalculation) count = std::max(count, GetArbitraryDataCalcDataLength(setting));
  // The deleter frees the arrays too, so each early return and each exception below cleans up
  // completely.
  std::unique_ptr<_stCurveDrawData, void (*)(_stCurveDrawData*)> record(new _stCurveDrawData, &DeleteDrawRecord);
  AllocateDrawArrays(record.get(), slot, count);
  record->nCount = count;
  // Values beyond the time column continue at its last step.
  FillHorizontalValues(hori, m_dSamplingPeriod, record->pXData, count);
  record->strName = hori.strName;
  record->strUnit = vert.strName;
  // Remembered to notice whether DealCurve swapped the array for another.
  const double* made = record->pYData;
  const long failed = DealCurve(setting, record.get(), curve);
  // A conversion that brings arrays of its own (a path) has no place on
  // the time graph: its arrays need not hold the padded count.
  const bool replaced = record->pYData != made;
  // With a limit of 8 and 1000 source points, 992 converted points are accepted and 991 are
  // refused.
  if (failed || replaced || record->nCount > count || (shortBy >= 0 && count - record->nCount > shortBy)) return nullptr;
  // The last converted value repeats up to the source length.
  for (int k = std::max(record->nCount, 1); k < count; ++k) record->pYData[k] = record->pYData[k - 1];
  record->nCount = count;
  return record.release();
}

// Takes over the arrays kept for this slot if they have room for count values, else allocates new
// ones. Old values are not cleared in either case.
void CGraphContainerLogic::AllocateDrawArrays(_stCurveDrawData* record, int slot, int count) {
  const auto size = static_cast<std::size_t>(std::max(count, 0));
  if (slot >= 0 && static_cast<std::size_t>(slot) < m_DrawBuffers.size()) {
    DrawBuffers& kept = m_DrawBuffers[static_cast<std::size_t>(slot)];
    if (kept.x && kept.y && kept.room >= count) {
      record->pXData = kept.x.release();
      record->pYData = kept.y.release();
      kept.room = 0;
      return;
    }
  }
  // Every value is written before the record is handed over.
  std::unique_ptr<double[]> x(new double[size]);
  // If this allocation fails, x is still held by its own pointer and is freed.
  record->pYData = new double[size];
  record->pXData = x.release();
}

// Stores each record's arrays under its position, the slot number AllocateDrawArrays asks for.
// Null records leave an empty slot, which leads to a new allocation.
void CGraphContainerLogic::KeepDrawArrays(QList<_stCurveDrawData*>& array) {
  m_DrawBuffers.clear();
  m_DrawBuffers.resize(static_cast<std::size_t>(array.size()));
  for (int j = 0; j < array.size(); ++j) {
    _stCurveDrawData* record = array[j];
    if (!record || !record->pXData || !record->pYData) continue;
    DrawBuffers& kept = m_DrawBuffers[static_cast<std::size_t>(j)];
    kept.x.reset(record->pXData);
    kept.y.reset(record->pYData);
    kept.room = std::max(record->nCount, 0);
    record->pXData = record->pYData = nullptr;
  }
}

// n counts from 0 among the records of the group, so 0 is its first column.
_stCurveSrcData* CGraphContainerLogic::GetCurveSrcDataOfGroup(int group, int n) const {
  for (_stCurveSrcData* record : m_arrCurveSrcData) {
    if (!record || record->nAxisGroup != group) continue;
    if (n-- == 0) return record;
  }
  return nullptr;
}

int CGraphContainerLogic::ResetSemilogarithmCurveDrawData() {
  if (!m_pNode || m_GraphWindows.size() < 2) return 0;
  const int sources = static_cast<int>(m_arrCurveSrcData.size());
  // Each window shows two curves over the shared horizontal column, so window 0 needs 3 columns
  // and window 1 needs 5.
  for (int w = 0; w < static_cast<int>(m_GraphWindows.size()) && sources >= 2 * w + 3; ++w) {
    QList<_stCurveDrawData*> array;
    try {
      for (int k = 0; k < 2; ++k) {
        const _stCurveSrcData* hori = GetCurveSrcDataOfGroup(m_nAxisType, 0);
        const _stCurveSrcData* vert = GetCurveSrcDataOfGroup(m_nAxisType, 2 * w + 1 + k);
        if (!hori || !vert) continue;
        // The columns of one block have one count; a short one is not read past.
        const int count = std::max(std::min(hori->nCount, vert->nCount), 0);
        auto* record = new _stCurveDrawData;
        // Appended before its arrays exist, so that a failed allocation leaves the record to be
        // freed with the list.
        array.append(record);
        record->nCount = count;
        record->pXData = new double[static_cast<std::size_t>(count)];
        record->pYData = new double[static_cast<std::size_t>(count)];
        if (count > 0) {
          std::memcpy(record->pXData, hori->pValue, sizeof(double) * static_cast<std::size_t>(count));
          std::memcpy(record->pYData, vert->pValue, sizeof(double) * static_cast<std::size_t>(count));
        }
        record->strName = hori->strName;
        record->strUnit = vert->strName;
      }
    } catch (const std::bad_alloc& error) {
      return AbandonDrawData(error, nullptr, array);
    }
    m_GraphWindows[static_cast<std::size_t>(w)]->ResetCurveDrawData(array, -1);
    DeleteCurveDrawData(array);
  }
  return 1;
}

// Classifies the values: 1 if all are 0 or 1, 2 if all are 0 or -1, else 0. A curve of zeros, or
// one without points, gets 1. The loop stops once both kinds are ruled out.
void CGraphContainerLogic::SetYScaleType(_stCurveDrawData* draw) const {
  if (!draw || !draw->pYData) return;
  constexpr double kEps = 2.220446e-16;
  bool zeroOne = true, zeroMinusOne = true;
  for (int i = 0; i < draw->nCount && (zeroOne || zeroMinusOne); ++i) {
    const double y = draw->pYData[i];
    const bool zero = std::fabs(y) <= kEps;
    zeroOne = zeroOne && (zero || std::fabs(y - 1) <= kEps);
    zeroMinusOne = zeroMinusOne && (zero || std::fabs(y + 1) <= kEps);
  }
  draw->nValueKind = zeroOne ? 1 : zeroMinusOne ? 2 : 0;
}

void CGraphContainerLogic::SetCurveZoomScale(_stCurveDrawData* draw, int curve) const {
  if (!draw || !m_pNode) return;
  const _stSingleCurveSetting* setting = m_pNode->GetCurveSetting(curve, m_nCurveChangeType);
  if (!setting) return;
  // On the time graph all curves share the horizontal zoom of curve 0, while the vertical values
  // stay each curve's own.
  const _stSingleCurveSetting* horizontal =
      m_nCurveChangeType == kCurveTypeTime ? m_pNode->GetCurveSetting(0, kCurveTypeTime) : setting;
  if (horizontal) {
    draw->dXRate = horizontal->XRate;
    draw->dXOffset = horizontal->XOffRate;
  }
  draw->dYRate = setting->YRate;
  draw->dYOffset = setting->YOffRate;
  draw->dBasePointY = setting->BasePointY;
  if (const _stAllChCurveSettings* graph = m_pNode->GetAllCurveSettingData(m_nCurveChangeType)) {
    draw->dAreaStartX = graph->AreaSelStart;
    draw->dAreaEndX = graph->AreaSelEnd;
  }
}

int CGraphContainerLogic::OnUpdateGraphData(int mode) {
  if (!m_pNode || !ResetCurveDrawData(mode)) return 0;
  return 1;
}
