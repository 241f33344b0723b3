// The project's node registry: opening the nodes of the kind storages,
// lists and lookups, numbering, duplicating, copying and deleting nodes,
// the compare lists, the name and time texts and the failed-node message.

#include "KYR2ViewProjectData.h"

#include "KYR2IniDataFile.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "NodeKindTables.h"
#include "TextValueUtils.h"
#include "ZWDebugger.h"

#include <lang/language_resource.h>

#include <QDateTime>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace {

// ReadNodeSerialNumber passes this both as the buffer length and as the read limit. With the zero
// byte counted in, a serial number can hold at most 255 bytes.
constexpr std::uint32_t kSerialBufferSize = 256;
// Node storages are named by a time of this length, two digits each for year, month, day, hour,
// minute and second. OpenAllAdjustNode rejects a storage name of another length, and
// FreeStorageName replaces it.
constexpr qsizetype kAdjustTimeLength = 12;

// Texts of the language resource naming each kind storage for the user.
constexpr OpenDataMap NodeKindTextTable[] = {
    {u"VGN", 18518},        {u"G01", 18504},         {u"G01H", 18505},          {u"G00", 18506},
    {u"ALLT", 18502},       {u"TQRUE", 18517},       {u"LMC", 18509},           {u"FreRespond", 18508},
    {u"ForthSpeed", 18507}, {u"MeasureCircle", 18510}, {u"MeasureTap", 18516},  {u"PLC", 18511},
    {u"SPMeasurePos", 18513}, {u"SPAxisSYN", 18515}, {u"SPAxisCAxis", 18512},   {u"SPMeasureSpeed", 18514},
    {u"OptionOrg", 18503},  {u"", -1},
};

// The statuses a node read from the file starts with as saved.
constexpr std::array<int, 9> kOpenedStatusIds = {
    kStatusSampledData, kStatusSampleSettings, kStatusTestProgram, kStatusAdjustParams, kStatusIdentity,
    kStatusComment,     kStatusCurveSettings,  kStatusEngineData,  kStatusImportData};

// Put on both sides of the time in the display text of CopyNodeData. Whoever shows or compares
// that text gets these control characters as part of it.
constexpr QChar kTimeMark = QChar(0x0006);

// Atomic, because the handler may be set on one thread while SetFileFailMessage reads it on
// another.
std::atomic<FailMessageHandler> g_failMessageHandler{nullptr};

QString LangText(std::uint32_t number) { return QString::fromStdString(lang::LoadString(number)); }

// A text of the language resource, or the given form when no table holds it.
QString LangText(std::uint32_t number, const char* fallback) {
  const QString text = LangText(number);
  return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// "%s-%s-%s %s:%s:%s" of the six pairs of a 12-character time, with a prefix on the year.
QString FormatTime(const QString& time, const QString& century) {
  // Only the length is checked, not that the characters are digits. The empty result doubles as
  // the callers' sign that a name is not a node time. "240315093000" gives "24-03-15 09:30:00", or
  // "2024-03-15 09:30:00" with the prefix "20".
  if (time.size() != kAdjustTimeLength) return {};
  return century + time.mid(0, 2) + u'-' + time.mid(2, 2) + u'-' + time.mid(4, 2) + u' ' + time.mid(6, 2) + u':' +
         time.mid(8, 2) + u':' + time.mid(10, 2);
}


}  // namespace

void SetFailMessageHandler(FailMessageHandler handler) { g_failMessageHandler = handler; }

// ---- Lists and lookups ----------------------------------------------------

void CKYR2ViewProjectData::AddOneTimeObject(CKYR2ViewOneTimeAdjustData* node) {
  // The list takes ownership, so the caller must not delete the node. The cached positions can
  // stay: appending moves no earlier node, and a lookup that misses the new id rebuilds them.
  if (node) m_arrNodes.emplace_back(node);
}

// Gives null for a function kind that has no compare list, so callers must test the result before
// using it.
std::vector<std::unique_ptr<CKYR2ViewOneTimeAdjustData>>* CKYR2ViewProjectData::CompareList(int functionKind) {
  switch (functionKind) {
    case NODEKIND_RANDOM_PATH: return &m_arrCompareArbitrary;
    case NODEKIND_TIME: return &m_arrCompareTime;
    case NODEKIND_CIRCLE: return &m_arrCompareCircle;
    default: return nullptr;
  }
}

