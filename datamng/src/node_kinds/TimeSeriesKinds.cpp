// Node kinds of one axis with a time-series parameter block: 106
// back-and-forth ("ForthSpeed"), 107 travel-all ("ALLT"), 112 PLC axis
// ("PLC"), 113 cutting ("G01"); and 118, the arbitrary program of an axis
// pair ("OptionOrg"), with its own parameter block.

#include "KindText.h"

using nodekinds::AxisRecordText;
using nodekinds::BlockText;
using nodekinds::FindEntry;
using nodekinds::KeyEntry;

// Shared by kinds 106, 107, 112 and 113, so a change to the key table or to this text alters the
// saved form of all four. A null block gives an empty text.
QString CKYR2ViewOneTimeAdjustData::BuildSaveParams(const _stTimeSeriesParam* block) {
  if (!block) return {};
  return BlockText(block->Values, kTimeSeriesParamKeys, _stTimeSeriesParam::kCount);
}

// ---- 106 back-and-forth --------------------------------------------------

void CKYR2ViewOneTimeAdjustData::TakeForthFullAxisName() {
  // Only a full name with an opening bracket replaces AxisName1: "X(1)" is taken over, while a
  // plain "X" or an empty name leaves AxisName1 alone. The record itself is changed, so the new
  // name remains after the save.
  if (m_pForthSpeedData && m_pForthSpeedData->ForthFullAxisName.contains(u'(')) {
    m_pForthSpeedData->AxisName1 = m_pForthSpeedData->ForthFullAxisName;
  }
}

// AxisName1 is read here, so TakeForthFullAxisName affects the saved text only if it has run
// before this method. The record is dereferenced unchecked; SaveAdjustDataOfBackforth tests it.
QStringList CKYR2ViewOneTimeAdjustData::BackforthItems() {
  const _stForthSpeedData& o = *m_pForthSpeedData;
  QStringList items;
  AddDataToArray(QStringLiteral("AxisInfo"), AxisRecordText(1, o.SystemNo1, o.AxisNo1, o.AxisName1), items);
  AddDataToArray(QStringLiteral("InputType"), o.InputType, items);
  AddDataToArray(QStringLiteral("CutType"), o.CutType, items);
  AddDataToArray(QStringLiteral("Distance"), o.Distance, items);
  AddDataToArray(QStringLiteral("Speed"), o.Speed, items);
  AddDataToArray(QStringLiteral("PauseTime"), o.PauseTime, items);
  AddDataToArray(QStringLiteral("RunDirection"), o.RunDirection, items);
  AddDataToArray(QStringLiteral("ProgramEnd"), o.ProgramEnd, items);
  AddDataToArray(QStringLiteral("AdjustParamsNew"), BuildSaveParams(&o.TimeSeriesParam), items);
  return items;
}

int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfBackforth() {
  if (!m_pForthSpeedData) return 0;
  // Passes the name step as an extra argument beside the item builder; the other kinds here have
  // no such step.
  return SaveKindStreams(0, &CKYR2ViewOneTimeAdjustData::BackforthItems,
                         &CKYR2ViewOneTimeAdjustData::TakeForthFullAxisName);
}

int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfBackforth() {
  if (!m_pForthSpeedData) return 0;
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetForthSpeedPValue);
}

