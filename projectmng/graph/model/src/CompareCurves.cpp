// Compare nodes: the sampled data of every compared node and of the data
// imported into them as one source-column list, the draw data of compared
// time curves (node type 120) and compared arbitrary paths (119), the axes
// of a path taken from the compared node a curve comes from, and the time
// offsets of compared data sets snapped to whole sampling periods.

#include "graph/GraphContainerLogic.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "NumberText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

// Bound on the number of whole periods a shift may have, in either direction; WholePeriodOffset
// clamps to it, so an extreme stored offset ends at this many periods.
constexpr double kMaxOffsetPeriods = 67108864.0;
// A compared time curve is shown when its conversion kept at least this
// many fewer points than its source.
constexpr int kComparedPointsShort = 2;

}  // namespace

// ---------------------------------------------------------------- parsing

CompareParseSnapshot CGraphContainerLogic::MakeCompareParseSnapshot(int atsProject) const {
  CompareParseSnapshot s;
  s.base = MakeParseSnapshot(atsProject);
  // The text and block settings of the base are emptied because every compared node brings its
  // own: the text goes into its node entry, the settings into the block list filled below.
  s.base.text.clear();
  s.base.blocks.clear();
  if (!m_pNode) return s;
  const int nodes = m_pNode->GetKeyCount();
  int firstChannel = 0;
  for (int i = 0; i < nodes; ++i) {
    CompareParseSnapshot::Node node;
    char* data = nullptr;
    int length = 0;
    node.bHasText = m_pNode->GetCompareCurveDataInfo(data, length, i) == 1 && data && length >= 0;
    // The text is copied, so ParseCompareData reads the snapshot and not the node's buffer.
    if (node.bHasText) node.text.assign(data, static_cast<std::size_t>(length));
    SampledBlockSettings settings;
    settings.nSamplingModel = m_pNode->GetNodeSamplingModel(i);
    settings.bUserPeriod = m_pNode->IsCompareNodeUserSamplingPeriod(i);
    settings.dUserPeriodMs = m_pNode->GetUserSamplingPeriodms(i);
    settings.bShowPreTrigger = m_pNode->IsShowPreTriggerDelayAera(0, i);
    // One entry is added per node, even for a node without text, so that entry i stays the
    // settings of node i.
    s.base.blocks.push_back(settings);
    node.nChannels = std::max(m_pNode->GetCurveDataCnt(i), 0);
    node.nImportChannels = m_pNode->GetCompareImportChannelSettingCount(i);
    const int sets = m_pNode->GetImportCount(&i);
    // The sets' channels are the last ones of the node's, in set order.
    int first = firstChannel + node.nChannels - std::max(node.nImportChannels, 0);
    // With 5 channels in the node, 2 of them imported, and firstChannel 10, the first set starts
    // at channel 13; if that set has one channel, the next set starts at 14.
    for (int j = 0; j < sets; ++j) {
      CompareParseSnapshot::Import set;
      char* text = nullptr;
      unsigned long size = 0;
      set.bHasText = m_pNode->GetImportCurveDataInfo(text, size, j, &i) == 1 && text && size <= 0x7FFFFFFFul;
      if (set.bHasText) set.text.assign(text, static_cast<std::size_t>(size));
      const _stCompareNodeData* record = m_pNode->GetImportData(j, &i);
      set.rules.nSet = j;
      set.rules.dPeriodMs = m_pNode->GetImportPeriodmsByIndex(j, &i);
      // A set without a record gets a limit of 0 and does not move the start of the sets after it.
      set.rules.nUnitLimit = record ? static_cast<int>(record->ChannelSettings.size()) : 0;
      set.rules.nFirstChannel = first;
      first += set.rules.nUnitLimit;
      node.imports.push_back(std::move(set));
    }
    firstChannel += node.nChannels;
    s.nodes.push_back(std::move(node));
  }
  return s;
}

