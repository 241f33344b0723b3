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
#include "CurveInteraction.h"
#include "CurveRecords.h"

#include <QMap>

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
  // WM_NOTIFY with the record to the owner; a non-zero reply undoes the
  // selection change.
  virtual int NotifyOwner(const _stCurveNotify& notify) { (void)notify; return 0; }
  // WM_MOVE_SEARCH_POINT_TO (0x49B): a click on a point while the search
  // point is shown.
  virtual void MoveSearchPointTo(int pointIndex, int curveIndex) { (void)pointIndex, (void)curveIndex; }
  // WM_UPDATE_CURVE_INFO (0x500), posted after mouse gestures.
  virtual void UpdateCurveInfo() {}
  // WM_CURVE_NOTIFY (0x53F) to the graph dialog's parent or to the dialog.
  virtual void CurveNotify(int target, int wParam) { (void)target, (void)wParam; }
  // WM_GET_CURVE_TYPE (0x529): the container's current curve type.
  virtual bool GetCurveType(int& type) { (void)type; return false; }
  // WM_IS_ERR_CURVE (0x53C): 1 when the curve is an error curve.
  virtual int IsErrCurve(int index) { (void)index; return 0; }
  // The value tip of the hovered point and the pre-trigger band tip:
  // activated with a text, or deactivated with an empty one.
  virtual void PointTip(bool active, const QString& text) { (void)active, (void)text; }
  virtual void PretriggerTip(bool active, const QString& text) { (void)active, (void)text; }
  // The window should be painted again (rebuild step 12).
  virtual void Invalidate() {}
  // Only what is drawn over the cached curve picture changed (cursor
  // markers, previews, tips): the curves need not be drawn again.
  virtual void InvalidateOverlay() {}
  // A warning message box with the text (curves that could not be built).
  virtual void Warning(const QString& text) { (void)text; }
  // After every full drawing, once the paint has returned: WM_CURVE_DRAWED
  // (0x49A) and WM_SELECT_CURVE_CHANGED (0x51D, the current curve), both
  // posted; WM_CURVE_NOTIFY (0, 0) follows through CurveNotify.
  virtual void CurveDrawed() {}
  // WM_QUIT_AREA_SELECT (0x521, 0, 0), which the graph dialog passes on.
  virtual void QuitAreaSelect() {}
  virtual void SelectCurveChanged(int current) { (void)current; }
};

// Text sizes in the control's small font (the widget answers with
// QFontMetrics, tests with fixed numbers).
class ICurveTextMetrics {
 public:
  virtual ~ICurveTextMetrics() = default;
  virtual int TextWidth(const QString& text) const = 0;
  virtual int TextHeight(const QString& text) const = 0;
};

// Texts of the language resource library by string number (the widget
// answers from the string tables; empty when there is none).
class ICurveStrings {
 public:
  virtual ~ICurveStrings() = default;
  virtual QString Text(int number) const = 0;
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

// The first printf conversion of a resource text replaced by a value text.
QString FillPlaceholder(const QString& text, const QString& value);

class CCurveCtrlModel {
 public:
  CCurveCtrlModel();
  ~CCurveCtrlModel();
  CCurveCtrlModel(const CCurveCtrlModel&) = delete;
  CCurveCtrlModel& operator=(const CCurveCtrlModel&) = delete;

  // Wiring and window state (what the widget knows of its windows).
  void SetNotify(ICurveCtrlNotify* notify) { m_pNotify = notify; }
  ICurveCtrlNotify* GetNotify() const { return m_pNotify; }
  const ICurveTextMetrics* GetTextMetrics() const { return m_pMetrics; }
  void SetTextMetrics(const ICurveTextMetrics* metrics) { m_pMetrics = metrics; }
  void SetStrings(const ICurveStrings* strings) { m_pStrings = strings; }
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
  // Times every rebuild ran, and point maps (CalcPoints and
  // CalcVisiblePoints calls) of the present curves, for tests of
  // recomputation.
  int RebuildCount() const { return m_nRebuildCount; }
  int PointMapCount() const;

