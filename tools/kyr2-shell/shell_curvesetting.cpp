/*
 * Runs one setting command on a node by creating the real dialog, reading or changing its cells
 * through the dialog's own calls, and pressing OK where the command changes something. The
 * subclasses override the dialogs' questions and messages, so these are printed and answered
 * without waiting for a user. Run checks the numbers, finds the node and makes sure its data is
 * read before a node's dialog is created, since the dialogs work on that data. Each command that
 * gets as far as a picture leaves it in m_picture until the next Run clears it.
 */
#include "shell_curvesetting.h"

#include "shell_container.h"
#include "shell_frame.h"

#include "ControlMessages.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicCurveArbitraryDataCalculateDlg.h"
#include "KYR2ViewLogicCurveRandomCurveSettingDlg.h"
#include "KYR2ViewLogicCurveSettingDlg.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "cli/command_line.h"
#include "cli/escape.h"
#include "lang/language_resource.h"
#include "platform/message_router.h"

#include <QComboBox>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace kyrshell {
namespace {

QString Lang(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }
std::string Out(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

void PrintNumbered(unsigned int id, QString text) { PrintMessage(NumberedText(id, text)); }

// Pictures of dialogs that are never shown on a screen.
QImage Picture(QWidget& dialog) {
  // The dialog is shown and pending events run so that its layout is done before the grab. It
  // stays shown afterwards, which the formula dialog's acceptance test relies on.
  dialog.show();
  QCoreApplication::processEvents();
  return dialog.grab().toImage();
}

// Prints the messages of the formula dialog, and prints the path of a help file instead of opening
// it.
class ShellFormulaDlg : public CKYR2ViewLogicCurveArbitraryDataCalculateDlg {
 public:
  using CKYR2ViewLogicCurveArbitraryDataCalculateDlg::CKYR2ViewLogicCurveArbitraryDataCalculateDlg;

 protected:
  void ShowMessage(unsigned int id) override { PrintNumbered(id, Lang(id)); }
  void OpenHelpFile(const QString& path) override { std::printf("help %s\n", Out(path).c_str()); }
};

// The curve dialog with its message boxes printed and answered with their first button.
class ShellCurveDlg : public CKYR2ViewLogicCurveSettingDlg {
 public:
  using CKYR2ViewLogicCurveSettingDlg::CKYR2ViewLogicCurveSettingDlg;
  // Must be set before the cell change that opens the formula dialog, which types it into the box.
  QString typedFormula;
  // Stays null when the formula dialog did not run, which tells Run to take the curve dialog's
  // picture instead.
  QImage formulaPicture;
  // Remains false when the formula dialog is never opened or cannot be created, so the command
  // then counts as not done.
  bool formulaAccepted = false;

 protected:
  int ShowMessage(unsigned int id, int number) override {
    PrintNumbered(id, Lang(id).replace(QStringLiteral("%d"), QString::number(number)));
    return IDOK;
  }
  int AskSaveChanges() override {
    PrintNumbered(20581, Lang(20581));
    return kAnswerYes;
  }
  int AskRestoreDefaults() override {
    PrintNumbered(16547, Lang(16547));
    return IDOK;
  }
  int AskPathCurves(unsigned int id, const QString& text) override {
    PrintNumbered(id, Lang(id).replace(QStringLiteral("%s"), text));
    return IDOK;
  }
  // The formula dialog with the formula typed; a refused one is cancelled.
  bool RunFormulaDialog(QString& formula) override {
    ShellFormulaDlg dialog(this);
    dialog.SetFormula(&formula);
    if (!dialog.Create()) return false;
    dialog.GetFormulaBox()->setEditText(typedFormula);
    // Has to come before OnOK, both to catch the typed formula on the picture and to make the
    // dialog visible: one never shown would already be hidden and pass for accepted.
    formulaPicture = Picture(dialog);
    dialog.OnOK();
    // Acceptance is read from visibility: a dialog still showing after OK has refused the formula.
    formulaAccepted = dialog.isHidden();
    return formulaAccepted;
  }
};

class ShellXyDlg : public CKYR2ViewLogicCurveRandomCurveSettingDlg {
 public:
  using CKYR2ViewLogicCurveRandomCurveSettingDlg::CKYR2ViewLogicCurveRandomCurveSettingDlg;

 protected:
  // The row arrives counted from 0 and is printed counted from 1.
  void ShowIncompleteRow(int row) override { PrintNumbered(17677, Lang(17677).replace(QStringLiteral("%s"), QString::number(row + 1))); }
  // Does nothing, so a request for the curve dialog made here opens no second dialog.
  void RunCurveSettingDialog() override {}
};

// The pointers are borrowed from the project data and not owned; msg is filled only once the node
// is found and its data is read.
struct NodeRef {
  CKYR2ViewProjectData* project = nullptr;
  CKYR2ViewOneTimeAdjustData* node = nullptr;
  _stNodeMsg msg;
};

// Prints the reason and returns -1 on failure, so `low` must not be negative or a valid number
// could look like an error; the calls here start at 1.
int ParseNumber(const std::string& text, long long low, long long high, const char* what) {
  const auto value = cli::ParseInteger(text, low, high);
  if (!value) {
    std::fprintf(stderr, "kyr2-shell: %s needs a number %lld to %lld, not '%s'\n", what, low, high,
                 cli::EscapedText(text, 32).c_str());
    return -1;
  }
  return static_cast<int>(*value);
}

void PrintCurveRows(const CKYR2ViewLogicCurveSettingDlg& dialog) {
  const CKYR2ListCtrl* grid = dialog.GetGrid();
  std::printf("row\tshown\tname\tdata1\tprocessing\tdata2\tdata3\trate\n");
  // Without an editor only the header line is printed. Check state 2 is printed as shown, any
  // other state as 0.
  for (int row = 0; dialog.GetEditor() && row < dialog.GetEditor()->RowCount(); ++row) {
    std::printf("%d\t%d", row + 1, grid->GetChecked(row, 0) == 2 ? 1 : 0);
    for (int column = 1; column <= 6; ++column) std::printf("\t%s", Out(grid->GetItemText(row, column)).c_str());
    std::printf("\n");
  }
  std::fflush(stdout);
}

void PrintXyRows(const CKYR2ViewLogicCurveRandomCurveSettingDlg& dialog) {
  const curvesetting::RandomCurveRows* rows = dialog.GetRows();
  std::printf("row\tstate\tx\ty\n");
  for (int row = 0; rows && row < rows->RowsInUse(); ++row)
    std::printf("%d\t%d\t%s\t%s\n", row + 1, rows->State(row), Out(rows->XText(row)).c_str(), Out(rows->YText(row)).c_str());
  std::fflush(stdout);
}

// A combo entry by its text, or by its number.
const _stComboBoxContent* FindEntry(const ComboBoxContentList& list, const QString& text) {
  // Text is tried before number over the whole list, so for "3" an entry reading "3" wins over an
  // entry numbered 3. The result points into `list`, which must outlive it.
  for (const auto& entry : list)
    if (entry.strText == text) return &entry;
  bool number = false;
  const int value = text.toInt(&number);
  // The flag matters because toInt gives 0 for text that is no number, which would otherwise match
  // an entry numbered 0.
  for (const auto& entry : list)
    if (number && entry.nItemData == value) return &entry;
  return nullptr;
}

// Says that cell (row, column), counted from 0 and 1, cannot be edited; 0.
int NotEditable(int row, int column) {
  std::fprintf(stderr, "kyr2-shell: cell %d,%d cannot be edited\n", row + 1, column);
  return 0;
}

// The entry `text` of the list of cell (row, column); null, and said, when
// the cell cannot be edited or its list lacks it.
const _stComboBoxContent* ChosenEntry(bool editable, const ComboBoxContentList* list, const QString& text, int row,
                                      int column) {
  if (!editable) {
    NotEditable(row, column);
    return nullptr;
  }
  const _stComboBoxContent* entry = list ? FindEntry(*list, text) : nullptr;
  if (!entry) std::fprintf(stderr, "kyr2-shell: cell %d,%d offers no '%s'\n", row + 1, column, Out(text).c_str());
  return entry;
}

}  // namespace

// The counts leave out the command word itself. Run relies on them: it reads its arguments by
// position, and only the first with a bounds check, so the caller has to compare the count
// beforehand.
int ShellCurveSetting::ArgumentCount(const std::string& word) {
  if (word == "formulas") return 0;
  if (word == "curvesetting" || word == "xy") return 1;
  if (word == "offer") return 2;
  if (word == "formula") return 3;
  if (word == "curvecell" || word == "xycell") return 4;
  return -1;
}

int ShellCurveSetting::Run(const std::string& command, const std::vector<std::string>& args, CKYR2ViewDataMng& mng,
                           int projectId, const ShellContainer& graph) {
  // Cleared first, so a command that fails early does not leave the previous command's picture
  // behind.
  m_picture = QImage();
  // Handled before the node is looked up, because this command has no arguments and args.at(0)
  // would throw.
  if (command == "formulas") {
    ShellFormulaDlg dialog;
    if (!dialog.Create()) return 0;
    for (int i = 0; i < dialog.GetFormulaBox()->count(); ++i) std::printf("%s\n", Out(dialog.GetFormulaBox()->itemText(i)).c_str());
    std::fflush(stdout);
    m_picture = Picture(dialog);
    return 1;
  }
  const int id = ParseNumber(args.at(0), 1, 65535, "the node");
  if (id < 0) return 2;
  NodeRef ref;
  ref.project = mng.GetProjectDataPointer(projectId);
  ref.node = ref.project ? ref.project->GetOneTimeAdjustData(id) : nullptr;
  if (!ref.node) {
    std::fprintf(stderr, "kyr2-shell: the selected project has no node %d\n", id);
    return 0;
  }
  // The node's curve settings are read with its data, as the graph container reads them.
  if (!ref.node->GetAdjMeasureCommonInfoPtr() || !ref.node->GetAdjMeasureCommonInfoPtr()->SampledData) {
    if (!ref.node->OpenAdjustData(1)) {
      std::fprintf(stderr, "kyr2-shell: the data of node %d cannot be read\n", id);
      return 0;
    }
  }
  ref.msg = _stNodeMsg{id, ref.node->GetNodeFuncType(), projectId};
  // The node's graph container is the dialogs' parent, so a saved change redraws it.
  CKYR2ViewLogicGraphContainerDlg* container = graph.Container();
  // A container showing another node is treated as none: the curve dialog gets no parent, and no
  // graph update is printed.
  if (container && container->GetNode() != ref.node) container = nullptr;
  const auto graphUpdated = [&] {
    if (!container) return;
    // Lets redraw messages queued by the saved change be handled before the curves are printed.
    QCoreApplication::processEvents();
    std::printf("graph updated\n");
    graph.PrintGraph();
  };
  std::vector<int> numbers;
  // Counts the numbers that follow the node: row and column for curvecell, the row alone for the
  // other commands with more than one argument. For xycell "5 2 A B" only 2 is read here, as A and
  // B are entries. The numbers are stored counted from 0, so 2 becomes 1.
  const std::size_t numberCount = command == "curvecell" ? 2 : args.size() > 1 ? 1 : 0;
  for (std::size_t k = 1; k <= numberCount; ++k) {
    const int value = ParseNumber(args[k], 1, 32, k == 1 ? "the row" : "the column");
    if (value < 0) return 2;
    numbers.push_back(value - 1);
  }
  // The last argument is the text of formula and curvecell; xycell reads its two entries by
  // position instead.
  const QString text = args.size() >= 3 ? QString::fromStdString(args.back()) : QString();

  if (command == "xy" || command == "xycell") {
    // Declared before the dialog so that it is destroyed after it; a Qt parent destroyed first
    // would try to delete a child that lives on the stack.
    QWidget holder;  // the dialog needs a parent window
    ShellXyDlg dialog(container ? static_cast<QWidget*>(container) : &holder);
    dialog.SetCurveType(container ? container->GetCurveChangeType() : 1);
    dialog.SetOneTimeAdjustData(ref.msg, ref.node, ref.project);
    if (!dialog.Create()) {
      std::fprintf(stderr, "kyr2-shell: node %d has no arbitrary curves\n", id);
      return 0;
    }
    if (command == "xy") {
      PrintXyRows(dialog);
      for (const auto& choice : dialog.GetRows()->Choices(true))
        std::printf("x\t%d\t%s\n", choice.channel, Out(choice.text).c_str());
      std::fflush(stdout);
      m_picture = Picture(dialog);
      return 1;
    }
    // X first, then Y: the Y list depends on the X chosen.
    const int row = numbers[0];
    for (int column = 1; column <= 2; ++column) {
      // The arguments are ID, ROW, X, Y, so column 1 reads args[2] and column 2 reads args[3].
      const QString wanted = QString::fromStdString(args[static_cast<std::size_t>(column) + 1]);
      // Fetched anew for each column, and kept in a local because the chosen entry points into it
      // until the cell is set.
      const ComboBoxContentList choices = dialog.GetCellChoices(row, column);
      const _stComboBoxContent* entry =
          ChosenEntry(dialog.GetRows()->IsEnableClick(row, column), &choices, wanted, row, column);
      // Leaves without pressing OK, even when X has already been set in the dialog.
      if (!entry) return 0;
      dialog.SetCellContent(row, column, entry->nItemData);
    }
    // Taken before OK, while the dialog is still open with the new entries; the rows printed below
    // are read from it after OK.
    m_picture = Picture(dialog);
    const bool closed = dialog.OnBnClickedOkButton();
    PrintXyRows(dialog);
    graphUpdated();
    return closed ? 1 : 0;
  }

  ShellCurveDlg dialog(container);
  dialog.SetOneTimeAdjustData(ref.msg, ref.node, ref.project);
  if (!dialog.Create()) {
    std::fprintf(stderr, "kyr2-shell: node %d has no time curves\n", id);
    return 0;
  }
  if (command == "curvesetting") {
    PrintCurveRows(dialog);
    std::printf("mended %d\n", dialog.GetMendedAtOpen());
    std::fflush(stdout);
    m_picture = Picture(dialog);
    return 1;
  }
  const int row = numbers[0];
  if (command == "offer") {
    for (const auto& entry : dialog.GetDealTypeCombo(row))
      std::printf("%d\t%s\n", entry.nItemData, Out(entry.strText).c_str());
    std::fflush(stdout);
    m_picture = Picture(dialog);
    return 1;
  }
  // Columns were stored less one, so one is added back: a typed 3 is stored as 2 and becomes grid
  // column 3.
  const int column = command == "formula" ? 3 : numbers[1] + 1;  // grid column 0 is the number
  // Row and column share one parameter, row in the upper 16 bits: the third row (2) and column 3
  // give 0x20003.
  const auto enabled = platform::Send(dialog.GetWindowId(), WM_IS_ENABLE_CLICK,
                                      static_cast<std::uintptr_t>((row << 16) | column), 0);
  // The parser lets column numbers up to 32 through, so those beyond the grid's last column, 6,
  // are refused here.
  if (column > 6 || enabled != 1) return NotEditable(row, column);
  if (command == "formula") {
    // The formula is stored first, because choosing the calculation entry in the next step is what
    // leads to RunFormulaDialog.
    dialog.typedFormula = text;
    dialog.SetCellContent(row, 3, curvesetting::kArbitraryCalcEntry, Lang(curvesetting::kArbitraryCalcEntry));
  } else if (column == 1 || column == 6) {
    dialog.SetCellContent(row, column, -1, text);
  } else {
    // The reply is an address carried as an integer. ChosenEntry copes with a null one, and is
    // told the cell is editable because that was checked above.
    const auto* list = reinterpret_cast<const ComboBoxContentList*>(
        platform::Send(dialog.GetWindowId(), WM_GET_COMBOBOX_CONTENT, static_cast<std::uintptr_t>(row), column));
    const _stComboBoxContent* entry = ChosenEntry(true, list, text, row, column);
    if (!entry) return 0;
    dialog.SetCellContent(row, column, entry->nItemData, entry->strText);
  }
  m_picture = command == "formula" && !dialog.formulaPicture.isNull() ? dialog.formulaPicture : Picture(dialog);
  const bool closed = dialog.OnBnClickedOkButton();
  PrintCurveRows(dialog);
  graphUpdated();
  // A refused formula is a step not done, although the curve dialog closed.
  return closed && (command != "formula" || dialog.formulaAccepted) ? 1 : 0;
}

}  // namespace kyrshell
