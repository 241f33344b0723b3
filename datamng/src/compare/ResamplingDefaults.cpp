// Measuring a stored node again with its settings: the resampling group of
// a node type, the two tables that give a dialog key its default value, the
// curve parameters of circle, tap and spindle-synchronisation curves, and
// the update of those curves after the repeated measurement.

#include "KYR2ViewOneTimeAdjustData.h"

#include "CompareSupport.h"

#include "TextValueUtils.h"

#include <lang/language_resource.h>
#include <platform/numbers.h>

#include <iterator>

namespace {

// Kind 0: the default is the text of string StringId; kind 1: the literal
// Value; kind 2: the current value of the node's parameter Value. Mode 0
// marks dialog settings, mode 1 curve parameters.
struct ResampleRow {
  // Type the row applies to; -1 marks the end row that stops the table loops.
  int NodeType;
  const char* Key;
  int Kind;
  // Read for kind 0 only.
  int StringId;
  const char* Value;
  // With 1, the value is passed through GetChoiceText using ChoiceNo; otherwise it is returned as
  // it is.
  int Choice;
  int ChoiceNo;
  int Mode;
};

// The dialog key and the node parameter share one name: P(106, "Distance") answers the key
// Distance with the parameter Distance.
constexpr ResampleRow P(int type, const char* key, int choice = 0, int choiceNo = 0, int mode = 0) {
  return {type, key, 2, 0, key, choice, choiceNo, mode};
}
// For keys whose value is stored under another name: for type 102, the key Speed is answered from
// the parameter LowerSpeed.
constexpr ResampleRow Named(int type, const char* key, const char* parameter, int choice = 0, int choiceNo = 0,
                            int mode = 0) {
  return {type, key, 2, 0, parameter, choice, choiceNo, mode};
}
constexpr ResampleRow Str(int type, const char* key, int id) { return {type, key, 0, id, "", 0, 0, 0}; }
constexpr ResampleRow Lit(int type, const char* key, const char* text) { return {type, key, 1, 0, text, 0, 0, 0}; }
constexpr ResampleRow kEnd{-1, "", -1, 0, "", 0, 0, -1};

// A lookup needs type, mode and key together, and the first matching row wins. The same parameter
// may serve both modes: for type 102, ArcRadius supplies the dialog key ArcRadius in mode 0 and
// CurveArcRadius in mode 1. Rows can also be fetched by index, so inserting one shifts the numbers
// of those after it.
constexpr ResampleRow ResampleDefaultTable[] = {
    Str(113, "InputType", 16802), Str(113, "CutType", 16797), Named(113, "Distance", "CuttingPrg"),
    Named(113, "Speed", "CuttingSpeed"), Lit(113, "PauseTime", "0.5"), Named(113, "RunDirection", "CuttingRunDir", 1, 0),
    Str(107, "InputType", 16802), Str(107, "CutType", 16797), Lit(107, "Distance", "100"), Lit(107, "Speed", "5000"),
    Lit(107, "PauseTime", "0.5"), Str(107, "RunDirection", 16811),
    Named(102, "CutType", "WorkModel", 1, 3), P(102, "ArcRadius"), Named(102, "Speed", "LowerSpeed"),
    P(102, "WhirlDirection", 1, 2), Lit(102, "RepeateTime", "2"), Named(102, "CurveArcRadius", "ArcRadius", 0, 0, 1),
    Named(102, "CurveSpeed", "LowerSpeed", 0, 0, 1), P(102, "ProgramEnd"),
    P(106, "InputType", 1, 5), P(106, "CutType", 1, 4), P(106, "Distance"), P(106, "Speed"), P(106, "PauseTime"),
    P(106, "RunDirection", 1, 6), P(106, "ProgramEnd"),
    P(101, "CutType", 1, 7), P(101, "ArcRadius"), P(101, "Speed"), P(101, "WhirlDirection", 1, 8), P(101, "RepeateTime"),
    P(101, "CurveArcRadius", 0, 0, 1), P(101, "CurveSpeed", 0, 0, 1), P(101, "ProgramEnd"),
    P(117, "Pitch"), P(117, "Deep"), P(117, "TapDirection", 1, 9), P(117, "SPSpeed"), P(117, "RepeateTime"),
    P(117, "SPPos"), P(117, "CurvePitch", 0, 0, 1), P(117, "CurveReDirection", 1, 10, 1), P(117, "ProgramEnd"),
    P(108, "SPSpeed"), P(108, "SPDirection", 1, 11), P(108, "RepeateTime"), P(108, "STOPSpeed"), P(108, "ProgramEnd"),
    P(108, "Stop_ProgramEnd"),
    P(109, "SPSpeed"), P(109, "RunTime"), P(109, "ProgramEnd"),
    P(111, "SPWhileRateFir", 0, 0, 1), P(111, "SPWhileRateSec", 0, 0, 1),
    P(110, "InputType", 1, 5), P(110, "CutType", 1, 4), P(110, "AngleDegree"), P(110, "Speed"), P(110, "PauseTime"),
    P(110, "ProgramEnd"),
    P(118, "InputType", 1, 5), P(118, "CutType", 1, 4), P(118, "Speed"), P(118, "SideLength"), P(118, "Radius"),
    P(118, "PauseTime"), P(118, "RunDirection", 1, 15), P(118, "RepeateTime"), P(118, "ProgramEnd"),
    kEnd,
};
// The size includes the end row, so adding or removing a row means changing this number as well.
static_assert(std::size(ResampleDefaultTable) == 71, "70 rows and the end row");

// Chosen by a nonzero selector. It covers types 108 and 109 only and offers the M command keys,
// which the first table lacks; other types find nothing here.
constexpr ResampleRow SpindleResampleDefaultTable[] = {
    P(108, "SPSpeed"), P(108, "RepeateTime"), P(108, "STOPSpeed"), P(108, "SPRotateCommandM"),
    P(108, "StopSPRotateCommandM"), P(108, "SPPositionCommandM"), P(108, "StopSPPositionCommandM"),
    P(108, "SPStopCommandM"), P(108, "ProgramEnd"), P(108, "Stop_ProgramEnd"),
    P(109, "SPSpeed"), P(109, "RunTime"), P(109, "SPRotateCommandM"), P(109, "SPStopCommandM"), P(109, "ProgramEnd"),
    kEnd,
};
static_assert(std::size(SpindleResampleDefaultTable) == 16, "15 rows and the end row");

const ResampleRow* Table(int selector) { return selector != 0 ? SpindleResampleDefaultTable : ResampleDefaultTable; }

using datamng::LangText;

}  // namespace

