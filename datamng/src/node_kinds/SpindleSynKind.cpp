// Node kind 111, spindle synchronisation ("SPAxisSYN"): the axis records
// of both spindles, their rate texts and their parameter records.

#include "KindText.h"

using nodekinds::BlockText;
using nodekinds::FindEntry;
using nodekinds::KeyEntry;

// A null record returns 0 and leaves texts as it was. Otherwise the list is emptied first and ends
// with exactly two entries, the first record's text at index 0 and the second's at index 1, which
// is the order SPSynItems relies on.
int CKYR2ViewOneTimeAdjustData::BuildSPSynParam(const _stSPAxisSynInfo* info, QStringList& texts) {
  if (!info) return 0;
  texts.clear();
  texts.append(BlockText(info->AdjustParamsNew1.Values, kSPSynParamKeys, _stSPSynParam::kCount));
  // Both records use the same key table, so the suffix is what keeps their keys apart once saved.
  texts.append(
      BlockText(info->AdjustParamsNew2.Values, kSPSynParamKeys, _stSPSynParam::kCount, nullptr, kSPSynSecondSuffix));
  return 1;
}

// base must be the whole _stSPAxisSynInfo, which GetSPSynPValue returns for the AdjustParamsNew
// keys, because both parameter records are searched from it.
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
  QStringList items;
  nodekinds::AddPairAxisItems(o.Header, items);
  AddDataToArray(QStringLiteral("SPWhileRateFir"), o.SPWhileRateFir, items);
  AddDataToArray(QStringLiteral("SPWhileRateSec"), o.SPWhileRateSec, items);
  QStringList texts;
  BuildSPSynParam(&o, texts);
  AddDataToArray(QStringLiteral("AdjustParamsNew1"), texts.value(0), items);
  AddDataToArray(QStringLiteral("AdjustParamsNew2"), texts.value(1), items);
  return items;
}

// SPSynItems dereferences the record unchecked, so the null test has to come before it is handed
// on.
int CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfSPSyn() {
  if (!m_pSPAxisSynInfo) return 0;
  return SaveKindStreams(0, &CKYR2ViewOneTimeAdjustData::SPSynItems);
}

int CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfSPSyn() {
  if (!m_pSPAxisSynInfo) return 0;
  return ReadKindStreams(&CKYR2ViewOneTimeAdjustData::GetSPSynPValue);
}

// Header fields are looked up in the record passed as base and are skipped when base is null,
// while the rate texts come from the member record whatever base is.
void* CKYR2ViewOneTimeAdjustData::GetSPSynPValue(const QString& key, int& kind, void* base) {
  if (!m_pSPAxisSynInfo) return nullptr;
  _stSPAxisSynInfo& o = *m_pSPAxisSynInfo;
  // The comma operator sets kind first and then yields the record's address as the return value.
  if (key == QLatin1String("AxisInfo1") || key == QLatin1String("AxisInfo2")) return kind = kValueSubRecord, &o;
  if (base) {
    if (void* field = nodekinds::PairHeaderField(key, kind, static_cast<_stSPAxisSynInfo*>(base)->Header)) {
      return field;
    }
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
