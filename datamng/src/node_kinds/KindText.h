#pragma once
// Helpers the kind savers and readers share: key tables of a kind's
// fields, the text of a parameter block and the lookup of one of its keys,
// and the axis record texts.

#include "KYR2ViewOneTimeAdjustData.h"

#include <QString>
#include <QStringView>

namespace nodekinds {

// One key of a kind's key map: the field it fills and the field's value kind.
struct KeyEntry {
  const char* key;
  int kind;
  void* field;
};

template <std::size_t N>
void* FindEntry(const QString& key, int& kind, const KeyEntry (&entries)[N]) {
  for (const KeyEntry& e : entries) {
    if (key == QLatin1String(e.key)) return kind = e.kind, e.field;
  }
  return nullptr;
}

// "key:value," for every field of a block, in `order` (field order when
// null); each key gets `suffix` appended. Empty values are written too.
inline QString BlockText(const QString* values, const char16_t* const* keys, int count, const int* order = nullptr,
                         QStringView suffix = {}) {
  QString text;
  for (int i = 0; i < count; ++i) {
    const int field = order ? order[i] : i;
    text += QStringView(keys[field]);
    text += suffix;
    text += u':';
    text += values[field];
    text += u',';
  }
  return text;
}

// The field of a block whose key (with `suffix` appended) is `key`, kind 1.
inline void* BlockField(const QString& key, int& kind, QString* values, const char16_t* const* keys, int count,
                        QStringView suffix = {}) {
  if (!values || !key.endsWith(suffix)) return nullptr;
  const QStringView name = QStringView(key).chopped(suffix.size());
  for (int i = 0; i < count; ++i) {
    if (name == QStringView(keys[i])) return kind = kValueText, &values[i];
  }
  return nullptr;
}

template <typename Block, std::size_t N>
void* BlockField(const QString& key, int& kind, void* block, const char16_t* const (&keys)[N], QStringView suffix = {}) {
  if (!block) return nullptr;
  return BlockField(key, kind, static_cast<Block*>(block)->Values, keys, static_cast<int>(N), suffix);
}

// "SystemNo1:%d,AxisNo1:%d,AxisName1:%s," and, with a dialog key, its pair too.
inline QString AxisRecordText(int n, int system, int axis, const QString& name) {
  return QStringLiteral("SystemNo%1:%2,AxisNo%1:%3,AxisName%1:%4,").arg(n).arg(system).arg(axis).arg(name);
}

inline QString AxisRecordText(int n, int system, int axis, const QString& name, const QString& dialogName) {
  return AxisRecordText(n, system, axis, name) +
         (n == 1 ? QStringLiteral("DlgAxisNameFir:") : QStringLiteral("DlgAxisNameSec:")) + dialogName + u',';
}

// The fields of a two-axis header by their keys.
inline void* PairHeaderField(const QString& key, int& kind, _stMeaDouAxisComInfo& h) {
  const KeyEntry entries[] = {
      {"SystemNo1", kValueInt, &h.SystemNo1},  {"AxisNo1", kValueInt, &h.AxisNo1},
      {"AxisName1", kValueText, &h.AxisName1}, {"DlgAxisNameFir", kValueText, &h.DlgAxisNameFir},
      {"SystemNo2", kValueInt, &h.SystemNo2},  {"AxisNo2", kValueInt, &h.AxisNo2},
      {"AxisName2", kValueText, &h.AxisName2}, {"DlgAxisNameSec", kValueText, &h.DlgAxisNameSec},
  };
  return FindEntry(key, kind, entries);
}

// The items "AxisInfo1" and "AxisInfo2" of a two-axis header.
inline void AddPairAxisItems(const _stMeaDouAxisComInfo& h, QStringList& items) {
  CKYR2ViewOneTimeAdjustData::AddDataToArray(
      QStringLiteral("AxisInfo1"), AxisRecordText(1, h.SystemNo1, h.AxisNo1, h.AxisName1, h.DlgAxisNameFir), items);
  CKYR2ViewOneTimeAdjustData::AddDataToArray(
      QStringLiteral("AxisInfo2"), AxisRecordText(2, h.SystemNo2, h.AxisNo2, h.AxisName2, h.DlgAxisNameSec), items);
}

}  // namespace nodekinds