// Maps a stored node type to the measurement that can repeat it, or to -1 if there is none.
// Several types share one measurement; the types in the default branch stand for themselves.
int CKYR2ViewOneTimeAdjustData::GetResamplingType() const {
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
    case kNodeLMC: return kNodeMeasureCircle;
    case kNodeForthSpeed:
    case kNodeALLT:
    case kNodeG01:
    case kNodeG01H:
    case kNodeG00:
    case kNodeTQRUE: return kNodeForthSpeed;
    default:
      // The range test relies on the order of the enumerators: a type inserted between
      // kNodeSPMeasurePos and kNodePLC is accepted without further change, here and in
      // IsMeasureFunction.
      return (m_nNodeType >= kNodeSPMeasurePos && m_nNodeType <= kNodePLC) || m_nNodeType == kNodeMeasureTap ||
                     m_nNodeType == kNodeOptionOrg
                 ? m_nNodeType
                 : -1;
  }
}

// Accepts exactly the types that GetResamplingType can return, so the two have to be changed
// together.
int CKYR2ViewOneTimeAdjustData::IsMeasureFunction() const {
  return m_nNodeType == kNodeMeasureCircle || m_nNodeType == kNodeForthSpeed ||
                 (m_nNodeType >= kNodeSPMeasurePos && m_nNodeType <= kNodePLC) || m_nNodeType == kNodeMeasureTap ||
                 m_nNodeType == kNodeOptionOrg
             ? 1
             : 0;
}

// The end row is not counted, which makes the result the first invalid row index: 70 for the first
// table, 15 for the second.
int CKYR2ViewOneTimeAdjustData::GetDefaultDataListCount(int tableFlag) {
  int count = 0;
  for (const ResampleRow* row = tableFlag != 0 ? SpindleResampleDefaultTable : ResampleDefaultTable; row->NodeType != -1;
       ++row) {
    ++count;
  }
  return count;
}

QString CKYR2ViewOneTimeAdjustData::GetResampleDefaultData(const QString& key, int mode, int selector, int part) {
  const ResampleRow* table = Table(selector);
  for (int i = 0; table[i].NodeType != -1; ++i) {
    // The node's own type is compared, not the one GetResamplingType maps it to. A type without
    // rows of its own therefore gets an empty text.
    if (table[i].NodeType == m_nNodeType && table[i].Mode == mode && key == QLatin1String(table[i].Key)) {
      return GetResampleDefaultData(i, selector, part);
    }
  }
  return {};
}

