/*
 * Lays an input mask over a Qt line edit. Keys, cut, paste and text set from outside are handed to
 * m_mask, and Refresh then copies the text the mask shows into the QLineEdit. The caret is placed
 * after Refresh, because setText moves it to the end. OnTextChanged tells the sources of a change
 * apart by m_updateDepth and m_plainKey. With no mask set the widget acts as a plain edit, apart
 * from its key and mouse limits. The parent hears of changes through WM_COMMAND and can hold the
 * focus here through WM_NOTIFY.
 */
#include "KYR2MaskedEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

#include "ControlMessages.h"

namespace {

QChar FirstOr(const QString& text, char16_t fallback) { return text.isEmpty() ? QChar(fallback) : text[0]; }

// The user locale's separators, cut to their first character.
MaskSeparators LocaleSeparators() {
  const QLocale locale;
  MaskSeparators separators;
  separators.decimal = FirstOr(locale.decimalPoint(), u'.');
  separators.thousands = FirstOr(locale.groupSeparator(), u',');
  const QString time = locale.timeFormat(QLocale::ShortFormat);
  const QString date = locale.dateFormat(QLocale::ShortFormat);
  // Finds the first character that is no letter, digit, space or quote: "dd.MM.yyyy" gives '.',
  // "HH:mm" gives ':'. Quotes are skipped because Qt formats put them around literal text.
  auto separatorIn = [](const QString& format, char16_t fallback) {
    for (const QChar c : format)
      if (!c.isLetterOrNumber() && !c.isSpace() && c != u'\'') return c;
    return QChar(fallback);
  };
  separators.time = separatorIn(time, u':');
  separators.date = separatorIn(date, u'/');
  return separators;
}

bool IsClipboardKey(const QKeyEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) return false;
  const int low = event->key() & 0xFF;
  return low == 0x41 || low == 0x43 || low == 0x56 || low == 0x58 || low == 0x61 || low == 0x63 || low == 0x76 ||
         low == 0x78;
}

}  // namespace

CKYR2MaskedEdit::CKYR2MaskedEdit(const QString& mask, QWidget* parent)
    : QLineEdit(parent), m_mask(LocaleSeparators()) {
  setAcceptDrops(false);  // a drop would be a paste by the mouse
  // The mask is applied before the connection below, so the first setText does not reach
  // OnTextChanged.
  SetMask(mask);
  connect(this, &QLineEdit::textChanged, this, &CKYR2MaskedEdit::OnTextChanged);
}

void CKYR2MaskedEdit::SetMask(const QString& mask) {
  m_mask.SetMask(mask);
  if (!m_mask.HasMask()) return;
  Refresh();
  setCursorPosition(m_mask.GetNextInputLocation(0));
}

int CKYR2MaskedEdit::SetInputData(const QString& text, int begin, int allowPrompt) {
  const int result = m_mask.SetInputData(text, begin, allowPrompt);
  Refresh();
  setCursorPosition(m_mask.GetNextInputLocation(0));
  return result;
}

void CKYR2MaskedEdit::SetPromptSymbol(QChar prompt) {
  m_mask.SetPromptSymbol(prompt);
  Refresh();
}

void CKYR2MaskedEdit::EmptyData(int keepMask) {
  if (!m_mask.HasMask() || keepMask == 0) {
    // The mask has to go before clear(): textChanged then finds no mask and reports a plain change
    // instead of putting the masked text back.
    m_mask.EmptyData(0);
    clear();  // the mask is gone with its text
    return;
  }
  m_mask.EmptyData(keepMask);
  Refresh();
  setCursorPosition(m_mask.GetNextInputLocation(0));
}

// With a mask, the parent gets EN_UPDATE but no EN_CHANGE, since m_notifyChange is 0 while Refresh
// runs. Without one, setText goes through OnTextChanged and can send both.
void CKYR2MaskedEdit::SetWindowText(const QString& text) {
  if (!m_mask.HasMask()) {
    setText(text);
    return;
  }
  m_notifyChange = 0;
  m_mask.SetInputData(m_mask.GetInputData(text), 0, 1);
  Refresh();
  m_notifyChange = 1;
}

