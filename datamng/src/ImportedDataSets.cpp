// Imported data sets of a node: each set keeps its own channels, sampled
// data, source text and curves; the node places the set's channels into its
// channel list and appends the set's curves to its own curve sets. This file
// builds, adds and removes sets and answers the small tests around them.

#include "KYR2ViewOneTimeAdjustData.h"

#include <cmath>
#include <limits>

namespace {

// IsMaxDataCount is the only place in these functions that tests this limit; AddDataImportSettings
// places channels without asking for it.
constexpr int kMaxCheckedChannels = 32;
// Compared with the length of the node's whole time curve list, so the node's own curves use up
// part of the 32. The random limit below works the same way for each random list.
constexpr int kMaxImportTimeCurves = 32;
constexpr int kMaxImportRandomCurves = 16;
constexpr int kDealPlain = 18952;
constexpr int kDealRandomPath = 18996;
constexpr int kDealRandomError = 18997;
// The three categories are stored in CurveAux2. Value 0 has a second effect: CopyHoldCurverSetting
// keeps a curve of this category visible whatever its replacement says.
constexpr int kCategoryFirstError = 0;
constexpr int kCategoryError = 1;
constexpr int kCategoryPath = 2;
// The mark by which DeleteImportChannel and DeleteImportCurveSetting recognise imported channels.
// AddDataImportSettings copies channels without setting it, so a set's channels must already carry
// it, or they and their curves survive DeleteImportData.
constexpr int kSampleImported = 2;

// Curve type of an imported channel by its unit, compared without case.
struct UnitCurveType {
  const char* Unit;
  int CurveType;
};
// Units are spelled with their brackets, and several share one type. GetImportDataCurveType walks
// the rows in order and answers -1 for a unit that has no row.
constexpr UnitCurveType UnitCurveTypeTable[] = {
    {"[mm]", 13487},     {"[inch]", 13487},      {"[deg]", 13487},     {"[um]", 13488},
    {"[minch]", 13488},  {"[mdeg]", 13488},      {"[mm/min]", 13494},  {"[inch/min]", 13494},
    {"[deg/min]", 13494}, {"[r/min]", 13495},    {"[%]", 13497},       {"[V]", 13511},
};

// The range test depends on the order of the node type constants: a type inserted between
// kNodeSPMeasurePos and kNodePLC counts as holding imported sets too.
bool HoldsImportedSets(int nodeType) {
  return nodeType == kNodeMeasureCircle || nodeType == kNodeForthSpeed ||
         (nodeType >= kNodeSPMeasurePos && nodeType <= kNodePLC) || nodeType == kNodeMeasureTap ||
         nodeType == kNodeOptionOrg;
}

}  // namespace

// The record is both input and output: its content is copied into the map, and it comes back
// without its two data blocks. A caller that still needs the sampled data must read it from the
// map afterwards.
void CKYR2ViewOneTimeAdjustData::SetImportDataToMap(int key, _stCompareNodeData& set) {
  // A key entered again replaces its set; the key is listed once, or the
  // set would be saved and counted twice, and the replaced set's blocks are
  // freed instead of lost.
  auto old = m_mapImport.find(key);
  if (old != m_mapImport.end()) {
    // The pointers are compared because a record may be entered again with the very blocks the map
    // already holds; freeing those would leave the new entry pointing at released memory.
    if (old->SampledData != set.SampledData) FreeNodeBlock(old->SampledData);
    if (old->SourceData != set.SourceData) FreeNodeBlock(old->SourceData);
  }
  if (!m_arrImportKeyList.contains(key)) m_arrImportKeyList.append(key);
  m_mapImport.insert(key, set);
  // The map's record owns the blocks from now on; the caller's record lets
  // go of them so that they are freed once.
  set.SampledData = nullptr;
  set.SampledDataLength = 0;
  set.SourceData = nullptr;
  // The node's imported data is to be saved again (the project's changed
  // flag is the caller's to raise).
  SetDataStatus(kStatusImportData, 1, 0);
  // Only the first curve's Ydiv is looked at, but when it is zero the offsets of all time curves
  // are cleared.
  if (!m_TimeCurveSettings.Curves.isEmpty() &&
      std::fabs(m_TimeCurveSettings.Curves[0].Ydiv) < std::numeric_limits<double>::epsilon()) {
    for (_stSingleCurveSetting& curve : m_TimeCurveSettings.Curves) curve.YOffRate = 0.0;
  }
}

