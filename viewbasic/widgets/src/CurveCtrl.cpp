// The curve control widget: relays between Qt events and the model, and
// between the model's messages and the windows around the control.

#include "CurveCtrl.h"

#include "lang/BaseDialog.h"
#include "lang/language_resource.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QToolTip>

namespace {

// A function-local static is built at first use, so a provider can be set during start-up whatever
// the order of static initialisation.
CurveMainFontProvider& Provider() {
  static CurveMainFontProvider provider;
  return provider;
}

// An installed provider replaces the dialog fonts completely: its null result is returned as it
// is, without trying m_pFontMain. Callers must expect null.
const QFont* MainFont(int kind) {
  if (Provider()) return Provider()(kind);
  return CBaseDialog::m_pFontMain ? &CBaseDialog::m_pFontMain[kind] : nullptr;
}

}  // namespace

// The constructor reads the fonts through MainFont, so set the provider before building the
// controls that should use it.
void CCurveCtrl::SetMainFontProvider(CurveMainFontProvider provider) { Provider() = std::move(provider); }

CCurveCtrl::CCurveCtrl() : m_Painter(m_Model) {
  // Both pointers are borrowed and must stay valid while the control paints or measures text. Only
  // the bold font below is a copy that the control owns.
  m_pFont = MainFont(0);
  m_pSmallFont = MainFont(3);
  if (m_pFont) {
    m_pBoldFont = std::make_unique<QFont>(*m_pFont);
    m_pBoldFont->setWeight(QFont::Bold);
  }
  m_Painter.SetFonts(CurvePaintFonts{m_pFont, m_pSmallFont, m_pBoldFont.get()});
  m_Model.SetNotify(this);
  m_Model.SetTextMetrics(this);
  m_Model.SetStrings(this);
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel comes from the drawing
  setAttribute(Qt::WA_NoSystemBackground);
  // Without tracking, Qt reports moves only while a button is held, and the hover tips and cursor
  // shapes would not follow the mouse.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  m_pHScroll = new QScrollBar(Qt::Horizontal, this);
  m_pVScroll = new QScrollBar(Qt::Vertical, this);
  m_pHScroll->hide();
  m_pVScroll->hide();
  connect(m_pHScroll, &QScrollBar::valueChanged, this, [this](int v) {
    // SyncScrollBars sets range and value from the model, which also fires valueChanged. Without
    // this test the model's own position would come back to it as a user scroll.
    if (m_bSyncingBars) return;
    m_Model.OnHScroll(SB_THUMBPOSITION, v);
    SyncScrollBars();
  });
  connect(m_pVScroll, &QScrollBar::valueChanged, this, [this](int v) {
    if (m_bSyncingBars) return;
    m_Model.OnVScroll(SB_THUMBPOSITION, v);
    SyncScrollBars();
  });
}

// The model holds a plain pointer to this object, so it is cleared before the members are torn
// down.
CCurveCtrl::~CCurveCtrl() { m_Model.SetNotify(nullptr); }

// The direct parent becomes the dialog target and the parent's parent the owner, unless either was
// already set. A null parent changes nothing and gives 0. With a parent the control is created and
// shown in any case; 0 then only says that no owner was found.
int CCurveCtrl::Create(const QRect& rect, QWidget* parent) {
  if (!parent) return 0;
  setParent(parent);
  setGeometry(rect);
  if (!m_pParentDlg) m_pParentDlg = dynamic_cast<ICurveCtrlNotify*>(parent);
  if (!m_pNotifyWnd) m_pNotifyWnd = dynamic_cast<ICurveCtrlNotify*>(parent->parentWidget());
  // Comes before show(), because resizeEvent passes no size to the model until it counts as
  // created.
  m_Model.SetCreated(true);
  UpdateSizes();
  show();
  return m_pNotifyWnd ? 1 : 0;
}

