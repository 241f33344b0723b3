#include "shell_adjust_cutting.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <cstdio>

#include "CuttingWizardPages.h"
#include "GridCtrl.h"
#include "KYR2CuttingPages.h"
#include "KYR2ViewLogicAdjustWizardDlg.h"
#include "cli/escape.h"

using namespace adjustmng;

namespace kyrshell {

namespace {

std::string Plain(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

const QRegularExpression& TickWord() {
  static const QRegularExpression pattern(QStringLiteral("^tick:([0-9]{1,2})$"));
  return pattern;
}

const QRegularExpression& EditWord() {
  static const QRegularExpression pattern(QStringLiteral("^(1[0-9]{4})=([^,]{0,240})$"));
  return pattern;
}

// The mode of the cutting kind whose page shows at `step`; -1 otherwise.
int ModeOf(int step) {
  switch (step / 100) {
    case 3: return 0;
    case 5: return 1;
    case 6: return 2;
    default: return -1;
  }
}

// The control of that number on the shown cutting page.
QWidget* ShownControl(CKYR2ViewLogicAdjustWizardDlg& dialog, unsigned int id) {
  CCuttingWizardPages* pages = dialog.CuttingPages();
  const int step = dialog.Model()->Step();
  const int mode = ModeOf(step);
  if (!pages || mode < 0) return nullptr;
  if (step % 100 == 20 && pages->AdjustingPage(mode)) {
    if (QWidget* w = pages->AdjustingPage(mode)->m_dlgCreate.GetDlgItem(id)) return w;
    return pages->AdjustingPage(mode)->GetDlgItem(id);
  }
  if (step % 100 == 50 && pages->WholeResultPage(mode)) return pages->WholeResultPage(mode)->GetDlgItem(id);
  return nullptr;
}

}  // namespace

bool ShellAdjustCutting::IsWord(const QString& word) {
  if (TickWord().match(word).hasMatch()) return true;
  if (EditWord().match(word).hasMatch()) return true;
  static const QRegularExpression id(QStringLiteral("^1[0-9]{4}$"));
  return id.match(word).hasMatch();
}

bool ShellAdjustCutting::Press(CKYR2ViewLogicAdjustWizardDlg& dialog, const QString& word) {
  if (const auto tick = TickWord().match(word); tick.hasMatch()) {
    CCuttingWizardPages* pages = dialog.CuttingPages();
    const int step = dialog.Model()->Step();
    const int mode = ModeOf(step);
    if (!pages || mode < 0 || step % 100 != 50 || !pages->WholeResultPage(mode)) return false;
    CKYR2CheckListCtrl* list = pages->WholeResultPage(mode)->CheckList();
    const int column = tick.captured(1).toInt();
    if (column <= 0 || column >= list->Model().ColumnCount()) return false;
    list->OnHeaderItemClick(column);
    std::printf("tick %d %d\n", column, list->Model().HeaderImage(column));
    return true;
  }
  if (const auto edit = EditWord().match(word); edit.hasMatch()) {
    QWidget* control = ShownControl(dialog, edit.captured(1).toUInt());
    if (!control || !control->isVisibleTo(&dialog) || !control->isEnabled()) return false;
    const QString text = edit.captured(2).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    if (auto* line = qobject_cast<QLineEdit*>(control); line && !line->isReadOnly()) {
      line->setText(text);
      return true;
    }
    if (auto* lines = qobject_cast<QPlainTextEdit*>(control); lines && !lines->isReadOnly()) {
      lines->setPlainText(text);
      return true;
    }
    return false;
  }
  auto* button = qobject_cast<QAbstractButton*>(ShownControl(dialog, word.toUInt()));
  if (!button || !button->isVisibleTo(&dialog) || !button->isEnabled()) return false;
  button->click();
  if (dialog.Model()->Step() % 100 == 50) PrintCells(dialog);
  return true;
}

void ShellAdjustCutting::OnFrame(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  CCuttingWizardPages* pages = dialog.CuttingPages();
  if (!pages) return;
  if (!m_watching) {
    pages->SetProgressWatcher([](const _stAdjustProgressInfo& p) {
      std::printf("progress %d %d %d %d\n", p.Percent, p.Stage, p.AxisCount, p.CurrentAxis);
      std::fflush(stdout);
    });
    m_watching = true;
  }
  const int step = dialog.Model()->Step();
  if (step == m_lastStep) return;
  m_lastStep = step;
  if (ModeOf(step) >= 0 && step % 100 == 50) PrintCells(dialog);
  std::fflush(stdout);
}

void ShellAdjustCutting::PrintCells(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  CCuttingWizardPages* pages = dialog.CuttingPages();
  CKYR2CuttingAjustingWholeResultConfirmDlg* page = pages->WholeResultPage(ModeOf(dialog.Model()->Step()));
  if (!page) return;
  const CGridCtrl& grid = *page->Grid();
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
      const QString text = grid.GetItemText(row, col);
      if (!text.isEmpty()) std::printf("cell %d %d %s\n", row, col, Plain(text).c_str());
    }
  }
  std::fflush(stdout);
}

}  // namespace kyrshell
