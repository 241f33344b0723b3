#pragma once
// A velocity-loop node of axis X as the project benchmarks add it: its
// identity, the axis record and the adjusted VGN1, and its sampled rows.

#include <string>

#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"

namespace benchsupport {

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
