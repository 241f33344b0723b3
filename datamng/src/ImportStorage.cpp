// Stored form of a node's imported data sets: the "ExternalNodeDataMap"
// storage with the key list and one storage per set (its curves, channels,
// sampled data, source text and values), its writer and reader, the text
// that records a set's import settings, and the optional logs of the sets.

#include "KYR2ViewOneTimeAdjustData.h"

#include "NodeLogFiles.h"
#include "TextValueUtils.h"
#include "ZWDebugger.h"

#include <platform/numbers.h>

#include <QRegularExpression>

#include <cstring>

namespace {

CZWDebugger* Log() { return CZWDebugger::InitInstance(0, QString()); }

const QString kMapName = QStringLiteral("ExternalNodeDataMap");
// Name of the tree while it is being written. It becomes kMapName only in the last step of a save.
const QString kMapNewName = QStringLiteral("ExternalNodeDataMapNew");
const QString kKeyName = QStringLiteral("ExternalNodeKey");
const QString kSetPrefix = QStringLiteral("ExternalNodeNo");
const QString kCurveStorage = QStringLiteral("ExternalNodeCurveSetting");
const QString kAllCurveSettings = QStringLiteral("AllCurveSettings");
const QString kReverseSettings = QStringLiteral("CurveReverseSettings");
const QString kCurveData = QStringLiteral("CurveData");
const QString kSrcData = QStringLiteral("SrcData");
const QString kChannelPrefix = QStringLiteral("channelSettingList");
const QString kNodeInfo = QStringLiteral("ExternalNodeInfo");
// Joins the curve texts of one row and also the two names in ExternalNodeInfo.
const QString kSeparator = QStringLiteral("@@");

// A set holds one channel per column of its imported file, of which at
// most 32 are checked; a stored channel number beyond this bound is damage
// and is never grown into.
constexpr int kMaxSetChannels = 1024;


// Fixed notation with 17 decimals, so 0.0035 is stored as 0.00350000000000000 and never with an
// exponent.
QString Real(double value) { return QString::fromStdString(platform::FormatC("%.17f", value)); }

// Check is a literal 1 because SaveExternalCommanInfo passes only channels whose Check is 1.
QString SetChannelText(const _stChannelSetting& c) {
  return QStringLiteral("Check:1,SysNo:%1,AxisName:%2,CuverType:%3,MONType:%4,MONRate:%5,NCChannelNo:%6,"
                        "SampleUnit:%7,SampleType:%8")
      .arg(c.SysNo)
      .arg(c.AxisName)
      .arg(c.CuverType)
      .arg(c.MONType, c.MONRate)
      .arg(c.NCChannelNo)
      .arg(c.SampleUnit)
      .arg(c.SampleType);
}

// The number after a prefix of a name that IsValidNode accepted, or -1 when
// it does not fit an int.
int NumberAfter(const QString& name, const QString& prefix) {
  bool ok = false;
  const int number = name.mid(prefix.size()).toInt(&ok);
  return ok ? number : -1;
}

// The blocks are raw memory released by hand. The pointers are cleared so that the set does not
// keep addresses of freed memory.
void FreeSetBlocks(_stCompareNodeData& set) {
  CKYR2ViewOneTimeAdjustData::FreeNodeBlock(set.SampledData);
  CKYR2ViewOneTimeAdjustData::FreeNodeBlock(set.SourceData);
  set.SampledData = nullptr;
  set.SampledDataLength = 0;
  set.SourceData = nullptr;
}

}  // namespace

// ---- Writing ------------------------------------------------------------------

