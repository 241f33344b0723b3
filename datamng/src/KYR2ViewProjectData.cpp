// The project's life cycle: new, open, save, save as, close, the status map
// and the NC-basic-information save worker.

#include "KYR2ViewProjectData.h"

#include "KYR2IniDataFile.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainWindowMessages.h"
#include "ZWDebugger.h"

#include <platform/storage/storage.h>

#include <filesystem>

namespace {

CZWDebugger* Log() { return CZWDebugger::InitInstance(0, QString()); }

// The comparison ignores case, so "a.KYR" passes. A path without a dot, one whose only dot is its
// first character and one ending in a dot are all refused.
bool IsProjectExtension(const QString& path) {
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot <= 0 || dot == path.size() - 1) return false;
  return path.mid(dot + 1).toLower() == QLatin1String("kyr");
}

std::filesystem::path FsPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

}  // namespace

// Any status other than 0 means the block still has to be written, so a new project starts with
// both blocks pending. IDs not entered here are also treated as pending by the save code, through
// value_or(1).
CKYR2ViewProjectData::CKYR2ViewProjectData() {
  m_mapDataStatus.insert(kStatusVersionBlock, 2);
  m_mapDataStatus.insert(kStatusNcBasicInfo, 2);
}

// CloseFile has to come first because it joins the worker, which uses this object; destroying a
// std::thread that is still joinable would end the program.
CKYR2ViewProjectData::~CKYR2ViewProjectData() {
  CloseFile();
  Release();
}

void CKYR2ViewProjectData::Release() {
  m_arrAllPrm.clear();
  m_arrNodes.clear();
  ForgetNodePositions();
  m_arrCompareArbitrary.clear();
  m_arrCompareTime.clear();
  m_arrCompareCircle.clear();
  m_pNcSysInfo.reset();
}

void CKYR2ViewProjectData::CloseFile() {
  // The worker is joined before the file lock is taken. Joining with the lock held would deadlock
  // if the worker needed it to finish its write.
  WaitNcBasicInfoSaved();
  std::lock_guard<std::recursive_mutex> lock(m_stgFile.GetLock());
  m_stgFile.Close();
}

void CKYR2ViewProjectData::SetIniFleDataFile(CKYR2IniDataFile* ini) {
  if (ini) m_pIniDataFile = ini;
}

// Both buffers are borrowed. A null shared buffer leaves both pointers as they were, and a null
// project buffer leaves only that one unchanged.
void CKYR2ViewProjectData::SetBuffer(std::uint8_t* sharedBuffer, std::uint8_t* projectBuffer) {
  if (!sharedBuffer) return;
  m_pNodeBuffer = sharedBuffer;
  if (projectBuffer) m_pProjectBuffer = projectBuffer;
}

void CKYR2ViewProjectData::SetDataStatus(int id, int status, int changeFlag) {
  std::lock_guard<std::mutex> lock(m_statusLock);
  m_mapDataStatus.insert(id, status);
  // Counts each change to the NC information. The worker gets the count along with its snapshot,
  // so a change made after the snapshot shows up as a higher number.
  if (id == kStatusNcBasicInfo && status != 0) ++m_nNcInfoChanges;
  // The flag is only ever raised here; clearing it takes SetDataChangeStatus(0).
  if (changeFlag) m_nDataChangeStatus = 1;
}

// An empty result tells an ID that was never entered apart from one stored as 0. The value is
// copied out under the lock, so the caller holds nothing that a later insert could invalidate.
std::optional<int> CKYR2ViewProjectData::GetDataStatus(int id) const {
  std::lock_guard<std::mutex> lock(m_statusLock);
  auto it = m_mapDataStatus.constFind(id);
  if (it == m_mapDataStatus.constEnd()) return std::nullopt;
  return it.value();
}

void CKYR2ViewProjectData::SetDataChangeStatus(int value) {
  std::lock_guard<std::mutex> lock(m_statusLock);
  m_nDataChangeStatus = value;
}

int CKYR2ViewProjectData::GetDataChangeStatus() const {
  std::lock_guard<std::mutex> lock(m_statusLock);
  return m_nDataChangeStatus;
}

int CKYR2ViewProjectData::IsSaveDataChanged(int kind) const {
  for (const auto& node : m_arrNodes) {
    if (node && node->IsSaveDataChanged(kind)) return 1;
  }
  return 0;
}