const std::vector<std::unique_ptr<CKYR2ViewOneTimeAdjustData>>* CKYR2ViewProjectData::CompareList(
    int functionKind) const {
  // The cast is only there to share the switch. The other overload changes nothing, and the const
  // return type protects the list again.
  return const_cast<CKYR2ViewProjectData*>(this)->CompareList(functionKind);
}

// Ownership passes to the list only when the kind has one. For another kind nothing is stored and
// the node still belongs to the caller.
void CKYR2ViewProjectData::AddCompareOneTimeObject(CKYR2ViewOneTimeAdjustData* node, int functionKind) {
  auto* list = CompareList(functionKind);
  if (node && list) list->emplace_back(node);
}

void CKYR2ViewProjectData::SetFilePtrAndDataMap(CKYR2ViewOneTimeAdjustData* node) {
  if (!node) return;
  node->SetProjectFileOperateObject(&m_stgFile);
  node->SetOpenDataMap(NodeKindCodeTable);
}

// Looks a node up through a cached map from data id to list position. The cached position counts
// only if no id has changed since the map was built, the position is inside the list and the node
// there still bears the id. Otherwise the whole map is rebuilt, so asking for an unknown id costs
// a full walk each time. The mutex is needed because this const method rewrites the map.
CKYR2ViewOneTimeAdjustData* CKYR2ViewProjectData::FindListedNode(int dataId) const {
  std::lock_guard<std::mutex> lock(m_nodePositionsLock);
  // Read before the rebuild, so an id change counted while the map is being filled leaves the map
  // marked as stale for the next lookup.
  const std::uint64_t idChanges = CKYR2ViewOneTimeAdjustData::DataIdChanges();
  auto at = m_nodePositions.find(dataId);
  if (idChanges == m_nNodePositionsIdChanges && at != m_nodePositions.end() && at->second < m_arrNodes.size() &&
      m_arrNodes[at->second] && m_arrNodes[at->second]->GetNodeID() == dataId) {
    return m_arrNodes[at->second].get();
  }
  m_nodePositions.clear();
  m_nodePositions.reserve(m_arrNodes.size());
  m_nNodePositionsIdChanges = idChanges;
  for (std::size_t i = 0; i < m_arrNodes.size(); ++i) {
    // try_emplace keeps the first position when two nodes share an id, so the node nearer the
    // front of the list is found.
    if (m_arrNodes[i]) m_nodePositions.try_emplace(m_arrNodes[i]->GetNodeID(), i);
  }
  at = m_nodePositions.find(dataId);
  return at != m_nodePositions.end() ? m_arrNodes[at->second].get() : nullptr;
}

// To be called after an erase from the node list, since the nodes behind the erased one move down
// and their cached positions no longer fit. It takes the same mutex as FindListedNode, so it must
// not be called with that mutex held.
void CKYR2ViewProjectData::ForgetNodePositions() {
  std::lock_guard<std::mutex> lock(m_nodePositionsLock);
  if (!m_nodePositions.empty()) m_nodePositions.clear();
}

CKYR2ViewOneTimeAdjustData* CKYR2ViewProjectData::GetOneTimeAdjustData(int dataId) const {
  return FindListedNode(dataId);
}

CKYR2ViewOneTimeAdjustData* CKYR2ViewProjectData::GetOneTimeAt(int index) const {
  if (index < 0 || index >= GetOneTimeCount()) return nullptr;
  return m_arrNodes[static_cast<std::size_t>(index)].get();
}

CKYR2ViewOneTimeAdjustData* CKYR2ViewProjectData::GetCompareOneTimeAdjustData(int dataId, int functionKind) const {
  const auto* list = CompareList(functionKind);
  if (!list) return nullptr;
  // The first match wins. CreateCompareOneTimeAdjustDataPtr starts all nodes of one function kind
  // with the same id, so with ids left unchanged the later ones are reachable by index only.
  for (const auto& node : *list) {
    if (node && node->GetNodeID() == dataId) return node.get();
  }
  return nullptr;
}

int CKYR2ViewProjectData::GetCompareCount(int functionKind) const {
  const auto* list = CompareList(functionKind);
  return list ? static_cast<int>(list->size()) : 0;
}