int CKYR2ViewOneTimeAdjustData::SaveExternalNodeDataToDisk(_Node* nodeStorage) {
  // A nonzero kStatusImportData marks changes not yet stored. Sets without changes are not written
  // again and count as success.
  if (!nodeStorage) return 0;
  if (IsHasExternalData()) {
    if (GetDataStatus(kStatusImportData) == 0) return 1;
    return SaveExternalNodeData(nodeStorage);
  }
  // Sets removed since an earlier save lose their stored tree, or the next
  // open would bring them back.
  if (GetDataStatus(kStatusImportData) != 0 && m_pProjectFileOperateObject) {
    // Both names have to go, since the reader also accepts a tree that still carries the new name.
    for (const QString& name : {kMapName, kMapNewName}) {
      if (m_pProjectFileOperateObject->GetChild(name, nodeStorage) &&
          m_pProjectFileOperateObject->Delete(name, nodeStorage) != 0) {
        // Leaving before the status is reset keeps the change marked, so a later save tries the
        // removal again.
        return 0;
      }
    }
  }
  SetDataStatus(kStatusImportData, 0, 0);
  return 1;
}

int CKYR2ViewOneTimeAdjustData::SaveExternalNodeData(_Node* nodeStorage) {
  if (!nodeStorage || !m_pProjectFileOperateObject) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  // The tree is written whole under a new name first (a set stored earlier
  // under a number no longer used would otherwise be read back); the old
  // tree goes only after that, so a failed save leaves it in place.
  if (file.GetChild(kMapNewName, nodeStorage) && file.Delete(kMapNewName, nodeStorage) != 0) return 0;
  _Node* map = nullptr;
  if (file.CreateChild(kMapNewName, 1, nodeStorage, &map) != 0 || !map) return 0;
  // Drops the half-written new tree. This is right only while the old tree still exists.
  const auto fail = [&]() {
    file.Delete(kMapNewName, nodeStorage);
    return 0;
  };
  QStringList keys;
  for (int key : std::as_const(m_arrImportKeyList)) keys.append(QString::number(key));
  // The keys are stored in list order as one text, such as "0,1,2", which OpenImportData splits
  // again at the commas.
  if (!SaveDataToDisk(kKeyName, map, keys.join(u','))) return fail();
  for (qsizetype p = 0; p < m_arrImportKeyList.size(); ++p) {
    _Node* set = nullptr;
    // Sets are numbered from 1 by their position in the key list, so position 0 is stored as
    // "ExternalNodeNo1".
    if (file.CreateChild(kSetPrefix + QString::number(p + 1), 1, map, &set) != 0 || !set) return fail();
    const _stCompareNodeData record = m_mapImport.value(m_arrImportKeyList[p]);
    if (!SaveExternalCurveSettingInfo(set, record) || !SaveExternalCommanInfo(set, record)) return fail();
  }
  if (file.GetChild(kMapName, nodeStorage) && file.Delete(kMapName, nodeStorage) != 0) return fail();
  // Should the rename fail, the reader takes the new tree by its first name.
  if (file.Rename(kMapNewName, kMapName, nodeStorage) != 0) return 0;
  SetDataStatus(kStatusImportData, 0, 0);
  return 1;
}

// Collects the curve rows and the reverse flags as items first and writes them together at the
// end, so a curve that cannot be turned into text stops the set before any row is stored.
int CKYR2ViewOneTimeAdjustData::SaveExternalCurveSettingInfo(_Node* setStorage, const _stCompareNodeData& set) {
  if (!setStorage || !m_pProjectFileOperateObject) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  _Node* curves = file.GetChild(kCurveStorage, setStorage);
  if (!curves && (file.CreateChild(kCurveStorage, 1, setStorage, &curves) != 0 || !curves)) return 0;
  QStringList items;
  if (!BuildExternalCurveSettingData(set, items)) return 0;
  QStringList flags;
  for (int flag : set.TimeSettings.CurveReverseSettings) flags.append(QString::number(flag));
  AddDataToArray(kReverseSettings, flags.join(u','), items);
  return SaveAdjustedInfo(items, curves);
}

