// The project's NC basic information: the "NCBasicInfo" storage, its key
// and value streams, the key lookup and the NC accessors.

#include "KYR2ViewProjectData.h"

#include "KYR2IniDataFile.h"
#include "NodeKindTables.h"
#include "ZWDebugger.h"

#include <algorithm>
#include <cstring>

namespace {

// Moves the NC record between m_pNcSysInfo and the "NCBasicInfo" storage, one text stream per
// field or axis. Saving turns a snapshot into "name&value" items, which SaveAdjustedInfo splits
// and SaveDataToDisk writes before a single commit. Opening must go in order: the number of part
// systems, then the axis counts that size the lists, then the remaining streams, because
// GetNCBasicPValue hands out pointers only to records that already exist. SetData writes through
// those pointers. The key tables serve both directions, and the accessors at the end answer from
// the loaded record.
const QString kNcBasicInfo = QStringLiteral("NCBasicInfo");
const QString kComma = QStringLiteral(",");

// Bounds on what a file may ask the reader to allocate.
constexpr int kMaxPartSystems = 64;
// ReadAxisCounts applies this limit to each part system's count and to the PLC and main axis
// counts, before a list of that size is allocated.
constexpr int kMaxAxesPerList = 1024;

// Pairs a stream name with a member pointer, so that saving and lookup share one row. The key is
// the name in the file: renaming it would make existing projects lose that value on opening.
struct TextKey {
  const char* key;
  QString _stNcSysInfo::*field;
};
struct NumberKey {
  const char* key;
  int _stNcSysInfo::*field;
};

const TextKey kTextKeys[] = {
    {"NCIP", &_stNcSysInfo::NCIP},       {"NCType", &_stNcSysInfo::NCType}, {"NCVer", &_stNcSysInfo::NCVer},
    {"NCSN", &_stNcSysInfo::NCSN},       {"NcKind", &_stNcSysInfo::NcKind}, {"DeviceName", &_stNcSysInfo::DeviceName},
};
const NumberKey kNumberKeys[] = {
    {"DeviceType", &_stNcSysInfo::DeviceType}, {"NCModel", &_stNcSysInfo::NCModel},
    {"NCSysType", &_stNcSysInfo::NCSysType},   {"NCSysNum", &_stNcSysInfo::NCSysNum},
    {"NcSubSysInfo", &_stNcSysInfo::NcSubSysInfo},
};
// Kept apart from the other numbers because these two also size a list: ReadAxisCounts has to
// bound them before it allocates.
const NumberKey kCountKeys[] = {
    {"PLCAxisNum", &_stNcSysInfo::PLCAxisNum},
    {"MainAxisNum", &_stNcSysInfo::MainAxisNum},
};

struct AxisTextKey {
  const char* key;
  QString _stAxisBasicInfo::*field;
};
struct AxisNumberKey {
  const char* key;
  int _stAxisBasicInfo::*field;
};
// BuildAxisBasicInfo spells out the same keys by hand, so a new axis field needs a row here and a
// pair there to survive saving and opening.
const AxisTextKey kAxisTextKeys[] = {
    {"szAxisName", &_stAxisBasicInfo::szAxisName}, {"szDriver", &_stAxisBasicInfo::szDriver},
    {"szDriverSWVer", &_stAxisBasicInfo::szDriverSWVer}, {"szMotor", &_stAxisBasicInfo::szMotor},
    {"szCoder", &_stAxisBasicInfo::szCoder},       {"ExpressAxis", &_stAxisBasicInfo::ExpressAxis},
    {"IncreaseAxis", &_stAxisBasicInfo::IncreaseAxis}, {"SyncName", &_stAxisBasicInfo::SyncName},
};
const AxisNumberKey kAxisNumberKeys[] = {
    {"iAdjust", &_stAxisBasicInfo::iAdjust},
    {"iAxisType", &_stAxisBasicInfo::iAxisType},
    {"iAxisMainType", &_stAxisBasicInfo::iAxisMainType},
    {"SyncType", &_stAxisBasicInfo::SyncType},
};

int Wtoi(const QString& text) { return datamng::DecimalValue(text); }

// Positions count from 1, as in the stream names. The pointer goes straight into the list and is
// valid only until that list is resized or replaced.
_stAxisBasicInfo* RecordAt(AxisBasicInfoList& list, int position) {
  if (position < 1 || position > list.size()) return nullptr;
  return &list[position - 1];
}

bool IsBoundedCount(int count) { return count >= 0 && count <= kMaxAxesPerList; }

}  // namespace

