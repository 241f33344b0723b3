#pragma once
// CTitleTip: the small window that shows a cell's whole text over the cell
// while the mouse rests on a cell whose text does not fit.
//
// The tip lies over the grid, so the mouse events it receives belong to the
// grid: it hands each one on at the same screen point (a click hides it
// first), and hides when the pointer leaves it. A click on a cell with a
// tip therefore reaches the cell, and moving on to the next cell updates
// the tip.

#include <QLabel>

class CTitleTip : public QLabel {
  Q_OBJECT

 public:
  explicit CTitleTip(QWidget* pGrid);
  // Shows `text` over `rect` (grid client coordinates) when it is wider than
  // the rectangle; otherwise hides.
  void Show(const QRect& rect, const QString& text, const QFont& font);
  void Hide() { hide(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void ForwardToGrid(QMouseEvent* event);
  QWidget* m_pGrid;
};