int CKYR2ViewProjectData::IsCompareProject(int functionKind) const {
  const auto* list = CompareList(functionKind);
  return list && list->empty() ? 0 : 1;
}

int CKYR2ViewProjectData::GetAllParamsOneTimePtr(int dataId, QList<CKYR2ViewOneTimeAdjustData*>& out) const {
  // A negative id returns before the list is cleared, so the caller's old entries survive; with
  // any other id they are gone even when the result is -1.
  if (dataId < 0) return -1;
  out.clear();
  const CKYR2ViewOneTimeAdjustData* node = GetOneTimeAdjustData(dataId);
  if (!node) return -1;
  const int paramType = node->GetParamType();
  if (paramType == -1) return -1;
  const QString axis = node->GetAxisName(0);
  // Walks from the back, so the node added last comes first, and the node asked for is itself
  // among the results. A null entry ends the walk with -1 and may leave a partly filled list, so
  // the result must be checked before the list is used.
  for (auto it = m_arrNodes.rbegin(); it != m_arrNodes.rend(); ++it) {
    if (!*it) return -1;
    if ((*it)->GetParamType() == paramType && (*it)->GetAxisName(0) == axis) out.append(it->get());
  }
  return paramType;
}

int CKYR2ViewProjectData::OpenNodeData(int dataId) {
  CKYR2ViewOneTimeAdjustData* node = FindListedNode(dataId);
  return node ? node->OpenAdjustData(1) : 1;
}

void CKYR2ViewProjectData::SetProjectMaxNodeID() {
  for (const auto& node : m_arrNodes) {
    // The maximum is only ever raised here. Deleting the node with the highest number does not
    // free that number again.
    if (node) m_nMaxNodeID = std::max(m_nMaxNodeID, node->GetShowNodeID());
  }
}

// ---- Names and times ------------------------------------------------------

QString CKYR2ViewProjectData::GetMatchFunctionNodeName(const QString& kindName) {
  if (kindName.isEmpty()) return {};
  // The row with code -1 ends the table and must stay last. An unknown kind gives an empty text,
  // which BuildFileFailMessage replaces with the stored kind name.
  for (const OpenDataMap* row = NodeKindTextTable; row->Code != -1; ++row) {
    if (kindName == QStringView(row->Name)) return LangText(static_cast<std::uint32_t>(row->Code));
  }
  return {};
}

QString CKYR2ViewProjectData::GetTransitonTimeNodeName(const QString& time) {
  return FormatTime(time, QStringLiteral("20"));
}

QString CKYR2ViewProjectData::GetTimeData(const QString& time) { return FormatTime(time, QString()); }

// ---- Opening --------------------------------------------------------------

int CKYR2ViewProjectData::ReadNodeSerialNumber(_Node* nodeStorage, QString& serial) {
  _Node* stream = m_stgFile.GetChild(QStringLiteral("NodeSerialNumber"), nodeStorage);
  // OpenAllAdjustNode looks for the stream before it calls this, so there a 0 means that the
  // stream exists but could not be read. The serial is written only on success.
  if (!stream) return 0;
  std::array<std::uint8_t, kSerialBufferSize> buffer{};
  std::uint32_t length = 0;
  // The container refuses a stream that does not fit with its zero byte.
  if (m_stgFile.Read(stream, buffer.data(), kSerialBufferSize, &length) != 0) return 0;
  const char* text = reinterpret_cast<const char*>(buffer.data());
  // The text ends at the first zero byte or at the length read, whichever comes first, so a stored
  // terminator does not become part of the serial number.
  serial = QString::fromLocal8Bit(text, static_cast<qsizetype>(strnlen(text, length)));
  return 1;
}

// The common start for new nodes: bound to this project's file, code table and motor data before
// anything is read or copied into them. They are all handed the same m_pNodeBuffer pointer, and
// none when it is null.
std::unique_ptr<CKYR2ViewOneTimeAdjustData> CKYR2ViewProjectData::MakeBoundNode() {
  auto node = std::make_unique<CKYR2ViewOneTimeAdjustData>(m_pNcSysInfo.get());
  SetFilePtrAndDataMap(node.get());
  if (m_pNodeBuffer) node->SetBuffer(reinterpret_cast<char*>(m_pNodeBuffer));
  node->SetDirverMotorData(m_pDirveMotorData);
  return node;
}

