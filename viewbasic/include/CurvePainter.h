#pragma once
// The curve control's painting on a QPainter: the full drawing in its fixed
// order (background, grid, curves, overlays, margins, texts, boxes, frame),
// the translucent info boxes, and the cached picture. Steps 1-7 (background,
// plot, grid, pre-trigger bands, point markers, curves, auxiliary lines) go
// into a cached image that is drawn again only when the model's geometry or
// look changed; every paint and mouse move draws that image, then the rest
// of the steps, then the drag preview. A paint draws only within the
// target's clip: after a mouse move the widget clips to where the preview
// was and is (PreviewRepaintRegion). Antialiasing is off: lines and texts
// fall on whole pixels as the product draws them. Every step narrows the
// target's clip, never replaces it.

#include "CurveCtrlModel.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRect>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;

// One translucent box (eight of them in the control).
struct _stInfoBox {
  struct {
    std::uint8_t BlendOp = 0;  // source over
    std::uint8_t BlendFlags = 0;
    std::uint8_t SourceConstantAlpha = 0;  // 0 invisible fill, 255 opaque
    std::uint8_t AlphaFormat = 0;
  } blend;
  KYRRECT rc;
  int bAutoSize = 0;
  const QFont* pFont = nullptr;  // null: the painter's font
  std::uint32_t crFill = 0xFFFFFF;
  int nAnchor = 4;  // 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right, else centred
  std::uint32_t crFrame = 0;
  int nFrameWidth = 1;
};

// The control's fonts: title (main font 0), scale and box texts (main font
// 3), area letters (a bold copy of main font 0). Not owned; null uses the
// painter's font.
struct CurvePaintFonts {
  const QFont* pFont = nullptr;
  const QFont* pSmallFont = nullptr;
  const QFont* pBoldFont = nullptr;
};

// A QColor of a Windows colour value 0x00BBGGRR.
QColor ColorFromRef(std::uint32_t colorRef);
// A pen of a Windows pen style (0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot, 5 none), width (0 and 1: one pixel) and colour.
QPen WinPen(int style, int width, std::uint32_t colorRef);

// A plain colour set for tools and tests (the graph view applies its own
// theme table): light: white plot, black frame and texts, red zero ring;
// dark: black plot, white frame and texts.
_stBkColorInfo PlainCurveTheme(bool dark);

class CCurveCtrlPainter {
 public:
  explicit CCurveCtrlPainter(CCurveCtrlModel& model);

  void SetFonts(const CurvePaintFonts& fonts) { m_Fonts = fonts; }
  const CurvePaintFonts& Fonts() const { return m_Fonts; }

  // OnPaint: nothing when m_bPaintCurve is 0; else the full drawing with the
  // drag preview over it, within the target's clip. A target that is an
  // off-screen picture already (an image, a pixmap, a widget's backing
  // store) is drawn on directly; any other goes through CMemDCEx (an image
  // of its clip box copied out in one piece); a printer is drawn on
  // directly. Returns whether anything was drawn.
  bool Paint(QPainter* target);
  // The pixels the drag preview covers now, within the plot's clip; empty
  // without a preview.
  QRect DragPreviewRect() const;
  // What the repaint after a mouse move has to cover: the preview where the
  // last paints left it and the preview as it is now (empty when neither
  // exists); the whole client area when the cached picture no longer shows
  // the model (a clipped repaint would leave stale pixels outside its clip).
  QRegion MoveRepaintRegion() const;
  // True when the cached picture shows the model as it is now.
  bool IsCacheCurrent() const;
  // Holds step 18's messages without a paint: a mouse move that changes no
  // pixel still reports its drawing, as every move draws.
  void HoldDrawnNotifications() { m_bNotifyPending = true; }
  // The full drawing (steps 1-18; step 18's messages are held until
  // DeliverDrawnNotifications).
  void DrawAll(QPainter* p);
  // The drag preview of the model (shifted curves, name label, rubber band,
  // box outline, measurement hover and lines), clipped to the plot.
  void DrawDragPreview(QPainter* p);
  // Sends what step 18 held back; the widget calls it after the paint.
  void DeliverDrawnNotifications();
  bool HasPendingNotifications() const { return m_bNotifyPending; }

