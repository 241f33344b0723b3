/*
 * Shows a small notice of fixed size while other work goes on. The user cannot dismiss it by the
 * close button, Escape or Alt+F4, so it stays until code calls Finish, which ends the modal loop.
 */
#include "KYR2ViewLogicAdjustWizardInitDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "lang/language_resource.h"

CKYR2ViewLogicAdjustWizardInitDlg::CKYR2ViewLogicAdjustWizardInitDlg(QWidget* parent) : CBaseDialog(16459, parent) {
  setWindowTitle(QString::fromStdString(lang::LoadString(16459)));
  setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  m_text = new QLabel(QString::fromStdString(lang::LoadString(16899)), this);
  m_text->setTextFormat(Qt::PlainText);
  layout->addWidget(m_text);
  SetDlgItem(16899, m_text);
  setFixedSize(320, 90);
}

CKYR2ViewLogicAdjustWizardInitDlg::CKYR2ViewLogicAdjustWizardInitDlg() : CKYR2ViewLogicAdjustWizardInitDlg(nullptr) {}

CKYR2ViewLogicAdjustWizardInitDlg::~CKYR2ViewLogicAdjustWizardInitDlg() = default;

bool CKYR2ViewLogicAdjustWizardInitDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_text->setFont(CBaseDialog::m_pFontMain[0]);
  return true;
}

bool CKYR2ViewLogicAdjustWizardInitDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Returning true consumes the key before the base class can act on it.
    if (key->key() == Qt::Key_Escape) return true;
    if (key->key() == Qt::Key_F4 && (key->modifiers() & Qt::AltModifier)) return true;
  }
  return CBaseDialog::PreTranslateMessage(target, event);
}

void CKYR2ViewLogicAdjustWizardInitDlg::Finish() {
  // Without a running modal loop the call does nothing, so a close request that arrives after the
  // dialog has ended has no effect.
  if (IsModalLoopRunning()) EndDialog(IDCANCEL);
}
