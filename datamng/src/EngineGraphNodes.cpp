// A data node built from the engine's graph information of one result: its
// adjustment object, channels and curve sets, then the result file's chunks.
// Also the annex node made from two engine nodes, and the graph view's
// questions about engine curves (vertical division, circle axis names).

#include "KYR2ViewOneTimeAdjustData.h"
#include "SamplingMessages.h"

#include "TextValueUtils.h"

#include <lang/language_resource.h>
#include <platform/message_router.h>

namespace {

// This equals the largest block size ReadEngineChunks accepts; a larger value would make it return
// 0 and the node would get no engine data.
constexpr unsigned long kAtsBlockSize = 0x13FFFFB;
// Marks a curve's channel reference as naming a time curve instead of a channel; the low bits then
// hold the curve number.
constexpr int kCalculated = 0x8000;
constexpr int kDealPlain = 18952;
constexpr int kDealLoopBack = 18990;
constexpr int kDealPitch = 18957;
constexpr int kDealRandomPath = 18996;
constexpr int kDealRandomError = 18997;
constexpr int kCurvePosition = 13487;
constexpr int kCurvePositionSmall = 13488;
constexpr int kTapReversed = 16839;
constexpr int kTapForward = 16837;

// These deals take their scale from the gear values of both channels, joined as "first:second".
bool IsGearDeal(int deal) { return deal == 18953 || deal == 18954 || deal == 17722; }


QString LangText(int id) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(id))); }

// The check block describes at most 8 channels; a larger stored count is
// taken as 8 so that no slot beyond the block is read.
int ChannelCountOf(const _stCheckDataInfo& block) { return std::clamp(block.ChannelNum, 0, kAtsChannelSlots); }

// A 1-based channel number of a draw slot as a channel index of the block,
// or -1 when it names no described channel.
int ChannelIndexOf(const _stCheckDataInfo& block, int number) {
  return number >= 1 && number <= ChannelCountOf(block) ? number - 1 : -1;
}

// An index of -1, meaning no described channel, gives an empty text, so a gear scale with no
// second channel ends in the colon.
QString GearValueOf(const _stCheckDataInfo& block, int index) {
  return index >= 0 ? block.GearValue[index] : QString();
}

// The part of a "value@@value" text before its first "@" (when that lies
// after the first character), rounded to one decimal when it holds a point.
QString FirstScalePart(const QString& text) {
  // "1.25@@3" is cut to "1.25" before rounding. A text that starts with "@" or has none is kept
  // whole.
  const qsizetype at = text.indexOf(u'@');
  QString part = at > 0 ? text.left(at) : text;
  if (part.indexOf(u'.') > 0) RoundTextToOneDecimal(part);
  return part;
}

// Lower speed first: by value when both texts are numbers, else by text.
bool SpeedBefore(const QString& a, const QString& b) {
  bool okA = false;
  bool okB = false;
  const double va = a.trimmed().toDouble(&okA);
  const double vb = b.trimmed().toDouble(&okB);
  if (okA && okB) return va < vb;
  return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

}  // namespace

// Fills this node from the engine's information and then loads the result file. The data object
// has to be created first, because InitAtsAdjustData writes into it. The result of the curve
// settings is not looked at: once the object is filled, the return value is that of the file read
// alone.
int CKYR2ViewOneTimeAdjustData::SetAtsDataToOnetime(_stAtsIniInfo* info, int nodeType) {
  if (!info || !CreateAdjustDataObject(nodeType)) return 0;
  if (!InitAtsAdjustData(info)) return 0;
  SetCurveComment(info->Memo);
  SetAtsCurveSetting(info, nodeType);
  if (m_pMeasureCommonData) {
    m_pMeasureCommonData->SampCond = 99;
    m_pMeasureCommonData->ModeType = info->TimeCheck.HighCode[0];
  }
  // Circle, fourth speed, tap and arbitrary path nodes get 1; the remaining types, such as
  // kNodeLMC and kNodeFreRespond, get 0.
  m_nUserSelectCurveType = nodeType == kNodeMeasureCircle || nodeType == kNodeForthSpeed ||
                                   nodeType == kNodeMeasureTap || nodeType == kNodeOptionOrg
                               ? 1
                               : 0;
  return ReadAllData(m_strAtsFilePath, kAtsBlockSize, m_arrAtsChunkList);
}

