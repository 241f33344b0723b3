#pragma once
// CKYR2ViewTempletProjectData: the measurement-setting template project
// "KYR2samptemp.nst", a file of the project format holding at most one node
// per node type: the settings a user chose last for each kind of
// measurement. The data manager owns the single instance.
//
// Status: 0 constructed, 1 after NewProject created the file, 2 after
// OpenProject read it (a later OpenProject does nothing). A node asked for
// by type is created in memory when the file has none; it reaches the file
// only when its caller saves it. Template nodes have no NC information.

#include "KYR2ViewProjectData.h"

#include <QString>

class CKYR2ViewOneTimeAdjustData;

inline constexpr const char* kTemplateFileName = "KYR2samptemp.nst";

class CKYR2ViewTempletProjectData {
 public:
  CKYR2ViewTempletProjectData() = default;
  CKYR2ViewTempletProjectData(const CKYR2ViewTempletProjectData&) = delete;
  CKYR2ViewTempletProjectData& operator=(const CKYR2ViewTempletProjectData&) = delete;

  // 1 done (also at once when the status is already 1), 0 failed.
  int NewProject(const QString& path);
  // 1 done (also at once when the status is 2), 0 failed; a failure leaves
  // the status as it was.
  int OpenProject(const QString& path);
  // The template node of a node type, created when the template has none.
  CKYR2ViewOneTimeAdjustData* GetOneTimeAdjustDataPtr(int nodeType);
  int GetProjectStatus() const { return m_nStatus; }
  CKYR2ViewProjectData& GetProject() { return m_project; }

 private:
  CKYR2ViewProjectData m_project;
  int m_nStatus = 0;
};