// Builds one column list from the snapshot, node by node: the node's own columns, then those of
// its import sets. A node or import set without text, or one that does not parse, fails the whole
// result: the columns gathered so far are deleted and nResult is 0. The caller owns the columns of
// a successful result.
SampledDataParseResult CGraphContainerLogic::ParseCompareData(const CompareParseSnapshot& s) {
  SampledDataParseResult out;
  out.nResult = 1;
  // End of the column slots expected so far. A node takes its channel count plus one, and an
  // import set one more on top of its channels, which the node's count already holds.
  int slotCount = 0;
  const auto fail = [&out]() {
    ::DeleteCurveSrcData(out.columns);
    out.nResult = 0;
    return std::move(out);
  };
  for (int i = 0; i < static_cast<int>(s.nodes.size()); ++i) {
    const CompareParseSnapshot::Node& node = s.nodes[static_cast<std::size_t>(i)];
    if (!node.bHasText) return fail();
    // The block settings are numbered from 1; the node is told its block as
    // its compare index.
    const std::size_t before = out.blocks.size();
    if (!ParseSampledBlock(s.base, node.text.data(), static_cast<int>(node.text.size()), i + 1, out)) return fail();
    // The parser was given i + 1 to find the settings; the blocks it added are renumbered to i,
    // the index the node uses.
    for (std::size_t b = before; b < out.blocks.size(); ++b) out.blocks[b].nBlock = i;
    slotCount += node.nChannels + 1;
    // Without imports the columns stay as parsed, with no trimming or padding.
    if (node.nImportChannels <= 0) continue;
    // The node's own columns end where its imported channels begin.
    while (out.columns.size() > slotCount - node.nImportChannels) {
      // takeLast removes the column from the list without freeing it, so its values and the record
      // are released here. Example for a first node with 4 channels, 2 of them imported: slotCount
      // is 5, so its own columns are cut or padded with empty ones to 3, and the imported columns
      // begin at index 3.
      _stCurveSrcData* last = out.columns.takeLast();
      if (last) delete[] last->pValue;
      delete last;
    }
    while (out.columns.size() < slotCount - node.nImportChannels) out.columns.append(new _stCurveSrcData);
    for (const CompareParseSnapshot::Import& set : node.imports) {
      if (!set.bHasText) return fail();
      if (!ParseImportSet(s.base, set.text.data(), static_cast<int>(set.text.size()), set.rules, out)) return fail();
      ++slotCount;
    }
  }
  return out;
}

// Parses the compared data and puts the result in place. A node with nothing to compare counts as
// success and leaves the present columns alone. After a failure the old columns are deleted and
// the result, then without columns, is still applied, so no stale curves remain.
int CGraphContainerLogic::ParseCompareDataCSV() {
  if (!m_pNode) return 0;
  if (m_pNode->GetKeyCount() == 0) return 1;
  SampledDataParseResult result = ParseCompareData(MakeCompareParseSnapshot(mainframe::IsAtsProject()));
  // Read before the result is moved into ApplyParseResult.
  const int ok = result.nResult;
  if (!ok) DeleteCurveSrcData(m_arrCurveSrcData);
  ApplyParseResult(std::move(result));
  return ok;
}

// ---------------------------------------------------------------- lookups

int CGraphContainerLogic::GetCurveDataIndex(const _stNodeMsg& source, int channel) const {
  if (!m_pNode) return -1;
  return GetCurveSrcDataIndex(channel, nullptr, &source);
}

int CGraphContainerLogic::GetCurveDataCnt(int n) const { return m_pNode ? m_pNode->GetCurveDataCnt(n) : 0; }

int CGraphContainerLogic::IsChannelReserved(const _stNodeMsg& source, int channel) const {
  if (!m_pNode) return 0;
  const int type = m_pNode->GetNodeType();
  // In compare graphs the flag belongs to the pair of source and channel; elsewhere the channel
  // number alone decides and the source is ignored.
  if (m_nGraphType == kGraphTypeRandomCompare || type == 120 || type == 121) {
    return m_pNode->IsCompareChannelReserved(source, channel) == 1 ? 1 : 0;
  }
  return m_pNode->IsChannelReserved(channel) == 1 ? 1 : 0;
}

int CGraphContainerLogic::IsCompareNodeName(const QString& text) const {
  if (!m_pNode) return 0;
  // An empty name is skipped because QString::contains finds the empty string in any text, which
  // would make every text a match.
  const auto holds = [&text](const QString& name) { return !name.isEmpty() && text.contains(name); };
  for (int c = 0; c < m_pNode->GetKeyCount(); ++c) {
    _stCompareNodeData record;
    m_pNode->GetCompareNodeData(&record, c);
    if (holds(record.NodeName)) return 1;
    const int sets = m_pNode->GetImportCount(&c);
    for (int j = 0; j < sets; ++j) {
      const _stCompareNodeData* set = m_pNode->GetImportData(j, &c);
      if (set && holds(set->NodeName)) return 1;
    }
  }
  return 0;
}

