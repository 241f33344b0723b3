#pragma once
// The project benchmarks' projects: a new project file of a one-system ZK5
// NC, and velocity-loop nodes of axis X as they add them (identity, axis
// record, adjusted VGN1 and sampled rows).

#include <filesystem>
#include <memory>
#include <string>

#include "KYR2ViewDataMng.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"

namespace benchsupport {

// A new project at `file` (an old file of that name goes first): its ID, -1
// when it cannot be made.
inline int NewBenchProject(CKYR2ViewDataMng& mng, const QString& file) {
  std::filesystem::remove(file.toStdString());
  auto info = std::make_unique<_stNcSysInfo>();
  info->NCType = QStringLiteral("ZK5");
  info->NCSysNum = 1;
  return mng.NewProject(file, std::move(info));
}

inline void AddVgnNode(CKYR2ViewProjectData& project, char* buffer, int dataId, const QString& name,
                       const std::string& rows) {
  auto* node = new CKYR2ViewOneTimeAdjustData(project.GetNcSysInfo());  // the project takes it
  project.SetFilePtrAndDataMap(node);
  node->SetBuffer(buffer);
  node->SetOnetimeBasicInfo(dataId, kNodeVGN, name, nullptr);
  auto* vgn = static_cast<_stVGNAxisInfo*>(node->GetAdjustDataObject());
  vgn->SystemNo1 = 1;
  vgn->AxisNo1 = 1;
  vgn->AxisName1 = QStringLiteral("X");
  vgn->CommonParam.SV005Adjusted = QStringLiteral("150");
  node->SetSampledData(rows.data(), static_cast<int>(rows.size()));
  project.AddOneTimeObject(node);
}

}  // namespace benchsupport
