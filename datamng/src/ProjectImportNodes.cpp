// The project's nodes of imports: an NC sampling file, an engine result and
// the annex of two engine results. Each is bound to the project's file and
// handed to the caller, who adds it to the project once it is complete.

#include "KYR2ViewProjectData.h"

#include "KYR2ViewOneTimeAdjustData.h"

std::unique_ptr<CKYR2ViewOneTimeAdjustData> CKYR2ViewProjectData::CreateNCSAMPOnetime() {
  if (!m_pNcSysInfo) return nullptr;
  auto node = MakeBoundNode();
  if (!node->InitNCSamplingAdjustData()) return nullptr;
  return node;
}

std::unique_ptr<CKYR2ViewOneTimeAdjustData> CKYR2ViewProjectData::CreateAtsOnetime(_stAtsIniInfo* info, int nodeType,
                                                                                  const QString& resultPath) {
  auto node = MakeBoundNode();
  node->SetAtsFilePath(resultPath);
  if (!node->SetAtsDataToOnetime(info, nodeType)) {
    node->ReleaseAdjustDataObject();
    return nullptr;
  }
  return node;
}

std::unique_ptr<CKYR2ViewOneTimeAdjustData> CKYR2ViewProjectData::SetAtsAnnexOneTime(
    CKYR2ViewOneTimeAdjustData* first, CKYR2ViewOneTimeAdjustData* second, int nodeType) {
  if (!first || !second) return nullptr;
  auto node = MakeBoundNode();
  if (!node->SetAtsAnnexOneTime(first, second, nodeType)) return nullptr;
  return node;
}