// Gives -1 when there is no node, no time curve settings, no such curve or no window, so callers
// must treat -1 as "no value".
double CGraphContainerLogic::GetCurveMaxHoriValue(int curve) const {
  if (!m_pNode) return -1;
  const _stAllChCurveSettings* settings = m_pNode->GetAllCurveSettingData(kCurveTypeTime);
  if (!settings || curve < 0 || curve >= settings->Curves.size()) return -1;
  const IGraphWindow* window = GetFirstGraphWindow();
  return window ? window->GetCurveMaxHoriValue(curve) : -1;
}

// Finds the first time curve whose first channel and whole source identity (data, function kind
// and project) match; the channel number alone is not enough, as two compared nodes can use the
// same one. Gives -1 when none matches.
int CGraphContainerLogic::CompareCurveOf(const _stNodeMsg& source, int channel) const {
  const _stAllChCurveSettings* settings = m_pNode ? m_pNode->GetAllCurveSettingData(kCurveTypeTime) : nullptr;
  if (!settings) return -1;
  for (int b = 0; b < settings->Curves.size(); ++b) {
    const _stSingleCurveSetting& curve = settings->Curves[b];
    if (curve.ChannelNo1 == channel && curve.SrcNodeMsg.DataID == source.DataID &&
        curve.SrcNodeMsg.FunctionKind == source.FunctionKind && curve.SrcNodeMsg.ProjectID == source.ProjectID) {
      return b;
    }
  }
  return -1;
}

void CGraphContainerLogic::DealCompareCurveUnit(_stSingleCurveSetting& setting, _stCurveDrawData* draw, int curve) {
  if (!draw || !m_pNode) return;
  // The same rule as in DealCurveUnit, but the name comes from the compare data of this curve: a
  // leading S gives kind 1, anything else 6.
  const int kind = m_pNode->GetCompareDataStr(curve, 0, 0).startsWith(u'S') ? 1 : 6;
  SetCurveUnitText(setting, draw, kind);
}

// ---------------------------------------------------------------- arbitrary-path axes

int CGraphContainerLogic::GetCompareCurveRandomSamplineData(const _stNodeMsg& source, int channel, int& count,
                                                            QString& name, double*& values) const {
  if (!m_pNode) return 0;
  // Index 0 is refused along with "not found"; a value column has an index of at least 1.
  const int index = GetCurveSrcDataIndex(channel, nullptr, &source);
  const _stCurveSrcData* column = index >= 1 ? GetCurveSrcData(index) : nullptr;
  if (!column) return 0;
  const int n = std::max(column->nCount, 0);
  // The caller receives this array and must free it with delete[]. The extra element keeps the
  // size above zero for an empty column.
  std::unique_ptr<double[]> copy(new double[static_cast<std::size_t>(n) + 1]);
  const bool reversed = m_pNode->IsCompareChannelReserved(source, channel) == 1;
  // The sign is turned in the copy; the source column is shared with other curves and must keep
  // its values.
  for (int i = 0; i < n; ++i) copy[i] = reversed ? -column->pValue[i] : column->pValue[i];
  values = copy.release();
  count = n;
  name = column->strName;
  return 1;
}

int CGraphContainerLogic::GetCompareCurveRandomCurveChangeData(const _stNodeMsg& source, int curve, int& count,
                                                               QString& name, double*& values) {
  _stNodeMsg identity = source;
  _stCurveSrcData converted;
  if (!m_pNode || GetConvertData(curve, 0, identity, converted) != 1) return 0;
  // A copy is needed because the converted values belong to the local record, while the caller
  // gets an array of its own to free.
  std::unique_ptr<double[]> copy(new double[static_cast<std::size_t>(std::max(converted.nCount, 0)) + 1]);
  if (converted.nCount > 0) std::memcpy(copy.get(), converted.pValue, sizeof(double) * static_cast<std::size_t>(converted.nCount));
  values = copy.release();
  count = converted.nCount;
  name = converted.strName;
  return 1;
}

