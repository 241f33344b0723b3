#pragma once
// The curve control as a model without a window: its members and defaults,
// the layout of the grid rectangle, the rebuild sequence, the curves built
// from the graph view's draw data, scales, grids, tags and labels, the move,
// zoom and scroll commands, the zoom limits and the view-state reports. The
// widget owns one model, hands it the client and parent sizes, paints what
// it computed and implements the two small interfaces below: what the
// control sends as window messages goes through ICurveCtrlNotify, text
// sizes come through ICurveTextMetrics.

#include "Curve.h"
#include "CurveRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The messages of the control. The defaults stand for a receiver that does
// not answer (a question returns false and writes nothing).
class ICurveCtrlNotify {
 public:
  virtual ~ICurveCtrlNotify() = default;
  // WM_ALL_BTN_SHOW (5), posted: the grid rectangle changed.
  virtual void AllBtnShow() {}
  // WM_REBUILD_Y_SCALE to the graph dialog: the Y tags and labels; the
  // dialog may blank labels in place.
  virtual void RebuildYScale(const QList<int>& tags, QStringList& texts) { (void)tags, (void)texts; }
  // WM_GET_DIV_RANDOM_ERR_VALUE: the error-display kind, or the error
  // division value (preset 0.001 by the caller).
  virtual bool GetDivRandomErrKind(int& kind) { (void)kind; return false; }
  virtual bool GetDivRandomErrValue(double& value) { (void)value; return false; }
  // WM_GET_RANDOM_ERR_CORE_DIV.
  virtual bool GetRandomErrCoreDiv(double& value) { (void)value; return false; }
  // WM_GET_CURVE_SAMPLING_CYCLE: the smallest sampling cycle of the node.
  virtual bool GetCurveSamplingCycle(double& cycle) { (void)cycle; return false; }
  // WM_SAVE_CURVE_ZOOM_SCALE and WM_SAVE_GRAPHIC_OPERATION: records owned by
  // the control, valid during the call.
  virtual void SaveCurveZoomScale(const _stAllCurveSetting& setting) { (void)setting; }
  virtual void SaveGraphicOperation(const _stGraphicOperation& operation) { (void)operation; }
  // WM_CURVE_OPERATE with the new mouse mode.
  virtual void CurveOperate(int mode) { (void)mode; }
  // The window should be painted again (rebuild step 12).
  virtual void Invalidate() {}
  // A warning message box with the text (curves that could not be built).
  virtual void Warning(const QString& text) { (void)text; }
};

// Text sizes in the control's small font (the widget answers with
// QFontMetrics, tests with fixed numbers).
class ICurveTextMetrics {
 public:
  virtual ~ICurveTextMetrics() = default;
  virtual int TextWidth(const QString& text) const = 0;
  virtual int TextHeight(const QString& text) const = 0;
};

// A scroll bar as a plain range (nMin is always 0).
struct CurveScrollBar {
  bool bVisible = false;
  int nMin = 0;
  int nMax = 0;
  int nPage = 0;
  int nPos = 0;
};

enum CONVERT {
  CONVERT_RESTORE = 5,
  CONVERT_SEARCH_POSITION = 6,
  CONVERT_AREA_SELECT = 7,
  CONVERT_ZOOMIN_VERT = 9,
  CONVERT_ZOOMOUT_VERT = 11,
  CONVERT_MEASURE = 12,
  CONVERT_MOVE = 13,
  CONVERT_AREA_ZOOMIN = 14,
  CONVERT_ZOOMIN = 15,
  CONVERT_ZOOMOUT = 16,
  CONVERT_RADIUS_MEASURE = 17,
  CONVERT_RADIUS_SETTING = 18,
  CONVERT_AUXILIARY_LINE = 19,
  CONVERT_LOAD_INERTIA_OFF = 20,
  CONVERT_OVERSHOOT_OFF = 21,
};

enum CURVECONVERT {
  CURVE_NONE = 0,
  CURVE_DRAG = 1,
  CURVE_MOVE_READY = 2,
  CURVE_MOVING = 3,
  CURVE_AREA_ZOOM_READY = 4,
  CURVE_AREA_ZOOMING = 5,
};

