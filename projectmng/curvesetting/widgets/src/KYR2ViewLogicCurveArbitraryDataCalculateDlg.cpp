/*
 * Lets the user type a formula or pick an earlier one, and hands it to the caller only once it has
 * passed the check. Opening fills the combo box from the history in the main frame's database,
 * then puts the caller's formula on top. OK validates the text, writes it through the caller's
 * pointer, rewrites the history and closes, in that order. History and help both need the main
 * window and are skipped without it, while checking and returning a formula still work. SetFormula
 * has to be called before the dialog opens for the caller's text to be shown.
 */
#include "KYR2ViewLogicCurveArbitraryDataCalculateDlg.h"

#include "MainFrameMessages.h"
#include "curvesetting/ArbitraryFormula.h"
#include "lang/language_resource.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr int kEmptyFormulaText = 19006;

QString LangText(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }


}  // namespace

CKYR2ViewLogicCurveArbitraryDataCalculateDlg::CKYR2ViewLogicCurveArbitraryDataCalculateDlg(QWidget* parent)
    : CBaseDialog(kTemplateId, parent) {
  setWindowTitle(QStringLiteral("Arbitrary Data Calculation"));
  m_pFormulaBox = new QComboBox(this);
  m_pFormulaBox->setEditable(true);
  // Typed text does not become a list item on Enter, so the box keeps just the loaded history and
  // SaveHistory gets the new formula separately.
  m_pFormulaBox->setInsertPolicy(QComboBox::NoInsert);
  m_pFormulaBox->setMinimumWidth(320);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* help = new QPushButton(QStringLiteral("Help"), this);
  SetDlgItem(kFormulaBoxId, m_pFormulaBox);
  SetDlgItem(kOkButtonId, ok);
  SetDlgItem(kCancelButtonId, cancel);
  SetDlgItem(kHelpButtonId, help);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(help);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pFormulaBox);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(help, &QPushButton::clicked, this, [this] { OnBnClickedHelp(); });
}

bool CKYR2ViewLogicCurveArbitraryDataCalculateDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  LoadHistory();
  // Must follow LoadHistory: adding items to an empty combo box selects the first one, which would
  // replace the caller's text. String 19006 counts as no formula, so it is not offered for
  // editing.
  if (m_pFormula && !m_pFormula->isEmpty() && *m_pFormula != LangText(kEmptyFormulaText))
    m_pFormulaBox->setEditText(*m_pFormula);
  m_pFormulaBox->setFocus();
  return false;
}

void CKYR2ViewLogicCurveArbitraryDataCalculateDlg::LoadHistory() {
  if (platform::MainWindow() == 0) return;
  const QString section = QString::fromLatin1(curvesetting::kHistorySection);
  // Each key is read by a request of its own; a failed read or an empty answer becomes an empty
  // string.
  const QStringList formulas = curvesetting::ReadFormulaHistory([&](const QString& key) {
    DataFileList items{{section, key, QString()}};
    if (!mainframe::ReadDatabase(items) || items.isEmpty()) return QString();
    return items.first().Value;
  });
  m_pFormulaBox->addItems(formulas);
}

void CKYR2ViewLogicCurveArbitraryDataCalculateDlg::SaveHistory(const QString& accepted) {
  if (platform::MainWindow() == 0) return;
  QStringList listed;
  for (int i = 0; i < m_pFormulaBox->count(); ++i) listed.append(m_pFormulaBox->itemText(i));
  const DataFileList entries = curvesetting::BuildFormulaHistoryEntries(accepted, listed);
  // The removal comes first so that no old entries stay beside the new ones; after the write it
  // would delete what was just stored.
  mainframe::RemoveDatabaseSection(entries);
  mainframe::WriteDatabase(entries);
}

// A refused formula leaves the dialog open with the caller's string and the history unchanged. The
// base call comes last because it ends the dialog with IDOK.
void CKYR2ViewLogicCurveArbitraryDataCalculateDlg::OnOK() {
  const QString formula = m_pFormulaBox->currentText();
  if (!curvesetting::IsArbitraryFormulaValid(formula)) {
    ShowMessage(curvesetting::kFormulaRefusedString);
    return;
  }
  if (m_pFormula) *m_pFormula = formula;
  SaveHistory(formula);
  CBaseDialog::OnOK();
}

void CKYR2ViewLogicCurveArbitraryDataCalculateDlg::OnBnClickedHelp() {
  if (platform::MainWindow() == 0) return;
  QString why;
  const QString path = curvesetting::ResolveArbitraryCalcHelpPath(QCoreApplication::applicationDirPath(),
                                                                   mainframe::GetLanguageFolder(), &why);
  // An unresolved path is reported on stderr only; the user sees no message.
  if (path.isEmpty()) {
    std::fprintf(stderr, "arbitrary data calculation help not opened: %s\n", why.toUtf8().constData());
    return;
  }
  OpenHelpFile(path);
}

void CKYR2ViewLogicCurveArbitraryDataCalculateDlg::ShowMessage(unsigned int id) {
  QMessageBox box(QMessageBox::Information, windowTitle(), LangText(id),
                  QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void CKYR2ViewLogicCurveArbitraryDataCalculateDlg::OpenHelpFile(const QString& path) {
  // fromLocalFile builds a proper file URL even when the path holds spaces or a drive letter.
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