// Branches on the node's own m_nNodeType and fills the matching data object. System and axis
// numbers become 1 and most axis names "NON", since they are not taken from info. A type without a
// branch returns 0, which stops SetAtsDataToOnetime before it reads the file.
int CKYR2ViewOneTimeAdjustData::InitAtsAdjustData(_stAtsIniInfo* info) {
  if (!info || !GetAdjustDataObject()) return 0;
  const QString non = QStringLiteral("NON");
  switch (m_nNodeType) {
    case kNodeMeasureCircle: {
      _stMeaDouAxisComInfo& h = m_pMeasureCircleData->Header;
      h.SystemNo1 = h.AxisNo1 = h.SystemNo2 = h.AxisNo2 = 1;
      h.AxisName1 = h.AxisName2 = non;
      // The engine's own labels go into the dialog names, which GetAtsCircleAxisName later returns
      // for this node; AxisName1 and AxisName2 keep "NON".
      h.DlgAxisNameFir = info->HLabel;
      h.DlgAxisNameSec = info->VLabel;
      m_pMeasureCircleData->CurveArcRadius = info->CircleRadius;
      m_pMeasureCircleData->CurveSpeed = info->FeedSpeed;
      return 1;
    }
    case kNodeLMC: {
      _stCircleFlatInfo& c = *m_pCircleFlatInfo;
      c.SystemNo = c.AxisNo1 = 1;
      c.LowerSpeed = c.UpperSpeed = info->FeedSpeed;
      c.HorizonAxisName = info->HLabel;
      c.VerticalAxisName = info->VLabel;
      c.FlatName = non;
      c.ArcRadius = info->CircleRadius;
      // The rounding works on the text inside info itself, so whoever reads CircleAngle from the
      // same info afterwards sees the rounded value.
      RoundTextToOneDecimal(info->CircleAngle);
      m_CurveScaleSetting.RoundProtrusion = info->CircleAngle;
      return 1;
    }
    case kNodeFreRespond: {
      _stFreRespondData& f = *m_pFreRespondData;
      f.SystemNo1 = f.AxisNo1 = f.ShakeLevel = f.ShakeIntensive = 1;
      f.AxisName1 = non;
      return 1;
    }
    case kNodeForthSpeed:
      m_pForthSpeedData->SystemNo1 = m_pForthSpeedData->AxisNo1 = 1;
      m_pForthSpeedData->AxisName1 = non;
      return 1;
    case kNodeMeasureTap: {
      _stMeasureTapData& t = *m_pMeasureTapData;
      t.SystemNo1 = t.AxisNo1 = 1;
      t.AxisName1 = non;
      t.AxisName2 = QStringLiteral("S1");
      t.CurvePitch = info->TimeCheck.ThreadPitch;
      // The first position curve on an axis whose name contains "S" decides the direction text:
      // polarity 1 gives the reversed wording, any other value the forward one. Without such a
      // channel CurveReDirection is left as it was.
      for (int i = 0; i < kAtsChannelSlots; ++i) {
        if (info->TimeCheck.AxisName[i].contains(u'S') && info->TimeCheck.CurveType[i] == kCurvePosition) {
          t.CurveReDirection = LangText(info->TimeCheck.PolarityConversion[i] == 1 ? kTapReversed : kTapForward);
          break;
        }
      }
      return 1;
    }
    case kNodeOptionOrg: {
      _stMeaDouAxisComInfo& h = m_pOptionOrgData->Header;
      h.SystemNo1 = h.AxisNo1 = h.SystemNo2 = h.AxisNo2 = 1;
      h.AxisName1 = h.AxisName2 = non;
      return 1;
    }
    default:
      return 0;
  }
}