// Scroll request codes (the Windows SB_ numbers).
enum CurveScrollCode {
  SB_LINEUP = 0, SB_LINELEFT = 0,
  SB_LINEDOWN = 1, SB_LINERIGHT = 1,
  SB_PAGEUP = 2, SB_PAGELEFT = 2,
  SB_PAGEDOWN = 3, SB_PAGERIGHT = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6, SB_LEFT = 6,
  SB_BOTTOM = 7, SB_RIGHT = 7,
  SB_ENDSCROLL = 8,
};

// One row of the default curve colours (0x00BBGGRR).
struct CurveColorRow {
  std::uint32_t crColor;
  std::uint32_t crColor2;
  std::uint32_t crDark;
};
extern const std::array<CurveColorRow, 8> kCurveColorTable;

// A division value with n display decimals in a unit, converted to the
// smaller unit where the unit conversion table has a row ("5.0[um]").
QString DivisionText(double value, int decimals, const QString& unit);
// Display decimals of a division value (its "%.8f" text).
int DisplayDecimals(double value);
// Display decimals settled against the rounding they cause.
int DivisionTextDecimals(double value);
// The error unit of an X and a Y unit ("" when the table has no row).
QString ErrorUnit(const QString& xUnit, const QString& yUnit);

// A private copy of source values kept by SetSrcData (nothing reads it).
struct CurveSourceCopy {
  std::vector<double> values;
  int nCount = 0;
  QString strName;
  int nFlag = 0;
};

class CCurveCtrlModel {
 public:
  CCurveCtrlModel();
  ~CCurveCtrlModel();
  CCurveCtrlModel(const CCurveCtrlModel&) = delete;
  CCurveCtrlModel& operator=(const CCurveCtrlModel&) = delete;

  // Wiring and window state (what the widget knows of its windows).
  void SetNotify(ICurveCtrlNotify* notify) { m_pNotify = notify; }
  void SetTextMetrics(const ICurveTextMetrics* metrics) { m_pMetrics = metrics; }
  void SetCreated(bool created) { m_bCreated = created ? 1 : 0; }
  void SetClientSize(int width, int height) { m_nClientWidth = width, m_nClientHeight = height; }
  // The client size of the graph dialog's parent window; nothing when the
  // dialog has no parent.
  void SetParentSize(std::optional<std::pair<int, int>> size) { m_ParentSize = size; }
  void SetGraphType(int type);

  // Layout and rebuild.
  void CalcLayout();
  int IsCurveRectTooSmall(int nHeight, int nWidth) const;
  void CalcLinearGridLines();
  void CalcLogGridLines(double xMax, double xMin);
  void Rebuild();
  void GraphRefresh(int bHScroll, int bVScroll, int bPoints);
  void CurveChange(int nDir);
  void ExtendYRange(int bTop, double dValue);
  void ClampMoves();
  void CalcCurveOrigins();
  void CalcCurvePoints();
  void MapCurvesToPlot();
  void CalcGridLines();
  void CalcTagsAndLabels();
  void CalcGridCrossPoints();
  int LabelColumnWidth() const;
  int MarkerStep(int index) const;
  // Times every rebuild ran (for tests of recomputation).
  int RebuildCount() const { return m_nRebuildCount; }

  // Curves.
  int AddCurve(const QString& name, std::uint32_t color, std::uint32_t color2);
  int AddPoint(const QString& name, double x, double y);
  CCurve* GetCurveAt(int index) const;
  CCurve* GetCurCurve() const { return GetCurveAt(m_nCurCurve); }
  int GetCurveCount() const { return static_cast<int>(m_CurveArray.size()); }
  void DeleteAllCurves();
  void SetFreqKindFromUnit(const QString& unitText);
  int ResetCurveDrawData(const QList<_stCurveDrawData*>& data, int index);
  void SetBasicCurveRate(const _stCurveDrawData* data);
  // Time and circle graphs: copies the X values of curve 0 and the Y values
  // of every curve, then deletes the curves.
  void SetSrcData();
  int SetCurveOffset(int index, double x, double y);
  void SetBasePoint(int index, double y);

