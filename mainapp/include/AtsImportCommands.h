#pragma once
// CAtsImportCommands: the main frame's import of ROZ result files (".ats",
// written by the tuning engine of an earlier tool generation) and the graph
// annex of two imported nodes, without widgets. The import (command 14089)
// opens the engine's virtual NC, lets the engine read the file's graph
// kind and convert it, and makes a project beside the file holding one data
// node with the engine's results. The annex (WM_GRAPH_ANNEX) loads the ROZ
// files of two such nodes together and adds the combined result as a new
// node. The engine is reached through IAtsEngine, the dialogs through
// IAtsImportDialogs (widgets in KYR2Main, answers in kyr2-shell, fakes in
// the tests).

#include "MainFrameParts.h"
#include "ProjectCommandParts.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class CKYR2ViewDataMng;
class CKYR2ViewOneTimeAdjustData;
class CKYR2ViewProjectData;
class CMainFrameProtocol;
struct _stAtsIniInfo;
struct _stFreRespondData;
struct _stMeasurementCommonData;
struct _stNcSysInfo;

// What the import uses of the controller and the core interface.
class IAtsEngine {
 public:
  virtual ~IAtsEngine() = default;
  // Opens the virtual NC: 1 with its record.
  virtual int CreateVirtualDev(std::unique_ptr<_stNcSysInfo>& out) = 0;
  virtual std::uint32_t GetAtsGraphKind(const QString& rozPath, const QString& iniPath, int* kind) = 0;
  virtual std::uint32_t LoadAtsFile(const char* first, const char* second) = 0;
  virtual void GetAtsIniFileInfo(const QString& iniPath, _stAtsIniInfo* info) = 0;
  virtual std::uint32_t ReadMeasureAdjustedData(_stMeasurementCommonData* data, int nodeType) = 0;
  virtual std::uint32_t ReadAtsLM3AdjustedData(_stMeasurementCommonData* data) = 0;
  virtual std::uint32_t GetFRSAdjustedInfo(_stFreRespondData* data, int partner) = 0;
  virtual QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) = 0;
};

class IAtsImportDialogs {
 public:
  virtual ~IAtsImportDialogs() = default;
  // The open file dialog with these filter entries ("text|pattern"); the
  // chosen file, nothing on Cancel.
  virtual std::optional<QString> OpenFileName(const QString& title, const QStringList& filters, const QString& folder,
                                              const QString& defaultExtension) = 0;
  // The curve type dialog with `type` (0, 5 or 6) selected: the type on
  // OK, nothing on Cancel.
  virtual std::optional<int> ChooseCurveType(int type) = 0;
};

// The engine's graph kind of an ROZ file and the node it becomes.
struct AtsKindRow {
  int kind;
  int nodeType;
  std::u16string_view text;
};

class CAtsImportCommands : public IFrameAtsAnnex {
 public:
  static constexpr int kMaxOpenProjects = 10;
  // A time file whose curves hold this deal type is a tapping result.
  static constexpr int kTapErrorDealType = 0x4A0D;

  // ImportAtsFiles results.
  enum ImportResult { kImportDone = 0, kImportCancelled = 1, kImportFailed = 2, kImportNotSaved = 3,
                      kImportNoProject = 4 };
  // MakeUniqueFilePath flags.
  static constexpr unsigned kAvoidFiles = 1, kAvoidShownProjects = 2;

  struct Parts {
    CKYR2ViewDataMng* dataMng = nullptr;
    CMainFrameProtocol* protocol = nullptr;
    IFrameProjectPane* pane = nullptr;
    IProjectPaneProjects* projects = nullptr;
    IFramePrompts* prompts = nullptr;
    IAtsImportDialogs* dialogs = nullptr;
    IProjectHost* host = nullptr;  // the recent-file list
    IAtsEngine* engine = nullptr;
  };

  explicit CAtsImportCommands(const Parts& parts) : m_parts(parts) {}

  // Command 14089: 1 when it ran, 0 when refused or failed.
  int OnAtsImport();
  // 1 with one chosen file, 0 on Cancel.
  int ChooseAtsFiles(QStringList& paths);
  // ImportResult of the files in order: the last failure, or kImportDone.
  int ImportAtsFiles(const QStringList& paths);
  // 0 with the kind (given -1: the engine's), node type and record; 1 when
  // the curve type choice was cancelled; 2 on failure.
  int ReadAtsEngineInfo(const QString& rozPath, int& kind, int& nodeType, _stAtsIniInfo& info);
  static const AtsKindRow* AtsKindTable(int kind);
  // The curve type of a file whose engine kind says nothing: true with the
  // chosen type on OK, false on Cancel.
  bool ChooseAtsGraphKind(int& kind);
  // A copy of the engine's graph-information file in the log folder, when
  // [LOG] ATS_LOG is 1.
  void KeepAtsIniCopy(const QString& iniPath);
  // `source` with `extension` in place of its own, "(n)" added before it
  // while a file (flag 1) or a shown project (flag 2) has that name: 1
  // with a valid path, 0 when no free name up to 9,999 passes the path rules.
  int MakeUniqueFilePath(const QString& source, const QString& extension, unsigned flags, QString& path) const;
  // 1 when `path` can be a new project file here.
  static int CheckFilePathName(const QString& path);
  // 0 with the new project's ID; 2 no valid name or access denied, 4 the
  // project could not be made.
  int CreateAtsProject(const QString& rozPath, std::unique_ptr<_stNcSysInfo> nc, int& projectId);
  // The node added to the project, or null (then nothing was added).
  CKYR2ViewOneTimeAdjustData* CreateAtsNode(_stAtsIniInfo& info, int nodeType, const QString& rozPath, int projectId);
  // 1 when the engine's results were read into the node.
  int ReadAtsResults(CKYR2ViewOneTimeAdjustData* node, int nodeType);
  // "<kind text>_<nnn>" with the node number, or empty.
  static QString MakeAtsNodeName(CKYR2ViewProjectData* project, int nodeType, const QString& kindText, int* number);
  void ShowAtsProject(CKYR2ViewOneTimeAdjustData* node, int projectId);

  // WM_GRAPH_ANNEX: the result of CreateAnnexNode, 0 when refused.
  std::intptr_t AnnexAtsGraphs(const _stNodeMsg& first, const _stNodeMsg& second) override;
  int CreateAnnexNode(CKYR2ViewOneTimeAdjustData* first, CKYR2ViewOneTimeAdjustData* second, const QString& name,
                      int nodeType);

  // The project file an import made last (empty before).
  const QString& LastProjectPath() const { return m_projectPath; }

 private:
  int Show(unsigned int stringId, unsigned int style, const QStringList& args = {});
  QString Text(unsigned int stringId) const;
  std::intptr_t Call(std::uint32_t number, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  int OpenProjectCount() const;
  // The results of a loaded ROZ file into the node (both the import's and
  // the annex's).
  int ReadEngineResults(CKYR2ViewOneTimeAdjustData* node, int nodeType);

  Parts m_parts;
  QString m_projectPath;
};

namespace mainapp {
// The time text of a node's adjustment time (twelve digits yyMMddhhmmss) as
// "yy-MM-dd hh:mm:ss"; empty for any other text.
QString AdjustTimeText(const QString& digits);
}  // namespace mainapp
