/*
 * Turns a chosen .ats file into a new project holding one adjustment node. OnAtsImport runs the
 * dialog loop, and ImportAtsFiles takes each path through reading its graph kind, loading it into
 * the engine, creating the project and building the node, then saves and shows the result. The
 * engine keeps the loaded file between calls, so the load has to come before the results are read.
 * The helpers for unique paths, graph kinds and engine results also serve the annex of two graphs.
 */
#include "AtsImportCommands.h"

#include "EngineGraphInfo.h"
#include "FileCopy.h"
#include "FileDialogFolders.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "MainFrameProtocol.h"
#include "ProjectPaths.h"
#include "TextValueUtils.h"

#include <platform/folders.h>

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr unsigned int kStringTitle = 14152;
constexpr unsigned int kStringNotImported = 20696;
constexpr unsigned int kStringTooMany = 20697;
constexpr unsigned int kStringNotSaved = 20595;
constexpr int kMaxNameSuffix = 9999;

// Maps a graph kind to its node type and kind text. Kinds 1 and 2 share node type 103, and 3 and 4
// share 102, so only the text tells them apart afterwards. The texts also start the node names,
// and AnnexAtsGraphs compares them literally, so a changed spelling must be changed there too.
constexpr AtsKindRow kKinds[] = {
    {0, 106, u"TIME_ATS"}, {5, 101, u"CIRERR_ATS"}, {6, 118, u"TRACK_ATS"}, {1, 103, u"GAIN_ATS"},
    {2, 103, u"PHASE_ATS"}, {3, 102, u"LOW_ATS"},   {4, 102, u"HIGH_ATS"},  {7, 117, u"TAP_ATS"},
};

QString ViewText(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The temporary graph-information file of one engine read: a name of its
// own in the private temporary folder, made exclusively, removed with the
// object whatever way the read ends.
class TemporaryIni {
 public:
  // On failure path() stays empty, which the user of the object has to check.
  explicit TemporaryIni(const CAtsImportCommands& commands) {
    const QString folder = QString::fromStdString(platform::PrivateTempFolder().string());
    if (folder.isEmpty()) return;
    // MakeUniqueFilePath only looks whether a name is free; another process may take it before the
    // open. EEXIST then leads to another try with a fresh name, at most 16 in all.
    for (int attempt = 0; attempt < 16 && m_path.isEmpty(); ++attempt) {
      QString candidate;
      if (!commands.MakeUniqueFilePath(folder + QStringLiteral("/KYR2ATS.INI"), QStringLiteral(".INI"),
                                       CAtsImportCommands::kAvoidFiles, candidate))
        return;
      const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) {
        ::close(fd);
        // Set only after the create succeeded, so the destructor removes no file that this object
        // did not make.
        m_path = candidate;
      } else if (errno != EEXIST) {
        return;
      }
    }
  }
  ~TemporaryIni() {
    if (!m_path.isEmpty()) QFile::remove(m_path);
  }
  // A copy would remove the file while the other object still uses it.
  TemporaryIni(const TemporaryIni&) = delete;
  TemporaryIni& operator=(const TemporaryIni&) = delete;
  const QString& path() const { return m_path; }

 private:
  QString m_path;
};

}  // namespace

namespace mainapp {

// "240131094500" becomes "24-01-31 09:45:00". A text of another length or with a non-digit gives
// an empty string.
QString AdjustTimeText(const QString& digits) {
  if (digits.size() != 12) return {};
  for (const QChar c : digits)
    if (!c.isDigit()) return {};
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(digits.mid(0, 2), digits.mid(2, 2), digits.mid(4, 2), digits.mid(6, 2), digits.mid(8, 2), digits.mid(10, 2));
}

}  // namespace mainapp

QString CAtsImportCommands::Text(unsigned int stringId) const {
  return m_parts.prompts ? m_parts.prompts->Text(stringId) : QString();
}

// Without prompts nothing is shown and the answer is 1.
int CAtsImportCommands::Show(unsigned int stringId, unsigned int style, const QStringList& args) {
  if (!m_parts.prompts) return 1;
  return m_parts.prompts->ShowText(mainframe::FormatPercentS(Text(stringId), args), style);
}

