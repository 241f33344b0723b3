// Curve and channel accessors of a node, the default sampling channels and
// default curves of each node type, and the completion of curve settings
// read from older project files.

#include "KYR2ViewOneTimeAdjustData.h"

#include "TextValueUtils.h"

#include <lang/language_resource.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// Tolerance within which a stored Ydiv counts as zero when older error curves are completed.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// Marks a curve's channel reference as the index of a time curve instead of a position in the
// channel list. 0x8003 means the result of time curve 3, while plain 3 means channel 3. Adding the
// bit and or-ing it give the same number as long as the index stays below 0x8000.
constexpr int kCalculated = 0x8000;

// {node type, reserved, tap type (-1 any), curve type}, in channel order.
struct DefaultChannelRow {
  int NodeType;
  int Reserved;
  // Compared only for tap nodes that have their tap data. For the other node types it is not
  // looked at, so -1 is never tested as a wildcard.
  int TapType;
  int CurveType;
};

// Row order is part of the data: the position of a row among those of its node type becomes the NC
// channel number and, for nodes with two axes, also decides which axis the channel gets. The loops
// run until they meet node type -1, so that row has to stay last.
constexpr DefaultChannelRow DefaultChannelTable[] = {
    {106, 0, -1, 13494}, {106, 0, -1, 13497}, {106, 0, -1, 13488},
    {101, 0, -1, 13487}, {101, 0, -1, 13487},
    {117, 0, 0, 13487},  {117, 0, 0, 13487},  {117, 0, 0, 13497},  {117, 0, 0, 13497},
    {117, 0, 1, 13487},  {117, 0, 1, 13487},  {117, 0, 1, 13497},  {117, 0, 1, 13498},
    {108, 0, -1, 13495}, {108, 0, -1, 13497}, {108, 0, -1, 13505},
    {109, 0, -1, 13495}, {109, 0, -1, 13497},
    {112, 0, -1, 13494}, {112, 0, -1, 13497}, {112, 0, -1, 13488},
    {111, 0, -1, 13495}, {111, 0, -1, 13496}, {111, 0, -1, 13495}, {111, 0, -1, 13496}, {111, 0, -1, 13488},
    {111, 0, -1, 13488},
    {110, 0, -1, 13494}, {110, 0, -1, 13488}, {110, 0, -1, 13496},
    {118, 0, -1, 13486}, {118, 0, -1, 13486}, {118, 0, -1, 13487}, {118, 0, -1, 13487},
    {102, 0, -1, 13487}, {102, 0, -1, 13487}, {102, 0, -1, 13487}, {102, 0, -1, 13487},
    {-1, -1, -1, 0},
};
static_assert(std::size(DefaultChannelTable) == 39, "38 rows and the end row");

// The deal type of the composed curves of a diagonal move, 0 for none.
int DiagonalDealType(const QString& axisName1) {
  // A substring test, so a full axis text such as "$1-XY45" is recognised as well as the bare
  // name.
  if (axisName1.contains(QLatin1String("XY45"))) return 17682;
  if (axisName1.contains(QLatin1String("XY135"))) return 17683;
  return 0;
}

// Applies to a channel's stored curve type only. IsPositionCurve judges channels of sample type 2
// by their unit instead.
int IsPositionCurveType(int curveType) {
  return curveType == 13486 || curveType == 13487 || curveType == 13489 || curveType == 13491 ? 1 : 0;
}

}  // namespace

// ---- Sets and curves --------------------------------------------------------

_stAllChCurveSettings* CKYR2ViewOneTimeAdjustData::GetAllCurveSettingData(int curveType) {
  // A negative type asks for the set that belongs to the node type; any other value names a set
  // directly.
  if (curveType < 0) return GetAllCurveSettingData();
  return GetCurveSettings(curveType);
}

// Picks the set that the node type mainly works with. The case labels are tried before the range
// test, so a node type named there gets the track set even if its number lies in the range. Node
// types that match neither give null, which callers have to expect.
_stAllChCurveSettings* CKYR2ViewOneTimeAdjustData::GetAllCurveSettingData() {
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
    case kNodeLMC:
    case kNodeOptionOrg:
    case kNodeCompareRandomPath:
    case kNodeCompareCircle: return &m_RandomTrackCurveSettings;
    default:
      return (m_nNodeType >= kNodeForthSpeed && m_nNodeType <= kNodeMeasureTap) || m_nNodeType == kNodeCompareTime
                 ? &m_TimeCurveSettings
                 : nullptr;
  }
}

// The result points into the set's list, so it holds only until curves are added, inserted or
// removed. A negative curveType falls back to the node type's own set, and a missing set or an
// index out of range gives null.
_stSingleCurveSetting* CKYR2ViewOneTimeAdjustData::GetCurveSetting(int index, int curveType) {
  _stAllChCurveSettings* set = GetAllCurveSettingData(curveType);
  if (!set || index < 0 || index >= set->Curves.size()) return nullptr;
  return &set->Curves[index];
}

// Returns -1 when there is no such set and 0 when the set exists but is empty, so callers can tell
// the two apart. It goes straight to GetCurveSettings, without the choice by node type that
// GetCurveSetting makes for a negative type.
int CKYR2ViewOneTimeAdjustData::GetCurveCount(int curveType) {
  _stAllChCurveSettings* set = GetCurveSettings(curveType);
  return set ? static_cast<int>(set->Curves.size()) : -1;
}

int CKYR2ViewOneTimeAdjustData::GetDealType(int index, int curveType) {
  const _stSingleCurveSetting* curve = GetCurveSetting(index, curveType);
  return curve ? curve->DealType : -1;
}

QString CKYR2ViewOneTimeAdjustData::GetCurveRate(int index) {
  const _stSingleCurveSetting* curve = GetCurveSetting(index, CURVE_TIME);
  return curve ? curve->Scale : QString();
}

// The curve is taken by value because its five texts are cleaned of the stored separators before
// the copy goes into the set. The caller's own curve keeps its texts.
void CKYR2ViewOneTimeAdjustData::AddCurveSetting(_stSingleCurveSetting curve, int curveType) {
  // Other curve types are dropped silently. The append below uses the set pointer without a null
  // test and relies on this filter.
  if (curveType != CURVE_TIME && curveType != CURVE_RANDOM_TRACK && curveType != CURVE_RANDOM_ERROR) return;
  for (QString* text : {&curve.Scale, &curve.CurveName, &curve.Formula, &curve.CurveArcRadius, &curve.CurveSpeed}) {
    *text = StripStoredSeparators(*text);
  }
  GetCurveSettings(curveType)->Curves.append(curve);
}

// Later curves move down by one: after removing curve 1, the former curve 2 is found at index 1.
// Neither the No fields nor references of the form 0x8000 + index in the path sets are changed
// here.
void CKYR2ViewOneTimeAdjustData::DeleteCurveSetting(int index, int curveType) {
  _stAllChCurveSettings* set = GetCurveSettings(curveType);
  if (set && index >= 0 && index < set->Curves.size()) set->Curves.removeAt(index);
}

void CKYR2ViewOneTimeAdjustData::DeleteAllCurveSettings(int curveType) {
  if (_stAllChCurveSettings* set = GetCurveSettings(curveType)) set->Curves.clear();
}

// Hands out the live list, not a copy, so changes made through the pointer take effect in the set
// at once.
QList<int>* CKYR2ViewOneTimeAdjustData::GetCurveReverseSetting(int curveType) {
  _stAllChCurveSettings* set = GetCurveSettings(curveType);
  return set ? &set->CurveReverseSettings : nullptr;
}

