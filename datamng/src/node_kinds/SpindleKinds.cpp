// Spindle node kinds: 108 spindle position ("SPMeasurePos"), 109 spindle
// speed ("SPMeasureSpeed") and 110 spindle C axis ("SPAxisCAxis"), each
// with its parameter block.

#include "KindText.h"

using nodekinds::BlockText;
using nodekinds::FindEntry;
using nodekinds::KeyEntry;

// Saves and loads three spindle node kinds that follow one pattern. The item builder lists the
// record's fields as key and text items and adds the parameter block as one more item, a run of
// "key:value," pairs made by the matching BuildSaveParams. On the way back, one lookup finds the
// record's fields and a second, separate one finds the parameters inside the block. Writer and
// lookups are tied together only by their key texts, so a key has to be changed in both places.
QString CKYR2ViewOneTimeAdjustData::BuildSaveParams(const _stSPAxisPosParam* block) {
  // No block gives an empty text, whereas a block with empty values still gives all its keys.
  if (!block) return {};
  // Each entry of the order table is a field index used for both key and value, so a pair stays
  // together wherever it is written: if the first entry were 3, key 3 with value 3 would lead the
  // text. The table needs kCount entries, each from 0 to kCount - 1. Lookup goes by key and
  // doesn't depend on this order.
  return BlockText(block->Values, kSPAxisPosParamKeys, _stSPAxisPosParam::kCount, kSPAxisPosParamOrder);
}

QString CKYR2ViewOneTimeAdjustData::BuildSaveParams(const _stSPAxisSpeedParam* block) {
  if (!block) return {};
  // Without an order table the pairs follow the field order, so the key at each index has to
  // belong to the value at the same index.
  return BlockText(block->Values, kSPAxisSpeedParamKeys, _stSPAxisSpeedParam::kCount);
}

// Empty values are written too, so the number of pairs stays at kCount whatever the block holds.
QString CKYR2ViewOneTimeAdjustData::BuildSaveParams(const _stMainCAxisParams* block) {
  if (!block) return {};
  return BlockText(block->Values, kMainCAxisParamKeys, _stMainCAxisParams::kCount);
}

// block is cast unchecked and has to be a _stSPAxisPosParam, or null, which gives null. The search
// length comes from the size of the key array, so Values needs at least as many fields.
void* CKYR2ViewOneTimeAdjustData::GetSPAxisPosParamPValue(const QString& key, int& kind, void* block) {
  return nodekinds::BlockField<_stSPAxisPosParam>(key, kind, block, kSPAxisPosParamKeys);
}

// A hit sets kind to kValueText and returns the address of the value inside the block, so writing
// through it changes the block directly.
void* CKYR2ViewOneTimeAdjustData::GetSPAxisSpeedParamPValue(const QString& key, int& kind, void* block) {
  return nodekinds::BlockField<_stSPAxisSpeedParam>(key, kind, block, kSPAxisSpeedParamKeys);
}

// Keys are compared whole and without a suffix, and an unknown key leaves kind unchanged.
void* CKYR2ViewOneTimeAdjustData::GetSPCAxisParamPValue(const QString& key, int& kind, void* block) {
  return nodekinds::BlockField<_stMainCAxisParams>(key, kind, block, kMainCAxisParamKeys);
}

// ---- 108 spindle position --------------------------------------------------

QStringList CKYR2ViewOneTimeAdjustData::SPPosItems() {
  const _stSPMeasurePosData& o = *m_pSPMeasurePosData;
  QStringList items;
  AddDataToArray(QStringLiteral("SPAxisName"), o.SPAxisName, items);
  // The position type is an integer, unlike the record's other plain fields, and the lookup has to
  // report it as kValueInt to match. It is saved under this key alone, though the lookup also
  // accepts an older one.
  AddDataToArray(QStringLiteral("SPPosType"), o.SPPosType, items);
  AddDataToArray(QStringLiteral("SPSpeed"), o.SPSpeed, items);
  AddDataToArray(QStringLiteral("STOPSpeed"), o.STOPSpeed, items);
  AddDataToArray(QStringLiteral("SPDirection"), o.SPDirection, items);
  AddDataToArray(QStringLiteral("RepeateTime"), o.RepeateTime, items);
  AddDataToArray(QStringLiteral("SPRotateCommandM"), o.SPRotateCommandM, items);
  AddDataToArray(QStringLiteral("StopSPRotateCommandM"), o.StopSPRotateCommandM, items);
  AddDataToArray(QStringLiteral("SPPositionCommandM"), o.SPPositionCommandM, items);
  AddDataToArray(QStringLiteral("StopSPPositionCommandM"), o.StopSPPositionCommandM, items);
  AddDataToArray(QStringLiteral("SPStopCommandM"), o.SPStopCommandM, items);
  AddDataToArray(QStringLiteral("ProgramEnd"), o.ProgramEnd, items);
  AddDataToArray(QStringLiteral("Stop_ProgramEnd"), o.Stop_ProgramEnd, items);
  // The block sits inside the record, so its address is valid whenever the record exists and the
  // null branch of BuildSaveParams is not taken here.
  AddDataToArray(QStringLiteral("AdjustParamsNew"), BuildSaveParams(&o.PosParam), items);
  return items;
}