// Row i joins the curves at position i of the three lists, so there are as many rows as the
// longest list has curves. With 3 time curves and 1 random track curve, row 1 holds both and rows
// 2 and 3 only a time curve.
int CKYR2ViewOneTimeAdjustData::BuildExternalCurveSettingData(const _stCompareNodeData& set, QStringList& items) {
  const qsizetype rows = std::max({set.TimeSettings.Curves.size(), set.RandomTrackSettings.Curves.size(),
                                   set.RandomErrorSettings.Curves.size()});
  for (qsizetype i = 0; i < rows; ++i) {
    QString parts[3];
    const QList<_stSingleCurveSetting>* sets[3] = {&set.TimeSettings.Curves, &set.RandomTrackSettings.Curves,
                                                   &set.RandomErrorSettings.Curves};
    for (int s = 0; s < 3; ++s) {
      if (i >= sets[s]->size()) continue;
      // Works on a copy because the builder is given a non-const pointer, while the set must stay
      // unchanged.
      _stSingleCurveSetting curve = (*sets[s])[i];
      parts[s] = BuildSingleCurvesetting(&curve);
      // An empty part stands for a list that has no curve in this row, so a curve that yields
      // empty text must fail the save instead of vanishing from it.
      if (parts[s].isEmpty()) return 0;
    }
    AddDataToArray(kAllCurveSettings + QString::number(i + 1),
                   BuildCurveSettingData(parts[0], parts[1], parts[2], QString(), kSeparator), items);
  }
  return 1;
}

// Writes the sampled data and source text straight into the set's storage, while channels and
// values are gathered in items and stored by the last call.
int CKYR2ViewOneTimeAdjustData::SaveExternalCommanInfo(_Node* setStorage, const _stCompareNodeData& set) {
  if (!setStorage || !m_pProjectFileOperateObject) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  QStringList items;
  for (qsizetype j = 0; j < set.ChannelSettings.size(); ++j) {
    // Channels keep their column number. If 1 and 3 of 4 are checked, only those two are stored;
    // on reading, entry 2 is filled with a default and the list ends at 3.
    if (set.ChannelSettings[j].Check == 1) {
      AddDataToArray(kChannelPrefix + QString::number(j + 1), SetChannelText(set.ChannelSettings[j]), items);
    }
  }
  _Node* data = file.GetChild(kCurveData, setStorage);
  // Created with 2, unlike the storages made with 1, because bytes are written directly into this
  // node and it gets no children.
  if (!data && (file.CreateChild(kCurveData, 2, setStorage, &data) != 0 || !data)) return 0;
  // A set without sampled data is stored with an empty "CurveData", so that
  // the rest of the node's imported data and its NC sampling source are
  // saved all the same.
  const QByteArray bytes = set.SampledData ? QByteArray(set.SampledData, static_cast<qsizetype>(std::strlen(set.SampledData)))
                                           : QByteArray();
  // The length comes from strlen, not from SampledDataLength, so the block must end in a zero byte
  // and nothing after the first one is stored.
  if (!WriteNodeStream(data, bytes)) return 0;
  if (set.SourceData) SaveDataToDisk(kSrcData, setStorage, set.SourceData);
  AddDataToArray(QStringLiteral("SamplingTime"), set.SamplingTime, items);
  AddDataToArray(QStringLiteral("MCPPeriod"), set.MCPPeriod, items);
  AddDataToArray(QStringLiteral("SamplingInterval"), set.SamplingInterval, items);
  AddDataToArray(QStringLiteral("SamplingPeriod"), Real(set.SamplingPeriod), items);
  AddDataToArray(QStringLiteral("TimeOffset"), Real(set.TimeOffset), items);
  AddDataToArray(QStringLiteral("ModeType"), set.ModeType, items);
  AddDataToArray(QStringLiteral("NcSubSysInfo"), set.ModeType, items);
  const QString* reserves[] = {&set.Reserve1, &set.Reserve2, &set.Reserve3, &set.Reserve4, &set.Reserve5};
  for (int r = 0; r < 5; ++r) AddDataToArray(QStringLiteral("Reserve%1").arg(r + 1), *reserves[r], items);
  AddDataToArray(kNodeInfo, set.ProjectName + kSeparator + set.NodeName, items);
  return SaveAdjustedInfo(items, setStorage);
}

