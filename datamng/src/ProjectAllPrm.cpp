// The project's ALL.PRM parameter nodes: the "AllPrm" storage, one storage
// per node with "AllPrmNodeName" and "AllPrmData" (or, in the earlier
// layout, one stream holding the text), read lazily; saving, copying and
// deleting them; the PARAM_READ and PARAM_DISP switches.

#include "KYR2ViewProjectData.h"

#include "KYR2IniDataFile.h"

namespace {

const QString kAllPrm = QStringLiteral("AllPrm");
const QString kAllPrmNodeName = QStringLiteral("AllPrmNodeName");
const QString kAllPrmData = QStringLiteral("AllPrmData");
const QString kDefaultName = QStringLiteral("ALL.PRM");

// The length a reader takes: up to and including the last "%", which ends
// the NC's parameter file; a text without one is taken whole.
int ParamTextLength(const QByteArray& data) {
  const qsizetype percent = data.lastIndexOf('%');
  return static_cast<int>(percent >= 0 ? percent + 1 : data.size());
}

enum class Lookup { kNullEntry, kNone, kFound };

// The first record of the node ID; a null entry met first stops the search.
Lookup FindRecord(const std::vector<std::unique_ptr<_stAllPRM>>& list, int nodeId, _stAllPRM** found) {
  for (const auto& record : list) {
    if (!record) return Lookup::kNullEntry;
    if (record->ID == nodeId) {
      *found = record.get();
      return Lookup::kFound;
    }
  }
  return Lookup::kNone;
}

}  // namespace

void CKYR2ViewProjectData::NewAllPrmConstruct(std::unique_ptr<_stAllPRM>& record) {
  if (!record) record = std::make_unique<_stAllPRM>();
}

QString CKYR2ViewProjectData::AllPrmStorageName(const QString& nodeName) {
  QString name = nodeName.mid(nodeName.indexOf(u'(') + 1);
  for (const char16_t c : {u')', u'-', u' ', u':'}) name.remove(QChar(c));
  return name;
}

int CKYR2ViewProjectData::AddAllPrmInfo(std::unique_ptr<_stAllPRM> record) {
  // Two records of one storage name would share one storage of the file
  // (two reads within a second): a taken name becomes the next free time.
  if (record && !record->StorageName.isEmpty()) {
    record->StorageName = FreeStorageName(record->StorageName, kAllPrm, 0);
  }
  if (record) m_arrAllPrm.push_back(std::move(record));
  return SaveAllPrm(static_cast<int>(m_arrAllPrm.size()) - 1);
}

const _stAllPRM* CKYR2ViewProjectData::GetAllPrmAt(int index) const {
  if (index < 0 || index >= GetAllPrmCount()) return nullptr;
  return m_arrAllPrm[static_cast<std::size_t>(index)].get();
}

int CKYR2ViewProjectData::SaveAllPrm(int index) {
  if (m_arrAllPrm.empty()) return 1;
  if (index < 0 || index >= GetAllPrmCount() || !m_arrAllPrm[static_cast<std::size_t>(index)]) return 0;
  _stAllPRM& record = *m_arrAllPrm[static_cast<std::size_t>(index)];
  const int statusId = kStatusAllPrmBase + record.ID;
  auto fail = [&] {
    SetDataStatus(statusId, 2, 0);
    return 0;
  };
  if (record.StorageName.isEmpty()) return fail();
  _Node* root = m_stgFile.GetChild(kAllPrm, nullptr);
  if (!root && (m_stgFile.CreateChild(kAllPrm, 1, nullptr, &root) != 0 || !root)) return fail();
  _Node* node = m_stgFile.GetChild(record.StorageName, root);
  if (node && !node->pStg) {
    // The earlier layout: a stream of the text; it becomes a storage once the text is in memory.
    _stAllPRM loaded;
    if (!GetAllPrmData(record.ID, loaded) || record.Data.isNull()) return fail();
    if (m_stgFile.Delete(record.StorageName, root) != 0) return fail();
    node = nullptr;
  }
  if (!node && (m_stgFile.CreateChild(record.StorageName, 1, root, &node) != 0 || !node)) return fail();
  if (record.AllPrmNodeName.isEmpty()) record.AllPrmNodeName = kDefaultName;
  if (!SaveDataToDisk(kAllPrmNodeName, node, record.AllPrmNodeName, 1)) return fail();
  if (record.DataLength > 0) {
    const qsizetype end = record.Data.indexOf('\0');
    const QByteArray text = end < 0 ? record.Data : record.Data.left(end);
    if (!SaveDataToDisk(kAllPrmData, node, QString::fromLocal8Bit(text), 1)) return fail();
  }
  SetDataStatus(statusId, 0, 1);
  return 1;
}

