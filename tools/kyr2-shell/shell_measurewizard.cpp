/*
 * Runs the measurement wizard without a user: options are parsed into MeasureOptions, and
 * RunMeasure hangs a temporary handler on ShellMeasure, which the command model calls once its
 * preparation is done. The handler builds the modal wizard with printing ports; its shown callback
 * lets Drive make the choices and then presses the measure button or cancels. Results come back
 * through flags that the callbacks set in RunMeasure's frame, so these callbacks must not outlive
 * the call.
 */
#include "shell_measurewizard.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "KYR2ViewLogicMeasureSamplingDlg.h"
#include "KYR2ViewLogicMeasureWizardDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MeasureCommandTables.h"
#include "MeasureCommands.h"
#include "MeasureFlowBindings.h"
#include "cli/command_line.h"
#include "cli/escape.h"
#include "shell_interrupt.h"
#include "shell_items.h"
#include "shell_measure.h"

namespace kyrshell {

namespace {

// The kinds have gaps between 101 and 118, so a range check alone is not enough and a parsed
// number is also looked up here.
constexpr int kKinds[] = {101, 106, 108, 109, 110, 111, 112, 117, 118};

std::string Plain(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

void Fail(const std::string& reason) { std::fprintf(stderr, "kyr2-shell: %s\n", reason.c_str()); }

// Every box printed and answered OK: the wizard's with their numbers, the
// run dialog's with its text.
struct PrintingPrompter : IMeasurePrompter, IAdjustPrompter {
  int Show(int number, const QString& text, unsigned int) override {
    std::printf("message %d: %s\n", number, Plain(text).c_str());
    std::fflush(stdout);
    return adjustmng::kIdOk;
  }
  // Ask() has only a number, so the message is printed with an empty text. It is answered OK like
  // the others, so a question never waits for input.
  int Ask(int number, unsigned int style) override { return Show(number, {}, style); }
  int ShowText(const QString& text, unsigned int) override {
    std::printf("message: %s\n", Plain(text).c_str());
    std::fflush(stdout);
    return adjustmng::kIdOk;
  }
};

// The main window's answers, the opened graph printed.
struct PrintingShell : MainFrameMeasureFlowShell {
  void ShowNodeGraph(const _stNodeMsg& node, const QString& name) override {
    MainFrameMeasureFlowShell::ShowNodeGraph(node, name);
    std::printf("graph %d %d %s\n", node.DataID, node.FunctionKind, Plain(name).c_str());
    std::fflush(stdout);
  }
};

// The entry of a box that is `text`, or whose name after its "-" is.
bool SelectAxis(CMeasureWizardModel::Combo& combo, const QString& text) {
  if (combo.Select(text)) return true;
  for (int i = 0; i < combo.entries.size(); ++i) {
    const QString& entry = combo.entries[i];
    // Only the first "-" splits the entry: "1-X" is found by "X", and "1-A-B" by "A-B". An entry
    // without one gives index -1, so mid(0) compares the whole entry.
    if (entry.mid(entry.indexOf(u'-') + 1) == text) {
      combo.selected = i;
      return true;
    }
  }
  return false;
}

void PrintProgram(CMeasureWizardFlow& flow) {
  std::printf("program %s\n", Plain(StoredProgramName(flow.ProgramName())).c_str());
  QString text = flow.Model().ProgramText();
  // One final line end is dropped, as split would make an empty last line of it: "a\r\nb\r\n"
  // prints the lines a and b. Blank lines inside the program are still printed, and an empty
  // program prints no line at all.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(u'\n')) text.chop(1);
  if (!text.isEmpty()) {
    for (const QString& line : text.split(u'\n')) std::printf("line %s\n", Plain(line).c_str());
  }
  std::fflush(stdout);
}

// The shown wizard driven as the options say; false when a choice failed.
bool Drive(CKYR2ViewLogicMeasureWizardDlg& wizard, const MeasureOptions& options) {
  CMeasureWizardModel& model = wizard.Model();
  CMeasureWizardFlow& flow = wizard.Flow();
  if (!options.axes.isEmpty()) {
    CMeasureWizardModel::Combo* boxes[] = {&model.AxisCombo1(), &model.AxisCombo2()};
    for (int n = 0; n < options.axes.size() && n < 2; ++n) {
      // Fail() returns nothing, so the comma operator supplies the false. Choices already made
      // stay in the wizard, and the caller closes it.
      if (!SelectAxis(*boxes[n], options.axes[n])) return Fail("no axis entry '" + Plain(options.axes[n]) + "'"), false;
      // The first box's handler runs before the second box is searched, so the second name is
      // looked up in the entries as they stand after the first choice.
      if (n == 0) wizard.OnCbnSelchangeComboxOne(boxes[n]->selected);
      if (n == 1) wizard.OnCbnSelchangeComboxTwo(boxes[n]->selected);
    }
  }
  for (const auto& [row, text] : options.itemEdits) Commit(model, model.ItemList(), measurewizard::kItemList, row, text);
  for (const auto& [row, text] : options.curveEdits) Commit(model, model.CurveList(), measurewizard::kCurveList, row, text);
  // The program is remade once, after the axes and all edits are in the model. With none of them
  // given, the program the wizard opened with is kept.
  if (!options.axes.isEmpty() || !options.itemEdits.isEmpty() || !options.curveEdits.isEmpty()) wizard.OnBnClickedCreatePrg();
  if (options.system) {
    // The handler wants the position in the box, not the system's number: with the entries "1" and
    // "3", system 3 is index 1. A system that is not listed gives -1 and is refused.
    const int index = static_cast<int>(flow.SysNoCombo().entries.indexOf(QString::number(*options.system)));
    if (index < 0) return Fail("part system " + std::to_string(*options.system) + " runs no program"), false;
    wizard.OnCbnSelchangeSysNo(index);
  }
  PrintList("item", model.ItemList());
  PrintList("curve", model.CurveList());
  PrintProgram(flow);
  return true;
}

}  // namespace

std::optional<std::string> ParseMeasureOptions(const std::optional<std::string>& kind,
                                               const std::optional<std::string>& axes,
                                               const std::vector<std::string>& sets,
                                               const std::vector<std::string>& curveSets,
                                               const std::optional<std::string>& system,
                                               const std::optional<std::string>& again,
                                               const std::optional<std::string>& againChanges, bool noRun,
                                               MeasureOptions& out) {
  // Starts from defaults so that nothing of an earlier parse is left. After an error text is
  // returned, the options may be partly filled and are not to be used.
  out = MeasureOptions();
  if (again && againChanges) return "measure takes --again or --again-changes, not both";
  // Either form of measuring again supplies the ID, and the kind option is then not looked at: the
  // kind is taken from the old node in RunMeasure.
  if (const auto& id = again ? again : againChanges) {
    const auto number = cli::ParseInteger(*id, 1, 65535);
    if (!number) return "option '--again' needs a data ID 1 to 65535, not '" + cli::EscapedText(*id, 32) + "'";
    out.againId = static_cast<int>(*number);
    out.againMode = again ? 2 : 3;
  } else {
    const auto number = kind ? cli::ParseInteger(*kind, 101, 118) : std::nullopt;
    // A number such as 105 passes the range but is not in the list, and is refused with the same
    // text as a missing kind.
    if (!number || std::find(std::begin(kKinds), std::end(kKinds), *number) == std::end(kKinds))
      return "measure needs --kind 101, 106, 108, 109, 110, 111, 112, 117 or 118 (or --again ID)";
    out.kind = static_cast<int>(*number);
  }
  if (axes) {
    out.axes = QString::fromStdString(*axes).split(u',');
    // An empty part is refused too: "A," splits into "A" and an empty text, though it has no more
    // than two parts.
    if (out.axes.size() > 2 || out.axes.contains(QString())) return "option '--axes' needs A or A,B";
  }
  if (auto error = ParseEdits(sets, "set", out.itemEdits)) return error;
  if (auto error = ParseEdits(curveSets, "curve-set", out.curveEdits)) return error;
  if (system) {
    const auto number = cli::ParseInteger(*system, 1, 8);
    if (!number) return "option '--system' needs a part system 1 to 8";
    out.system = static_cast<int>(*number);
  }
  out.noRun = noRun;
  return std::nullopt;
}

int RunMeasure(CMeasureCommands& commands, ShellMeasure& dialogs, CKYR2ViewProjectData& project,
               const MeasureOptions& options) {
  PrintingPrompter prompter;
  PrintingShell shell;
  // SIGINT or SIGTERM presses Cancel of the run while it is up (its notice
  // answered); before the run, the measure button is not pressed.
  RunInterrupt interrupt;
  MeasureSamplingPorts runPorts;
  runPorts.prompter = &prompter;
  runPorts.progress = [](int percent, int stage) {
    std::printf("percent %d stage %d\n", percent, stage);
    std::fflush(stdout);
  };
  runPorts.shown = [&interrupt](CKYR2ViewLogicMeasureSamplingDlg& dialog) { interrupt.RunShown(dialog); };
  bool driven = true;
  bool stored = false;
  bool opened = false;
  MeasureWizardPorts ports;
  ports.prompter = &prompter;
  ports.measurePrompter = &prompter;
  ports.shell = &shell;
  // Called with the wizard up. Each way through that does not hand a node over ends in EndDialog,
  // as otherwise DoModal would not return and the command would hang.
  ports.shown = [&](CKYR2ViewLogicMeasureWizardDlg& wizard) {
    driven = Drive(wizard, options);
    if (!driven || options.noRun || RunInterrupt::Interrupted()) return wizard.EndDialog(IDCANCEL);
    wizard.OnBnClickedBtnMeasure();
    // A run that stored nothing leaves the wizard shown: it closes.
    if (!wizard.Flow().HandedOver()) wizard.EndDialog(IDCANCEL);
  };
  dialogs.SetMeasureWizard([&](int projectId, int nodeType, int mode, CKYR2ViewOneTimeAdjustData* node) {
    opened = true;
    std::printf("wizard kind %d mode %d\n", nodeType, mode);
    std::fflush(stdout);
    // The run's dialog comes up while the wizard is modal, so its default ports stay set until
    // DoModal has returned. The wizard's own are needed only while it is constructed and are taken
    // away right after.
    CKYR2ViewLogicMeasureSamplingDlg::SetDefaultPorts(&runPorts);
    CKYR2ViewLogicMeasureWizardDlg::SetDefaultPorts(&ports);
    {
      CKYR2ViewLogicMeasureWizardDlg wizard(projectId, nodeType);
      CKYR2ViewLogicMeasureWizardDlg::SetDefaultPorts(nullptr);
      if (mode != 0) wizard.SetResamplingInfo(mode, node);
      wizard.DoModal();
      // Must be read before the block ends, since the flow goes with the wizard.
      stored = wizard.Flow().HandedOver();
    }
    CKYR2ViewLogicMeasureSamplingDlg::SetDefaultPorts(nullptr);
  });
  if (options.againId == 0) {
    // The command prepares the measurement and then reaches the handler above through
    // ShellMeasure::RunMeasureWizard. The other branch has to do both steps itself, because it
    // passes its own node and mode.
    commands.OnCommand(mainframe::NodeTypeToCommand(options.kind));
  } else {
    CKYR2ViewOneTimeAdjustData* old = project.GetOneTimeAdjustData(options.againId);
    if (!old) {
      // The handler refers to locals of this function, so it is taken off on this early return as
      // well as at the normal end.
      dialogs.SetMeasureWizard(nullptr);
      return Fail("the selected project has no node " + std::to_string(options.againId)), 0;
    }
    // Its settings are read as the graph window that offers re-measuring has them.
    old->OpenAdjustData(1);
    const int type = old->GetResamplingType();
    if (commands.PrepareCommand(mainframe::NodeTypeToCommand(type))) {
      // The wizard works on a deep copy, which leaves the project's node out of its reach. The
      // copy is owned here and lives until the modal wizard has returned.
      auto copy = std::make_unique<CKYR2ViewOneTimeAdjustData>(project.GetNcSysInfo());
      copy->DeepCopy(old, -1);
      dialogs.RunMeasureWizard(project.GetProjectID(), type, options.againMode, copy.get());
    }
  }
  dialogs.SetMeasureWizard(nullptr);
  // The order of these tests matters: driven is true from the start and means something only once
  // the wizard has opened, and with --no-run nothing is stored, which is no failure. A failed
  // choice has already printed its reason in Drive.
  if (!opened) return Fail("the measurement wizard did not open (the preparation failed)"), 0;
  if (!driven) return 0;
  if (options.noRun) return 1;
  if (!stored) return Fail("the measurement stored no node"), 0;
  return 1;
}

}  // namespace kyrshell
