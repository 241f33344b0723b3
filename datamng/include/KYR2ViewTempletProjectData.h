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
//
// The file never holds half a change: a new file is made whole under a
// private name and only then takes its place, and in the open file a node
// removed and saved again reaches the disk with one commit (its container
// defers the commits of deletes to the save's commit).

#include "KYR2ViewProjectData.h"

#include <QString>

#include <cstdint>

class CKYR2ViewOneTimeAdjustData;

inline constexpr const char* kTemplateFileName = "KYR2samptemp.nst";

class CKYR2ViewTempletProjectData {
 public:
  CKYR2ViewTempletProjectData();
  CKYR2ViewTempletProjectData(const CKYR2ViewTempletProjectData&) = delete;
  CKYR2ViewTempletProjectData& operator=(const CKYR2ViewTempletProjectData&) = delete;

  // Makes the file with its version block and opens it: 1 done (also at
  // once when the status is already 1), 0 failed, nothing left at the path.
  int NewProject(const QString& path);
  // 1 done (also at once when the status is 2), 0 failed; a failure leaves
  // the status as it was. *result gets the container's code of the open:
  // 0 also when the file opened but holds no element.
  int OpenProject(const QString& path, std::uint32_t* result = nullptr);
  // The template node of a node type, created when the template has none.
  CKYR2ViewOneTimeAdjustData* GetOneTimeAdjustDataPtr(int nodeType);
  int GetProjectStatus() const { return m_nStatus; }
  CKYR2ViewProjectData& GetProject() { return m_project; }

 private:
  // Writes a new template file at the path, complete or not at all.
  int WriteNewFile(const QString& path);

  CKYR2ViewProjectData m_project;
  int m_nStatus = 0;
};
