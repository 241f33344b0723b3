#pragma once
// Records and constants of the curve control's interaction: mouse flags,
// cursor ids, the owner notification, the FFT-area and curve-look records,
// the overshoot data the graph view lends, and what the painter draws over
// the cached curve picture while the mouse moves (the drag preview).

#include "Curve.h"

#include <QString>

#include <array>
#include <cstdint>

// Mouse key flags of a mouse message.
inline constexpr int MK_SHIFT = 0x4;
inline constexpr int MK_CONTROL = 0x8;

// Cursor resources the control chooses (0 is the class cursor, the arrow).
enum CurveCursorId {
  CURSOR_ARROW = 0,
  CURSOR_AREA_EDGE = 0x3201,
  CURSOR_AREA_MOVE = 0x3202,
  CURSOR_CROSS = 0x3203,
  CURSOR_PANNING = 0x3204,
  CURSOR_PAN_READY = 0x3205,
  CURSOR_ON_CURVE = 0x3206,
};

// WM_NOTIFY codes of the control (control id 0x9999).
enum CurveNotifyCode {
  CURVE_NM_SELECTED = -104,
  CURVE_NM_UNSELECTED = -105,
  CURVE_NM_SELECT_NONE = -106,
};

enum MeasureStates {
  MEASURE_OFF = 0,
  MEASURE_ON = 1,
  MEASURE_FIRST_POINT = 2,
  MEASURE_BOTH_POINTS = 3,
};

// Where WM_CURVE_NOTIFY goes: the graph dialog's parent or the dialog.
enum CurveNotifyTarget {
  CURVE_NOTIFY_TO_OWNER = 0,
  CURVE_NOTIFY_TO_DIALOG = 1,
};

struct _stCurveNotify {
  int idFrom = 0x9999;
  int code = 0;
  CCurve* pCurve = nullptr;  // null when none
  int nIndex = -1;           // point index, -1 when none
  double dX = 0.0;
  double dY = 0.0;
};

struct _stFFTConvertInfo {
  double dStartX = -1.0;
  double dEndX = -1.0;
  int nCount = -1;
  int nStart = -1;
  int nEnd = -1;
};

struct _stCurveInfo {
  QString strName;
  std::uint32_t crColor = 0;
  std::uint32_t crColor2 = 0;
  int nPenStyle = 0;
  int nPenWidth = 1;
  std::uint32_t crMarkColor = 0;
  int nMarkStyle = 0;
};

// One curve's overshoot result: four pairs {time in seconds, shown text}
// and the sampling period in milliseconds.
struct stOvershootData {
  std::array<QString, 8> texts;
  double dSamplingPeriod = 0.0;
};

// A double arrow across a span at height y: a line from left to right,
// interrupted between gapLeft and gapRight, with heads 5 pixels long and 5
// pixels high at both ends.
struct CurveDoubleArrow {
  bool bShown = false;
  int left = 0, right = 0, y = 0;
  int gapLeft = 0, gapRight = 0;
  bool operator==(const CurveDoubleArrow&) const = default;
};

// A label the painter writes at ptText (the top left of the text), with the
// double arrow it interrupts when one is shown.
struct CurveArrowLabel {
  bool bShown = false;
  QString strText;
  KYRPOINT ptText;
  CurveDoubleArrow arrow;
  bool operator==(const CurveArrowLabel&) const = default;
};

// A pre-trigger band: the pixel span, whether its label fits, and the
// label "T1" or "T2" centred on the band with its double arrow.
struct CurvePretriggerBand {
  bool bShown = false;
  KYRRECT rc;
  bool bLabel = false;
  CurveArrowLabel label;
  bool operator==(const CurvePretriggerBand&) const = default;
};

// What the painter draws over the full picture at a mouse move; nothing of
// it changes the curves' geometry.
struct CurveDragPreview {
  bool bShiftedCurves = false;  // the curves drawn dotted, shifted
  int dx = 0, dy = 0;           // on the time and FFT graphs only selected curves take dy
  bool bNameLabel = false;      // the current curve's name label, moved down by dy
  KYRRECT rcNameLabel;
  bool bRubberBand = false;  // translucent box with a dotted frame
  KYRRECT rcRubberBand;
  bool bBox = false;  // a dragged overlay box's outline
  KYRRECT rcBox;
  bool bHoverMarker = false;  // the measurement hover in cross style
  KYRPOINT ptHover;
  bool bDottedLine = false;  // measurement or auxiliary-line rubber line
  KYRPOINT ptLineFrom, ptLineTo;
  // While curves are dragged: copies of the current curve's pre-trigger
  // bands T1 and T2 shifted by dx (bShown false for a band not drawn).
  std::array<CurvePretriggerBand, 2> pretrigBands;
  bool operator==(const CurveDragPreview&) const = default;
};

// An overshoot marker of a curve: its rectangle and label "[n]".
struct CurveOvershootMarker {
  KYRRECT rc;
  int nNumber = 0;
  bool bFramed = false;  // the current curve's markers get a frame
};