  // Divisions and scales.
  void SetXDivValue(double value);
  int SetXDivValue(int index, const QString& text);
  int SetYDivValue(int index, const QString& text);
  QString GetXDivValue(int index) const;
  double GetYDivValue(int index) const;
  double GetCurveXInitDiv(int index) const;
  double GetCurveYInitDiv(int index) const;
  bool GetMaxMinCurveHoriDiv(int index, double& max, double& min) const;
  bool GetMaxMinCurveVertDiv(int index, double& max, double& min) const;
  void GetMaxMinCurveVertValue(int index, double& max, double& min) const;
  double GetCurveMaxHoriValue(int index) const;
  double GetCurveSamplingTime(int index) const;
  bool GetTorqueCurveMaxMinHoriDiv(double& first, double& second, int axis) const;
  void SetHoriMoveTimes(double value);
  void SetSameScale(int flag);
  void BackupHoriInfo();
  void HoldHoriCoordinate();
  int SetRoundDivInfo(const QString& text);
  void SetShowScaleTag(int flag) { m_bShowScaleTag = flag ? 1 : 0; }
  void SetZoomType(int value) { m_nZoomType = value; }
  void SetPaintCurveFlag(int value) { m_bPaintCurve = value; }
  int GetCurveArea(_DBRECT& rect) const;
  bool PixelToData(int px, int py, double& x, double& y) const;
  void UpdateCurveCtrl() { Rebuild(); }
  int CurveDeal(int code, int value);
  // The two division lines drawn in the plot of the arbitrary-path and
  // torque graphs (empty without a current curve).
  QStringList DivisionInfoTexts() const;
  QString GetCurveYUnit(int index) const;
  void SetCurveName(int index, const QString& name);

  // Move, zoom and scroll.
  void MoveLeft();
  void MoveRight();
  void MoveUp();
  void MoveDown();
  int ShiftX(double step, int forward);
  void ShiftY(double step, int forward);
  void ZoomInHori();
  void ZoomOutHori();
  void ZoomInVert();
  void ZoomOutVert();
  void RestoreScales();
  void ZoomToPixelRect(int x1, int y1, int x2, int y2);
  void ZoomToBox(const KYRRECT& rect);
  void ScaleXZoom(CCurve* curve, int clamp, double factor);
  void ScaleYZoom(int clamp, double factor, CCurve* curve);
  void ZoomAllCurves(int axis, int minimum, double factor, double limit);
  void ShiftCurvesByPixels(double dx, double dy);
  void OnSize(int width, int height);
  void OnHScroll(int code, int position);
  void OnVScroll(int code, int position);
  void UpdateHScrollBar();
  void UpdateVScrollBar();
  double ScrollUnitsX() const;
  double ScrollUnitsY() const;

  // Zoom, pan and view state.
  int AreaEnlarge(_DBRECT rect, int mode);
  void ZoomByFactor(double k);
  int GetCurveConvent() const { return m_nCurveConvert; }
  int IsCurveRestore() const;
  double GetRandomErrZoomData() const;
  void ResetGraphicOperation(_stGraphicOperation operation);
  _stGraphicOperation GetGraphicOperation() const;
  void ReportGraphicOperation();
  int ZoomToSelectedAreaX();
  int ZoomToSelectedAreaMove();
  void OnAreaEnlarge();
  _stAllCurveSetting BuildZoomReport() const;

