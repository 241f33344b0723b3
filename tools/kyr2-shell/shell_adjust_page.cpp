/*
 * Finds a control by number on the page the wizard shows and clicks it, fills it or picks an item
 * in it. The word's form decides between click and text, and the control's type decides how the
 * text is applied. A false result means that nothing was pressed or changed.
 */
#include "shell_adjust_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "KYR2ViewLogicAdjustWizardDlg.h"

namespace kyrshell {

namespace {

// The control of that number on the shown page or a dialog inside it.
QWidget* ShownControl(CKYR2ViewLogicAdjustWizardDlg& dialog, unsigned int id) {
  QWidget* page = dialog.ShownPage();
  if (!page) return nullptr;
  // The page's own controls come before those of dialogs inside it, so on a shared number the page
  // wins.
  if (auto* own = qobject_cast<CBaseDialog*>(page)) {
    if (QWidget* control = own->GetDlgItem(id)) return control;
  }
  for (CBaseDialog* inner : page->findChildren<CBaseDialog*>()) {
    if (QWidget* control = inner->GetDlgItem(id)) return control;
  }
  return nullptr;
}

}  // namespace

bool PressPageControl(CKYR2ViewLogicAdjustWizardDlg& dialog, const QString& word) {
  static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})(?:=(.{0,260}))?$"));
  const auto match = pattern.match(word);
  if (!match.hasMatch()) return false;
  QWidget* control = ShownControl(dialog, match.captured(1).toUInt());
  if (!control || !control->isVisibleTo(&dialog) || !control->isEnabled()) return false;
  // "13113" has no second capture and clicks; "13113=" has an empty one and clears an edit.
  if (!match.hasCaptured(2)) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button) return false;
    button->click();
    return true;
  }
  // "\n" in the text is a line end (a program text's lines).
  const QString text = match.captured(2).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  if (auto* lines = qobject_cast<QPlainTextEdit*>(control); lines && !lines->isReadOnly()) {
    lines->setPlainText(text);
    return true;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(control); edit && !edit->isReadOnly()) {
    edit->setText(text);
    // setText does not emit editingFinished, so it is sent by hand for handlers that wait for the
    // end of typing.
    emit edit->editingFinished();
    return true;
  }
  if (auto* list = qobject_cast<QComboBox*>(control)) {
    // The item must match the whole text, including case; otherwise the selection stays as it was.
    const int item = list->findText(text);
    if (item < 0) return false;
    list->setCurrentIndex(item);
    return true;
  }
  return false;
}

}  // namespace kyrshell
