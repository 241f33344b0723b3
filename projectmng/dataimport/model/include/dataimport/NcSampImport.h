#pragma once
// One NC sampling import as its dialog runs it, without widgets: the file
// read and checked, the node placed in the chosen project or in a new
// project beside the sampling file, the import on OK, and Cancel. The
// dialog and kyr2-shell drive it.

#include "dataimport/NcSampFile.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CKYR2ViewDataMng;
class CKYR2ViewOneTimeAdjustData;
struct _stNcSysInfo;

namespace dataimport {

// The new project's path for a sampling file: its folder, its name and
// ".kyr", then "name(1).kyr" ... "name(9999).kyr" while a file of that name
// exists; empty when no such name is free or a path rule is broken.
QString NcSampProjectPath(const QString& samplingFile);

class CNcSampImport {
 public:
  // The controller's NC record of a sampling header (GetNCSAMPINFO): 1 made.
  using BuildNcInfo = std::function<int(const _stOffLineNCSAMPInfo&, std::unique_ptr<_stNcSysInfo>&)>;

  CNcSampImport() = default;
  ~CNcSampImport();
  CNcSampImport(const CNcSampImport&) = delete;
  CNcSampImport& operator=(const CNcSampImport&) = delete;

  // Reads the file and its header: 0, or the error code (detail: the index
  // of a bad kind).
  int LoadImportFile(const QString& path, int& detail, const ImportLimits& limits = {});
  // Places the node: in `selectedProject` when above 0, else in a new
  // project (the file made exclusively first). 0 done, else the error code.
  int CreateNCSAMPData(CKYR2ViewDataMng& mng, int selectedProject, const BuildNcInfo& buildNcInfo);
  // The worker's import of the flagged columns: 0 when the node was filled
  // and added to its project; 1 failed, 6 out of memory.
  int SaveSettingData(const QString& frequencyText, const QString& periodText, const std::vector<int>& flags);
  // Cancel and a failed placing: the node goes; a project this import made is
  // closed and its file deleted; a project the user had stays.
  void Cancel();
  void ReleaseFlie() { m_table.ReleaseFlie(); }

  int GetProjectID() const { return m_nProjectId; }
  bool MadeProject() const { return m_bMadeProject; }
  // The node once it belongs to the project (after a successful import).
  CKYR2ViewOneTimeAdjustData* GetNCSAMPData() const { return m_pAdded ? m_pAdded : m_node.get(); }
  const CImportLineTable& Table() const { return m_table; }
  const _stOffLineNCSAMPInfo& Header() const { return m_header; }
  const QString& ProjectPath() const { return m_projectPath; }
  int ColumnCount() const { return m_nColumns; }

 private:
  CImportLineTable m_table;
  _stOffLineNCSAMPInfo m_header;
  QString m_path;
  int m_nColumns = 0;
  CKYR2ViewDataMng* m_pDataMng = nullptr;
  int m_nProjectId = -1;
  bool m_bMadeProject = false;
  QString m_projectPath;
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> m_node;
  CKYR2ViewOneTimeAdjustData* m_pAdded = nullptr;
};

}  // namespace dataimport
