// The off-screen picture of the curve control's painting.

#include "MemDCEx.h"

#include <QPaintDevice>

#include <atomic>
#include <cstdio>

namespace {

// Logged once per process: a paint that could not have its image.
void LogNoImageOnce(const QRect& area) {
  static std::atomic<bool> logged{false};
  // The exchange returns the former value, so only one caller gets past this line even when
  // several threads paint.
  if (logged.exchange(true)) return;
  std::fprintf(stderr, "curve control: no off-screen image of %d x %d pixels (the largest side is %d); nothing painted\n",
               area.width(), area.height(), CMemDCEx::kMaxSide);
}

}  // namespace

bool CMemDCEx::IsPrinting(const QPainter* painter) {
  return painter && painter->device() && painter->device()->devType() == QInternal::Printer;
}

bool CMemDCEx::IsDoubleBuffered(const QPainter* painter) {
  if (!painter || !painter->device()) return false;
  switch (painter->device()->devType()) {
    case QInternal::Image:
    case QInternal::Pixmap:
    case QInternal::Widget: return true;
    default: return false;
  }
}

// Chooses where drawing goes: straight to a printer, otherwise into an image covering the area to
// paint. An inactive target, an empty area or a failed image leaves no image painter, and CopyOut
// then has nothing to copy.
CMemDCEx::CMemDCEx(QPainter* target) : m_pTarget(target) {
  if (!target || !target->isActive()) return;
  if (IsPrinting(target)) {
    m_bMemDC = false;
    m_pDraw = target;
    return;
  }
  const QPaintDevice* device = target->device();
  // The clip is rounded outwards to whole pixels, so partly covered edge pixels are included.
  m_rcArea = target->hasClipping() ? target->clipBoundingRect().toAlignedRect()
                                   : QRect(0, 0, device->width(), device->height());
  if (m_rcArea.isEmpty()) return;
  if (m_rcArea.width() > kMaxSide || m_rcArea.height() > kMaxSide) {
    LogNoImageOnce(m_rcArea);
    return;
  }
  m_Image = QImage(m_rcArea.size(), QImage::Format_RGB32);
  if (m_Image.isNull()) {
    LogNoImageOnce(m_rcArea);
    return;
  }
  m_Image.fill(Qt::black);
  m_pImagePainter = std::make_unique<QPainter>(&m_Image);
  // Drawing uses the target's coordinates.
  m_pImagePainter->translate(-m_rcArea.left(), -m_rcArea.top());
  m_pDraw = m_pImagePainter.get();
}

CMemDCEx::~CMemDCEx() {
  // The painter must end while the image it draws on still exists; members are destroyed only
  // after this body.
  if (m_pImagePainter && m_pImagePainter->isActive()) m_pImagePainter->end();
}

void CMemDCEx::CopyOut() {
  // Only the first call copies.
  if (m_bCopied) return;
  m_bCopied = true;
  if (!m_bMemDC) {
    m_pDraw = nullptr;  // the printer's painter stays the caller's
    return;
  }
  if (!m_pImagePainter) return;
  // Drawing has to be finished before the image is read.
  m_pImagePainter->end();
  m_pDraw = nullptr;
  m_pTarget->save();
  // The image replaces the target's pixels instead of blending. Save and restore give the caller
  // its own mode back.
  m_pTarget->setCompositionMode(QPainter::CompositionMode_Source);
  m_pTarget->drawImage(m_rcArea.topLeft(), m_Image);
  m_pTarget->restore();
}