// Reads one axis of a path. Bit 0x8000 of the channel selects a converted curve, whose number is
// in the low 15 bits: 0x8003 means converted curve 3, while 3 means sampled channel 3. The array
// passed in is freed first, so it must be null or come from new[]; on failure it stays null and
// the count 0.
int CGraphContainerLogic::GetCompareCurveRandomData(const _stNodeMsg& source, int channel, int& count, QString& name,
                                                    double*& values) {
  delete[] values;
  values = nullptr;
  count = 0;
  if (channel < 0) return 0;
  return (channel & 0x8000) ? GetCompareCurveRandomCurveChangeData(source, channel & 0x7FFF, count, name, values)
                            : GetCompareCurveRandomSamplineData(source, channel, count, name, values);
}

long CGraphContainerLogic::DealCompareCurveRandomPath(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !m_pNode) return -1;
  int xCount = 0, yCount = 0;
  double* x = nullptr;
  double* y = nullptr;
  QString xName, yName;
  const bool both = GetCompareCurveRandomData(setting.SrcNodeMsg, setting.ChannelNo1, xCount, xName, x) == 1 &&
                    GetCompareCurveRandomData(setting.SrcNodeMsg, setting.ChannelNo2, yCount, yName, y) == 1;
  // Taken over before the check, so that an X array already read is freed when the Y axis fails.
  // The draw record is still untouched then.
  std::unique_ptr<double[]> ownedX(x), ownedY(y);
  if (!both) return -1;
  delete[] draw->pXData;
  delete[] draw->pYData;
  draw->pXData = ownedX.release();
  draw->pYData = ownedY.release();
  // Points need both coordinates, so the shorter axis decides: 1000 X values and 998 Y values give
  // 998 points.
  draw->nCount = std::max(std::min(xCount, yCount), 0);
  // For a path the two text fields hold the axis names: the name field that of X, the unit field
  // that of Y.
  draw->strName = xName;
  draw->strUnit = yName;
  return 0;
}

// ---------------------------------------------------------------- draw data

int CGraphContainerLogic::ResetRandomCurveCompareDrawData() {
  IGraphWindow* window = DrawTargetWindow();
  if (!window) return 0;
  QList<_stCurveDrawData*> array;
  const auto deal = [this](_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
    return DealCompareCurveRandomPath(setting, draw);
  };
  // A failure here returns before the window has been changed.
  if (!MakePathDrawRecords(deal, array)) return 0;
  window->ResetGraphicOperation(m_pNode->GetGraphicOperation());
  window->TakeCurveDrawData(array, -1);
  // Whatever the list still holds after the window has taken the data is freed here.
  DeleteCurveDrawData(array);
  return 1;
}

int CGraphContainerLogic::RebuildTimeCompareDrawData() {
  IGraphWindow* window = DrawTargetWindow();
  if (!window) return 0;
  window->BackupHoriInfo();
  QList<_stCurveDrawData*> array;
  // Declared outside the try block so that the handler can reach a record that was made but not
  // yet appended.
  _stCurveDrawData* record = nullptr;
  try {
    const int curves = GetInfoCount();
    const int sources = static_cast<int>(m_arrCurveSrcData.size());
    for (int b = 0; b < curves; ++b) {
      _stSingleCurveSetting* setting = m_pNode->GetCurveSetting(b, kCurveTypeTime);
      if (!setting) continue;
      int h = -1;
      const int v = GetCurveSrcDataIndex(setting->ChannelNo1, &h, &setting->SrcNodeMsg);
      const _stCurveSrcData* vert = v >= 1 && v < sources ? m_arrCurveSrcData[v] : nullptr;
      const _stCurveSrcData* hori = h >= 0 && h < sources ? m_arrCurveSrcData[h] : nullptr;
      if (!vert || !hori) continue;
      // The position in the list and the curve number can differ, because curves without a setting
      // or source columns get no entry: if curve 1 of 0 to 2 has no data, curve 2 is made for
      // position 1. Both numbers are therefore passed.
      record = MakeTimeDrawRecord(*setting, *hori, *vert, static_cast<int>(array.size()), b, kComparedPointsShort);
      if (!record) {
        // A record that could not be made leaves a null entry, so code that walks the list must
        // expect nulls.
        array.append(nullptr);
        continue;
      }
      DealCompareCurveUnit(*setting, record, b);
      // The node's offset in its 16/9 ms steps, kept with the curve as it
      // stands; the shown shift is set by UpdateTimeOffsetData below.
      record->nValue = std::bit_cast<std::int64_t>(m_pNode->GetOffSetValueByCurveNo(b));
      SetYScaleType(record);
      SetCurveZoomScale(record, b);
      array.append(record);
      // The list holds the record now; without this, a later allocation failure would pass it to
      // AbandonDrawData twice, alone and in the list.
      record = nullptr;
    }
  } catch (const std::bad_alloc& error) {
    return AbandonDrawData(error, record, array);
  }
  window->TakeCurveDrawData(array, -1);
  _stGraphicOperation operation = m_pNode->GetGraphicOperation();
  // Conversion 4 is passed to the window as 0. The change is made on a local copy, so the node
  // keeps its own setting.
  if (operation.nCurveConvert == 4) operation.nCurveConvert = 0;
  window->ResetGraphicOperation(operation);
  // Works on the records and so has to run before they are deleted.
  KeepDrawArrays(array);
  DeleteCurveDrawData(array);
  // The curve control keeps the record's value uninterpreted: the whole
  // periods the user chose are applied again after every rebuild.
  UpdateTimeOffsetData();
  window->HoldHoriCoordinate();
  return 1;
}

