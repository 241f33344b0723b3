/*
 * Selects rows on the common result page and prints the page's title and rows. ShownPage looks the
 * page up by the wizard's step and is the gate for both Press and OnFrame. Press reports the
 * selection from the page's model, while OnFrame uses m_lastStep to print once per step.
 */
#include "shell_adjust_result.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTreeWidget>

#include <cstdio>

#include "KYR2ViewLogicAdjustCommonResultConfirmDlg.h"
#include "KYR2ViewLogicAdjustWizardDlg.h"
#include "TravelTorqueWizardPages.h"
#include "cli/escape.h"

namespace kyrshell {

namespace {

std::string Plain(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

const QRegularExpression& ItemWord() {
  static const QRegularExpression pattern(QStringLiteral("^item:([0-9]{1,2})$"));
  return pattern;
}

// The common result page of the shown step, when it shows.
CKYR2ViewLogicAdjustCommonResultConfirmDlg* ShownPage(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  CTravelTorqueWizardPages* pages = dialog.TravelPages();
  if (!pages) return nullptr;
  CKYR2ViewLogicAdjustCommonResultConfirmDlg* page = pages->CommonResultPage(dialog.Model()->Step());
  // A page may exist for the step without being shown, so visibility inside the dialog is tested
  // too.
  return page && page->isVisibleTo(&dialog) ? page : nullptr;
}

}  // namespace

bool ShellAdjustResult::IsWord(const QString& word) { return ItemWord().match(word).hasMatch(); }

bool ShellAdjustResult::Press(CKYR2ViewLogicAdjustWizardDlg& dialog, const QString& word) {
  const auto match = ItemWord().match(word);
  CKYR2ViewLogicAdjustCommonResultConfirmDlg* page = ShownPage(dialog);
  if (!match.hasMatch() || !page) return false;
  // Rows count from 0, and topLevelItem returns null past the end, so item:12 on a shorter list is
  // refused.
  QTreeWidgetItem* row = page->List()->topLevelItem(match.captured(1).toInt());
  if (!row) return false;
  page->List()->setCurrentItem(row);
  // The handler is called before the model is read, since the line below reports the selection,
  // text and picture that the model holds afterwards.
  page->OnItemSelected();
  const auto& model = page->Model();
  std::printf("selected %d %d %s\n", model.selectedItem, model.text,
              model.pictureShown ? std::to_string(model.picture).c_str() : "-");
  return true;
}

void ShellAdjustResult::OnFrame(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  const int step = dialog.Model()->Step();
  if (step == m_lastStep) return;
  // The step is recorded before the page is looked up, so a step without a visible page is not
  // tried again until the step changes or Reset runs.
  m_lastStep = step;
  const CKYR2ViewLogicAdjustCommonResultConfirmDlg* page = ShownPage(dialog);
  if (!page) return;
  const auto* title = qobject_cast<const QLabel*>(page->GetDlgItem(13050));
  std::printf("title %s\n", Plain(title ? title->text() : QString()).c_str());
  const QList<int>& items = page->Model().items;
  for (int i = 0; i < items.size(); ++i) std::printf("item %d %d\n", i, items[i]);
  std::fflush(stdout);
}

}  // namespace kyrshell
