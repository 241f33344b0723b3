// projtool: new, ls, dump and save-as on project files, through the data
// manager and the project class the program uses.
//   exit 0 done, 1 usage, 2 failure

#include "nc_layout.h"
#include "node_commands.h"
#include "node_listing.h"

#include "KYR2ViewDataMng.h"

#include <QString>
#include <QStringList>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

constexpr int kUsage = 1;
constexpr int kFailure = 2;
constexpr int kMaxExtraAxes = 64;

int Usage() {
  std::fputs(
      "usage: projtool new FILE [--nc-axes N,N,...] [--spindles N] [--plc N] [--zip]\n"
      "       projtool ls FILE\n"
      "       projtool dump FILE\n"
      "       projtool save-as FILE NEWFILE\n",
      stderr);
  std::fputs(projtool::kAddNodeUsage, stderr);
  std::fputs(
      "The versions and, without --zip, the zip flag come from the configuration file.\n",
      stderr);
  return kUsage;
}

int Fail(const char* what, const QString& file, std::uint32_t code = 0) {
  std::fprintf(stderr, "projtool: %s %s (0x%08X)\n", what, file.toUtf8().constData(), code);
  return kFailure;
}

void Print(const QString& line) { std::printf("%s\n", line.toUtf8().constData()); }

std::optional<int> SmallCount(const char* text) {
  bool ok = false;
  const int value = QString::fromLocal8Bit(text).toInt(&ok);
  if (!ok || value < 0 || value > kMaxExtraAxes) return std::nullopt;
  return value;
}

int New(const QString& file, int argc, char** argv) {
  std::vector<int> counts = {3};
  int spindles = 0;
  int plc = 0;
  bool zip = false;
  for (int i = 0; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--zip") {
      zip = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (option == "--nc-axes") {
      auto parsed = projtool::ParseAxisCounts(QString::fromLocal8Bit(value));
      if (!parsed) return Usage();
      counts = *parsed;
    } else if (option == "--spindles" || option == "--plc") {
      auto count = SmallCount(value);
      if (!count) return Usage();
      (option == "--plc" ? plc : spindles) = *count;
    } else {
      return Usage();
    }
  }
  CKYR2ViewDataMng mng;
  // A configuration of our own carries the versions of the real one and the zip flag asked for.
  CKYR2IniDataFile config;
  const QString version = QStringLiteral("VERSION");
  config.SetKeyValue(version, "KYR2", mng.GetIniDataFile()->GetValue(version, "KYR2"));
  config.SetKeyValue(version, "CORE", mng.GetIniDataFile()->GetValue(version, "CORE"));
  config.SetKeyValue("COMMON", "ZIP", QString::number(zip ? 1 : mng.GetIniDataFile()->GetZipFlag()));
  CKYR2ViewProjectData project;
  project.SetIniFleDataFile(&config);
  if (!project.NewProject(file, projtool::MakeNcLayout(counts, spindles, plc), 1)) return Fail("cannot create", file);
  if (project.WaitNcBasicInfoSaved() != 1) return Fail("cannot write the NC information of", file);
  return 0;
}

void ListNode(CKYR2VIEWStgDataFile& stg, _Node* node, int depth) {
  QStringList names;
  stg.GetChildList(node, names);
  for (const QString& name : names) {
    _Node* child = stg.GetChild(name, node);
    const bool storage = child && child->pStg;
    Print(QString(depth * 2, u' ') + name + (storage ? QStringLiteral("/") : QString()));
    if (storage) ListNode(stg, child, depth + 1);
  }
}

int Ls(const QString& file) {
  CKYR2VIEWStgDataFile stg;
  if (std::uint32_t code = stg.Open(file); code != 0) return Fail("cannot open", file, code);
  ListNode(stg, nullptr, 0);
  stg.Close();
  projtool::ListNodes(file, Print);
  return 0;
}

// One line per axis, named by its stream key: the prefix and its number from 1.
void DumpAxes(const QString& prefix, const AxisBasicInfoList& axes) {
  QString text;
  for (qsizetype i = 0; i < axes.size(); ++i) {
    CKYR2ViewProjectData::BuildAxisBasicInfo(&axes[i], text);
    Print(prefix + QString::number(i + 1) + u'=' + text);
  }
}

int Dump(const QString& file) {
  CKYR2ViewDataMng mng;
  std::uint32_t code = 0;
  const int id = mng.OpenProject(file, &code);
  if (id == -1) return Fail("cannot open", file, code);
  const CKYR2ViewProjectData* project = mng.GetProjectDataPointer(id);
  const _stVersionInfo& v = project->GetVersionInfo();
  Print("UICreateVersion=" + v.UICreateVersion);
  Print("UIChangeVersion=" + v.UIChangeVersion);
  Print("CORECreateVersion=" + v.CoreCreateVersion);
  Print("COREChangeVersion=" + v.CoreChangeVersion);
  const _stNcSysInfo& nc = *project->GetNcSysInfo();
  Print("NCIP=" + nc.NCIP);
  Print("NCType=" + nc.NCType);
  Print("NCVer=" + nc.NCVer);
  Print("NCSN=" + nc.NCSN);
  Print("NcKind=" + nc.NcKind);
  Print("DeviceName=" + nc.DeviceName);
  Print(QStringLiteral("DeviceType=%1").arg(nc.DeviceType));
  Print(QStringLiteral("NCModel=%1").arg(nc.NCModel));
  Print(QStringLiteral("NCSysType=%1").arg(nc.NCSysType));
  Print(QStringLiteral("NCSysNum=%1").arg(nc.NCSysNum));
  Print(QStringLiteral("NcSubSysInfo=%1").arg(nc.NcSubSysInfo));
  QString counts;
  for (std::uint32_t count : nc.NCAxisNum) counts += QString::number(count) + u',';
  Print("NCAxisNum=" + counts);
  Print(QStringLiteral("PLCAxisNum=%1").arg(nc.PLCAxisNum));
  Print(QStringLiteral("MainAxisNum=%1").arg(nc.MainAxisNum));
  for (qsizetype s = 0; s < nc.SysAxisLists.size(); ++s) {
    DumpAxes(QStringLiteral("NCAxis$%1-").arg(s + 1), nc.SysAxisLists[s]);
  }
  DumpAxes(QStringLiteral("PLCAxis"), nc.PLCAxisList);
  DumpAxes(QStringLiteral("MainAxis"), nc.MainAxisList);
  projtool::DumpNodes(mng, id, Print);
  return 0;
}

int SaveAs(const QString& file, const QString& newFile) {
  CKYR2ViewDataMng mng;
  std::uint32_t code = 0;
  const int id = mng.OpenProject(file, &code);
  if (id == -1) return Fail("cannot open", file, code);
  if (!mng.SaveAsProject(newFile, id)) return Fail("cannot save as", newFile);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_NUMERIC, "C");
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const QString file = QString::fromLocal8Bit(argv[2]);
  if (command == "new") return New(file, argc - 3, argv + 3);
  if (command == "ls" && argc == 3) return Ls(file);
  if (command == "dump" && argc == 3) return Dump(file);
  if (command == "addnode") {
    const projtool::NodeCommandResult result = projtool::AddNode(file, argc - 3, argv + 3);
    if (result.kind == projtool::NodeCommandResult::kUsage) return Usage();
    if (result.kind == projtool::NodeCommandResult::kFailed) {
      std::fprintf(stderr, "projtool: %s\n", result.message.c_str());
      return kFailure;
    }
    return 0;
  }
  if (command == "save-as" && argc == 4) return SaveAs(file, QString::fromLocal8Bit(argv[3]));
  return Usage();
}
