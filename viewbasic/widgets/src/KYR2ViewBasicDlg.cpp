/*
 * Builds a page of check boxes, labels and combo boxes from the parallel lists in m_info and
 * scrolls it vertically. InitLayout sets up m_scroll, places m_content and then creates the
 * controls inside it. The scroll bar calls OnVScroll directly, while the wheel and single reveal
 * steps post WM_VSCROLL, which OnMessage turns into the same call. m_scroll owns the position; the
 * bar and m_content are moved to match it. Tab, OK and Cancel are passed to the parent as
 * WM_EDIT_CHANGED.
 */
#include "KYR2ViewBasicDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include "ControlMessages.h"
#include "MainFrameMessages.h"

int GetWheelScrollLines() {
  const int lines = QApplication::wheelScrollLines();
  return lines > 0 ? lines : 3;
}

// Returns -1 and leaves the selection alone for an empty text, a null box or a text not in the
// list. The match is exact and case-sensitive.
int SelectComboItemByText(const QString& text, QComboBox* box) {
  if (text.isEmpty() || box == nullptr) return -1;
  const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) box->setCurrentIndex(index);
  return index;
}

CKYR2ViewBasicDlg::CKYR2ViewBasicDlg(QWidget* parent)
    : CBaseDialog(kViewBasicDlgTemplate, parent),
      m_wheelLines(GetWheelScrollLines()),
      m_content(new QWidget(this)),
      m_bar(new QScrollBar(Qt::Vertical, this)) {
  setWindowFlags(Qt::Widget);
  m_background = ColorRefFromColor(palette().color(QPalette::Button));
  m_bar->hide();
  connect(m_bar, &QScrollBar::actionTriggered, this, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: OnVScroll(SB_LINEDOWN); break;
      case QAbstractSlider::SliderSingleStepSub: OnVScroll(SB_LINEUP); break;
      case QAbstractSlider::SliderPageStepAdd: OnVScroll(SB_PAGEDOWN); break;
      case QAbstractSlider::SliderPageStepSub: OnVScroll(SB_PAGEUP); break;
      case QAbstractSlider::SliderMove: OnVScroll(SB_THUMBTRACK, m_bar->sliderPosition()); break;
      default: break;
    }
    // Qt emits actionTriggered after moving the slider position but before taking it over as the
    // value. Writing the position of m_scroll back replaces Qt's own step with the one computed
    // here.
    m_bar->setSliderPosition(m_scroll.Position());
  });
  platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) { return OnMessage(m); });
  SetBkColor(m_background);
}

CKYR2ViewBasicDlg::~CKYR2ViewBasicDlg() {
  // The registered handler captures this, so it is removed before the controls are deleted.
  platform::UnregisterReceiver(GetWindowId());
  ReleaseCtrl();
}

// The four lists are read with one shared index, so each must hold exactly nCtrlCount entries.
// strSelections is left out because SetComboBoxSelect has its own bound.
bool CKYR2ViewBasicDlg::ListsAgree() const {
  const qsizetype n = m_info.nCtrlCount;
  return n >= 0 && m_info.strTexts.size() == n && m_info.nKinds.size() == n && m_info.nStates.size() == n &&
         m_info.rcRects.size() == n;
}

bool CKYR2ViewBasicDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  return true;
}

void CKYR2ViewBasicDlg::InitLayout() {
  m_scroll.SetLayout(m_info.nCtrlCount, m_paperCount, height());
  if (m_scroll.HasScrollBar()) {
    m_bar->show();
    m_bar->setRange(0, m_scroll.LastPosition());
    m_bar->setPageStep(m_scroll.Page());
    m_bar->setSingleStep(m_scroll.Line());
    OnVScroll(SB_TOP);
  } else {
    m_bar->hide();
  }
  PlaceContent();
  ShowCtrl();
}

void CKYR2ViewBasicDlg::PlaceContent() {
  // isHidden() is used rather than visibility: a shown bar in a dialog not yet on screen is not
  // visible, but it already needs its width.
  const int barWidth = m_bar->isHidden() ? 0 : m_bar->sizeHint().width();
  m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
  const int contentHeight = m_scroll.HasScrollBar() ? m_scroll.Maximum() : height();
  // Scrolling moves the whole content widget upwards: position 40 puts its top at -40.
  m_content->setGeometry(0, -m_scroll.Position(), width() - barWidth, std::max(contentHeight, height()));
}

void CKYR2ViewBasicDlg::resizeEvent(QResizeEvent* event) {
  CBaseDialog::resizeEvent(event);
  PlaceContent();
}