// Items read like "NCSysNum&2". SaveAdjustedInfo splits at the first "&", so the value may contain
// that character but the name may not.
void CKYR2ViewProjectData::AddDataToArray(const QString& name, const QString& value, QStringList& list) {
  list.append(name + u'&' + value);
}

void CKYR2ViewProjectData::AddDataToArray(const QString& name, int value, QStringList& list) {
  list.append(name + u'&' + QString::number(value));
}

// An empty value counts as a failure, so callers have to filter it out first. The text is stored
// as UTF-8 with a closing 0 byte, at which GetNodeData stops. With commit 0 the caller commits
// later, once for a whole group of streams.
int CKYR2ViewProjectData::SaveDataToDisk(const QString& name, _Node* parent, const QString& value, int commit) {
  if (value.isEmpty() || name.isEmpty()) return 0;
  _Node* node = m_stgFile.GetChild(name, parent);
  if (!node && (m_stgFile.CreateChild(name, 2, parent, &node) != 0 || !node)) return 0;
  QByteArray bytes = value.toUtf8();
  bytes.append('\0');
  if (m_stgFile.Write(node, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                      static_cast<std::uint32_t>(bytes.size())) != 0) {
    return 0;
  }
  if (commit && m_stgFile.SetDataCommit() != 0) return 0;
  return 1;
}

int CKYR2ViewProjectData::SaveAdjustedInfo(const QStringList& list, _Node* parent) {
  if (!parent || list.isEmpty()) return 0;
  int result = 0;
  for (const QString& item : list) {
    const qsizetype amp = item.indexOf(u'&');
    // An item with nothing after "&" is passed over, since SaveDataToDisk would return 0 for it
    // and end the whole save.
    if (amp < 0 || amp == item.size() - 1) continue;
    result = SaveDataToDisk(item.left(amp), parent, item.mid(amp + 1), 0);
    if (!result) return 0;
  }
  if (m_stgFile.SetDataCommit() != 0) return 0;
  // If every item was passed over, result is still 0 and the caller sees a failed save.
  return result;
}

// Every call reads into the shared m_pProjectBuffer, but the returned string is a copy of its own,
// so a further call does not disturb it. A missing stream and a failed read both give an empty
// string.
QString CKYR2ViewProjectData::GetNodeData(const QString& name, _Node* parent) {
  if (name.isEmpty() || !m_pProjectBuffer) return QString();
  _Node* node = m_stgFile.GetChild(name, parent);
  if (!node) return QString();
  // Read ends the data with a 0 byte, so the buffer needs no clearing
  // before; a failed read leaves nothing behind of what it got as far as it
  // may have written (clearing all 5 MiB per stream made opening slow).
  std::uint32_t length = 0;
  if (m_stgFile.Read(node, m_pProjectBuffer, kProjectBufferSize, &length) != 0) {
    // The extra 1 covers the closing 0 byte. The sum is made in 64 bits so that the largest 32-bit
    // length cannot wrap to 0 and leave the buffer uncleared.
    const std::uint64_t used = std::uint64_t{m_stgFile.GetContentLength(node)} + 1;
    std::memset(m_pProjectBuffer, 0, static_cast<std::size_t>(std::min<std::uint64_t>(used, kProjectBufferSize)));
    return QString();
  }
  const char* text = reinterpret_cast<const char*>(m_pProjectBuffer);
  return QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, length)));
}

