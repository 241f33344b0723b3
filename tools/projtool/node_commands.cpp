#include "node_commands.h"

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

struct AddOptions {
  int type = 0;
  QString axis = QStringLiteral("X");
  int system = 1;
  QString serial = QStringLiteral("001");
  QString time;
  int points = 20;
  QString dataFile;
  QString comment;
};

bool IsAdjustTime(const QString& text) {
  if (text.size() != 12) return false;
  for (QChar c : text) {
    if (!c.isDigit()) return false;
  }
  return true;
}

// A name the stored texts can hold: no separator of the item and pair lists.
bool IsPlainName(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text) {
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
    line.UsageError("addnode needs --type 103 or --type 104");
    return std::nullopt;
  }
  const std::optional<long long> kind = line.Integer("type", 0, 103, 104);
  const std::optional<long long> system = line.Integer("system", o.system, 1, 64);
  const std::optional<long long> points = line.Integer("points", o.points, 1, kMaxPoints);
  if (!kind || !system || !points) return std::nullopt;
  o.type = static_cast<int>(*kind);
  o.system = static_cast<int>(*system);
  o.points = static_cast<int>(*points);
  struct NameOption {
    const char* name;
    QString* target;
    bool (*valid)(const QString&);
    const char* rule;
  };
  const NameOption names[] = {
      {"axis", &o.axis, IsPlainName, "a name without separators or blanks"},
      {"serial", &o.serial, IsPlainName, "a name without separators or blanks"},
      {"time", &o.time, IsAdjustTime, "twelve digits YYMMDDhhmmss"},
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
  if (auto comment = line.Value("comment")) o.comment = QString::fromLocal8Bit(comment->c_str());
  return o;
}

// A frequency response of a second-order loop as the engine writes it: a
// header line with the sampling cycle code and interval in its fields 5
// and 6, two lines of names, the unit line, then one row per frequency.
QByteArray SampleResponse(const AddOptions& o) {
  QByteArray text = QByteArray("KYR,FRS,$") + QByteArray::number(o.system) + '-' + o.axis.toUtf8() + ",0,3,2\n";
  text += "freq,gain,phase\nfrequency,gain,phase\nHz,dB,deg\n";
  for (int i = 0; i < o.points; ++i) {
    const double f = 10.0 * std::pow(10.0, 2.0 * i / std::max(o.points - 1, 1));
    const double r = f / 200.0;
    const double gain = -10.0 * std::log10((1 - r * r) * (1 - r * r) + 0.04 * r * r);
    const double phase = -std::atan2(0.2 * r, 1 - r * r) * 180.0 / M_PI;
    text += platform::FormatC("%.3f,%.4f,%.4f\n", f, gain, phase);
  }
  return text;
}

void FillSampleParams(CKYR2ViewOneTimeAdjustData& node, const AddOptions& o) {
  _stVGNFRSCommonParam* block = node.GetVGNFRSCommonInfoPtr();
  block->SV005Adjusted = QStringLiteral("150");
  block->SV008Adjusted = QStringLiteral("1364");
  block->SV033Adjusted = QStringLiteral("2A");
  block->SV033Adjbit13 = QStringLiteral("101");
  block->SV038Adjusted = QStringLiteral("400");
  block->SV046Adjusted = QStringLiteral("0");
  block->SV037Adjusted = QStringLiteral("280");
  block->SV043Adjusted = QStringLiteral("600");
  block->GainMargin = QStringLiteral("12.5");
  block->PhaseMargin = QStringLiteral("45.2");
  block->CrossFreq = QStringLiteral("88.0");
  block->ResponsePoint = QStringLiteral("3");
  if (o.type == kNodeVGN) {
    auto* vgn = static_cast<_stVGNAxisInfo*>(node.GetAdjustDataObject());
    vgn->SystemNo1 = o.system;
    vgn->AxisNo1 = 1;
    vgn->AxisName1 = o.axis;
    vgn->UpLimitOrg = QStringLiteral("1200");
    vgn->PreciousDegree = 2;
    vgn->ShakeDegree = 1;
    vgn->WriteStandardParam = 1;
  } else {
    auto* fr = static_cast<_stFreRespondData*>(node.GetAdjustDataObject());
    fr->SystemNo1 = o.system;
    fr->AxisNo1 = 1;
    fr->AxisName1 = o.axis;
    fr->ShakeLevel = 3;
    fr->ShakeIntensive = 250;
  }
}

NodeCommandResult Failed(const std::string& what) { return {NodeCommandResult::kFailed, what}; }

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