  // The drawing steps; nothing for a null painter.
  void DrawBackground(QPainter* p);  // steps 1-7, what the cache holds
  void DrawGrid(QPainter* p);
  void DrawCircleGrid(QPainter* p);
  void DrawCircleSpokes(QPainter* p);
  void DrawPretriggerAreas(QPainter* p);
  void DrawPointMarkers(QPainter* p);
  void DrawCurves(QPainter* p);
  void DrawCurveName(QPainter* p, int index);
  void DrawOvershootMarkers(QPainter* p, int index);
  void DrawAuxiliaryLines(QPainter* p);
  void DrawMeasurement(QPainter* p);
  void DrawRadiusMeasurement(QPainter* p);
  void DrawMargins(QPainter* p);
  void DrawTitle(QPainter* p);
  void DrawScaleTexts(QPainter* p);
  void DrawDivisionTexts(QPainter* p);
  void DrawCircleLabels(QPainter* p);
  void DrawSearchPoint(QPainter* p);
  void DrawOvershootBox(QPainter* p);
  void DrawLoadInertiaBox(QPainter* p);
  void DrawAreaInfo(QPainter* p);
  void DrawFFTAreaMarks(QPainter* p);
  void DrawAreaLetters(QPainter* p, int mode, const QString& a, const QString& b, int gap);
  void DrawFFTLabels(QPainter* p, const QString& valueA, const QString& valueB, int gap);
  void DrawPlotFrame(QPainter* p);

  // How many scale texts to step over (axis 1 horizontal, 0 vertical);
  // returns 0 for an empty plot (step 1), else 1.
  int CalcLabelStep(QPainter* p, int axis, int& step) const;

  // Info boxes.
  void DrawInfoBox(QPainter* p, _stInfoBox* box, const QString& text, int sides, int penStyle, const QString& separators);
  void SetBoxRectAndDraw(_stInfoBox* box, QPainter* p, const QString& text, int sides, int penStyle, int left, int top,
                         int right, int bottom);
  void MeasureInfoBox(QPainter* p, const QString& text, _stInfoBox* box) const;
  void DrawBoxFrame(_stInfoBox* box, QPainter* p, int sides, int penStyle, int left, int top, int right, int bottom);
  void DrawWrappedText(QPainter* p, const QString& text, const QString& separators, int left, int top, int right,
                       int bottom);

  // The boxes of the control (alphas 0, 120, 204, 204, 0, 0, 120, 120).
  _stInfoBox m_AreaBox, m_ZoomBox, m_LoadInertiaBox, m_OvershootBox;
  _stInfoBox m_PretrigBox1, m_PretrigBox2, m_PretrigLabel1, m_PretrigLabel2;

  // Times the cached picture was drawn (tests of recomputation).
  int CacheDrawCount() const { return m_nCacheDraws; }
  // Forgets the cached picture (the next paint draws it again).
  void InvalidateCache() { m_CacheKey.clear(); }
  const QImage& CachedImage() const { return m_Cache; }

 private:
  void DrawCurveLine(QPainter* p, const CCurve& c, int index);
  void DrawShiftedCurve(QPainter* p, int index);
  void DrawShiftedNameLabel(QPainter* p, int dy);
  void DrawMarkerPoint(QPainter* p, KYRPOINT pt, std::uint32_t color, bool cross);
  void DrawDoubleArrow(QPainter* p, const CurveDoubleArrow& arrow);
  void DrawPretriggerBand(QPainter* p, int band, const CurvePretriggerBand& b);
  void DrawCachedPicture(QPainter* p);
  void DrawText(QPainter* p, int x, int y, const QString& text);
  void SyncBoxes();
  int CurveKind() const;
  QColor Entry(int n) const { return ColorFromRef(m_Model.m_ColorInfo.values[static_cast<std::size_t>(n)]); }
  std::vector<double> BaseLayerKey(int kind) const;

  CCurveCtrlModel& m_Model;
  CurvePaintFonts m_Fonts;
  QImage m_Cache;
  std::vector<double> m_CacheKey;
  int m_nCacheDraws = 0;
  QRect m_rcShownPreview;  // where the drag preview stands on the target
  bool m_bNotifyPending = false;
};
