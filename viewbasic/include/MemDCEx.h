#pragma once
// CMemDCEx: the off-screen picture through which the curve control paints
// without flicker. For a screen target (a widget, an image) it draws into an
// image that covers the target's clip box, in the target's coordinates, and
// CopyOut puts that image onto the target in one copy at the same place.
// A printer is drawn on directly. Targets that are off-screen pictures
// already (an image, a pixmap, a widget's backing store) need none: the
// painter draws on them directly (IsDoubleBuffered).

#include <QImage>
#include <QPainter>
#include <QRect>

#include <memory>

class CMemDCEx {
 public:
  // The largest side of an off-screen image; a larger clip box gets no image.
  static constexpr int kMaxSide = 16384;

  explicit CMemDCEx(QPainter* target);
  ~CMemDCEx();
  CMemDCEx(const CMemDCEx&) = delete;
  CMemDCEx& operator=(const CMemDCEx&) = delete;

  // Where to draw: the image's painter, the printer's own, or null when no
  // image could be had (the caller then draws nothing).
  QPainter* Painter() const { return m_pDraw; }
  // Copies the image onto the target (screen) or lets go of the printer.
  void CopyOut();

  // The area in the target's coordinates, and the image (tests).
  const QRect& Area() const { return m_rcArea; }
  const QImage& Image() const { return m_Image; }
  bool IsMemDC() const { return m_bMemDC; }

  // True when the device is a printer (drawn directly, never cached).
  static bool IsPrinting(const QPainter* painter);
  // True when the device is itself an off-screen picture (an image, a
  // pixmap, a widget, whose backing store reaches the screen in one copy).
  static bool IsDoubleBuffered(const QPainter* painter);

 private:
  QPainter* m_pTarget = nullptr;
  QRect m_rcArea;
  bool m_bMemDC = true;
  QImage m_Image;
  std::unique_ptr<QPainter> m_pImagePainter;
  QPainter* m_pDraw = nullptr;
  bool m_bCopied = false;
};