// base is ignored: the axis keys, too, are resolved against the member record, so a caller cannot
// direct them to another record.
void* CKYR2ViewOneTimeAdjustData::GetForthSpeedPValue(const QString& key, int& kind, void*) {
  if (!m_pForthSpeedData) return nullptr;
  _stForthSpeedData& o = *m_pForthSpeedData;
  // The table is built on each call because it holds addresses inside the current record. Made
  // static, it would keep pointing at the record of the first call.
  const KeyEntry entries[] = {
      {"AxisInfo", kValueSubRecord, &o},
      {"SystemNo1", kValueInt, &o.SystemNo1},
      {"AxisNo1", kValueInt, &o.AxisNo1},
      {"AxisName1", kValueText, &o.AxisName1},
      {"InputType", kValueText, &o.InputType},
      {"CutType", kValueText, &o.CutType},
      {"Distance", kValueText, &o.Distance},
      {"Speed", kValueText, &o.Speed},
      {"PauseTime", kValueText, &o.PauseTime},
      {"RunDirection", kValueText, &o.RunDirection},
      {"ProgramEnd", kValueText, &o.ProgramEnd},
      {"AdjustParamsNew", kValueParamBlock, &o.TimeSeriesParam},
      {"UserSelectCurveType", kValueFlag, &m_nUserSelectCurveType},
  };
  return FindEntry(key, kind, entries);
}

// ---- 107 travel-all --------------------------------------------------------

QStringList CKYR2ViewOneTimeAdjustData::AllTravelItems() {
  const _stALLTAxisInfo& o = *m_pALLTAxisInfo;
  QStringList items;
  AddDataToArray(QStringLiteral("SlowCtrlMargin"), o.SlowCtrlMargin, items);
  AddDataToArray(QStringLiteral("G00set"), o.G00set, items);
  AddDataToArray(QStringLiteral("G01g64set"), o.G01g64set, items);
  AddDataToArray(QStringLiteral("G01g61g08set"), o.G01g61g08set, items);
  AddDataToArray(QStringLiteral("TestDir"), o.TestDir, items);
  AddDataToArray(QStringLiteral("AxisInfo"), AxisRecordText(1, o.SystemNo1, o.AxisNo1, o.AxisName1), items);
  AddDataToArray(QStringLiteral("AdjustParamsNew"), BuildSaveParams(&o.TimeSeriesParam), items);
  return items;
}

int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfAllTravel() {
  if (!m_pALLTAxisInfo) return 0;
  return SaveKindStreams(0, &CKYR2ViewOneTimeAdjustData::AllTravelItems);
}

int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfAllTravel() {
  if (!m_pALLTAxisInfo) return 0;
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetAllTravelInfoPValue);
}

// As with back-and-forth, base is unused and one table covers both the outer item names and the
// axis fields nested in "AxisInfo".
void* CKYR2ViewOneTimeAdjustData::GetAllTravelInfoPValue(const QString& key, int& kind, void*) {
  if (!m_pALLTAxisInfo) return nullptr;
  _stALLTAxisInfo& o = *m_pALLTAxisInfo;
  // The kind must agree with the field's real type, since the address is returned as void* and
  // nothing else tells the caller how to treat it.
  const KeyEntry entries[] = {
      {"AxisInfo", kValueSubRecord, &o},
      {"AdjustParamsNew", kValueParamBlock, &o.TimeSeriesParam},
      {"SlowCtrlMargin", kValueInt, &o.SlowCtrlMargin},
      {"SystemNo1", kValueInt, &o.SystemNo1},
      {"AxisNo1", kValueInt, &o.AxisNo1},
      {"G00set", kValueFlag, &o.G00set},
      {"G01g64set", kValueFlag, &o.G01g64set},
      {"G01g61g08set", kValueFlag, &o.G01g61g08set},
      {"TestDir", kValueText, &o.TestDir},
      {"AxisName1", kValueText, &o.AxisName1},
  };
  return FindEntry(key, kind, entries);
}

// ---- 112 PLC axis ----------------------------------------------------------

QStringList CKYR2ViewOneTimeAdjustData::PLCAxisItems() {
  const _stPLCAxisData& o = *m_pPLCAxisData;
  QStringList items;
  AddDataToArray(QStringLiteral("PLCSPAxisName"), AxisRecordText(1, o.SystemNo1, o.AxisNo1, o.AxisName1), items);
  AddDataToArray(QStringLiteral("AdjustParamsNew"), BuildSaveParams(&o.TimeSeriesParam), items);
  return items;
}

