/*
 * Edits one list cell in place, by typing or by choosing from a list. The row, column and value
 * settings must be in place before Open, which lays the editor over the cell and takes the focus.
 * Committing turns row and column into a cell number and hands the text to the list's
 * OnSetContent. Hiding an editor moves the focus and can re-enter its handlers, so m_open and
 * m_committing keep one edit from being delivered twice. Losing the focus commits the line edit
 * but discards the combo box choice.
 */
#include "Vrz2PopupEdit.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

#include "KYR2ListCtrl.h"

CVrz2UpDown::CVrz2UpDown(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  resize(kWidth, 16);
}

void CVrz2UpDown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int half = height() / 2;
  QStyleOption option;
  option.initFrom(this);
  painter.fillRect(rect(), palette().button());
  painter.setPen(palette().dark().color());
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.drawLine(0, half, width(), half);
  option.rect = QRect(0, 0, width(), half);
  style()->drawPrimitive(QStyle::PE_IndicatorArrowUp, &option, &painter, this);
  // The lower half takes the odd pixel: a height of 17 splits into 8 and 9.
  option.rect = QRect(0, half, width(), height() - half);
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
}

// Every mouse button counts; the upper half steps by 1, the lower by -1.
void CVrz2UpDown::mousePressEvent(QMouseEvent* event) {
  emit Clicked(event->position().y() < height() / 2 ? 1 : -1);
}

CVrz2PopupEdit::CVrz2PopupEdit(CKYR2ListCtrl* list, QWidget* parent) : QLineEdit(parent), m_list(list) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setFrame(true);
  hide();
  connect(this, &QLineEdit::textChanged, this, &CVrz2PopupEdit::OnTextChanged);
}

// Call this before Open, whose text is already tested against these limits.
void CVrz2PopupEdit::SetValueType(std::uint32_t type, int integerDigits, int fractionDigits) {
  m_typing.SetCheck(EditCheck{EditKind::Popup, type, 0, 0, integerDigits, fractionDigits});
}

// textChanged also fires for setText, so texts set by code are checked too. m_restoring stops the
// repair below from being checked again.
void CVrz2PopupEdit::OnTextChanged(const QString& text) {
  if (m_restoring) return;
  if (m_typing.OnChange(text)) return;
  // Refused: the last accepted text and the selection before the key.
  m_restoring = true;
  setText(m_typing.LastAccepted());
  // setText moves the cursor to the end, so the selection comes after it. A length of 0 just
  // places the cursor.
  setSelection(m_savedStart, m_savedLength);
  m_restoring = false;
}

void CVrz2PopupEdit::Open(const QRect& cell, const QString& text, bool spin) {
  m_list->NotifyPopupEditShow(m_row, m_column);
  QRect area = cell;
  if (spin) {
    if (m_upDown == nullptr) {
      // Made on first use and then kept. It shares the editor's parent, so both use the same
      // coordinates and the parent deletes it.
      m_upDown = new CVrz2UpDown(parentWidget());
      m_upDown->setObjectName(QStringLiteral("0xFFFE"));
      connect(m_upDown, &CVrz2UpDown::Clicked, this, &CVrz2PopupEdit::OnSpin);
    }
    // right() is the last pixel inside the rectangle. If it were 99 and kWidth 16, the edit would
    // end at 83 and the buttons would cover 84 to 99.
    area.setRight(area.right() - CVrz2UpDown::kWidth);
    m_upDown->setGeometry(area.right() + 1, area.top(), CVrz2UpDown::kWidth, area.height());
    m_upDown->show();
    m_upDown->raise();
  } else {
    if (m_upDown != nullptr) m_upDown->hide();
    // A plain cell must not be committed through the last spin cell's
    // settings.
    m_spin.nProcess = 0;
  }
  setGeometry(area);
  m_open = true;
  m_commit = 1;
  show();
  raise();
  setFont(m_list->font());
  // A refusal during setText restores this selection, which must not be left over from the
  // previous cell.
  m_savedStart = 0, m_savedLength = 0;
  // The cell text passes the check: a refused one leaves the last accepted.
  setText(text);
  selectAll();
  setFocus(Qt::OtherFocusReason);
}

// Hiding the focused editor can run focusOutEvent while m_open is still true, and that commits
// unless m_commit is 0. A caller that wants to discard the text must clear m_commit first, as
// Escape does.
void CVrz2PopupEdit::Close() {
  if (m_upDown != nullptr) m_upDown->hide();
  hide();
  m_open = false;
}

