/*
 * Ticks columns of the all-axes cutting result and prints run progress and result cells.
 * ShownResult turns the wizard's step into a result page, and both Press and PrintCells do nothing
 * when it finds none. OnFrame installs the progress printer once, then lets m_lastStep and
 * m_printed decide whether the cells are printed again.
 */
#include "shell_adjust_cutting.h"

#include <QRegularExpression>

#include <cstdio>

#include "CuttingWizardPages.h"
#include "GridCtrl.h"
#include "KYR2CuttingPages.h"
#include "KYR2ViewLogicAdjustWizardDlg.h"
#include "TravelTorqueWizardPages.h"
#include "cli/escape.h"

using namespace adjustmng;

namespace kyrshell {

namespace {

std::string Plain(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

const QRegularExpression& TickWord() {
  static const QRegularExpression pattern(QStringLiteral("^tick:([0-9]{1,2})$"));
  return pattern;
}

// The all-axes result of the cutting kind shown at `step`; null otherwise.
CKYR2CuttingAjustingWholeResultConfirmDlg* ShownResult(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  // The step must end in 50, and its hundreds choose the page: 350 gives page 0, 550 page 1, 650
  // page 2. Step 450 falls to the default, so callers must test for null.
  CCuttingWizardPages* pages = dialog.CuttingPages();
  const int step = dialog.Model()->Step();
  if (!pages || step % 100 != 50) return nullptr;
  switch (step / 100) {
    case 3: return pages->WholeResultPage(0);
    case 5: return pages->WholeResultPage(1);
    case 6: return pages->WholeResultPage(2);
    default: return nullptr;
  }
}

}  // namespace

bool ShellAdjustCutting::IsWord(const QString& word) { return TickWord().match(word).hasMatch(); }

bool ShellAdjustCutting::Press(CKYR2ViewLogicAdjustWizardDlg& dialog, const QString& word) {
  const auto tick = TickWord().match(word);
  CKYR2CuttingAjustingWholeResultConfirmDlg* page = ShownResult(dialog);
  if (!tick.hasMatch() || !page) return false;
  CKYR2CheckListCtrl* list = page->CheckList();
  const int column = tick.captured(1).toInt();
  // Column 0 is refused although tick:0 fits the pattern, and the pattern lets numbers up to 99
  // through, so this test must come before the click.
  if (column <= 0 || column >= list->Model().ColumnCount()) return false;
  list->OnHeaderItemClick(column);
  std::printf("tick %d %d\n", column, list->Model().HeaderImage(column));
  return true;
}

void ShellAdjustCutting::OnFrame(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  CCuttingWizardPages* pages = dialog.CuttingPages();
  if (!pages) return;
  if (!m_watching) {
    const auto print = [](const _stAdjustProgressInfo& p) {
      std::printf("progress %d %d %d %d\n", p.Percent, p.Stage, p.AxisCount, p.CurrentAxis);
      std::fflush(stdout);
    };
    pages->SetProgressWatcher(print);
    // The travel-all run reports to the travel-all page.
    if (CTravelTorqueWizardPages* travel = dialog.TravelPages()) travel->SetProgressWatcher(print);
    m_watching = true;
  }
  const int step = dialog.Model()->Step();
  // Forgetting the cells on a new step makes a result that is shown again print in full, even if
  // nothing in it changed.
  if (step != m_lastStep) m_printed.clear();
  m_lastStep = step;
  PrintCells(dialog);
  std::fflush(stdout);
}

void ShellAdjustCutting::PrintCells(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  CKYR2CuttingAjustingWholeResultConfirmDlg* page = ShownResult(dialog);
  if (!page) return;
  const CGridCtrl& grid = *page->Grid();
  QStringList cells;
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
      const QString text = grid.GetItemText(row, col);
      if (!text.isEmpty()) cells.append(QStringLiteral("cell %1 %2 %3").arg(row).arg(col).arg(text));
    }
  }
  // The lists are compared as a whole, so one changed or emptied cell prints all the non-empty
  // cells again.
  if (cells == m_printed) return;
  m_printed = cells;
  for (const QString& cell : cells) std::printf("%s\n", Plain(cell).c_str());
}

}  // namespace kyrshell