// Builds name, 0x0006, value entries parted by 0x0001, with none after the last. Control
// characters are used since a comma or semicolon can itself be a value here. Row numbers 1 and 2
// begin the text as NameRowNo, 0x0006, 1, 0x0001, UnitRowNo, 0x0006, 2.
QString CKYR2ViewOneTimeAdjustData::BuildExternalUISettingData(const _stDataImportSettings& s) {
  const QChar key(0x0006);
  const QChar end(0x0001);
  QString text;
  const auto add = [&](const char* name, const QString& value) {
    if (!text.isEmpty()) text += end;
    text += QLatin1String(name) + key + value;
  };
  add("NameRowNo", QString::number(s.NameRowNo));
  add("UnitRowNo", QString::number(s.UnitRowNo));
  add("DataRowNo", QString::number(s.DataRowNo));
  add("Frequency", Real(s.Frequency));
  add("Radius", Real(s.Radius));
  add("sList", s.sList);
  add("sDecimal", s.sDecimal);
  add("TabSeparator", QString::number(s.TabSeparator));
  add("SemicolonSeparator", QString::number(s.SemicolonSeparator));
  add("CommaSeparator", QString::number(s.CommaSeparator));
  add("SpaceSeparator", QString::number(s.SpaceSeparator));
  // No separator character is no character: a zero byte would end the
  // source text that this text heads, cutting the imported file off.
  add("OtherSeparator", s.OtherSeparator != 0 ? QString(QChar::fromLatin1(s.OtherSeparator)) : QString());
  return text;
}

// ---- Reading ------------------------------------------------------------------

int CKYR2ViewOneTimeAdjustData::IsValidNode(const QString& name, const QString& prefix) {
  // The prefix is escaped to be taken literally, and the anchors demand digits up to the end:
  // "ExternalNodeNo12" passes, "ExternalNodeNo" and "ExternalNodeNo1a" do not.
  const QRegularExpression pattern(QStringLiteral("^%1\\d+$").arg(QRegularExpression::escape(prefix)));
  return pattern.match(name).hasMatch() ? 1 : 0;
}

// The key list and the sets go to separate members, so the container may list them in either
// order. Names of neither kind are passed over. A failure returns at once and leaves the keys and
// sets read so far in place.
int CKYR2ViewOneTimeAdjustData::OpenImportData(_Node* map) {
  if (!map || !m_pProjectFileOperateObject) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  QStringList names;
  if (file.GetChildList(map, names) != 0) return 0;
  int read = 0;
  for (const QString& name : names) {
    _Node* child = file.GetChild(name, map);
    if (!child) return 0;
    if (name == kKeyName) {
      QStringList parts;
      SplitString(GetCurrentNodeData(map, name), QStringLiteral(","), parts);
      // Each key once: a key listed twice would be counted and saved twice.
      for (const QString& part : parts) {
        const int key = TextWtoi(part);
        if (!m_arrImportKeyList.contains(key)) m_arrImportKeyList.append(key);
      }
    } else if (IsValidNode(name, kSetPrefix)) {
      const int number = NumberAfter(name, kSetPrefix);
      // Refuses number 0 and, through the -1 of NumberAfter, one too large for an int.
      if (number < 1) return 0;
      if (!OpenImportDataNode(number - 1, child)) return 0;
      ++read;
    }
  }
  // A tree with a key list but no set counts as not read.
  return read > 0 ? 1 : 0;
}