// Takes ownership of the node. The binding is done here again because a caller may pass a node
// that did not come from MakeBoundNode, as the template project does.
void CKYR2ViewProjectData::SetOpenOneTimeBasicData(CKYR2ViewOneTimeAdjustData* node) {
  if (!node) return;
  SetFilePtrAndDataMap(node);
  if (m_pNodeBuffer) node->SetBuffer(reinterpret_cast<char*>(m_pNodeBuffer));
  m_arrNodes.emplace_back(node);
  for (int id : kOpenedStatusIds) node->SetDataStatus(id, 0, 0);
}

// A node is dropped at open when one of its stored curve settings uses a
// curve deal that needs the developer mode and the mode is off. The curve
// deals come with the curve settings of a node; until a node can name one,
// every node is valid in every mode.
int CKYR2ViewProjectData::IsOpenInvalidDevelopNode(CKYR2ViewOneTimeAdjustData* node, int developerMode) const {
  const int needed = -1;
  return node && needed == 1 && developerMode != 1 ? 1 : 0;
}

// Opens every node storage under one kind. A node that cannot be read does not make the result 0:
// it is noted in m_arrOpenFailNodes as "kind-name", and the loop goes on. The result is 0 only
// when no further data id can be given out, and the nodes opened until then stay in the list.
int CKYR2ViewProjectData::OpenAllAdjustNode(const QString& kindName) {
  const int nodeType = GetDataType(kindName);
  _Node* kind = m_stgFile.GetChild(kindName, nullptr);
  QStringList names;
  // A stream has no pStg. It leaves the name list empty and so falls into the failure branch
  // below.
  if (kind && kind->pStg) m_stgFile.GetChildList(kind, names);
  // A root element this version does not know, a stream, or an empty kind
  // storage is kept in the file as it is and named in the message.
  if (nodeType < kNodeMeasureCircle || nodeType > kNodeOptionOrg || names.isEmpty()) {
    m_arrOpenFailNodes.append(kindName);
    return 1;
  }
  int developerMode = 0;
  if (m_pIniDataFile) {
    bool ok = false;
    developerMode = m_pIniDataFile->GetValue(QStringLiteral("ADVANCE"), QStringLiteral("DEVELOPER_MODE")).toInt(&ok);
    if (!ok) developerMode = 0;
  }
  for (const QString& name : names) {
    const QString failure = kindName + u'-' + name;
    _Node* storage = m_stgFile.GetChild(name, kind);
    const QString time = GetTimeData(name);
    if (!storage || !storage->pStg || time.isEmpty()) {
      m_arrOpenFailNodes.append(failure);
      continue;
    }
    QString axis = GetNodeData(QStringLiteral("AdjustAxisName"), storage);
    if (m_stgFile.GetChild(QStringLiteral("NodeSerialNumber"), storage)) {
      QString serial;
      if (!ReadNodeSerialNumber(storage, serial)) {
        m_arrOpenFailNodes.append(failure);
        continue;
      }
      // Joins the two parts into the form the earlier layout stores in one text: axis "X" and
      // serial "12" become "X_12".
      axis += u'_' + serial;
    } else {
      // The earlier layout keeps the serial number at the end of the axis text.
      const qsizetype underscore = axis.lastIndexOf(u'_');
      // Needs at least one character behind the underscore. "X_12" has it at 1, below 3, so "12"
      // is written to its own stream, while "X" and "X_" write nothing. The axis text itself stays
      // "X_12". Opening a project in the earlier layout therefore also writes to its file.
      if (underscore >= 0 && underscore < axis.size() - 1) {
        SaveDataToDisk(QStringLiteral("NodeSerialNumber"), storage, axis.mid(underscore + 1), 1);
      }
    }
    if (axis.isEmpty()) {
      m_arrOpenFailNodes.append(failure);
      continue;
    }
    // At either value the counter cannot be used: INT_MAX would overflow on the increment below.
    if (m_nLastDataID == -1 || m_nLastDataID == INT_MAX) return 0;
    std::unique_ptr<CKYR2ViewOneTimeAdjustData> node = MakeBoundNode();
    ++m_nLastDataID;
    const QString display = axis + QStringLiteral(" (") + time + u')';
    node->SetOnetimeBasicInfo(m_nLastDataID, nodeType, display, &m_stVersionInfo);
    // From here the list owns the node, and raw is only borrowed. It must not be used after the
    // pop_back below.
    CKYR2ViewOneTimeAdjustData* raw = node.release();
    SetOpenOneTimeBasicData(raw);
    const int opened = raw->OpenAdjustData(2);
    // A developer-only node is dropped without a failure: it is not meant to be shown.
    if (!opened || IsOpenInvalidDevelopNode(raw, developerMode)) {
      if (!opened) m_arrOpenFailNodes.append(failure);
      // The node was appended last, so pop_back removes and destroys exactly this one. The id is
      // then given back, which keeps the ids of the opened nodes consecutive.
      m_arrNodes.pop_back();
      ForgetNodePositions();
      --m_nLastDataID;
      continue;
    }
    m_arrNodeInfo.append(_stALLNodeInfo{display, raw->GetNodeFuncType()});
    ++m_nMaxNodeID;
  }
  return 1;
}

