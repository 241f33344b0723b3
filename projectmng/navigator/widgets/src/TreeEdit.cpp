/*
 * Keeps the edit hidden until a rename shows it, and turns a Windows key or a lost focus into
 * editEnded.
 */
#include "TreeEdit.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>

CTreeEdit::CTreeEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(kMaxChars);
  setFrame(true);
  hide();
}

void CTreeEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      event->accept();
      return;
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Meta:
      emit editEnded();
      break;
    default:
      break;
  }
  QLineEdit::keyPressEvent(event);
}

void CTreeEdit::focusOutEvent(QFocusEvent* event) {
  // A hidden edit reports nothing, nor does one still under the mouse cursor.
  if (isVisible() && QApplication::widgetAt(QCursor::pos()) != this) emit editEnded();
  QLineEdit::focusOutEvent(event);
}