  // Curves.
  int AddCurve(const QString& name, std::uint32_t color, std::uint32_t color2);
  int AddPoint(const QString& name, double x, double y);
  CCurve* GetCurveAt(int index) const;
  CCurve* GetCurCurve() const { return GetCurveAt(m_nCurCurve); }
  int GetCurveCount() const { return static_cast<int>(m_CurveArray.size()); }
  void DeleteAllCurves();
  void SetFreqKindFromUnit(const QString& unitText);
  int ResetCurveDrawData(const QList<_stCurveDrawData*>& data, int index);
  // The same, but the curves take over the records' value arrays (made with
  // new[]) instead of copying them. Each record then holds the arrays the
  // curve at its index held before, for the caller to fill again at the next
  // rebuild or to free: pXData and pYData (made with new[]) and in nCount
  // the room of the smaller one; both null and 0 where there was none. The
  // records themselves stay the caller's.
  int TakeCurveDrawData(const QList<_stCurveDrawData*>& data, int index);
  // Every curve's extents and first divisions from the values it holds (of
  // curve `index` alone when that is one), as a reset of the draw data takes
  // them; for curves filled point by point (a graph text).
  void CalcScalesFromValues(int index = -1);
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

  // Mouse (client pixels; flags MK_SHIFT, MK_CONTROL).
  void OnLButtonDown(int flags, KYRPOINT p);
  void OnMouseMove(int flags, KYRPOINT p);
  void OnLButtonUp(int flags, KYRPOINT p);
  void OnRButtonDown(int flags, KYRPOINT p);
  void OnLButtonDblClk(int flags, KYRPOINT p);
  // 1: the class cursor applies; 0: the control keeps its own.
  int OnSetCursor() const { return m_bDefaultCursor ? 0 : 1; }
  void ChooseCursor(KYRPOINT p);
  void SetHoverCursor(KYRPOINT p);
  void SetCursorById(int id);
  void UpdatePointTip(int flags, KYRPOINT p);
  void AreaFromDrag(KYRPOINT press, KYRPOINT cursor, KYRRECT& rect, int& start, int& end);
  // First curve with a hit at p (name label, overshoot marker or line);
  // index receives the point index, -1 when the hit is not on a point.
  int HitCurve(KYRPOINT p, bool inGridOnly, int& index) const;
  bool InGrid(KYRPOINT p) const;
  const CurveDragPreview& GetDragPreview() const { return m_Preview; }
  // The points of curve `index` the drag preview draws dotted, shifted by
  // the preview's distance (dy only for a selected curve on the time and
  // FFT graphs), thinned by ten times the marker step; the first is a move,
  // the others lines to. Empty while no curves are dragged.
  std::vector<KYRPOINT> ShiftedCurvePolyline(int index) const;
  int GetCursorId() const { return m_nCursorId; }
  bool HasCapture() const { return m_bCapture != 0; }
  const QString& GetPointTipText() const { return m_strPointTip; }
  const QString& GetPretriggerTipText() const { return m_strPretriggerTip; }

  // Two-point measurement, search point and radius measurement.
  int GetMeasureState() const { return m_nMeasureState; }
  int GetMeasureFirPoint(_MEASUREPOINT& point) const;
  int GetMeasureSecPoint(_MEASUREPOINT& point) const;
  int ChangeMeasurePoint();
  int IsMeasurePtOnGridCross() const;
  int StepMeasurePoint(int step);
  void MeasureHover(KYRPOINT p);
  void PlaceMeasurePoint(KYRPOINT p);
  // The nearest shown-curve point within 6 pixels (the current curve wins
  // a tie); false when none.
  bool PickCurvePoint(KYRPOINT p, int& curve, int& point) const;
  bool NearestGridCross(KYRPOINT p, _dbPoint& cross) const;
  bool NearestAuxCross(KYRPOINT p, _dbPoint& cross) const;
  bool DataToPixel(double x, double y, KYRPOINT& p) const;
  void SetShowSearchPoint(int flag);
  int GetShowSearchPoint() const { return m_bShowSearchPoint; }
  int IsShowCross() const { return m_bShowSearchPoint; }
  void ShowPointTip(int flag) { m_bShowPointTip = flag; }
  void MoveSearchPoint(int step, int absolute);
  int GetSearchPoint(int index, _dbPoint& point, int* interpolated) const;
  void PlaceSearchPoint(KYRPOINT p, int pick, int fallback);
  int IsOnRadiusMeasure() const { return m_nRadiusState != 0; }
  int IsRadiusMeasureCompleted() const;
  int GetAreaCount() const { return static_cast<int>(m_RadiusRects.size()); }
  QString GetCurveRadius(int curve, int number, int precision) const;
  int GetRoundCircleRadius(int n) const;