// The folder part is cut first so that a dot in a folder name cannot be taken for the extension.
// "D:\work\axis.v2.kyr" becomes "axis.v2.kyr" and then "axis.v2". Without a separator the index is
// -1, and mid(0) keeps the whole text.
QString CKYR2ViewProjectData::GetProjectName() const {
  qsizetype slash = std::max(m_strFilePath.lastIndexOf(u'\\'), m_strFilePath.lastIndexOf(u'/'));
  QString name = m_strFilePath.mid(slash + 1);
  qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

// Writes the version and the zip flag at once but leaves the NC information to the worker, so a
// return of 1 does not mean that part is on disk yet; WaitNcBasicInfoSaved gives its outcome.
int CKYR2ViewProjectData::NewProject(const QString& path, std::unique_ptr<_stNcSysInfo> info, int projectId) {
  m_strFilePath = path;
  m_pNcSysInfo = std::move(info);
  m_nProjectID = projectId;
  GetConfigZipFlag();
  if (m_stgFile.Create(path) != 0) return 0;
  m_stgFile.SetZipFlag(m_nZipFlag);
  if (GetDataStatus(kStatusVersionBlock).value_or(1) != 0) {
    if (!SaveVersion(0)) return 0;
    SetDataStatus(kStatusVersionBlock, 0, 0);
  }
  if (GetDataStatus(kStatusZipFlag).value_or(1) != 0) {
    if (!SaveZipFlag()) return 0;
    SetDataStatus(kStatusZipFlag, 0, 0);
  }
  if (GetDataStatus(kStatusNcBasicInfo).value_or(1) != 0) StartNcBasicInfoWorker();
  return 1;
}

void CKYR2ViewProjectData::StartNcBasicInfoWorker() {
  if (!m_bNcInfoWorkerDone.load()) return;  // the running worker writes the information already
  // A worker that has finished is still joinable until joined, and assigning a new thread over a
  // joinable one would end the program.
  if (m_ncInfoWorker.joinable()) m_ncInfoWorker.join();
  if (!m_pNcSysInfo) return;
  m_bNcInfoWorkerDone = false;
  std::uint64_t generation = 0;
  {
    // The count is read before the copy is taken. In the reverse order, a change falling between
    // the two steps could be counted as part of a copy that lacks it.
    std::lock_guard<std::mutex> lock(m_statusLock);
    generation = m_nNcInfoChanges;
  }
  // The worker writes from its own copy, so the information can be edited meanwhile. It also
  // captures this, which is why the project must join it before going away.
  m_ncInfoWorker = std::thread([this, snapshot = *m_pNcSysInfo, generation] {
    // The result is stored before the done flag and the notification, so whoever reacts to either
    // finds it ready.
    m_nNcInfoWorkerResult = SaveNCBasicInfo(snapshot, generation);
    m_bNcInfoWorkerDone = true;
    datamng::PostNcBasicInfoSaved();
  });
}

// Blocks until the worker ends and hands its result out once: the exchange puts -1 back, and a
// further call without a new worker returns -1 as well.
int CKYR2ViewProjectData::WaitNcBasicInfoSaved() {
  if (!m_ncInfoWorker.joinable()) return -1;
  m_ncInfoWorker.join();
  return m_nNcInfoWorkerResult.exchange(-1);
}

int CKYR2ViewProjectData::OpenProject(const QString& path, int projectId, std::uint32_t* result) {
  return OpenProjectFile(path, projectId, result, false);
}

int CKYR2ViewProjectData::OpenProjectReadOnly(const QString& path, int projectId, std::uint32_t* result) {
  return OpenProjectFile(path, projectId, result, true);
}

int CKYR2ViewProjectData::OpenProjectFile(const QString& path, int projectId, std::uint32_t* result, bool readOnly) {
  // A refusal here leaves the project's state and *result untouched, so the caller must not read a
  // code from it unless it set one beforehand.
  if (projectId == -1 || !IsProjectExtension(path)) return 0;
  m_strFilePath = path;
  m_nProjectID = projectId;
  const std::uint32_t code = readOnly ? m_stgFile.OpenReadOnly(path) : m_stgFile.Open(path);
  if (result) *result = code;
  if (code != 0) return 0;
  // A file without a saved zip flag is treated as having flag 0, and the flag is set before any
  // child is read.
  if (!GetSavedZipFlag()) m_nZipFlag = 0;
  m_stgFile.SetZipFlag(m_nZipFlag);
  m_arrNodeInfo.clear();
  QStringList names;
  m_stgFile.GetChildList(nullptr, names);
  // An opened file without children fails with a code of 0, which separates this case from a
  // storage error, where the code is non-zero.
  if (names.isEmpty()) {
    if (result) *result = 0;
    return 0;
  }
  if (!m_pNcSysInfo) m_pNcSysInfo = std::make_unique<_stNcSysInfo>();
  for (const QString& name : names) {
    if (!OpenRootElement(name)) return 0;
  }
  // Runs after the loop because NcSubSysInfo and the nodes come from different root elements,
  // whose order in the list is not relied on.
  SetSubSysInfoToOneTime(static_cast<std::uint32_t>(m_pNcSysInfo->NcSubSysInfo));
  SetProjectMaxNodeID();
  return 1;
}

// Returns 0 to abort the whole open. Type 201 is accepted without being read here, and a name of
// no listed type is taken as an adjustment node.
int CKYR2ViewProjectData::OpenRootElement(const QString& name) {
  switch (GetDataType(name)) {
    case 200:
      return DealWithSWVer();
    case 201:
      return 1;
    case 202:
      return OpenNcBasicInfo() && OpenNcBasicData() ? 1 : 0;
    case 203:
      return OpenAllPrmNode();
    default:
      return OpenAllAdjustNode(name);
  }
}

// The whole save reaches the file as one commit at its end: a power cut or
// a failure on the way leaves the file as the last save left it.
int CKYR2ViewProjectData::SaveProject() {
  // State 2 is idle and 1 is saving. The exchange lets one caller in; a call arriving during a
  // save returns 1 at once without saving anything itself.
  int idle = 2;
  if (!m_nSaveState.compare_exchange_strong(idle, 1)) return 1;
  m_stgFile.HoldCommits();
  // Every early exit must go through this, or the commits would stay held and the state stay at 1.
  // The pending mark matters because statuses may already be 0 for blocks that were never
  // committed, and CloseProject would otherwise see nothing unsaved.
  auto fail = [this] {
    m_stgFile.ReleaseCommits(false);
    m_bCommitPending = true;
    m_nSaveState = 2;
    return 0;
  };
  if (GetDataStatus(kStatusVersionBlock).value_or(1) != 0) {
    if (!SaveVersion(1)) return fail();
    SetDataStatus(kStatusVersionBlock, 0, 1);
  }
  if (GetDataStatus(kStatusZipFlag).value_or(1) != 0) {
    if (!SaveZipFlag()) return fail();
    SetDataStatus(kStatusZipFlag, 0, 1);
  }
  if (GetDataStatus(kStatusNcBasicInfo).value_or(1) != 0) StartNcBasicInfoWorker();
  for (std::size_t i = 0; i < m_arrAllPrm.size(); ++i) {
    if (!m_arrAllPrm[i]) return fail();
    // The status key is built from the ID, while SaveAllPrm takes the position in the list. An
    // entry without a status is saved too.
    if (GetDataStatus(kStatusAllPrmBase + m_arrAllPrm[i]->ID).value_or(1) != 0 && !SaveAllPrm(static_cast<int>(i))) {
      return fail();
    }
  }
  if (!SaveAllAdjustedInfo(0)) return fail();
  const int result = DataChangeSaveVersion();
  SetDataChangeStatus(0);
  if (m_stgFile.ReleaseCommits(true) != 0) {
    Log()->Write("FAILED: CKYR2ViewProjectData::SaveProject()->SetDataCommit()");
    m_bCommitPending = true;
    m_nSaveState = 2;
    return 0;
  }
  m_bCommitPending = false;
  m_nSaveState = 2;
  return result;
}

// The copy is made from the file on disk, so the project is saved and closed first. An existing
// target is refused rather than overwritten.
int CKYR2ViewProjectData::SaveAsProject(const QString& newPath) {
  if (newPath.isEmpty() || m_strFilePath.isEmpty()) return 0;
  if (CKYR2VIEWStgDataFile::IsFileExist(newPath)) return 0;
  if (!SaveProject()) return 0;
  CloseFile();
  // The copy appears at the new path whole or not at all, and a failed one
  // leaves nothing there.
  const platform::storage::HRESULT hr = platform::storage::StgCopyDocfile(FsPath(m_strFilePath), FsPath(newPath));
  if (platform::storage::Succeeded(hr)) {
    if (CKYR2VIEWStgDataFile::IsReadOnly(newPath)) CKYR2VIEWStgDataFile::SetWritable(newPath);
    // The project moves to the new path only once that file is open. In every other case the code
    // below reopens the old path, so the project keeps working on its original file.
    if (m_stgFile.Open(newPath) == 0) {
      m_stgFile.SetZipFlag(m_nZipFlag);
      m_strFilePath = newPath;
      return 1;
    }
  } else {
    Log()->Write("FAILED: CKYR2ViewProjectData::SaveAsProject()->StgCopyDocfile() 0x%08X", static_cast<unsigned>(hr));
  }
  m_stgFile.Open(m_strFilePath);
  m_stgFile.SetZipFlag(m_nZipFlag);
  return 0;
}

// Returns 1 while anything is unsaved and 0 otherwise; the file stays open. The worker is awaited
// before the lock is taken, so the statuses are read after its work is done.
int CKYR2ViewProjectData::CloseProject() {
  WaitNcBasicInfoSaved();
  if (m_bCommitPending) return 1;
  std::lock_guard<std::mutex> lock(m_statusLock);
  for (int status : std::as_const(m_mapDataStatus)) {
    if (status != 0) return 1;
  }
  // The status lock is still held here and is not recursive, so a node's CloseProject must not
  // call back into SetDataStatus or GetDataStatus.
  for (const auto& node : m_arrNodes) {
    if (node && node->CloseProject()) return 1;
  }
  return 0;
}
