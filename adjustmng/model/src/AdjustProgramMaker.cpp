// The program maker's bindings, controller class, template choice, the
// program file and its creation, the lost-motion set and the read-back.

#include "AdjustProgramMaker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "AdjustBindings.h"
#include "AdjustRecords.h"
#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "ProgramMakerTables.h"
#include "ZWDebugger.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "lang/language_resource.h"
#include "platform/codepage.h"
#include "platform/folders.h"

using namespace adjustmng;

namespace {

const QString kTemplateFolderSection = QStringLiteral("TEMPLATENAMEDIRECTION");
const QString kTemplateFolderKey = QStringLiteral("TEMPLATENAMEDIRECTIONNAME");
const QString kDefaultTemplateFolder = QStringLiteral("PrgTemp");
const QString kDefaultProgramFile = QStringLiteral("PrgDataFile.PRG");
const QString kEndTemplate = QStringLiteral("PEND");

CZWDebugger* Log() { return CZWDebugger::InitInstance(0, QString()); }

// A configured file or folder name becomes part of a path: only a plain
// name, never one that climbs out or names another folder.
QString PlainNameOr(const QString& value, const QString& fallback, const char* what) {
  // An empty value means nothing was configured and falls back silently; a refused one is logged
  // with its replacement.
  if (value.isEmpty()) return fallback;
  // The dots are refused anywhere in the text, so "a..b" falls back as well as "../a".
  if (value.contains(u'/') || value.contains(u'\\') || value.contains(QLatin1String("..")) ||
      value.contains(QChar(u'\0'))) {
    Log()->Write("AdjustProgramMaker: %s \"%s\" is not a plain name; \"%s\" is used", what, value.toUtf8().constData(),
                 fallback.toUtf8().constData());
    return fallback;
  }
  return value;
}

// Only the folder is checked here; callers pass a name that is already checked or the constant
// one. With no folder configured, the name "NCAxisRecip" ends up as PrgTemp/NCAxisRecip below the
// program folder.
QString TemplatePathOf(const QString& folder, const QString& name) {
  const QString programs = QString::fromStdString(platform::ProgramFolder().string());
  if (programs.isEmpty()) return QString();
  return programs + u'/' + PlainNameOr(folder, kDefaultTemplateFolder, "the template folder") + u'/' + name;
}

// Makes the folder 0700 when missing; true when it is a folder then.
bool MakeOwnFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  // Being there already is no failure yet; any other error is final.
  if (errno != EEXIST) return false;
  struct stat st {};
  // lstat looks at the entry itself, so a symbolic link to a folder does not pass as one.
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Line ends as the NC listing takes them: a text without any CR LF gets CR
// LF for every CR, or for every LF when it has no CR either.
QString ToCrLf(QString text) {
  // One CR LF anywhere leaves the whole text as it is. CR is tried before LF; "N1\nN2" has neither
  // CR LF nor CR and becomes "N1\r\nN2".
  if (text.contains(QLatin1String("\r\n"))) return text;
  if (text.contains(u'\r')) return text.replace(u'\r', QLatin1String("\r\n"));
  return text.replace(u'\n', QLatin1String("\r\n"));
}

}  // namespace

AdjustProgramMaker::AdjustProgramMaker(CKYR2ViewDataMng* dataMng) : m_pDataMng(dataMng) {}

AdjustProgramMaker::~AdjustProgramMaker() = default;

void AdjustProgramMaker::Init(CKYR2ViewOneTimeAdjustData* node, CKYR2ViewProjectData* project, CKYR2ViewCoreIF* core) {
  if (!node || !project || !core) return;
  // The adapter is stored before the other Init runs, which recognises it by address and therefore
  // keeps it.
  m_pBoundCore = std::make_shared<CoreIFProgramMakerCore>(*core);
  Init(node, project, m_pBoundCore.get());
}

