/*
 * Shows a text whose trailing dots grow with each timer tick, on a white dialog. The constructor
 * binds the label, and OnInitDialog sets its font, colours the window and starts the timer.
 * OnTimer feeds the label's current text to NextPaintingText, so the label itself holds the state
 * of the animation.
 */
#include "KYR2ViewLogicPaintingDlg.h"

#include <QLabel>
#include <QPalette>

#include "PaintingText.h"
#include "lang/language_resource.h"

namespace {

constexpr int kDotTimer = 1;
constexpr int kDotPeriodMs = 300;

}  // namespace

CKYR2ViewLogicPaintingDlg::CKYR2ViewLogicPaintingDlg(QWidget* pParent) : CBaseDialog(kTemplateID, pParent) {
  DoDataExchange();
}

CKYR2ViewLogicPaintingDlg::CKYR2ViewLogicPaintingDlg() : CKYR2ViewLogicPaintingDlg(nullptr) {}

// m_stcText stays null when the control is missing or is not a QLabel, hence the checks before
// each use.
void CKYR2ViewLogicPaintingDlg::DoDataExchange() { m_stcText = qobject_cast<QLabel*>(GetDlgItem(kTextControlID)); }

bool CKYR2ViewLogicPaintingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  if (m_stcText != nullptr) m_stcText->setFont(m_pFontMain[0]);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);
  SetTimer(kDotTimer, kDotPeriodMs);
  return true;
}

void CKYR2ViewLogicPaintingDlg::OnTimer(int nIDEvent) {
  if (m_stcText != nullptr) {
    m_stcText->setText(
        NextPaintingText(m_stcText->text(), QString::fromStdString(lang::LoadString(kRestartTextID))));
  }
  CBaseDialog::OnTimer(nIDEvent);
}

QString CKYR2ViewLogicPaintingDlg::GetText() const { return m_stcText != nullptr ? m_stcText->text() : QString(); }
