#pragma once
// CCurveCtrl: the curve control as a QWidget. It owns the model and its
// painter, hands the model its client and parent sizes, relays mouse, size
// and scroll bars, shows the cursors and the two value tips, and passes the
// model's messages on: to the graph dialog (m_pParentDlg: Y labels, the
// error-display questions, WM_CURVE_NOTIFY to the dialog) or to the
// dialog's parent (m_pNotifyWnd: everything else).

#include "CurveCtrlModel.h"
#include "CurvePainter.h"

#include <QFont>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollBar;

// The application's main font of a kind (0 and 3 are asked); null for none.
using CurveMainFontProvider = std::function<const QFont*(int kind)>;

class CCurveCtrl : public QWidget, private ICurveCtrlNotify, private ICurveTextMetrics, private ICurveStrings {
  Q_OBJECT

 public:
  static constexpr int kControlId = 0x9999;

  CCurveCtrl();
  ~CCurveCtrl() override;

  // The fonts of every control built afterwards. The application controller
  // installs its main fonts; without a provider the dialog base's main font
  // set is used.
  static void SetMainFontProvider(CurveMainFontProvider provider);

  // Places the control in `parent` at `rect`; the parent is the graph
  // dialog, whose own parent (when it answers the control's messages) is
  // the notify window. 0 when there is no parent or no notify window.
  int Create(const QRect& rect, QWidget* parent);
  // The windows that receive the control's messages (the graph dialog and
  // the graph view's container); null for none.
  void SetParentDlg(ICurveCtrlNotify* dialog) { m_pParentDlg = dialog; }
  void SetNotifyWnd(ICurveCtrlNotify* notify) { m_pNotifyWnd = notify; }
  ICurveCtrlNotify* GetNotifyWnd() const { return m_pNotifyWnd; }

  CCurveCtrlModel& Model() { return m_Model; }
  const CCurveCtrlModel& Model() const { return m_Model; }
  CCurveCtrlPainter& Painter() { return m_Painter; }

  // The immediate repaint other operations ask for.
  void OnPaint() { repaint(); }
  // The QCursor of a cursor id (0 the arrow).
  static QCursor CursorById(int id);
  // The fonts the control paints with.
  const QFont* SmallFont() const { return m_pSmallFont; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // ICurveCtrlNotify: the model's messages.
  void AllBtnShow() override;
  void RebuildYScale(const QList<int>& tags, QStringList& texts) override;
  bool GetDivRandomErrKind(int& kind) override;
  bool GetDivRandomErrValue(double& value) override;
  bool GetRandomErrCoreDiv(double& value) override;
  bool GetCurveSamplingCycle(double& cycle) override;
  void SaveCurveZoomScale(const _stAllCurveSetting& setting) override;
  void SaveGraphicOperation(const _stGraphicOperation& operation) override;
  void CurveOperate(int mode) override;
  int NotifyOwner(const _stCurveNotify& notify) override;
  void MoveSearchPointTo(int pointIndex, int curveIndex) override;
  void UpdateCurveInfo() override;
  void CurveNotify(int target, int wParam) override;
  bool GetCurveType(int& type) override;
  int IsErrCurve(int index) override;
  void PointTip(bool active, const QString& text) override;
  void PretriggerTip(bool active, const QString& text) override;
  void Invalidate() override;
  void InvalidateOverlay() override;
  void Warning(const QString& text) override;
  void CurveDrawed() override;
  void SelectCurveChanged(int current) override;
  // ICurveTextMetrics and ICurveStrings.
  int TextWidth(const QString& text) const override;
  int TextHeight(const QString& text) const override;
  QString Text(int number) const override;

  static int Flags(const QMouseEvent* event);
  static KYRPOINT Point(const QMouseEvent* event);
  // Hands the model the client size (without the shown scroll bars) and
  // the parent size; returns the client size.
  QSize UpdateSizes();
  void SyncScrollBars();
  void ApplyCursor();
  void ShowTip(const QString& text, const QPoint& at);
  // Delivers step 18's held messages once the paint has returned.
  void QueueDrawnNotifications();

  CCurveCtrlModel m_Model;
  CCurveCtrlPainter m_Painter;
  const QFont* m_pFont = nullptr;
  const QFont* m_pSmallFont = nullptr;
  std::unique_ptr<QFont> m_pBoldFont;
  ICurveCtrlNotify* m_pParentDlg = nullptr;
  ICurveCtrlNotify* m_pNotifyWnd = nullptr;
  QScrollBar* m_pHScroll = nullptr;
  QScrollBar* m_pVScroll = nullptr;
  bool m_bSyncingBars = false;
  bool m_bDeliverQueued = false;
  bool m_bInMouseMove = false;
  bool m_bFullRepaintAsked = false;
  QString m_strShownTip;
};