std::intptr_t CAtsImportCommands::Call(std::uint32_t number, std::uintptr_t wParam, std::intptr_t lParam) {
  return m_parts.protocol ? m_parts.protocol->Call(number, wParam, lParam) : 0;
}

int CAtsImportCommands::OpenProjectCount() const {
  return m_parts.dataMng ? m_parts.dataMng->GetProjectNumber() : 0;
}

const AtsKindRow* CAtsImportCommands::AtsKindTable(int kind) {
  for (const AtsKindRow& row : kKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

// Returns 0 when the project limit is reached or the import failed, and 1 when the user cancels
// the file dialog or a project was made, even if it could not be saved. A cancelled curve choice
// and kImportNoProject both lead back to the file dialog, the latter after a message.
int CAtsImportCommands::OnAtsImport() {
  if (OpenProjectCount() >= kMaxOpenProjects) return Show(kStringTooMany, kMbIconInformation), 0;
  for (;;) {
    QStringList paths;
    if (!ChooseAtsFiles(paths)) return 1;
    const int result = ImportAtsFiles(paths);
    if (result == kImportFailed) return Show(kStringNotImported, kMbIconError), 0;
    if (result == kImportNotSaved || result == kImportNoProject) Show(kStringNotSaved, kMbIconError);
    if (result == kImportDone || result == kImportNotSaved) return 1;
  }
}

// Gives 1 with exactly one path in the list, or 0 with an empty list when the user cancels or
// there are no dialogs.
int CAtsImportCommands::ChooseAtsFiles(QStringList& paths) {
  paths.clear();
  if (!m_parts.dialogs) return 0;
  for (;;) {
    const std::optional<datamng::FileDialogStart> start = datamng::FileDialogStartFolder(m_parts.dataMng);
    const std::optional<QString> chosen =
        m_parts.dialogs->OpenFileName(Text(kStringTitle), {QStringLiteral("Project Files(*.ats)|*.ats")},
                                      start ? start->folder : QString(), QStringLiteral(".ats"));
    if (!chosen) return 0;
    if (start) datamng::FileDialogAccepted(m_parts.dataMng, *start, *chosen);
    // The same limit as in OnAtsImport, tested again because its loop can come back here without
    // passing the first test. At the limit the dialog reopens after the message, and cancelling it
    // is the way out.
    if (OpenProjectCount() + 1 >= kMaxOpenProjects + 1) {
      Show(kStringTooMany, kMbIconInformation);
      continue;
    }
    paths << *chosen;
    return 1;
  }
}

// A failing file does not stop the ones after it, and a later success does not clear its result: a
// failure followed by a success gives kImportFailed. With several failures the last one counts. A
// cancelled curve choice returns at once, and projects made before it stay.
int CAtsImportCommands::ImportAtsFiles(const QStringList& paths) {
  if (paths.isEmpty() || !m_parts.dataMng || !m_parts.engine) return kImportFailed;
  int result = kImportDone;
  for (const QString& path : paths) {
    std::unique_ptr<_stNcSysInfo> nc;
    if (m_parts.engine->CreateVirtualDev(nc) != 1 || !nc) {
      result = kImportFailed;
      continue;
    }
    int kind = -1;
    int nodeType = 0;
    _stAtsIniInfo info;
    const int read = ReadAtsEngineInfo(path, kind, nodeType, info);
    if (read == 1) return kImportCancelled;
    // A file the engine could not read is a failed import, not a success.
    if (read != 0) {
      result = kImportFailed;
      continue;
    }
    // The null second path loads a single file; the annex of two graphs passes both.
    // ReadEngineResults names no file, so it depends on this load.
    if (m_parts.engine->LoadAtsFile(QFile::encodeName(path).constData(), nullptr) != 0) {
      result = kImportFailed;
      continue;
    }
    int projectId = -1;
    if (const int made = CreateAtsProject(path, std::move(nc), projectId); made != 0) {
      result = made;
      continue;
    }
    CKYR2ViewOneTimeAdjustData* node = CreateAtsNode(info, nodeType, path, projectId);
    if (!node) {
      // A project without its node is not left behind, nor its file.
      const QString file = m_projectPath;
      // The path was copied from m_projectPath, which CreateAtsProject set in this same round.
      m_parts.dataMng->DeleteProData(0, projectId);
      QFile::remove(file);
      result = kImportFailed;
      continue;
    }
    node->InitNodeUnitInfo();
    node->AdjustCurveSettingUnitData();
    // A project that could not be saved stays open and is still shown; only the result tells the
    // caller.
    if (!m_parts.dataMng->SaveProject(projectId)) result = kImportNotSaved;
    ShowAtsProject(node, projectId);
  }
  return result;
}

// Returns 0 when the kind is known, 1 when the user cancelled the curve choice and 2 on failure.
// Only with 0 do nodeType and info.TitleName hold usable values.
int CAtsImportCommands::ReadAtsEngineInfo(const QString& rozPath, int& kind, int& nodeType, _stAtsIniInfo& info) {
  if (!m_parts.engine) return 2;
  const TemporaryIni ini(*this);
  if (ini.path().isEmpty()) return 2;
  if (m_parts.engine->GetAtsGraphKind(rozPath, ini.path(), &kind) != 0) return 2;
  // Kind 0 makes the user choose, and 0 is also a valid answer (TIME_ATS).
  if (kind == 0 && !ChooseAtsGraphKind(kind)) return 1;
  m_parts.engine->GetAtsIniFileInfo(ini.path(), &info);
  // A kind that is still 0 becomes 7 when one of the deal types is the tap error code, which leads
  // to node type 117 and "TAP_ATS" instead of 106 and "TIME_ATS".
  if (kind == 0) {
    for (const int code : info.TimeDraw.DealType) {
      if (code == kTapErrorDealType) {
        kind = 7;
        break;
      }
    }
  }
  const AtsKindRow* row = AtsKindTable(kind);
  if (!row) return 2;
  // The record's first text carries the kind text to the node.
  info.TitleName = ViewText(row->text);
  nodeType = row->nodeType;
  // Must come before the return, since the file goes with the ini object.
  KeepAtsIniCopy(ini.path());
  return 0;
}

// On cancel the kind is left as it was. Only 0, 5 and 6 can be offered first; another value is
// offered as 0.
bool CAtsImportCommands::ChooseAtsGraphKind(int& kind) {
  if (!m_parts.dialogs) return false;
  const int offered = kind == 0 || kind == 5 || kind == 6 ? kind : 0;
  // OK gives the chosen type, also the one offered first; only Cancel cancels.
  const std::optional<int> chosen = m_parts.dialogs->ChooseCurveType(offered);
  if (!chosen) return false;
  kind = *chosen;
  return true;
}

// Works only when ATS_LOG reads as exactly 1. Its outcome is not reported, so a failed copy does
// not fail the import.
void CAtsImportCommands::KeepAtsIniCopy(const QString& iniPath) {
  if (!m_parts.dataMng || !QFileInfo(iniPath).isFile()) return;
  bool number = false;
  const int flag =
      m_parts.dataMng->ReadConfigInfoUTF8(QStringLiteral("LOG"), QStringLiteral("ATS_LOG")).trimmed().toInt(&number);
  if (!number || flag != 1) return;
  QString output = m_parts.dataMng->ReadConfigInfoUTF8(QStringLiteral("LOG"), QStringLiteral("LogOutput"));
  if (output.isEmpty()) output = CKYR2ViewDataMng::GetDataPath() + QStringLiteral("/log/zovora.log");
  // Either separator may end the folder part. With LogOutput "/x/a.log" the copy lands in "/x/",
  // named ATSINIData_ plus the time; a value without a separator gives no copy.
  const qsizetype cut = std::max(output.lastIndexOf(u'/'), output.lastIndexOf(u'\\'));
  if (cut < 0) return;
  QString time = GetCurrentTimeText();
  time.replace(u':', u'-');
  const QString target = output.left(cut + 1) + QStringLiteral("ATSINIData_%1.log").arg(time);
  mainapp::CopyFileReplacing(iniPath, target);
}

int CAtsImportCommands::CheckFilePathName(const QString& path) {
  return projectpaths::CheckProjectPath(path) == projectpaths::kPathOk ? 1 : 0;
}

// For "/d/a.ats" and ".kyr" it tries "/d/a.kyr", then "/d/a(1).kyr", up to suffix 9999. The first
// name that passes the flagged tests is then checked as a path, and a failure there ends the
// search instead of trying the next number. The name is only found, not reserved, so callers
// create the file exclusively.
int CAtsImportCommands::MakeUniqueFilePath(const QString& source, const QString& extension, unsigned flags,
                                           QString& path) const {
  path.clear();
  const qsizetype slash = source.lastIndexOf(u'/');
  const qsizetype dot = source.lastIndexOf(u'.');
  // A dot in a folder name is no extension: "/d.1/a" keeps its whole text as the stem.
  const QString stem = dot > slash ? source.left(dot) : source;
  for (int n = 0; n <= kMaxNameSuffix; ++n) {
    const QString candidate = (n == 0 ? stem : QStringLiteral("%1(%2)").arg(stem).arg(n)) + extension;
    if ((flags & kAvoidFiles) && QFileInfo::exists(candidate)) continue;
    // Without a project list this test is skipped and the name counts as not shown.
    if ((flags & kAvoidShownProjects) && m_parts.projects &&
        m_parts.projects->IsProjectShown(projectpaths::ProjectNameOfPath(candidate)))
      continue;
    // A temporary file is no project: only its length and folder count.
    if (extension == QStringLiteral(".kyr") ? !CheckFilePathName(candidate)
                                            : !QFileInfo(candidate.left(candidate.lastIndexOf(u'/'))).isDir())
      return 0;
    path = candidate;
    return 1;
  }
  return 0;
}

int CAtsImportCommands::CreateAtsProject(const QString& rozPath, std::unique_ptr<_stNcSysInfo> nc, int& projectId) {
  projectId = -1;
  if (!m_parts.dataMng || !nc) return kImportFailed;
  QString path;
  if (!MakeUniqueFilePath(rozPath, QStringLiteral(".kyr"), kAvoidFiles | kAvoidShownProjects, path))
    return kImportFailed;
  // The name is claimed with an exclusive create, so that a file another
  // program made meanwhile is never overwritten.
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // Missing write permission or a read-only file system ends the import as failed. Other errors
  // give kImportNoProject, after which OnAtsImport offers the file dialog again.
  if (fd < 0) return errno == EACCES || errno == EPERM || errno == EROFS ? kImportFailed : kImportNoProject;
  ::close(fd);
  if (m_parts.protocol) m_parts.protocol->PendingNcBasicInfo = 0;
  const int id = m_parts.dataMng->NewProject(path, std::move(nc));
  if (id <= 0) {
    // Read before the remove, which may change errno.
    const bool denied = errno == EACCES;
    QFile::remove(path);
    return denied ? kImportFailed : kImportNoProject;
  }
  // Kept so that ImportAtsFiles can remove the file when the node cannot be made.
  m_projectPath = path;
  projectId = id;
  return kImportDone;
}

// "TIME_ATS" with number 7 gives "TIME_ATS_007"; numbers above 999 are written in full. An empty
// name means failure, and number is then left untouched.
QString CAtsImportCommands::MakeAtsNodeName(CKYR2ViewProjectData* project, int nodeType, const QString& kindText,
                                            int* number) {
  // These are the node types of kKinds; a new row there needs its type here and in
  // ReadEngineResults as well.
  const bool named = (nodeType >= 101 && nodeType <= 103) || nodeType == 106 || nodeType == 117 || nodeType == 118;
  if (!project || !named) return {};
  const int n = project->CreatMaxNodeID();
  if (n <= 0) return {};
  if (number) *number = n;
  return QStringLiteral("%1_%2").arg(kindText).arg(n, 3, 10, QLatin1Char('0'));
}

// Fills the node from the file or pair loaded last and gives 1 on success. The engine calls report
// success as 0, hence the comparisons.
int CAtsImportCommands::ReadEngineResults(CKYR2ViewOneTimeAdjustData* node, int nodeType) {
  if (!node || !m_parts.engine) return 0;
  switch (nodeType) {
    case 101:
    case 106:
    case 117:
    case 118:
      return node->GetAdjMeasureCommonInfoPtr() &&
             m_parts.engine->ReadMeasureAdjustedData(node->GetAdjMeasureCommonInfoPtr(), nodeType) == 0;
    case 102:
      return node->GetAdjMeasureCommonInfoPtr() &&
             m_parts.engine->ReadAtsLM3AdjustedData(node->GetAdjMeasureCommonInfoPtr()) == 0;
    case 103: {
      // The cast relies on nodeType being the type the node was created with, so that its data
      // object is the frequency-response record.
      auto* frs = static_cast<_stFreRespondData*>(node->GetAdjustDataObject());
      return frs && m_parts.engine->GetFRSAdjustedInfo(frs, -1) == 0;
    }
    default: return 0;
  }
}

int CAtsImportCommands::ReadAtsResults(CKYR2ViewOneTimeAdjustData* node, int nodeType) {
  return ReadEngineResults(node, nodeType);
}

// Returns a node that the project already holds, so the caller must not delete it; null when a
// step failed, with nothing added to the project.
CKYR2ViewOneTimeAdjustData* CAtsImportCommands::CreateAtsNode(_stAtsIniInfo& info, int nodeType, const QString& rozPath,
                                                              int projectId) {
  CKYR2ViewProjectData* project = m_parts.dataMng ? m_parts.dataMng->GetProjectDataPointer(projectId) : nullptr;
  if (!project) return nullptr;
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> node = project->CreateAtsOnetime(&info, nodeType, rozPath);
  if (!node) return nullptr;
  int number = 0;
  // The name is made only after the results were read, so one empty name covers both failures.
  const QString name = ReadAtsResults(node.get(), nodeType) ? MakeAtsNodeName(project, nodeType, info.TitleName, &number)
                                                            : QString();
  if (name.isEmpty()) {
    node->ReleaseAdjustDataObject();
    return nullptr;
  }
  node->SetCurveTitle(name);
  node->SetAdjustBasicInfo(number, QStringLiteral("%1 (%2)").arg(name, GetCurrentTimeText()));
  node->SetMCPPeriod();
  // Up to here the unique_ptr frees the node on an early return; from here on the project takes it
  // over.
  CKYR2ViewOneTimeAdjustData* added = node.release();
  project->SetFilePtrAndDataMap(added);
  project->AddOneTimeObject(added);
  return added;
}

void CAtsImportCommands::ShowAtsProject(CKYR2ViewOneTimeAdjustData* node, int projectId) {
  CKYR2ViewProjectData* project = m_parts.dataMng ? m_parts.dataMng->GetProjectDataPointer(projectId) : nullptr;
  if (!project || !node) return;
  if (m_parts.projects) m_parts.projects->AddProject(project->GetProjectName(), projectId);
  // The marker keeps the name as it is: WM_ADD_DATA_NODE adds no new time.
  const QString name = QStringLiteral("%1 (%2)").arg(node->GetNodeName(1), mainapp::AdjustTimeText(node->GetAdjustTime())) +
                       QChar(MARKER_FINAL_NAME);
  // The message takes the addresses of this variable and the buffer. What comes back in them is
  // not used here, whereas CreateAnnexNode takes the final name from its buffer.
  std::int32_t kindAndId = node->GetNodeFuncType();
  char16_t buffer[kReplyBufferChars] = {};
  mainframe::CopyToReply(name, buffer);
  Call(WM_ADD_DATA_NODE, mainframe::Arg(&kindAndId), mainframe::LArg(buffer));
  if (m_parts.pane) m_parts.pane->ShowNCBasicInfoDlg(projectId);
  const QString file = project->GetFilePath();
  // Only a project whose file is really on disk enters the recent list, as saving may have failed
  // before.
  if (m_parts.host && QFileInfo(file).isFile()) m_parts.host->AddToRecentFileList(file);
}