// The numbers passed to SetAtsCurveSettings are bit sets: 3 is time (1) plus circle (2), and 13 is
// time (1) plus arbitrary error (4) plus arbitrary path (8). The other two types do not use the
// engine's channel blocks.
int CKYR2ViewOneTimeAdjustData::SetAtsCurveSetting(_stAtsIniInfo* info, int nodeType) {
  if (!info) return 0;
  switch (nodeType) {
    case kNodeMeasureCircle: return SetAtsCurveSettings(info, 3);
    case kNodeLMC:
      // Passing 1 saves the default settings at once, before ComPatiPreCurveSetting runs.
      SetTimeDefaultCurveSettingsByAdjustCircle(info, 1);
      ComPatiPreCurveSetting();
      return 1;
    case kNodeFreRespond:
      m_TimeCurveSettings.CurveTitle = StripStoredSeparators(info->TitleName);
      return 1;
    case kNodeForthSpeed:
    case kNodeMeasureTap: return SetAtsCurveSettings(info, 1);
    case kNodeOptionOrg: return SetAtsCurveSettings(info, 13);
    default: return 0;
  }
}

// Runs the steps chosen by the flag bits and stops with 0 at the first that fails; what earlier
// steps stored stays in the node. The channels come first, and without a described channel no
// curves are made.
int CKYR2ViewOneTimeAdjustData::SetAtsCurveSettings(_stAtsIniInfo* info, unsigned flags) {
  if (!info) return 0;
  if (!SetAtsChannelSetting(info)) return 0;
  if ((flags & 1u) && !SetAtsTimeCurveSetting(info)) return 0;
  // Bits 2 and 8 both reset and refill m_RandomTrackCurveSettings, so a set holding both would
  // keep only the arbitrary-path curves.
  if ((flags & 2u) && !SetAtsCircleCurveSetting(info)) return 0;
  // The arbitrary-error curves copy the arbitrary-path curves.
  if ((flags & 8u) && !SetAtsRandomPathCurveSetting(info)) return 0;
  if ((flags & 4u) && !SetAtsRandomErrCurveSetting(info)) return 0;
  SetTorqueDefaultCurveSettings();
  return 1;
}

// Picks the check block that describes this node type's channels. The draw slots' channel numbers
// count within this block, so channels and curves must both be built from the same one. A block
// with no channels is reported as null, like a type that has none.
_stCheckDataInfo* CKYR2ViewOneTimeAdjustData::GetAtsChannelSetting(_stAtsIniInfo* info) const {
  if (!info) return nullptr;
  _stCheckDataInfo* block = nullptr;
  switch (m_nNodeType) {
    case kNodeMeasureCircle: block = &info->CircleCheck; break;
    case kNodeForthSpeed:
    case kNodeMeasureTap: block = &info->TimeCheck; break;
    case kNodeOptionOrg: block = &info->RandomPathCheck; break;
    default: return nullptr;
  }
  return block->ChannelNum > 0 ? block : nullptr;
}

// Copies the described channels into the node in block order. They are appended, not replaced, so
// the list has to start empty for the curves' 0-based channel numbers to match their positions in
// it.
int CKYR2ViewOneTimeAdjustData::SetAtsChannelSetting(_stAtsIniInfo* info) {
  if (!info || !m_pMeasureCommonData) return 0;
  const _stCheckDataInfo* block = GetAtsChannelSetting(info);
  if (!block) return 0;
  for (int i = 0; i < ChannelCountOf(*block); ++i) {
    _stChannelSetting channel;
    channel.Check = 1;
    channel.SysNo = block->SystemNo[i];
    channel.AxisName = block->AxisName[i];
    channel.CuverType = block->CurveType[i];
    channel.MONType = block->MonitorType[i];
    channel.MONRate = block->MonitorRate[i];
    channel.NCChannelNo = i;
    channel.SrcChannelIndex = i;
    m_pMeasureCommonData->ChannelSettings.append(channel);
  }
  return 1;
}

