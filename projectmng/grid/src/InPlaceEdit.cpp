/*
 * A line edit laid over one grid cell, which reports its outcome through a callback. An ending key
 * or the loss of focus leads to EndEdit, which hands over the text and the key, hides the editor
 * and schedules its deletion.
 */
#include "InPlaceEdit.h"

#include <QKeyEvent>

CInPlaceEdit::CInPlaceEdit(QWidget* pParent, const QRect& rect, int nRow, int nCol, const QString& initText,
                           QChar firstChar, std::function<void(const QString&, int)> ended)
    : QLineEdit(pParent),
      m_nRow(nRow),
      m_nCol(nCol),
      m_sInitText(initText),
      m_bExitOnArrows(!firstChar.isNull()),
      m_ended(std::move(ended)) {
  setObjectName(QStringLiteral("CInPlaceEdit"));
  setFrame(false);
  setGeometry(rect);
  // A typed character starts a new text; a double click or F2 edits the old.
  if (!firstChar.isNull() && firstChar.isPrint()) {
    setText(QString(firstChar));
  } else {
    setText(initText);
    selectAll();
  }
  show();
  setFocus(Qt::OtherFocusReason);
}

void CInPlaceEdit::EndEdit(int key) {
  // Hiding the editor can take its focus away and lead back here through focusOutEvent; the flag
  // keeps the callback to a single call.
  if (m_bEnded) return;
  m_bEnded = true;
  const QString result = key == Qt::Key_Escape ? m_sInitText : text();
  auto ended = std::move(m_ended);
  hide();
  if (ended) ended(result, key);
  // Deletion is deferred because this runs inside one of the editor's own event handlers.
  deleteLater();
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool arrowOut = m_bExitOnArrows && (key == Qt::Key_Up || key == Qt::Key_Down ||
                                            key == Qt::Key_Left || key == Qt::Key_Right ||
                                            key == Qt::Key_PageUp || key == Qt::Key_PageDown);
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Escape || arrowOut) {
    EndEdit(key);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Key 0 stands for lost focus; the typed text is kept, unlike with Escape.
  EndEdit(0);
}
