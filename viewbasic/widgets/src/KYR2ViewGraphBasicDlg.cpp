// The graph basic dialog: the hosted curve control, the relayed messages,
// the move and zoom buttons, the background and the forwarders.

#include "KYR2ViewGraphBasicDlg.h"

#include "CurveColor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {
// Widened to double this is about 0.00999999978, not 0.01, so repeated steps add up slightly
// differently from a double literal.
constexpr double kStep = 0.01f;  // the single-precision step of the move buttons

// The leading integer of a label text (0.5 reads 0, -1.0 reads -1, none 0).
int LeadingInt(const QString& text) {
  const QByteArray t = text.trimmed().toLatin1();
  return static_cast<int>(std::strtol(t.constData(), nullptr, 10));
}
}  // namespace

CKYR2ViewGraphBasicDlg::CKYR2ViewGraphBasicDlg(QWidget* parent) : CKYR2ViewGraphBasicDlg(kTemplateId, parent) {}

CKYR2ViewGraphBasicDlg::CKYR2ViewGraphBasicDlg(unsigned int templateId, QWidget* parent) : CBaseDialog(templateId, parent) {
  // Tells Qt not to erase the background first. paintEvent must therefore go on filling the whole
  // rectangle, or old pixels would remain.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CKYR2ViewGraphBasicDlg::~CKYR2ViewGraphBasicDlg() {
  delete m_pCurveCtrl;  // before the dialog's other members
  // Calls that still arrive during destruction then take the path for a missing control.
  m_pCurveCtrl = nullptr;
}

void CKYR2ViewGraphBasicDlg::SetNotifyWnd(ICurveCtrlNotify* notify) {
  m_pNotify = notify;
  // Records that a target was chosen, even a null one. SetNotifyWnd(nullptr) thus means nobody is
  // notified, whereas without any call GetNotifyWnd falls back to the parent widget.
  m_bNotifySet = true;
  if (m_pCurveCtrl) m_pCurveCtrl->SetNotifyWnd(notify);
}

ICurveCtrlNotify* CKYR2ViewGraphBasicDlg::GetNotifyWnd() const {
  // The cast gives null when there is no parent or the parent does not implement the interface, so
  // callers have to test the result.
  return m_bNotifySet ? m_pNotify : dynamic_cast<ICurveCtrlNotify*>(parentWidget());
}

bool CKYR2ViewGraphBasicDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // The control is created once; a repeated call only renews the tick below. A graph type set
  // before this point was kept in m_nGraphType and is handed over here.
  if (!m_pCurveCtrl) {
    m_pCurveCtrl = new CCurveCtrl;
    m_pCurveCtrl->SetParentDlg(this);
    m_pCurveCtrl->SetNotifyWnd(GetNotifyWnd());
    m_pCurveCtrl->Create(rect(), this);
    CCurveCtrlModel& m = m_pCurveCtrl->Model();
    m.m_nGridPenStyle = 0;
    m.m_nMarginLeft = 55, m.m_nMarginTop = 28, m.m_nMarginRight = 12, m.m_nMarginBottom = 30;
    m.SetGraphType(m_nGraphType);
    OnSize();
  }
  // Keeps the low 32 bits of the millisecond clock, which wrap about every 49.7 days. A time span
  // must be taken by unsigned 32-bit subtraction.
  m_dwInitTick = static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
  return true;
}

// Stretches the control from where it stands to 2 pixels short of the right and bottom edges. At
// (10, 20) in a dialog of 300 by 200 it becomes 288 by 178; a dialog too small for that gives 0,
// not a negative size.
void CKYR2ViewGraphBasicDlg::OnSize() {
  if (!m_pCurveCtrl) return;
  const QPoint at = m_pCurveCtrl->pos();
  m_pCurveCtrl->setGeometry(at.x(), at.y(), std::max(0, width() - at.x() - 2), std::max(0, height() - at.y() - 2));
  update();
}

void CKYR2ViewGraphBasicDlg::resizeEvent(QResizeEvent* event) {
  CBaseDialog::resizeEvent(event);
  OnSize();
}

