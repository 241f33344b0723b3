/*
 * Takes a sampling file through an import in steps that must run in this order: LoadImportFile
 * reads and checks it, CreateNCSAMPData picks or makes the project and a node, and SaveSettingData
 * fills the node and hands it to the project. The steps share the table, the header, the node and
 * the project number through members. Cancel drops a node not yet handed over and removes a
 * project made here, with its file.
 */
#include "dataimport/NcSampImport.h"

#include "dataimport/ImportSettings.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "ProjectPaths.h"

#include <platform/numbers.h>

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace dataimport {
namespace {

constexpr int kMaxNameSuffix = 9999;

// Claims the path with a new empty file: 0 made, else the errno.
int CreateExclusively(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}


}  // namespace

// For /d/run1.nc the names tried are /d/run1.kyr, /d/run1(1).kyr and so on up to 9999. Only an
// existing file leads to the next name; another refusal ends the search with an empty path, as
// does a file name without a dot or with nothing before it.
QString NcSampProjectPath(const QString& samplingFile) {
  const qsizetype slash = samplingFile.lastIndexOf(u'/');
  const qsizetype dot = samplingFile.lastIndexOf(u'.');
  if (slash < 0 || dot <= slash + 1) return {};
  const QString folder = samplingFile.left(slash + 1);
  const QString name = samplingFile.mid(slash + 1, dot - slash - 1);
  for (int n = 0; n <= kMaxNameSuffix; ++n) {
    const QString path = folder + (n == 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(n)) + QStringLiteral(".kyr");
    const projectpaths::PathCheck check = projectpaths::CheckProjectPath(path);
    if (check == projectpaths::kPathExists) continue;
    return check == projectpaths::kPathOk ? path : QString();
  }
  return {};
}

// Does not call Cancel: a project made here stays unless the caller cancels.
CNcSampImport::~CNcSampImport() = default;

int CNcSampImport::LoadImportFile(const QString& path, int& detail, const ImportLimits& limits) {
  detail = 0;
  m_path = path;
  const QFileInfo info(path);
  if (info.exists() && info.isFile() && info.size() == 0) return kNcSampNoData;
  if (!m_table.LoadImportFile(QFile::encodeName(path).toStdString(), limits)) return kNcSampFile;
  if (!GetNCSAMPInfo(m_table, m_header)) return kNcSampFile;
  const int code = IsNCSAMPFileValid(m_header, detail);
  if (code != kNcSampOk) return code;
  m_nColumns = m_table.GetImportDataColCount(",");
  return m_nColumns < 0 ? kNcSampFile : kNcSampOk;
}

int CNcSampImport::CreateNCSAMPData(CKYR2ViewDataMng& mng, int selectedProject, const BuildNcInfo& buildNcInfo) {
  m_pDataMng = &mng;
  m_nProjectId = selectedProject;
  if (selectedProject < 1) {
    std::unique_ptr<_stNcSysInfo> record;
    // Runs before the name is claimed, so a refusal leaves no empty project file behind.
    if (!buildNcInfo || buildNcInfo(m_header, record) != 1 || !record) return kNcSampNoData;
    // The name is claimed with an exclusive create, so that a file another
    // program made meanwhile is never overwritten.
    QString path;
    for (int attempt = 0; attempt < 16; ++attempt) {
      path = NcSampProjectPath(m_path);
      if (path.isEmpty()) return kNcSampFile;
      const int error = CreateExclusively(path);
      if (error == 0) break;
      if (error == EACCES || error == EPERM || error == EROFS) return kNcSampFile;
      if (error != EEXIST) return kNcSampFile;
      // Cleared so that 16 lost races end in the test after the loop, and not with a name that
      // another program holds.
      path.clear();
    }
    if (path.isEmpty()) return kNcSampFile;
    const int id = mng.NewProject(path, std::move(record));
    if (id <= 0) {
      // errno is read before QFile::remove, which could change it.
      const bool denied = errno == EACCES;
      QFile::remove(path);
      return denied ? kNcSampFile : kNcSampProject;
    }
    m_nProjectId = id;
    m_bMadeProject = true;
    m_projectPath = path;
  }
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(m_nProjectId);
  if (project) m_node = project->CreateNCSAMPOnetime();
  if (!m_node) {
    Cancel();  // a project made for this node and left without it goes, with its file
    return kNcSampNoData;
  }
  m_node->SetNCSampImportFlag();
  return kNcSampOk;
}

int CNcSampImport::SaveSettingData(const QString& frequencyText, const QString& periodText,
                                   const std::vector<int>& flags) {
  CKYR2ViewProjectData* project = m_pDataMng ? m_pDataMng->GetProjectDataPointer(m_nProjectId) : nullptr;
  if (!m_node || !project) return kNcSampNoData;
  NcSampImportRequest r;
  r.info.separators = ",";
  r.info.columnFlags = flags;
  for (std::size_t k = 1; k < flags.size(); ++k) r.info.columnTitles.append(QStringLiteral("Data%1").arg(k));
  r.info.nFirstLine = m_header.FirstDataLine - 1;
  r.info.nEndLine = m_table.GetLineCount();
  r.periodText = periodText;
  r.dFrequency = platform::wtof(reinterpret_cast<const char16_t*>(frequencyText.utf16()));
  const int code = ImportNcSampToOneTime(*m_node, m_table, m_header, r);
  // On failure m_node stays here, so Cancel can still drop it.
  if (code != kNcSampOk) return code;
  for (int status : {0x10000003, 0x10000002, 0x10000001, 0x10001011}) m_node->SetDataStatus(status, 1, 0);
  // Ownership passes to the project, and m_pAdded only notes that it did. With m_node empty, a
  // second call returns kNcSampNoData.
  m_pAdded = m_node.release();
  project->AddOneTimeObject(m_pAdded);
  return kNcSampOk;
}

void CNcSampImport::Cancel() {
  m_node.reset();
  // In a project that was there before, a node already added stays. Clearing m_bMadeProject at the
  // end keeps a second call from deleting again.
  if (!m_bMadeProject || !m_pDataMng) return;
  if (m_pAdded) {
    m_pAdded = nullptr;  // the project owns it and goes with it
  }
  m_pDataMng->DeleteProData(0, m_nProjectId);
  QFile::remove(m_projectPath);
  m_bMadeProject = false;
  m_nProjectId = -1;
}

}  // namespace dataimport
