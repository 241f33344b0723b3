// Node kinds 101 (circle measurement, "MeasureCircle") and 102 (lost-motion
// adjustment of one plane, "LMC"): their streams, key maps and the
// lower- and upper-speed texts of a lost-motion axis.

#include "KindText.h"

using nodekinds::BlockText;
using nodekinds::FindEntry;
using nodekinds::KeyEntry;

namespace {

// Turns the records of two circle-based node kinds into key and text items for saving, and maps
// saved keys back to the fields they fill. A saver hands its item builder to SaveKindStreams,
// which calls it back once the common data is written; an opener hands its key lookup to
// ReadKindStreams. Both kinds share the axis pair in m_pCircleCommonAxisParam, whose parameter
// keys carry "Fir" or "Sec" to tell the axes apart. The item builders use their record without a
// check, so the savers test it first.
QString CircleBlockText(const _stCircleAdjustedParamData* block, QStringView suffix) {
  // An absent block is written like an empty one: each key still appears, with nothing between its
  // colon and comma.
  static const _stCircleAdjustedParamData kEmpty;
  return BlockText((block ? block : &kEmpty)->Values, kCircleParamNames, kCircleParamCount, nullptr, suffix);
}

// The field of a "<parameter>LowAdjusted" or "<parameter>HigAdjusted" key.
void* AdjustedSpeedField(const QString& key, int& kind, _stCircleParams* params) {
  // A null record is a normal case here: SetAdjustObjectValue and GetAdjustObjectValue pass no
  // base for a lost-motion node.
  if (!params) return nullptr;
  // The suffix picks the array. A parameter number followed by "HigAdjusted" fails the suffix test
  // of the first pass and is found in the second, and kind is set only on a hit.
  for (auto [suffix, values] : {std::pair{u"LowAdjusted", params->LowAdjusted}, {u"HigAdjusted", params->HigAdjusted}}) {
    if (void* field = nodekinds::BlockField(key, kind, values, kCircleParamNumbers, kCircleParamCount, suffix)) {
      return field;
    }
  }
  return nullptr;
}

}  // namespace

// Appends exactly two texts, the lower-speed one first. LMCItems picks them by position, so this
// order decides which key each is saved under.
void CKYR2ViewOneTimeAdjustData::AdjustParam(_stCircleParams params, QStringList& texts) {
  texts.append(BlockText(params.LowAdjusted, kCircleParamNumbers, kCircleParamCount, nullptr, u"LowAdjusted"));
  texts.append(BlockText(params.HigAdjusted, kCircleParamNumbers, kCircleParamCount, nullptr, u"HigAdjusted"));
}

// ---- 101 circle measurement ----------------------------------------------

QStringList CKYR2ViewOneTimeAdjustData::MeasureCircleItems() {
  const _stMeasureCircleData& o = *m_pMeasureCircleData;
  const _stMeaDouAxisComInfo& h = o.Header;
  QStringList items;
  nodekinds::AddPairAxisItems(h, items);
  AddDataToArray(QStringLiteral("CutType"), o.CutType, items);
  AddDataToArray(QStringLiteral("ArcRadius"), o.ArcRadius, items);
  AddDataToArray(QStringLiteral("Speed"), o.Speed, items);
  AddDataToArray(QStringLiteral("CurveArcRadius"), o.CurveArcRadius, items);
  AddDataToArray(QStringLiteral("CurveSpeed"), o.CurveSpeed, items);
  AddDataToArray(QStringLiteral("WhirlDirection"), o.WhirlDirection, items);
  AddDataToArray(QStringLiteral("RepeateTime"), o.RepeateTime, items);
  AddDataToArray(QStringLiteral("ProgramEnd"), o.ProgramEnd, items);
  const _stCircleCommonAxisParam* pair = m_pCircleCommonAxisParam.get();
  // The pair itself may be absent as well. The key is then still saved, with the text of an empty
  // block.
  AddDataToArray(QStringLiteral("AdjustParamsNew1"), CircleBlockText(pair ? pair->FirAxisParam : nullptr, u"Fir"),
                 items);
  AddDataToArray(QStringLiteral("AdjustParamsNew2"), CircleBlockText(pair ? pair->SecAxisParam : nullptr, u"Sec"),
                 items);
  return items;
}