// Slot 0, 1 or 2 selects the curve's first, second or third channel, and that channel number
// indexes the reverse flags. The flags of the time set are used in every case. A flag list shorter
// than the channel number means "not reversed", so the list need not cover all channels.
int CKYR2ViewOneTimeAdjustData::IsCurveReverse(int index, int slot) {
  const _stSingleCurveSetting* curve = GetCurveSetting(index, CURVE_TIME);
  if (!curve || slot < 0 || slot > 2) return 0;
  const int channel = slot == 0 ? curve->ChannelNo1 : slot == 1 ? curve->ChannelNo2 : curve->ChannelNo3;
  const QList<int>& flags = m_TimeCurveSettings.CurveReverseSettings;
  return channel >= 0 && channel < flags.size() && flags[channel] == 1 ? 1 : 0;
}

QString CKYR2ViewOneTimeAdjustData::GetCurveReversDispStr(int channel) {
  const QList<int>& flags = m_TimeCurveSettings.CurveReverseSettings;
  return channel >= 0 && channel < flags.size() && flags[channel] == 1 ? QStringLiteral("(*)") : QString();
}

// The curve type matters only for kNodeOptionOrg. A kNodeCompareRandomPath node gives the track
// title and the remaining accepted node types give the time title, whatever type was asked for.
QString CKYR2ViewOneTimeAdjustData::GetCurveTitle(int curveType) {
  // Node types outside the circle-to-compare range, and those from kNodeFreRespond to 105 inside
  // it, have no curve title.
  if (m_nNodeType < kNodeMeasureCircle || m_nNodeType > kNodeCompareCircle ||
      (m_nNodeType >= kNodeFreRespond && m_nNodeType <= 105)) {
    return {};
  }
  if (m_nNodeType == kNodeOptionOrg) {
    if (curveType == CURVE_CIRCLE) return {};
    const _stAllChCurveSettings* set = GetCurveSettings(curveType);
    return set ? set->CurveTitle : QString();
  }
  if (m_nNodeType == kNodeCompareRandomPath) return m_RandomTrackCurveSettings.CurveTitle;
  return m_TimeCurveSettings.CurveTitle;
}

// Copies the selectable part of each curve and the reverse flags for a later restore or edit. If
// either pointer or the set is missing, both outputs stay as they were.
void CKYR2ViewOneTimeAdjustData::BackupCurveSet(QList<_stCurveSelection>* selection, QList<int>* flags,
                                                int curveType) {
  _stAllChCurveSettings* set = GetCurveSettings(curveType);
  if (!selection || !flags || !set) return;
  selection->clear();
  for (const _stSingleCurveSetting& c : set->Curves) {
    // The values are matched to the fields of _stCurveSelection by position, so a change in that
    // struct's field order has to be repeated here.
    selection->append({c.No, c.CurveName, c.ChannelNo1, c.DealType, c.Formula, c.ChannelNo2, c.ChannelNo3, c.Scale,
                       c.IsCurveNameEdit});
  }
  // The caller may pass the pointer it got from GetCurveReverseSetting; the list is then already
  // the right one and needs no copy.
  if (flags != &set->CurveReverseSettings) *flags = set->CurveReverseSettings;
}

// Goes from a curve's slot to a position in the channel list and from there to the NC channel
// number. A missing curve or a slot outside 0 to 2 gives -1.
int CKYR2ViewOneTimeAdjustData::GetNCChannelNo(int index, int slot, int curveType) {
  const _stSingleCurveSetting* curve = GetCurveSetting(index, curveType);
  if (!curve || slot < 0 || slot > 2) return -1;
  const int channel = slot == 0 ? curve->ChannelNo1 : slot == 1 ? curve->ChannelNo2 : curve->ChannelNo3;
  // The channels of compared nodes are looked up through the compare map.
  if (!m_arrCompareKeyList.isEmpty()) return GetCompareChannelNo(curve->SrcNodeMsg, channel);
  return GetNCChannelNo(channel);
}

// The two stored rates are joined as text, for example "1" and "2" to "1:2"; nothing is calculated
// or reduced. Without the synchronisation data the result is empty.
QString CKYR2ViewOneTimeAdjustData::GeSPSpeedSynRate() const {
  if (!m_pSPAxisSynInfo) return {};
  return m_pSPAxisSynInfo->SPWhileRateFir + u':' + m_pSPAxisSynInfo->SPWhileRateSec;
}

void CKYR2ViewOneTimeAdjustData::SetCurveTitle(const QString& title) {
  const QString clean = StripStoredSeparators(title);
  // Which sets receive the title depends on the node type. Sets not listed for it keep their
  // title, and a node type matched by no branch changes nothing.
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
    case kNodeCompareCircle:
      m_TimeCurveSettings.CurveTitle = m_RandomTrackCurveSettings.CurveTitle = m_TorqueCurveSettings.CurveTitle =
          clean;
      break;
    case kNodeOptionOrg:
    case kNodeCompareRandomPath:
      m_TimeCurveSettings.CurveTitle = m_RandomTrackCurveSettings.CurveTitle =
          m_RandomErrorCurveSettings.CurveTitle = m_TorqueCurveSettings.CurveTitle = clean;
      break;
    default:
      if (m_nNodeType == kNodeLMC || (m_nNodeType >= kNodeForthSpeed && m_nNodeType <= kNodeMeasureTap) ||
          m_nNodeType == kNodeCompareTime) {
        m_TimeCurveSettings.CurveTitle = m_TorqueCurveSettings.CurveTitle = clean;
      }
      break;
  }
}

// ---- Channels -----------------------------------------------------------------

_stChannelSetting* CKYR2ViewOneTimeAdjustData::GetChannelSetting(int index) {
  if (!m_pMeasureCommonData || index < 0 || index >= m_pMeasureCommonData->ChannelSettings.size()) return nullptr;
  return &m_pMeasureCommonData->ChannelSettings[index];
}

int CKYR2ViewOneTimeAdjustData::GetSelectedChannelCount() const {
  if (!m_pMeasureCommonData) return 0;
  int count = 0;
  for (const _stChannelSetting& c : m_pMeasureCommonData->ChannelSettings) count += c.Check == 1 ? 1 : 0;
  return count;
}

// Gives the stored check value as it is, not reduced to 0 or 1; a missing channel counts as
// unchecked.
int CKYR2ViewOneTimeAdjustData::IsChannelChecked(int index) const {
  if (!m_pMeasureCommonData || index < 0 || index >= m_pMeasureCommonData->ChannelSettings.size()) return 0;
  return m_pMeasureCommonData->ChannelSettings[index].Check;
}

// The way back from GetNCChannelNo: an NC channel number becomes the position of the first channel
// that carries it. -1 means "no number", so it is refused before the search instead of being
// matched against a channel.
int CKYR2ViewOneTimeAdjustData::GetChannelNo(int ncChannelNo) const {
  if (!m_pMeasureCommonData || ncChannelNo == -1) return -1;
  const QList<_stChannelSetting>& list = m_pMeasureCommonData->ChannelSettings;
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list[i].NCChannelNo == ncChannelNo) return static_cast<int>(i);
  }
  return -1;
}

