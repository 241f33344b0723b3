#pragma once
// CKYR2ViewProjectData: one open project file with its NC system
// information: creating, opening, saving, saving under a new name and
// closing it; the version block "SWVer" and the zip flag "ZIP"; the
// project-level data-status map; the NC basic information "NCBasicInfo"
// with its save worker; the axis-name services.
//
// The project owns its data nodes (one per node storage opened from the
// file, or created, duplicated, copied and imported later), three lists of
// compare nodes that are never stored, and its ALL.PRM parameter nodes,
// whose parameter text is read from the file on first use. Data IDs are
// given at open in the order the open visits the file: the root's children
// in the container's order, and inside "AllPrm" and each kind storage their
// children in the container's order.
//
// An element of the file that this version cannot read (an unknown root
// element, a kind storage that is empty, a node storage whose name is not an
// adjust time or whose identity or contents are unreadable, an empty
// "AllPrm") is skipped and named in the failed-node list; it stays in the
// file untouched. Only an empty root or an unreadable version block makes
// the open fail.
//
// Threads: everything runs on the owner's thread except the
// NC-basic-information save worker, which writes a copy of the NC record
// taken when it starts, under the container's lock. The status map and the
// changed flag are guarded; closing, saving under a new name and the
// destructor wait for a running worker. The worker posts
// WM_NC_BASIC_INFO_SAVED to the main window when it is done.

#include "KYR2VIEWStgDataFile.h"
#include "NcSysRecords.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

class CKYR2IniDataFile;
class CKYR2ViewOneTimeAdjustData;
struct _stDirveMotorData;
struct _stAtsIniInfo;

// Data-status id of the ALL.PRM node n: kStatusAllPrmBase + n.
inline constexpr int kStatusAllPrmBase = 0x10001001;

// Shows the failed-node message of a project (the GUI installs a message
// box); without one the message goes to the application log.
using FailMessageHandler = void (*)(const QString& message);
void SetFailMessageHandler(FailMessageHandler handler);

// Project-level data-status ids; statuses 2 new, 1 changed, 0 saved.
inline constexpr int kStatusVersionBlock = 0x10000008;
inline constexpr int kStatusNcBasicInfo = 0x10000009;
inline constexpr int kStatusZipFlag = 0x10000010;

// Sizes of the data manager's scratch buffers that a project borrows.
inline constexpr std::uint32_t kSharedBufferSize = 0x1400000;   // 20 MiB, for data nodes
inline constexpr std::uint32_t kProjectBufferSize = 0x500000;   // 5 MiB, for project-level streams

// The field that a stored NC key fills: kind 0 integer, 1 text, 4 axis record.
using NcBasicField = std::variant<std::monostate, int*, QString*, _stAxisBasicInfo*>;

class CKYR2ViewProjectData {
 public:
  CKYR2ViewProjectData();
  ~CKYR2ViewProjectData();
  CKYR2ViewProjectData(const CKYR2ViewProjectData&) = delete;
  CKYR2ViewProjectData& operator=(const CKYR2ViewProjectData&) = delete;

  // Life cycle: 1 done, 0 failed.
  int NewProject(const QString& path, std::unique_ptr<_stNcSysInfo> info, int projectId);
  int OpenProject(const QString& path, int projectId, std::uint32_t* result);
  // Opens for looking only: the file is read, never changed (nor its mode).
  int OpenProjectReadOnly(const QString& path, int projectId, std::uint32_t* result);
  int SaveProject();
  int SaveAsProject(const QString& newPath);
  // 1 when a project-level part is not saved, else 0; closes nothing.
  int CloseProject();
  // Waits for the worker, then releases the container's tree under its lock.
  void CloseFile();
  // Waits for a running NC-basic-information worker: its result, or -1 when
  // none ran since the last wait.
  int WaitNcBasicInfoSaved();

  QString GetVersion() const;
  int IsOpenHighVersionProject() const;
  int DataChangeSaveVersion();
  const _stVersionInfo& GetVersionInfo() const { return m_stVersionInfo; }
  int GetZipFlag() const { return m_nZipFlag; }

