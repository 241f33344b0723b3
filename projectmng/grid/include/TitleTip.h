#pragma once
// CTitleTip: the small window that shows a cell's whole text over the cell
// while the mouse rests on a cell whose text does not fit.

#include <QLabel>

class CTitleTip : public QLabel {
  Q_OBJECT

 public:
  explicit CTitleTip(QWidget* pGrid);
  // Shows `text` over `rect` (grid client coordinates) when it is wider than
  // the rectangle; otherwise hides.
  void Show(const QRect& rect, const QString& text, const QFont& font);
  void Hide() { hide(); }

 private:
  QWidget* m_pGrid;
};