// All four values have to match exactly, the axis name including its case. The first match wins.
// The diagonal default curves use this to find, for instance, the checked "X" channel of type
// 13486 in the first axis's system.
int CKYR2ViewOneTimeAdjustData::GetChannelNo(int check, int systemNo, const QString& axisName, int curveType) const {
  if (!m_pMeasureCommonData) return -1;
  const QList<_stChannelSetting>& list = m_pMeasureCommonData->ChannelSettings;
  for (qsizetype i = 0; i < list.size(); ++i) {
    const _stChannelSetting& c = list[i];
    if (c.Check == check && c.SysNo == systemNo && c.AxisName == axisName && c.CuverType == curveType) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int CKYR2ViewOneTimeAdjustData::GetNCChannelNo(int index) const {
  if (!m_pMeasureCommonData || index < 0 || index >= m_pMeasureCommonData->ChannelSettings.size()) return -1;
  return m_pMeasureCommonData->ChannelSettings[index].NCChannelNo;
}

int CKYR2ViewOneTimeAdjustData::GetCurveType(int index) const {
  if (!m_pMeasureCommonData || index < 0 || index >= m_pMeasureCommonData->ChannelSettings.size()) return -1;
  // Sampling type 2 takes the curve type from the imported data instead of the channel's own
  // field. The typed null pointer selects the GetSamplingType overload that takes a node message.
  if (GetSamplingType(index, static_cast<const _stNodeMsg*>(nullptr)) == 2) return GetImportDataCurveType(index);
  return m_pMeasureCommonData->ChannelSettings[index].CuverType;
}

QString CKYR2ViewOneTimeAdjustData::GetCureveUnit(int index) const {
  if (!m_pMeasureCommonData || index < 0 || index >= m_pMeasureCommonData->ChannelSettings.size()) return {};
  return m_pMeasureCommonData->ChannelSettings[index].SampleUnit;
}

// The channel is looked up by NC channel number among the checked channels, not by position, and
// only the first match is changed. An empty unit is ignored, so a known unit is never wiped out.
void CKYR2ViewOneTimeAdjustData::SetCurveUnit(int ncChannelNo, const QString& unit) {
  if (!m_pMeasureCommonData || ncChannelNo < 0 || unit.isEmpty()) return;
  QList<_stChannelSetting>& list = m_pMeasureCommonData->ChannelSettings;
  if (ncChannelNo > list.size()) return;
  for (_stChannelSetting& c : list) {
    if (c.Check == 1 && c.NCChannelNo == ncChannelNo) {
      c.SampleUnit = unit;
      return;
    }
  }
}

int CKYR2ViewOneTimeAdjustData::IsPositionCurve(int channel) const {
  if (!m_pMeasureCommonData || channel < 0 || channel >= m_pMeasureCommonData->ChannelSettings.size()) return 0;
  const _stChannelSetting& c = m_pMeasureCommonData->ChannelSettings[channel];
  // Channels of sample type 2 are judged by their unit label, trimmed and without regard to case:
  // " [MM] " counts as a position, while any label outside these three does not. All other
  // channels are judged by curve type.
  if (c.SampleType == 2) {
    const QString unit = c.SampleUnit.trimmed();
    for (const char* label : {"[mm]", "[deg]", "[inch]"}) {
      if (unit.compare(QLatin1String(label), Qt::CaseInsensitive) == 0) return 1;
    }
    return 0;
  }
  return IsPositionCurveType(c.CuverType);
}

// ---- Default channels ------------------------------------------------------------

void CKYR2ViewOneTimeAdjustData::SetDefaultSamplingConditions(int mode) {
  _stMeasurementCommonData& common = *m_pMeasureCommonData;
  common.SampCond = 0;
  common.Common = mode == 1 ? QString() : QStringLiteral("500");
  common.PLCDevice = mode == 1 ? QString() : QStringLiteral("XC12");
  common.ModeType = 0;
  common.InSamplingTime.clear();
  common.MCPInterval = 0;
}

void CKYR2ViewOneTimeAdjustData::SetMeasureConfigDefaultSetting(int mode) {
  if (!m_pMeasureCommonData) return;
  SetDefaultSamplingConditions(mode);
  SetMeasureDefaultChannelSetting();
}

// Replaces the whole channel list with a block of exactly eight entries. If the node type yields
// three channels, entries 0 to 2 are filled and 3 to 7 are appended in their default state; a node
// type without a case gives eight default entries.
void CKYR2ViewOneTimeAdjustData::SetMeasureDefaultChannelSetting() {
  if (!m_pMeasureCommonData) return;
  m_pMeasureCommonData->ChannelSettings.clear();
  _stChannelSetting block[8];
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
    case kNodeSPMeasurePos:
    case kNodeSPMeasureSpeed:
    case kNodeSPAxisCAxis:
    case kNodeSPAxisSYN:
    case kNodePLC:
    case kNodeMeasureTap: GetMeasureDefaultChannelSetting(block); break;
    case kNodeForthSpeed: GetBackupDefaultChannelSetting(block); break;
    case kNodeOptionOrg: GetRandomDefaultChannelData(block); break;
    default: break;
  }
  for (const _stChannelSetting& c : block) m_pMeasureCommonData->ChannelSettings.append(c);
}

// The caller owns the block and has to provide room for eight channels, since the helpers write up
// to index 7. Entries a helper does not fill keep what they held before. For kNodeForthSpeed this
// uses the NC's pair test, unlike SetMeasureDefaultChannelSetting.
void CKYR2ViewOneTimeAdjustData::GetDefaultChannelData(_stChannelSetting* block) {
  if (!block) return;
  if (m_nNodeType == kNodeMeasureCircle || (m_nNodeType >= kNodeALLT && m_nNodeType <= kNodeMeasureTap)) {
    GetMeasureDefaultChannelSetting(block);
  } else if (m_nNodeType == kNodeForthSpeed) {
    SetBackForthDefaultData(block);
  } else if (m_nNodeType == kNodeOptionOrg) {
    GetRandomDefaultChannelData(block);
  }
}

namespace {

// An axis text "$<system>-<axis>" (or "$<system>-<axis>(<paired axis>)"),
// as the node's axis texts give them.
QString AxisText(int system, const QString& axis) {
  if (axis.isEmpty()) return {};
  // A name that already starts with "$" is a complete axis text, so the system number given with
  // it is ignored. An empty name stays empty and does not become something like "$1-".
  if (axis.startsWith(u'$')) return axis;
  return QStringLiteral("$%1-%2").arg(system).arg(axis);
}

// The parts of an axis text. "$1A-X(Y)" gives System 1, SubMark "A", Axis "X" and Paired "Y".
// System stays -1 when the text names none.
struct ParsedAxis {
  int System = -1;
  QString SubMark;
  QString Axis;
  QString Paired;
};

// "$" removed; the system before the first "-", the axis after it; a
// paired axis in parentheses unless the axis part holds an upper-case "S"
// (a spindle carries its own marks in parentheses).
ParsedAxis ParseAxisText(QString text) {
  ParsedAxis out;
  text.remove(u'$');
  if (text.isEmpty()) return out;
  // Digits alone are a system number with no axis: "2" gives System 2 and an empty axis name.
  if (FindFirstNonDigit(text, 0) == -1) {
    out.System = text.toInt();
    return out;
  }
  // Without a dash the whole text is the axis and the system part is empty, so "S1" gives Axis
  // "S1" and leaves System at -1.
  const qsizetype dash = text.indexOf(u'-');
  const QString system = dash < 0 ? QString() : text.left(dash);
  QString axis = dash < 0 ? text : text.mid(dash + 1);
  const int digits = FindFirstNonDigit(system, 0);
  const QString number = digits < 0 ? system : system.left(digits);
  if (!number.isEmpty()) out.System = number.toInt();
  if (digits >= 0) out.SubMark = system.mid(digits);
  qsizetype open = axis.indexOf(u'(');
  if (open > 0 && axis.contains(u'S')) open = -1;
  // A parenthesis at the very start or the very end does not form a pair. If the closing one is
  // missing, the rest of the text is taken as the paired axis: "X(Y" gives "X" and "Y".
  if (open > 0 && open < axis.size() - 1) {
    const qsizetype close = axis.indexOf(u')', open);
    out.Paired = axis.mid(open + 1, close < 0 ? -1 : close - open - 1);
    axis = axis.left(open);
  }
  out.Axis = axis;
  return out;
}

// The paired axis is dropped here, since one text fills one channel. A text without a system, such
// as a plain spindle name, sets SysNo to -1.
void FillFromAxisText(_stChannelSetting& channel, const QString& text) {
  const ParsedAxis parsed = ParseAxisText(text);
  channel.SysNo = parsed.System;
  channel.AxisName = parsed.Axis;
  channel.ChannelText = parsed.SubMark;
}

}  // namespace

// Gives at most two texts in the order first axis, second axis, and an empty list when the node's
// data is absent. Callers read them with value(), which turns a missing entry into an empty text,
// so they need no size check.
QStringList CKYR2ViewOneTimeAdjustData::GetDefaultAxisTexts() const {
  const auto pair = [](const _stMeaDouAxisComInfo& h) {
    return QStringList{AxisText(h.SystemNo1, h.AxisName1), AxisText(h.SystemNo2, h.AxisName2)};
  };
  switch (m_nNodeType) {
    case kNodeMeasureCircle: return m_pMeasureCircleData ? pair(m_pMeasureCircleData->Header) : QStringList();
    case kNodeSPAxisSYN: return m_pSPAxisSynInfo ? pair(m_pSPAxisSynInfo->Header) : QStringList();
    case kNodeOptionOrg: return m_pOptionOrgData ? pair(m_pOptionOrgData->Header) : QStringList();
    case kNodePLC:
      return m_pPLCAxisData ? QStringList{AxisText(m_pPLCAxisData->SystemNo1, m_pPLCAxisData->AxisName1)}
                            : QStringList();
    case kNodeMeasureTap:
      // The spindle by its own name, as the node's axis texts give it: a
      // spindle channel has no part system, which is how the tapping curves
      // tell it from the tapping axis.
      return m_pMeasureTapData ? QStringList{AxisText(m_pMeasureTapData->SystemNo1, m_pMeasureTapData->AxisName1),
                                             m_pMeasureTapData->AxisName2}
                               : QStringList();
    // The spindle nodes pass on the stored name without adding a system; a name that carries none
    // leads to channels with SysNo -1.
    case kNodeSPMeasurePos: return m_pSPMeasurePosData ? QStringList{m_pSPMeasurePosData->SPAxisName} : QStringList();
    case kNodeSPMeasureSpeed:
      return m_pSPMeasureSpeedData ? QStringList{m_pSPMeasureSpeedData->SPAxisName} : QStringList();
    case kNodeSPAxisCAxis: return m_pSPAxisCAxisData ? QStringList{m_pSPAxisCAxisData->SPAxisName} : QStringList();
    // The full axis name is preferred because it may carry the paired axis in parentheses. The
    // text built from system and axis is only the fallback for an empty full name.
    case kNodeForthSpeed:
      if (!m_pForthSpeedData) return {};
      return {m_pForthSpeedData->ForthFullAxisName.isEmpty()
                  ? AxisText(m_pForthSpeedData->SystemNo1, m_pForthSpeedData->AxisName1)
                  : m_pForthSpeedData->ForthFullAxisName};
    default: return {};
  }
}

// The channels of the table's rows of the node type, each with its axis
// (first or second axis text of the node, by position).
void CKYR2ViewOneTimeAdjustData::GetMeasureDefaultChannelSetting(_stChannelSetting* block) {
  const QStringList texts = GetDefaultAxisTexts();
  const QString first = texts.value(0);
  const QString second = texts.value(1);
  // j counts accepted rows only and serves as block index, NC channel number and axis selector at
  // once. It must not advance for skipped rows, or the numbers and axes would shift.
  int j = 0;
  for (const DefaultChannelRow* row = DefaultChannelTable; row->NodeType != -1 && j < 8; ++row) {
    if (row->NodeType != m_nNodeType) continue;
    // Keeps the rows of the node's own tap type. Without tap data rows of both types pass, and the
    // limit of four below then stops after the first four.
    if (m_nNodeType == kNodeMeasureTap && m_pMeasureTapData && row->TapType != m_pMeasureTapData->TapType) continue;
    const QString* axis = &first;
    switch (m_nNodeType) {
      case kNodeMeasureCircle:
        // A circle takes its first two rows only, one for each axis.
        if (j >= 2) return;
        axis = j == 0 ? &first : &second;
        break;
      case kNodeSPAxisSYN:
        if (j >= 6) return;
        // Channels 0, 1 and 4 belong to the first axis, 2, 3 and 5 to the second, so the types of
        // the table rows have to keep this pattern.
        axis = j == 2 || j == 3 || j == 5 ? &second : &first;
        break;
      case kNodeMeasureTap:
        if (j >= 4) return;
        // The two tap axes alternate: channels 0 and 2 use the first text, the tapping axis, and 1
        // and 3 the spindle.
        axis = j % 2 == 0 ? &first : &second;
        break;
      default: break;
    }
    block[j].Check = 1;
    block[j].NCChannelNo = j;
    FillFromAxisText(block[j], *axis);
    block[j].CuverType = row->CurveType;
    ++j;
  }
}

namespace {

// The channels of one axis by the table's rows of a node type; for a pair
// the two axes alternate and each row gives two channels.
QList<_stChannelSetting> AxisChannels(int nodeType, const ParsedAxis& axis) {
  // Collected first because the number of channels depends on both the row count and the pairing.
  // The tap type of a row is not considered here.
  QList<int> types;
  for (const DefaultChannelRow* row = DefaultChannelTable; row->NodeType != -1; ++row) {
    if (row->NodeType == nodeType) types.append(row->CurveType);
  }
  const bool pair = !axis.Paired.isEmpty();
  const qsizetype count = pair ? 2 * types.size() : types.size();
  QList<_stChannelSetting> out;
  // Two rows with the pair Y and X give four channels: 0 is Y with the first row's type, 1 is X
  // with the same type, 2 is Y and 3 is X with the second row's type. The halved index j / 2 keeps
  // both axes on the same row.
  for (qsizetype j = 0; j < count; ++j) {
    _stChannelSetting c;
    c.Check = 1;
    c.SysNo = axis.System;
    c.NCChannelNo = static_cast<int>(j);
    c.ChannelText = axis.SubMark;
    c.AxisName = pair && j % 2 == 1 ? axis.Paired : axis.Axis;
    c.CuverType = types[pair ? j / 2 : j];
    out.append(c);
  }
  return out;
}

}  // namespace

// The output is cleared before the text is tested, so an empty text leaves an empty list and never
// older channels. The return value is the number of channels built.
int CKYR2ViewOneTimeAdjustData::BuildAxisTextChannels(const QString& text, QList<_stChannelSetting>& out) const {
  out.clear();
  if (text.isEmpty()) return 0;
  out = AxisChannels(m_nNodeType, ParseAxisText(text));
  return static_cast<int>(out.size());
}

// A pair here is what the NC calls one (its driven axis with the command
// axis in parentheses), not any text in parentheses; no sub-system mark.
void CKYR2ViewOneTimeAdjustData::SetBackForthDefaultData(_stChannelSetting* block) {
  if (!block || !m_pForthSpeedData) return;
  // Only the first entry is reset. With an empty axis name the caller thus finds a cleared first
  // channel, while the entries behind it stay unchanged.
  block[0].Reset();
  const QString& text = m_pForthSpeedData->ForthFullAxisName;
  if (text.isEmpty()) return;
  ParsedAxis axis = ParseAxisText(text);
  // The parser supplies system, axis and pair, and the next steps correct them: the mark is
  // removed, the driven axis replaces the axis when the split gives one, and the pair is kept only
  // if IsSYNAxis confirms it. Text in parentheses that the NC does not treat as a pair therefore
  // produces no extra channels.
  axis.SubMark.clear();
  QString driven, command;
  DivisionAxisName(QString(text).remove(u'$'), driven, command);
  if (!driven.isEmpty()) axis.Axis = driven;
  const bool pair =
      IsSYNAxis(text, m_pForthSpeedData->SystemNo1, m_pForthSpeedData->AxisNo1) == 1;
  axis.Paired = pair ? command : QString();
  const QList<_stChannelSetting> channels = AxisChannels(m_nNodeType, axis);
  for (qsizetype j = 0; j < channels.size() && j < 8; ++j) block[j] = channels[j];
}

// Here parentheses in the axis text are enough to make a pair, and a sub-system mark is kept;
// SetBackForthDefaultData differs in both points. Channels beyond the eighth are cut off to fit
// the block.
void CKYR2ViewOneTimeAdjustData::GetBackupDefaultChannelSetting(_stChannelSetting* block) {
  QList<_stChannelSetting> channels;
  BuildAxisTextChannels(GetDefaultAxisTexts().value(0), channels);
  for (qsizetype j = 0; j < channels.size() && j < 8; ++j) block[j] = channels[j];
}

// The list ends up with just the channels built, without filling it up to eight entries. The
// system comes from AxisName1 itself, so a name without a "$n-" part gives channels with SysNo -1.
void CKYR2ViewOneTimeAdjustData::SetBackForthSamplingCurveSettings(int mode) {
  if (!m_pMeasureCommonData || !m_pForthSpeedData) return;
  m_pMeasureCommonData->ChannelSettings.clear();
  SetDefaultSamplingConditions(mode);
  QList<_stChannelSetting> channels;
  BuildAxisTextChannels(m_pForthSpeedData->AxisName1, channels);
  m_pMeasureCommonData->ChannelSettings = channels;
}

// An empty text is ignored and the earlier axis name stays.
void CKYR2ViewOneTimeAdjustData::SetBackForthAxisName(QString text) {
  if (m_pForthSpeedData && !text.isEmpty()) m_pForthSpeedData->AxisName1 = text;
}

void CKYR2ViewOneTimeAdjustData::GetRandomDefaultChannelData(_stChannelSetting* block) {
  if (!block || !m_pOptionOrgData) return;
  _stMeaDouAxisComInfo& h = m_pOptionOrgData->Header;
  // A diagonal first axis is treated as such only when it can be combined with another axis: the
  // second name holds neither X nor Y, or the two axes are in different systems.
  const bool diagonal = (h.DlgAxisNameFir.contains(QLatin1String("XY45")) ||
                         h.DlgAxisNameFir.contains(QLatin1String("XY135"))) &&
                        ((!h.AxisName2.contains(u'X') && !h.AxisName2.contains(u'Y')) || h.SystemNo1 != h.SystemNo2);
  if (diagonal) {
    // Six channels, X, Y and the second axis, first with type 13486 and then with 13487. For j = 4
    // the type index is 4 / 3 = 1 and the axis index 4 % 3 = 1, giving Y with 13487. X and Y take
    // the first axis's system.
    const int curveTypes[2] = {13486, 13487};
    for (int j = 0; j < 6; ++j) {
      block[j].Check = 1;
      block[j].NCChannelNo = j;
      block[j].CuverType = curveTypes[j / 3];
      block[j].AxisName = j % 3 == 0 ? QStringLiteral("X") : j % 3 == 1 ? QStringLiteral("Y") : h.AxisName2;
      block[j].SysNo = j % 3 == 2 ? h.SystemNo2 : h.SystemNo1;
    }
    return;
  }
  // This changes the node's own header, not just the block: a diagonal name that did not qualify
  // above is replaced by plain X and Y. After that DiagonalDealType finds no diagonal in this
  // header, so no composed curves are added.
  if (h.AxisName1.contains(QLatin1String("XY45")) || h.AxisName1.contains(QLatin1String("XY135"))) {
    h.AxisName1 = QStringLiteral("X");
    h.AxisName2 = QStringLiteral("Y");
  }
  int j = 0;
  for (const DefaultChannelRow* row = DefaultChannelTable; row->NodeType != -1 && j < 8; ++row) {
    if (row->NodeType != kNodeOptionOrg) continue;
    const bool first = j % 2 == 0;
    block[j].Check = 1;
    block[j].NCChannelNo = j;
    block[j].CuverType = row->CurveType;
    block[j].AxisName = first ? h.AxisName1 : h.AxisName2;
    block[j].SysNo = first ? h.SystemNo1 : h.SystemNo2;
    // The suffix lookup counts systems from 0 while SysNo counts from 1, hence the subtraction.
    block[j].ChannelText = GetSubSystemSuffix(static_cast<int>(m_nSubSysInfo), block[j].SysNo - 1);
    ++j;
  }
}

// As in SetMeasureDefaultChannelSetting, all eight block entries are appended, including those
// left at their defaults.
void CKYR2ViewOneTimeAdjustData::SetRandomSamplingCurveSettings(int mode) {
  if (!m_pMeasureCommonData) return;
  SetDefaultSamplingConditions(mode);
  m_pMeasureCommonData->ChannelSettings.clear();
  _stChannelSetting block[8];
  GetRandomDefaultChannelData(block);
  for (const _stChannelSetting& c : block) m_pMeasureCommonData->ChannelSettings.append(c);
}

void CKYR2ViewOneTimeAdjustData::SetAdjustCircleSamplingDefaultSetting() {
  if (!m_pMeasureCommonData) return;
  QList<_stChannelSetting>& list = m_pMeasureCommonData->ChannelSettings;
  list.clear();
  // With an ATS file path set, the node gets two channels without a system; otherwise it gets up
  // to four in the system of the circle data, or -1 if that data is absent.
  const bool engine = !m_strAtsFilePath.isEmpty();
  const int count = engine ? 2 : 4;
  const int system = m_pCircleFlatInfo ? m_pCircleFlatInfo->SystemNo : -1;
  for (const DefaultChannelRow* row = DefaultChannelTable; row->NodeType != -1; ++row) {
    if (row->NodeType != m_nNodeType || list.size() >= count) continue;
    _stChannelSetting c;
    c.Check = 1;
    c.SysNo = engine ? -1 : system;
    c.CuverType = row->CurveType;
    list.append(c);
  }
  // NC numbers simply follow the list positions. Even positions get the horizontal axis and odd
  // ones the vertical axis, so four channels hold two horizontal-vertical pairs.
  for (qsizetype i = 0; i < list.size(); ++i) {
    list[i].NCChannelNo = static_cast<int>(i);
    if (m_pCircleFlatInfo) {
      list[i].AxisName = i % 2 == 0 ? m_pCircleFlatInfo->HorizonAxisName : m_pCircleFlatInfo->VerticalAxisName;
    }
  }
}

// Each branch sets both the sampling conditions and the channels. Node types outside the three
// branches keep their present settings.
void CKYR2ViewOneTimeAdjustData::SetDefaultSamplingSettings(int mode) {
  if (m_nNodeType == kNodeMeasureCircle || (m_nNodeType >= kNodeALLT && m_nNodeType <= kNodeMeasureTap)) {
    SetMeasureConfigDefaultSetting(mode);
  } else if (m_nNodeType == kNodeForthSpeed) {
    SetBackForthSamplingCurveSettings(mode);
  } else if (m_nNodeType == kNodeOptionOrg) {
    SetRandomSamplingCurveSettings(mode);
  }
}

// ---- Default curves ---------------------------------------------------------------

void CKYR2ViewOneTimeAdjustData::GiveDefaultColours(_stSingleCurveSetting& curve, int index) {
  GetGraphSettingDefaultValue(index, &curve.Look, -1, 1);
}

// Gives each checked channel one curve of its own. The set is reset before the common data is
// tested, so without that data the old curves are gone as well. The other default-curve methods
// for time data start from this result and change it.
void CKYR2ViewOneTimeAdjustData::SetTimeDefaultCurveSettingsByDefaultType() {
  m_TimeCurveSettings.Reset();
  if (!m_pMeasureCommonData) return;
  m_TimeCurveSettings.CurveTitle = GetNodeName(1);
  const QList<_stChannelSetting>& channels = m_pMeasureCommonData->ChannelSettings;
  for (qsizetype i = 0; i < channels.size(); ++i) {
    if (channels[i].Check == 0) continue;
    _stSingleCurveSetting curve;
    // No is the position among the curves, ChannelNo1 the position among the channels. With
    // channels 0 and 2 checked, curve 0 shows channel 0 and curve 1 shows channel 2.
    curve.No = static_cast<int>(m_TimeCurveSettings.Curves.size());
    curve.ChannelNo1 = static_cast<int>(i);
    curve.DealType = 18952;
    curve.CurveIsShow = 1;
    GiveDefaultColours(curve, curve.No);
    m_TimeCurveSettings.Curves.append(curve);
  }
  // Nodes with extend info 1 or 2 stay with plain curves, unless compare keys are present.
  if (m_arrCompareKeyList.isEmpty() && (m_nNodeExtendInfo == 1 || m_nNodeExtendInfo == 2)) return;
  const QString scale = GetDefaultScale(18990);
  for (qsizetype i = 0; i < m_TimeCurveSettings.Curves.size(); ++i) {
    _stSingleCurveSetting& curve = m_TimeCurveSettings.Curves[i];
    const _stChannelSetting* c = GetChannelSetting(curve.ChannelNo1);
    // Channels of type 13488 change from the plain deal type 18952 to 18990, which also carries a
    // scale. The look is set again after the change.
    if (!c || c->CuverType != 13488) continue;
    curve.DealType = 18990;
    curve.Scale = scale;
    GiveDefaultColours(curve, static_cast<int>(i));
  }
  if (m_pOptionOrgData) {
    const _stMeaDouAxisComInfo& h = m_pOptionOrgData->Header;
    // The composed curves go behind the plain ones, so the positions of the plain curves still
    // follow the order of the checked channels.
    if ((h.AxisName1.contains(QLatin1String("XY45")) || h.AxisName1.contains(QLatin1String("XY135"))) &&
        !h.AxisName2.contains(u'X') && !h.AxisName2.contains(u'Y')) {
      AddTimeDefaultCurveSettingsAboutXY45Or135();
    }
  }
}

// Starts from the plain defaults and then gives curves of 13505 channels the deal type 18970.
void CKYR2ViewOneTimeAdjustData::SetSPPositionDefaultCurveSettings() {
  SetTimeDefaultCurveSettingsByDefaultType();
  for (_stSingleCurveSetting& curve : m_TimeCurveSettings.Curves) {
    const _stChannelSetting* c = GetChannelSetting(curve.ChannelNo1);
    if (c && c->CuverType == 13505) curve.DealType = 18970;
  }
}

// Finds the first checked channel of type 13487 whose axis name holds an upper-case "S". -1 means
// no spindle channel was sampled, and the tap curves then get no pitch.
int CKYR2ViewOneTimeAdjustData::GetSPAxisChannelNo() const {
  if (!m_pMeasureCommonData) return -1;
  const QList<_stChannelSetting>& list = m_pMeasureCommonData->ChannelSettings;
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list[i].Check == 1 && list[i].AxisName.contains(u'S') && list[i].CuverType == 13487) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void CKYR2ViewOneTimeAdjustData::SetTapDefaultCurveSettings() {
  if (!m_pMeasureTapData && !m_pMeasureCommonData) return;
  SetTimeDefaultCurveSettingsByDefaultType();
  QList<_stSingleCurveSetting>& curves = m_TimeCurveSettings.Curves;
  // Runs backwards because a curve may be inserted behind the current one. The new curve lands at
  // a position already passed, so it is not processed again and the curves still to come keep
  // their indices.
  for (qsizetype i = curves.size() - 1; i >= 0; --i) {
    const _stChannelSetting* c = GetChannelSetting(curves[i].ChannelNo1);
    if (!c) continue;
    if (c->SysNo != -1 && !c->AxisName.isEmpty() && c->CuverType == 13487) {
      // An axis channel of the tapping: with a spindle channel it shows the pitch.
      const int spindle = GetSPAxisChannelNo();
      // Without a spindle channel the curve keeps its plain deal type, but the second curve is
      // still added below.
      if (spindle != -1) {
        curves[i].DealType = 18957;
        curves[i].ChannelNo2 = spindle;
        QString pitch = m_pMeasureTapData ? m_pMeasureTapData->CurvePitch : QString();
        ChangePitchInputToDisplay(pitch);
        curves[i].Scale = pitch;
      }
      // The same channel is shown a second time with deal type 18955. With tapping axis 0, spindle
      // 1 and channels 2 and 3 of other types, four curves become five: channel 0 with 18957,
      // channel 0 with 18955, channel 1 with 18955, then 2 and 3 unchanged.
      _stSingleCurveSetting second;
      second.ChannelNo1 = curves[i].ChannelNo1;
      second.DealType = 18955;
      curves.insert(i + 1, second);
    } else if (c->AxisName.contains(u'S') && c->CuverType == 13487) {
      curves[i].DealType = 18955;
      // The tapping spindle turning in reverse shows its channel reversed.
      if (m_pMeasureTapData && c->AxisName == m_pMeasureTapData->AxisName2) {
        const auto load = [](int id) { return QString::fromStdString(lang::LoadString(id)); };
        const QString stored = m_pMeasureTapData->CurveReDirection;
        // The stored direction is turned into its display text, since the comparison below is with
        // a language resource. If no choice text is found, the stored value itself is compared.
        QString shown = GetChoiceText(kNodeMeasureTap, 10, stored, load);
        if (shown.isEmpty()) shown = stored;
        const int channel = curves[i].ChannelNo1;
        QList<int>& flags = m_TimeCurveSettings.CurveReverseSettings;
        // The flag list is indexed by channel and may be too short, so it is filled with zeros up
        // to the channel. An empty list and channel 1 give {0, 1}.
        if (!shown.isEmpty() && shown == load(16839)) {
          while (flags.size() <= channel) flags.append(0);
          flags[channel] = 1;
        }
      }
    }
  }
  // The insertions have moved curves to other positions, and the look depends on the position, so
  // it is assigned again for the whole set.
  for (qsizetype i = 0; i < curves.size(); ++i) GiveDefaultColours(curves[i], static_cast<int>(i));
}

// Returns the position in the time set, not the curve's No. Both channels and the deal type have
// to match; callers pass -1 as the second channel to find a curve of a single channel.
int CKYR2ViewOneTimeAdjustData::GetCurveSettingNo(int channel1, int dealType, int channel2) const {
  const QList<_stSingleCurveSetting>& curves = m_TimeCurveSettings.Curves;
  for (qsizetype i = 0; i < curves.size(); ++i) {
    const _stSingleCurveSetting& c = curves[i];
    if (c.ChannelNo1 == channel1 && c.ChannelNo2 == channel2 && c.DealType == dealType) return static_cast<int>(i);
  }
  return -1;
}

void CKYR2ViewOneTimeAdjustData::AddTimeDefaultCurveSettingsAboutXY45Or135() {
  if (!m_pMeasureCommonData || !m_pOptionOrgData) return;
  const _stMeaDouAxisComInfo& h = m_pOptionOrgData->Header;
  const int deal = DiagonalDealType(h.AxisName1);
  if (deal == 0) return;
  const QString x = QStringLiteral("X"), y = QStringLiteral("Y");
  // One X-Y pair for each of the two position types. With the six diagonal channels in their
  // default order the pairs are 0 and 1, then 3 and 4. A pair with a missing or unchecked channel
  // is left out without affecting the other.
  const int pairs[2][2] = {{GetChannelNo(1, h.SystemNo1, x, 13486), GetChannelNo(1, h.SystemNo1, y, 13486)},
                           {GetChannelNo(1, h.SystemNo1, x, 13487), GetChannelNo(1, h.SystemNo1, y, 13487)}};
  for (const auto& pair : pairs) {
    if (pair[0] < 0 || pair[1] < 0) continue;
    _stSingleCurveSetting curve;
    curve.No = static_cast<int>(m_TimeCurveSettings.Curves.size());
    curve.ChannelNo1 = pair[0];
    curve.ChannelNo2 = pair[1];
    curve.DealType = deal;
    curve.Scale = QStringLiteral("1:1");
    GiveDefaultColours(curve, curve.No);
    m_TimeCurveSettings.Curves.append(curve);
  }
}

// Tags the path curves by role in CurveAux2: 0 for the first error curve, 1 for further error
// curves, 2 for all track curves. The first error curve is also switched to visible. Since it goes
// by position, it has to run again after either set is rebuilt.
void CKYR2ViewOneTimeAdjustData::SetRandomPrgCurveCategory() {
  for (qsizetype i = 0; i < m_RandomErrorCurveSettings.Curves.size(); ++i) {
    _stSingleCurveSetting& curve = m_RandomErrorCurveSettings.Curves[i];
    curve.CurveAux2 = i == 0 ? 0 : 1;
    if (i == 0) curve.CurveIsShow = 1;
  }
  for (_stSingleCurveSetting& curve : m_RandomTrackCurveSettings.Curves) curve.CurveAux2 = 2;
}

void CKYR2ViewOneTimeAdjustData::SetRandomDefaultCurveSettings(int curveType) {
  // The set pointer is used below without a null test, so types outside 0 to 5, and type 4, are
  // turned away here.
  if (!m_pMeasureCommonData || curveType < 0 || curveType > 5 || curveType == 4) return;
  _stAllChCurveSettings* set = GetCurveSettings(curveType);
  set->Reset();
  QList<int> positions;
  const QList<_stChannelSetting>& channels = m_pMeasureCommonData->ChannelSettings;
  for (qsizetype i = 0; i < channels.size(); ++i) {
    if (channels[i].Check != 0 && IsPositionCurve(static_cast<int>(i))) positions.append(static_cast<int>(i));
  }
  // Position channels are taken in list order, two for each curve. An unpaired last one is
  // dropped: positions 0, 1 and 3 give a single curve of channels 0 and 1.
  for (qsizetype k = 0; k + 1 < positions.size(); k += 2) {
    const int pair = static_cast<int>(k / 2);
    _stSingleCurveSetting curve;
    curve.No = pair + 1;
    curve.ChannelNo1 = positions[k];
    curve.ChannelNo2 = positions[k + 1];
    // The first curve has deal type 18996 in either path set. Further pairs keep it in the track
    // set but get 18997 in the others.
    curve.DealType = pair == 0 || curveType == CURVE_RANDOM_TRACK ? 18996 : 18997;
    curve.CurveIsShow = 1;
    if (m_nNodeType == kNodeMeasureCircle && m_pMeasureCircleData) {
      curve.CurveArcRadius = m_pMeasureCircleData->CurveArcRadius;
      curve.CurveSpeed = m_pMeasureCircleData->CurveSpeed;
    }
    GiveDefaultColours(curve, pair);
    set->Curves.append(curve);
  }
  SetRandomPrgCurveCategory();
  // The title follows the time set unless that still holds the general text "SAMPLING DATA", so
  // the time curves have to be set up before this method is called.
  set->CurveTitle = m_TimeCurveSettings.CurveTitle == QLatin1String("SAMPLING DATA") ? GetNodeName(1)
                                                                                     : m_TimeCurveSettings.CurveTitle;
  // The coordinate settings belong to the old curves and go back to their defaults together with
  // the set.
  if (curveType == CURVE_RANDOM_ERROR) m_RandomErrorCoorSetting = _stCurveRandomCoorSetting();
  if (curveType == CURVE_RANDOM_TRACK) m_RandomTrackCoorSetting = _stCurveRandomCoorSetting();
}

// Like SetRandomDefaultCurveSettings, but the curves refer to results of time curves, not to
// channels. The time set therefore has to be complete before the call.
void CKYR2ViewOneTimeAdjustData::SetRandomPrgDefaultCurveSettings(int curveType) {
  if (curveType != CURVE_RANDOM_TRACK && curveType != CURVE_RANDOM_ERROR) return;
  _stAllChCurveSettings* set = GetCurveSettings(curveType);
  set->Reset();
  if (!m_pMeasureCommonData) return;
  set->CurveTitle = GetNodeName(1);
  // Each curve draws the results of two time curves against each other.
  const int pairs = static_cast<int>(m_TimeCurveSettings.Curves.size() / 2);
  for (int k = 0; k < pairs; ++k) {
    _stSingleCurveSetting curve;
    curve.No = k + 1;
    curve.ChannelNo1 = kCalculated + 2 * k;
    curve.ChannelNo2 = kCalculated + 2 * k + 1;
    curve.DealType = k == 0 || curveType == CURVE_RANDOM_TRACK ? 18996 : 18997;
    curve.CurveIsShow = 1;
    GiveDefaultColours(curve, k);
    set->Curves.append(curve);
  }
  // For a diagonal move the pairs just built are replaced, provided all the curves needed for it
  // exist.
  SetRandomPrgDefaultCurveSettingsAboutXY45Or135(set, curveType);
}

void CKYR2ViewOneTimeAdjustData::SetRandomPrgDefaultCurveSettingsAboutXY45Or135(_stAllChCurveSettings* set,
                                                                               int unused) {
  (void)unused;
  if (!set || !m_pOptionOrgData) return;
  const _stMeaDouAxisComInfo& h = m_pOptionOrgData->Header;
  const int deal = DiagonalDealType(h.AxisName1);
  if (deal == 0) return;
  const QString x = QStringLiteral("X"), y = QStringLiteral("Y");
  // Channels of the first type are a, b and e, those of the second c, d and f. All checks come
  // before the reset, so if a channel or a time curve is missing, the pairs built by the caller
  // remain.
  const int a = GetChannelNo(1, h.SystemNo1, x, 13486), b = GetChannelNo(1, h.SystemNo1, y, 13486);
  const int c = GetChannelNo(1, h.SystemNo1, x, 13487), d = GetChannelNo(1, h.SystemNo1, y, 13487);
  const int e = GetChannelNo(1, h.SystemNo2, h.AxisName2, 13486), f = GetChannelNo(1, h.SystemNo2, h.AxisName2, 13487);
  if (a < 0 || b < 0 || c < 0 || d < 0 || e < 0 || f < 0) return;
  // With six channels X, Y, second axis in both types, plain curves are 0 to 5 and composed ones 6
  // and 7. Then r1 = 6, r2 = 7, hIndex = 2 and l = 5, and the two curves refer to 0x8006 with
  // 0x8002 and 0x8007 with 0x8005.
  const int r1 = GetCurveSettingNo(a, deal, b), r2 = GetCurveSettingNo(c, deal, d);
  const int hIndex = GetCurveSettingNo(e, 18952, -1), l = GetCurveSettingNo(f, 18952, -1);
  if (r1 < 0 || r2 < 0 || hIndex < 0 || l < 0) return;
  set->Reset();
  set->CurveTitle = GetNodeName(1);
  const int refs[2][2] = {{r1, hIndex}, {r2, l}};
  for (int k = 0; k < 2; ++k) {
    _stSingleCurveSetting curve;
    curve.No = k;
    curve.ChannelNo1 = refs[k][0] | kCalculated;
    curve.ChannelNo2 = refs[k][1] | kCalculated;
    curve.DealType = 18996;
    curve.CurveIsShow = 1;
    GiveDefaultColours(curve, k);
    set->Curves.append(curve);
  }
}

// The time curves come first in each branch, because the path curves take their title from the
// time set and the naming loop at the end runs over the finished time curves. The value is used
// only for kNodeLMC.
void CKYR2ViewOneTimeAdjustData::SetDefaultCurveSettings(int value) {
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
      SetTimeDefaultCurveSettingsByDefaultType();
      SetRandomDefaultCurveSettings(CURVE_RANDOM_TRACK);
      SetTorqueDefaultCurveSettings();
      break;
    case kNodeLMC: {
      SetTimeDefaultCurveSettingsByAdjustCircle(nullptr, value);
      SetRandomDefaultCurveSettings(CURVE_RANDOM_TRACK);
      break;
    }
    case kNodeSPMeasurePos:
      SetSPPositionDefaultCurveSettings();
      SetTorqueDefaultCurveSettings();
      break;
    case kNodeSPAxisSYN:
      SetSPSynDefaultCurveSettings();
      SetTorqueDefaultCurveSettings();
      break;
    case kNodeMeasureTap:
      SetTapDefaultCurveSettings();
      SetTorqueDefaultCurveSettings();
      break;
    case kNodeOptionOrg:
      SetTimeDefaultCurveSettingsByDefaultType();
      SetRandomDefaultCurveSettings(CURVE_RANDOM_TRACK);
      SetRandomDefaultCurveSettings(CURVE_RANDOM_ERROR);
      SetTorqueDefaultCurveSettings();
      break;
    default:
      if (m_nNodeType >= kNodeForthSpeed && m_nNodeType <= kNodeMeasureTap) {
        SetTimeDefaultCurveSettingsByDefaultType();
        SetTorqueDefaultCurveSettings();
      }
      break;
  }
  // Each time curve is named after its channels; the name is stored in the
  // curve line, so it loses the stored separators a channel text may hold.
  for (qsizetype i = 0; i < m_TimeCurveSettings.Curves.size(); ++i) {
    m_TimeCurveSettings.Curves[i].CurveName = StripStoredSeparators(GetCalcDataName(static_cast<int>(i), CURVE_TIME));
  }
}