// Example: with Check values 1,0,1,0,0 there are 2 checked channels and the last one is number 3.
// A set of three channels takes slots 3 and 4 and is then appended as slot 5; its NCChannelNo 0
// becomes 2, while its curves are shifted by 3 to match the slots.
void CKYR2ViewOneTimeAdjustData::AddDataImportSettings(const _stCompareNodeData& set) {
  if (!m_pMeasureCommonData) return;
  QList<_stChannelSetting>& channels = m_pMeasureCommonData->ChannelSettings;
  // Both numbers are taken before any channel is placed, since placed channels may be checked
  // themselves and would change the results.
  const int checked = GetCheckedChannelCount();
  // A one-based number, which makes it also the zero-based index of the slot right behind the last
  // checked channel.
  const int lastChecked = GetMaxCheckedChannelNo();
  // The unchecked slots after the last checked channel are taken first.
  qsizetype slot = lastChecked;
  const qsizetype end = channels.size();
  for (const _stChannelSetting& source : set.ChannelSettings) {
    _stChannelSetting channel = source;
    channel.NCChannelNo += checked;
    if (slot < end) channels[slot++] = channel;
    else channels.append(channel);
  }
  AddDataImportCurveSettings(set, lastChecked);
}

// Sets are placed in the order of the key list. Each call counts the checked channels anew, so a
// set lands behind the checked channels of the sets before it; placed channels whose Check is not
// 1 do not hold their slots against the next set.
void CKYR2ViewOneTimeAdjustData::AddDataImportSettings() {
  for (int key : std::as_const(m_arrImportKeyList)) {
    auto it = m_mapImport.constFind(key);
    if (it != m_mapImport.constEnd()) AddDataImportSettings(it.value());
  }
}

// Turns the set's own numbering into the node's: curve numbers go up by the curves already there,
// channel numbers by firstChannel. With 2 curves present and firstChannel 3, a set's curve 0 on
// channel 0 becomes curve 2 on channel 3.
void CKYR2ViewOneTimeAdjustData::AddDataImportCurveSettings(const _stCompareNodeData& set, int firstChannel) {
  // Fixed before the loop, because the list grows with each append and the source curves already
  // count up by themselves.
  const qsizetype timeBase = m_TimeCurveSettings.Curves.size();
  for (const _stSingleCurveSetting& source : set.TimeSettings.Curves) {
    // Curves beyond the limit are dropped silently, though their channels have already been
    // placed.
    if (m_TimeCurveSettings.Curves.size() >= kMaxImportTimeCurves) break;
    _stSingleCurveSetting curve = source;
    curve.No += static_cast<int>(timeBase);
    curve.ChannelNo1 += firstChannel;
    GiveDefaultColours(curve, curve.No);
    m_TimeCurveSettings.Curves.append(curve);
  }
  // There must be at least one reverse flag per channel. Missing flags are filled up with 0 and
  // existing ones are kept; without common data the count is 0 and nothing is added.
  const qsizetype channelCount = m_pMeasureCommonData ? m_pMeasureCommonData->ChannelSettings.size() : 0;
  while (m_TimeCurveSettings.CurveReverseSettings.size() < channelCount) m_TimeCurveSettings.CurveReverseSettings.append(0);
  // Random curves pair two channels, so both numbers are shifted. The limit applies to each target
  // list separately.
  const auto appendRandom = [&](const _stAllChCurveSettings& from, _stAllChCurveSettings& to) {
    const qsizetype base = to.Curves.size();
    for (const _stSingleCurveSetting& source : from.Curves) {
      if (to.Curves.size() >= kMaxImportRandomCurves) break;
      _stSingleCurveSetting curve = source;
      curve.No += static_cast<int>(base);
      curve.ChannelNo1 += firstChannel;
      curve.ChannelNo2 += firstChannel;
      GiveDefaultColours(curve, curve.No);
      // Radius and speed belong to the set as a whole, so every random curve taken from it gets
      // the same two values.
      curve.CurveArcRadius = set.Reserve1;
      curve.CurveSpeed = set.Reserve2;
      to.Curves.append(curve);
    }
  };
  if (m_nNodeType == kNodeMeasureCircle || m_nNodeType == kNodeOptionOrg) {
    appendRandom(set.RandomTrackSettings, m_RandomTrackCurveSettings);
  }
  if (m_nNodeType == kNodeOptionOrg) appendRandom(set.RandomErrorSettings, m_RandomErrorCurveSettings);
}