int CKYR2ViewProjectData::OpenAllPrmNode() {
  _Node* root = m_stgFile.GetChild(kAllPrm, nullptr);
  if (!root) return 1;
  QStringList names;
  if (root->pStg) m_stgFile.GetChildList(root, names);
  // An empty (or foreign) "AllPrm" is kept as it is and named in the message.
  if (names.isEmpty()) {
    m_arrOpenFailNodes.append(kAllPrm);
    return 1;
  }
  for (const QString& name : names) {
    _Node* node = m_stgFile.GetChild(name, root);
    if (!node) {
      m_arrOpenFailNodes.append(kAllPrm + u'-' + name);
      continue;
    }
    if (m_nLastDataID == -1 || m_nLastDataID == INT_MAX) return 0;
    auto record = std::make_unique<_stAllPRM>();
    record->StorageName = name;
    record->ID = ++m_nLastDataID;
    // The stored name is kept in the record, so that a later save or copy
    // does not rename the node "ALL.PRM".
    record->AllPrmNodeName = node->pStg ? GetNodeData(kAllPrmNodeName, node) : QString();
    const QString shown = record->AllPrmNodeName.isEmpty() ? kDefaultName : record->AllPrmNodeName;
    const QString time = GetTimeData(name);
    if (!time.isEmpty()) m_arrNodeInfo.append(_stALLNodeInfo{shown + QStringLiteral(" (") + time + u')', 2});
    SetDataStatus(kStatusAllPrmBase + record->ID, 0, 0);
    m_arrAllPrm.push_back(std::move(record));
  }
  return 1;
}

int CKYR2ViewProjectData::ReadAllPrmText(const QString& storageName, QByteArray& data, int& length) {
  _Node* root = m_stgFile.GetChild(kAllPrm, nullptr);
  _Node* node = root ? m_stgFile.GetChild(storageName, root) : nullptr;
  if (node && node->pStg) node = m_stgFile.GetChild(kAllPrmData, node);
  if (!node) return 0;
  const std::uint32_t size = m_stgFile.GetContentLength(node);
  QByteArray buffer(static_cast<qsizetype>(size) + 1, '\0');
  std::uint32_t read = 0;
  if (m_stgFile.Read(node, reinterpret_cast<std::uint8_t*>(buffer.data()), size + 1, &read) != 0) return 0;
  buffer.truncate(static_cast<qsizetype>(qstrnlen(buffer.constData(), read)));
  data = buffer;
  length = ParamTextLength(data);
  return 1;
}

int CKYR2ViewProjectData::GetAllPrmData(int nodeId, _stAllPRM& out) {
  if (m_arrAllPrm.empty() || !m_stgFile.GetChild(kAllPrm, nullptr)) return 0;
  _stAllPRM* record = nullptr;
  const Lookup found = FindRecord(m_arrAllPrm, nodeId, &record);
  if (found != Lookup::kFound) return found == Lookup::kNone ? 1 : 0;
  // A failed read leaves the record unloaded, so that a later call reads again.
  if (record->Data.isNull() && !ReadAllPrmText(record->StorageName, record->Data, record->DataLength)) {
    record->Data = QByteArray();
    record->DataLength = 0;
    return 0;
  }
  out.ID = record->ID;
  out.Data = record->Data;
  out.DataLength = record->DataLength;
  return 1;
}

int CKYR2ViewProjectData::CopyAllPrmData(int nodeId, _stAllPRM& out) {
  if (m_arrAllPrm.empty() || !m_stgFile.GetChild(kAllPrm, nullptr)) return 0;
  _stAllPRM* record = nullptr;
  const Lookup found = FindRecord(m_arrAllPrm, nodeId, &record);
  if (found != Lookup::kFound) return found == Lookup::kNone ? 1 : 0;
  if (!record->Data.isNull()) {
    out.Data = record->Data.left(record->DataLength);
    out.Data.detach();
    out.DataLength = record->DataLength;
  } else {
    QByteArray data;
    int length = 0;
    if (!ReadAllPrmText(record->StorageName, data, length)) return 0;
    out.Data = data;
    out.DataLength = length;
  }
  out.ID = record->ID;
  out.StorageName = record->StorageName;
  out.AllPrmNodeName = record->AllPrmNodeName;
  return 1;
}

int CKYR2ViewProjectData::DeleteAllPrmNodeInfo(int nodeId) {
  _Node* root = m_stgFile.GetChild(kAllPrm, nullptr);
  if (m_arrAllPrm.empty() || !root) return 0;
  _stAllPRM* record = nullptr;
  const Lookup found = FindRecord(m_arrAllPrm, nodeId, &record);
  if (found != Lookup::kFound) return found == Lookup::kNone ? 1 : 0;
  const QString storageName = record->StorageName;
  if (m_stgFile.Delete(storageName, root) != 0) return 0;
  QStringList left;
  m_stgFile.GetChildList(root, left);
  if (left.isEmpty() && m_stgFile.Delete(kAllPrm, nullptr) != 0) return 0;
  std::erase_if(m_arrAllPrm, [&](const auto& entry) { return entry && entry->StorageName == storageName; });
  m_stgFile.SetDataCommit();
  return 1;
}

int CKYR2ViewProjectData::IsReadAllPrm() const {
  if (!m_pIniDataFile) return 0;
  return m_pIniDataFile->GetReadAllParamFlag() != QLatin1String("0") && !IsDravikProject() ? 1 : 0;
}

int CKYR2ViewProjectData::IsShowAllPrm() const {
  if (!m_pIniDataFile) return 0;
  return m_pIniDataFile->GetShowAllParamFlag() != QLatin1String("0") && !IsDravikProject() ? 1 : 0;
}

void CKYR2ViewProjectData::GetParamReadShowFlag(QString& read, QString& show) const {
  if (!m_pIniDataFile) return;
  read = m_pIniDataFile->GetReadAllParamFlag();
  show = m_pIniDataFile->GetShowAllParamFlag();
}