// Turns the time draw slots into curves. The old settings are reset before any check, so a return
// of 0 leaves the node without its former time curves.
int CKYR2ViewOneTimeAdjustData::SetAtsTimeCurveSetting(_stAtsIniInfo* info) {
  m_TimeCurveSettings.Reset();
  if (!info) return 0;
  m_TimeCurveSettings.Curves.clear();
  m_TimeCurveSettings.CurveReverseSettings.clear();
  const _stCheckDataInfo* block = GetAtsChannelSetting(info);
  if (!block) return 0;
  const _stDrawDataInfo& draw = info->TimeDraw;
  // k counts the curves kept while n counts the slots, so skipped slots leave no gap: with only
  // slots 0 and 2 filled, the curves are numbered 0 and 1.
  int k = 0;
  for (int n = 0; n < kAtsCurveSlots; ++n) {
    const int first = ChannelIndexOf(*block, draw.Data1[n]);
    if (first < 0) continue;  // an empty slot, or one naming no described channel
    // A missing second channel does not drop the curve; it is stored as -1, which
    // SetAtsAnnexCurveSetting leaves unshifted.
    const int second = ChannelIndexOf(*block, draw.Data2[n]);
    _stSingleCurveSetting curve;
    curve.Reset();
    curve.No = k;
    curve.ChannelNo1 = first;
    curve.ChannelNo2 = second;
    curve.CurveIsShow = draw.Show[n];
    curve.DealType = draw.DealType[n];
    curve.Ydiv = TextWtof(info->VDivValue[n]);
    curve.Scale.clear();
    if (IsGearDeal(curve.DealType)) {
      curve.Scale = GearValueOf(*block, first) + u':' + GearValueOf(*block, second);
    } else if (curve.DealType == kDealPitch) {
      curve.Scale = block->ThreadPitch;
      ChangePitchInputToDisplay(curve.Scale);
    }
    // Slots beyond the described channels have no channel of their own to
    // test and no polarity: they are taken as plain and not reversed.
    const bool smallPosition = n < kAtsChannelSlots && block->CurveType[n] == kCurvePositionSmall;
    // Tested after the draw slot's own deal type, so loop back replaces a gear or pitch deal
    // together with its scale. It also wins over the small position type, which otherwise turns
    // the curve into a plain one.
    if (info->LoopBack[n] == 1) {
      curve.DealType = kDealLoopBack;
      curve.Scale = info->LoopBackValue[n];
    } else if (smallPosition) {
      curve.DealType = kDealPlain;
    }
    if (smallPosition && curve.DealType == kDealLoopBack) curve.Scale = info->LoopBackValue[n];
    GiveDefaultColours(curve, k);
    m_TimeCurveSettings.Curves.append(curve);
    m_TimeCurveSettings.CurveReverseSettings.append(n < kAtsChannelSlots ? block->PolarityConversion[n] : 0);
    ++k;
  }
  // Told only once the list is complete. The message carries this node's address as a number, so
  // the receiver works on this very object, not on a copy.
  if (platform::MainWindow() != 0) {
    platform::SendToMainWindow(WM_MODIFY_TIME_CURVE_SETTING, reinterpret_cast<std::uintptr_t>(this));
  }
  return 1;
}

namespace {

// One curve per slot of a draw block whose two channels are both set (and,
// with a check block, both described), numbered from 0 in slot order.
template <typename Fill>
void AppendPairCurves(const _stDrawDataInfo& draw, const _stCheckDataInfo* block, _stAllChCurveSettings& set,
                      Fill fill) {
  int k = 0;
  for (int n = 0; n < kAtsCurveSlots; ++n) {
    // Unlike a time curve, a pair curve needs both channels, so a slot with only one of them set
    // is dropped.
    if (draw.Data1[n] < 1 || draw.Data2[n] < 1) continue;
    if (block && (ChannelIndexOf(*block, draw.Data1[n]) < 0 || ChannelIndexOf(*block, draw.Data2[n]) < 0)) continue;
    _stSingleCurveSetting curve;
    curve.Reset();
    curve.No = k;
    // Draw slots count channels from 1 and curves from 0: a stored 3 becomes channel index 2.
    curve.ChannelNo1 = draw.Data1[n] - 1;
    curve.ChannelNo2 = draw.Data2[n] - 1;
    curve.CurveIsShow = draw.Show[n];
    // Called after the common fields are set, because the callers' fill functions choose the
    // colours by curve.No and may replace the deal type.
    fill(curve);
    set.Curves.append(curve);
    ++k;
  }
}

}  // namespace

// Circle curves are kept in the random-track settings, where IsAtsCircleNode and
// GetAtsCircleAxisName also look up the curves of a compare node. Each curve takes the same angle,
// radius and speed from info.
int CKYR2ViewOneTimeAdjustData::SetAtsCircleCurveSetting(_stAtsIniInfo* info) {
  if (!info) return 0;
  m_RandomTrackCurveSettings.Reset();
  AppendPairCurves(info->CircleDraw, GetAtsChannelSetting(info), m_RandomTrackCurveSettings,
                   [info](_stSingleCurveSetting& curve) {
                     GiveDefaultColours(curve, curve.No);
                     curve.ProtrusionMeasurement = TextWtof(info->CircleAngle);
                     curve.CurveArcRadius = info->CircleRadius;
                     curve.CurveSpeed = info->FeedSpeed;
                   });
  return 1;
}