QString CKYR2ViewProjectData::BuildFileFailMessage(const QString& path) const {
  if (m_arrOpenFailNodes.isEmpty()) return {};
  QStringList lines;
  for (qsizetype i = 0; i < m_arrOpenFailNodes.size(); ++i) {
    const QString& entry = m_arrOpenFailNodes[i];
    // Undoes the "kind-name" form built by OpenAllAdjustNode. An entry without a dash stands for a
    // whole kind and has no node part, so its time stays empty.
    const qsizetype dash = entry.indexOf(u'-');
    const QString kindPart = dash < 0 ? entry : entry.left(dash);
    const QString nodePart = dash < 0 ? QString() : entry.mid(dash + 1);
    // An element that is not a node of a known kind is named as it is stored.
    QString title = GetMatchFunctionNodeName(kindPart);
    if (title.isEmpty()) title = kindPart;
    QString time = GetTransitonTimeNodeName(nodePart);
    if (time.isEmpty()) time = nodePart;
    lines.append(FillFields(LangText(20625, "%d. %s %s"), {QString::number(i + 1), time, title}));
  }
  // The later of the two separators wins, so paths in either style work. With neither, both
  // searches give -1 and the file name is the whole path.
  const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
  const QString fileName = path.mid(slash + 1);
  return FillFields(LangText(14118, "Some data of project %s could not be read:\n%s"), {fileName, lines.join(u'\n')});
}

void CKYR2ViewProjectData::SetFileFailMessage(const QString& path) const {
  const QString message = BuildFileFailMessage(path);
  if (message.isEmpty()) return;
  // Loaded once, so the pointer tested is the pointer called even if another thread replaces the
  // handler in between.
  if (FailMessageHandler handler = g_failMessageHandler.load()) {
    handler(message);
    return;
  }
  // The message goes in as an argument, not as the format, so a percent sign in a file name is not
  // read as a field.
  CZWDebugger::InitInstance(0, QString())->Write("FAILED: open nodes: %s", message.toUtf8().constData());
}

// ---- Creating, copying, deleting ------------------------------------------

QString CKYR2ViewProjectData::FreeStorageName(const QString& wanted, const QString& parentName, int nodeType) const {
  auto* self = const_cast<CKYR2ViewProjectData*>(this);
  _Node* parent = self->m_stgFile.GetChild(parentName, nullptr);
  // A name of the wrong length counts as used, which forces a new one. Both the file and the lists
  // in memory are searched, because a node added since the last save has no storage in the file
  // yet. Type 0 selects the ALL.PRM records instead of the nodes.
  auto used = [&](const QString& name) {
    if (name.size() != kAdjustTimeLength) return true;
    if (parent && self->m_stgFile.GetChild(name, parent)) return true;
    if (nodeType == 0) {
      for (const auto& record : m_arrAllPrm) {
        if (record && record->StorageName == name) return true;
      }
      return false;
    }
    for (const auto& node : m_arrNodes) {
      if (node && node->GetNodeType() == nodeType && node->GetAdjustTime() == name) return true;
    }
    return false;
  };
  if (!used(wanted)) return wanted;
  QString now = GetCurrentTimeText();
  // GetCurrentTimeText gives "24-03-15 09:30:00"; without its separators that is the 12-character
  // storage form "240315093000".
  now.remove(u'-');
  now.remove(u' ');
  now.remove(u':');
  QDateTime moment = QDateTime::fromString(now, QStringLiteral("yyMMddHHmmss"));
  if (!moment.isValid()) moment = QDateTime::currentDateTime();
  QString name = moment.toString(QStringLiteral("yyMMddHHmmss"));
  // Stepping the date and time, not the digits, carries correctly: after a used "240315093059"
  // comes "240315093100".
  while (used(name)) {
    moment = moment.addSecs(1);
    name = moment.toString(QStringLiteral("yyMMddHHmmss"));
  }
  return name;
}