int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfMeasureCircle() {
  if (!m_pMeasureCircleData) return 0;
  // MeasureCircleItems runs only if the adjust parameters are marked as changed. With that status
  // at 0, SaveKindStreams stops after the common data and still reports 1.
  return SaveKindStreams(0, &CKYR2ViewOneTimeAdjustData::MeasureCircleItems);
}

int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfMeasureCircle() {
  if (!m_pMeasureCircleData) return 0;
  // This is the same lookup GetKindPValue uses for the node kind, so a key added there serves both
  // loading and access by name.
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetCircleMeasurePValue);
}

// Looks a key up in stages: the record's own texts, the axis items, the header fields inside base,
// then the shared data. Null means the key is unknown or its target doesn't exist.
void* CKYR2ViewOneTimeAdjustData::GetCircleMeasurePValue(const QString& key, int& kind, void* base) {
  if (!m_pMeasureCircleData) return nullptr;
  _stMeasureCircleData& o = *m_pMeasureCircleData;
  const KeyEntry texts[] = {
      {"CutType", kValueText, &o.CutType},         {"ArcRadius", kValueText, &o.ArcRadius},
      {"Speed", kValueText, &o.Speed},             {"CurveArcRadius", kValueText, &o.CurveArcRadius},
      {"CurveSpeed", kValueText, &o.CurveSpeed},   {"WhirlDirection", kValueText, &o.WhirlDirection},
      {"RepeateTime", kValueText, &o.RepeateTime}, {"ProgramEnd", kValueText, &o.ProgramEnd},
  };
  if (void* field = FindEntry(key, kind, texts)) return field;
  // The size test asks for at least one character after the prefix, so "AxisInfo1" passes and
  // "AxisInfo" alone doesn't. The whole record is returned, and it can serve as base when inner
  // keys such as "SystemNo1" are looked up.
  if (key.startsWith(QLatin1String("AxisInfo")) && key.size() > 8) return kind = kValueSubRecord, &o;
  if (base) {
    // base is cast unchecked and has to be a _stMeasureCircleData. Without a base the header keys
    // are not found.
    if (void* field = nodekinds::PairHeaderField(key, kind, static_cast<_stMeasureCircleData*>(base)->Header)) {
      return field;
    }
  }
  // Both block keys lead to the same pair, and the suffixes inside the saved text separate the
  // axes. If the pair is absent, the result is null although kind has been set, so test the
  // pointer before kind.
  const KeyEntry rest[] = {
      {"AdjustParamsNew1", kValueParamBlock, m_pCircleCommonAxisParam.get()},
      {"AdjustParamsNew2", kValueParamBlock, m_pCircleCommonAxisParam.get()},
      {"UserSelectCurveType", kValueFlag, &m_nUserSelectCurveType},
  };
  return FindEntry(key, kind, rest);
}

// ---- 102 lost-motion adjustment --------------------------------------------

QStringList CKYR2ViewOneTimeAdjustData::LMCItems() {
  const _stCircleFlatInfo& o = *m_pCircleFlatInfo;
  const _stCircleCommonAxisParam* pair = m_pCircleCommonAxisParam.get();
  QStringList items;
  QStringList texts;
  AdjustParam(o.FirCircleParams, texts);
  AddDataToArray(QStringLiteral("LowAdjustNew1"), texts.value(0), items);
  AddDataToArray(QStringLiteral("HighAdjustNew1"), texts.value(1), items);
  AddDataToArray(QStringLiteral("LmcAdjustNew1"), CircleBlockText(pair ? pair->FirAxisParam : nullptr, u"Fir"), items);
  // Without this the list would grow to four texts, and positions 0 and 1 would still hold those
  // of the first axis.
  texts.clear();
  AdjustParam(o.SecCircleParams, texts);
  AddDataToArray(QStringLiteral("LowAdjustNew2"), texts.value(0), items);
  AddDataToArray(QStringLiteral("HighAdjustNew2"), texts.value(1), items);
  AddDataToArray(QStringLiteral("LmcAdjustNew2"), CircleBlockText(pair ? pair->SecAxisParam : nullptr, u"Sec"), items);
  AddDataToArray(QStringLiteral("LowerSpeed"), o.LowerSpeed, items);
  AddDataToArray(QStringLiteral("UpperSpeed"), o.UpperSpeed, items);
  AddDataToArray(QStringLiteral("ArcRadius"), o.ArcRadius, items);
  AddDataToArray(QStringLiteral("WhirlDirection"), o.WhirlDirection, items);
  AddDataToArray(QStringLiteral("WorkModel"), o.WorkModel, items);
  AddDataToArray(QStringLiteral("PreciousLevel"), o.PreciousLevel, items);
  AddDataToArray(QStringLiteral("FlatAdjustStatus"), o.FlatAdjustStatus, items);
  AddDataToArray(QStringLiteral("SystemNo"), o.SystemNo, items);
  AddDataToArray(QStringLiteral("FlatName"), o.FlatName, items);
  AddDataToArray(QStringLiteral("ProgramEnd"), o.ProgramEnd, items);
  AddDataToArray(QStringLiteral("AxisNo1"), o.AxisNo1, items);
  AddDataToArray(QStringLiteral("AxisNo2"), o.AxisNo2, items);
  AddDataToArray(QStringLiteral("HorizonAxisName"), o.HorizonAxisName, items);
  AddDataToArray(QStringLiteral("VerticalAxisName"), o.VerticalAxisName, items);
  return items;
}