void CKYR2ViewGraphBasicDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ColorFromRef(m_crBack));
  if (m_pCurveCtrl) {
    const KYRRECT& g = m_pCurveCtrl->Model().m_rcGrid;
    // The grid rectangle is in the control's coordinates, so it is shifted by the control's
    // position: a grid left of 55 in a control at x = 10 is filled from 65.
    p.fillRect(QRect(g.left, g.top, g.Width(), g.Height()).translated(m_pCurveCtrl->pos()), ColorFromRef(m_crPlot));
  }
}

bool CKYR2ViewGraphBasicDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  const bool result = CBaseDialog::PreTranslateMessage(target, event);
  if (event->type() == QEvent::KeyPress && parentWidget()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                   key->nativeModifiers(), key->text(), key->isAutoRepeat(), static_cast<quint16>(key->count()));
    // The parent gets the key whether or not the base class consumed it. It gets a copy, so its
    // accepting or ignoring the key leaves the original event untouched, and the base class's
    // result is still what is returned.
    QCoreApplication::sendEvent(parentWidget(), &copy);
  }
  return result;
}

// Blanks Y labels that don't fit the value kind of the current curve. Of "-1", "0", "1" and "2",
// kind 1 keeps "0" and "1", kind 2 keeps "-1" and "0", and another nonzero kind keeps all but "2";
// kind 0 changes nothing. Only the integer part counts, so "1.5" is treated as 1. Returns 0 when a
// list is missing or empty or there is no current curve.
int CKYR2ViewGraphBasicDlg::OnReBuildYScale(const QList<int>* tags, QStringList* texts) {
  if (!tags || !texts || tags->isEmpty() || texts->isEmpty()) return 0;
  const CCurve* c = GetCurCurve();
  if (!c) return 0;
  if (c->m_nValueKind == 0) return 1;
  for (QString& t : *texts) {
    const int v = LeadingInt(t);
    // The text is cleared, not removed, so the remaining labels keep their positions in the list.
    if (std::abs(v) > 1 || (v == -1 && c->m_nValueKind == 1) || (v == 1 && c->m_nValueKind == 2)) t.clear();
  }
  return 1;
}

void CKYR2ViewGraphBasicDlg::RebuildYScale(const QList<int>& tags, QStringList& texts) { OnReBuildYScale(&tags, &texts); }

int CKYR2ViewGraphBasicDlg::OnQuitAreaSelect() {
  if (ICurveCtrlNotify* n = GetNotifyWnd()) n->QuitAreaSelect();
  return 0;
}

// Returns false and leaves kind untouched when there is no notify target.
bool CKYR2ViewGraphBasicDlg::GetDivRandomErrKind(int& kind) {
  ICurveCtrlNotify* n = GetNotifyWnd();
  return n && n->GetDivRandomErrKind(kind);
}

bool CKYR2ViewGraphBasicDlg::GetDivRandomErrValue(double& value) {
  ICurveCtrlNotify* n = GetNotifyWnd();
  return n && n->GetDivRandomErrValue(value);
}

// Passes wParam on under the fixed code CURVE_NOTIFY_TO_OWNER. Returns 1 even when nobody is there
// to receive it.
int CKYR2ViewGraphBasicDlg::OnCurveNotify(int wParam, int lParam) {
  (void)lParam;
  if (ICurveCtrlNotify* n = GetNotifyWnd()) n->CurveNotify(CURVE_NOTIFY_TO_OWNER, wParam);
  return 1;
}

void CKYR2ViewGraphBasicDlg::CurveNotify(int, int wParam) { OnCurveNotify(wParam, 0); }

