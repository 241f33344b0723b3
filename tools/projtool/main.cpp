// projtool: new, ls, dump, save-as and addnode on project files, through the
// data manager and the project class the program uses. ls and dump open the file
// for reading only and never change it or its mode.
//   exit 0 done, 1 the command could not be done, 2 wrong command line

#include "nc_layout.h"
#include "node_commands.h"
#include "node_listing.h"
#include "project_file.h"
#include "tree_listing.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MeasureRecords.h"
#include "cli/command_line.h"
#include "cli/escape.h"
#include "platform/folders.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Bounds both --spindles and --plc; the usage text and the option table spell out the same 64 by
// hand, so a change here must be made there too.
constexpr int kMaxExtraAxes = 64;

// The one command line of the program, built at the first call. Run fills it through Parse, and
// the commands then read their options from it, so none of them may run before Run has parsed.
cli::CommandLine& Line() {
  static cli::CommandLine line(
      {"projtool",
       "projtool new FILE [--nc-axes N,N,...] [--spindles N] [--plc N] [--zip] [--force]\n"
       "projtool ls FILE\n"
       "projtool dump FILE\n"
       "projtool save-as FILE NEWFILE\n"
       "projtool addnode FILE --type TYPE [--axis NAME] [--system N] [--serial TEXT]\n"
       "         [--time YYMMDDhhmmss] [--points N] [--data FILE] [--import FILE] [--comment TEXT]\n"
       "         [--param KEY=VALUE]... [--channels SYS:AXIS:TYPE,...]\n"
       "projtool tree FILE... [--time 0|1] [--sort 17099|17100|17101|17102] [--multi]\n"
       "projtool data FILE ID [--out FILE]",
       "new makes a project (the versions and, without --zip, the zip flag come from the\n"
       "configuration KYR2Config.ini, the user's over the one beside the programs); it\n"
       "refuses an existing file unless --force. ls lists the elements, dump prints the\n"
       "version block and the NC information and every data node (texts escaped); both only\n"
       "read the file. save-as copies a project to a new file. addnode writes a node of a\n"
       "stored type (101-104, 106-113, 117, 118) with sample settings and parameters (each\n"
       "--param sets one key of the type's parameter block; another key is refused) and\n"
       "sampled data of its kind (or the text of --data); --import adds a CSV file as one\n"
       "import set of the node (names on line 1, units on line 2, data from line 3, commas,\n"
       "a period of 1 ms), as the data import of the File menu does; --channels gives each data column's\n"
       "channel (part system, axis, signal number), from which the node's default curves are made. tree prints the projects as the\n"
       "project tree shows them after opening (stored nodes added, then sorted by time), one\n"
       "line an item: depth, image, item data as 0x%08X, text. data writes the data text of node ID\n"
       "(its data ID as the project tree numbers the nodes after opening: the sampled data, or the\n"
       "frequency-response result) to standard output or FILE. Project file names end in\n"
       ".kyr.",
       {{"KYR_PROGRAM_DIR", "the program folder, with the shipped KYR2Config.ini"},
        {"XDG_CONFIG_HOME", "the user's configuration's base (kyrolith/KYR2Config.ini, made from the shipped one)"},
        {"XDG_DATA_HOME", "the data folder's base"},
        {"TMPDIR", "where the private temporary folder is made (default /tmp)"}}},
      {{"nc-axes", "N,N,...", "new: axes of each part system (default 3)"},
       {"spindles", "N", "new: spindles, 0 to 64"},
       {"plc", "N", "new: PLC axes, 0 to 64"},
       {"zip", "", "new: store the streams compressed"},
       {"force", "", "new: replace an existing file"},
       {"type", "TYPE", "addnode: node type, 101-104, 106-113, 117 or 118"},
       {"axis", "NAME", "addnode: axis name (default X)"},
       {"system", "N", "addnode: part system, 1 to 64 (default 1)"},
       {"serial", "TEXT", "addnode: serial number in the node's name (default 001)"},
       {"time", "VALUE", "addnode: adjust time YYMMDDhhmmss (default now); tree: 0 hides time stamps"},
       {"points", "N", "addnode: rows of the sampled data (default 20)"},
       {"data", "FILE", "addnode: sampled data from a text file"},
       {"import", "FILE", "addnode: a CSV file imported as one import set"},
       {"comment", "TEXT", "addnode: the node's comment"},
       {"param", "KEY=VALUE", "addnode: a parameter of the node's kind (repeatable)"},
       {"channels", "SYS:AXIS:TYPE,...", "addnode: the channel of each data column (system, axis, signal number)"},
       {"sort", "COMMAND", "tree: then sort by 17099/17100 (text) or 17101/17102 (time)"},
       {"multi", "", "tree: in multi-select mode"},
       {"out", "FILE", "data: write the text into FILE"}});
  return line;
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Builds "cannot WHAT FILE: REASON" and hands back the exit code that Failure gives, so a command
// can report and leave in one return statement.
int Fail(const std::string& what, const QString& file, const std::string& reason) {
  return Line().Failure("cannot " + what + " " + Utf8(file) + ": " + reason);
}

// Stored bytes for the terminal: control characters, bytes that are no
// UTF-8 and backslashes escaped; at most `limit` bytes, then "...".
std::string EscapedBytes(const std::string& text, std::size_t limit = std::string::npos) {
  return cli::EscapedText(text, limit);
}

std::string Escaped(const QString& text) { return EscapedBytes(Utf8(text)); }

// The result of printf is not looked at here; Dump and Tree flush standard output at their end and
// report an error there.
void Print(const std::string& line) { std::printf("%s\n", line.c_str()); }

bool HasProjectExtension(const QString& path) {
  // Both searches give -1 when nothing is found. Asking for dot > slash + 1 means at least one
  // character must stand before the dot: "a.KYR" passes (1 > 0), ".kyr" does not (0 > 0), and
  // neither does "dir/.kyr" (4 > 4). A dot in a folder name lies before the last slash and so does
  // not count.
  const qsizetype dot = path.lastIndexOf(u'.');
  const qsizetype slash = path.lastIndexOf(u'/');
  return dot > slash + 1 && path.mid(dot + 1).toLower() == QLatin1String("kyr");
}

// Why the file cannot be written as a new or replaced project, or "" when it
// can: the system's own reason, found by trying (a trial file is removed again).
std::string WhyNotWritable(const QString& file, bool mayExist) {
  const std::string path = file.toStdString();
  // Three cases follow: something is there and stat describes it, stat failed for a reason other
  // than absence, or nothing is there and a trial file decides.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return cli::SystemErrorText(EISDIR);
    // save-as passes false here, so it refuses an existing target; new passes true, having settled
    // the question of --force itself.
    if (!mayExist) return "the file exists";
    // Opened for writing but without O_TRUNC, so the trial leaves the content of an existing file
    // as it was.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return cli::SystemErrorText(errno);
    ::close(fd);
    return "";
  }
  // ENOENT goes on to the trial below. It also stands for a missing parent folder, and then the
  // open fails in turn and gives that reason.
  if (errno != ENOENT) return cli::SystemErrorText(errno);
  // O_EXCL makes the open fail if a file has appeared since the stat, so the unlink below removes
  // only a file that this call created.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return cli::SystemErrorText(errno);
  ::close(fd);
  ::unlink(path.c_str());
  return "";
}