int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfAdjustLMC() {
  if (!m_pCircleFlatInfo) return 0;
  // A 0 from SaveKindStreams can come from a failed step as well as from a missing object. The
  // changed mark is cleared only after the items have been saved, so a failed save leaves it set.
  return SaveKindStreams(0, &CKYR2ViewOneTimeAdjustData::LMCItems);
}

int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfLMC() {
  if (!m_pCircleFlatInfo) return 0;
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetLMCInfoPValue);
}

// Unlike in the circle lookup, base is a _stCircleParams, one axis's part of the plane record.
// Passing the plane record itself would make the cast below read the wrong type.
void* CKYR2ViewOneTimeAdjustData::GetLMCInfoPValue(const QString& key, int& kind, void* base) {
  if (!m_pCircleFlatInfo) return nullptr;
  _stCircleFlatInfo& o = *m_pCircleFlatInfo;
  // The low and high items of an axis both return the same sub-record, because the suffix of each
  // inner key already says which of its two arrays is meant. The table holds addresses inside the
  // current record and is therefore built anew on each call.
  const KeyEntry entries[] = {
      {"LowerSpeed", kValueText, &o.LowerSpeed},
      {"UpperSpeed", kValueText, &o.UpperSpeed},
      {"ArcRadius", kValueText, &o.ArcRadius},
      {"WhirlDirection", kValueText, &o.WhirlDirection},
      {"WorkModel", kValueText, &o.WorkModel},
      {"ProgramEnd", kValueText, &o.ProgramEnd},
      {"HorizonAxisName", kValueText, &o.HorizonAxisName},
      {"VerticalAxisName", kValueText, &o.VerticalAxisName},
      {"FlatName", kValueText, &o.FlatName},
      {"PreciousLevel", kValueInt, &o.PreciousLevel},
      {"FlatAdjustStatus", kValueInt, &o.FlatAdjustStatus},
      {"SystemNo", kValueInt, &o.SystemNo},
      {"AxisNo1", kValueInt, &o.AxisNo1},
      {"AxisNo2", kValueInt, &o.AxisNo2},
      {"LmcAdjustNew1", kValueParamBlock, m_pCircleCommonAxisParam.get()},
      {"LmcAdjustNew2", kValueParamBlock, m_pCircleCommonAxisParam.get()},
      {"LowAdjustNew1", kValueSubRecord, &o.FirCircleParams},
      {"HighAdjustNew1", kValueSubRecord, &o.FirCircleParams},
      {"LowAdjustNew2", kValueSubRecord, &o.SecCircleParams},
      {"HighAdjustNew2", kValueSubRecord, &o.SecCircleParams},
  };
  if (void* field = FindEntry(key, kind, entries)) return field;
  // Tried after the fixed names, so keys such as "LowerSpeed" resolve with or without a base.
  if (void* field = AdjustedSpeedField(key, kind, static_cast<_stCircleParams*>(base))) return field;
  // The flag belongs to this object and not to the plane record. Its kind is neither text nor
  // integer, so SetAdjustObjectValue and GetAdjustObjectValue refuse it.
  if (key == QLatin1String("UserSelectCurveType")) return kind = kValueFlag, &m_nUserSelectCurveType;
  return nullptr;
}