// Fills a local set and puts it into the map only when all entries are through, so a failure
// leaves the record already stored under this key untouched.
int CKYR2ViewOneTimeAdjustData::OpenImportDataNode(int key, _Node* setStorage) {
  if (!setStorage || !m_pProjectFileOperateObject) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  QStringList names;
  if (file.GetChildList(setStorage, names) != 0) return 0;
  _stCompareNodeData set;
  const auto fail = [&set]() {
    FreeSetBlocks(set);
    return 0;
  };
  for (const QString& name : names) {
    _Node* child = file.GetChild(name, setStorage);
    if (!child) return fail();
    if (name == kCurveData) {
      // Reading a second block would overwrite the pointer to the first, which could then no
      // longer be freed.
      if (set.SampledData) continue;
      std::uint32_t length = 0;
      char* block = ReadNodeBlock(file, child, length);
      if (!block) return fail();
      set.SampledData = block;
      set.SampledDataLength = static_cast<int>(length);
    } else if (name == kCurveStorage) {
      GetImportCurveSetting(child, set);
    } else if (name == kSrcData) {
      GetImportSrcData(child, set);
    } else if (name == kNodeInfo) {
      // Stored as the second text, "@@", the first text.
      const QString text = GetCurrentNodeData(setStorage, name);
      // The first separator is the cut, so any later "@@" stays part of NodeName.
      const qsizetype cut = text.indexOf(kSeparator);
      if (cut < 0) {
        set.NodeName = text;
      } else {
        set.ProjectName = text.left(cut);
        set.NodeName = text.mid(cut + kSeparator.size());
      }
    } else {
      // Checked before the field lookup, which answers a bad number with null just as it does an
      // unknown name. Without this test the channel would be skipped silently instead of failing
      // the set.
      if (IsValidNode(name, kChannelPrefix)) {
        const int number = NumberAfter(name, kChannelPrefix);
        if (number < 1 || number > kMaxSetChannels) {
          Log()->Write(QStringLiteral("FAILED: CKYR2ViewOneTimeAdjustData::OpenImportDataNode()->%1 out of range")
                           .arg(name));
          return fail();
        }
      }
      int kind = -1;
      void* field = GetImportCurveSettingPData(name, set, kind);
      // Unknown names give no field and are ignored.
      if (field) SetData(field, kind, GetCurrentNodeData(setStorage, name));
    }
  }
  auto old = m_mapImport.find(key);
  // The insert below overwrites the old record together with its pointers, so its blocks have to
  // be freed first.
  if (old != m_mapImport.end()) FreeSetBlocks(old.value());
  // From here on the map's record holds the blocks, so the local set must not be freed any more.
  m_mapImport.insert(key, set);
  return 1;
}

// Maps a stored name to the address of its field. The address is untyped, so kind has to match the
// field's real type for SetData to fill it properly.
void* CKYR2ViewOneTimeAdjustData::GetImportCurveSettingPData(const QString& name, _stCompareNodeData& set,
                                                            int& kind) {
  const auto found = [&kind](void* field, int k) {
    kind = k;
    return field;
  };
  if (name == QLatin1String("SamplingTime")) return found(&set.SamplingTime, kValueText);
  if (name == QLatin1String("MCPPeriod")) return found(&set.MCPPeriod, kValueInt);
  if (name == QLatin1String("SamplingInterval")) return found(&set.SamplingInterval, kValueInt);
  if (name == QLatin1String("SamplingPeriod")) return found(&set.SamplingPeriod, kValueDouble);
  if (name == QLatin1String("TimeOffset")) return found(&set.TimeOffset, kValueDouble);
  if (name == QLatin1String("ModeType") || name == QLatin1String("NcSubSysInfo")) {
    return found(&set.ModeType, kValueInt);
  }
  QString* reserves[] = {&set.Reserve1, &set.Reserve2, &set.Reserve3, &set.Reserve4, &set.Reserve5};
  for (int r = 0; r < 5; ++r) {
    if (name == QStringLiteral("Reserve%1").arg(r + 1)) return found(reserves[r], kValueText);
  }
  if (IsValidNode(name, kChannelPrefix)) {
    const int number = NumberAfter(name, kChannelPrefix);
    // The list grows up to the number asked for: channel 5 in an empty list appends five defaults
    // and returns entry 4. Growing can move the entries, so an address must be used before the
    // next call.
    if (number < 1 || number > kMaxSetChannels) return nullptr;
    while (set.ChannelSettings.size() < number) set.ChannelSettings.append(_stChannelSetting());
    return found(&set.ChannelSettings[number - 1], kValueChannel);
  }
  return nullptr;
}

