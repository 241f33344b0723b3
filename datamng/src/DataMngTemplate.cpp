// The data manager's measurement-setting template: making the file when it
// is missing, opening it once, setting a damaged one aside, and handing out
// its nodes.

#include "KYR2ViewDataMng.h"

#include "ZWDebugger.h"

#include <platform/clock.h>
#include <platform/numbers.h>
#include <platform/storage/file_system.h>
#include <platform/storage/types.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;
namespace stg = platform::storage;

CZWDebugger* Log() { return CZWDebugger::InitInstance(0, QString()); }

fs::path PathOf(const QString& path) { return fs::path(path.toStdString()); }

// A template whose file opened but holds nothing, or that is no readable
// compound file. Files that are only busy, missing or unreadable for want of
// rights are left alone.
bool IsDamagedTemplet(std::uint32_t code) {
  // The caller's code starts at 0, so a failed open that reports no error also lands here as
  // damaged.
  const auto hr = static_cast<stg::HRESULT>(code);
  return code == 0 || hr == stg::STG_E_INVALIDHEADER || hr == stg::STG_E_DOCFILECORRUPT;
}

std::string TimeStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(platform::CurrentClock().Now());
  std::tm local{};
  localtime_r(&now, &local);
  // Local time as fourteen digits without separators, which suits a file name. tm_year counts from
  // 1900 and tm_mon from 0, hence the additions.
  return platform::FormatC("%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                           local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace

// Lends the template project the manager's buffers, ini file and motor data. The ini file and
// motor data go in as plain pointers, so they have to outlive their use by the project.
void CKYR2ViewDataMng::BindTemplet(CKYR2ViewTempletProjectData& templet) {
  CKYR2ViewProjectData& project = templet.GetProject();
  project.SetBuffer(GetTempBuffer(), GetProjectTempBuffer());
  project.SetIniFleDataFile(m_pIniDataFile.get());
  project.SetDirverMotorData(&m_DirveMotorData);
}

CKYR2ViewTempletProjectData& CKYR2ViewDataMng::TempletProject() {
  if (!m_pTempletProject) m_pTempletProject = std::make_unique<CKYR2ViewTempletProjectData>();
  // Binding is repeated on each call, so the project picks up the current ini file object even if
  // it was replaced since.
  BindTemplet(*m_pTempletProject);
  return *m_pTempletProject;
}

// Makes sure a writable template file exists, creating it with its folder when missing. Returns 0
// when there is no data folder.
int CKYR2ViewDataMng::InitSamplingSettingTemplateFile() {
  const QString path = GetTempletFilePath();
  if (path.isEmpty()) return 0;
  if (!CKYR2VIEWStgDataFile::IsFileExist(path)) {
    std::error_code ignored;
    // The error is dropped because a folder that could not be made shows up as a failure of
    // NewProject.
    fs::create_directories(PathOf(path).parent_path(), ignored);
    return TempletProject().NewProject(path);
  }
  return CKYR2VIEWStgDataFile::IsReadOnly(path) ? CKYR2VIEWStgDataFile::SetWritable(path) : 1;
}

int CKYR2ViewDataMng::OpenMeasureSettingTemplate() {
  if (!m_nTempletReady) return 0;
  // Status 2 is taken as already open, so repeated calls return at once.
  if (m_pTempletProject && m_pTempletProject->GetProjectStatus() == 2) return 1;
  const QString path = GetTempletFilePath();
  CKYR2ViewTempletProjectData& templet = TempletProject();
  std::uint32_t code = 0;
  if (templet.OpenProject(path, &code)) return 1;
  const bool missing = static_cast<stg::HRESULT>(code) == stg::STG_E_FILENOTFOUND;
  // A missing file goes straight on to a new one. An existing file must be damaged and
  // successfully moved away first; otherwise, for instance when it is busy, the call gives up and
  // leaves it in place.
  if (!missing && (!IsDamagedTemplet(code) || !SetAsideTempletFile(path, code))) return 0;
  // A template project of its own makes the new file, so that template
  // nodes handed out before stay valid.
  CKYR2ViewTempletProjectData fresh;
  BindTemplet(fresh);
  if (!fresh.NewProject(path)) return 0;
  // The new file is closed before the lasting project opens the same path.
  fresh.GetProject().GetStgDataFile().Close();
  return templet.OpenProject(path);
}

int CKYR2ViewDataMng::SetAsideTempletFile(const QString& path, std::uint32_t code) {
  const fs::path from = PathOf(path);
  const std::string stamp = TimeStamp();
  stg::FileSystem& files = stg::CurrentFileSystem();
  // The first try has no number, the later ones end in "_2" to "_100", for templates set aside
  // within the same second.
  for (int n = 1; n <= 100; ++n) {
    const std::string name = "KYR2samptemp_" + stamp + (n > 1 ? "_" + std::to_string(n) : std::string()) + ".nst";
    const fs::path to = from.parent_path() / name;
    const int error = files.Rename(from, to);
    if (error == EEXIST) continue;
    if (error != 0) {
      Log()->Write("FAILED: CKYR2ViewDataMng::OpenMeasureSettingTemplate()->Rename() %s: errno %d",
                   from.string().c_str(), error);
      // Returning 0 stops the caller from making a new template over the one that could not be
      // moved.
      return 0;
    }
    // The rename is synced before the caller creates a new file under the old name.
    files.SyncFolder(from.parent_path());
    Log()->Write("The measurement-setting template %s does not read as one (0x%08X): kept as %s, a new one is made",
                 from.string().c_str(), static_cast<unsigned>(code), to.string().c_str());
    return 1;
  }
  return 0;
}

// Does not open the template itself; it returns null until the template is ready and its project
// object exists.
CKYR2ViewOneTimeAdjustData* CKYR2ViewDataMng::GetTempletOneTimeAdjustDataPtr(int nodeType) {
  if (!m_nTempletReady || !m_pTempletProject) return nullptr;
  return m_pTempletProject->GetOneTimeAdjustDataPtr(nodeType);
}