int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfSPPos() {
  // Has to come before the stream step, because SPPosItems uses the record without a check.
  if (!m_pSPMeasurePosData) return 0;
  // SaveKindStreams writes the common data first and calls SPPosItems only if the adjust
  // parameters are marked as changed.
  return SaveKindStreams(0, &CKYR2ViewOneTimeAdjustData::SPPosItems);
}

int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfSPPos() {
  if (!m_pSPMeasurePosData) return 0;
  // Loading needs an existing record, since the lookup returns addresses inside it for the values
  // to go to.
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetSPAxisPosPValue);
}

// The base is unused because each key leads to a field of the one record. The parameter stays so
// that the signature fits the calls in GetKindPValue.
void* CKYR2ViewOneTimeAdjustData::GetSPAxisPosPValue(const QString& key, int& kind, void*) {
  if (!m_pSPMeasurePosData) return nullptr;
  _stSPMeasurePosData& o = *m_pSPMeasurePosData;
  // Built on each call because the entries hold addresses inside the current record, which a
  // static table would keep after the record is replaced.
  const KeyEntry entries[] = {
      {"SPAxisName", kValueText, &o.SPAxisName},
      {"SPPosType", kValueInt, &o.SPPosType},
      // Earlier versions stored the position type under this name.
      {"MeasureTap", kValueInt, &o.SPPosType},
      {"SPSpeed", kValueText, &o.SPSpeed},
      {"STOPSpeed", kValueText, &o.STOPSpeed},
      {"SPDirection", kValueText, &o.SPDirection},
      {"RepeateTime", kValueText, &o.RepeateTime},
      {"ProgramEnd", kValueText, &o.ProgramEnd},
      {"Stop_ProgramEnd", kValueText, &o.Stop_ProgramEnd},
      {"SPRotateCommandM", kValueText, &o.SPRotateCommandM},
      {"StopSPRotateCommandM", kValueText, &o.StopSPRotateCommandM},
      {"SPPositionCommandM", kValueText, &o.SPPositionCommandM},
      {"StopSPPositionCommandM", kValueText, &o.StopSPPositionCommandM},
      {"SPStopCommandM", kValueText, &o.SPStopCommandM},
      {"AdjustParamsNew", kValueParamBlock, &o.PosParam},
  };
  // The comparison is exact and case-sensitive, and the first equal key wins. An unknown key gives
  // null and leaves kind alone.
  return FindEntry(key, kind, entries);
}

// ---- 109 spindle speed -----------------------------------------------------

QStringList CKYR2ViewOneTimeAdjustData::SPSpeedItems() {
  const _stSPMeasureSpeedData& o = *m_pSPMeasureSpeedData;
  QStringList items;
  AddDataToArray(QStringLiteral("SPAxisName"), o.SPAxisName, items);
  AddDataToArray(QStringLiteral("SPSpeed"), o.SPSpeed, items);
  AddDataToArray(QStringLiteral("RunTime"), o.RunTime, items);
  AddDataToArray(QStringLiteral("SPRotateCommandM"), o.SPRotateCommandM, items);
  AddDataToArray(QStringLiteral("SPStopCommandM"), o.SPStopCommandM, items);
  AddDataToArray(QStringLiteral("ProgramEnd"), o.ProgramEnd, items);
  // The three spindle kinds use the same item key for different blocks, so the text can be read
  // correctly only when the node kind is known.
  AddDataToArray(QStringLiteral("AdjustParamsNew"), BuildSaveParams(&o.SpeedParam), items);
  return items;
}