  // Areas, the FFT area, statistics and curve selection.
  void StartAreaSelect(int on, int perCurve);
  void FFTAreaSelect(int on, int perCurve);
  int IsShowAreaSelect() const { return m_nAreaState != 0; }
  int IsAeraSelected() const;
  int IsAeraSelectedState() const;
  int IsShowFFTArea() const;
  int GetStartEndValue(int& start, int& end) const;
  int GetStartEndValue(int index, int& start, int& end) const;
  int GetCurCurveAreaLeft(_dbPoint& point, bool* interpolated = nullptr) const;
  int GetCurCurveAreaRight(_dbPoint& point, bool* interpolated = nullptr) const;
  QString GetCurCurveAreaStringValue(int edge, int integer) const;
  int GetCurCurveMax(int index, _dbPoint& point) const;
  int GetCurCurveMin(int index, _dbPoint& point) const;
  int GetCurCurveRMS(int index, _dbPoint& point) const;
  int GetCurCurveAve(int index, _dbPoint& point) const;
  QString GetLimitData(int index, int kind, int integer) const;
  QString GetDataP_P(int index, int integer) const;
  double GetTimeCompareB_A() const;
  int GetAreaSelectRect(double& start, double& end, int pixelMode) const;
  int UpdateAreaSelectRect(double& start, double& end, int pixelMode);
  void CalcFFTDefaultAreaNonSyn();
  int GetFFTConvertInfo(QList<_stFFTConvertInfo>& list) const;
  // The FFT area's count label and the info box's start and end texts.
  QStringList FFTAreaLabelTexts() const;
  // Where the count label stands: beside a narrow area, else centred in a
  // double arrow across it; nothing shown without an FFT area to label.
  CurveArrowLabel FFTCountLabel() const;
  // Every curve's own FFT area at two X values (start rounded down, end
  // rounded up, cut to a power of two); the number of curves given one.
  int FFTAreaFromXValues(double startX, double endX);
  int ShowCurve(int index, int show);
  int SetSelCurve(int index, int repaint);
  void UpdateSelCurve(int index, int forward);
  int IsAllCurveHide() const;
  int IsAllCurveInvalid() const;
  int GetCurveInfo(int index, _stCurveInfo& info) const;
  int SetCurveInfo(int index, const _stCurveInfo& info);
  // The curve's name label rectangle; false when it has none.
  bool GetNameLabelRect(int index, KYRRECT& rect) const;
  // The selected or FFT area's pixel rectangle from the indexes.
  void CalcAreaRect();
  void ComputeShownXRange();

  // Auxiliary lines.
  int IsOnAddAuxiliaryLine() const { return m_nAuxState == 1 || m_nAuxState == 2; }
  int RemoveCurAuxiliaryLine();
  void RemoveAllAuxiliaryLine();
  void AddAuxiliaryLine(const _stAuxiliaryLine& line);
  void RebuildAuxCrossLines();
  // 0 miss, 1 first end, 2 second end, 3 body.
  int AuxLineHitTest(const _stAuxiliaryLine& line, KYRPOINT p) const;
  int AuxLineHitPart(KYRPOINT p) const;
  void AuxLinePress(KYRPOINT p);
  void AuxLineMove(KYRPOINT p);
  void AuxLineRelease(KYRPOINT p);