int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfPLCAxis() {
  if (!m_pPLCAxisData) return 0;
  return SaveKindStreams(0, &CKYR2ViewOneTimeAdjustData::PLCAxisItems);
}

// Returns 0 without reading when there is no record, because the lookup passed on would answer
// null for each key.
int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfPLCAxis() {
  if (!m_pPLCAxisData) return 0;
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetPLCAxisPValue);
}

void* CKYR2ViewOneTimeAdjustData::GetPLCAxisPValue(const QString& key, int& kind, void*) {
  if (!m_pPLCAxisData) return nullptr;
  _stPLCAxisData& o = *m_pPLCAxisData;
  const KeyEntry entries[] = {
      {"PLCSPAxisName", kValueSubRecord, &o},
      {"SystemNo1", kValueInt, &o.SystemNo1},
      {"AxisNo1", kValueInt, &o.AxisNo1},
      {"AxisName1", kValueText, &o.AxisName1},
      {"AdjustParamsNew", kValueParamBlock, &o.TimeSeriesParam},
  };
  return FindEntry(key, kind, entries);
}

// ---- 113 cutting -----------------------------------------------------------

QStringList CKYR2ViewOneTimeAdjustData::CuttingItems() {
  const _stCuttingG01Info& o = *m_pCuttingG01Info;
  QStringList items;
  // The first item is written whole; its pairs have no comma after the last.
  items.append(QStringLiteral("G01SampleSetting&CuttingSpeed:%1,CuttingTime:%2,CuttingAcceration:%3,"
                              "CuttingPosition:%4,CuttingPrg:%5,CuttingRunDir:%6")
                   .arg(o.CuttingSpeed, o.CuttingTime, o.CuttingAcceration, o.CuttingPosition, o.CuttingPrg,
                        o.CuttingRunDir));
  AddDataToArray(QStringLiteral("AxisInfo"), AxisRecordText(1, o.SystemNo1, o.AxisNo1, o.AxisName1), items);
  AddDataToArray(QStringLiteral("AdjustParamsNew"), BuildSaveParams(&o.TimeSeriesParam), items);
  return items;
}

int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfCutting() {
  if (!m_pCuttingG01Info) return 0;
  return SaveKindStreams(0, &CKYR2ViewOneTimeAdjustData::CuttingItems);
}

int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfCutting() {
  if (!m_pCuttingG01Info) return 0;
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetCuttingInfoPValue);
}

// "G01SampleSetting" and "AxisInfo" both yield the same record as a sub-record, and the keys
// inside either one are found in this one flat table. Their field names must therefore stay
// distinct.
void* CKYR2ViewOneTimeAdjustData::GetCuttingInfoPValue(const QString& key, int& kind, void*) {
  if (!m_pCuttingG01Info) return nullptr;
  _stCuttingG01Info& o = *m_pCuttingG01Info;
  const KeyEntry entries[] = {
      {"AxisInfo", kValueSubRecord, &o},
      {"G01SampleSetting", kValueSubRecord, &o},
      {"AdjustParamsNew", kValueParamBlock, &o.TimeSeriesParam},
      {"SystemNo1", kValueInt, &o.SystemNo1},
      {"AxisNo1", kValueInt, &o.AxisNo1},
      {"AxisName1", kValueText, &o.AxisName1},
      {"CuttingSpeed", kValueText, &o.CuttingSpeed},
      {"CuttingTime", kValueText, &o.CuttingTime},
      {"CuttingAcceration", kValueText, &o.CuttingAcceration},
      {"CuttingPosition", kValueText, &o.CuttingPosition},
      {"CuttingPrg", kValueText, &o.CuttingPrg},
      {"CuttingRunDir", kValueText, &o.CuttingRunDir},
  };
  return FindEntry(key, kind, entries);
}

// ---- 118 arbitrary program ---------------------------------------------------

