#pragma once
// CKYR2ViewProjectData: one open project file with its NC system
// information: creating, opening, saving, saving under a new name and
// closing it; the version block "SWVer" and the zip flag "ZIP"; the
// project-level data-status map; the NC basic information "NCBasicInfo"
// with its save worker; the axis-name services.
//
// Data nodes and ALL.PRM nodes are not held yet: a node-kind storage of the
// file is checked at opening and left in the file as it is, and "AllPrm" is
// left as it is.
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
#include <variant>

class CKYR2IniDataFile;
struct _stDirveMotorData;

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

  // Nodes whose storage failed the check at opening, "<kind>-<node>".
  const QStringList& GetOpenFailNodes() const { return m_arrOpenFailNodes; }

  // The code of a root element's name in NodeKindCodeTable, -1 when none.
  static int GetDataType(const QString& name);

 protected:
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

  // Checks one node-kind storage: known kind, not empty, node storages
  // named by a 12-character adjust time, each with an axis text and a
  // readable serial number. The nodes themselves are not read yet.
  int OpenAllAdjustNode(const QString& kindName);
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
  std::atomic<int> m_nSaveState{2};
  _stDirveMotorData* m_pDirveMotorData = nullptr;  // borrowed
  std::thread m_ncInfoWorker;
  std::atomic<bool> m_bNcInfoWorkerDone{true};
  std::atomic<int> m_nNcInfoWorkerResult{-1};
};