  void SetDataStatus(int id, int status, int changeFlag);
  // The status of an id, or nothing when the map has no entry.
  std::optional<int> GetDataStatus(int id) const;
  int GetDataChangeStatus() const;
  int IsSaveDataChanged(int kind) const;
  int IsDataSaveing() const { return m_nSaveState.load() == 1 ? 1 : 0; }
  const QString& GetFilePath() const { return m_strFilePath; }
  int GetProjectID() const { return m_nProjectID; }
  QString GetProjectName() const;
  void SetIniFleDataFile(CKYR2IniDataFile* ini);
  // The configuration file the data manager bound, null when none.
  CKYR2IniDataFile* GetInipFile() const { return m_pIniDataFile; }
  void SetDirverMotorData(_stDirveMotorData* table) { m_pDirveMotorData = table; }
  _stDirveMotorData* GetDirverMotorData() const { return m_pDirveMotorData; }
  // Borrows the data manager's buffers (kSharedBufferSize and
  // kProjectBufferSize bytes); a null shared buffer changes nothing.
  void SetBuffer(std::uint8_t* sharedBuffer, std::uint8_t* projectBuffer);
  CKYR2VIEWStgDataFile& GetStgDataFile() { return m_stgFile; }

  // NC basic information.
  _stNcSysInfo* GetNcSysInfo() const { return m_pNcSysInfo.get(); }
  int OpenNcBasicData();
  QString GetProjectIP() const;
  QString GetNCType() const;
  int GetNCModel() const;
  int IsDravikProject() const;
  int IsReadSampleEnable() const;
  void SetSubSysInfoToOneTime(std::uint32_t mask);
  static void AddDataToArray(const QString& name, const QString& value, QStringList& list);
  static void AddDataToArray(const QString& name, int value, QStringList& list);
  static int BuildAxisBasicInfo(const _stAxisBasicInfo* axis, QString& text);
  int IsAtsImportProject() const;
  int IsNCSAMPImportProject() const;

  // Axis-name services.
  int ParseAxisInfo(QList<_stAxisInfo>& out, const QStringList& labels) const;
  int GetDrivenAxisNo(int system, const QString& axisName) const;
  QString GetDrivenAxisCommandAxisName(int system, const QString& displayName) const;
  int GetAxisInfo(int system, int axis, _stSynAxisInfo& out) const;
  QString GetFullAxisName(int systemIndex, int axisIndex) const;
  QString GetAxisName(const QString& displayName) const;
  void GetSysAxisInfo(const QString& displayName, int& system, QString& axisName, QString& suffix) const;
  QString GetLastFrequencyRespondAxisName() const { return m_strLastFRAxisName; }
  void SetFrequencyRespondAxisName(const QString& name) { m_strLastFRAxisName = name; }

  // Elements skipped at opening, "<kind>-<node>" (or the root element's
  // name alone).
  const QStringList& GetOpenFailNodes() const { return m_arrOpenFailNodes; }

  // The code of a root element's name in NodeKindCodeTable, -1 when none.
  static int GetDataType(const QString& name);

  // Node registry. The project takes over every node handed to it.
  void AddOneTimeObject(CKYR2ViewOneTimeAdjustData* node);
  void AddCompareOneTimeObject(CKYR2ViewOneTimeAdjustData* node, int functionKind);
  void SetFilePtrAndDataMap(CKYR2ViewOneTimeAdjustData* node);
  CKYR2ViewOneTimeAdjustData* GetOneTimeAdjustData(int dataId) const;
  CKYR2ViewOneTimeAdjustData* GetCompareOneTimeAdjustData(int dataId, int functionKind) const;
  int GetOneTimeCount() const { return static_cast<int>(m_arrNodes.size()); }
  CKYR2ViewOneTimeAdjustData* GetOneTimeAt(int index) const;
  int GetCompareCount(int functionKind) const;
  // The node info list of the open (display text, function kind in ID).
  const QList<_stALLNodeInfo>* GetAllNodeInfo() const { return &m_arrNodeInfo; }
  int IsCompareProject(int functionKind) const;
  int GetAllParamsOneTimePtr(int dataId, QList<CKYR2ViewOneTimeAdjustData*>& out) const;
  QStringList GetNodeList() const { return {}; }
  QStringList GetProgramList() const { return {}; }
  int CreateNodeID() const { return 0; }
  int DeleteNode() const { return 0; }
  int ExportData() const { return 0; }
  int OpenNodeData(int dataId);
  void SetProjectMaxNodeID();
  int CreatMaxNodeID() { return ++m_nMaxNodeID; }
  int GetLastDataID() const { return m_nLastDataID; }
  // The failed-node message (empty when nothing failed) and its display.
  QString BuildFileFailMessage(const QString& path) const;
  void SetFileFailMessage(const QString& path) const;
  CKYR2ViewOneTimeAdjustData* CreateOneTimeAdjustData(const _stNodeMsg& msg);
  // Binds the node to this project's NC information and re-fits its
  // measurement settings to that NC: the node's answer, 0 for a null node.
  int ModifyMeasureSetting(CKYR2ViewOneTimeAdjustData* node);
  // Nodes made from imports (ProjectImportNodes.cpp), bound to this
  // project's file but not in its node list: the caller owns them. Null on
  // failure. CreateNCSAMPOnetime needs the project's NC information.
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> CreateNCSAMPOnetime();
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> CreateAtsOnetime(_stAtsIniInfo* info, int nodeType,
                                                               const QString& resultPath);
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> SetAtsAnnexOneTime(CKYR2ViewOneTimeAdjustData* first,
                                                                 CKYR2ViewOneTimeAdjustData* second, int nodeType);
  int CopyNodeData(CKYR2ViewProjectData* source, const _stNodeMsg& msg, int& nextId, int& functionKind,
                   QString& displayText);
  CKYR2ViewOneTimeAdjustData* CreateCompareOneTimeAdjustDataPtr(int functionKind);
  // The data ID of the compare node of a compare kind (7, 4, 5); 0 for another kind.
  static int GetCompareNodeDataID(int functionKind);
  int RemoveCompareOneTime(int index, int functionKind);
  void DeleteOneTimeObject(CKYR2ViewOneTimeAdjustData* node);
  int DeleteNodeInfo(int dataId);
  static QString GetMatchFunctionNodeName(const QString& kindName);
  static QString GetTransitonTimeNodeName(const QString& time);
  static QString GetTimeData(const QString& time);