// Builds the set's curves in the set's own numbering; AddDataImportCurveSettings shifts them when
// the set is placed. The result is 0 for a set without channels, and for node types without random
// curves the random settings are left as they were.
int CKYR2ViewOneTimeAdjustData::SetDataImportCurveSettings(_stCompareNodeData& set) {
  if (!SetTimeDataImportCurveSettings(set.ChannelSettings, set.TimeSettings)) return 0;
  if (m_nNodeType == kNodeMeasureCircle || m_nNodeType == kNodeOptionOrg) {
    return SetRandomDataImportCurveSettings(set.ChannelSettings, set.RandomTrackSettings, set.RandomErrorSettings);
  }
  return 1;
}

int CKYR2ViewOneTimeAdjustData::SetTimeDataImportCurveSettings(const QList<_stChannelSetting>& channels,
                                                              _stAllChCurveSettings& time) {
  // Left before the lists are cleared, so a set without channels keeps the curves it had.
  if (channels.isEmpty()) return 0;
  time.Curves.clear();
  time.CurveReverseSettings.clear();
  for (qsizetype c = 0; c < channels.size(); ++c) {
    _stSingleCurveSetting curve;
    curve.Reset();
    curve.No = static_cast<int>(c);
    curve.CurveIsShow = 1;
    // Time curves point at NCChannelNo, whereas random curves point at the position in the list.
    // Both are shifted by the same amount later, so they meet on the same channel only if the set
    // numbers its channels by position from 0.
    curve.ChannelNo1 = channels[c].NCChannelNo;
    curve.DealType = kDealPlain;
    GiveDefaultColours(curve, curve.No);
    time.Curves.append(curve);
    time.CurveReverseSettings.append(0);
  }
  return 1;
}

// Pairs the position channels in list order. With position units at 0, 1 and 3 there is one curve,
// on channels 0 and 1; the odd channel 3 gets none.
int CKYR2ViewOneTimeAdjustData::SetRandomDataImportCurveSettings(const QList<_stChannelSetting>& channels,
                                                                _stAllChCurveSettings& track,
                                                                _stAllChCurveSettings& error) {
  if (channels.isEmpty()) return 0;
  QList<int> positions;
  for (qsizetype c = 0; c < channels.size(); ++c) {
    if (IsPositionCurve(channels[c].SampleUnit)) positions.append(static_cast<int>(c));
  }
  track.Curves.clear();
  for (qsizetype k = 0; k < positions.size() / 2; ++k) {
    _stSingleCurveSetting curve;
    curve.Reset();
    curve.No = static_cast<int>(k);
    curve.CurveIsShow = 1;
    curve.ChannelNo1 = positions[2 * k];
    curve.ChannelNo2 = positions[2 * k + 1];
    curve.DealType = kDealRandomPath;
    curve.CurveAux2 = kCategoryPath;
    GiveDefaultColours(curve, curve.No);
    track.Curves.append(curve);
  }
  // The error curves start as copies of the track curves, so both lists have the same channel
  // pairs and colours; only the deal type and category change.
  if (m_nNodeType == kNodeOptionOrg) {
    error.Reset();
    error.Curves = track.Curves;
    // Looks at the node's own error curves at the moment the set is built. If there are none, the
    // first imported curve takes the role of the first error curve: two pairs then give categories
    // 0 and 1, otherwise both get 1.
    const bool ownEmpty = m_RandomErrorCurveSettings.Curves.isEmpty();
    for (qsizetype i = 0; i < error.Curves.size(); ++i) {
      _stSingleCurveSetting& curve = error.Curves[i];
      if (i == 0 && ownEmpty) {
        curve.DealType = kDealRandomPath;
        curve.CurveAux2 = kCategoryFirstError;
        curve.CurveIsShow = 1;
      } else {
        curve.DealType = kDealRandomError;
        curve.CurveAux2 = kCategoryError;
      }
    }
  }
  return 1;
}