// ---------------------------------------------------------------- time offsets

double CGraphContainerLogic::WholePeriodOffset(double stored, double period) {
  // A missing or unusable period means no shift; the test also keeps the division below from a
  // zero divisor.
  if (!std::isfinite(stored) || !std::isfinite(period) || period <= 0) return 0.0;
  const double rounded = RoundToDecimalPower(&stored, -4, stored >= 0 ? 1 : 2);
  // The nearest whole number of periods wins: 0.011 stored with a period of 0.004 is 2.75 periods,
  // becomes 3 and gives 0.012.
  const double periods = std::clamp(std::round(rounded / period), -kMaxOffsetPeriods, kMaxOffsetPeriods);
  // Rounding a small negative offset yields negative zero; this returns a plain 0.0 instead.
  return periods == 0 ? 0.0 : periods * period;
}

int CGraphContainerLogic::UpdateTimeOffsetData() {
  IGraphWindow* window = GetFirstGraphWindow();
  if (!m_pNode || !window || !window->HasCurveCtrl()) return 0;
  QList<double> periods;
  m_pNode->GetDataNodeSamplingCycle(periods);
  // A period the node cannot use is never replaced by a default here: its
  // data set stays unshifted.
  for (double& period : periods) {
    // NaN fails the finite test in WholePeriodOffset, which then returns 0.
    if (!std::isfinite(period) || period <= 0) period = std::numeric_limits<double>::quiet_NaN();
  }
  // Cleared only once a window is known to be there, so a call that returns early keeps the
  // earlier offsets. Curves that no longer exist drop out here.
  m_AppliedOffsets.clear();
  for (int c = 0; c < m_pNode->GetCompareNodeCount(); ++c) {
    const int sets = m_pNode->GetImportCount(&c);
    // Index -1 stands for the compared node's own data, 0 and up for its import sets; each has its
    // own stored offset and period.
    for (int i = -1; i < sets; ++i) {
      QList<unsigned> curves;
      m_pNode->GetNodeCurveIndex(c, i, curves, kCurveTypeTime);
      _stNodeTimeDataOffsetInfo info;
      m_pNode->GetNodeTimeDataOffsetInfo(info, c, i);
      const double offset = WholePeriodOffset(info.TimeOffset, m_pNode->GetSamplingPriodS(&periods, c, i));
      // All curves of one data set move by the same amount, and the value is remembered for
      // GetAppliedTimeOffset.
      for (unsigned curve : std::as_const(curves)) {
        window->SetCurveOffset(static_cast<int>(curve), offset, 0);
        m_AppliedOffsets[static_cast<int>(curve)] = offset;
      }
    }
  }
  window->UpdateCurveCtrl();
  return 1;
}

// A curve that got no offset in the last update reads as 0.
double CGraphContainerLogic::GetAppliedTimeOffset(int curve) const { return m_AppliedOffsets.value(curve, 0.0); }