  // ALL.PRM nodes.
  static void NewAllPrmConstruct(std::unique_ptr<_stAllPRM>& record);
  // Takes the record over (a null one adds nothing; a storage name another
  // record or element holds becomes the next free time) and saves the last
  // record of the list at once.
  int AddAllPrmInfo(std::unique_ptr<_stAllPRM> record);
  // The storage name of an ALL.PRM node from its node name: the time in
  // its parentheses as YYMMDDhhmmss.
  static QString AllPrmStorageName(const QString& nodeName);
  int GetAllPrmData(int nodeId, _stAllPRM& out);
  int CopyAllPrmData(int nodeId, _stAllPRM& out);
  int DeleteAllPrmNodeInfo(int nodeId);
  int GetAllPrmCount() const { return static_cast<int>(m_arrAllPrm.size()); }
  const _stAllPRM* GetAllPrmAt(int index) const;
  int IsReadAllPrm() const;
  int IsShowAllPrm() const;
  void GetParamReadShowFlag(QString& read, QString& show) const;

 protected:
  friend class CKYR2ViewTempletProjectData;  // drives the embedded project of the template file
  int SaveVersion(int flag);
  int DealWithSWVer();
  int OpenVersionInfo();
  int ParseVersionInfo(const QString& text);
  static void ConversionVersionNumber(QString& text);
  void GetConfigZipFlag();
  int SaveZipFlag();
  int GetSavedZipFlag();
  void SetDataChangeStatus(int value);

  // Writes the record; marks the NC information saved only when it has not
  // been marked changed since `generation` (the count of changes the
  // snapshot was taken at), so that a change made while the worker writes
  // is written by the next save.
  int SaveNCBasicInfo(const _stNcSysInfo& info, std::uint64_t generation);
  int OpenNcBasicInfo();
  int SaveAdjustedInfo(const QStringList& list, _Node* parent);
  int SaveDataToDisk(const QString& name, _Node* parent, const QString& value, int commit);
  QString GetNodeData(const QString& name, _Node* parent);
  static int ParseValue(const QString& text, QStringList& values, int keyed, QStringList* names,
                        const QString& separator);
  NcBasicField GetNCBasicPValue(const QString& key, int& kind, _stAxisBasicInfo* axis);
  static void SetData(const NcBasicField& field, const QString& text);
  static int SetStAxisBasicData(_stAxisBasicInfo* axis, const QString& text);