std::string NotAProjectName(const QString& file) {
  // An empty result means the name is fine, the convention of the Why functions too; callers test
  // it with !why.empty().
  return HasProjectExtension(file) ? std::string() : "not a project file name (it must end in .kyr)";
}

// Checks the options first, then the name and whether the place can be written, and only then
// builds the configuration and the project, so a mistyped option is reported before the disk is
// touched.
int New(const QString& file) {
  cli::CommandLine& line = Line();
  // Without --nc-axes the layout is one part system of three axes.
  std::vector<int> counts = {3};
  if (auto text = line.Value("nc-axes")) {
    auto parsed = projtool::ParseAxisCounts(QString::fromStdString(*text));
    if (!parsed) {
      return line.UsageError("option '--nc-axes' needs counts 0 to 64 for at most 16 part systems, as 3,2, not '" +
                             *text + "'");
    }
    counts = *parsed;
  }
  const auto spindles = line.Integer("spindles", 0, 0, kMaxExtraAxes);
  const auto plc = line.Integer("plc", 0, 0, kMaxExtraAxes);
  // The test is for a missing value, not for zero: 0 spindles and 0 PLC axes are valid and are the
  // defaults.
  if (!spindles || !plc) return cli::kExitUsage;
  if (std::string why = NotAProjectName(file); !why.empty()) return Fail("create", file, why);
  const bool exists = CKYR2VIEWStgDataFile::IsFileExist(file) == 1;
  if (exists && !line.Has("force")) return Fail("create", file, "the file exists (--force replaces it)");
  // An existing file is allowed at this point, because the line above has already turned it away
  // unless --force was given.
  if (std::string why = WhyNotWritable(file, true); !why.empty()) return Fail("create", file, why);

  CKYR2ViewDataMng mng;
  // Only a warning: the project is still made.
  if (CKYR2ViewDataMng::GetConfigFilePath(false).isEmpty()) {
    std::fprintf(stderr,
                 "projtool: warning: no configuration file KYR2Config.ini, neither the user's (%s) nor one beside "
                 "the programs (%s): the version fields stay empty\n",
                 platform::ConfigFolder().c_str(), platform::ProgramFolder().c_str());
  }
  // A configuration of our own carries the versions of the real one and the zip flag asked for.
  CKYR2IniDataFile config;
  const QString version = QStringLiteral("VERSION");
  // Both versions are copied from the configuration that the data manager holds, so a new project
  // carries the same ones as its source.
  config.SetKeyValue(version, "KYR2", mng.GetIniDataFile()->GetValue(version, "KYR2"));
  config.SetKeyValue(version, "CORE", mng.GetIniDataFile()->GetValue(version, "CORE"));
  // --zip can only switch compression on; without it the configured flag is copied, so the streams
  // may be compressed even when the option is absent.
  config.SetKeyValue("COMMON", "ZIP", QString::number(line.Has("zip") ? 1 : mng.GetIniDataFile()->GetZipFlag()));
  CKYR2ViewProjectData project;
  project.SetIniFleDataFile(&config);
  // The layout is made from the checked counts: with --nc-axes 3,2 and --spindles 1 it holds two
  // part systems, of 3 and 2 axes, and one spindle.
  if (!project.NewProject(file, projtool::MakeNcLayout(counts, *spindles, *plc), 1)) {
    return Fail("create", file, "the project could not be written");
  }
  // Success of NewProject does not cover the NC information, whose saving has a result of its own.
  // Waiting for it keeps the program from ending with exit code 0 before that result is known.
  if (project.WaitNcBasicInfoSaved() != 1) return Fail("write the NC information of", file, "write error");
  return cli::kExitOk;
}