  // Members (the control's names).
  int m_bSameScale = 1;
  double m_dAllXMax = -curve::kHalfMax;
  double m_dAllXMin = curve::kHalfMax;
  double m_dAllYMax = -curve::kHalfMax;
  double m_dAllYMin = curve::kHalfMax;
  int m_nMarginLeft = 80, m_nMarginTop = 50, m_nMarginRight = 70, m_nMarginBottom = 40;
  KYRRECT m_rcGrid;
  KYRRECT m_rcClient;
  std::uint32_t m_crBack = 0xFFFFFF;
  std::uint32_t m_crGrid = 0xC0C0C0;
  std::uint32_t m_crText = 0;
  std::uint32_t m_crSearchLine = 0x6464FF;
  int m_nGridPenStyle = 2;
  int m_bShowSearchPoint = 0;
  int m_bShowPointTip = 0;
  int m_nSearchPointIndex = 0;
  QString m_strTitle;
  std::vector<std::unique_ptr<CCurve>> m_CurveArray;  // a slot may be null
  int m_nCurCurve = 0;
  QList<int> m_HGridLines, m_VGridLines;
  QList<int> m_XTagPos, m_YTagPos;
  QStringList m_XScaleTexts, m_YScaleTexts;
  QStringList m_ExtraTexts;
  int m_nGraphType = GRAPH_NONE;
  int m_nFreqKind = 2;
  int m_nAreaState = 0;
  int m_nAreaStart = -1, m_nAreaEnd = -1;
  int m_nAreaFrameSides = 0;
  KYRPOINT m_ptDragCur{-1, -1}, m_ptDragStart{-1, -1};
  int m_nCurveConvert = CURVE_NONE;
  int m_bDefaultCursor = 1;
  int m_nCursorId = 0;  // cursor resource the control chose, 0 for the class cursor
  // measurement block
  int m_nMeasureState = 0;
  _MEASUREPOINT m_MeasureFirst, m_MeasureSecond, m_MeasureHover;
  int m_nMeasureActive = -1;
  KYRRECT m_rcArea{-1, -1, -1, -1};
  int m_bCreated = 0;
  double m_dCircleDivCount = 27.0;
  QString m_strRoundDivInfo;
  // radius block
  int m_nRadiusState = 0;
  QList<_DBRECT> m_RadiusRects;
  int m_nRadiusSetting = 1;
  QList<double> m_RadiusSpare;
  // auxiliary-line block
  QList<_dbLine> m_AuxCrossLines;
  QList<_stAuxiliaryLine> m_AuxLines;
  int m_nAuxState = 0;
  std::array<double, 4> m_AuxEditLine{-1.0, -1.0, -1.0, -1.0};
  std::array<double, 4> m_AuxLineBeforeEdit{-1.0, -1.0, -1.0, -1.0};
  std::array<int, 4> m_AuxEndPixels{-1, -1, -1, -1};
  QList<_dbPoint> m_GridCrossPoints;
  int m_bCommonRange = 0;
  // area synchronisation block
  int m_nAreaSync = 0;
  double m_dAreaStartX = 0, m_dAreaEndX = 0;
  int m_bFFTAreaFollowsSelection = 0;
  int m_nZoomType = 2;
  int m_bPaintCurve = 1;
  int m_bShowLoadInertia = 0;
  KYRRECT m_rcLoadInertia;
  int m_bShowOvershoot = 0;
  KYRRECT m_rcOvershoot;
  int m_nSelOvershoot = -1;
  int m_bShowScaleTag = 1;
  double m_dBackupXMin = 0.0, m_dBackupXDiv = 0.0;
  _stBkColorInfo m_ColorInfo;
  double m_dDataXMin = 0, m_dDataXMax = 0;  // copy of the common X extents of the last building
  CurveScrollBar m_HScroll, m_VScroll;
  std::vector<CurveSourceCopy> m_SrcDataArray;

 private:
  void ComputeExtents(int index);
  void ChooseCurrentCurve();
  void RollBackZoom();
  void ReportZoomState();
  bool HasGrid() const { return m_rcGrid.Width() > 0 && m_rcGrid.Height() > 0; }
  bool IsErrorDisplay() const;
  bool HoriZoomAllowed(const CCurve& c, double k) const;
  bool AtSmallestHoriDiv(const CCurve& c) const;
  bool AtLargestHoriDiv(const CCurve& c) const;
  double LargestXSpan() const;
  double SamplingCycle() const;
  void EnforceDivisionMinimum();
  void EnforceDivisionMaximum();
  int ClampDivisions(int axis, int minimum, double limit, bool curveSetter);
  void TorqueZoomBox(const KYRRECT& box);
  void SetMouseMode(int mode, int cursorId);
  void BitSignalLabels(const CCurve& c);

  ICurveCtrlNotify* m_pNotify = nullptr;
  const ICurveTextMetrics* m_pMetrics = nullptr;
  int m_nClientWidth = 0, m_nClientHeight = 0;
  std::optional<std::pair<int, int>> m_ParentSize;
  int m_nRebuildCount = 0;
};