int CKYR2ViewOneTimeAdjustData::GetImportCurveSetting(_Node* curveStorage, _stCompareNodeData& set) {
  if (!curveStorage || !m_pProjectFileOperateObject) return 0;
  QStringList names;
  if (m_pProjectFileOperateObject->GetChildList(curveStorage, names) != 0) return 0;
  // Curve rows by their number, whatever order the container lists them in.
  QMultiMap<int, QString> rows;
  for (const QString& name : names) {
    // An integer key puts row 2 before row 10, which ordering by name would not. A multimap also
    // keeps both rows if two names such as "1" and "01" give the same number.
    if (IsValidNode(name, kAllCurveSettings)) rows.insert(NumberAfter(name, kAllCurveSettings), name);
    else if (name == kReverseSettings) {
      SetCArrayData(&set.TimeSettings.CurveReverseSettings, GetCurrentNodeData(curveStorage, name), kValueFlag);
    }
  }
  for (const QString& name : std::as_const(rows)) {
    QStringList parts;
    // Splits the row at "@@" into the texts that BuildExternalCurveSettingData joined. At the
    // first bad row the reading stops, and curves already appended stay in the set.
    if (!ParseValue(GetCurrentNodeData(curveStorage, name), parts, 0, nullptr, QString(), kSeparator)) return 0;
    for (const QString& part : parts) {
      if (!GetOneCurveSetting(part, set)) return 0;
    }
  }
  return 1;
}

// 0 is returned only for a text of unknown type. A text no longer than the limit for its type, or
// of a type not handled here, adds no curve but still counts as read.
int CKYR2ViewOneTimeAdjustData::GetOneCurveSetting(const QString& text, _stCompareNodeData& set) {
  const int type = GetCurveSettingType(text);
  if (type == -1) return 0;
  _stSingleCurveSetting curve;
  // GetSingleCurveSetting can return without filling the curve, so it needs defined values
  // beforehand.
  curve.Reset();
  if (type == CURVE_TIME && text.size() > 5) {
    GetSingleCurveSetting(CURVE_TIME, text, curve);
    set.TimeSettings.Curves.append(curve);
  } else if (type == CURVE_RANDOM_TRACK && text.size() > 12) {
    GetSingleCurveSetting(CURVE_RANDOM_TRACK, text, curve);
    set.RandomTrackSettings.Curves.append(curve);
  } else if (type == CURVE_RANDOM_ERROR && text.size() > 12) {
    GetSingleCurveSetting(CURVE_RANDOM_ERROR, text, curve);
    set.RandomErrorSettings.Curves.append(curve);
  }
  return 1;
}

void CKYR2ViewOneTimeAdjustData::GetSingleCurveSetting(int curveType, const QString& text,
                                                       _stSingleCurveSetting& curve) {
  // A copy, because DeleteCurveDataKey removes the leading key from the string it is given.
  QString rest = text;
  if (!DeleteCurveDataKey(curveType, rest)) return;
  SetStSingleCurveSettingData(&curve, rest);
}

// ---- Logs -----------------------------------------------------------------------

void CKYR2ViewOneTimeAdjustData::OutPutExtrnalCurveData() {
  QString folder;
  // Also supplies the folder, so nothing below may run before this call has succeeded.
  if (!datamng::NodeLogEnabled(QStringLiteral("IMPORTDATA_LOG"), folder)) return;
  for (qsizetype i = 0; i < m_arrImportKeyList.size(); ++i) {
    auto it = m_mapImport.constFind(m_arrImportKeyList[i]);
    if (it == m_mapImport.constEnd()) continue;
    // Taken once per set, so that its two files carry the same time in their names.
    const QString time = datamng::NodeLogTimeText();
    if (it->SampledData) {
      const QString path = QStringLiteral("%1/IMPORT_Data_No%2 %3.log").arg(folder).arg(i + 1).arg(time);
      // If the sampled data cannot be written, the set's source text is skipped too and the loop
      // goes on with the next set.
      if (!datamng::WriteNodeLogFile(path, QByteArray(it->SampledData))) continue;
    }
    if (it->SourceData) {
      const QString path = QStringLiteral("%1/IMPORT_SrcData_No%2 %3.log").arg(folder).arg(i + 1).arg(time);
      // QByteArray takes a bare pointer up to the first zero byte, so the source text has to be
      // zero-terminated.
      datamng::WriteNodeLogFile(path, QByteArray(it->SourceData));
    }
  }
}
