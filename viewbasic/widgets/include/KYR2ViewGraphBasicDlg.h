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
  void ParseDataLine(const QString& line);
  void FinishGraphText();

  QString m_strDataFile;
  int m_bFirstPlotLine = 0;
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