QString CKYR2ViewOneTimeAdjustData::GetResampleDefaultData(int row, int selector, int part) {
  // This bound also keeps the end row from being read as data.
  if (row < 0 || row >= GetDefaultDataListCount(selector)) return {};
  const ResampleRow& r = Table(selector)[row];
  QString value;
  switch (r.Kind) {
    case 0: value = LangText(r.StringId); break;
    case 1: value = QString::fromLatin1(r.Value); break;
    case 2: {
      int kind = -1;
      void* field = GetPValueExceptParams(QString::fromLatin1(r.Value), kind);
      // An unknown parameter ends here with an empty text, before any choice is looked up.
      if (!field) return {};
      // A parameter may hold several values joined by "@@", and part selects one of them. It has
      // no effect on the fixed defaults of kinds 0 and 1.
      value = GetSplitItem(GetData(field, kind), QStringLiteral("@@"), part);
      break;
    }
    default: return {};
  }
  if (r.Choice == 1) {
    const QString choice = GetChoiceText(r.NodeType, r.ChoiceNo, value, [](int id) { return LangText(id); });
    // A value without a matching choice is returned unchanged rather than lost.
    if (!choice.isEmpty()) return choice;
  }
  return value;
}

namespace {

// The spindle part of a tap: the number after the first letter of its
// second axis name, from 0.
int TapSpindlePart(const QString& axisName2) {
  // A name too short to carry a number falls back to part 0. "S2" gives part 1.
  if (axisName2.size() < 2) return 0;
  const QString rest = axisName2.mid(1);
  return platform::wtoi(reinterpret_cast<const char16_t*>(rest.utf16())) - 1;
}

}  // namespace

// Reads the mode 1 row of the first table. The tap's second axis decides which of the joined pitch
// values applies, so with "S2" it is the one for part 1.
QString CKYR2ViewOneTimeAdjustData::GetCurCurvePitchValue() {
  if (!m_pMeasureTapData) return {};
  return GetResampleDefaultData(QStringLiteral("CurvePitch"), 1, 0, TapSpindlePart(m_pMeasureTapData->AxisName2));
}

QString CKYR2ViewOneTimeAdjustData::GetCurCurveReDireValue() {
  if (!m_pMeasureTapData) return {};
  return GetResampleDefaultData(QStringLiteral("CurveReDirection"), 1, 0, TapSpindlePart(m_pMeasureTapData->AxisName2));
}

// What a and b mean depends on the node type: radius and speed for a circle, the two rates for
// spindle synchronisation, pitch and direction for a tap. They are compared as texts, so "100" and
// "100.0" differ. Missing node data counts as different; for other types only two empty texts
// count as the same.
int CKYR2ViewOneTimeAdjustData::IsSameCurveSetting(QString a, QString b) {
  switch (m_nNodeType) {
    case kNodeMeasureCircle:
      if (!m_pMeasureCircleData) return 0;
      return a == m_pMeasureCircleData->CurveArcRadius && b == m_pMeasureCircleData->CurveSpeed ? 1 : 0;
    case kNodeSPAxisSYN:
      if (!m_pSPAxisSynInfo) return 0;
      return a == m_pSPAxisSynInfo->SPWhileRateFir && b == m_pSPAxisSynInfo->SPWhileRateSec ? 1 : 0;
    case kNodeMeasureTap:
      if (!m_pMeasureTapData) return 0;
      return a == GetCurCurvePitchValue() && b == GetCurCurveReDireValue() ? 1 : 0;
    default: return a.isEmpty() && b.isEmpty() ? 1 : 0;
  }
}

// When the curve is not found the result is 0 and the outputs keep their old content. The speed
// pointer may be null.
int CKYR2ViewOneTimeAdjustData::GetOneCurveSettingInAllCurveSettings(int index, QString& radius, QString* speed) {
  const _stSingleCurveSetting* curve = GetCurveSetting(index, CURVE_RANDOM_TRACK);
  if (!curve) return 0;
  radius = curve->CurveArcRadius;
  if (speed) *speed = curve->CurveSpeed;
  return 1;
}