int CKYR2ViewOneTimeAdjustData::SetAtsRandomPathCurveSetting(_stAtsIniInfo* info) {
  if (!info) return 0;
  m_RandomTrackCurveSettings.Reset();
  AppendPairCurves(info->RandomPathDraw, GetAtsChannelSetting(info), m_RandomTrackCurveSettings,
                   [](_stSingleCurveSetting& curve) {
                     curve.DealType = kDealRandomPath;
                     curve.CurveAux2 = 2;
                     GiveDefaultColours(curve, curve.No);
                   });
  return 1;
}

// Derives the error curves from the path curves already in m_RandomTrackCurveSettings, so it gives
// an empty list if those were not built. The list is a copy, and changing it leaves the path
// curves as they are.
int CKYR2ViewOneTimeAdjustData::SetAtsRandomErrCurveSetting(_stAtsIniInfo* info) {
  if (!info) return 0;
  m_RandomErrorCurveSettings.Reset();
  m_RandomErrorCurveSettings.Curves = m_RandomTrackCurveSettings.Curves;
  for (qsizetype i = 0; i < m_RandomErrorCurveSettings.Curves.size(); ++i) {
    _stSingleCurveSetting& curve = m_RandomErrorCurveSettings.Curves[i];
    // The first curve stays a path curve and is forced visible; the rest become error curves and
    // keep their own visibility. Three curves thus get the deals 18996, 18997 and 18997.
    if (i == 0) {
      curve.CurveAux2 = 0;
      curve.DealType = kDealRandomPath;
      curve.CurveIsShow = 1;
    } else {
      curve.CurveAux2 = 1;
      curve.DealType = kDealRandomError;
    }
  }
  return 1;
}

// Makes one visible, plain curve for each channel in the node's channel list. The sampling
// defaults are set before the loop because it reads that list. Without info the node's own name
// serves as the title.
void CKYR2ViewOneTimeAdjustData::SetTimeDefaultCurveSettingsByAdjustCircle(const _stAtsIniInfo* info, int save) {
  if (!m_pMeasureCommonData) return;
  SetAdjustCircleSamplingDefaultSetting();
  m_TimeCurveSettings.Reset();
  m_TimeCurveSettings.CurveTitle = info ? StripStoredSeparators(info->TitleName) : GetNodeName(1);
  for (qsizetype n = 0; n < m_pMeasureCommonData->ChannelSettings.size(); ++n) {
    _stSingleCurveSetting curve;
    curve.No = curve.ChannelNo1 = static_cast<int>(n);
    curve.DealType = kDealPlain;
    curve.Scale.clear();
    curve.CurveIsShow = 1;
    GiveDefaultColours(curve, curve.No);
    m_TimeCurveSettings.Curves.append(curve);
  }
  // Both setting groups are flagged before the call to SaveAdjustData, which comes last so that it
  // runs with the flags and the finished curves in place.
  if (save == 1) {
    SetDataStatus(kStatusSampleSettings, 1, 0);
    SetDataStatus(kStatusCurveSettings, 1, 0);
    SaveAdjustData(nullptr, 1, 0);
  }
}

// ---- Annex nodes ------------------------------------------------------------------