// Counts only a Check of exactly 1, while IsSampleDataNode accepts any value other than 0.
int CKYR2ViewOneTimeAdjustData::GetCheckedChannelCount() const {
  if (!m_pMeasureCommonData) return 0;
  int count = 0;
  for (const _stChannelSetting& channel : m_pMeasureCommonData->ChannelSettings) count += channel.Check == 1 ? 1 : 0;
  return count;
}

// Walks from the end and returns a one-based number, or 0 if nothing is checked. Check values
// 1,0,1,0 give 3 here but 2 in GetCheckedChannelCount.
int CKYR2ViewOneTimeAdjustData::GetMaxCheckedChannelNo() const {
  if (!m_pMeasureCommonData) return 0;
  const QList<_stChannelSetting>& channels = m_pMeasureCommonData->ChannelSettings;
  for (qsizetype i = channels.size(); i > 0; --i) {
    if (channels[i - 1].Check == 1) return static_cast<int>(i);
  }
  return 0;
}

// A count of 0 asks whether the node is already full, any other count whether that many more would
// be too many. With 30 checked channels, 2 more still fit and 3 do not.
int CKYR2ViewOneTimeAdjustData::IsMaxDataCount(int count) const {
  const int checked = GetCheckedChannelCount();
  if (count != 0) return count + checked > kMaxCheckedChannels ? 1 : 0;
  return checked >= kMaxCheckedChannels ? 1 : 0;
}

int CKYR2ViewOneTimeAdjustData::IsHasExternalData() const {
  return HoldsImportedSets(m_nNodeType) && !m_mapImport.isEmpty() ? 1 : 0;
}

// Without compare sets the node's own extend info decides. Otherwise the first channel of the
// chosen set with a Check other than 0 decides alone; later channels are not looked at.
int CKYR2ViewOneTimeAdjustData::IsSampleDataNode(int compareIndex) const {
  if (m_arrCompareKeyList.isEmpty()) return m_nNodeExtendInfo == 1 || m_nNodeExtendInfo == 2 ? 1 : 0;
  if (compareIndex < 0 || compareIndex >= m_arrCompareKeyList.size()) return 0;
  auto it = m_mapCompare.constFind(m_arrCompareKeyList[compareIndex]);
  if (it == m_mapCompare.constEnd()) return 0;
  for (const _stChannelSetting& channel : it->ChannelSettings) {
    if (channel.Check != 0) return channel.SampleType == 1 ? 1 : 0;
  }
  return 0;
}

// The curves must go before the channels: an imported curve is recognised by the SampleType of the
// channel it points at, and DeleteImportChannel resets those channels.
void CKYR2ViewOneTimeAdjustData::DeleteImportData() {
  if (m_mapImport.isEmpty()) return;
  DeleteImportCurveSetting(m_TimeCurveSettings.Curves, CURVE_TIME);
  DeleteImportCurveSetting(m_RandomTrackCurveSettings.Curves, CURVE_RANDOM_TRACK);
  DeleteImportCurveSetting(m_RandomErrorCurveSettings.Curves, CURVE_RANDOM_ERROR);
  DeleteImportChannel();
  ReleaseImportData(m_arrImportKeyList, m_mapImport);
  m_arrImportKeyList.clear();
  m_mapImport.clear();
  // The next save takes the stored sets away, or they would come back.
  SetDataStatus(kStatusImportData, 1, 0);
}