int CKYR2ViewProjectData::ParseValue(const QString& text, QStringList& values, int keyed, QStringList* names,
                                     const QString& separator) {
  if (text.isEmpty() || separator.isEmpty()) return 0;
  // A closing separator lets the loop treat the last item like the others: "3,2" and "3,2," both
  // give "3" and "2".
  QString rest = text.endsWith(separator) ? text : text + separator;
  // An empty item puts the separator at position 0 and ends the loop, still with result 1: "3,,2"
  // gives only "3".
  for (qsizetype at = rest.indexOf(separator); at > 0; at = rest.indexOf(separator)) {
    const QString item = rest.left(at);
    rest.remove(0, at + separator.size());
    if (keyed == 1 && names) {
      // Only the first colon divides name from value, so a value may hold further colons. An item
      // without one fails the call, with the earlier pairs already in the lists.
      const qsizetype colon = item.indexOf(u':');
      if (colon < 0) return 0;
      names->append(item.left(colon));
      values.append(item.mid(colon + 1));
    } else {
      values.append(item);
    }
  }
  return 1;
}

int CKYR2ViewProjectData::BuildAxisBasicInfo(const _stAxisBasicInfo* axis, QString& text) {
  text.clear();
  if (!axis) return 0;
  // The key is written even for an empty value, as in "szDriver:". The text thus has no empty
  // item, at which ParseValue would stop early.
  auto pair = [&text](const char* key, const QString& value) {
    if (!text.isEmpty()) text += u',';
    text += QLatin1String(key) + u':' + value;
  };
  pair("szAxisName", axis->szAxisName);
  pair("szDriver", axis->szDriver);
  pair("szDriverSWVer", axis->szDriverSWVer);
  pair("szMotor", axis->szMotor);
  pair("szCoder", axis->szCoder);
  pair("iAdjust", QString::number(axis->iAdjust));
  pair("iAxisType", QString::number(axis->iAxisType));
  pair("iAxisMainType", QString::number(axis->iAxisMainType));
  pair("ExpressAxis", axis->ExpressAxis);
  pair("IncreaseAxis", axis->IncreaseAxis);
  pair("SyncType", QString::number(axis->SyncType));
  pair("SyncName", axis->SyncName);
  return 1;
}

// Works on a snapshot; generation is the change counter that belongs to it and decides at the end
// whether the record may be marked as saved.
int CKYR2ViewProjectData::SaveNCBasicInfo(const _stNcSysInfo& info, std::uint64_t generation) {
  // Part systems without any axis list mean an incomplete record, which is refused before anything
  // in the file is touched.
  if (info.NCSysNum > 0 && info.SysAxisLists.isEmpty()) return 0;
  QStringList list;
  for (const TextKey& k : kTextKeys) AddDataToArray(QLatin1String(k.key), info.*k.field, list);
  for (const NumberKey& k : kNumberKeys) AddDataToArray(QLatin1String(k.key), info.*k.field, list);
  QString counts;
  // Two part systems with 3 and 2 axes give "3,2,"; ParseValue accepts the trailing comma. No
  // counts give an empty value, which is then not written.
  for (std::uint32_t count : info.NCAxisNum) counts += QString::number(static_cast<int>(count)) + u',';
  AddDataToArray(QStringLiteral("NCAxisNum"), counts, list);
  for (const NumberKey& k : kCountKeys) AddDataToArray(QLatin1String(k.key), info.*k.field, list);
  QString text;
  for (qsizetype s = 0; s < info.SysAxisLists.size() && s < info.NCSysNum; ++s) {
    for (qsizetype a = 0; a < info.SysAxisLists[s].size(); ++a) {
      BuildAxisBasicInfo(&info.SysAxisLists[s][a], text);
      // Both numbers count from 1: the second axis of the first part system becomes "NCAxis$1-2",
      // the form GetNCBasicPValue takes apart again.
      AddDataToArray(QStringLiteral("NCAxis$%1-%2").arg(s + 1).arg(a + 1), text, list);
    }
  }
  for (qsizetype i = 0; i < info.PLCAxisList.size(); ++i) {
    BuildAxisBasicInfo(&info.PLCAxisList[i], text);
    AddDataToArray(QStringLiteral("PLCAxis%1").arg(i + 1), text, list);
  }
  for (qsizetype i = 0; i < info.MainAxisList.size(); ++i) {
    BuildAxisBasicInfo(&info.MainAxisList[i], text);
    AddDataToArray(QStringLiteral("MainAxis%1").arg(i + 1), text, list);
  }

  // The whole storage is written under the container's lock, so that the
  // owner's saves meet either none or all of it.
  std::lock_guard<std::recursive_mutex> lock(m_stgFile.GetLock());
  _Node* storage = m_stgFile.GetChild(kNcBasicInfo, nullptr);
  if (!storage && (m_stgFile.CreateChild(kNcBasicInfo, 1, nullptr, &storage) != 0 || !storage)) return 0;
  const int result = SaveAdjustedInfo(list, storage);
  // Marked saved only once the streams are written, so that a failed write
  // is tried again by the next save, and only when the record was not
  // changed after the snapshot was taken.
  if (!result) {
    SetDataChangeStatus(1);
    return result;
  }
  // Taken while the container's lock is still held, so code that needs both has to keep this
  // order. It is not recursive: nothing called below may take it again.
  std::lock_guard<std::mutex> statusLock(m_statusLock);
  if (m_nNcInfoChanges == generation) m_mapDataStatus.insert(kStatusNcBasicInfo, 0);
  m_nDataChangeStatus = 1;
  return result;
}