int CKYR2ViewOneTimeAdjustData::SetAtsAnnexOneTime(CKYR2ViewOneTimeAdjustData* first,
                                                   CKYR2ViewOneTimeAdjustData* second, int nodeType) {
  if (!first || !second || !CreateAdjustDataObject(nodeType)) return 0;
  if (nodeType == kNodeFreRespond) {
    _stFreRespondData& f = *m_pFreRespondData;
    f.SystemNo1 = f.AxisNo1 = f.ShakeIntensive = f.ShakeLevel = 1;
    f.AxisName1 = QStringLiteral("NON");
    return 1;
  }
  if (nodeType != kNodeLMC) return 0;
  const _stCircleFlatInfo* a = first->m_pCircleFlatInfo.get();
  const _stCircleFlatInfo* b = second->m_pCircleFlatInfo.get();
  if (!a || !b) return 0;
  _stCircleFlatInfo& c = *m_pCircleFlatInfo;
  c.SystemNo = c.AxisNo1 = 1;
  // "50" is a lower speed than "100": the speeds are compared as numbers
  // when both are numbers.
  const _stCircleFlatInfo& lower = SpeedBefore(a->LowerSpeed, b->UpperSpeed) ? *a : *b;
  // Comparing addresses picks whichever node was not chosen as lower. With first at "100" and
  // second at "50", the test 100 < 50 fails, so second is lower and the result runs from "50" to
  // "100".
  const _stCircleFlatInfo& upper = &lower == a ? *b : *a;
  c.LowerSpeed = lower.LowerSpeed;
  c.UpperSpeed = upper.UpperSpeed;
  c.HorizonAxisName = lower.HorizonAxisName;
  c.VerticalAxisName = lower.VerticalAxisName;
  c.FlatName = QStringLiteral("NON");
  // The radius comes from the first node even when the second is the slower one, unlike the axis
  // names, which follow the lower speed.
  c.ArcRadius = a->ArcRadius;
  return 1;
}

// Joins the channels and time curves of two nodes: the first node's go in unchanged, the second's
// follow with their numbers moved up. The first node's counts are taken before anything is copied,
// as they are the offsets for everything from the second.
int CKYR2ViewOneTimeAdjustData::SetAtsAnnexCurveSetting(CKYR2ViewOneTimeAdjustData* first,
                                                        CKYR2ViewOneTimeAdjustData* second) {
  if (!first || !second || !m_pMeasureCommonData || !first->m_pMeasureCommonData) return 0;
  QList<_stChannelSetting>& channels = m_pMeasureCommonData->ChannelSettings;
  const QList<_stChannelSetting>& firstChannels = first->m_pMeasureCommonData->ChannelSettings;
  const auto firstChannelCount = static_cast<int>(firstChannels.size());
  const auto firstCurveCount = static_cast<int>(first->m_TimeCurveSettings.Curves.size());
  channels = firstChannels;
  m_TimeCurveSettings.Curves = first->m_TimeCurveSettings.Curves;
  m_TimeCurveSettings.CurveTitle = StripStoredSeparators(GetNodeName(1));
  m_TimeCurveSettings.GridColor = first->m_TimeCurveSettings.GridColor;
  m_TimeCurveSettings.ColorSetIndex = first->m_TimeCurveSettings.ColorSetIndex;
  // The reverse flags are one per channel: the first node's flags stay in
  // front of the second node's, which follow its channels.
  QList<int>& flags = m_TimeCurveSettings.CurveReverseSettings;
  flags = first->m_TimeCurveSettings.CurveReverseSettings.mid(0, firstChannelCount);
  while (flags.size() < firstChannelCount) flags.append(0);
  // By this point the first node's channels, curves and flags are already in this node, so a
  // return of 0 here does not mean it was left unchanged.
  if (!second->m_pMeasureCommonData) return 0;
  const QList<_stChannelSetting>& secondChannels = second->m_pMeasureCommonData->ChannelSettings;
  const QList<int>& secondFlags = second->m_TimeCurveSettings.CurveReverseSettings;
  for (qsizetype i = 0; i < secondChannels.size(); ++i) {
    _stChannelSetting channel = secondChannels[i];
    // The index has to follow the channel's new place: after a first node with 4 channels, the
    // second node's channel 1 becomes 5.
    channel.SrcChannelIndex = static_cast<int>(i) + firstChannelCount;
    channels.append(channel);
    flags.append(i < secondFlags.size() ? secondFlags[i] : 0);
  }
  // With 3 curves and 4 channels in the first node, the calculated reference 0x8001 becomes
  // 0x8004, while channel 1 becomes 5. -1 means no channel and must stay -1. The sign is tested
  // because a negative number can also have the 0x8000 bit set.
  const auto shift = [&](int& number) {
    if (number == -1) return;
    // A calculated reference names a time curve, which moved by the first
    // node's curves; a channel moved by the first node's channels.
    if (number >= 0 && (number & kCalculated) != 0) number += firstCurveCount;
    else number += firstChannelCount;
  };
  for (qsizetype h = 0; h < second->m_TimeCurveSettings.Curves.size(); ++h) {
    _stSingleCurveSetting curve = second->m_TimeCurveSettings.Curves[h];
    // Numbering goes on after the first node's curves, and the default colours are chosen by the
    // new number, not by the one the curve had in its own node.
    curve.No = firstCurveCount + static_cast<int>(h);
    GiveDefaultColours(curve, curve.No);
    shift(curve.ChannelNo1);
    shift(curve.ChannelNo2);
    shift(curve.ChannelNo3);
    m_TimeCurveSettings.Curves.append(curve);
  }
  m_pMeasureCommonData->SampCond = 99;
  const _stCurveScaleSetting& sa = first->m_CurveScaleSetting;
  const _stCurveScaleSetting& sb = second->m_CurveScaleSetting;
  const QString pair = QStringLiteral("@@");
  // Only the first part of each protrusion is joined, so a value that is already a pair does not
  // grow: "1@@2" and "3" give "1@@3". The centre settings below are joined whole.
  m_CurveScaleSetting.RoundProtrusion = FirstScalePart(sa.RoundProtrusion) + pair + FirstScalePart(sb.RoundProtrusion);
  m_CurveScaleSetting.RoundAutoCenter = sa.RoundAutoCenter + pair + sb.RoundAutoCenter;
  m_CurveScaleSetting.RoundXCenter = sa.RoundXCenter + pair + sb.RoundXCenter;
  m_CurveScaleSetting.RoundYCenter = sa.RoundYCenter + pair + sb.RoundYCenter;
  return 1;
}

