#pragma once
// CKYR2ViewGraphBasicDlg: the dialog that hosts one curve control and is the
// only way other libraries reach it. It relays the control's messages to its
// own parent (the graph view's container, an ICurveCtrlNotify), dispatches
// the move and zoom buttons by graph type, paints its background, keeps the
// control sized to its client area, forwards the control's operations (no
// control yet: the operation's failure value) and loads a graph from a graph
// text file. Enter and Escape never close it.

#include "CurveCtrl.h"

#include "lang/BaseDialog.h"

#include <QByteArray>
#include <QPen>
#include <QString>

#include <array>
#include <cstdint>

class CKYR2ViewGraphBasicDlg : public CBaseDialog, public ICurveCtrlNotify {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 12807;
  // Graph text limits: a larger file or line reads nothing; further value
  // pairs than curves are ignored.
  static constexpr qint64 kMaxGraphTextBytes = 256LL * 1024 * 1024;
  static constexpr int kMaxGraphTextLine = 1024 * 1024;
  static constexpr int kMaxGraphTextCurves = 32;

  explicit CKYR2ViewGraphBasicDlg(QWidget* parent = nullptr);
  CKYR2ViewGraphBasicDlg(unsigned int templateId, QWidget* parent);
  ~CKYR2ViewGraphBasicDlg() override;

  // The container that answers the control's messages; by default the
  // parent widget when it is one.
  void SetNotifyWnd(ICurveCtrlNotify* notify);
  ICurveCtrlNotify* GetNotifyWnd() const;

  // Life cycle and window.
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  bool PreTranslateMessage(QObject* target, QEvent* event) override;
  void OnSize();
  void DoDataExchange() {}

  // Relayed messages.
  int OnReBuildYScale(const QList<int>* tags, QStringList* texts);
  int OnQuitAreaSelect();
  int OnCurveNotify(int wParam, int lParam);

  // Buttons.
  void BnClickedMoveleft();
  void BnClickedMoveright();
  void BnClickedMoveup();
  void BnClickedMovedown();
  void BnClickedZoominvert();
  void BnClickedZoomoutvert();
  void BnClickedZoominhori();
  void BnClickedZoomouthori();

  // Graph type.
  void SetGraphType(int type);
  int GetGraphType() const { return m_nGraphType; }

  // Graph text.
  void SetDataFile(const QString& path);
  int ParseDataATS();
  int ParseLineDataATS(QString& line);
  int ParseGraphInfo(const QString& line);
  // At most this many points per curve kept by a graph text read (thinned
  // by the curve control's decimation, see CCurvePointCap); 0, the
  // default, keeps every point.
  void SetGraphTextPointCap(int points) { m_nGraphTextPointCap = points; }
  // The values of curve KYR2Curve<k> that the last read left out for the cap.
  qint64 GetGraphTextPointsLeft(int k) const {
    return k >= 0 && k < kMaxGraphTextCurves ? m_GraphTextPointsLeft[static_cast<std::size_t>(k)] : 0;
  }
  QString GetGraphInfoData(const QString& line) const;
  static QByteArray GetStringBySplit(const QByteArray& text, int n, const QByteArray& separator);

  // Rebuild and the control's look.
  void UpdateCurveCtrl();
  void DeleteStandardCurveData();
  void GraphRefresh(int a, int b);
  void CurveChange(int dir);
  int IsCurveRectTooSmall(int height, int width) const;
  int SetTitle(const QString& title);
  int SetGridColor(std::uint32_t color);
  KYRRECT GetGridRect() const;
  void SetZoomType(int value);
  void SetPaintCurveFlag(int value);
  void SetShowScaleTag(int value);
  int SetRoundDivInfo(const QString& text);
  void SetBkColorInfo(const _stBkColorInfo& info);

  // Curve data, scales and view (forwarded).
  int ResetCurveDrawData(const QList<_stCurveDrawData*>& data, int index);
  int SetCurveOffset(int index, double x, double y);
  QString GetXDivValue(int index) const;
  double GetYDivValue(int index) const;
  int CurveDeal(int code, int value);
  int GetCurveArea(_DBRECT& rect) const;
  int GetCurveConvent() const;
  int IsCurveRestore() const;
  int GetMeasureState() const;
  void SetShowSearchPoint(int flag);
  int GetShowSearchPoint() const;
  void ShowPointTip(int flag);
  void MoveSearchPoint(int step, int absolute);
  void StartAreaSelect(int on, int perCurve);
  void FFTAreaSelect(int on, int perCurve);
  int IsAeraSelected() const;
  int IsShowFFTArea() const;
  int ShowCurve(int index, int show);
  int SetSelCurve(int index, int repaint);
  int IsAllCurveHide() const;
  void SetOvershootData(const QMap<int, stOvershootData>* map);
  void SetOvershootSelect(int show);
  void SetLoadInertiaDataSlect(int show, const QString& text);
  std::uint32_t GetCurveColor(unsigned index) const;
  std::uint32_t GetCurveColor2(unsigned index) const;