  // Overlays, standard curves and colours.
  void SetOvershootData(const QMap<int, stOvershootData>* map) { m_pOvershootMap = map; }
  void SetOvershootSelect(int show);
  int IsShowOvershootData() const { return m_bShowOvershoot; }
  void SelectOvershootEntry(int n);
  // The order of the four pairs (0-based pair numbers).
  static std::array<int, 4> OvershootOrder(const stOvershootData& data);
  QList<CurveOvershootMarker> OvershootMarkers(int index) const;
  QString OvershootBoxText() const;
  bool InOvershootBox(KYRPOINT p) const;
  void SetLoadInertiaDataSlect(int show, const QString& text);
  int IsShowLoadInertiaData() const { return m_bShowLoadInertia; }
  bool InLoadInertiaBox(KYRPOINT p) const;
  // The box grown to its text and pushed inside the plot.
  KYRRECT FitInfoBox(KYRRECT box, const QString& text) const;
  int ResetStandardCurveData(const QList<_stCurveDrawData*>& data);
  void DeleteStandardCurveData();
  int GetDataType(int index) const;
  // The point markers of a curve to draw (type 1 dots and 5 crosses).
  QList<KYRPOINT> PointMarkers(int index) const;
  _stPretriggerDelayInfo* GetCurCurvePretriggerDelayInfo();
  int IsCurCurveShowPreTriggerDelayAera(int kind) const;
  // Band 0 (T1) or 1 (T2) of the current curve with its label layout.
  CurvePretriggerBand PretriggerBand(int band) const;
  // The band moved right by dx pixels (the copy drawn while curves are
  // dragged).
  CurvePretriggerBand ShiftedPretriggerBand(int band, int dx) const;
  void UpdatePretriggerTip(KYRPOINT p);
  void SetBkColorInfo(const _stBkColorInfo& info);
  int SetGridColor(std::uint32_t color);
  std::uint32_t GetCurveColor(unsigned index) const;
  std::uint32_t GetCurveColor2(unsigned index) const;
  void SetCurveReversed(const QList<int>& flags);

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
  // mouse interaction
  int m_bAreaEdge = 0, m_bAreaMove = 0;
  int m_nBoxDragState = 0;
  int m_bOvershootDrag = 0;
  KYRRECT m_rcDragBox;
  int m_bCapture = 0;
  CurveDragPreview m_Preview;
  QString m_strPointTip, m_strPretriggerTip;
  int m_nShownXLeft = 0, m_nShownXRight = 0;  // shown X range of the per-curve area mode
  // overlays
  const QMap<int, stOvershootData>* m_pOvershootMap = nullptr;
  QString m_strLoadInertia;
  std::uint32_t m_crElement = 0;  // entry 8 of the colour set
  std::uint32_t m_crZoomFrame = 0, m_crBoxFrame = 0;
  std::uint32_t m_crBoxFill = 0xFFFFFF;
  int m_nBoxAlpha = 204;

 private:
  // ResetCurveDrawData (copying) and TakeCurveDrawData (taking the arrays).
  int BuildCurvesFromDrawData(const QList<_stCurveDrawData*>& data, int index, bool take);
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
  bool AreaActive() const;
  bool HasNotify() const { return m_pNotify != nullptr; }
  int CurveType() const;
  QString Text(int number) const;
  void NotifySelection(int code, CCurve* curve, int index, double x, double y, int& flag, int undo);
  void ValidateMeasurePoints();
  bool ReadMeasurePoint(const _MEASUREPOINT& stored, _MEASUREPOINT& out) const;
  bool MeasurePointValid(const _MEASUREPOINT& p) const;
  void ValidateGraphicOperation();
  void FFTAreaDrag(KYRPOINT press, KYRPOINT cursor, int& start, int& end, bool resize);
  void PerCurveAreaDrag(KYRPOINT press, KYRPOINT cursor, KYRRECT& rect);
  bool CurveRange(int index, int& start, int& end) const;
  void SetFFTSearchAt(int curveIndex, int pointIndex);
  void RandomPress(KYRPOINT p);
  void RandomRelease(KYRPOINT p);
  void TorquePress(KYRPOINT p);
  void TorqueRelease(KYRPOINT p);
  void RadiusRelease(KYRPOINT p);
  void SelectCurrentCurve(int index);

  ICurveCtrlNotify* m_pNotify = nullptr;
  const ICurveTextMetrics* m_pMetrics = nullptr;
  const ICurveStrings* m_pStrings = nullptr;
  int m_nClientWidth = 0, m_nClientHeight = 0;
  std::optional<std::pair<int, int>> m_ParentSize;
  int m_nRebuildCount = 0;
};