void* CKYR2ViewOneTimeAdjustData::GetArbitraryPrgParamPValue(const QString& key, int& kind, void* block) {
  return nodekinds::BlockField<_stArbitraryPrgParams>(key, kind, block, kArbitraryPrgParamKeys);
}

// Takes the NC type from m_pSaveNcType because an item builder has no parameters. Called outside
// SaveAdjustDataOfArbitraryPrg, it would find that pointer null after a save.
QStringList CKYR2ViewOneTimeAdjustData::ArbitraryPrgItems() {
  const _stOptionOrgData& o = *m_pOptionOrgData;
  QStringList items;
  nodekinds::AddPairAxisItems(o.Header, items);
  AddDataToArray(QStringLiteral("AdjustParamsNew"), BuildSaveParams(&o.ArbitraryParam, m_pSaveNcType), items);
  AddDataToArray(QStringLiteral("InputType"), o.InputType, items);
  AddDataToArray(QStringLiteral("CutType"), o.CutType, items);
  AddDataToArray(QStringLiteral("Speed"), o.Speed, items);
  AddDataToArray(QStringLiteral("SideLength"), o.SideLength, items);
  AddDataToArray(QStringLiteral("Radius"), o.Radius, items);
  AddDataToArray(QStringLiteral("PauseTime"), o.PauseTime, items);
  AddDataToArray(QStringLiteral("RunDirection"), o.RunDirection, items);
  AddDataToArray(QStringLiteral("RepeateTime"), o.RepeateTime, items);
  AddDataToArray(QStringLiteral("ProgramEnd"), o.ProgramEnd, items);
  return items;
}

// Unlike the other kinds here, which pass 0, this one forwards the caller's curve flag. With no
// record it returns 0 before either argument is used.
int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfArbitraryPrg(void* ncType, int curveFlag) {
  if (!m_pOptionOrgData) return 0;
  // The pointer is only lent for the duration of the save, so ncType must stay valid until
  // SaveKindStreams returns. ArbitraryPrgItems reads it during that call.
  m_pSaveNcType = ncType;
  const int result = SaveKindStreams(curveFlag, &CKYR2ViewOneTimeAdjustData::ArbitraryPrgItems);
  // Cleared so that no later call can follow a pointer to an object the caller may have released;
  // the result is held in a local for this reason.
  m_pSaveNcType = nullptr;
  return result;
}

int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfArbitraryPrg() {
  if (!m_pOptionOrgData) return 0;
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetArbitraryPrgPValue);
}

void* CKYR2ViewOneTimeAdjustData::GetArbitraryPrgPValue(const QString& key, int& kind, void*) {
  if (!m_pOptionOrgData) return nullptr;
  _stOptionOrgData& o = *m_pOptionOrgData;
  // Header keys are tried first and in the member record, not in base as the spindle
  // synchronisation lookup does. A key found there never reaches the table below.
  if (void* field = nodekinds::PairHeaderField(key, kind, o.Header)) return field;
  const KeyEntry entries[] = {
      {"AxisInfo1", kValueSubRecord, &o},
      {"AxisInfo2", kValueSubRecord, &o},
      {"InputType", kValueText, &o.InputType},
      {"CutType", kValueText, &o.CutType},
      {"Speed", kValueText, &o.Speed},
      {"SideLength", kValueText, &o.SideLength},
      {"Radius", kValueText, &o.Radius},
      {"PauseTime", kValueText, &o.PauseTime},
      {"RunDirection", kValueText, &o.RunDirection},
      {"RepeateTime", kValueText, &o.RepeateTime},
      {"ProgramEnd", kValueText, &o.ProgramEnd},
      {"AdjustParamsNew", kValueParamBlock, &o.ArbitraryParam},
      {"UserSelectCurveType", kValueFlag, &m_nUserSelectCurveType},
  };
  return FindEntry(key, kind, entries);
}