// Declared ahead because ListElement and ListChildren call each other, once for each level of the
// tree.
void ListElement(_Node* element, int depth);

// The children in the container's order; a storage holds each name once,
// so below the top they are walked, not looked up by name.
void ListChildren(_Node* storage, int depth) {
  for (_Node* child = storage->pChild.get(); child; child = child->pNext.get()) ListElement(child, depth);
}

void ListElement(_Node* element, int depth) {
  // An element with a storage pointer is a container and can have children; one without it is
  // printed as a single line.
  const bool storage = element->pStg != nullptr;
  // Two blanks for each level, and a slash after the name of a storage: a storage "A" at depth 1
  // prints as "  A/". The name is escaped because it comes from the file.
  Print(std::string(static_cast<std::size_t>(depth) * 2, ' ') + Escaped(element->strName) + (storage ? "/" : ""));
  if (storage) ListChildren(element, depth + 1);
}

void ListNode(CKYR2VIEWStgDataFile& stg) {
  // Held for the whole walk, since the functions below follow raw child and sibling pointers of
  // the container. The mutex is recursive, so calls made on this thread may lock it again without
  // blocking.
  std::lock_guard<std::recursive_mutex> lock(stg.GetLock());
  QStringList names;
  // A null parent stands for the top level, here and in GetChild below.
  stg.GetChildList(nullptr, names);
  for (const QString& name : names) {
    if (_Node* child = stg.GetChild(name, nullptr)) ListElement(child, 0);
  }
}