// Appends to the control lists without clearing them, so ReleaseCtrl has to run before the page is
// built again. Makes nothing when the lists disagree or no font array is set.
void CKYR2ViewBasicDlg::ShowCtrl() {
  if (!ListsAgree() || CBaseDialog::m_pFontMain == nullptr) return;
  const QFont& font = CBaseDialog::m_pFontMain[1];
  for (int i = 0; i < m_info.nCtrlCount; ++i) {
    const unsigned id = kFirstPageControlId + static_cast<unsigned>(i);
    const QRect& rect = m_info.rcRects[i];
    QWidget* made = nullptr;
    switch (m_info.nKinds[i]) {
      case 1: {
        auto* box = new QCheckBox(m_info.strTexts[i], m_content);
        box->setChecked(m_info.nStates[i] != 0);
        m_checks.push_back(box);
        made = box;
        break;
      }
      case 2: {
        auto* label = new QLabel(m_info.strTexts[i], m_content);
        label->setTextFormat(Qt::PlainText);
        m_statics.push_back(label);
        made = label;
        break;
      }
      case 4: {
        auto* combo = new CKYR2CComboBox(m_content);
        SetComboBoxList(m_info.strTexts[i], combo);
        // For a combo box the state is no check mark: 1 disables it, other values enable it.
        combo->setEnabled(m_info.nStates[i] != 1);
        const _stNotifyRegister pair{controlmsg::WindowHandle(combo), 0};
        mainframe::RegisterNotify(pair);
        m_combos.push_back(combo);
        made = combo;
        break;
      }
      default:
        break;
    }
    // Null is stored too for a kind that makes no control, so positions in m_controls stay equal
    // to positions in m_info. SetSelectedCtrlVisiable relies on this when it looks up rcRects.
    m_controls.push_back(made);
    if (made == nullptr) continue;
    made->setFont(font);
    made->setGeometry(rect);
    made->setObjectName(QString::number(id));
    made->show();
    SetDlgItem(id, made);
  }
  if (!m_checks.empty()) m_focusCtrl = m_checks.front();
  else if (!m_combos.empty()) m_focusCtrl = m_combos.front();
  SetComboBoxSelect();
  repaint();
}

void CKYR2ViewBasicDlg::ReleaseCtrl() {
  // m_controls holds each control once and alone is used for deleting; the other lists repeat the
  // same pointers and are just cleared.
  for (QWidget* control : m_controls) delete control;
  m_controls.clear();
  m_checks.clear();
  m_statics.clear();
  m_combos.clear();
}

// Refreshes only the combo boxes. ShowCtrl added them in list order, so the nth entry of kind 4
// belongs to m_combos[n]: kinds 1, 4, 2, 4 send entries 1 and 3 to combo boxes 0 and 1.
void CKYR2ViewBasicDlg::UpdateCtrlInfo() {
  if (!ListsAgree()) return;
  size_t combo = 0;
  for (int i = 0; i < m_info.nCtrlCount && combo < m_combos.size(); ++i) {
    if (m_info.nKinds[i] != 4) continue;
    SetComboBoxList(m_info.strTexts[i], m_combos[combo]);
    m_combos[combo]->setEnabled(m_info.nStates[i] != 1);
    ++combo;
  }
  SetComboBoxSelect();
  update();
}

// Clears states but appends to texts, so a caller reusing that list must empty it first. Kinds
// other than 1 and 4 return 0.
int CKYR2ViewBasicDlg::GetCtrlStatus(int kind, QList<int>& states, QStringList* texts) const {
  states.clear();
  if (kind == 1) {
    for (const QCheckBox* box : m_checks) states.push_back(box->isChecked() ? 1 : 0);
    return 1;
  }
  if (kind == 4) {
    for (const CKYR2CComboBox* box : m_combos) {
      states.push_back(box->currentIndex());
      if (texts != nullptr) texts->push_back(box->currentIndex() >= 0 ? box->currentText() : QString());
    }
    return 1;
  }
  return 0;
}

// "A,B," gives A and B, while "A,,B" keeps its empty middle item. An empty text needs its own case
// because split returns one empty string for it.
void CKYR2ViewBasicDlg::SetComboBoxList(const QString& text, QComboBox* box) {
  if (box == nullptr) return;
  box->clear();
  QStringList items = text.split(u',');
  if (!text.isEmpty() && text.endsWith(u',')) items.removeLast();  // a final ',' ends the last item
  if (text.isEmpty()) items.clear();
  box->addItems(items);
  // Adding items to an empty combo box makes Qt select the first, so the selection is removed
  // again.
  box->setCurrentIndex(-1);
}

void CKYR2ViewBasicDlg::SetComboBoxSelect() {
  for (qsizetype n = 0; n < m_info.strSelections.size() && n < static_cast<qsizetype>(m_combos.size()); ++n)
    SelectComboItemByText(m_info.strSelections[n], m_combos[static_cast<size_t>(n)]);
}

int CKYR2ViewBasicDlg::ControlIndexOf(const QWidget* control) const {
  for (size_t i = 0; i < m_controls.size(); ++i)
    if (m_controls[i] != nullptr && m_controls[i] == control) return static_cast<int>(i);
  return -1;
}

int CKYR2ViewBasicDlg::GetCurSelectedCtrl() const {
  const QWidget* focus = QApplication::focusWidget();
  for (const QCheckBox* box : m_checks)
    if (box == focus) return ControlIndexOf(box);
  return -1;
}