CKYR2ViewOneTimeAdjustData* CKYR2ViewProjectData::CreateOneTimeAdjustData(const _stNodeMsg& msg) {
  if (msg.FunctionKind <= 0 || msg.FunctionKind == NODEKIND_ALL_PRM) return nullptr;
  CKYR2ViewOneTimeAdjustData* source = GetOneTimeAdjustData(msg.DataID);
  if (!source) return nullptr;
  // The source is opened first, so that DeepCopy finds its data. Unlike CopyNodeData, this method
  // sets no new data id and picks no free storage name for the copy.
  source->OpenAdjustData(3);
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> copy = MakeBoundNode();
  copy->DeepCopy(source, -1);
  copy->InitSaveDataStatus();
  CKYR2ViewOneTimeAdjustData* raw = copy.release();
  m_arrNodes.emplace_back(raw);
  return raw;
}

int CKYR2ViewProjectData::CopyNodeData(CKYR2ViewProjectData* source, const _stNodeMsg& msg, int& nextId,
                                       int& functionKind, QString& displayText) {
  // Copies one node or ALL.PRM record from another project into this one. nextId is used for the
  // copy and moves on only at success, so a failed copy uses up no id. The other output arguments
  // are also left alone on failure.
  if (!source || msg.FunctionKind <= 0) return 0;
  QString time;
  if (msg.FunctionKind == NODEKIND_ALL_PRM) {
    std::unique_ptr<_stAllPRM> record;
    NewAllPrmConstruct(record);
    if (!source->CopyAllPrmData(msg.DataID, *record) || record->ID != msg.DataID) return 0;
    record->ID = nextId;
    // Two records of one storage name would share one storage of the file.
    record->StorageName = FreeStorageName(record->StorageName, QStringLiteral("AllPrm"), 0);
    functionKind = NODEKIND_ALL_PRM;
    displayText = record->AllPrmNodeName.isEmpty() ? QStringLiteral("ALL.PRM") : record->AllPrmNodeName;
    // The name and time are read before the record is moved away in the next step.
    time = GetTimeData(record->StorageName);
    AddAllPrmInfo(std::move(record));
  } else {
    CKYR2ViewOneTimeAdjustData* node = source->GetOneTimeAdjustData(msg.DataID);
    if (!node) return 0;
    node->OpenAdjustData(3);
    std::unique_ptr<CKYR2ViewOneTimeAdjustData> copy = MakeBoundNode();
    copy->DeepCopy(node, -1);
    copy->SetDataID(nextId);
    // Two nodes of one adjust time would share one storage of the file.
    const QString kindName = CKYR2ViewOneTimeAdjustData::GetKindStorageName(copy->GetNodeType());
    const QString adjustTime = FreeStorageName(copy->GetAdjustTime(), kindName, copy->GetNodeType());
    if (adjustTime != copy->GetAdjustTime()) {
      // The new time is set through the name, as text in brackets behind it. This must come before
      // the display text and time are read below, or they would show the source's time.
      copy->SetAdjustBasicInfo(nextId, copy->GetNodeName(1) + u'(' + adjustTime + u')');
    }
    copy->InitSaveDataStatus();
    displayText = copy->GetNodeName(1);
    time = GetTimeData(copy->GetAdjustTime());
    functionKind = copy->GetNodeFuncType();
    m_arrNodes.push_back(std::move(copy));
  }
  ++nextId;
  if (!time.isEmpty()) displayText = displayText + QStringLiteral(" (") + kTimeMark + time + kTimeMark + u')';
  return 1;
}