// The tree of the file, then the nodes when it opens as a project: the
// project's own container gives the tree, so that the file is read once.
int Ls(const QString& file) {
  // Works in two attempts: as a project, which gives the tree and the nodes, and failing that as a
  // bare container, which gives the tree alone. A container that is no project is therefore still
  // listed, with exit code 0.
  if (std::string why = projtool::WhyNotAFile(file); !why.empty()) return Fail("open", file, why);
  CKYR2ViewDataMng mng;
  // No error code is asked for, because a failure here is not reported; the second attempt below
  // supplies the reason if it fails as well.
  if (const int id = mng.OpenProjectReadOnly(file, nullptr); id != -1) {
    CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(id);
    ListNode(project.GetStgDataFile());
    projtool::ListNodes(project, [](const QString& line) { Print(Escaped(line)); });
    return cli::kExitOk;
  }
  CKYR2VIEWStgDataFile stg;
  // Reached only when the project model refused the file. This is the last attempt, so its storage
  // code is what the user sees.
  if (std::uint32_t code = stg.OpenReadOnly(file); code != 0) return Fail("open", file, cli::StorageErrorText(code));
  ListNode(stg);
  return cli::kExitOk;
}

// Why the model could not open a file the engine reads: an element it does
// not know at the top, or else a damaged one.
std::string WhyNotAProject(const QString& file) {
  // Opens the file again with the storage engine alone and tries the possible reasons from the
  // plainest on: the engine's own error, an empty container, an unknown element. If none applies,
  // damage is what is left.
  CKYR2VIEWStgDataFile stg;
  if (std::uint32_t code = stg.OpenReadOnly(file); code != 0) return cli::StorageErrorText(code);
  QStringList names;
  stg.GetChildList(nullptr, names);
  if (names.isEmpty()) return "not a project: the file holds no elements";
  for (const QString& name : names) {
    // -1 marks a name that the model has no data type for; the first such name in the list is the
    // one reported.
    if (CKYR2ViewProjectData::GetDataType(name) == -1) {
      return "not a project this version reads: unknown element '" + Escaped(name) + "' at the top";
    }
  }
  return "damaged: an element of the project cannot be read";
}

// Opens a project for reading only; the project or nothing (the failure reported).
CKYR2ViewProjectData* OpenForLooking(CKYR2ViewDataMng& mng, const QString& file, int* exit) {
  // Writes *exit only when it returns null, after reporting the failure, so a caller just returns
  // that value. The project is looked up in mng, which must therefore stay alive as long as the
  // pointer is used.
  if (std::string why = NotAProjectName(file); !why.empty()) {
    *exit = Fail("open", file, why);
    return nullptr;
  }
  if (std::string why = projtool::WhyNotAFile(file); !why.empty()) {
    *exit = Fail("open", file, why);
    return nullptr;
  }
  // A read-only open changes nothing, so the version block is looked for
  // in the project's own container, and the file is read once.
  std::uint32_t code = 0;
  const int id = mng.OpenProjectReadOnly(file, &code);
  if (id == -1) {
    // The reasons are tried in order: what WhyNotAProjectFile finds, then the storage code of the
    // failed open, and only without either a second look at the elements through WhyNotAProject.
    std::string why = projtool::WhyNotAProjectFile(file);
    if (why.empty()) why = code != 0 ? cli::StorageErrorText(code) : WhyNotAProject(file);
    *exit = Fail("open", file, why);
    return nullptr;
  }
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(id);
  // A file that opened can still be turned away here, so Dump and Data never get a project without
  // its version block.
  if (std::string why = projtool::WhyNoVersionBlock(project->GetStgDataFile()); !why.empty()) {
    *exit = Fail("open", file, why);
    return nullptr;
  }
  return project;
}