// What moves depends on the graph type: the view for time graphs, the measure point for random
// ones, the curve for torque without a search point, and otherwise the search point. The owner is
// notified with 0 when a measure point step or a shift fails, or when the type is none of these.
void CKYR2ViewGraphBasicDlg::BnClickedMoveleft() {
  if (!m_pCurveCtrl) return;
  CCurveCtrlModel& m = m_pCurveCtrl->Model();
  const int t = m_nGraphType;
  if (t == GRAPH_TIME) m.MoveLeft();
  else if (t == GRAPH_RANDOM || t == GRAPH_RANDOM2) {
    if (!m.StepMeasurePoint(-1)) OnCurveNotify(0, 0);
  } else if (t == GRAPH_TORQUE && !m.GetShowSearchPoint()) {
    if (!m.ShiftX(kStep, 1)) OnCurveNotify(0, 0);
  } else if (t == GRAPH_TORQUE || t == GRAPH_FREQUENCY || t == GRAPH_FFT) {
    m.MoveSearchPoint(-1, 0);
  } else {
    OnCurveNotify(0, 0);
  }
}

// Mirrors BnClickedMoveleft. The point steps change sign, but ShiftX gets the same positive kStep
// and takes its direction from the second argument, 1 for left and 0 for right.
void CKYR2ViewGraphBasicDlg::BnClickedMoveright() {
  if (!m_pCurveCtrl) return;
  CCurveCtrlModel& m = m_pCurveCtrl->Model();
  const int t = m_nGraphType;
  if (t == GRAPH_TIME) m.MoveRight();
  else if (t == GRAPH_RANDOM || t == GRAPH_RANDOM2) {
    if (!m.StepMeasurePoint(1)) OnCurveNotify(0, 0);
  } else if (t == GRAPH_TORQUE && !m.GetShowSearchPoint()) {
    if (!m.ShiftX(kStep, 0)) OnCurveNotify(0, 0);
  } else if (t == GRAPH_TORQUE || t == GRAPH_FREQUENCY || t == GRAPH_FFT) {
    m.MoveSearchPoint(1, 0);
  } else {
    OnCurveNotify(0, 0);
  }
}

// Uses the points for coarse steps of 10, where left and right take 1. Unlike those two, it sends
// no notification when a step fails. An FFT graph moves its view here unless the search point is
// shown, while left and right always move its search point.
void CKYR2ViewGraphBasicDlg::BnClickedMoveup() {
  if (!m_pCurveCtrl) return;
  CCurveCtrlModel& m = m_pCurveCtrl->Model();
  const int t = m_nGraphType;
  const bool search = m.GetShowSearchPoint() != 0;
  if (t == GRAPH_TIME || (t == GRAPH_FFT && !search)) m.MoveUp();
  else if (t == GRAPH_RANDOM || t == GRAPH_RANDOM2) m.StepMeasurePoint(10);
  else if (t == GRAPH_TORQUE && !search) m.ShiftY(kStep, 1);
  else if (t == GRAPH_FREQUENCY || t == GRAPH_FFT || t == GRAPH_TORQUE) m.MoveSearchPoint(10, 0);
}

// The opposite of BnClickedMoveup, with steps of -10 and a ShiftY direction of 0; both must test
// the types in the same order to stay symmetrical.
void CKYR2ViewGraphBasicDlg::BnClickedMovedown() {
  if (!m_pCurveCtrl) return;
  CCurveCtrlModel& m = m_pCurveCtrl->Model();
  const int t = m_nGraphType;
  const bool search = m.GetShowSearchPoint() != 0;
  if (t == GRAPH_TIME || (t == GRAPH_FFT && !search)) m.MoveDown();
  else if (t == GRAPH_RANDOM || t == GRAPH_RANDOM2) m.StepMeasurePoint(-10);
  else if (t == GRAPH_TORQUE && !search) m.ShiftY(kStep, 0);
  else if (t == GRAPH_FREQUENCY || t == GRAPH_FFT || t == GRAPH_TORQUE) m.MoveSearchPoint(-10, 0);
}

void CKYR2ViewGraphBasicDlg::BnClickedZoominvert() {
  if (m_pCurveCtrl) m_pCurveCtrl->Model().ZoomInVert();
}
void CKYR2ViewGraphBasicDlg::BnClickedZoomoutvert() {
  if (m_pCurveCtrl) m_pCurveCtrl->Model().ZoomOutVert();
}
void CKYR2ViewGraphBasicDlg::BnClickedZoominhori() {
  if (m_pCurveCtrl) m_pCurveCtrl->Model().ZoomInHori();
}
void CKYR2ViewGraphBasicDlg::BnClickedZoomouthori() {
  if (m_pCurveCtrl) m_pCurveCtrl->Model().ZoomOutHori();
}

