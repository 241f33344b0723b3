/*
 * Writes one sample node into a project and prints the nodes that a project holds. For writing,
 * the options are checked first, the data text is made or read, the project is opened, and a node
 * object is filled step by step and saved at the end. Printing walks the storages by kind and
 * time, rebuilds a node object for each and reads it back through the same class. Both ways tie
 * the node to the project's container and to the data manager's shared buffer before using it, so
 * nodes are handled one at a time.
 */
#include "node_commands.h"

#include "node_import.h"
#include "node_samples.h"
#include "project_file.h"

#include "AdjustParamKey.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "NodeKindTables.h"

#include "cli/command_line.h"
#include <platform/numbers.h>

#include <QFile>

#include <cmath>
#include <memory>
#include <optional>

namespace projtool {
namespace {

constexpr int kMaxPoints = 100000;

// The initial values are the defaults for options that were not given; an empty time stands for
// the present moment and an empty dataFile for generated samples.
struct AddOptions {
  int type = 0;
  QString axis = QStringLiteral("X");
  int system = 1;
  QString serial = QStringLiteral("001");
  QString time;
  int points = 20;
  QString dataFile;
  QString importFile;
  QString comment;
  QList<QPair<QString, QString>> params;  // --param KEY=VALUE, in order
  QList<ChannelSpec> channels;            // --channels SYS:AXIS:TYPE,...
};

// A parameter text the stored "key:value," list can hold.
bool IsStorableParamText(const QString& text) {
  for (QChar c : text) {
    // Commas, colons and '&' would split a stored pair in the wrong place, and control characters
    // are refused with them. An empty text passes, so a parameter may be given an empty value.
    if (c == u',' || c == u':' || c == u'&' || c.category() == QChar::Other_Control) return false;
  }
  return true;
}

// Twelve digits YYMMDDhhmmss of a real date and time (the years 2000-2099):
// the node's storage is named by it and the navigator shows it as a date.
bool IsAdjustTime(const QString& text) {
  if (text.size() != 12) return false;
  for (QChar c : text) {
    // Compared with the ASCII digits themselves, so digits of other scripts are refused.
    if (c < u'0' || c > u'9') return false;
  }
  // Reads the two digits at an offset, which cannot fail after the digit check: "240229120000"
  // gives 24, 02 and 29 at 0, 2 and 4.
  const auto field = [&](int at) { return text.mid(at, 2).toInt(); };
  const int year = 2000 + field(0), month = field(2), day = field(4);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return false;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  // February gains a day in a leap year: 240229 is accepted because 2024 is one, 230229 is refused
  // because February 2023 has 28 days.
  const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day >= 1 && day <= days && field(6) <= 23 && field(8) <= 59 && field(10) <= 59;
}

// A name the stored texts can hold: no separator of the item and pair lists.
bool IsPlainName(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text) {
    // AddNode joins the axis, serial number and time as X_001(240229120000), so an underscore or a
    // bracket inside a part would blur where the parts end.
    if (c == u',' || c == u':' || c == u'&' || c == u'@' || c == u'(' || c == u')' || c == u'_' || c.isSpace()) {
      return false;
    }
  }
  return true;
}

// The node options of the command line; a bad value is a usage error that
// names the option (already reported), and gives nothing.
std::optional<AddOptions> ParseAdd(const cli::CommandLine& line) {
  AddOptions o;
  const std::optional<std::string> type = line.Value("type");
  if (!type) {
    line.UsageError("addnode needs --type and a stored node type");
    return std::nullopt;
  }
  // The range only bounds the number; numbers inside it that are no stored type are refused by
  // IsSampleNodeType below. The default 0 is not used, since a missing --type has already
  // returned.
  const std::optional<long long> kind = line.Integer("type", 0, kNodeMeasureCircle, kNodeOptionOrg);
  const std::optional<long long> system = line.Integer("system", o.system, 1, 64);
  const std::optional<long long> points = line.Integer("points", o.points, 1, kMaxPoints);
  if (!kind || !system || !points) return std::nullopt;
  if (!IsSampleNodeType(static_cast<int>(*kind))) {
    line.UsageError("option '--type' needs a stored node type (101-104, 106-113, 117, 118), not '" + *type + "'");
    return std::nullopt;
  }
  o.type = static_cast<int>(*kind);
  o.system = static_cast<int>(*system);
  o.points = static_cast<int>(*points);
  struct NameOption {
    const char* name;
    QString* target;
    bool (*valid)(const QString&);
    const char* rule;
  };
  // Each row ties an option to its field in o, its check and the wording of its rule. An option
  // that is absent leaves the default in place.
  const NameOption names[] = {
      {"axis", &o.axis, IsPlainName, "a name without separators or blanks"},
      {"serial", &o.serial, IsPlainName, "a name without separators or blanks"},
      {"time", &o.time, IsAdjustTime, "a date and time as twelve digits YYMMDDhhmmss"},
  };
  for (const NameOption& option : names) {
    const std::optional<std::string> text = line.Value(option.name);
    if (!text) continue;
    const QString value = QString::fromLocal8Bit(text->c_str());
    if (!option.valid(value)) {
      line.UsageError(std::string("option '--") + option.name + "' needs " + option.rule + ", not '" + *text + "'");
      return std::nullopt;
    }
    *option.target = value;
  }
  if (auto data = line.Value("data")) o.dataFile = QString::fromLocal8Bit(data->c_str());
  if (auto import = line.Value("import")) o.importFile = QString::fromLocal8Bit(import->c_str());
  if (auto comment = line.Value("comment")) o.comment = QString::fromLocal8Bit(comment->c_str());
  if (auto channels = line.Value("channels")) {
    const std::optional<QList<ChannelSpec>> specs = ParseChannelSpecs(QString::fromLocal8Bit(channels->c_str()));
    if (!specs) {
      line.UsageError("option '--channels' needs SYS:AXIS:TYPE,... (system 1-64 or -1, a signal number), not '" +
                      *channels + "'");
      return std::nullopt;
    }
    o.channels = *specs;
  }
  for (const std::string& param : line.Values("param")) {
    const QString text = QString::fromLocal8Bit(param.c_str());
    const qsizetype equals = text.indexOf(u'=');
    // Splits at the first '=', so "A=B=C" gives the key A and the value "B=C". An index of -1 (no
    // '=') or 0 (no key) is refused.
    if (equals <= 0 || !IsStorableParamText(text.left(equals)) || !IsStorableParamText(text.mid(equals + 1))) {
      line.UsageError("option '--param' needs KEY=VALUE without ',', ':' or '&', not '" + param + "'");
      return std::nullopt;
    }
    // Appended in command-line order, which is also the order in which AddNode applies them.
    o.params.append({text.left(equals), text.mid(equals + 1)});
  }
  return o;
}

NodeCommandResult Failed(const std::string& what) { return {NodeCommandResult::kFailed, what}; }

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

NodeCommandResult AddNode(const QString& file, const cli::CommandLine& line) {
  const std::optional<AddOptions> options = ParseAdd(line);
  if (!options) return {NodeCommandResult::kUsage, {}};
  const AddOptions& o = *options;
  const SampleOptions sample{o.type, o.axis, o.system, o.points, o.channels};
  QByteArray data;
  // The data text is made or read before the project is opened, so an unreadable file ends the
  // command with the project untouched.
  if (o.dataFile.isEmpty()) {
    data = SampleData(sample);
  } else {
    QFile in(o.dataFile);
    if (!in.open(QIODevice::ReadOnly)) return Failed("cannot read the sampled data " + Utf8(o.dataFile));
    data = in.readAll();
    if (data.contains('\0')) return Failed(Utf8(o.dataFile) + " is not a text: it holds a zero byte");
  }

  // Asked before OpenProject, which opens the file for changing, unlike the read-only open of ls
  // and dump.
  if (std::string why = WhyNotAProjectFile(file); !why.empty()) return Failed("cannot open " + Utf8(file) + ": " + why);
  CKYR2ViewDataMng mng;
  std::uint32_t code = 0;
  const int id = mng.OpenProject(file, &code);
  if (id == -1) {
    return Failed("cannot open " + Utf8(file) + ": " +
                  (code != 0 ? cli::StorageErrorText(code) : std::string("not a project file of the suite")));
  }
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(id);
  CKYR2VIEWStgDataFile& stg = project->GetStgDataFile();

  // The node is given the project's NC record and below it the container and the manager's buffer.
  // They belong to the project and to mng, so both must outlive the node.
  auto node = std::make_unique<CKYR2ViewOneTimeAdjustData>(project->GetNcSysInfo());
  node->SetProjectFileOperateObject(&stg);
  node->SetBuffer(reinterpret_cast<char*>(mng.GetTempBuffer()));
  node->SetOpenDataMap(NodeKindCodeTable);
  QString time = o.time;
  // Without --time the node stamps itself and the stamp is read back, so that the name below and
  // the search for a duplicate use the same time.
  if (time.isEmpty()) {
    node->UpdataAjustTime();
    time = node->GetAdjustTime();
  }
  node->SetOnetimeBasicInfo(1, o.type, o.axis + u'_' + o.serial + u'(' + time + u')', nullptr);
  const QString kind = CKYR2ViewOneTimeAdjustData::GetKindStorageName(o.type);
  // Within a kind a node is found by its time alone. A second one of the same time is refused even
  // if its axis or serial number differs.
  if (_Node* storage = stg.GetChild(kind, nullptr); storage && stg.GetChild(node->GetAdjustTime(), storage)) {
    return Failed(Utf8(file) + " already holds a " + Utf8(kind) + " node of the time " + Utf8(node->GetAdjustTime()));
  }
  // Fills in the samples before the --param values, so that those given by the user replace them
  // and not the other way round.
  FillSampleObject(*node, sample);
  for (const auto& [key, value] : o.params) {
    int kind = -1;
    void* block = node->GetParampst();
    // The lookup serves only to find out whether the type's block knows the key; the value it
    // gives is not used. An unknown key ends the command before the node is saved.
    if (!block || !node->GetParamPValue(key, kind, block)) {
      return Failed("the parameters of a node of type " + std::to_string(o.type) + " hold no key " + Utf8(key));
    }
    _stParamEvaluationInfo row;
    row.ParamName = key;
    row.ParamValue = value;
    node->SetParams({row}, block);
  }
  node->SetSampledData(data.constData(), static_cast<int>(data.size()));
  // The default torque set names the axis's drive and motor as the table does.
  node->SetDirverMotorData(mng.GetDirverMotorData());
  // Comes after the data have been set and gets the same text; a reason in the result stops the
  // command before the save.
  if (std::string why = AddTextChannels(*node, data, sample); !why.empty()) return Failed(why);
  if (!o.importFile.isEmpty()) {
    if (std::string why = AddImportSet(*node, o.importFile); !why.empty()) return Failed(why);
  }
  node->InitNodeUnitInfo();
  node->SetCurveComment(o.comment);
  // The arbitrary-program list holds the parameters of the project's NC series.
  QString ncType = project->GetNCType();
  // The node is saved only here, after every check, so each earlier return leaves the command
  // without a save.
  if (!node->SaveAdjustData(&ncType, 1, 0)) return Failed("cannot write the node into " + Utf8(file));
  // An empty result means done: the caller treats only kUsage and kFailed as errors.
  return {};
}

namespace {

// The parameter rows of the node's type with their read-back values.
void DumpParams(CKYR2ViewOneTimeAdjustData& node, const std::function<void(const QString&)>& print) {
  QStringList names;
  for (const _stAdjustParamKey& row : GetParamKeyRun(node.GetParamType())) {
    // Only rows of kind 1 count, and a key that appears again is taken once, in the order of its
    // first appearance.
    if (row.iRowKind == 1 && !names.contains(row.Key().toString())) names.append(row.Key().toString());
  }
  QStringList values;
  node.GetParamsValue(names, &values);
  // Stops at the shorter of the two lists, so a short answer from GetParamsValue drops lines
  // instead of reading past its end.
  for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) print(names[i] + u'=' + values[i]);
}

void DumpSampling(CKYR2ViewOneTimeAdjustData& node, const std::function<void(const QString&)>& print) {
  // The pointer is used unchecked, so the node must have been opened first; DumpNode returns
  // before this point when opening fails.
  const _stMeasurementCommonData* common = node.GetAdjMeasureCommonInfoPtr();
  print(QStringLiteral("SampledDataBytes=%1").arg(common->SampledDataLength));
  print(QStringLiteral("InSamplingCycle=%1").arg(common->InSamplingCycle));
  print(QStringLiteral("MCPInterval=%1").arg(common->MCPInterval));
  print("UnitLine=" + node.GetUnitLineData());
  print(QStringLiteral("UnitInput=%1").arg(common->UnitInput));
  print(QStringLiteral("UnitDisplay=%1").arg(common->UnitDisplay));
  print("CurveComment=" + node.GetCurveComment());
}

// A node of the kinds beside 103 and 104: its axis texts, parameters, test
// program and sampling facts.
void DumpKindNode(CKYR2ViewOneTimeAdjustData& node, const std::function<void(const QString&)>& print) {
  QStringList axes;
  node.GetAxisInfo(&axes);
  print("AxisTexts=" + axes.join(u';'));
  DumpParams(node, print);
  print("TestProgramData=" + node.GetAdjMeasureCommonInfoPtr()->TestProgramData);
  DumpSampling(node, print);
}

// Prints a header and the naming fields of one node, then its contents if they can be opened. The
// fields taken from the storage come first, so an unreadable node can still be identified in the
// output.
void DumpNode(CKYR2ViewDataMng& mng, CKYR2ViewProjectData& project, const QString& kind, int type,
              const QString& time, _Node* storage, const std::function<void(const QString&)>& print) {
  CKYR2VIEWStgDataFile& stg = project.GetStgDataFile();
  CKYR2ViewOneTimeAdjustData node(project.GetNcSysInfo());
  node.SetProjectFileOperateObject(&stg);
  node.SetBuffer(reinterpret_cast<char*>(mng.GetTempBuffer()));
  node.SetOpenDataMap(NodeKindCodeTable);
  // The storage is named by the time alone, so the axis and serial number are read from its
  // elements to put the full node name together again, in the form that AddNode uses.
  const QString axis = node.GetCurrentNodeData(storage, QStringLiteral("AdjustAxisName"));
  const QString serial = node.GetCurrentNodeData(storage, QStringLiteral("NodeSerialNumber"));
  node.SetOnetimeBasicInfo(0, type, axis + u'_' + serial + u'(' + time + u')', nullptr);
  print(u'[' + kind + u'/' + time + u']');
  print(QStringLiteral("NodeType=%1").arg(type));
  print("AdjustAxisName=" + node.GetAdjustAxisName());
  print("NodeSerialNumber=" + node.GetNodeSerialNumber());
  print("NodeExtendInfo=" + node.GetCurrentNodeData(storage, QStringLiteral("NodeExtendInfo")));
  // A failure is printed as part of the dump and ends only this node; DumpNodes goes on to the
  // next one.
  if (!node.OpenAdjustData(1)) {
    print(QStringLiteral("Contents=unreadable"));
    return;
  }
  print("AxisName=" + node.GetAxisName(1));
  if (type != kNodeVGN && type != kNodeFreRespond) {
    DumpKindNode(node, print);
    return;
  }
  if (type == kNodeVGN) {
    // The cast is unchecked and rests on the type test above, as the one in the other branch does.
    // A further kind with its own record needs its own branch.
    const auto* vgn = static_cast<const _stVGNAxisInfo*>(node.GetAdjustDataObject());
    print(QStringLiteral("SystemNo1=%1").arg(vgn->SystemNo1));
    print(QStringLiteral("AxisNo1=%1").arg(vgn->AxisNo1));
    print(QStringLiteral("ShakeDegree=%1").arg(vgn->ShakeDegree));
    print(QStringLiteral("PreciousDegree=%1").arg(vgn->PreciousDegree));
    print("UpLimitOrg=" + vgn->UpLimitOrg);
    print(QStringLiteral("WriteStandardParam=%1").arg(vgn->WriteStandardParam));
  } else {
    const auto* fr = static_cast<const _stFreRespondData*>(node.GetAdjustDataObject());
    print(QStringLiteral("SystemNo1=%1").arg(fr->SystemNo1));
    print(QStringLiteral("AxisNo1=%1").arg(fr->AxisNo1));
    print(QStringLiteral("ShakeLevel=%1").arg(fr->ShakeLevel));
    print(QStringLiteral("ShakeIntensive=%1").arg(fr->ShakeIntensive));
  }
  const _stVGNFRSCommonParam* block = node.GetVGNFRSCommonInfoPtr();
  DumpParams(node, print);
  print("GainMargin=" + block->GainMargin);
  print("PhaseMargin=" + block->PhaseMargin);
  print("CrossFreq=" + block->CrossFreq);
  print("ResponsePoint=" + block->ResponsePoint);
  DumpSampling(node, print);
}

}  // namespace

// Goes through the kinds at the top of the container and the times below each, in the order the
// container lists them. An unknown project ID prints nothing.
void DumpNodes(CKYR2ViewDataMng& mng, int projectId, const std::function<void(const QString&)>& print) {
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(projectId);
  if (!project) return;
  CKYR2VIEWStgDataFile& stg = project->GetStgDataFile();
  QStringList kinds;
  stg.GetChildList(nullptr, kinds);
  for (const QString& kind : kinds) {
    const int type = CKYR2ViewProjectData::GetDataType(kind);
    // The top level holds other elements too, such as the NC information; a name whose type lies
    // outside the node range, -1 included, is passed over.
    if (type < kNodeMeasureCircle || type > kNodeOptionOrg) continue;
    _Node* kindStorage = stg.GetChild(kind, nullptr);
    QStringList times;
    stg.GetChildList(kindStorage, times);
    for (const QString& time : times) {
      _Node* storage = stg.GetChild(time, kindStorage);
      // Only a child that is itself a storage can be a node, so a stream at this level is skipped.
      if (storage && storage->pStg) DumpNode(mng, *project, kind, type, time, storage, print);
    }
  }
}

}  // namespace projtool
