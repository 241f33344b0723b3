/*
 * Makes an NC program for a node that exists just for this call and prints it. ParseMakePrgOptions
 * checks the command's texts; MakeProgram then makes the project's NC current, creates the node,
 * stores axes and values in it and lets an AdjustProgramMaker build the output from the node. That
 * order matters: SetAxes chooses its keys by the node's type, and the maker works on a node that
 * is already filled. The result is 1 when text was made, whatever the code printed.
 */
#include "shell_makeprg.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "AdjustProgramMaker.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MeasureCommands.h"
#include "MeasureCoreLink.h"
#include "cli/command_line.h"
#include "cli/escape.h"

namespace kyrshell {

namespace {

// The node types the maker has a parameter builder for.
constexpr int kMadeTypes[] = {101, 102, 106, 108, 109, 110, 117, 118};

std::string Plain(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

// "$2-X" as part system 2 and axis X; another text is a spindle's name.
struct AxisEntry {
  QString system;
  QString name;
};
AxisEntry Split(const QString& entry) {
  const qsizetype dash = entry.indexOf(u'-');
  // $2-X gives system 2 and name X; S1 and $-X have no system number and come back whole as the
  // name.
  if (!entry.startsWith(u'$') || dash < 2) return {QString(), entry};
  return {entry.mid(1, dash - 1), entry.mid(dash + 1)};
}

// The axes of --axes where the node type keeps them.
bool SetAxes(CKYR2ViewOneTimeAdjustData& node, const QStringList& axes) {
  // Without axes the node keeps what it was created with.
  if (axes.isEmpty()) return true;
  const AxisEntry first = Split(axes[0]);
  const QString second = axes.value(1);
  int set = 1;
  switch (node.GetNodeType()) {
    case 101:
    case 118:
      // The second argument tells the two axes apart: 1 for the first entry, 0 for the second.
      node.SaveFullAxisName(axes[0], 1);
      if (axes.size() > 1) node.SaveFullAxisName(second, 0);
      return true;
    case 102:
      set &= node.SetAdjustObjectValue(QStringLiteral("SystemNo"), first.system);
      set &= node.SetAdjustObjectValue(QStringLiteral("HorizonAxisName"), first.name);
      // Type 102 keeps one system number, that of the first entry; the second gives its name only.
      if (axes.size() > 1) set &= node.SetAdjustObjectValue(QStringLiteral("VerticalAxisName"), Split(second).name);
      return set != 0;
    case 106:
    case 117:
      set &= node.SetAdjustObjectValue(QStringLiteral("SystemNo1"), first.system);
      set &= node.SetAdjustObjectValue(QStringLiteral("AxisName1"), first.name);
      // Type 117 stores the second entry unsplit, so $1-C would stay $1-C.
      if (node.GetNodeType() == 117 && axes.size() > 1) set &= node.SetAdjustObjectValue(QStringLiteral("AxisName2"), second);
      return set != 0;
    default:
      // These types take one name; further entries are ignored.
      return node.SetAdjustObjectValue(QStringLiteral("SPAxisName"), axes[0]) != 0;
  }
}

void Fail(const std::string& reason) { std::fprintf(stderr, "kyr2-shell: %s\n", reason.c_str()); }

void PrintProgram(const QString& text) {
  QStringList lines = text.split(QStringLiteral("\r\n"));
  // A text ending in a line break splits into one empty part too many: A, B and an empty one for
  // two lines. Empty parts in the middle are printed.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (const QString& line : lines) std::printf("line %s\n", Plain(line).c_str());
}

}  // namespace

std::optional<std::string> ParseMakePrgOptions(const std::string& type, const std::optional<std::string>& axes,
                                               const std::vector<std::string>& values, bool query,
                                               const std::optional<std::string>& mode,
                                               const std::optional<std::string>& subKind, MakePrgOptions& out) {
  const auto number = cli::ParseInteger(type, 101, 118);
  if (!number || std::find(std::begin(kMadeTypes), std::end(kMadeTypes), *number) == std::end(kMadeTypes))
    return "makeprg needs a node type 101, 102, 106, 108, 109, 110, 117 or 118, not '" + cli::EscapedText(type, 32) + "'";
  out = MakePrgOptions();
  out.nodeType = static_cast<int>(*number);
  if (axes) {
    const QString text = QString::fromStdString(*axes);
    if (text.size() > 260) return "option '--axes' takes at most 260 characters";
    // Empty parts are dropped, so $1-X,,$1-Y is two axes, and a text of commas alone is the same
    // as no axes.
    out.axes = text.split(u',', Qt::SkipEmptyParts);
  }
  for (const std::string& value : values) {
    const QString text = QString::fromStdString(value);
    const qsizetype equals = text.indexOf(u'=');
    // Zero or less means no key: =5 is refused, while KEY= gives an empty value.
    if (equals <= 0) return "option '--set' needs KEY=VALUE, not '" + cli::EscapedText(value, 64) + "'";
    out.values.append({text.left(equals), text.mid(equals + 1)});
  }
  out.query = query;
  if (mode) {
    const auto m = cli::ParseInteger(*mode, 0, 1);
    if (!m) return "option '--mode' needs 0 or 1";
    out.mode = static_cast<int>(*m);
  }
  if (subKind) {
    const auto k = cli::ParseInteger(*subKind, -1, 127);
    if (!k) return "option '--subkind' needs a number -1 to 127";
    out.subKind = static_cast<int>(*k);
  }
  return std::nullopt;
}

int MakeProgram(CKYR2ViewLogicControlMng& controller, CMeasureCommands& commands, CKYR2ViewProjectData& project,
                const MakePrgOptions& options) {
  _stNcSysInfo* nc = project.GetNcSysInfo();
  if (!nc) return Fail("the selected project holds no NC basic information"), 0;
  CMeasureCoreLink link(&controller);
  if (const auto box = CMeasureCommands::MakeNcCurrent(link, *nc, commands.RouteBox(*nc))) {
    std::printf("message: %s\n", Plain(box->text).c_str());
    return 0;
  }
  auto node = std::make_unique<CKYR2ViewOneTimeAdjustData>(nc);
  if (!node->CreateAdjustDataObject(options.nodeType)) return Fail("the node cannot be made"), 0;
  if (!SetAxes(*node, options.axes)) return Fail("the axes cannot be set on this node type"), 0;
  // Applied after the axes, so a value for the same key replaces what SetAxes stored.
  for (const auto& [key, value] : options.values) {
    if (!node->SetAdjustObjectValue(key, value))
      return Fail("node type " + std::to_string(options.nodeType) + " stores no text '" + Plain(key) + "'"), 0;
  }
  AdjustProgramMaker maker(controller.GetDataMng());
  maker.Init(node.get(), &project, static_cast<CKYR2ViewCoreIF*>(&controller));
  int code = 0;
  bool made = false;
  // Only the query text is built here, so code is printed as 0.
  if (options.query) {
    const QString query = maker.BuildProgramQuery(options.subKind, options.nodeType, options.mode);
    std::printf("query %s\n", Plain(query).c_str());
    made = !query.isEmpty();
  } else if (options.nodeType == kNodeLMC) {
    // The returned text is used only to see whether anything was made; the nine texts come from
    // the node, which has to be parsed after the maker ran.
    made = !maker.MakeNodeProgram(code, options.subKind, options.mode).isEmpty();
    _stLMCProgram set;
    node->ParseLMCPrg(&set);
    const QString* texts[] = {&set.LowPrgNo1,  &set.LowPrgText1, &set.LowPrgNo2,  &set.LowPrgText2,   &set.HighPrgNo1,
                              &set.HighPrgText1, &set.HighPrgNo2, &set.HighPrgText2, &set.PrgAttachText};
    for (int i = 0; i < 9; ++i) std::printf("text %d %s\n", i + 1, Plain(*texts[i]).c_str());
  } else {
    const QString program = maker.MakeNodeProgram(code, options.subKind, options.mode);
    PrintProgram(program);
    made = !program.isEmpty();
  }
  // Printed on failure too; the return value depends on the text, not on this code.
  std::printf("code %d\n", code);
  std::fflush(stdout);
  return made ? 1 : 0;
}

}  // namespace kyrshell