// The number streams of the NC information must hold whole numbers (the
// axis counts a list of them): the model reads anything else as 0, which
// would show a damaged file as a project without axes.
std::string CheckNcNumbers(CKYR2VIEWStgDataFile& stg) {
  _Node* nc = stg.GetChild(QStringLiteral("NCBasicInfo"), nullptr);
  // Without the storage there are no numbers to check, and an empty result lets the dump go on.
  if (!nc) return "";
  static const char* const kNumbers[] = {"DeviceType", "NCModel",    "NCSysType",  "NCSysNum",
                                         "NcSubSysInfo", "PLCAxisNum", "MainAxisNum", "NCAxisNum"};
  // One buffer serves every stream in turn; each Read overwrites it, so the text is copied out
  // before the next round.
  std::vector<std::uint8_t> buffer(kProjectBufferSize);
  QStringList names;
  stg.GetChildList(nc, names);
  for (const QString& name : names) {
    _Node* node = stg.GetChild(name, nc);
    if (!node || !node->IsStream()) continue;
    std::uint32_t length = 0;
    // Reading comes before the test of the name on purpose: a stream that holds plain text must at
    // least be readable, while those named in kNumbers must hold numbers as well.
    if (stg.Read(node, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &length) != 0) {
      return "damaged: the stream NCBasicInfo/" + Escaped(name) + " cannot be read";
    }
    bool number = false;
    for (const char* key : kNumbers) number = number || name == QLatin1String(key);
    if (!number) continue;
    std::string text(reinterpret_cast<const char*>(buffer.data()), length);
    // Trailing zero bytes, line ends and blanks are dropped, so "3\0" counts as "3". Leading ones
    // stay and go to the integer check.
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
      text.pop_back();
    }
    std::vector<std::string> items;
    // The axis counts are cut at the commas. "3,2," gives "3" and "2", as nothing is left after
    // the last comma; "3,,2" also gives an empty item, which is checked like the others; an empty
    // text gives no items and passes.
    if (name == QLatin1String("NCAxisNum")) {
      std::size_t begin = 0;
      for (std::size_t comma; (comma = text.find(',', begin)) != std::string::npos; begin = comma + 1) {
        items.push_back(text.substr(begin, comma - begin));
      }
      if (begin < text.size()) items.push_back(text.substr(begin));
    } else {
      items.push_back(text);
    }
    for (const std::string& item : items) {
      // The limits are those of a signed 32-bit integer.
      if (!cli::ParseInteger(item, -2147483648LL, 2147483647LL)) {
        // Shows the whole text of the stream rather than the one bad item, cut at 40 bytes so that
        // a damaged stream cannot flood the message.
        return "damaged: the stream NCBasicInfo/" + Escaped(name) + " holds '" + EscapedBytes(text, 40) +
               "', not a whole number";
      }
    }
  }
  return "";
}

// One line per axis, named by its stream key: the prefix and its number from 1.
void DumpAxes(const QString& prefix, const AxisBasicInfoList& axes) {
  QString text;
  for (qsizetype i = 0; i < axes.size(); ++i) {
    // Fills text anew for each axis; the second axis under the prefix "NCAxis$1-" is printed as
    // "NCAxis$1-2=" and that text.
    CKYR2ViewProjectData::BuildAxisBasicInfo(&axes[i], text);
    Print(Escaped(prefix + QString::number(i + 1)) + "=" + Escaped(text));
  }
}