// ---- Completion of stored settings ------------------------------------------------

void CKYR2ViewOneTimeAdjustData::ComPatiPreCurveSetting() {
  // The time curves are numbered afresh by position, whatever numbers were stored.
  for (qsizetype i = 0; i < m_TimeCurveSettings.Curves.size(); ++i) {
    m_TimeCurveSettings.Curves[i].No = static_cast<int>(i);
  }
  if ((m_nNodeType == kNodeMeasureCircle || m_nNodeType == kNodeLMC) && m_RandomTrackCurveSettings.Curves.isEmpty()) {
    SetRandomDefaultCurveSettings(CURVE_RANDOM_TRACK);
  } else if (m_nNodeType == kNodeOptionOrg) {
    // A path curve must rest on position channels; a reference to the
    // result of a plain time curve of a position channel becomes that channel.
    const auto accept = [this](int& reference) {
      // Without the 0x8000 bit the reference is a channel and is tested directly. With it, the bit
      // is removed to get the time curve: 0x8003 leads to curve 3, and that curve's first channel
      // has to be a position channel.
      if ((reference & kCalculated) == 0) return IsPositionCurve(reference) == 1;
      const _stSingleCurveSetting* time = GetCurveSetting(reference & ~kCalculated, CURVE_TIME);
      if (!time || !IsPositionCurve(time->ChannelNo1)) return false;
      if (time->DealType == 18952) {
        reference = time->ChannelNo1;
        return true;
      }
      // A time curve with deal type 0x7FFFFFFF is accepted and its reference stays as it is. Any
      // other calculated curve is refused.
      return time->DealType == 0x7FFFFFFF;
    };
    for (_stSingleCurveSetting& curve : m_RandomTrackCurveSettings.Curves) {
      // One refused reference is enough to rebuild both path sets from the channels, and the
      // method ends there. The loop must not go on, because the rebuild has replaced the list it
      // runs over. The rebuild also sets the curve categories.
      if (!accept(curve.ChannelNo1) || !accept(curve.ChannelNo2)) {
        SetRandomDefaultCurveSettings(CURVE_RANDOM_TRACK);
        SetRandomDefaultCurveSettings(CURVE_RANDOM_ERROR);
        return;
      }
    }
    SetRandomPrgCurveCategory();
    QList<_stSingleCurveSetting>& errors = m_RandomErrorCurveSettings.Curves;
    if (!errors.isEmpty()) {
      // The first error curve decides for the whole set: if its Ydiv is zero, the offsets and
      // rates of all error curves go back to 0 and 1. SameXYDiv is set in either case.
      const bool noDivision = std::abs(errors.first().Ydiv) <= kEpsilon;
      for (_stSingleCurveSetting& curve : errors) {
        curve.SameXYDiv = 1;
        if (noDivision) {
          curve.XOffRate = curve.YOffRate = 0.0;
          curve.XRate = curve.YRate = 1.0;
        }
      }
    }
  }
  if (m_TorqueCurveSettings.Curves.isEmpty()) SetTorqueDefaultCurveSettings();
  if (m_nNodeType == kNodeMeasureCircle && m_pMeasureCircleData) {
    for (_stSingleCurveSetting& curve : m_RandomTrackCurveSettings.Curves) {
      // An existing radius marks the curve as complete, so its speed is kept too. Radius and speed
      // are filled in only together.
      if (!curve.CurveArcRadius.isEmpty()) continue;
      curve.CurveArcRadius = m_pMeasureCircleData->CurveArcRadius;
      curve.CurveSpeed = m_pMeasureCircleData->CurveSpeed;
    }
  }
}