void AdjustProgramMaker::Init(CKYR2ViewOneTimeAdjustData* node, CKYR2ViewProjectData* project,
                              IProgramMakerCore* core) {
  // A null argument changes nothing: an earlier binding stays complete instead of being half
  // replaced.
  if (!node || !project || !core) return;
  // A port supplied from outside stays the caller's property and must outlive its use here; the
  // adapter of an earlier binding is dropped.
  if (core != m_pBoundCore.get()) m_pBoundCore.reset();
  m_pNode = node;
  m_pProject = project;
  m_pCoreIF = core;
  m_pIniDataFile = project->GetInipFile();
  // Read once per binding, so the controller class works with the type the project had at this
  // moment.
  m_strNCType = project->GetNCType();
}

platform::WindowId AdjustProgramMaker::GetMainWindow() { return platform::MainWindow(); }

QString AdjustProgramMaker::ConfigValue(const char* section, const QString& key) const {
  // Without a data file the value is empty, which callers that have a default treat as not
  // configured.
  if (!m_pIniDataFile) return QString();
  return m_pIniDataFile->GetValue(QString::fromLatin1(section), key);
}

int AdjustProgramMaker::GetControllerClass() const {
  if (!m_pIniDataFile) return -1;
  // The connection type is tested before the NC type: a YQ3 controller on PCI0 is class 3, not 0.
  // The result -1 is kept for a missing data file; an unrecognised type is class 4.
  if (ConfigValue("CommSetting", QStringLiteral("Type")) == u"PCI0") return 3;
  if (m_strNCType.startsWith(QLatin1String("YQ3"))) return 0;
  if (m_strNCType.startsWith(QLatin1String("ZK300BM"))) return 1;
  if (m_strNCType.startsWith(QLatin1String("ZK300UM"))) return 2;
  return 4;
}

QString AdjustProgramMaker::GetLMCProgramName(int index) const {
  if (index < 1 || index > 4) return QString();
  const int controller = GetControllerClass();
  if (controller < 0) return QString();
  // The index doubles as the sub-kind of the lost-motion rows. Index 1 gives "KYROLITHL1" for
  // class 4 and "99999996" for classes 0 to 3.
  const DefaultProgramRow* row = FindDefaultProgram(kNodeLMC, index);
  return row ? QString::fromLatin1(controller == 4 ? row->name : row->number) : QString();
}

TemplateFacts AdjustProgramMaker::Facts(int subKind) const {
  TemplateFacts facts;
  facts.subKind = subKind;
  // Without a project the type is -1, which equals neither 0 nor 1, so every row that demands a
  // system type fails.
  facts.systemType = m_pProject ? m_pProject->GetNCModel() : -1;
  if (m_pCoreIF) {
    char input[256] = {};
    const char kSpindleSelection[] = "PI1=\"1300\"";
    // std::end of the array lies behind its terminating zero, so the terminator is copied too.
    std::copy(std::begin(kSpindleSelection), std::end(kSpindleSelection), input);
    int method = -1;
    // The return code must be tested before the bit: method starts as -1, whose lowest bit is set,
    // and a failed query would otherwise count as 1.
    facts.spindleFlag = m_pCoreIF->GetSPSelectMethod(input, method) == 0 && (method & 1) != 0 ? 1 : 0;
  }
  const _stNcSysInfo* nc = m_pProject ? m_pProject->GetNcSysInfo() : nullptr;
  facts.severalMainAxes = nc && nc->MainAxisNum > 1 ? 1 : 0;
  return facts;
}

QString AdjustProgramMaker::GetTemplateName(int nodeType, int subKind) const {
  if (!m_pProject || !m_pIniDataFile || m_pProject->GetNCModel() == -1 || !m_pProject->GetNcSysInfo()) return QString();
  const TemplateFacts facts = Facts(subKind);
  for (const ProgramTemplateRow& row : ProgramTemplateTable) {
    if (row.nodeType == -1) break;
    // For node type 108 and sub-kind 5, 0x2085 demands a single main axis and gives Ori1. With
    // several axes, system type 1 and spindle flag 0, that row fails and 0x3B85 gives Ori11;
    // spindle flag 1 leads on to 0x3F85 and Ori12.
    if (row.nodeType != nodeType || !TemplateRowHolds(row.condition, facts)) continue;
    const QString fallback = QString::fromLatin1(row.fileName);
    // Rows may share a key, so one configured name replaces the file of each of them: CIRCLE
    // covers both CircleErrorL and CircleErrorM.
    return PlainNameOr(ConfigValue("TEMPLATENAME", QString::fromLatin1(row.key)), fallback, "the template name");
  }
  return QString();
}

