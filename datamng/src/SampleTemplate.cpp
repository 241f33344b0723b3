// The measurement-setting template project: creating and opening the
// template file and handing out one node per node type.

#include "KYR2ViewTempletProjectData.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "ZWDebugger.h"

#include <platform/folders.h>
#include <platform/storage/storage.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include <unistd.h>

namespace {

CZWDebugger* Log() { return CZWDebugger::InitInstance(0, QString()); }

}  // namespace

CKYR2ViewTempletProjectData::CKYR2ViewTempletProjectData() { m_project.m_stgFile.SetDeleteCommitsDeferred(true); }

int CKYR2ViewTempletProjectData::NewProject(const QString& path) {
  if (m_nStatus == 1) return 1;
  m_project.m_strFilePath = path;
  if (!WriteNewFile(path)) return 0;
  // The container holds the new file, as a project's does after its creation.
  if (m_project.m_stgFile.Open(path) != 0) return 0;
  m_nStatus = 1;
  return 1;
}

// The file is built in the private temporary folder and copied beside the
// target, synced and renamed to it: a cut at any moment leaves no template
// or a whole one, never a file the next start would have to set aside.
int CKYR2ViewTempletProjectData::WriteNewFile(const QString& path) {
  const std::optional<platform::TempFile> work = platform::CreateTempFile("KYR2samptemp");
  if (!work) {
    Log()->Write("FAILED: CKYR2ViewTempletProjectData::NewProject()->CreateTempFile()");
    return 0;
  }
  ::close(work->fd);
  CKYR2VIEWStgDataFile& file = m_project.m_stgFile;
  bool made = file.Create(QString::fromStdString(work->path.string())) == 0;
  if (made && m_project.GetDataStatus(kStatusVersionBlock).value_or(1) != 0) {
    made = m_project.SaveVersion(0) == 1;
    if (made) m_project.SetDataStatus(kStatusVersionBlock, 0, 0);
  }
  file.Close();
  platform::storage::HRESULT hr = platform::storage::S_OK;
  if (made) {
    hr = platform::storage::StgCopyDocfile(work->path, std::filesystem::path(path.toStdString()));
    // Another program that made the template meanwhile has made the same.
    if (hr == platform::storage::STG_E_FILEALREADYEXISTS) hr = platform::storage::S_OK;
    if (platform::storage::Failed(hr)) {
      Log()->Write("FAILED: CKYR2ViewTempletProjectData::NewProject()->StgCopyDocfile() 0x%08X",
                   static_cast<unsigned>(hr));
    }
  }
  std::error_code ignored;
  std::filesystem::remove(work->path, ignored);
  return made && platform::storage::Succeeded(hr) ? 1 : 0;
}

int CKYR2ViewTempletProjectData::OpenProject(const QString& path, std::uint32_t* result) {
  if (m_nStatus == 2) return 1;
  m_project.m_strFilePath = path;
  const std::uint32_t code = m_project.m_stgFile.Open(path);
  if (result) *result = code;
  if (code != 0) return 0;
  QStringList names;
  m_project.m_stgFile.GetChildList(nullptr, names);
  if (names.isEmpty()) return 0;
  for (const QString& name : names) {
    const int kind = CKYR2ViewProjectData::GetDataType(name);
    if (kind >= 200 && kind <= 203) continue;
    if (!m_project.OpenAllAdjustNode(name)) return 0;
  }
  m_nStatus = 2;
  return 1;
}

CKYR2ViewOneTimeAdjustData* CKYR2ViewTempletProjectData::GetOneTimeAdjustDataPtr(int nodeType) {
  for (int i = 0; i < m_project.GetOneTimeCount(); ++i) {
    CKYR2ViewOneTimeAdjustData* node = m_project.GetOneTimeAt(i);
    if (node && node->GetNodeType() == nodeType) return node;
  }
  auto node = std::make_unique<CKYR2ViewOneTimeAdjustData>(nullptr);
  const int dataId = m_project.m_nLastDataID + 1;
  if (!node->SetOnetimeBasicInfo(dataId, nodeType, QStringLiteral("TempletDataNode_%1()").arg(nodeType),
                                 &m_project.m_stVersionInfo)) {
    return nullptr;
  }
  m_project.m_nLastDataID = dataId;
  CKYR2ViewOneTimeAdjustData* raw = node.release();
  m_project.SetOpenOneTimeBasicData(raw);
  return raw;
}
