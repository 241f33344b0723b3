// The data manager: open projects by ID, scratch buffers, configuration
// objects and the forwarders to the configuration, table and unit helpers.

#include "KYR2ViewDataMng.h"

#include "DisplayOptions.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "NodeKindTables.h"
#include "UserConfiguration.h"

#include <algorithm>
#include <cstring>

// Initialize has to run first because InitUnitInfo reads its units through m_pIniDataFile, which
// Initialize creates. The outcome of the template setup is kept in m_nTempletReady and does not
// stop construction.
CKYR2ViewDataMng::CKYR2ViewDataMng() {
  Initialize();
  m_nTempletReady = InitSamplingSettingTemplateFile();
  InitDirverMotorData();
  InitUnitInfo();
}

// Teardown runs from borrower to owner. Each project holds raw pointers to the configuration file
// object, the drive and motor table and, when opened from a file, the two buffers, so the projects
// must go before the objects they point to.
CKYR2ViewDataMng::~CKYR2ViewDataMng() {
  // The template borrows the buffers, the configuration and the table.
  m_pTempletProject.reset();
  // Releasing a project waits for its background save and closes its file while the configuration
  // object still exists.
  for (auto& project : m_arrProjects) ReleaseProject(*project);
  m_arrProjects.clear();
  m_pIniDataFile.reset();
  m_pUTF8IniFile.reset();
  m_pDataBaseFile.reset();
  std::lock_guard<std::recursive_mutex> lock(m_stgFile.GetLock());
  m_stgFile.Close();
}

// Both null checks make a repeated call harmless to objects already in use, since project pointers
// to m_pIniDataFile stay valid. m_pDataBaseFile stays null when no database path is found, so its
// users have to allow for that.
void CKYR2ViewDataMng::Initialize() {
  if (!m_pIniDataFile) {
    m_pIniDataFile = std::make_unique<CKYR2IniDataFile>(GetConfigFilePath(true), CDataFile::modeReadWrite);
    m_pIniDataFile->UseAsConfiguration(datamng::ShippedConfigFilePath());
  }
  if (!m_pDataBaseFile) {
    const QString path = GetDataBaseFilePath();
    if (!path.isEmpty()) m_pDataBaseFile = std::make_unique<CKYR2IniDataFile>(path, CDataFile::modeReadWrite);
  }
}

void CKYR2ViewDataMng::ReleaseProject(CKYR2ViewProjectData& project) { project.CloseFile(); }

// Returns the new project's ID, or -1 on failure. The project enters m_arrProjects only after its
// file has been created, so a failed attempt is never visible to the lookups. Ownership of info
// passes to the project in either case.
int CKYR2ViewDataMng::NewProject(const QString& path, std::unique_ptr<_stNcSysInfo> info) {
  auto project = std::make_unique<CKYR2ViewProjectData>();
  // The configuration is set before NewProject runs, so that it is available while the project
  // file is being created.
  project->SetIniFleDataFile(m_pIniDataFile.get());
  ++m_nLastProjectID;
  if (!project->NewProject(path, std::move(info), m_nLastProjectID)) {
    ReleaseProject(*project);
    // The number is given back on failure: with a last ID of 4, a failed attempt tries 5 and
    // returns the counter to 4, so the next project gets 5.
    --m_nLastProjectID;
    return -1;
  }
  project->SetDirverMotorData(&m_DirveMotorData);
  m_arrProjects.push_back(std::move(project));
  return m_nLastProjectID;
}

int CKYR2ViewDataMng::OpenProject(const QString& path, std::uint32_t* result) {
  return OpenProjectFile(path, result, false);
}

int CKYR2ViewDataMng::OpenProjectReadOnly(const QString& path, std::uint32_t* result) {
  return OpenProjectFile(path, result, true);
}