// Only registers the status entry; the streams themselves are read by OpenNcBasicData.
int CKYR2ViewProjectData::OpenNcBasicInfo() {
  if (!m_pNcSysInfo) return 0;
  SetDataStatus(kStatusNcBasicInfo, 0, 0);
  return 1;
}

// NCSysNum must be read before this call. With 2 part systems and a stored "3,", the counts become
// 3 and 0 and the lists get 3 and 0 default records, ready to be filled.
int CKYR2ViewProjectData::ReadAxisCounts(_stNcSysInfo& info, _Node* storage) {
  if (info.NCSysNum < 0 || info.NCSysNum > kMaxPartSystems) return 0;
  const QString countText = GetNodeData(QStringLiteral("NCAxisNum"), storage);
  if (!countText.isEmpty()) {
    QStringList items;
    ParseValue(countText, items, 0, nullptr, kComma);
    for (const QString& item : items) {
      const int count = Wtoi(item);
      // Checked while still signed: a negative count would turn into a huge unsigned one in the
      // next step.
      if (!IsBoundedCount(count)) return 0;
      info.NCAxisNum.append(static_cast<std::uint32_t>(count));
    }
  }
  // A count list shorter than the part systems counts the missing ones as 0,
  // so that every part system has a count and a list.
  while (info.NCAxisNum.size() < info.NCSysNum) info.NCAxisNum.append(0);
  if (info.SysAxisLists.isEmpty()) {
    for (int s = 0; s < info.NCSysNum; ++s) {
      info.SysAxisLists.append(AxisBasicInfoList(static_cast<qsizetype>(info.NCAxisNum[s])));
    }
  }
  for (const NumberKey& k : kCountKeys) {
    const QString text = GetNodeData(QLatin1String(k.key), storage);
    if (text.isEmpty()) continue;
    const int count = Wtoi(text);
    if (!IsBoundedCount(count)) return 0;
    info.*k.field = count;
    AxisBasicInfoList& list = k.field == &_stNcSysInfo::PLCAxisNum ? info.PLCAxisList : info.MainAxisList;
    list.append(AxisBasicInfoList(count));
  }
  return 1;
}

