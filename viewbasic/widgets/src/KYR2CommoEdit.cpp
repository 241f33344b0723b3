/*
 * Checks text as it is typed and undoes a change the check refuses. keyPressEvent notes the
 * selection before the key acts, OnEnChange reports the change or restores the last accepted text,
 * and focusOutEvent settles the text and sends it on.
 */
#include "KYR2CommoEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "ControlMessages.h"

CKYR2CommoEdit::CKYR2CommoEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, &CKYR2CommoEdit::OnEnChange);
}

void CKYR2CommoEdit::SetValueType(std::uint32_t type) {
  m_check.valueType = type;
  m_typing.SetCheck(m_check);
}

void CKYR2CommoEdit::SetValueRange(int minimum, int maximum) {
  m_check.minimum = minimum, m_check.maximum = maximum;
  m_typing.SetCheck(m_check);
}

int CKYR2CommoEdit::IsEditValueValid() const { return ::IsEditValueValid(m_check, text()); }

void CKYR2CommoEdit::OnEnChange(const QString& text) {
  if (m_restoring) return;
  if (m_typing.OnChange(text)) {
    controlmsg::SendToParent(this, WM_EDIT_CHANGED, controlmsg::W(this), 0);
    return;
  }
  // setText emits textChanged again; the flag keeps OnEnChange from judging its own restoration.
  m_restoring = true;
  setText(m_typing.LastAccepted());
  setSelection(m_selStart, m_selLength);
  m_restoring = false;
}

void CKYR2CommoEdit::keyPressEvent(QKeyEvent* event) {
  // selectionStart is -1 without a selection, so the cursor position is kept with length 0.
  m_selStart = selectionStart() >= 0 ? selectionStart() : cursorPosition();
  m_selLength = selectionStart() >= 0 ? selectionLength() : 0;
  if (text() != m_typing.LastAccepted()) m_typing.OnChange(text());
  QLineEdit::keyPressEvent(event);
}

void CKYR2CommoEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  const QString left = m_typing.OnLeave();
  if (left != text()) {
    m_restoring = true;
    setText(left);
    m_restoring = false;
  }
  // The parent receives the address of this local and must copy the text during the call.
  const QString sent = text();
  controlmsg::SendToParent(this, WM_SET_CONTENT, controlmsg::W(&sent), controlmsg::L(this));
}
