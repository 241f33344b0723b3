/*
 * Runs a modal wait with a looping animation until a worker's message ends it. The constructor
 * loads the frames and registers the receiver; OnInitDialog then sets text, height and timer,
 * OnTimer advances the frame and paintEvent draws it. OnThreadEnd either closes the running dialog
 * or leaves m_bEndPending for DoModal to consume.
 */
#include "KYR2ViewWaitingDlg.h"

#include <algorithm>

#include <QLabel>
#include <QLayout>
#include <QPainter>

#include "lang/ResourceBitmap.h"
#include "lang/language_resource.h"
#include "platform/message_router.h"

namespace {

constexpr std::uint32_t kAnimationMask = 0xF0F0F0;  // RGB(240, 240, 240)
constexpr int kAnimationPeriodMs = 100;
constexpr int kAnimationTop = 10;

}  // namespace

CKYR2ViewWaitingDlg::CKYR2ViewWaitingDlg() : CBaseDialog(kTemplateID, nullptr), m_nTemplateHeight(height()) {
  const QList<QImage> frames = lang::SplitStrip(lang::LoadBitmap(437, kAnimationMask), kFrameSize);
  for (const QImage& frame : frames) {
    // Strips of another height are dropped, so the list can hold fewer than kFrameCount images;
    // paintEvent checks for that.
    if (frame.height() == kFrameSize) m_imageList.append(frame);
  }
  platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& message) -> std::intptr_t {
    if (message.number != WM_ADJUST_THREAD_END) return 0;
    return OnThreadEnd(message.wParam, message.lParam);
  });
}

// The registered callback captures this, so it must not outlive the object.
CKYR2ViewWaitingDlg::~CKYR2ViewWaitingDlg() { platform::UnregisterReceiver(GetWindowId()); }

int CKYR2ViewWaitingDlg::DoModal() {
  // Clearing the flag here makes one early end, or several, skip a single showing.
  if (m_bEndPending) {
    m_bEndPending = false;
    return IDOK;
  }
  return CBaseDialog::DoModal();
}

bool CKYR2ViewWaitingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  const QString text = m_nTextID != 0 ? QString::fromStdString(lang::LoadString(m_nTextID)) : QString();
  if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kTextControlID))) {
    label->setText(text);
    FitHeightToText(*label);
  }
  const int half = frameGeometry().width() / 2;
  m_rcAnimation = QRect(half - kFrameSize / 2, kAnimationTop, kFrameSize, kFrameSize);
  m_nDrawX = half - kFrameSize / 2;
  m_nDrawY = kAnimationTop;
  SetTimer(kAnimationTimer, kAnimationPeriodMs);
  return true;
}

// The template's height holds one line of text; a text that wraps to more
// lines makes the dialog taller, never shorter than the template.
void CKYR2ViewWaitingDlg::FitHeightToText(QLabel& label) {
  QLayout* box = layout();
  if (!box) return;
  const QMargins margins = box->contentsMargins();
  const int textHeight = label.heightForWidth(width() - margins.left() - margins.right());
  // Starts from the template's height, not the current one, so a short text after a long one
  // shrinks the dialog again.
  setFixedHeight(std::max(m_nTemplateHeight, margins.top() + textHeight + margins.bottom()));
}

void CKYR2ViewWaitingDlg::OnTimer(int nIDEvent) {
  if (nIDEvent == kAnimationTimer) {
    m_nCurFrame = (m_nCurFrame + 1) % kFrameCount;
    update(m_rcAnimation);
  }
  CBaseDialog::OnTimer(nIDEvent);
}

void CKYR2ViewWaitingDlg::paintEvent(QPaintEvent*) {
  if (m_nCurFrame >= m_imageList.size()) return;  // no bitmap: the text alone
  QPainter painter(this);
  painter.drawImage(m_nDrawX, m_nDrawY, m_imageList[m_nCurFrame]);
}

std::intptr_t CKYR2ViewWaitingDlg::OnThreadEnd(std::uintptr_t, std::intptr_t) {
  KillTimer(kAnimationTimer);
  if (IsModalLoopRunning()) {
    // Calls the base version by name because this class's own OnOK is empty and would leave the
    // dialog open.
    CBaseDialog::OnOK();
  } else {
    m_bEndPending = true;
  }
  return 0;
}