// The file is opened and its numbers are checked before the first line is printed, so a refused
// file leaves nothing on standard output that could pass for a dump.
int Dump(const QString& file) {
  CKYR2ViewDataMng mng;
  int exit = cli::kExitFailure;
  CKYR2ViewProjectData* project = OpenForLooking(mng, file, &exit);
  if (!project) return exit;
  if (std::string why = CheckNcNumbers(project->GetStgDataFile()); !why.empty()) return Fail("dump", file, why);
  const _stVersionInfo& v = project->GetVersionInfo();
  Print("UICreateVersion=" + Escaped(v.UICreateVersion));
  Print("UIChangeVersion=" + Escaped(v.UIChangeVersion));
  Print("CORECreateVersion=" + Escaped(v.CoreCreateVersion));
  Print("COREChangeVersion=" + Escaped(v.CoreChangeVersion));
  const _stNcSysInfo& nc = *project->GetNcSysInfo();
  Print("NCIP=" + Escaped(nc.NCIP));
  Print("NCType=" + Escaped(nc.NCType));
  Print("NCVer=" + Escaped(nc.NCVer));
  Print("NCSN=" + Escaped(nc.NCSN));
  Print("NcKind=" + Escaped(nc.NcKind));
  Print("DeviceName=" + Escaped(nc.DeviceName));
  Print("DeviceType=" + std::to_string(nc.DeviceType));
  Print("NCModel=" + std::to_string(nc.NCModel));
  Print("NCSysType=" + std::to_string(nc.NCSysType));
  Print("NCSysNum=" + std::to_string(nc.NCSysNum));
  Print("NcSubSysInfo=" + std::to_string(nc.NcSubSysInfo));
  std::string counts;
  // A comma follows each count, the last one too: 3 and 2 print as "3,2,".
  for (std::uint32_t count : nc.NCAxisNum) counts += std::to_string(count) + ',';
  Print("NCAxisNum=" + counts);
  Print("PLCAxisNum=" + std::to_string(nc.PLCAxisNum));
  Print("MainAxisNum=" + std::to_string(nc.MainAxisNum));
  // Part systems are numbered from 1 in the key, though the list counts from 0.
  for (qsizetype s = 0; s < nc.SysAxisLists.size(); ++s) {
    DumpAxes(QStringLiteral("NCAxis$%1-").arg(s + 1), nc.SysAxisLists[s]);
  }
  DumpAxes(QStringLiteral("PLCAxis"), nc.PLCAxisList);
  DumpAxes(QStringLiteral("MainAxis"), nc.MainAxisList);
  projtool::DumpNodes(mng, project->GetProjectID(), [](const QString& text) { Print(Escaped(text)); });
  // Standard output is buffered, so a full disk or a closed pipe may show only at this flush;
  // without it the dump could be cut short and still give exit code 0.
  if (std::fflush(stdout) != 0) return Line().Failure("cannot write standard output: " + cli::SystemErrorText(errno));
  return cli::kExitOk;
}