QString AdjustProgramMaker::GetTemplatePath(int nodeType, int subKind, int mode) const {
  // Mode 1 ignores node type and sub-kind and names the fixed end template. Its folder comes from
  // the main window's configuration; without a main window the default folder is used.
  if (mode == 1) {
    const QString folder =
        GetMainWindow() != 0 ? mainframe::ReadConfig(kTemplateFolderSection, kTemplateFolderKey) : QString();
    return TemplatePathOf(folder, kEndTemplate);
  }
  // Class -1 means that there is no data file, so this test also guards the pointer used in the
  // return below.
  if (GetControllerClass() == -1) return QString();
  const QString name = GetTemplateName(nodeType, subKind);
  if (name.isEmpty()) return QString();
  return TemplatePathOf(m_pIniDataFile->GetValue(kTemplateFolderSection, kTemplateFolderKey), name);
}

QString AdjustProgramMaker::GetProgramFilePath() const {
  if (!m_pIniDataFile) return QString();
  const QString name = PlainNameOr(ConfigValue("PROGRAMFILENAMEDIRCTION", QStringLiteral("PROGRAMFILENAME")),
                                   kDefaultProgramFile, "the program file name");
  const std::filesystem::path data = platform::DataFolder();
  if (data.empty()) return QString();
  const std::filesystem::path own = data / "VESTRAMO";
  std::error_code error;
  // The error is not looked at: if the data folder is still missing, the mkdir that follows fails
  // and is reported. mkdir makes one level at a time, hence the outer folder before the inner one.
  std::filesystem::create_directories(data, error);
  if (!MakeOwnFolder(own) || !MakeOwnFolder(own / "KYR2")) {
    Log()->Write("AdjustProgramMaker: the program folder %s cannot be made", (own / "KYR2").c_str());
    return QString();
  }
  return CKYR2ViewCoreIF::ProgramFileFolder() + u'/' + name;
}

// The result has three forms: no code when nothing was created or read back, a code other than 0
// with an empty text when the core refused, and code 0 with the program text.
AdjustProgramMaker::Created AdjustProgramMaker::Create(int subKind, int nodeType, int mode) {
  if (!m_pNode || !m_pCoreIF) return {};
  const QString query = BuildProgramQuery(subKind, nodeType, mode);
  if (query.isEmpty()) return {};
  const QString path = GetProgramFilePath();
  if (path.isEmpty()) return {};
  // The previous program goes first, so that a failed creation never reads
  // it back; one that cannot go makes no program.
  std::error_code error;
  const std::filesystem::path file(path.toStdString());
  // symlink_status does not follow links, so a link whose target is gone still counts as existing,
  // and remove takes away the link and not its target.
  if (std::filesystem::exists(std::filesystem::symlink_status(file, error)) && !std::filesystem::remove(file, error)) {
    Log()->Write("AdjustProgramMaker: the old program file %s cannot be deleted: %s", file.c_str(),
                 error.message().c_str());
    return {};
  }
  Created created;
  created.code = m_pCoreIF->CreatNCProgram(path, query);
  if (*created.code != 0) return created;
  created.text = ReadProgramFile(path);
  // A program that cannot be read back is no result: the caller's output
  // keeps what it held, never a success without a program.
  if (created.text.isEmpty()) {
    Log()->Write("AdjustProgramMaker: the program file %s gave no program", file.c_str());
    created.code.reset();
  }
  return created;
}

QString AdjustProgramMaker::CreateProgram(int& error, int subKind, int nodeType, int mode) {
  Created created = Create(subKind, nodeType, mode);
  // Without a code the caller's error stays untouched, so it should be set beforehand and the
  // returned text checked as well.
  if (created.code) error = static_cast<int>(*created.code);
  return created.text;
}

QString AdjustProgramMaker::MakeNodeProgram(int& error, int subKind, int mode) {
  if (!m_pNode) return QString();
  // A lost-motion node always gets its whole set, so sub-kind and mode are not used for it.
  if (m_pNode->GetNodeType() == kNodeLMC) return MakeLMCPrograms(error);
  return CreateProgram(error, subKind, m_pNode->GetNodeType(), mode);
}