NodeCommandResult AddNode(const QString& file, const cli::CommandLine& line) {
  const std::optional<AddOptions> options = ParseAdd(line);
  if (!options) return {NodeCommandResult::kUsage, {}};
  const AddOptions& o = *options;
  QByteArray data;
  if (o.dataFile.isEmpty()) {
    data = SampleResponse(o);
  } else {
    QFile in(o.dataFile);
    if (!in.open(QIODevice::ReadOnly)) return Failed("cannot read the sampled data " + Utf8(o.dataFile));
    data = in.readAll();
    if (data.contains('\0')) return Failed(Utf8(o.dataFile) + " is not a text: it holds a zero byte");
  }

  CKYR2ViewDataMng mng;
  std::uint32_t code = 0;
  const int id = mng.OpenProject(file, &code);
  if (id == -1) {
    return Failed("cannot open " + Utf8(file) + ": " +
                  (code != 0 ? cli::StorageErrorText(code) : std::string("not a project file of the suite")));
  }
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(id);
  CKYR2VIEWStgDataFile& stg = project->GetStgDataFile();

  auto node = std::make_unique<CKYR2ViewOneTimeAdjustData>(project->GetNcSysInfo());
  node->SetProjectFileOperateObject(&stg);
  node->SetBuffer(reinterpret_cast<char*>(mng.GetTempBuffer()));
  node->SetOpenDataMap(NodeKindCodeTable);
  QString time = o.time;
  if (time.isEmpty()) {
    node->UpdataAjustTime();
    time = node->GetAdjustTime();
  }
  node->SetOnetimeBasicInfo(1, o.type, o.axis + u'_' + o.serial + u'(' + time + u')', nullptr);
  const QString kind = CKYR2ViewOneTimeAdjustData::GetKindStorageName(o.type);
  if (_Node* storage = stg.GetChild(kind, nullptr); storage && stg.GetChild(node->GetAdjustTime(), storage)) {
    return Failed(Utf8(file) + " already holds a " + Utf8(kind) + " node of the time " + Utf8(node->GetAdjustTime()));
  }
  FillSampleParams(*node, o);
  node->SetSampledData(data.constData(), static_cast<int>(data.size()));
  node->InitNodeUnitInfo();
  node->SetCurveComment(o.comment);
  if (!node->SaveAdjustData(nullptr, 1, 0)) return Failed("cannot write the node into " + Utf8(file));
  return {};
}

namespace {

void DumpNode(CKYR2ViewDataMng& mng, CKYR2ViewProjectData& project, const QString& kind, int type,
              const QString& time, _Node* storage, const std::function<void(const QString&)>& print) {
  CKYR2VIEWStgDataFile& stg = project.GetStgDataFile();
  CKYR2ViewOneTimeAdjustData node(project.GetNcSysInfo());
  node.SetProjectFileOperateObject(&stg);
  node.SetBuffer(reinterpret_cast<char*>(mng.GetTempBuffer()));
  node.SetOpenDataMap(NodeKindCodeTable);
  const QString axis = node.GetCurrentNodeData(storage, QStringLiteral("AdjustAxisName"));
  const QString serial = node.GetCurrentNodeData(storage, QStringLiteral("NodeSerialNumber"));
  node.SetOnetimeBasicInfo(0, type, axis + u'_' + serial + u'(' + time + u')', nullptr);
  print(u'[' + kind + u'/' + time + u']');
  print(QStringLiteral("NodeType=%1").arg(type));
  print("AdjustAxisName=" + node.GetAdjustAxisName());
  print("NodeSerialNumber=" + node.GetNodeSerialNumber());
  print("NodeExtendInfo=" + node.GetCurrentNodeData(storage, QStringLiteral("NodeExtendInfo")));
  if (type != kNodeVGN && type != kNodeFreRespond) {
    print(QStringLiteral("Contents=not read by this version"));
    return;
  }
  if (!node.OpenAdjustData(1)) {
    print(QStringLiteral("Contents=unreadable"));
    return;
  }
  print("AxisName=" + node.GetAxisName(1));
  if (type == kNodeVGN) {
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
  QStringList names;
  for (const _stAdjustParamKey& row : GetParamKeyRun(node.GetParamType())) {
    if (row.iRowKind == 1) names.append(row.Key().toString());
  }
  QStringList values;
  node.GetParamsValue(names, &values);
  for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) print(names[i] + u'=' + values[i]);
  print("GainMargin=" + block->GainMargin);
  print("PhaseMargin=" + block->PhaseMargin);
  print("CrossFreq=" + block->CrossFreq);
  print("ResponsePoint=" + block->ResponsePoint);
  const _stMeasurementCommonData* common = node.GetAdjMeasureCommonInfoPtr();
  print(QStringLiteral("SampledDataBytes=%1").arg(common->SampledDataLength));
  print(QStringLiteral("InSamplingCycle=%1").arg(common->InSamplingCycle));
  print(QStringLiteral("MCPInterval=%1").arg(common->MCPInterval));
  print("UnitLine=" + node.GetUnitLineData());
  print(QStringLiteral("UnitInput=%1").arg(common->UnitInput));
  print(QStringLiteral("UnitDisplay=%1").arg(common->UnitDisplay));
  print("CurveComment=" + node.GetCurveComment());
}

}  // namespace

void DumpNodes(CKYR2ViewDataMng& mng, int projectId, const std::function<void(const QString&)>& print) {
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(projectId);
  if (!project) return;
  CKYR2VIEWStgDataFile& stg = project->GetStgDataFile();
  QStringList kinds;
  stg.GetChildList(nullptr, kinds);
  for (const QString& kind : kinds) {
    const int type = CKYR2ViewProjectData::GetDataType(kind);
    if (type < kNodeMeasureCircle || type > kNodeOptionOrg) continue;
    _Node* kindStorage = stg.GetChild(kind, nullptr);
    QStringList times;
    stg.GetChildList(kindStorage, times);
    for (const QString& time : times) {
      _Node* storage = stg.GetChild(time, kindStorage);
      if (storage && storage->pStg) DumpNode(mng, *project, kind, type, time, storage, print);
    }
  }
}

}  // namespace projtool