void CKYR2ViewGraphBasicDlg::SetGraphType(int type) {
  // Stored even without a control, because OnInitDialog reads it when it creates one.
  m_nGraphType = type;
  if (!m_pCurveCtrl) return;
  CCurveCtrlModel& m = m_pCurveCtrl->Model();
  m.SetGraphType(type);
  // The || terms bind tighter than ?:, so the whole chain is the condition: time and both random
  // types turn the point tips on. In the next line both random types and torque share a common
  // range.
  m.ShowPointTip(type == GRAPH_TIME || type == GRAPH_RANDOM || type == GRAPH_RANDOM2 ? 1 : 0);
  m.m_bCommonRange = type == GRAPH_RANDOM || type == GRAPH_RANDOM2 || type == GRAPH_TORQUE ? 1 : 0;
}

void CKYR2ViewGraphBasicDlg::UpdateCurveCtrl() {
  if (!m_pCurveCtrl) return;
  // The model is rebuilt first, since update() only schedules the repaint that will draw it.
  m_pCurveCtrl->Model().Rebuild();
  m_pCurveCtrl->update();
}

void CKYR2ViewGraphBasicDlg::DeleteStandardCurveData() {
  if (!m_pCurveCtrl) return;
  m_pCurveCtrl->Model().DeleteStandardCurveData();
  m_pCurveCtrl->Model().Rebuild();
  m_pCurveCtrl->update();
}

// The forwarders: the control's operation, or its failure value.
#define KYR_FWD(fail, expr) return m_pCurveCtrl ? (m_pCurveCtrl->Model().expr) : (fail)
// Expands to an if without else, so it should stand as the only statement of a body; placed before
// an else it would capture that else. The expression is pasted behind Model(), and without a
// control its arguments are not evaluated.
#define KYR_DO(expr) \
  if (m_pCurveCtrl) m_pCurveCtrl->Model().expr