QString AdjustProgramMaker::MakeLMCPrograms(int& error) {
  _stLMCProgram set;
  set.LowPrgNo1 = GetLMCProgramName(1);
  set.LowPrgNo2 = GetLMCProgramName(2);
  set.HighPrgNo1 = GetLMCProgramName(3);
  set.HighPrgNo2 = GetLMCProgramName(4);
  const struct {
    int subKind;
    int mode;
    QString _stLMCProgram::*text;
  } kOrder[] = {
      {1, 0, &_stLMCProgram::LowPrgText1},  {3, 0, &_stLMCProgram::HighPrgText1},
      {2, 0, &_stLMCProgram::LowPrgText2},  {4, 0, &_stLMCProgram::HighPrgText2},
      {7, 1, &_stLMCProgram::PrgAttachText},
  };
  std::optional<std::uint32_t> first;
  for (const auto& step : kOrder) {
    // All five steps write to the same configured program file, so each text must be taken into
    // the set before the next step starts. A failed step leaves its text empty and does not stop
    // the others.
    Created created = Create(step.subKind, kNodeLMC, step.mode);
    set.*step.text = created.text;
    // Keeps the first code other than 0, and 0 only while nothing worse has come: codes 0, 5, 0,
    // 7, 0 report 5. Steps without a code do not count.
    if (created.code && (!first || *first == 0)) first = created.code;
  }
  if (first) error = static_cast<int>(*first);
  // The set is saved even when texts are missing; the check below only decides whether the caller
  // gets a program. The attached text is not part of that check.
  m_pNode->SaveLMCPrg(&set);
  const _stMeasurementCommonData* common = m_pNode->GetAdjMeasureCommonInfoPtr();
  for (const QString* text : {&set.LowPrgNo1, &set.LowPrgText1, &set.LowPrgNo2, &set.LowPrgText2, &set.HighPrgNo1,
                              &set.HighPrgText1, &set.HighPrgNo2, &set.HighPrgText2}) {
    if (text->isEmpty()) return QString();
  }
  if (!m_pNode->GetAdjustDataObject() || !common) return QString();
  return common->TestProgramData;
}

QString AdjustProgramMaker::CreateProgramText() {
  if (!m_pCoreIF) return QString();
  const QString path = GetTemplatePath(-1, -1, 1);
  // The path stands between quotation marks in the query, so one inside it would end the value
  // early.
  if (path.isEmpty() || path.contains(u'"')) return QString();
  const QString file = GetProgramFilePath();
  if (file.isEmpty()) return QString();
  const QString query = QStringLiteral("PI1=\"%1\"&PI103=30").arg(path);
  if (m_pCoreIF->CreatNCProgram(file, query) != 0) return QString();
  return ReadProgramFile(file);
}

QString AdjustProgramMaker::ReadProgramFile(const QString& path) {
  if (path.isEmpty()) return QString();
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
  const int fd = ::open(path.toUtf8().constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return QString();
  struct stat st {};
  std::string bytes;
  // Type and size are taken from the open descriptor, so they belong to the very file that is
  // read, even if the path is replaced meanwhile.
  bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // The limit is tested before the buffer is sized from the file's length.
  if (whole && st.st_size > kMaxProgramFileBytes) {
    Log()->Write("AdjustProgramMaker: the program file %s holds %lld bytes, more than %lld", path.toUtf8().constData(),
                 static_cast<long long>(st.st_size), kMaxProgramFileBytes);
    whole = false;
  }
  if (whole) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      // read may deliver less than asked, so it continues behind what has arrived; an interrupted
      // call is simply repeated.
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // Cuts off the zero bytes left over from sizing the buffer when fewer bytes arrived than the
    // file's size announced.
    bytes.resize(got);
  }
  ::close(fd);
  if (!whole) return QString();
  // ASCII reads the same in every legacy code page of the suite.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return ToCrLf(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
  const auto text = platform::CodePageToUtf16(lang::CurrentLegacyCodePage(), bytes);
  // A failed conversion looks like an empty or unreadable file to the caller; Create then drops
  // its success code.
  if (!text) return QString();
  return ToCrLf(QString::fromStdU16String(*text));
}