  // Opens every node stored under one root element (see the class comment
  // for what is skipped); 0 only when the data ID counter is exhausted.
  int OpenAllAdjustNode(const QString& kindName);
  void SetOpenOneTimeBasicData(CKYR2ViewOneTimeAdjustData* node);
  int IsOpenInvalidDevelopNode(CKYR2ViewOneTimeAdjustData* node, int developerMode) const;
  int SaveAllAdjustedInfo(int commit);
  int SaveAllPrm(int index);
  int OpenAllPrmNode();
  // Reads the parameter text of an ALL.PRM element into data; 0 on failure.
  int ReadAllPrmText(const QString& storageName, QByteArray& data, int& length);
  // The "NodeSerialNumber" stream of a node storage, read into a 256-byte
  // buffer: 1, or 0 when it is missing or does not fit.
  int ReadNodeSerialNumber(_Node* nodeStorage, QString& serial);
  void Release();

 private:
  void StartNcBasicInfoWorker();
  int OpenProjectFile(const QString& path, int projectId, std::uint32_t* result, bool readOnly);
  int OpenRootElement(const QString& name);
  int ReadAxisCounts(_stNcSysInfo& info, _Node* storage);
  // The visited axis records of part system index s: at most min(count, list size).
  int VisitedAxisCount(int systemIndex) const;
  const AxisBasicInfoList* SystemAxisList(int systemIndex) const;
  std::vector<std::unique_ptr<CKYR2ViewOneTimeAdjustData>>* CompareList(int functionKind);
  const std::vector<std::unique_ptr<CKYR2ViewOneTimeAdjustData>>* CompareList(int functionKind) const;
  // A node bound to this project's NC information, container, kind table and buffer.
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> MakeBoundNode();
  // The first listed node of the data ID, or null.
  CKYR2ViewOneTimeAdjustData* FindListedNode(int dataId) const;
  // Called whenever nodes leave m_arrNodes.
  void ForgetNodePositions();
  // A storage name under the parent storage that no element and no listed
  // node uses: the wanted one, else the current time counted on by seconds.
  QString FreeStorageName(const QString& wanted, const QString& parentName, int nodeType) const;

  std::unique_ptr<_stNcSysInfo> m_pNcSysInfo;
  int m_nZipFlag = 0;
  _stVersionInfo m_stVersionInfo;
  int m_nProjectID = -1;
  QString m_strFilePath;
  std::uint8_t* m_pNodeBuffer = nullptr;     // borrowed
  std::uint8_t* m_pProjectBuffer = nullptr;  // borrowed
  CKYR2VIEWStgDataFile m_stgFile;
  int m_nDataChangeStatus = 0;
  QMap<int, int> m_mapDataStatus;
  mutable std::mutex m_statusLock;  // guards the status map, the changed flag and the change count
  std::uint64_t m_nNcInfoChanges = 0;  // times the NC information was marked not saved
  CKYR2IniDataFile* m_pIniDataFile = nullptr;  // borrowed
  QString m_strLastFRAxisName;
  QStringList m_arrOpenFailNodes;
  std::vector<std::unique_ptr<CKYR2ViewOneTimeAdjustData>> m_arrNodes;
  // Where each data ID stands in m_arrNodes (the first node of it), so that
  // finding the nodes of a project one by one costs O(n), not O(n^2). Taken
  // again at a miss, after a node left the list, and after any data ID
  // changed; nodes appended meanwhile stand behind every noted one.
  mutable std::unordered_map<int, std::size_t> m_nodePositions;
  mutable std::uint64_t m_nNodePositionsIdChanges = 0;  // DataIdChanges() when they were taken
  mutable std::mutex m_nodePositionsLock;
  std::vector<std::unique_ptr<CKYR2ViewOneTimeAdjustData>> m_arrCompareArbitrary;
  std::vector<std::unique_ptr<CKYR2ViewOneTimeAdjustData>> m_arrCompareTime;
  std::vector<std::unique_ptr<CKYR2ViewOneTimeAdjustData>> m_arrCompareCircle;
  std::vector<std::unique_ptr<_stAllPRM>> m_arrAllPrm;
  QList<_stALLNodeInfo> m_arrNodeInfo;
  int m_nLastDataID = 0;
  int m_nMaxNodeID = 0;
  std::atomic<int> m_nSaveState{2};
  // A save failed after writing some of its parts: they wait in the file for
  // the commit of a later save, and the project counts as unsaved.
  std::atomic<bool> m_bCommitPending{false};
  _stDirveMotorData* m_pDirveMotorData = nullptr;  // borrowed
  std::thread m_ncInfoWorker;
  std::atomic<bool> m_bNcInfoWorkerDone{true};
  std::atomic<int> m_nNcInfoWorkerResult{-1};
};