// Shared path of both open calls, returning the project ID or -1. Buffers, configuration and motor
// table are handed over before the file is opened, because opening already reads the nodes. Unlike
// in NewProject, a failed open uses up its number: after ID 4, a failure takes 5 and the next
// project gets 6.
int CKYR2ViewDataMng::OpenProjectFile(const QString& path, std::uint32_t* result, bool readOnly) {
  auto project = std::make_unique<CKYR2ViewProjectData>();
  EnsureBuffers();
  project->SetBuffer(GetTempBuffer(), GetProjectTempBuffer());
  project->SetIniFleDataFile(m_pIniDataFile.get());
  project->SetDirverMotorData(&m_DirveMotorData);
  ++m_nLastProjectID;
  if (!(readOnly ? project->OpenProjectReadOnly(path, m_nLastProjectID, result)
                 : project->OpenProject(path, m_nLastProjectID, result))) {
    ReleaseProject(*project);
    return -1;
  }
  project->SetFileFailMessage(path);
  m_arrProjects.push_back(std::move(project));
  // The ID is the answer whether or not a main window exists to bring forward.
  return m_nLastProjectID;
}

// A linear search that returns null for an unknown ID. The pointer is borrowed: it survives growth
// of m_arrProjects, because the list moves only the owning pointers and not the projects, but it
// dangles once DeleteProData removes that project.
CKYR2ViewProjectData* CKYR2ViewDataMng::GetProjectDataPointer(int projectId) const {
  for (const auto& project : m_arrProjects) {
    if (project->GetProjectID() == projectId) return project.get();
  }
  return nullptr;
}

// Asks whether the project may be closed; it neither closes the file nor removes the project,
// which is the work of DeleteProData. 0 means nothing is left to save, and an unknown ID also
// gives 0.
int CKYR2ViewDataMng::CloseProject(int projectId) {
  CKYR2ViewProjectData* project = GetProjectDataPointer(projectId);
  return project ? project->CloseProject() : 0;
}

// Stops at the first project that reports unsaved work and passes its non-zero result on. With no
// projects open the answer is 0.
int CKYR2ViewDataMng::CloseAllProject() {
  for (auto& project : m_arrProjects) {
    if (int result = project->CloseProject()) return result;
  }
  return 0;
}

// An unknown ID counts as success here, since there is nothing to save, whereas SaveAsProject
// answers 0 for it.
int CKYR2ViewDataMng::SaveProject(int projectId) {
  CKYR2ViewProjectData* project = GetProjectDataPointer(projectId);
  return project ? project->SaveProject() : 1;
}

// The first failure ends the loop, so projects later in the list are then not saved by this call.
// Projects saved before it stay saved.
int CKYR2ViewDataMng::SaveAllProject() {
  for (auto& project : m_arrProjects) {
    if (!project->SaveProject()) return 0;
  }
  return 1;
}

int CKYR2ViewDataMng::SaveAsProject(const QString& newPath, int projectId) {
  CKYR2ViewProjectData* project = GetProjectDataPointer(projectId);
  return project ? project->SaveAsProject(newPath) : 0;
}

// A non-zero all removes every project and ignores projectId. Unsaved changes are not checked
// here, so callers that care must ask CloseProject or CloseAllProject first.
void CKYR2ViewDataMng::DeleteProData(int all, int projectId) {
  if (all) {
    for (auto& project : m_arrProjects) ReleaseProject(*project);
    m_arrProjects.clear();
    return;
  }
  auto it = std::find_if(m_arrProjects.begin(), m_arrProjects.end(),
                         [projectId](const auto& project) { return project->GetProjectID() == projectId; });
  if (it == m_arrProjects.end()) return;
  // The file is closed before erase destroys the project, and every pointer obtained earlier for
  // this ID is invalid afterwards.
  ReleaseProject(**it);
  m_arrProjects.erase(it);
}

QString CKYR2ViewDataMng::GetProjectIP(int projectId) const {
  CKYR2ViewProjectData* project = GetProjectDataPointer(projectId);
  return project ? project->GetProjectIP() : QString();
}