void CVrz2PopupEdit::OnSpin(int direction) {
  const QString processed = ProcessSpinText(m_spin, text(), direction);
  if (processed == text()) return;
  // The stepped text becomes the accepted one before it is shown, so a key refused later falls
  // back to it and not to the older text.
  m_typing.Reset(processed);
  m_restoring = true;
  setText(processed);
  m_restoring = false;
}

void CVrz2PopupEdit::keyPressEvent(QKeyEvent* event) {
  // Taken before the base class applies the key, because OnTextChanged runs inside that call.
  // selectionStart is -1 without a selection.
  m_savedStart = selectionStart() >= 0 ? selectionStart() : cursorPosition();
  m_savedLength = selectionLength();
  if (selectionStart() < 0) m_savedLength = 0;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    // With 0, the focus loss caused by Close does not commit. After Enter, Commit has already
    // cleared m_open, so that same focus loss does nothing.
    m_commit = event->key() == Qt::Key_Escape ? 0 : 1;
    if (m_commit == 1) Commit();
    Close();
    m_commit = 1;
    m_list->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    if (m_upDown != nullptr && m_upDown->isVisible()) {
      OnSpin(event->key() == Qt::Key_Up ? 1 : -1);
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void CVrz2PopupEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!m_open) return;
  // The up-down buddy takes no focus; any other loss ends the edit.
  if (m_commit == 1) Commit();
  m_commit = 1;
  Close();
}

void CVrz2PopupEdit::Commit() {
  if (!m_open) return;
  // Cleared before the list is called, so a focus loss during OnSetContent cannot commit again.
  m_open = false;
  // Direction 0 applies the spin settings without a step. If row and column give no cell number,
  // the text is dropped.
  const QString text = ProcessSpinText(m_spin, m_typing.OnLeave(), 0);
  const std::optional<int> cell = CellNumber(m_row, m_column);
  if (cell) m_list->OnSetContent(static_cast<std::uintptr_t>(*cell), text);
}

CVrz2PopupComboBox::CVrz2PopupComboBox(CKYR2ListCtrl* list, QWidget* parent) : QComboBox(parent), m_list(list) {
  hide();
  connect(this, &QComboBox::activated, this, [this](int) { Commit(); });
}

// Null keeps the present items, while an empty list removes them. Call it before Open, which looks
// the cell text up among them.
void CVrz2PopupComboBox::SetContent(const ComboBoxContentList* items) {
  if (items == nullptr) return;
  clear();
  for (const _stComboBoxContent& item : *items) addItem(item.strText, item.nItemData);
}

void CVrz2PopupComboBox::Open(const QRect& cell, const QString& text, int dropWidth) {
  setGeometry(cell.left(), cell.top(), cell.width(), cell.height() + 2);
  const int found = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // A text not in the list selects the first item; an empty list selects none.
  setCurrentIndex(found >= 0 ? found : (count() > 0 ? 0 : -1));
  view()->setMinimumWidth(dropWidth);
  setFont(m_list->font());
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
  showPopup();
}

// Runs for Enter and for a choice in the list. The guards stop a second run while hiding and
// moving the focus, or once the box is hidden. Without a current item nothing is written, but the
// box still closes.
void CVrz2PopupComboBox::Commit() {
  if (m_committing || !isVisible()) return;
  m_committing = true;
  const std::optional<int> cell = CellNumber(m_row, m_column);
  if (cell && currentIndex() >= 0) m_list->OnSetContent(static_cast<std::uintptr_t>(*cell), currentText());
  hide();
  m_list->setFocus(Qt::OtherFocusReason);
  m_committing = false;
}

void CVrz2PopupComboBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Commit();
      return;
    case Qt::Key_Escape:
      hide();
      m_list->setFocus(Qt::OtherFocusReason);
      return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int next = currentIndex() + (event->key() == Qt::Key_Up ? -1 : 1);
      // Stops at both ends: with 3 items, Down on index 2 does nothing. setCurrentIndex emits no
      // activated, so the cell is written only on Enter.
      if (next >= 0 && next < count()) setCurrentIndex(next);
      return;
    }
    default:
      QComboBox::keyPressEvent(event);
  }
}

void CVrz2PopupComboBox::hidePopup() {
  QComboBox::hidePopup();
  // Once the list is closed and the focus is elsewhere, the box would be left standing over the
  // cell.
  if (!m_committing && isVisible() && !hasFocus()) hide();
  m_list->InvalidateCurCell();
}

void CVrz2PopupComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // The drop-down list takes the focus while it is open.
  if (view()->isVisible()) return;
  hide();
}
