// Node kind 117, tap measurement ("MeasureTap"): the two axes, the tap
// conditions and the tapping parameter block.

#include "KindText.h"

using nodekinds::AxisRecordText;
using nodekinds::BlockText;
using nodekinds::FindEntry;
using nodekinds::KeyEntry;

// A null block gives an empty text. kTabParamOrder is passed along with the keys here, whereas the
// time-series overload passes no order table.
QString CKYR2ViewOneTimeAdjustData::BuildSaveParams(const _stTabParam* block) {
  if (!block) return {};
  return BlockText(block->Values, kTabParamKeys, _stTabParam::kCount, kTabParamOrder);
}

// block has to point at the _stTabParam itself, which is what GetTapPValue returns for
// "AdjustParamsNew", and not at the surrounding tap record.
void* CKYR2ViewOneTimeAdjustData::GetTapParamPValue(const QString& key, int& kind, void* block) {
  return nodekinds::BlockField<_stTabParam>(key, kind, block, kTabParamKeys);
}

// Reads the record without a null check; SaveAdjustDataOfTab makes that check before passing this
// method on. Each item name has to match a key in GetTapPValue, or the value cannot be found again
// on reading.
QStringList CKYR2ViewOneTimeAdjustData::TabItems() {
  const _stMeasureTapData& o = *m_pMeasureTapData;
  QStringList items;
  AddDataToArray(QStringLiteral("AxisInfo1"), AxisRecordText(1, o.SystemNo1, o.AxisNo1, o.AxisName1, o.DlgAxisNameFir),
                 items);
  // The second axis is stored by name alone, so its text is put together here: an AxisName2 of "Y"
  // gives "AxisName2:Y,", with the comma kept after the only pair.
  AddDataToArray(QStringLiteral("AxisInfo2"), QStringLiteral("AxisName2:") + o.AxisName2 + u',', items);
  AddDataToArray(QStringLiteral("TapType"), o.TapType, items);
  AddDataToArray(QStringLiteral("Pitch"), o.Pitch, items);
  AddDataToArray(QStringLiteral("Deep"), o.Deep, items);
  AddDataToArray(QStringLiteral("TapDirection"), o.TapDirection, items);
  AddDataToArray(QStringLiteral("SPSpeed"), o.SPSpeed, items);
  AddDataToArray(QStringLiteral("RepeateTime"), o.RepeateTime, items);
  AddDataToArray(QStringLiteral("SPPos"), o.SPPos, items);
  AddDataToArray(QStringLiteral("CurvePitch"), o.CurvePitch, items);
  AddDataToArray(QStringLiteral("CurveReDirection"), o.CurveReDirection, items);
  AddDataToArray(QStringLiteral("ProgramEnd"), o.ProgramEnd, items);
  AddDataToArray(QStringLiteral("AdjustParamsNew"), BuildSaveParams(&o.TabParam), items);
  return items;
}

int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfTab() {
  if (!m_pMeasureTapData) return 0;
  return SaveKindStreams(0, &CKYR2ViewOneTimeAdjustData::TabItems);
}

int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfTab() {
  if (!m_pMeasureTapData) return 0;
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetTapPValue);
}

// Searches in three steps: the record's own values, then the axis fields of base, then the
// parameter block and the curve flag. The first match wins, and a null result means that the key
// is unknown.
void* CKYR2ViewOneTimeAdjustData::GetTapPValue(const QString& key, int& kind, void* base) {
  if (!m_pMeasureTapData) return nullptr;
  _stMeasureTapData& o = *m_pMeasureTapData;
  const KeyEntry own[] = {
      {"TapType", kValueInt, &o.TapType},
      {"Pitch", kValueText, &o.Pitch},
      {"Deep", kValueText, &o.Deep},
      {"TapDirection", kValueText, &o.TapDirection},
      {"SPSpeed", kValueText, &o.SPSpeed},
      {"RepeateTime", kValueText, &o.RepeateTime},
      {"SPPos", kValueText, &o.SPPos},
      {"ProgramEnd", kValueText, &o.ProgramEnd},
      {"CurvePitch", kValueText, &o.CurvePitch},
      {"CurveReDirection", kValueText, &o.CurveReDirection},
      {"AxisInfo1", kValueSubRecord, &o},
      {"AxisInfo2", kValueSubRecord, &o},
  };
  if (void* field = FindEntry(key, kind, own)) return field;
  // Axis fields are taken from the record the caller passes, not from the member, so without base
  // a key such as "SystemNo1" stays unresolved.
  if (base) {
    auto* record = static_cast<_stMeasureTapData*>(base);
    const KeyEntry axes[] = {
        {"SystemNo1", kValueInt, &record->SystemNo1},
        {"AxisNo1", kValueInt, &record->AxisNo1},
        {"AxisName1", kValueText, &record->AxisName1},
        {"DlgAxisNameFir", kValueText, &record->DlgAxisNameFir},
        {"AxisName2", kValueText, &record->AxisName2},
    };
    if (void* field = FindEntry(key, kind, axes)) return field;
  }
  // The curve flag is a member of this object and not of the tap record, so it is shared with the
  // other kinds whose lookups return it.
  const KeyEntry rest[] = {
      {"AdjustParamsNew", kValueParamBlock, &o.TabParam},
      {"UserSelectCurveType", kValueFlag, &m_nUserSelectCurveType},
  };
  return FindEntry(key, kind, rest);
}