// The returned structure belongs to the project and must not be kept beyond its removal. Null
// stands for an unknown ID.
_stNcSysInfo* CKYR2ViewDataMng::GetProjectNCSysInfo(int projectId) const {
  CKYR2ViewProjectData* project = GetProjectDataPointer(projectId);
  return project ? project->GetNcSysInfo() : nullptr;
}

// Kind 0 returns the stored main axis number as it is. Kind 1 counts axes whose SyncType is 3,
// kind 2 those with iAxisType 0 and kind 3 those with iAxisType 1, over the system, PLC and main
// axis lists together. An unknown project or another kind gives -1, which keeps it distinct from a
// true count of 0.
int CKYR2ViewDataMng::GetAxisCount(int projectId, int kind) const {
  const _stNcSysInfo* info = GetProjectNCSysInfo(projectId);
  if (!info || kind < 0 || kind > 3) return -1;
  if (kind == 0) return info->MainAxisNum;
  auto counts = [kind](const _stAxisBasicInfo& axis) {
    if (kind == 1) return axis.SyncType == 3;
    return axis.iAxisType == (kind == 2 ? 0 : 1);
  };
  int count = 0;
  // Both limits are needed, because NCSysNum and the list length are stored separately and may
  // disagree.
  for (qsizetype s = 0; s < info->SysAxisLists.size() && s < info->NCSysNum; ++s) {
    count += static_cast<int>(std::count_if(info->SysAxisLists[s].begin(), info->SysAxisLists[s].end(), counts));
  }
  // The stored number is clamped to the range from 0 to the list size so that the end iterator
  // stays inside the list. A PLCAxisNum of 5 with 3 entries counts 3, and a PLCAxisNum of -1
  // counts none. The main axes below are treated alike.
  const qsizetype plc = std::min<qsizetype>(std::max(info->PLCAxisNum, 0), info->PLCAxisList.size());
  count += static_cast<int>(std::count_if(info->PLCAxisList.begin(), info->PLCAxisList.begin() + plc, counts));
  const qsizetype main = std::min<qsizetype>(std::max(info->MainAxisNum, 0), info->MainAxisList.size());
  count += static_cast<int>(std::count_if(info->MainAxisList.begin(), info->MainAxisList.begin() + main, counts));
  return count;
}

// A projectId of -1 asks about all open projects and gives 1 as soon as one has changed data of
// this kind. An unknown ID gives 0, the same answer as an unchanged project.
int CKYR2ViewDataMng::IsSaveDataChanged(int projectId, int kind) const {
  if (projectId != -1) {
    CKYR2ViewProjectData* project = GetProjectDataPointer(projectId);
    return project ? project->IsSaveDataChanged(kind) : 0;
  }
  for (const auto& project : m_arrProjects) {
    if (project->IsSaveDataChanged(kind)) return 1;
  }
  return 0;
}

int CKYR2ViewDataMng::IsDataSaveing(int projectId) const {
  if (projectId != -1) {
    CKYR2ViewProjectData* project = GetProjectDataPointer(projectId);
    return project ? project->IsDataSaveing() : 0;
  }
  for (const auto& project : m_arrProjects) {
    if (project->IsDataSaveing()) return 1;
  }
  return 0;
}

// Kinds 3 to 7 are looked up by data ID alone. The comparison kinds use a separate lookup, which
// expects the plain kind, so NODEKIND_COMPARE_TIME is passed on as NODEKIND_TIME. Any other kind,
// or an unknown project, gives null.
CKYR2ViewOneTimeAdjustData* CKYR2ViewDataMng::GetOneTimeAdjustDataPtr(int projectId, int functionKind,
                                                                      int dataId) const {
  CKYR2ViewProjectData* project = GetProjectDataPointer(projectId);
  if (!project) return nullptr;
  switch (functionKind) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: return project->GetOneTimeAdjustData(dataId);
    case NODEKIND_COMPARE_RANDOM_PATH: return project->GetCompareOneTimeAdjustData(dataId, NODEKIND_RANDOM_PATH);
    case NODEKIND_COMPARE_TIME: return project->GetCompareOneTimeAdjustData(dataId, NODEKIND_TIME);
    case NODEKIND_COMPARE_CIRCLE: return project->GetCompareOneTimeAdjustData(dataId, NODEKIND_CIRCLE);
    default: return nullptr;
  }
}