// The middle argument is fixed at 1; b becomes the third one.
void CKYR2ViewGraphBasicDlg::GraphRefresh(int a, int b) { KYR_DO(GraphRefresh(a, 1, b)); }
void CKYR2ViewGraphBasicDlg::CurveChange(int dir) { KYR_DO(CurveChange(dir)); }
int CKYR2ViewGraphBasicDlg::IsCurveRectTooSmall(int h, int w) const { KYR_FWD(0, IsCurveRectTooSmall(h, w)); }
int CKYR2ViewGraphBasicDlg::SetTitle(const QString& title) {
  if (!m_pCurveCtrl) return 0;
  m_pCurveCtrl->Model().m_strTitle = title;
  // The title is written straight into the model's field, so the repaint has to be requested here.
  m_pCurveCtrl->update();
  return 1;
}
int CKYR2ViewGraphBasicDlg::SetGridColor(std::uint32_t color) { KYR_FWD(0, SetGridColor(color)); }
// Copies a field of the model rather than calling a method. The rectangle is relative to the
// control, not to this dialog.
KYRRECT CKYR2ViewGraphBasicDlg::GetGridRect() const { KYR_FWD(KYRRECT{}, m_rcGrid); }
void CKYR2ViewGraphBasicDlg::SetZoomType(int v) { KYR_DO(SetZoomType(v)); }
void CKYR2ViewGraphBasicDlg::SetPaintCurveFlag(int v) { KYR_DO(SetPaintCurveFlag(v)); }
void CKYR2ViewGraphBasicDlg::SetShowScaleTag(int v) { KYR_DO(SetShowScaleTag(v)); }
int CKYR2ViewGraphBasicDlg::SetRoundDivInfo(const QString& text) { KYR_FWD(0, SetRoundDivInfo(text)); }
void CKYR2ViewGraphBasicDlg::SetBkColorInfo(const _stBkColorInfo& info) {
  // Both colours are kept here as well as in the model, because paintEvent fills the dialog with
  // them even before a control exists.
  m_crPlot = info.values[2];
  m_crBack = info.values[1];
  KYR_DO(SetBkColorInfo(info));
  update();
}
int CKYR2ViewGraphBasicDlg::ResetCurveDrawData(const QList<_stCurveDrawData*>& data, int index) {
  KYR_FWD(0, ResetCurveDrawData(data, index));
}
int CKYR2ViewGraphBasicDlg::SetCurveOffset(int index, double x, double y) { KYR_FWD(0, SetCurveOffset(index, x, y)); }
QString CKYR2ViewGraphBasicDlg::GetXDivValue(int index) const { KYR_FWD(QString(), GetXDivValue(index)); }
double CKYR2ViewGraphBasicDlg::GetYDivValue(int index) const { KYR_FWD(0.0, GetYDivValue(index)); }
int CKYR2ViewGraphBasicDlg::CurveDeal(int code, int value) { KYR_FWD(0, CurveDeal(code, value)); }
int CKYR2ViewGraphBasicDlg::GetCurveArea(_DBRECT& rect) const { KYR_FWD(0, GetCurveArea(rect)); }
int CKYR2ViewGraphBasicDlg::GetCurveConvent() const { KYR_FWD(0, GetCurveConvent()); }
int CKYR2ViewGraphBasicDlg::IsCurveRestore() const { KYR_FWD(0, IsCurveRestore()); }
int CKYR2ViewGraphBasicDlg::GetMeasureState() const { KYR_FWD(0, GetMeasureState()); }
void CKYR2ViewGraphBasicDlg::SetShowSearchPoint(int flag) { KYR_DO(SetShowSearchPoint(flag)); }
int CKYR2ViewGraphBasicDlg::GetShowSearchPoint() const { KYR_FWD(0, GetShowSearchPoint()); }
void CKYR2ViewGraphBasicDlg::ShowPointTip(int flag) { KYR_DO(ShowPointTip(flag)); }
void CKYR2ViewGraphBasicDlg::MoveSearchPoint(int step, int absolute) { KYR_DO(MoveSearchPoint(step, absolute)); }
void CKYR2ViewGraphBasicDlg::StartAreaSelect(int on, int perCurve) { KYR_DO(StartAreaSelect(on, perCurve)); }
void CKYR2ViewGraphBasicDlg::FFTAreaSelect(int on, int perCurve) { KYR_DO(FFTAreaSelect(on, perCurve)); }
int CKYR2ViewGraphBasicDlg::IsAeraSelected() const { KYR_FWD(0, IsAeraSelected()); }
int CKYR2ViewGraphBasicDlg::IsShowFFTArea() const { KYR_FWD(0, IsShowFFTArea()); }
int CKYR2ViewGraphBasicDlg::ShowCurve(int index, int show) { KYR_FWD(0, ShowCurve(index, show)); }
int CKYR2ViewGraphBasicDlg::SetSelCurve(int index, int repaint) { KYR_FWD(0, SetSelCurve(index, repaint)); }
int CKYR2ViewGraphBasicDlg::IsAllCurveHide() const { KYR_FWD(0, IsAllCurveHide()); }
void CKYR2ViewGraphBasicDlg::SetOvershootData(const QMap<int, stOvershootData>* map) { KYR_DO(SetOvershootData(map)); }
void CKYR2ViewGraphBasicDlg::SetOvershootSelect(int show) { KYR_DO(SetOvershootSelect(show)); }
void CKYR2ViewGraphBasicDlg::SetLoadInertiaDataSlect(int show, const QString& text) {
  KYR_DO(SetLoadInertiaDataSlect(show, text));
}
std::uint32_t CKYR2ViewGraphBasicDlg::GetCurveColor(unsigned index) const { KYR_FWD(0u, GetCurveColor(index)); }
std::uint32_t CKYR2ViewGraphBasicDlg::GetCurveColor2(unsigned index) const { KYR_FWD(0u, GetCurveColor2(index)); }

