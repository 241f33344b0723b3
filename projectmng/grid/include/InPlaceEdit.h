#pragma once
// CInPlaceEdit: the edit the grid opens over a cell (control 8). Enter, Tab,
// the arrows out of the text and losing the focus end it with the text; Esc
// ends it with the old text. It ends once and reports to the grid, which
// stores a changed text.

#include <QLineEdit>

#include <functional>

class CInPlaceEdit : public QLineEdit {
  Q_OBJECT

 public:
  // `ended(text, key)` runs once: the key that ended the edit (0 for the
  // focus leaving).
  CInPlaceEdit(QWidget* pParent, const QRect& rect, int nRow, int nCol, const QString& initText, QChar firstChar,
               std::function<void(const QString&, int)> ended);

  int GetRow() const { return m_nRow; }
  int GetColumn() const { return m_nCol; }
  // Ends the edit as the focus leaving does.
  void EndEdit(int key = 0);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int m_nRow;
  int m_nCol;
  QString m_sInitText;
  bool m_bExitOnArrows;
  bool m_bEnded = false;
  std::function<void(const QString&, int)> m_ended;
};
