#pragma once
// CKYR2ViewDataMng: the entry point of the data model, one per process. It
// owns the open projects (by project ID), the configuration file, the
// data-base file, the UTF-8 configuration copy, the drive and motor table,
// the units and two scratch buffers that it lends to every reader of
// project data; it finds the folders and files the data model lives in.
//
// Project IDs start at 1; every NewProject and OpenProject takes the next
// number; a failed NewProject gives it back, a failed OpenProject does not.
// The data manager takes no lock of its own: callers use it from one
// thread.
//
// The measurement-setting template "KYR2samptemp.nst" lives in the data
// folder. It is made at construction when missing and opened on demand; a
// file that does not read as a template is kept under a stamped name beside
// it ("KYR2samptemp_<yyyymmddhhmmss>.nst", named in the log) and a new one
// takes its place.

#include "DriveMotorTable.h"
#include "KYR2IniDataFile.h"
#include "KYR2VIEWStgDataFile.h"
#include "KYR2ViewProjectData.h"
#include "KYR2ViewTempletProjectData.h"
#include "NcSysRecords.h"
#include "UTF8ConfigCopy.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class CKYR2ViewDataMng {
 public:
  CKYR2ViewDataMng();
  ~CKYR2ViewDataMng();
  CKYR2ViewDataMng(const CKYR2ViewDataMng&) = delete;
  CKYR2ViewDataMng& operator=(const CKYR2ViewDataMng&) = delete;

  // Makes the configuration and data-base objects that do not exist yet.
  void Initialize();
  CKYR2IniDataFile* GetIniDataFile() const { return m_pIniDataFile.get(); }
  CKYR2IniDataFile* GetDataBaseFile() const { return m_pDataBaseFile.get(); }
  _stDirveMotorData* GetDirverMotorData() { return &m_DirveMotorData; }
  _stUnitInfo& GetUnitInfo() { return m_stUnitInfo; }

  // Projects: IDs, or -1.
  int NewProject(const QString& path, std::unique_ptr<_stNcSysInfo> info);
  int OpenProject(const QString& path, std::uint32_t* result);
  // The same for looking only: the file is never changed, nor its mode.
  int OpenProjectReadOnly(const QString& path, std::uint32_t* result);
  int CloseProject(int projectId);
  int CloseAllProject();
  int SaveProject(int projectId);
  int SaveAllProject();
  int SaveAsProject(const QString& newPath, int projectId);
  void DeleteProData(int all, int projectId);
  CKYR2ViewProjectData* GetProjectDataPointer(int projectId) const;
  int GetProjectNumber() const { return static_cast<int>(m_arrProjects.size()); }
  QString GetProjectIP(int projectId) const;
  _stNcSysInfo* GetProjectNCSysInfo(int projectId) const;
  // Kind 0 main axes, 1 axes with SyncType 3, 2 axes of type 0, 3 of type 1; -1 otherwise.
  int GetAxisCount(int projectId, int kind) const;
  int IsSaveDataChanged(int projectId, int kind) const;
  int IsDataSaveing(int projectId) const;

  // Data nodes: function kinds 3-7 the project's nodes, 9, 10, 11 its
  // compare nodes of the compare kinds 7, 4, 5; null otherwise.
  CKYR2ViewOneTimeAdjustData* GetOneTimeAdjustDataPtr(int projectId, int functionKind, int dataId) const;
  // Compare nodes of the compare kinds 7 (arbitrary path), 4 (time) and 5
  // (circle): the first open project with one answers.
  CKYR2ViewOneTimeAdjustData* GetCompareOneTimeAdjustDataPtr(int compareKind) const;
  // Removes and frees the first compare node of the kind of every project.
  void DelCompareOneTimeAdjustDataPtr(int compareKind);
  int IsCompareNodeExist(int compareKind) const;
  // Re-fits the node's measurement settings to the project's NC: the
  // node's answer, 0 without the project or the node.
  int ModifyMeasureSetting(CKYR2ViewOneTimeAdjustData* node, int projectId);

  // The measurement-setting template: 1 when the file is usable (made when
  // missing); 1 when the template is open (opened once); the node of a
  // node type, null while the template is not usable.
  int InitSamplingSettingTemplateFile();
  int OpenMeasureSettingTemplate();
  CKYR2ViewOneTimeAdjustData* GetTempletOneTimeAdjustDataPtr(int nodeType);
  void GetNodes(std::uint32_t parentId, int elementType, QStringList& names) const;

  // Scratch buffers, cleared on every call; the same two buffers for every caller.
  std::uint8_t* GetTempBuffer();
  std::uint8_t** GetDoublePtrTempBuffer();
  std::uint8_t* GetProjectTempBuffer();

  // Files and folders.
  static QString GetProgramFolderPath();
  static QString GetDataPath();
  // The user's "KYR2Config.ini", made from the shipped one beside the
  // programs at the first start (UserConfiguration.h), else empty; with the
  // read-write test a file that does not open for reading and writing
  // counts as none.
  static QString GetConfigFilePath(bool readWriteTest);
  // "KYR2.db" beside the configuration file, created empty when missing;
  // empty when there is no configuration file or it cannot be opened.
  static QString GetDataBaseFilePath();
  // "KYR2samptemp.nst" in the data folder.
  static QString GetTempletFilePath();
  static bool IsConfigInProgramFolder();

  // The UTF-8 configuration copy.
  int SaveConfigInfoUTF8(const QString& section, const QString& key, const QString& value);
  QString ReadConfigInfoUTF8(const QString& section, const QString& key);

  // Display switches of the configuration.
  int IsDispStartWizard();
  void SetDispStartWizard(int show);
  int GetCurveDetailInfo(QString& text);
  int IsDispCurveDetailInfo(int kind);
  void SetDispCurveDetailInfo(int kind, int on);
  int IsDispFrequenceMenuItem();
  void AllowDispFrequenceMenuItem(int allow);

  // Drive and motor table and units.
  int GetDirverIndex(const QList<_stDirverMotorInfo>& drives, const QString& firstName,
                     const QString& secondName) const;
  int GetDirverMotorIndex(const QString& name, const QList<_stDirverMotorInfo>& drives, int searchDrives,
                          int driveIndex, int firstForm) const;
  int GetUnitFromIni(int kind) const;
  void SetUnitToIni(int kind, int unit);

 protected:
  int ReadDriveMotorData(QList<QStringList>& lines);
  void InitDirverMotorData();
  void InitUnitInfo();

 private:
  int OpenProjectFile(const QString& path, std::uint32_t* result, bool readOnly);
  void EnsureBuffers();
  // Waits for the project's worker and releases its tree under its lock.
  static void ReleaseProject(CKYR2ViewProjectData& project);
  // The template project (made when missing) with the buffers, the
  // configuration and the drive and motor table bound.
  CKYR2ViewTempletProjectData& TempletProject();
  void BindTemplet(CKYR2ViewTempletProjectData& templet);
  // Renames a template file that does not read as one to a stamped name
  // beside it; 1 done.
  static int SetAsideTempletFile(const QString& path, std::uint32_t code);

  int m_nLastProjectID = 0;
  std::unique_ptr<CKYR2IniDataFile> m_pIniDataFile;
  std::unique_ptr<CKYR2IniDataFile> m_pDataBaseFile;
  std::unique_ptr<CKYR2UTF8ConfigCopy> m_pUTF8IniFile;
  std::vector<std::unique_ptr<CKYR2ViewProjectData>> m_arrProjects;
  _stDirveMotorData m_DirveMotorData;
  _stUnitInfo m_stUnitInfo;
  std::unique_ptr<std::uint8_t[]> m_tempBuffer;
  std::uint8_t* m_pTempBuffer = nullptr;  // the holder GetDoublePtrTempBuffer hands out
  std::unique_ptr<std::uint8_t[]> m_pProjectTempBuffer;
  std::unique_ptr<CKYR2ViewTempletProjectData> m_pTempletProject;
  int m_nTempletReady = 0;
  CKYR2VIEWStgDataFile m_stgFile;
};