// The data text of node ID (the sampled data, or the frequency-response
// result) to standard output or, with --out, into a file.
int Data(const QString& file, const std::string& idText) {
  // The ID is checked before the project is opened, so a mistyped one is a wrong command line (2)
  // and not a failed command (1).
  const auto id = cli::ParseInteger(idText, 1, 65535);
  if (!id) return Line().UsageError("data needs a data ID 1 to 65535, not '" + EscapedBytes(idText, 32) + "'");
  CKYR2ViewDataMng mng;
  int exit = cli::kExitFailure;
  CKYR2ViewProjectData* project = OpenForLooking(mng, file, &exit);
  if (!project) return exit;
  CKYR2ViewOneTimeAdjustData* node = project->GetOneTimeAdjustData(static_cast<int>(*id));
  if (!node) return Fail("read node " + idText + " of", file, "the project has no such node");
  // The node must be opened before its measurement data are asked for below.
  if (!node->OpenAdjustData(1)) return Fail("read node " + idText + " of", file, "its data are unreadable");
  // Missing common data or a null data pointer gives an empty text, which is written as zero bytes
  // and counts as success. The length is passed along, so the text is not cut at a zero byte.
  const _stMeasurementCommonData* common = node->GetAdjMeasureCommonInfoPtr();
  const QByteArray text = common && common->SampledData
                              ? QByteArray(common->SampledData, common->SampledDataLength)
                              : QByteArray();
  if (const auto out = Line().Value("out")) {
    QFile target(QString::fromLocal8Bit(out->c_str()));
    // The three steps stop at the first failure. The flush belongs to the test because QFile
    // buffers writes: an error met only on closing would go unreported. An existing file is
    // emptied by the open.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(text) != text.size() ||
        !target.flush()) {
      return Line().Failure("cannot write " + EscapedBytes(*out) + ": " + Utf8(target.errorString()));
    }
    return cli::kExitOk;
  }
  // The bytes go out as stored, without the escaping used by dump and ls, so the output matches
  // what --out writes.
  if (std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout) !=
          static_cast<std::size_t>(text.size()) ||
      std::fflush(stdout) != 0) {
    return Line().Failure("cannot write standard output: " + cli::SystemErrorText(errno));
  }
  return cli::kExitOk;
}

int SaveAs(const QString& file, const QString& newFile) {
  // The target is checked before the source is opened, so a bad or existing new name is reported
  // without reading the project.
  if (std::string why = NotAProjectName(newFile); !why.empty()) return Fail("save as", newFile, why);
  if (std::string why = WhyNotWritable(newFile, false); !why.empty()) return Fail("save as", newFile, why);
  CKYR2ViewDataMng mng;
  if (std::string why = NotAProjectName(file); !why.empty()) return Fail("open", file, why);
  if (std::string why = projtool::WhyNotAProjectFile(file); !why.empty()) return Fail("open", file, why);
  std::uint32_t code = 0;
  const int id = mng.OpenProject(file, &code);
  // A code of 0 means the storage engine had no complaint, so the reason is looked for in the
  // elements of the file.
  if (id == -1) return Fail("open", file, code != 0 ? cli::StorageErrorText(code) : WhyNotAProject(file));
  if (!mng.SaveAsProject(newFile, id)) return Fail("save as", newFile, "the copy could not be written");
  return cli::kExitOk;
}

int AddNode(const QString& file) {
  // A usage error has been reported by the option parser already and needs only its exit code; a
  // failure carries its message back to be printed here.
  const projtool::NodeCommandResult result = projtool::AddNode(file, Line());
  if (result.kind == projtool::NodeCommandResult::kUsage) return cli::kExitUsage;
  if (result.kind == projtool::NodeCommandResult::kFailed) return Line().Failure(result.message);
  return cli::kExitOk;
}

int Tree(const std::vector<std::string>& args) {
  projtool::TreeOptions options;
  if (auto time = Line().Value("time")) {
    // --time also belongs to addnode, where it is a date, so each command checks the text by its
    // own rule.
    if (*time != "0" && *time != "1") return Line().UsageError("--time of tree is 0 or 1");
    options.showTime = *time == "1" ? 1 : 0;
  }
  if (auto sort = Line().Value("sort")) {
    const std::string_view known[] = {"17099", "17100", "17101", "17102"};
    // Only these exact texts pass, which is why std::stoul below cannot meet a text it would throw
    // on. Without --sort the default of TreeOptions stays.
    if (std::find(std::begin(known), std::end(known), *sort) == std::end(known))
      return Line().UsageError("--sort is 17099, 17100, 17101 or 17102");
    options.sort = static_cast<unsigned int>(std::stoul(*sort));
  }
  options.multiSelect = Line().Has("multi");
  QStringList files;
  // Starts at 1 because the first positional is the command name itself.
  for (std::size_t i = 1; i < args.size(); ++i) files.append(QString::fromLocal8Bit(args[i].c_str()));
  const std::string why = projtool::PrintTree(files, options, [](const QString& line) { Print(Escaped(line)); });
  if (!why.empty()) return Line().Failure("cannot open " + why);
  if (std::fflush(stdout) != 0) return Line().Failure("cannot write standard output: " + cli::SystemErrorText(errno));
  return cli::kExitOk;
}