// Makes two separate comparisons. The edit is rewritten when its text differs from the mask's; the
// parent is told when the mask's text differs from m_shown. A refused plain key thus restores the
// text without a notification.
void CKYR2MaskedEdit::Refresh() {
  if (!m_mask.HasMask()) return;
  const QString shown = m_mask.ShowMask();
  if (shown != text()) {
    // setText emits textChanged before it returns; the raised depth makes OnTextChanged leave that
    // change alone.
    ++m_updateDepth;
    setText(shown);
    --m_updateDepth;
  }
  if (shown == m_shown) return;
  // Stored before the notifications, so a parent that calls back into Refresh with the text
  // unchanged is not notified again.
  m_shown = shown;
  NotifyParent(EN_UPDATE);
  if (m_notifyChange) NotifyParent(EN_CHANGE);
}

void CKYR2MaskedEdit::OnTextChanged() {
  if (!m_mask.HasMask()) {  // a plain edit: every change is told
    m_shown = text();
    NotifyParent(EN_UPDATE);
    if (m_notifyChange) NotifyParent(EN_CHANGE);
    return;
  }
  if (m_updateDepth > 0) return;  // Refresh tells the parent
  // An edit by the plain edit's own keys (a text of several characters,
  // delete to the end of the line) would pass the mask by: it is refused
  // after the key.
  if (m_plainKey) {
    m_plainKeyEdited = true;
    return;
  }
  SetWindowText(text());  // set from outside (QLineEdit::setText)
}

// Packs the code into the high word and the control id into the low word: code 0x300 with id 5
// gives 0x03000005. Returns 0 when no parent receives messages.
int CKYR2MaskedEdit::NotifyParent(std::uint32_t code) {
  if (controlmsg::ParentReceiver(this) == 0) return 0;
  const std::uintptr_t command = (static_cast<std::uintptr_t>(code & 0xFFFF) << 16) | (m_id & 0xFFFF);
  controlmsg::SendToParent(this, WM_COMMAND, command, controlmsg::L(this));
  return 1;
}

// QLineEdit reports -1 as the start when nothing is selected; both ends then become the caret, so
// callers read start == end as no selection.
void CKYR2MaskedEdit::Selection(int& start, int& end) const {
  start = selectionStart() >= 0 ? selectionStart() : cursorPosition();
  end = selectionStart() >= 0 ? selectionEnd() : cursorPosition();
}

void CKYR2MaskedEdit::OnCut() {
  if (!m_mask.HasMask()) {
    cut();
    return;
  }
  if (!hasSelectedText()) return;
  QGuiApplication::clipboard()->setText(selectedText());
  OnClear();
}

void CKYR2MaskedEdit::OnCopy() { copy(); }

void CKYR2MaskedEdit::OnClear() {
  if (!m_mask.HasMask()) {
    if (hasSelectedText()) del();
    return;
  }
  int start = 0, end = 0;
  Selection(start, end);
  if (start == end) return;
  const MaskKeyResult result = m_mask.OnCut(start, end);
  Refresh();
  setCursorPosition(result.caret);
}

void CKYR2MaskedEdit::OnPaste() {
  if (!m_mask.HasMask()) {
    paste();
    return;
  }
  int start = 0, end = 0;
  Selection(start, end);
  const MaskKeyResult result = m_mask.OnPaste(start, end, QGuiApplication::clipboard()->text());
  Refresh();
  if (result.refused) ValidationError();
  setCursorPosition(result.caret);
}

void CKYR2MaskedEdit::ValidationError() {
  ++m_beeps;
  QApplication::beep();
}

// A next location at or past Count() means no input place is left. Only then, with auto-tab on and
// a parent present, does the focus move to the next child.
void CKYR2MaskedEdit::PutCaretForward(int position) {
  const int next = m_mask.GetNextInputLocation(position);
  if (m_autoTab == 1 && next >= m_mask.Count() && parentWidget() != nullptr) {
    focusNextChild();
    return;
  }
  setCursorPosition(next);
}

// Pulls the caret and selection back to the length of the trimmed text. With "12:3" and three
// trailing spaces the length is 4: a selection from 2 to 7 becomes 2 to 4, and a caret at 6 goes
// to 4.
void CKYR2MaskedEdit::LimitSelection() {
  const int length = static_cast<int>(text().trimmed().size());
  int start = 0, end = 0;
  Selection(start, end);
  if (length < start) setSelection(length, std::min(end, length) - length);
  else if (length < end) setSelection(start, length - start);
}