// Takes the plain kind, such as NODEKIND_TIME, not the NODEKIND_COMPARE_ form. The first project
// in list order that holds comparison data of this kind supplies the result; later ones are not
// looked at.
CKYR2ViewOneTimeAdjustData* CKYR2ViewDataMng::GetCompareOneTimeAdjustDataPtr(int compareKind) const {
  const int dataId = CKYR2ViewProjectData::GetCompareNodeDataID(compareKind);
  if (dataId == 0) return nullptr;
  for (const auto& project : m_arrProjects) {
    if (project->GetCompareCount(compareKind) > 0) return project->GetCompareOneTimeAdjustData(dataId, compareKind);
  }
  return nullptr;
}

// Goes through every project, unlike the lookup above, which stops at the first match. Pointers
// obtained from that lookup should not be used after this call.
void CKYR2ViewDataMng::DelCompareOneTimeAdjustDataPtr(int compareKind) {
  if (CKYR2ViewProjectData::GetCompareNodeDataID(compareKind) == 0) return;
  for (auto& project : m_arrProjects) project->RemoveCompareOneTime(0, compareKind);
}

int CKYR2ViewDataMng::IsCompareNodeExist(int compareKind) const {
  if (CKYR2ViewProjectData::GetCompareNodeDataID(compareKind) == 0) return 0;
  for (const auto& project : m_arrProjects) {
    if (project->GetCompareCount(compareKind) > 0) return 1;
  }
  return 0;
}

int CKYR2ViewDataMng::ModifyMeasureSetting(CKYR2ViewOneTimeAdjustData* node, int projectId) {
  CKYR2ViewProjectData* project = GetProjectDataPointer(projectId);
  return project && node ? project->ModifyMeasureSetting(node) : 0;
}

// Names are appended, so the caller must pass an empty list if it wants only this result. For
// element type 1 the parent is ignored; for other types both the type and the parent must match.
void CKYR2ViewDataMng::GetNodes(std::uint32_t parentId, int elementType, QStringList& names) const {
  for (const _stStorageNodeName& row : StorageNodeNameTable) {
    // A row with ID 0 marks the end of the table, so a real row must never carry that ID.
    if (row.ID == 0) break;
    if (row.ElementType != elementType) continue;
    if (elementType == 1 || row.ParentID == parentId) names.append(QString::fromUtf16(row.Name));
  }
}

// Allocates each buffer once, at first need, and never resizes it, so pointers already lent to
// projects stay valid. m_tempBuffer owns the shared memory, while m_pTempBuffer is a plain alias
// to it.
void CKYR2ViewDataMng::EnsureBuffers() {
  if (!m_tempBuffer) {
    m_tempBuffer = std::make_unique<std::uint8_t[]>(kSharedBufferSize);
    m_pTempBuffer = m_tempBuffer.get();
  }
  if (!m_pProjectTempBuffer) m_pProjectTempBuffer = std::make_unique<std::uint8_t[]>(kProjectBufferSize);
}

// The buffers are not cleared on the way out: every reader ends what it reads
// with a 0 byte (the container's Read does) and bounds its text by the length
// read, and the core interface clears what it hands the engine. Clearing
// 20 MiB here on every call made reading a large project's nodes slow.
std::uint8_t* CKYR2ViewDataMng::GetTempBuffer() {
  EnsureBuffers();
  return m_pTempBuffer;
}