QCursor CCurveCtrl::CursorById(int id) {
  switch (id) {
    case CURSOR_AREA_EDGE: return QCursor(Qt::SizeHorCursor);
    case CURSOR_AREA_MOVE: return QCursor(Qt::SizeAllCursor);
    case CURSOR_CROSS: return QCursor(Qt::CrossCursor);
    case CURSOR_PANNING: return QCursor(Qt::ClosedHandCursor);
    case CURSOR_PAN_READY: return QCursor(Qt::OpenHandCursor);
    case CURSOR_ON_CURVE: return QCursor(Qt::PointingHandCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

// Gives the model the area left beside the visible bars: a width of 800 with a vertical bar 16
// wide leaves 784. Sizes stop at 0 when the bars need more than there is. The parent size is that
// of the dialog's parent, or none without one.
QSize CCurveCtrl::UpdateSizes() {
  const int hBar = m_pHScroll->isVisible() ? m_pHScroll->sizeHint().height() : 0;
  const int vBar = m_pVScroll->isVisible() ? m_pVScroll->sizeHint().width() : 0;
  const QSize client(std::max(0, width() - vBar), std::max(0, height() - hBar));
  m_Model.SetClientSize(client.width(), client.height());
  const QWidget* dialog = parentWidget();
  const QWidget* outer = dialog ? dialog->parentWidget() : nullptr;
  if (outer) m_Model.SetParentSize(std::pair<int, int>{outer->width(), outer->height()});
  else m_Model.SetParentSize(std::nullopt);
  return client;
}

void CCurveCtrl::SyncScrollBars() {
  // Qt emits valueChanged directly from setRange and setValue, so the flag has to cover both apply
  // calls.
  m_bSyncingBars = true;
  const bool hadH = m_pHScroll->isVisible(), hadV = m_pVScroll->isVisible();
  // Copies one bar state of the model to a Qt bar. For example nMin 0, nMax 99 and nPage 10 give
  // the range 0 to 90, page step 10 and single step 1; a page of 0 counts as 1. The range must be
  // set before the value, since setValue clamps to the current range.
  auto apply = [](QScrollBar* bar, const CurveScrollBar& s, int length, int offset, bool horizontal) {
    bar->setVisible(s.bVisible);
    if (!s.bVisible) return;
    // A Windows bar's largest position is nMax - nPage + 1.
    bar->setRange(s.nMin, std::max(s.nMin, s.nMax - std::max(s.nPage, 1) + 1));
    bar->setPageStep(std::max(s.nPage, 1));
    bar->setSingleStep(std::max(s.nPage / 10, 1));
    bar->setValue(s.nPos);
    const int extent = horizontal ? bar->sizeHint().height() : bar->sizeHint().width();
    if (horizontal) bar->setGeometry(0, offset - extent, length, extent);
    else bar->setGeometry(offset - extent, 0, extent, length);
  };
  apply(m_pHScroll, m_Model.m_HScroll, width(), height(), true);
  apply(m_pVScroll, m_Model.m_VScroll, height(), width(), false);
  m_bSyncingBars = false;
  // A bar that appears or goes changes the client area, so the model has to lay out again for the
  // new size.
  if (hadH != m_pHScroll->isVisible() || hadV != m_pVScroll->isVisible()) {
    const QSize client = UpdateSizes();
    m_Model.OnSize(client.width(), client.height());
  }
}

void CCurveCtrl::paintEvent(QPaintEvent* event) {
  UpdateSizes();
  QPainter painter(this);
  // The backing store is the off-screen picture; the painter draws only
  // what the paint region needs.
  painter.setClipRegion(event->region());
  m_Painter.Paint(&painter);
  painter.end();
  QueueDrawnNotifications();
}

// Delivery waits for the event loop, so the receivers do not run inside paintEvent. One queued
// call serves several paints. The flag is cleared before delivery so that drawing caused by a
// receiver can queue the next one. With this as context, Qt drops the call if the control is
// destroyed first.
void CCurveCtrl::QueueDrawnNotifications() {
  if (m_Painter.HasPendingNotifications() && !m_bDeliverQueued) {
    m_bDeliverQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          m_bDeliverQueued = false;
          m_Painter.DeliverDrawnNotifications();
        },
        Qt::QueuedConnection);
  }
}

void CCurveCtrl::resizeEvent(QResizeEvent*) {
  // The new size, never the layout of the old one.
  const QSize client = UpdateSizes();
  if (!m_Model.m_bCreated) return;
  // The model handles the size first because SyncScrollBars then reads its bar states.
  m_Model.OnSize(client.width(), client.height());
  SyncScrollBars();
  update();
}

// Only Shift and Control are passed on; the held mouse buttons are not part of the flags.
int CCurveCtrl::Flags(const QMouseEvent* event) {
  int flags = 0;
  if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

KYRPOINT CCurveCtrl::Point(const QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  return KYRPOINT{p.x(), p.y()};
}

void CCurveCtrl::ApplyCursor() {
  // The model's default-cursor flag overrides whatever cursor id it reports.
  setCursor(m_Model.m_bDefaultCursor ? QCursor(Qt::ArrowCursor) : CursorById(m_Model.GetCursorId()));
}

void CCurveCtrl::mousePressEvent(QMouseEvent* event) {
  // Refreshes the sizes first so that the model judges the point against the present layout.
  UpdateSizes();
  if (event->button() == Qt::LeftButton) m_Model.OnLButtonDown(Flags(event), Point(event));
  else if (event->button() == Qt::RightButton) m_Model.OnRButtonDown(Flags(event), Point(event));
  SyncScrollBars();
  ApplyCursor();
}

void CCurveCtrl::mouseMoveEvent(QMouseEvent* event) {
  // A move changes only what lies over the cached picture (the drag
  // preview, the tips, the cursor): the repaint covers where the preview
  // was and where it is now, unless the move asked for a full one.
  m_bInMouseMove = true;
  // Cleared before the model runs, so afterwards it tells only whether this move called
  // Invalidate. InvalidateOverlay stays silent during the move, which leaves that repaint to the
  // region below.
  m_bFullRepaintAsked = false;
  m_Model.OnMouseMove(Flags(event), Point(event));
  m_bInMouseMove = false;
  ApplyCursor();
  if (m_bFullRepaintAsked) {
    update();
    return;
  }
  const QRegion region = m_Painter.MoveRepaintRegion();
  if (!region.isEmpty()) {
    update(region);
  } else if (m_Model.m_bPaintCurve) {
    // No pixel changes; the container still hears of the drawing.
    m_Painter.HoldDrawnNotifications();
    QueueDrawnNotifications();
  }
}

void CCurveCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_Model.OnLButtonUp(Flags(event), Point(event));
  SyncScrollBars();
  ApplyCursor();
  update();
}

void CCurveCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_Model.OnLButtonDblClk(Flags(event), Point(event));
  update();
}