void CKYR2MaskedEdit::keyPressEvent(QKeyEvent* event) {
  if (IsClipboardKey(event)) return;  // no clipboard: select-all, copy, paste and cut do nothing
  if (!m_mask.HasMask()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  int start = 0, end = 0;
  Selection(start, end);
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_Home:
      QLineEdit::keyPressEvent(event);
      // Left out with Shift, because setCursorPosition would drop the selection just extended.
      if (!shift) setCursorPosition(m_mask.GetNextInputLocation(cursorPosition()));
      return;
    case Qt::Key_Left:
    case Qt::Key_Up:
      QLineEdit::keyPressEvent(event);
      if (!shift) setCursorPosition(m_mask.GetPreviousInputLocation(cursorPosition()));
      return;
    case Qt::Key_Right:
    case Qt::Key_Down:
      QLineEdit::keyPressEvent(event);
      if (!shift) setCursorPosition(m_mask.GetPreviousInputLocation(cursorPosition()));
      LimitSelection();
      return;
    case Qt::Key_Insert:
      m_mask.SetInsertMode(m_mask.GetInsertMode() ? 0 : 1);
      return;
    case Qt::Key_Delete: {
      const MaskKeyResult result = m_mask.OnDelete(start, end);
      Refresh();
      setCursorPosition(result.caret);
      return;
    }
    case Qt::Key_Backspace: {
      const MaskKeyResult result = m_mask.OnBackspace(start, end);
      Refresh();
      setCursorPosition(result.caret);
      return;
    }
    default:
      break;
  }
  const QString typed = event->text();
  if (typed.size() == 1 && typed[0].unicode() >= 32 && !(event->modifiers() & Qt::ControlModifier)) {
    const MaskKeyResult result = m_mask.OnChar(typed[0], start, end);
    Refresh();
    if (result.refused) ValidationError();
    // A character refused at an input place leaves the caret there for another try; in the other
    // cases it moves on to the next input place.
    if (result.refused && start == end && m_mask.IsInputData(start)) setCursorPosition(start);
    else PutCaretForward(result.caret);
    return;
  }
  // textChanged fires inside the QLineEdit call, so m_plainKeyEdited is settled once that call
  // returns and the masked text can be restored.
  m_plainKey = true;
  m_plainKeyEdited = false;
  QLineEdit::keyPressEvent(event);
  m_plainKey = false;
  if (m_plainKeyEdited) {
    Refresh();
    ValidationError();
  }
  LimitSelection();
}

void CKYR2MaskedEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Getting the focus by Tab selects the whole text in a QLineEdit; this replaces that selection
  // with a caret at the first input place.
  if (m_mask.HasMask() && selectionStart() == 0 && selectedText() == text())
    setCursorPosition(m_mask.GetNextInputLocation(0));
}

// The right and the middle button do nothing: no context menu, no paste of
// the selection.
void CKYR2MaskedEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (!hasFocus() && IsInputEmpty()) {
    setFocus(Qt::MouseFocusReason);
    setCursorPosition(m_mask.GetNextInputLocation(0));
    return;
  }
  QLineEdit::mousePressEvent(event);
  const int length = static_cast<int>(text().trimmed().size());
  if (cursorPosition() > length) setCursorPosition(length);
}

void CKYR2MaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  QLineEdit::mouseReleaseEvent(event);
}

void CKYR2MaskedEdit::mouseMoveEvent(QMouseEvent* event) {
  QLineEdit::mouseMoveEvent(event);
  LimitSelection();
}

void CKYR2MaskedEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  QLineEdit::mouseDoubleClickEvent(event);
  LimitSelection();
}

void CKYR2MaskedEdit::contextMenuEvent(QContextMenuEvent*) {}  // no context menu

void CKYR2MaskedEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (m_validating) return;
  // The struct lives on the stack and the parent answers by writing into it, so the message must
  // be sent, not posted.
  _stMaskValidateNotify notify;
  notify.hdr = {this, m_id, NM_MASKEDIT_VALIDATE};
  controlmsg::SendToParent(this, WM_NOTIFY, m_id, controlmsg::L(&notify));
  // Focus may leave if the parent allows it and either asks for no default validation or
  // OnValidate returns nonzero.
  if (notify.nAllow != 0 && !(notify.nDefaultValidation != 0 && OnValidate() == 0)) return;
  // The parent's caret is clamped into the mask.
  const int caret = std::clamp(notify.nCaretPos, 0, std::max(m_mask.Count(), 0));
  m_validating = true;
  setFocus(Qt::OtherFocusReason);
  m_validating = false;
  ValidationError();
  PutCaretForward(caret);
}