struct Command {
  const char* name;
  // Counts the positionals after the command name, including one that is no file: data has 2, the
  // project and the node ID.
  std::size_t files;  // kAnyFiles: one or more
  const char* owner;  // the command whose options it takes: its own name, or none
};
// Zero is free for this meaning because every command in the table needs at least one file.
constexpr std::size_t kAnyFiles = 0;
// An empty owner matches no row of kCommandOptions, so ls, dump and save-as refuse every option
// listed there.
constexpr Command kCommands[] = {{"new", 1, "new"},         {"ls", 1, ""},        {"dump", 1, ""},
                                 {"save-as", 2, ""},        {"addnode", 1, "addnode"}, {"tree", kAnyFiles, "tree"},
                                 {"data", 2, "data"}};

// Options of new and of addnode, each for its own command only.
constexpr std::pair<const char*, const char*> kCommandOptions[] = {
    {"nc-axes", "new"},   {"spindles", "new"}, {"plc", "new"},    {"zip", "new"},     {"force", "new"},
    {"type", "addnode"},  {"axis", "addnode"}, {"system", "addnode"}, {"serial", "addnode"},
    {"time", "addnode"},  {"points", "addnode"}, {"data", "addnode"}, {"comment", "addnode"},
    {"param", "addnode"},
    {"channels", "addnode"},
    {"time", "tree"},     {"sort", "tree"},      {"multi", "tree"},
    {"out", "data"}};

int Run(int argc, char** argv) {
  // Keeps the decimal point a point in the C library's number functions, whatever the user's
  // locale says.
  std::setlocale(LC_NUMERIC, "C");
  cli::CommandLine& line = Line();
  // A value from Parse is a finished exit code and ends the run; without one the command line is
  // ready to be read.
  if (auto exit = line.Parse(argc, argv)) return *exit;
  const std::vector<std::string>& args = line.Positionals();
  if (args.empty()) return line.UsageError("a command is needed");
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (args[0] == c.name) command = &c;
  }
  if (!command) return line.UsageError("unknown command '" + args[0] + "'");
  // Guarantees args[1] for every command, and args[2] for data and save-as, which the lines below
  // read unchecked. "data a.kyr 3" has three positionals, and 3 - 1 = 2 matches its row.
  if (command->files == kAnyFiles ? args.size() < 2 : args.size() - 1 != command->files) {
    if (command->files == kAnyFiles) return line.UsageError(args[0] + " takes one or more file names");
    return line.UsageError(args[0] + " takes " + std::to_string(command->files) + " file name(s)");
  }
  for (const auto& [option, owner] : kCommandOptions) {
    if (!line.Has(option) || std::string_view(owner) == command->owner) continue;
    // An option can have several owners, one row each. For tree with --time, the addnode row does
    // not match, but this second search finds the tree row and the option is accepted.
    const bool ownedToo = std::any_of(std::begin(kCommandOptions), std::end(kCommandOptions), [&](const auto& row) {
      return std::string_view(row.first) == option && std::string_view(row.second) == command->owner;
    });
    if (!ownedToo) return line.UsageError("option '--" + std::string(option) + "' is for " + owner + " only");
  }
  const QString file = QString::fromLocal8Bit(args[1].c_str());
  if (args[0] == "new") return New(file);
  if (args[0] == "ls") return Ls(file);
  if (args[0] == "dump") return Dump(file);
  if (args[0] == "addnode") return AddNode(file);
  if (args[0] == "tree") return Tree(args);
  if (args[0] == "data") return Data(file, args[2]);
  // save-as is the only command left here, since unknown names were refused above; a new row in
  // kCommands needs its own test before this line.
  return SaveAs(file, QString::fromLocal8Bit(args[2].c_str()));
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("projtool", [&] { return Run(argc, argv); });
}