// Fixed ids by function kind: 65536, 16777216 and 268435456. 0 means that the kind has no compare
// list.
int CKYR2ViewProjectData::GetCompareNodeDataID(int functionKind) {
  switch (functionKind) {
    case NODEKIND_RANDOM_PATH: return 0x10000;
    case NODEKIND_TIME: return 0x1000000;
    case NODEKIND_CIRCLE: return 0x10000000;
    default: return 0;
  }
}

// Who owns the result depends on the kind. For the three compare kinds the project's list does,
// and the caller only borrows the pointer; for another kind the caller gets an unlisted node
// without created data and must delete it.
CKYR2ViewOneTimeAdjustData* CKYR2ViewProjectData::CreateCompareOneTimeAdjustDataPtr(int functionKind) {
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> node = MakeBoundNode();
  int nodeType = 0;
  std::uint32_t title = 0;
  switch (functionKind) {
    case NODEKIND_RANDOM_PATH: nodeType = kNodeCompareRandomPath; title = 17623; break;
    case NODEKIND_TIME: nodeType = kNodeCompareTime; title = 17624; break;
    case NODEKIND_CIRCLE: nodeType = kNodeCompareCircle; title = 17625; break;
    default: return node.release();  // belongs to the caller
  }
  node->CreateAdjustDataObject(nodeType);
  if (_stAllChCurveSettings* settings = node->GetCurveSettings(CURVE_TIME)) settings->CurveTitle = LangText(title);
  node->SetAdjustBasicInfo(GetCompareNodeDataID(functionKind), QString());
  CKYR2ViewOneTimeAdjustData* raw = node.release();
  AddCompareOneTimeObject(raw, functionKind);
  return raw;
}

int CKYR2ViewProjectData::RemoveCompareOneTime(int index, int functionKind) {
  auto* list = CompareList(functionKind);
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return 0;
  // Destroys the node and moves the later ones down by one, so pointers to it and higher indexes
  // kept by a caller become invalid.
  list->erase(list->begin() + index);
  return 1;
}

int CKYR2ViewProjectData::ModifyMeasureSetting(CKYR2ViewOneTimeAdjustData* node) {
  if (!node) return 0;
  // Set again on each call, because a node may have been built with other NC information or with
  // none.
  node->SetNcInfo(m_pNcSysInfo.get());
  return node->ModifyMeasureSetting();
}

void CKYR2ViewProjectData::DeleteOneTimeObject(CKYR2ViewOneTimeAdjustData* node) {
  auto it = std::find_if(m_arrNodes.begin(), m_arrNodes.end(), [node](const auto& n) { return n.get() == node; });
  // The null test matters because a null entry in the list would compare equal to a null argument.
  // After the erase the caller's pointer is dangling.
  if (node && it != m_arrNodes.end()) {
    m_arrNodes.erase(it);
    ForgetNodePositions();
  }
}

// The result is 1 even when no node has the id. 0 is given for the id -1, for an empty list and
// for a null entry met before the match.
int CKYR2ViewProjectData::DeleteNodeInfo(int dataId) {
  if (dataId == -1 || m_arrNodes.empty()) return 0;
  for (auto it = m_arrNodes.begin(); it != m_arrNodes.end(); ++it) {
    if (!*it) return 0;
    if ((*it)->GetNodeID() == dataId) {
      m_arrNodes.erase(it);
      ForgetNodePositions();
      // The erase invalidates the iterator, so the loop must end here.
      break;
    }
  }
  return 1;
}

// ---- Saving ---------------------------------------------------------------

int CKYR2ViewProjectData::SaveAllAdjustedInfo(int commit) {
  // Saving stops at the first node that fails. The nodes before it have already gone through
  // SaveAdjustData, so a result of 0 does not mean that nothing was written.
  QString ncType = m_pNcSysInfo ? m_pNcSysInfo->NCType : QString();
  for (const auto& node : m_arrNodes) {
    if (!node) return 0;
    node->SetProjectFileOperateObject(&m_stgFile);
    node->SetOpenDataMap(NodeKindCodeTable);
    node->SetDataChangePtr(&m_nDataChangeStatus);
    if (!node->SaveAdjustData(&ncType, commit, 0)) return 0;
  }
  return 1;
}
