// Node kind 111, spindle synchronisation ("SPAxisSYN"): the axis records
// of both spindles, their rate texts and their parameter records.

#include "KindText.h"

using nodekinds::AxisRecordText;
using nodekinds::BlockText;
using nodekinds::FindEntry;
using nodekinds::KeyEntry;

int CKYR2ViewOneTimeAdjustData::BuildSPSynParam(const _stSPAxisSynInfo* info, QStringList& texts) {
  if (!info) return 0;
  texts.clear();
  texts.append(BlockText(info->AdjustParamsNew1.Values, kSPSynParamKeys, _stSPSynParam::kCount));
  texts.append(
      BlockText(info->AdjustParamsNew2.Values, kSPSynParamKeys, _stSPSynParam::kCount, nullptr, kSPSynSecondSuffix));
  return 1;
}

void* CKYR2ViewOneTimeAdjustData::GetSPSynParamPValue(const QString& key, int& kind, void* base) {
  auto* info = static_cast<_stSPAxisSynInfo*>(base);
  if (!info) return nullptr;
  // A first-spindle key never ends in "SEC", so the second record is tried first.
  if (void* field = nodekinds::BlockField(key, kind, info->AdjustParamsNew2.Values, kSPSynParamKeys,
                                          _stSPSynParam::kCount, kSPSynSecondSuffix)) {
    return field;
  }
  return nodekinds::BlockField(key, kind, info->AdjustParamsNew1.Values, kSPSynParamKeys, _stSPSynParam::kCount);
}

QStringList CKYR2ViewOneTimeAdjustData::SPSynItems() {
  const _stSPAxisSynInfo& o = *m_pSPAxisSynInfo;
  const _stMeaDouAxisComInfo& h = o.Header;
  QStringList items;
  AddDataToArray(QStringLiteral("AxisInfo1"), AxisRecordText(1, h.SystemNo1, h.AxisNo1, h.AxisName1, h.DlgAxisNameFir),
                 items);
  AddDataToArray(QStringLiteral("AxisInfo2"), AxisRecordText(2, h.SystemNo2, h.AxisNo2, h.AxisName2, h.DlgAxisNameSec),
                 items);
  AddDataToArray(QStringLiteral("SPWhileRateFir"), o.SPWhileRateFir, items);
  AddDataToArray(QStringLiteral("SPWhileRateSec"), o.SPWhileRateSec, items);
  QStringList texts;
  BuildSPSynParam(&o, texts);
  AddDataToArray(QStringLiteral("AdjustParamsNew1"), texts.value(0), items);
  AddDataToArray(QStringLiteral("AdjustParamsNew2"), texts.value(1), items);
  return items;
}

int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfSPSyn() {
  if (!m_pSPAxisSynInfo) return 0;
  return SaveKindStreams(0, &CKYR2ViewOneTimeAdjustData::SPSynItems);
}

int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfSPSyn() {
  if (!m_pSPAxisSynInfo) return 0;
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetSPSynPValue);
}

void* CKYR2ViewOneTimeAdjustData::GetSPSynPValue(const QString& key, int& kind, void* base) {
  if (!m_pSPAxisSynInfo) return nullptr;
  _stSPAxisSynInfo& o = *m_pSPAxisSynInfo;
  if (key == QLatin1String("AxisInfo1") || key == QLatin1String("AxisInfo2")) return kind = kValueSubRecord, &o;
  if (base) {
    _stMeaDouAxisComInfo& h = static_cast<_stSPAxisSynInfo*>(base)->Header;
    const KeyEntry axes[] = {
        {"SystemNo1", kValueInt, &h.SystemNo1},  {"AxisNo1", kValueInt, &h.AxisNo1},
        {"SystemNo2", kValueInt, &h.SystemNo2},  {"AxisNo2", kValueInt, &h.AxisNo2},
        {"AxisName1", kValueText, &h.AxisName1}, {"DlgAxisNameFir", kValueText, &h.DlgAxisNameFir},
        {"AxisName2", kValueText, &h.AxisName2}, {"DlgAxisNameSec", kValueText, &h.DlgAxisNameSec},
    };
    if (void* field = FindEntry(key, kind, axes)) return field;
  }
  const KeyEntry rest[] = {
      {"SPWhileRateFir", kValueText, &o.SPWhileRateFir},
      {"SPWhileRateSec", kValueText, &o.SPWhileRateSec},
      {"AdjustParamsNew", kValueParamBlock, &o},
      {"AdjustParamsNew1", kValueParamBlock, &o},
      {"AdjustParamsNew2", kValueParamBlock, &o},
  };
  return FindEntry(key, kind, rest);
}