// ---- Questions of the graph view ------------------------------------------------

double CKYR2ViewOneTimeAdjustData::GetAtsYDivValue(int curve) {
  // An index outside the curve list gives 0.0, so a caller that divides by the result has to check
  // it first.
  if (curve < 0 || curve >= m_TimeCurveSettings.Curves.size()) return 0.0;
  return m_TimeCurveSettings.Curves[curve].Ydiv;
}

namespace {

// The joined circle axis names ("Reserve3") of the compared node behind a
// random-track curve of a circle compare node, or null.
const QString* CircleNamesOfCurve(const QList<_stSingleCurveSetting>& curves, int index, const QList<int>& keys,
                                  const QMap<int, _stCompareNodeData>& map) {
  // A name is found only if the curve's source node is in both the key list and the map. The
  // returned pointer refers to text inside the map and is valid only while that entry stays
  // unchanged.
  if (index < 0 || index >= curves.size()) return nullptr;
  const int key = ChangeNodeInfoToKey(curves[index].SrcNodeMsg);
  if (key == -1 || !keys.contains(key)) return nullptr;
  auto it = map.constFind(key);
  return it == map.constEnd() ? nullptr : &it->Reserve3;
}

}  // namespace

// For a single circle node the answer depends on the project and curve is ignored. For a compare
// node it is given curve by curve: 1 if the curve's source node has stored axis names.
int CKYR2ViewOneTimeAdjustData::IsAtsCircleNode(int curve) {
  if (m_nNodeType == kNodeMeasureCircle) return IsATSProject();
  if (m_nNodeType != kNodeCompareCircle) return 0;
  const QString* names =
      CircleNamesOfCurve(m_RandomTrackCurveSettings.Curves, curve, m_arrCompareKeyList, m_mapCompare);
  return names && !names->isEmpty() ? 1 : 0;
}

QString CKYR2ViewOneTimeAdjustData::GetAtsCircleAxisName(int first, int curve) {
  if (m_nNodeType == kNodeMeasureCircle && m_pMeasureCircleData) {
    return first != 0 ? m_pMeasureCircleData->Header.DlgAxisNameFir : m_pMeasureCircleData->Header.DlgAxisNameSec;
  }
  if (m_nNodeType != kNodeCompareCircle) return {};
  const QString* names =
      CircleNamesOfCurve(m_RandomTrackCurveSettings.Curves, curve, m_arrCompareKeyList, m_mapCompare);
  if (!names) return {};
  QStringList parts;
  // The two names are stored in one text with the character 0x0006 between them. Anything but
  // exactly two parts gives an empty name, so half a pair is never shown.
  if (!ParseValue(*names, parts, 0, nullptr, QString(), QString(QChar(0x0006))) || parts.size() != 2) return {};
  return first != 0 ? parts[0] : parts[1];
}