// The messages, to the dialog or to the dialog's parent.
void CCurveCtrl::AllBtnShow() {
  if (m_pNotifyWnd) m_pNotifyWnd->AllBtnShow();
}
void CCurveCtrl::RebuildYScale(const QList<int>& tags, QStringList& texts) {
  if (m_pParentDlg) m_pParentDlg->RebuildYScale(tags, texts);
}
bool CCurveCtrl::GetDivRandomErrKind(int& kind) {
  // The dialog's answer is final, even when it is false; the owner is asked only when there is no
  // dialog.
  if (m_pParentDlg) return m_pParentDlg->GetDivRandomErrKind(kind);
  return m_pNotifyWnd && m_pNotifyWnd->GetDivRandomErrKind(kind);
}
bool CCurveCtrl::GetDivRandomErrValue(double& value) {
  if (m_pParentDlg) return m_pParentDlg->GetDivRandomErrValue(value);
  return m_pNotifyWnd && m_pNotifyWnd->GetDivRandomErrValue(value);
}
bool CCurveCtrl::GetRandomErrCoreDiv(double& value) { return m_pNotifyWnd && m_pNotifyWnd->GetRandomErrCoreDiv(value); }
bool CCurveCtrl::GetCurveSamplingCycle(double& cycle) { return m_pNotifyWnd && m_pNotifyWnd->GetCurveSamplingCycle(cycle); }
void CCurveCtrl::SaveCurveZoomScale(const _stAllCurveSetting& s) {
  if (m_pNotifyWnd) m_pNotifyWnd->SaveCurveZoomScale(s);
}
void CCurveCtrl::SaveGraphicOperation(const _stGraphicOperation& o) {
  if (m_pNotifyWnd) m_pNotifyWnd->SaveGraphicOperation(o);
}
void CCurveCtrl::CurveOperate(int mode) {
  if (m_pNotifyWnd) m_pNotifyWnd->CurveOperate(mode);
}
int CCurveCtrl::NotifyOwner(const _stCurveNotify& notify) {
  // The owner, else the parent (the dialog).
  if (m_pNotifyWnd) return m_pNotifyWnd->NotifyOwner(notify);
  return m_pParentDlg ? m_pParentDlg->NotifyOwner(notify) : 0;
}
void CCurveCtrl::MoveSearchPointTo(int point, int curve) {
  if (m_pNotifyWnd) m_pNotifyWnd->MoveSearchPointTo(point, curve);
}
void CCurveCtrl::UpdateCurveInfo() {
  if (m_pNotifyWnd) m_pNotifyWnd->UpdateCurveInfo();
}
void CCurveCtrl::CurveNotify(int target, int wParam) {
  // Any target other than the dialog value goes to the owner, and reaches it as
  // CURVE_NOTIFY_TO_OWNER.
  if (target == CURVE_NOTIFY_TO_DIALOG) {
    if (m_pParentDlg) m_pParentDlg->CurveNotify(CURVE_NOTIFY_TO_DIALOG, wParam);
  } else if (m_pNotifyWnd) {
    m_pNotifyWnd->CurveNotify(CURVE_NOTIFY_TO_OWNER, wParam);
  }
}
bool CCurveCtrl::GetCurveType(int& type) { return m_pNotifyWnd && m_pNotifyWnd->GetCurveType(type); }
int CCurveCtrl::IsErrCurve(int index) { return m_pNotifyWnd ? m_pNotifyWnd->IsErrCurve(index) : 0; }
void CCurveCtrl::CurveDrawed() {
  if (m_pNotifyWnd) m_pNotifyWnd->CurveDrawed();
}
void CCurveCtrl::SelectCurveChanged(int current) {
  if (m_pNotifyWnd) m_pNotifyWnd->SelectCurveChanged(current);
}

