/*
 * Builds a measurement wizard model without a window, drives it as a user would and prints what it
 * holds. ParseItemsOptions turns the command's words into an ItemsOptions, and ShowItems takes
 * them through the model in a fixed order: bind, choose axes, build the lists, switch the stop
 * mode, commit edits, check, store, print. Commit and PrintList work on either of the two lists.
 * The model's messages go to a prompter that prints them, so no step waits for a person.
 */
#include "shell_items.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "AdjustBindings.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MeasureBindings.h"
#include "MeasureCommands.h"
#include "MeasureCoreLink.h"
#include "MeasureItemTables.h"
#include "MeasureWizardModel.h"
#include "cli/command_line.h"
#include "cli/escape.h"

namespace kyrshell {

namespace {

constexpr int kKinds[] = {101, 106, 108, 109, 110, 111, 112, 117, 118};

std::string Plain(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

void Fail(const std::string& reason) { std::fprintf(stderr, "kyr2-shell: %s\n", reason.c_str()); }

// Answers OK to whatever is asked and ignores the style, so a question with several buttons also
// gets OK.
struct PrintingPrompter : IMeasurePrompter {
  int Show(int number, const QString& text, unsigned int) override {
    std::printf("message %d: %s\n", number, Plain(text).c_str());
    return adjustmng::kIdOk;
  }
};


void PrintStored(CKYR2ViewOneTimeAdjustData& node, const stInitWizardType* table, const QList<int>& rows, int kind,
                 bool stop) {
  // A position counts only the table rows of this kind, since k++ is not reached for other kinds.
  // With kinds 108, 101, 108 in the table, position 1 of kind 108 is the third row. A row of type
  // -1 ends the table.
  for (int position : rows) {
    int k = 0;
    for (const stInitWizardType* r = table; r->nNodeType != -1; ++r) {
      if (r->nNodeType != kind || k++ != position) continue;
      QString key = QLatin1String(r->szKey);
      // In stop mode the value is stored under another key, so the key is exchanged before the
      // node is read.
      for (const measurewizard::StopModeKey* s = measurewizard::StopModeKeyTable; stop && s->szKey; ++s) {
        if (key == QLatin1String(s->szKey)) key = QLatin1String(s->szStopKey);
      }
      std::printf("stored %s %s\n", Plain(key).c_str(), Plain(node.GetAdjustObjectValue(key)).c_str());
    }
  }
}

}  // namespace

std::optional<std::string> ParseEdits(const std::vector<std::string>& values, const char* option,
                                 QList<QPair<int, QString>>& out) {
  for (const std::string& value : values) {
    const QString text = QString::fromStdString(value);
    const qsizetype equals = text.indexOf(u'=');
    // The first equals sign splits: 3=a=b is row 3 with text a=b, and =a is refused. Edits before
    // a bad one are already in out.
    const auto row = equals > 0 ? cli::ParseInteger(text.left(equals).toStdString(), 0, 63) : std::nullopt;
    if (!row) return std::string("option '--") + option + "' needs ROW=TEXT or ROW=#N, not '" + cli::EscapedText(value, 64) + "'";
    out.append({static_cast<int>(*row), text.mid(equals + 1)});
  }
  return std::nullopt;
}

// Commits one edit as the cell's editor would: a read-only cell opens no
// editor, a combo cell offers only its choices, an edit takes at most the
// cell's limit of characters.
void Commit(CMeasureWizardModel& model, CListCtrlModel& list, int listId, int row, const QString& text) {
  if (row >= list.RowCount()) return Fail("row " + std::to_string(row) + " is not in the list");
  const POPUP_CONTROL_TYPE editor = list.GetEditType(row, 1);
  if (editor == POPUP_NONE) return Fail("row " + std::to_string(row) + " is read-only");
  // The model calls below name no list, so the list has to be made current first.
  model.SetCurrentList(listId);
  QString value = text;
  if (editor == POPUP_COMBOBOX) {
    const ComboBoxContentList choices = *model.OnGetComBoxContent(row, 1);
    int pick = -1;
    if (text.startsWith(u'#')) {
      // Counted from 0: #2 is the third choice. Text starting with # is not compared with the
      // choices.
      const auto n = cli::ParseInteger(text.mid(1).toStdString(), 0, 63);
      pick = n && *n < choices.size() ? static_cast<int>(*n) : -1;
    } else {
      // The first choice with this text wins; pick is kept once it is set.
      for (int k = 0; k < choices.size(); ++k) pick = pick < 0 && choices[k].strText == text ? k : pick;
    }
    if (pick < 0) return Fail("row " + std::to_string(row) + " offers no choice '" + Plain(text) + "'");
    value = choices[pick].strText;
  } else if (const auto type = list.CellValueType(row, 1); type && type->nLimit > 0) {
    value.truncate(type->nLimit);
  }
  // Row in the upper 16 bits, column 1 in the lower: row 3 gives 196609.
  model.OnListSetValue((row << 16) + 1, value);
}

void PrintList(const char* word, CListCtrlModel& list) {
  for (int n = 0; n < list.RowCount(); ++n) {
    const auto type = list.CellValueType(n, 1);
    std::printf("%s\t%d\t%s\t%s\t%d\t%X\t%d\n", word, n, Plain(list.GetItemText(n, 0)).c_str(),
                Plain(list.GetItemText(n, 1)).c_str(), static_cast<int>(list.GetEditType(n, 1)),
                type ? type->nValueType : 0u, type ? type->nLimit : 0);
  }
}

std::optional<std::string> ParseItemsOptions(const std::optional<std::string>& kind, bool inch,
                                             const std::optional<std::string>& axis1,
                                             const std::optional<std::string>& axis2, bool stop,
                                             const std::vector<std::string>& sets,
                                             const std::vector<std::string>& curveSets, bool check, bool store,
                                             ItemsOptions& out) {
  out = ItemsOptions();
  const auto number = kind ? cli::ParseInteger(*kind, 101, 118) : std::nullopt;
  // The range lets through numbers such as 102 that are not a kind, so the list is searched too.
  if (!number || std::find(std::begin(kKinds), std::end(kKinds), *number) == std::end(kKinds))
    return "items needs --kind 101, 106, 108, 109, 110, 111, 112, 117 or 118";
  out.kind = static_cast<int>(*number);
  out.inch = inch;
  if (axis1) out.axis1 = QString::fromStdString(*axis1);
  if (axis2) out.axis2 = QString::fromStdString(*axis2);
  out.stop = stop;
  if (auto error = ParseEdits(sets, "set", out.itemEdits)) return error;
  if (auto error = ParseEdits(curveSets, "curve-set", out.curveEdits)) return error;
  out.check = check;
  out.store = store;
  return std::nullopt;
}

int ShowItems(CKYR2ViewLogicControlMng& controller, CMeasureCommands& commands, CKYR2ViewProjectData& project,
              const ItemsOptions& options) {
  _stNcSysInfo* nc = project.GetNcSysInfo();
  if (!nc) return Fail("the selected project holds no NC basic information"), 0;
  if (options.kind == 117) {
    CMeasureCoreLink link(&controller);
    // A box returned here means that the NC could not be made current; its text is printed and no
    // model is built.
    if (const auto box = CMeasureCommands::MakeNcCurrent(link, *nc, commands.RouteBox(*nc))) {
      std::printf("message: %s\n", Plain(box->text).c_str());
      return 0;
    }
  }
  auto node = std::make_unique<CKYR2ViewOneTimeAdjustData>(nc);
  // The binding takes plain pointers to these locals. They are declared before the model and so
  // are destroyed after it.
  ProjectDataAdjustProject projectPort(project);
  CoreIFMeasureWizardCore core(controller);
  PrintingPrompter prompter;
  MainFrameMeasureHooks hooks;
  CMeasureWizardModel model(options.kind);
  CMeasureWizardModel::Binding binding;
  binding.node = node.get();
  binding.nc = nc;
  binding.project = &projectPort;
  binding.core = &core;
  binding.prompter = &prompter;
  binding.hooks = &hooks;
  // The inch option forces 1; without it the input unit of the data manager decides.
  binding.inputUnit = options.inch ? 1 : controller.GetDataMng()->GetUnitInfo().InputUnit == 1 ? 1 : 0;
  if (!model.Bind(binding)) return Fail("the node of kind " + std::to_string(options.kind) + " cannot be made"), 0;
  model.ShowAxisNameList();
  for (const auto& [word, combo] : {std::pair{"axis1", &model.AxisCombo1()}, std::pair{"axis2", &model.AxisCombo2()}}) {
    for (const QString& entry : combo->entries) std::printf("%s %s\n", word, Plain(entry).c_str());
  }
  for (const auto& [text, combo] : {std::pair{options.axis1, &model.AxisCombo1()}, std::pair{options.axis2, &model.AxisCombo2()}}) {
    // An axis choice that does not exist ends the run before the lists are built.
    if (text && !combo->Select(*text)) return Fail("no axis entry '" + Plain(*text) + "'"), 0;
  }
  if (options.kind == 117) {
    // A non-zero code is printed as message 0 and the run goes on.
    if (const std::uint32_t code = core.GetNCTabType(static_cast<_stMeasureTapData*>(node->GetAdjustDataObject()))) {
      std::uint32_t style = 0;
      prompter.Show(0, core.GetErrorMessage(code, &style), style);
    }
  }
  model.ShowItemSettings();
  if (options.stop && options.kind == 108) {
    // The click handler takes no argument, so both check states are set first, as a click would
    // leave them.
    model.ControlOf(measurewizard::kSPStop).checked = true;
    model.ControlOf(measurewizard::kSPWhirl).checked = false;
    model.OnBtnClickedSPStop();
  }
  for (const auto& [row, text] : options.itemEdits) Commit(model, model.ItemList(), measurewizard::kItemList, row, text);
  for (const auto& [row, text] : options.curveEdits) Commit(model, model.CurveList(), measurewizard::kCurveList, row, text);
  if (options.check) {
    model.IsNULLValue();
    model.CheckPrgListRang();
  }
  // Stored before the lists are printed, so they show the state after the store. SaveSettingData
  // is not called without the store option.
  const bool stored = options.store && model.SaveSettingData(0, 3) != 0;
  PrintList("item", model.ItemList());
  PrintList("curve", model.CurveList());
  if (stored) {
    const bool stop = model.OrientationMode() == 1;
    PrintStored(*node, model.ItemTable(), model.ItemRows(), options.kind, stop);
    PrintStored(*node, measurewizard::CurveItemTable, model.CurveRows(), options.kind, false);
  }
  std::fflush(stdout);
  // A refused edit or a failed store still ends in 1: the lists were built.
  return 1;
}

}  // namespace kyrshell