  // Direct curve accessors.
  int GetCurveCount() const;
  int GetCurCurveNo() const;
  CCurve* GetCurve(int index) const;
  CCurve* GetCurCurve() const;
  int IsVisible(int index) const;
  int ShowTip(int index, int value);
  int IsCurveDrawDataExist(int index) const;
  QString GetCurveYUnit(int index) const;
  void SetCurveName(int index, const QString& name);

  // The drawing pens: blue, green, red by index modulo 3, width 3 when wide.
  QPen GetPen(int index, int wide);
  void DoDrawing();
  QPointF ChangePoint2UI(double x, double y) const;

  // The rest of the control's operations, forwarded to its model; without a
  // control the failure value (0, -1 where the model answers -1 for "none",
  // an empty text, a null pointer) and nothing changes.
  // Run-time class: the class names the dialog answers to.
  static const char* GetThisClass() { return "CKYR2ViewGraphBasicDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  virtual const char* GetRuntimeClass() const { return GetThisClass(); }
  void OnPaint() { update(); }
  void OnShowWindow(bool show) { (void)show; }
  int OnGetDivRandomErrValue(double* value) { return value && GetDivRandomErrValue(*value) ? 1 : 0; }
  // Curve data and scales.
  void SetSrcData() { if (auto* m = Mdl()) m->SetSrcData(); }
  void SetBasicCurveRate(const _stCurveDrawData* data) { if (auto* m = Mdl()) m->SetBasicCurveRate(data); }
  void SetBasePoint(int index, double y) { if (auto* m = Mdl()) m->SetBasePoint(index, y); }
  void SetXDivValue(double value) { if (auto* m = Mdl()) m->SetXDivValue(value); }
  int SetXDivValue(int index, const QString& text) { auto* m = Mdl(); return m ? m->SetXDivValue(index, text) : 0; }
  int SetYDivValue(int index, const QString& text) { auto* m = Mdl(); return m ? m->SetYDivValue(index, text) : 0; }
  double GetCurveXInitDiv(int index) const { auto* m = Mdl(); return m ? m->GetCurveXInitDiv(index) : -1.0; }
  double GetCurveYInitDiv(int index) const { auto* m = Mdl(); return m ? m->GetCurveYInitDiv(index) : -1.0; }
  bool GetMaxMinCurveHoriDiv(int index, double& max, double& min) const {
    auto* m = Mdl();
    return m && m->GetMaxMinCurveHoriDiv(index, max, min);
  }
  bool GetMaxMinCurveVertDiv(int index, double& max, double& min) const {
    auto* m = Mdl();
    return m && m->GetMaxMinCurveVertDiv(index, max, min);
  }
  void GetMaxMinCurveVertValue(int index, double& max, double& min) const {
    if (auto* m = Mdl()) m->GetMaxMinCurveVertValue(index, max, min);
  }
  double GetCurveMaxHoriValue(int index) const { auto* m = Mdl(); return m ? m->GetCurveMaxHoriValue(index) : 0.0; }
  double GetCurveSamplingTime(int index) const { auto* m = Mdl(); return m ? m->GetCurveSamplingTime(index) : -1.0; }
  bool GetTorqueCurveMaxMinHoriDiv(double& first, double& second, int axis) const {
    auto* m = Mdl();
    return m && m->GetTorqueCurveMaxMinHoriDiv(first, second, axis);
  }
  void SetHoriMoveTimes(double value) { if (auto* m = Mdl()) m->SetHoriMoveTimes(value); }
  void SetSameScale(int flag) { if (auto* m = Mdl()) m->SetSameScale(flag); }
  // The same body as SetSameScale, under the name the random-error view calls.
  void SetRandomCurveSameScale(int flag) { SetSameScale(flag); }
  void BackupHoriInfo() { if (auto* m = Mdl()) m->BackupHoriInfo(); }
  void HoldHoriCoordinate() { if (auto* m = Mdl()) m->HoldHoriCoordinate(); }
  // Zoom, pan and view.
  int AreaEnlarge(_DBRECT rect, int mode) { auto* m = Mdl(); return m ? m->AreaEnlarge(rect, mode) : 0; }
  void OnAreaEnlarge() { if (auto* m = Mdl()) m->OnAreaEnlarge(); }
  double GetRandomErrZoomData() const { auto* m = Mdl(); return m ? m->GetRandomErrZoomData() : 0.0; }
  void ResetGraphicOperation(_stGraphicOperation operation) { if (auto* m = Mdl()) m->ResetGraphicOperation(operation); }
  // Measurement, search point and radius.
  int GetMeasureFirPoint(_MEASUREPOINT& point) const { auto* m = Mdl(); return m ? m->GetMeasureFirPoint(point) : 0; }
  int GetMeasureSecPoint(_MEASUREPOINT& point) const { auto* m = Mdl(); return m ? m->GetMeasureSecPoint(point) : 0; }
  int ChangeMeasurePoint() { auto* m = Mdl(); return m ? m->ChangeMeasurePoint() : 0; }
  int IsMeasurePtOnGridCross() const { auto* m = Mdl(); return m ? m->IsMeasurePtOnGridCross() : 0; }
  int IsShowCross() const { auto* m = Mdl(); return m ? m->IsShowCross() : 0; }
  int GetSearchPoint(int index, _dbPoint& point, int* interpolated) const {
    auto* m = Mdl();
    return m ? m->GetSearchPoint(index, point, interpolated) : 0;
  }
  QString GetCurveRadius(int curve, int number, int precision) const {
    auto* m = Mdl();
    return m ? m->GetCurveRadius(curve, number, precision) : QString();
  }
  int IsOnRadiusMeasure() const { auto* m = Mdl(); return m ? m->IsOnRadiusMeasure() : 0; }
  int IsRadiusMeasureCompleted() const { auto* m = Mdl(); return m ? m->IsRadiusMeasureCompleted() : 0; }
  int GetAreaCount() const { auto* m = Mdl(); return m ? m->GetAreaCount() : 0; }
  int GetRoundCircleRadius(int n) const { auto* m = Mdl(); return m ? m->GetRoundCircleRadius(n) : 0; }
  // Areas and the FFT area, curve visibility.
  int IsShowAreaSelect() const { auto* m = Mdl(); return m ? m->IsShowAreaSelect() : 0; }
  int IsAeraSelectedState() const { auto* m = Mdl(); return m ? m->IsAeraSelectedState() : 0; }
  int GetStartEndValue(int& start, int& end) const { auto* m = Mdl(); return m ? m->GetStartEndValue(start, end) : 0; }
  int GetStartEndValue(int index, int& start, int& end) const {
    auto* m = Mdl();
    return m ? m->GetStartEndValue(index, start, end) : 0;
  }
  int GetCurCurveAreaLeft(_dbPoint& point) const { auto* m = Mdl(); return m ? m->GetCurCurveAreaLeft(point) : 0; }
  int GetCurCurveAreaRight(_dbPoint& point) const { auto* m = Mdl(); return m ? m->GetCurCurveAreaRight(point) : 0; }
  int GetCurCurveMax(int index, _dbPoint& point) const { auto* m = Mdl(); return m ? m->GetCurCurveMax(index, point) : 0; }
  int GetCurCurveMin(int index, _dbPoint& point) const { auto* m = Mdl(); return m ? m->GetCurCurveMin(index, point) : 0; }
  int GetCurCurveRMS(int index, _dbPoint& point) const { auto* m = Mdl(); return m ? m->GetCurCurveRMS(index, point) : 0; }
  int GetCurCurveAve(int index, _dbPoint& point) const { auto* m = Mdl(); return m ? m->GetCurCurveAve(index, point) : 0; }
  QString GetCurCurveAreaStringValue(int edge, int integer) const {
    auto* m = Mdl();
    return m ? m->GetCurCurveAreaStringValue(edge, integer) : QString();
  }
  QString GetLimitData(int index, int kind, int integer) const {
    auto* m = Mdl();
    return m ? m->GetLimitData(index, kind, integer) : QString();
  }
  QString GetDataP_P(int index, int integer) const { auto* m = Mdl(); return m ? m->GetDataP_P(index, integer) : QString(); }
  double GetTimeCompareB_A() const { auto* m = Mdl(); return m ? m->GetTimeCompareB_A() : 0.0; }
  int GetAreaSelectRect(double& start, double& end, int pixelMode) const {
    auto* m = Mdl();
    return m ? m->GetAreaSelectRect(start, end, pixelMode) : 0;
  }
  int UpdateAreaSelectRect(double& start, double& end, int pixelMode) {
    auto* m = Mdl();
    return m ? m->UpdateAreaSelectRect(start, end, pixelMode) : 0;
  }
  void CalcFFTDefaultAreaNonSyn() { if (auto* m = Mdl()) m->CalcFFTDefaultAreaNonSyn(); }
  int GetFFTConvertInfo(QList<_stFFTConvertInfo>& list) const { auto* m = Mdl(); return m ? m->GetFFTConvertInfo(list) : 0; }
  void UpdateSelCurve(int index, int forward) { if (auto* m = Mdl()) m->UpdateSelCurve(index, forward); }
  int IsAllCurveInvalid() const { auto* m = Mdl(); return m ? m->IsAllCurveInvalid() : 0; }
  int GetCurveInfo(int index, _stCurveInfo& info) const { auto* m = Mdl(); return m ? m->GetCurveInfo(index, info) : 0; }
  int SetCurveInfo(int index, const _stCurveInfo& info) { auto* m = Mdl(); return m ? m->SetCurveInfo(index, info) : 0; }
  // Auxiliary lines, overlays, standard curves and the curves' look.
  int IsOnAddAuxiliaryLine() const { auto* m = Mdl(); return m ? m->IsOnAddAuxiliaryLine() : 0; }
  int RemoveCurAuxiliaryLine() { auto* m = Mdl(); return m ? m->RemoveCurAuxiliaryLine() : 0; }
  void RemoveAllAuxiliaryLine() { if (auto* m = Mdl()) m->RemoveAllAuxiliaryLine(); }
  int ResetStandardCurveData(const QList<_stCurveDrawData*>& data) {
    auto* m = Mdl();
    return m ? m->ResetStandardCurveData(data) : 0;
  }
  int IsShowOvershootData() const { auto* m = Mdl(); return m ? m->IsShowOvershootData() : 0; }
  int IsShowLoadInertiaData() const { auto* m = Mdl(); return m ? m->IsShowLoadInertiaData() : 0; }
  int IsCurCurveShowPreTriggerDelayAera(int kind) const {
    auto* m = Mdl();
    return m ? m->IsCurCurveShowPreTriggerDelayAera(kind) : 0;
  }
  _stPretriggerDelayInfo* GetCurCurvePretriggerDelayInfo() {
    auto* m = Mdl();
    return m ? m->GetCurCurvePretriggerDelayInfo() : nullptr;
  }
  int GetDataType(int index) const { auto* m = Mdl(); return m ? m->GetDataType(index) : 0; }
  void SetCurveReversed(const QList<int>& flags) { if (auto* m = Mdl()) m->SetCurveReversed(flags); }
  // The drawing functions that draw nothing.
  QPointF ChangePoint2UI() const { return {}; }
  void DrawCurve() {}
  void GetPoints() {}
  void DrawAxis() {}
  void DrawDrawingRectangle() {}

  CCurveCtrl* GetCurveCtrl() const { return m_pCurveCtrl; }
  std::uint32_t PlotColor() const { return m_crPlot; }
  std::uint32_t BackColor() const { return m_crBack; }

  // ICurveCtrlNotify, the messages of the control that reach the dialog.
  void RebuildYScale(const QList<int>& tags, QStringList& texts) override;
  bool GetDivRandomErrKind(int& kind) override;
  bool GetDivRandomErrValue(double& value) override;
  void CurveNotify(int target, int wParam) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  CCurveCtrlModel* Mdl() const { return m_pCurveCtrl ? &m_pCurveCtrl->Model() : nullptr; }
  void ParseDataLine(const QString& line);
  void AddGraphTextCurve(int k);
  void FinishGraphText();

  QString m_strDataFile;
  int m_bFirstPlotLine = 0;
  int m_nGraphTextPointCap = 0;
  std::array<qint64, kMaxGraphTextCurves> m_GraphTextPointsLeft{};
  int m_nPenCount = 0;
  int m_nWidePenMask = 0;
  float m_fOriginX = 0.0f, m_fOriginY = 10.0f, m_fHeightScale = 10.0f, m_fWidthScale = 10.0f;
  float m_fXRange = 10.0f, m_fYRange = 3000.0f;
  int m_nGraphType = GRAPH_NONE;  // set before the buttons read it
  QPen m_Pen;
  std::uint32_t m_dwInitTick = 0;
  std::uint32_t m_crPlot = 0xFFFFFF, m_crBack = 0xFFFFFF;
  CCurveCtrl* m_pCurveCtrl = nullptr;  // a child of the dialog
  ICurveCtrlNotify* m_pNotify = nullptr;
  bool m_bNotifySet = false;
};