// The same text again returns at once, so a tip stays where it first appeared while the mouse
// moves on. An empty text hides it. The position is in control coordinates.
void CCurveCtrl::ShowTip(const QString& text, const QPoint& at) {
  if (text == m_strShownTip) return;
  m_strShownTip = text;
  if (text.isEmpty()) QToolTip::hideText();
  else QToolTip::showText(mapToGlobal(at), text, this);
}

void CCurveCtrl::PointTip(bool active, const QString& text) {
  // An inactive tip is passed as empty text, which hides the one shown.
  ShowTip(active ? text : QString(), mapFromGlobal(QCursor::pos()));
}

void CCurveCtrl::PretriggerTip(bool active, const QString& text) {
  if (!m_Model.GetPointTipText().isEmpty()) return;  // the value tip has the place
  ShowTip(active ? text : QString(), mapFromGlobal(QCursor::pos()));
}

void CCurveCtrl::Invalidate() {
  // Tells mouseMoveEvent, which is still running, to repaint the whole control instead of the
  // preview region.
  if (m_bInMouseMove) m_bFullRepaintAsked = true;
  update();
}
// Outside a mouse move (presses, measurement and auxiliary-line commands)
// more than the preview may have changed: the whole control.
void CCurveCtrl::InvalidateOverlay() {
  if (!m_bInMouseMove) update();
}

void CCurveCtrl::Warning(const QString& text) {
  // Without an owner a modal box appears, and the call returns only when the user closes it.
  if (m_pNotifyWnd) m_pNotifyWnd->Warning(text);
  else QMessageBox::warning(this, QString(), text);
}

int CCurveCtrl::TextWidth(const QString& text) const {
  // Uses the small font given to the painter, so measured and drawn widths can agree; the widget
  // font stands in when there is none.
  return QFontMetrics(m_pSmallFont ? *m_pSmallFont : font()).horizontalAdvance(text);
}
// The height depends on the font alone, so the text is ignored.
int CCurveCtrl::TextHeight(const QString&) const { return QFontMetrics(m_pSmallFont ? *m_pSmallFont : font()).height(); }
QString CCurveCtrl::Text(int number) const {
  // The test also keeps negative numbers from the unsigned cast, where -1 would become 4294967295.
  return number > 0 ? QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))) : QString();
}