// Imported slots are reset in place and not removed, since curves and reverse flags address
// channels by position and a removal would shift all later ones.
void CKYR2ViewOneTimeAdjustData::DeleteImportChannel() {
  if (!m_pMeasureCommonData) return;
  QList<_stChannelSetting>& channels = m_pMeasureCommonData->ChannelSettings;
  QList<int>& flags = m_TimeCurveSettings.CurveReverseSettings;
  for (qsizetype i = 0; i < channels.size(); ++i) {
    if (channels[i].SampleType != kSampleImported) continue;
    channels[i].Reset();
    if (i < flags.size()) flags[i] = 0;
  }
}

// ChannelNo1 alone decides whether a curve is imported. Example: from imported, own A, imported,
// own B the loop leaves imported, A, B; then A's data moves into the first curve and its old place
// is removed.
void CKYR2ViewOneTimeAdjustData::DeleteImportCurveSetting(QList<_stSingleCurveSetting>& curves, int curveType) {
  if (!m_pMeasureCommonData) return;
  const QList<_stChannelSetting>& channels = m_pMeasureCommonData->ChannelSettings;
  const qsizetype count = channels.size();
  // A negative channel (no channel) is no own channel either and goes too.
  const auto own = [&](const _stSingleCurveSetting& curve) {
    return curve.ChannelNo1 >= 0 && curve.ChannelNo1 < count && channels[curve.ChannelNo1].SampleType != kSampleImported;
  };
  // Going backwards keeps the unvisited positions valid after a removal. It also means that at
  // index 0 the remaining followers are all own curves, so curves[1] is a fit replacement.
  for (qsizetype i = curves.size() - 1; i >= 0; --i) {
    if (own(curves[i])) continue;
    if (i == 0 && curves.size() >= 2) {
      // The first curve keeps its place and display settings.
      CopyHoldCurverSetting(curves[0], curves[1], curveType);
      curves.removeAt(1);
    } else {
      curves.removeAt(i);
    }
  }
  // Curve numbers equal list positions, and the removals have left gaps in them.
  for (qsizetype i = 0; i < curves.size(); ++i) curves[i].No = static_cast<int>(i);
}

// Only what ties a curve to its data and its line style moves over. Fields not named here, such as
// No and CurveAux2, stay those of the target, which is why the category test below still sees the
// first curve's own role.
void CKYR2ViewOneTimeAdjustData::CopyHoldCurverSetting(_stSingleCurveSetting& target,
                                                       const _stSingleCurveSetting& source, int curveType) {
  target.ChannelNo1 = source.ChannelNo1;
  target.ChannelNo2 = source.ChannelNo2;
  target.ChannelNo3 = source.ChannelNo3;
  target.DealType = source.DealType;
  target.Scale = source.Scale;
  target.CurveIsShow = target.CurveAux2 != kCategoryFirstError ? source.CurveIsShow : 1;
  target.Look.GraphIndex = source.Look.GraphIndex;
  target.Look.PenStyle = source.Look.PenStyle;
  target.Look.PtStyle = source.Look.PtStyle;
  target.Look.ColorList = source.Look.ColorList;
  target.Look.ColorSetIndex = source.Look.ColorSetIndex;
  if (curveType == CURVE_TIME) {
    target.BasePointY = source.BasePointY;
    target.YRate = source.YRate;
  }
}

// Decides which channels may form random pairs. "[MM]" counts, but "[um]" does not, although it
// has a curve type in the table.
int CKYR2ViewOneTimeAdjustData::IsPositionCurve(const QString& unit) {
  const QString lower = unit.toLower();
  return lower == QLatin1String("[mm]") || lower == QLatin1String("[deg]") || lower == QLatin1String("[inch]") ? 1 : 0;
}

// The channel is a zero-based position in the list. The answer -1 stands both for an invalid
// position and for a unit without a curve type.
int CKYR2ViewOneTimeAdjustData::GetImportDataCurveType(int channel) const {
  if (!m_pMeasureCommonData || channel < 0 || channel >= m_pMeasureCommonData->ChannelSettings.size()) return -1;
  const QString& unit = m_pMeasureCommonData->ChannelSettings[channel].SampleUnit;
  for (const UnitCurveType& row : UnitCurveTypeTable) {
    if (unit.compare(QLatin1String(row.Unit), Qt::CaseInsensitive) == 0) return row.CurveType;
  }
  return -1;
}