// Searches the stored curve texts of this node in the project file, not the curves in memory. A
// return of 0 means that no listed deal type was found or a level of the tree is missing; flag and
// value are then unchanged.
int CKYR2ViewOneTimeAdjustData::IsDevelopModeCurveDeal(int& flag, int& value) {
  struct Row {
    const char* text;
    int flag;
    int value;
  };
  static constexpr Row DevelopDealTypeTable[] = {{"DealType:18999", 1, -1},
                                                 {"DealType:19000", 1, -1},
                                                 {"DealType:17682", 1, -1},
                                                 {"DealType:17683", 1, -1},
                                                 {"", 0, 0}};
  if (!m_pProjectFileOperateObject) return 0;
  const QString kindName = GetOpenDataMapName();
  if (kindName.isEmpty()) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  // The path is the data map, the node named by m_strAdjustTime, then "CurveSetting". Each level
  // is looked up only if the one above exists.
  _Node* kind = file.GetChild(kindName, nullptr);
  _Node* node = kind ? file.GetChild(m_strAdjustTime, kind) : nullptr;
  _Node* curves = node ? file.GetChild(QStringLiteral("CurveSetting"), node) : nullptr;
  if (!curves) return 0;
  QStringList names;
  file.GetChildList(curves, names);
  int result = 0;
  for (const QString& name : names) {
    if (!name.contains(QLatin1String("AllCurveSettings"))) continue;
    const QString text = GetCurrentNodeData(curves, name);
    // The scan does not stop at a match, so with several matches flag and value come from the last
    // one. This matters once rows carry different values.
    for (const Row* row = DevelopDealTypeTable; row->text[0] != 0; ++row) {
      if (!text.contains(QLatin1String(row->text))) continue;
      flag = row->flag;
      value = row->value;
      result = 1;
    }
  }
  return result;
}