#undef KYR_FWD
#undef KYR_DO

int CKYR2ViewGraphBasicDlg::GetCurveCount() const { return m_pCurveCtrl ? m_pCurveCtrl->Model().GetCurveCount() : 0; }
// Without a control this returns 0, the same as a real index 0, so the number alone does not prove
// that a curve exists; GetCurCurve gives null in that case.
int CKYR2ViewGraphBasicDlg::GetCurCurveNo() const { return m_pCurveCtrl ? m_pCurveCtrl->Model().m_nCurCurve : 0; }
// A null result stands for no curve. The accessors below test for it and return 0 or an empty
// string, or do nothing.
CCurve* CKYR2ViewGraphBasicDlg::GetCurve(int index) const {
  return m_pCurveCtrl ? m_pCurveCtrl->Model().GetCurveAt(index) : nullptr;
}
CCurve* CKYR2ViewGraphBasicDlg::GetCurCurve() const { return m_pCurveCtrl ? m_pCurveCtrl->Model().GetCurCurve() : nullptr; }
int CKYR2ViewGraphBasicDlg::IsVisible(int index) const {
  const CCurve* c = GetCurve(index);
  return c ? c->m_bVisible : 0;
}
int CKYR2ViewGraphBasicDlg::ShowTip(int index, int value) {
  CCurve* c = GetCurve(index);
  if (!c) return 0;
  // Only the flag changes; no rebuild or repaint is requested here.
  c->m_bShowTip = value;
  return 1;
}
int CKYR2ViewGraphBasicDlg::IsCurveDrawDataExist(int index) const {
  const CCurve* c = GetCurve(index);
  return c && c->GetPointCount() > 0 ? 1 : 0;
}
QString CKYR2ViewGraphBasicDlg::GetCurveYUnit(int index) const {
  const CCurve* c = GetCurve(index);
  return c ? BracketedUnit(c->GetYUnit()) : QString();
}
void CKYR2ViewGraphBasicDlg::SetCurveName(int index, const QString& name) {
  // An empty name is ignored, so a curve's name cannot be blanked this way.
  if (CCurve* c = GetCurve(index); c && !name.isEmpty()) c->m_strName = name;
}

QPen CKYR2ViewGraphBasicDlg::GetPen(int index, int wide) {
  static const QColor colors[3] = {QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 0, 0)};
  // The double modulo keeps negative indexes inside the table: -1 gives -1, then 2, which is red,
  // and 4 gives 1, which is green. Each call overwrites m_Pen, and the caller gets a copy.
  m_Pen = QPen(colors[((index % 3) + 3) % 3], wide == 1 ? 3.0 : 1.0, Qt::SolidLine);
  return m_Pen;
}

void CKYR2ViewGraphBasicDlg::DoDrawing() {
  // Bit i of the mask makes pen i wide: a mask of 5 widens pens 0 and 2. The & 31 keeps the shift
  // within 32 bits, so pen 33 reads bit 1 again. After the loop m_Pen holds the last pen made.
  for (int i = 0; i < m_nPenCount; ++i) GetPen(i, (m_nWidePenMask >> (i & 31)) & 1);
}

// Scales a point by the axis ranges and moves it to the origin; y is subtracted because widget
// coordinates grow downwards. With width scale 200, X range 10 and origin 50, x = 5 gives 150.
// With height scale 100, Y range 4 and origin 120, y = 2 gives 70.
QPointF CKYR2ViewGraphBasicDlg::ChangePoint2UI(double x, double y) const {
  // Guards both divisions at once through the product of the ranges. Two small ranges are caught
  // too: 1e-5 times 1e-4 is 1e-9, which gives (0, 0).
  if (std::fabs(double(m_fYRange) * m_fXRange) < 1e-8) return QPointF(0, 0);
  return QPointF(m_fWidthScale * x / m_fXRange + m_fOriginX, m_fOriginY - m_fHeightScale * y / m_fYRange);
}
