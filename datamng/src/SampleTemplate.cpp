// The measurement-setting template project: creating and opening the
// template file and handing out one node per node type.

#include "KYR2ViewTempletProjectData.h"

#include "KYR2ViewOneTimeAdjustData.h"

int CKYR2ViewTempletProjectData::NewProject(const QString& path) {
  if (m_nStatus == 1) return 1;
  m_project.m_strFilePath = path;
  if (m_project.m_stgFile.Create(path) != 0) return 0;
  if (m_project.GetDataStatus(kStatusVersionBlock).value_or(1) != 0) {
    if (!m_project.SaveVersion(0)) return 0;
    m_project.SetDataStatus(kStatusVersionBlock, 0, 0);
  }
  m_nStatus = 1;
  return 1;
}

int CKYR2ViewTempletProjectData::OpenProject(const QString& path) {
  if (m_nStatus == 2) return 1;
  m_project.m_strFilePath = path;
  if (m_project.m_stgFile.Open(path) != 0) return 0;
  QStringList names;
  m_project.m_stgFile.GetChildList(nullptr, names);
  if (names.isEmpty()) return 0;
  for (const QString& name : names) {
    const int code = CKYR2ViewProjectData::GetDataType(name);
    if (code >= 200 && code <= 203) continue;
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