int CKYR2ViewProjectData::OpenNcBasicData() {
  if (!m_pNcSysInfo) return 0;
  _stNcSysInfo& info = *m_pNcSysInfo;
  // A positive number of part systems shows that the record is already loaded, so repeated calls
  // do not read the file again or append to the lists twice.
  if (info.NCSysNum > 0) return 1;
  _Node* storage = m_stgFile.GetChild(kNcBasicInfo, nullptr);
  if (!storage) return 0;
  QStringList names;
  m_stgFile.GetChildList(storage, names);
  // An empty storage is a project without NC information, not a broken file.
  if (names.isEmpty()) return 1;
  info.NCSysNum = Wtoi(GetNodeData(QStringLiteral("NCSysNum"), storage));
  // On failure the record is reset as a whole, so no caller meets lists that were only partly
  // sized.
  if (!ReadAxisCounts(info, storage)) {
    CZWDebugger::InitInstance(0, QString())->Write("FAILED: CKYR2ViewProjectData::OpenNcBasicData()->counts out of range");
    *m_pNcSysInfo = _stNcSysInfo{};
    return 0;
  }
  static const QStringList kCountNames = {QStringLiteral("NCSysNum"), QStringLiteral("NCAxisNum"),
                                          QStringLiteral("PLCAxisNum"), QStringLiteral("MainAxisNum")};
  for (const QString& name : names) {
    // These streams were taken in and range-checked above, before the lists were sized.
    if (kCountNames.contains(name)) continue;
    const QString text = GetNodeData(name, storage);
    int kind = -1;
    NcBasicField field = GetNCBasicPValue(name, kind, nullptr);
    SetData(field, text);
  }
  // Done after the loop because the streams come in the container's order, and either field may be
  // read last.
  if (info.NcKind.isEmpty() && info.NCType == QLatin1String("ZK5Y")) info.NcKind = QStringLiteral("Y");
  return 1;
}

// On a match kind becomes 1 for text, 0 for a number and 4 for an axis record; 4 is set even if
// the position has no record. An unknown key leaves it as it was. The pointers lead into the live
// record, so they must not be kept across a reset or a resize of its lists.
NcBasicField CKYR2ViewProjectData::GetNCBasicPValue(const QString& key, int& kind, _stAxisBasicInfo* axis) {
  if (!m_pNcSysInfo) return {};
  _stNcSysInfo& info = *m_pNcSysInfo;
  for (const TextKey& k : kTextKeys) {
    if (key == QLatin1String(k.key)) return kind = 1, NcBasicField(&(info.*k.field));
  }
  for (const NumberKey& k : kNumberKeys) {
    if (key == QLatin1String(k.key)) return kind = 0, NcBasicField(&(info.*k.field));
  }
  // Has to come before the prefix tests below: "PLCAxisNum" and "MainAxisNum" would otherwise pass
  // as axis records with "Num" for a position.
  for (const NumberKey& k : kCountKeys) {
    if (key == QLatin1String(k.key)) return kind = 0, NcBasicField(&(info.*k.field));
  }
  // The shortest axis key, "NCAxis$1-2", has 10 characters, so "NCAxisNum" with 9 stays out.
  // mid(7) drops "NCAxis$" and leaves "1-2": part system 1, axis 2.
  if (key.size() >= 10 && key.startsWith(QLatin1String("NCAxis"))) {
    kind = 4;
    const QString rest = key.mid(7);
    const qsizetype dash = rest.indexOf(u'-');
    if (dash < 0) return {};
    const int s = Wtoi(rest.left(dash));
    const int a = Wtoi(rest.mid(dash + 1));
    if (s < 1 || s > info.NCSysNum || s > info.SysAxisLists.size()) return {};
    _stAxisBasicInfo* record = RecordAt(info.SysAxisLists[s - 1], a);
    return record ? NcBasicField(record) : NcBasicField();
  }
  if (key.size() >= 9 && key.startsWith(QLatin1String("MainAxis"))) {
    kind = 4;
    _stAxisBasicInfo* record = RecordAt(info.MainAxisList, Wtoi(key.mid(8)));
    return record ? NcBasicField(record) : NcBasicField();
  }
  if (key.size() >= 8 && key.startsWith(QLatin1String("PLCAxis"))) {
    kind = 4;
    _stAxisBasicInfo* record = RecordAt(info.PLCAxisList, Wtoi(key.mid(7)));
    return record ? NcBasicField(record) : NcBasicField();
  }
  if (!axis) return {};
  for (const AxisTextKey& k : kAxisTextKeys) {
    if (key == QLatin1String(k.key)) return kind = 1, NcBasicField(&(axis->*k.field));
  }
  for (const AxisNumberKey& k : kAxisNumberKeys) {
    if (key == QLatin1String(k.key)) return kind = 0, NcBasicField(&(axis->*k.field));
  }
  return {};
}