int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfSPSpeed() {
  if (!m_pSPMeasureSpeedData) return 0;
  // The 0 is the curve flag, which SaveKindStreams passes on to the save of the common data.
  return SaveKindStreams(0, &CKYR2ViewOneTimeAdjustData::SPSpeedItems);
}

int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfSPSpeed() {
  if (!m_pSPMeasureSpeedData) return 0;
  // The lookup has to know each key SPSpeedItems writes; a key missing from it resolves to null.
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetSPAxisSpeedPValue);
}

void* CKYR2ViewOneTimeAdjustData::GetSPAxisSpeedPValue(const QString& key, int& kind, void*) {
  if (!m_pSPMeasureSpeedData) return nullptr;
  _stSPMeasureSpeedData& o = *m_pSPMeasureSpeedData;
  // The block entry has the kind kValueParamBlock, which SetAdjustObjectValue and
  // GetAdjustObjectValue refuse. Single parameters are reached through GetSPAxisSpeedParamPValue.
  const KeyEntry entries[] = {
      {"SPAxisName", kValueText, &o.SPAxisName},
      {"RunTime", kValueText, &o.RunTime},
      {"SPSpeed", kValueText, &o.SPSpeed},
      {"SPRotateCommandM", kValueText, &o.SPRotateCommandM},
      {"SPStopCommandM", kValueText, &o.SPStopCommandM},
      {"ProgramEnd", kValueText, &o.ProgramEnd},
      {"AdjustParamsNew", kValueParamBlock, &o.SpeedParam},
  };
  return FindEntry(key, kind, entries);
}

// ---- 110 spindle C axis ----------------------------------------------------

QStringList CKYR2ViewOneTimeAdjustData::SPCAxisItems() {
  const _stSPAxisCAxisData& o = *m_pSPAxisCAxisData;
  QStringList items;
  AddDataToArray(QStringLiteral("SPAxisName"), o.SPAxisName, items);
  // InputType and CutType are held as text in this kind, so their lookup entries have to stay
  // kValueText; with kValueInt a QString would be treated as an integer.
  AddDataToArray(QStringLiteral("InputType"), o.InputType, items);
  AddDataToArray(QStringLiteral("CutType"), o.CutType, items);
  AddDataToArray(QStringLiteral("AngleDegree"), o.AngleDegree, items);
  AddDataToArray(QStringLiteral("Speed"), o.Speed, items);
  AddDataToArray(QStringLiteral("PauseTime"), o.PauseTime, items);
  AddDataToArray(QStringLiteral("ProgramEnd"), o.ProgramEnd, items);
  AddDataToArray(QStringLiteral("AdjustParamsNew"), BuildSaveParams(&o.CAxisParam), items);
  return items;
}

int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfSPCAxis() {
  // Without a record nothing is written, not even the common data, and the result is 0.
  if (!m_pSPAxisCAxisData) return 0;
  return SaveKindStreams(0, &CKYR2ViewOneTimeAdjustData::SPCAxisItems);
}

int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfSPCAxis() {
  if (!m_pSPAxisCAxisData) return 0;
  // Uses the lookup for the record's fields, not GetSPCAxisParamPValue, which knows only the keys
  // inside the block.
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetSPCAxisPValue);
}

void* CKYR2ViewOneTimeAdjustData::GetSPCAxisPValue(const QString& key, int& kind, void*) {
  if (!m_pSPAxisCAxisData) return nullptr;
  _stSPAxisCAxisData& o = *m_pSPAxisCAxisData;
  // The entry order has no effect, as no key occurs twice. A new field needs a line here and one
  // in SPCAxisItems with the same key.
  const KeyEntry entries[] = {
      {"SPAxisName", kValueText, &o.SPAxisName},
      {"InputType", kValueText, &o.InputType},
      {"CutType", kValueText, &o.CutType},
      {"AngleDegree", kValueText, &o.AngleDegree},
      {"Speed", kValueText, &o.Speed},
      {"PauseTime", kValueText, &o.PauseTime},
      {"ProgramEnd", kValueText, &o.ProgramEnd},
      {"AdjustParamsNew", kValueParamBlock, &o.CAxisParam},
  };
  return FindEntry(key, kind, entries);
}