int CKYR2ViewOneTimeAdjustData::GetCurveSettingInSamplingSetting(int index, QString& radius, QString* speed) {
  if (index < 0) return 0;
  // A measured circle has one setting for all its curves, so the index only has to be
  // non-negative.
  if (m_nNodeType == kNodeMeasureCircle) {
    if (!m_pMeasureCircleData) return 0;
    radius = m_pMeasureCircleData->CurveArcRadius;
    if (speed) *speed = m_pMeasureCircleData->CurveSpeed;
    return 1;
  }
  // Other node types report success without writing the outputs, so the caller's initial values
  // stand.
  if (m_nNodeType != kNodeCompareCircle) return 1;
  const _stSingleCurveSetting* curve = GetCurveSetting(index, CURVE_RANDOM_TRACK);
  // In a comparison the settings belong to the source node: the curve names its source, the source
  // gives the record, and the record holds radius and speed in its reserve fields.
  const _stCompareNodeData* record = curve ? CompareRecordAt(GetCompareNodeIndex(curve->SrcNodeMsg)) : nullptr;
  if (!record) return 0;
  radius = record->Reserve1;
  if (speed) *speed = record->Reserve2;
  return 1;
}

int CKYR2ViewOneTimeAdjustData::GetCurveSettingInSamplingImportSetting(int importIndex, QString& radius,
                                                                       QString* speed) {
  const _stCompareNodeData* set = GetImportData(importIndex, nullptr);
  // A missing import set also returns 1, with the outputs unchanged; the return value does not
  // tell the two cases apart.
  if (!set) return 1;
  radius = set->Reserve1;
  if (speed) *speed = set->Reserve2;
  return 1;
}

void CKYR2ViewOneTimeAdjustData::UpdateResamplingCurveSetting() {
  if (m_nNodeType == kNodeSPAxisSYN && m_pSPAxisSynInfo && m_pMeasureCommonData) {
    const QString fineName = LangText(13488);
    // Rates 1 and 2 give "1:2". If either is missing the text is empty, and matching curves lose
    // their earlier scale.
    const QString rate = !m_pSPAxisSynInfo->SPWhileRateFir.isEmpty() && !m_pSPAxisSynInfo->SPWhileRateSec.isEmpty()
                             ? m_pSPAxisSynInfo->SPWhileRateFir + u':' + m_pSPAxisSynInfo->SPWhileRateSec
                             : QString();
    const auto text = [this](int channel) {
      const _stChannelSetting* c = GetChannelSetting(channel);
      // A missing channel yields an empty text, which cannot contain the name, so its curve is
      // skipped.
      return c ? GetOneDataStr(c, 1) : QString();
    };
    for (_stSingleCurveSetting& curve : m_TimeCurveSettings.Curves) {
      if (curve.DealType != 18953 || fineName.isEmpty()) continue;
      // Both channels must carry the name, and after at least one other character: a position of 0
      // does not count.
      if (text(curve.ChannelNo1).indexOf(fineName) > 0 && text(curve.ChannelNo2).indexOf(fineName) > 0) curve.Scale = rate;
    }
    return;
  }
  if (m_nNodeType != kNodeMeasureTap || !m_pMeasureTapData) return;
  QString pitch = GetCurCurvePitchValue();
  // Converts the text in place, so it has to run before the pitch is written to the curves.
  ChangePitchInputToDisplay(pitch);
  for (_stSingleCurveSetting& curve : m_TimeCurveSettings.Curves) {
    if (curve.DealType == 18957) curve.Scale = pitch;
  }
  const QString value = GetCurCurveReDireValue();
  QString direction = GetChoiceText(kNodeMeasureTap, 10, value, [](int id) { return LangText(id); });
  // The table row has already applied choice 10, so value may be the finished text. If the second
  // lookup finds nothing for it, it is used directly.
  if (direction.isEmpty()) direction = value;
  const int reversed = direction == LangText(16839) ? 1 : 0;
  QList<int>& flags = m_TimeCurveSettings.CurveReverseSettings;
  const int channels = m_pMeasureCommonData ? static_cast<int>(m_pMeasureCommonData->ChannelSettings.size()) : 0;
  // Flags and channels are paired by index, and the loop stops at the shorter list.
  for (int i = 0; i < channels && i < flags.size(); ++i) {
    const _stChannelSetting& c = m_pMeasureCommonData->ChannelSettings[i];
    // Only the channel of the tap's own spindle axis with this curve type is updated. The flag is
    // written for both directions, so an earlier reversal is also taken back; other channels keep
    // theirs.
    if (c.AxisName.contains(u'S') && c.CuverType == 13487 && c.AxisName == m_pMeasureTapData->AxisName2) flags[i] = reversed;
  }
}