// Hands out the address of the alias, not of the owner, so a caller that writes through it changes
// what GetTempBuffer returns next but does not affect who frees the memory.
std::uint8_t** CKYR2ViewDataMng::GetDoublePtrTempBuffer() {
  EnsureBuffers();
  return &m_pTempBuffer;
}

std::uint8_t* CKYR2ViewDataMng::GetProjectTempBuffer() {
  EnsureBuffers();
  return m_pProjectTempBuffer.get();
}

// The UTF-8 copy is created by whichever of the two calls comes first, reading or writing, and
// both then share it.
int CKYR2ViewDataMng::SaveConfigInfoUTF8(const QString& section, const QString& key, const QString& value) {
  if (!m_pUTF8IniFile) m_pUTF8IniFile = std::make_unique<CKYR2UTF8ConfigCopy>();
  return m_pUTF8IniFile->SaveConfigInfoUTF8(section, key, value);
}

QString CKYR2ViewDataMng::ReadConfigInfoUTF8(const QString& section, const QString& key) {
  if (!m_pUTF8IniFile) m_pUTF8IniFile = std::make_unique<CKYR2UTF8ConfigCopy>();
  return m_pUTF8IniFile->ReadConfigInfoUTF8(section, key);
}

// The leading :: in these forwarders is required: inside the class the member name hides the free
// function, so the call would otherwise resolve to the member itself and not compile with these
// arguments.
int CKYR2ViewDataMng::IsDispStartWizard() { return ::IsDispStartWizard(m_pIniDataFile.get()); }
void CKYR2ViewDataMng::SetDispStartWizard(int show) { ::SetDispStartWizard(m_pIniDataFile.get(), show); }
int CKYR2ViewDataMng::GetCurveDetailInfo(QString& text) { return ::GetCurveDetailInfo(m_pIniDataFile.get(), text); }
int CKYR2ViewDataMng::IsDispCurveDetailInfo(int kind) { return ::IsDispCurveDetailInfo(m_pIniDataFile.get(), kind); }
void CKYR2ViewDataMng::SetDispCurveDetailInfo(int kind, int on) {
  ::SetDispCurveDetailInfo(m_pIniDataFile.get(), kind, on);
}
int CKYR2ViewDataMng::IsDispFrequenceMenuItem() { return ::IsDispFrequenceMenuItem(m_pIniDataFile.get()); }
void CKYR2ViewDataMng::AllowDispFrequenceMenuItem(int allow) {
  ::AllowDispFrequenceMenuItem(m_pIniDataFile.get(), allow);
}

int CKYR2ViewDataMng::GetDirverIndex(const QList<_stDirverMotorInfo>& drives, const QString& firstName,
                                     const QString& secondName) const {
  return datamng::GetDirverIndex(drives, firstName, secondName);
}

int CKYR2ViewDataMng::GetDirverMotorIndex(const QString& name, const QList<_stDirverMotorInfo>& drives,
                                          int searchDrives, int driveIndex, int firstForm) const {
  return datamng::GetDirverMotorIndex(name, drives, searchDrives, driveIndex, firstForm);
}

int CKYR2ViewDataMng::GetUnitFromIni(int kind) const { return datamng::GetUnitFromIni(m_pIniDataFile.get(), kind); }
// The unit pair read at start is refreshed too, so the graphs show a change at once.
void CKYR2ViewDataMng::SetUnitToIni(int kind, int unit) {
  datamng::SetUnitToIni(m_pIniDataFile.get(), kind, unit);
  InitUnitInfo();
}
int CKYR2ViewDataMng::ReadDriveMotorData(QList<QStringList>& lines) { return datamng::ReadDriveMotorData(lines); }
void CKYR2ViewDataMng::InitDirverMotorData() { datamng::InitDirverMotorData(m_DirveMotorData); }
void CKYR2ViewDataMng::InitUnitInfo() { datamng::InitUnitInfo(m_pIniDataFile.get(), m_stUnitInfo); }