void CKYR2ViewProjectData::SetData(const NcBasicField& field, const QString& text) {
  if (auto* number = std::get_if<int*>(&field)) **number = Wtoi(text);
  if (auto* value = std::get_if<QString*>(&field)) **value = text;
  if (auto* axis = std::get_if<_stAxisBasicInfo*>(&field)) SetStAxisBasicData(*axis, text);
}

int CKYR2ViewProjectData::SetStAxisBasicData(_stAxisBasicInfo* axis, const QString& text) {
  if (!axis || text.isEmpty()) return 0;
  QStringList names;
  QStringList values;
  // The whole text is parsed before the first field is set, so a malformed item leaves the axis
  // unchanged. Keys found in neither table are ignored, and fields the text does not name keep
  // their values.
  if (!ParseValue(text, values, 1, &names, kComma)) return 0;
  for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
    for (const AxisTextKey& k : kAxisTextKeys) {
      if (names[i] == QLatin1String(k.key)) axis->*k.field = values[i];
    }
    for (const AxisNumberKey& k : kAxisNumberKeys) {
      if (names[i] == QLatin1String(k.key)) axis->*k.field = Wtoi(values[i]);
    }
  }
  return 1;
}

void CKYR2ViewProjectData::SetSubSysInfoToOneTime(std::uint32_t) {
  // No data node is held yet to take the sub-system mask.
}

QString CKYR2ViewProjectData::GetProjectIP() const { return m_pNcSysInfo ? m_pNcSysInfo->NCIP : QString(); }

QString CKYR2ViewProjectData::GetNCType() const { return m_pNcSysInfo ? m_pNcSysInfo->NCType : QString(); }

// -1 tells the caller that there is no NC record.
int CKYR2ViewProjectData::GetNCModel() const { return m_pNcSysInfo ? m_pNcSysInfo->NCSysType : -1; }

// A result of 1 makes IsReadAllPrm and IsShowAllPrm return 0 whatever their ini flags say.
int CKYR2ViewProjectData::IsDravikProject() const {
  if (!m_pIniDataFile || !m_pNcSysInfo) return 0;
  return m_pNcSysInfo->NcKind == m_pIniDataFile->GetCurDravikType() ? 1 : 0;
}

int CKYR2ViewProjectData::IsReadSampleEnable() const {
  static const QStringList kModels = {"ZK500W", "ZK500S",   "ZK50", "ZK50W",  "ZK500UM", "ZK520UM", "YL40",
                                      "ZK500LUC", "YQ40", "ZK50VW", "ZK500VW", "ZK50V", "ZK500VS"};
  return m_pNcSysInfo && kModels.contains(m_pNcSysInfo->NCType, Qt::CaseSensitive) ? 1 : 0;
}

// GetFullAxisName leaves out the "$" prefix and the part system number for these projects, as it
// does for those of IsNCSAMPImportProject.
int CKYR2ViewProjectData::IsAtsImportProject() const {
  return m_pNcSysInfo && m_pNcSysInfo->NCType == QLatin1String("ROZ") ? 1 : 0;
}

int CKYR2ViewProjectData::IsNCSAMPImportProject() const {
  return m_pNcSysInfo && m_pNcSysInfo->DeviceName == QLatin1String("NCSAMP") ? 1 : 0;
}

int CKYR2ViewProjectData::GetDataType(const QString& name) {
  int code = -1;
  for (const OpenDataMap& row : NodeKindCodeTable) {
    // The loop runs on after a match, so the last row with this name decides. Rows with code -1
    // are passed over and cannot replace an earlier match.
    if (row.Code != -1 && name == QStringView(row.Name)) code = row.Code;
  }
  return code;
}