void CKYR2ViewBasicDlg::SetSelectedCtrlVisiable(unsigned direction) {
  const int current = GetCurSelectedCtrl();
  if (current < 0 || !m_scroll.HasScrollBar() || m_controls.empty()) return;
  const int count = static_cast<int>(m_controls.size());
  int target = current;
  // Wraps at both ends: with 5 controls, direction 1 leads from 4 to 0 and direction 2 from 0 to
  // 4. Other directions stay on the current control.
  if (direction == 1) target = (current + 1) % count;
  else if (direction == 2) target = (current - 1 + count) % count;
  const QRect rect = m_info.rcRects.value(target);
  // QRect's bottom() is top + height - 1, hence the added 1 for the edge just past the control.
  const PageScrollAction action = m_scroll.Reveal(direction, rect.top(), rect.bottom() + 1, target);
  const platform::WindowId self = GetWindowId();
  if (action.toTop) OnVScroll(SB_TOP);
  if (action.toEnd) OnVScroll(SB_BOTTOM);
  // Posted steps are handled later, after the direct jump to the top or end above.
  for (int i = 0; i < action.lineDowns; ++i) platform::Post(self, WM_VSCROLL, SB_LINEDOWN);
  for (int i = 0; i < action.lineUps; ++i) platform::Post(self, WM_VSCROLL, SB_LINEUP);
}

void CKYR2ViewBasicDlg::SetBkColor(COLORREF colour) {
  m_background = colour;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorFromColorRef(colour));
  setPalette(palette);
  setAutoFillBackground(true);
}

// OK and Cancel do not close the page; they only tell the parent. In the wParam of
// WM_EDIT_CHANGED, 0 is Tab, 1 is Shift+Tab, 2 is OK and 3 is Cancel.
void CKYR2ViewBasicDlg::OnOK() { controlmsg::SendToParent(this, WM_EDIT_CHANGED, 2, 0); }

void CKYR2ViewBasicDlg::OnCancel() { controlmsg::SendToParent(this, WM_EDIT_CHANGED, 3, 0); }

void CKYR2ViewBasicDlg::OnVScroll(int code, int position) {
  if (!m_scroll.HasScrollBar()) return;
  if (m_scroll.Scroll(code, position) == 0) return;
  // setValue does not emit actionTriggered, so it cannot lead back into this method.
  m_bar->setValue(m_scroll.Position());
  PlaceContent();
  repaint();
}

void CKYR2ViewBasicDlg::wheelEvent(QWheelEvent* event) {
  const int n = CPageScroll::WheelRequests(event->angleDelta().y(), m_wheelLines);
  const platform::WindowId self = GetWindowId();
  for (int i = 0; i < std::abs(n); ++i) platform::Post(self, WM_VSCROLL, n > 0 ? SB_LINEUP : SB_LINEDOWN);
  event->accept();
}

void CKYR2ViewBasicDlg::focusInEvent(QFocusEvent* event) {
  CBaseDialog::focusInEvent(event);
  if (m_focusCtrl) {
    m_focusCtrl->setFocus(Qt::OtherFocusReason);
    SetSelectedCtrlVisiable(0);
  }
}

// Returns 1 for a handled message. WM_EN_CHANGED is relayed to the parent only with wParam 4, and
// with this dialog as the sender.
std::intptr_t CKYR2ViewBasicDlg::OnMessage(platform::Message& message) {
  switch (message.number) {
    case WM_VSCROLL:
      OnVScroll(static_cast<int>(message.wParam));
      return 1;
    case WM_EN_CHANGED:
      if (message.wParam != 4) return 1;
      if (controlmsg::ParentReceiver(this) == 0) return 0;
      controlmsg::SendToParent(this, WM_EN_CHANGED, 4, controlmsg::L(this));
      return 1;
    default:
      return 0;
  }
}

bool CKYR2ViewBasicDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (controlmsg::ParentReceiver(this) == 0) return false;
  if (event->type() != QEvent::KeyPress) return CBaseDialog::PreTranslateMessage(target, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Remembered so that focusInEvent can return to the same control when the page gets the
      // focus back.
      m_focusCtrl = QApplication::focusWidget();
      controlmsg::PostToParent(this, WM_EDIT_CHANGED, (key->modifiers() & Qt::ShiftModifier) ? 1 : 0);
      return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
      // Runs before the base class sees the key, so the target is counted from the check box that
      // still has the focus.
      SetSelectedCtrlVisiable(2);
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      SetSelectedCtrlVisiable(1);
      break;
    case Qt::Key_W:
    case Qt::Key_C:
      if (key->modifiers() & Qt::ControlModifier)
        controlmsg::PostToParent(this, WM_KEYDOWN, static_cast<std::uintptr_t>(key->key()));
      break;
    default:
      break;
  }
  return CBaseDialog::PreTranslateMessage(target, event);
}
