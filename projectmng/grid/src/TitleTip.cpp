/*
 * Shows a cell's full text in a frameless tool-tip window laid over the grid when the cell is too
 * narrow for it. Show decides whether the tip appears and where. Mouse and wheel events that land
 * on the tip are re-sent to the grid, so the cell underneath still reacts.
 */
#include "TitleTip.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QWheelEvent>

CTitleTip::CTitleTip(QWidget* pGrid) : QLabel(pGrid, Qt::ToolTip | Qt::FramelessWindowHint), m_pGrid(pGrid) {
  setObjectName(QStringLiteral("ZTitleTip"));
  setTextFormat(Qt::PlainText);
  setMargin(0);
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
  setPalette(colours);
}

void CTitleTip::Show(const QRect& rect, const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  // The 4 extra pixels count in the fit test too: a text 98 wide needs 102, so a cell of 100 gets
  // the tip.
  const int width = metrics.horizontalAdvance(text) + 4;
  if (text.isEmpty() || width <= rect.width()) {
    hide();
    return;
  }
  setFont(font);
  setText(text);
  // The tip is a top-level window, so the cell's grid coordinates must become screen coordinates.
  const QPoint topLeft = m_pGrid->mapToGlobal(rect.topLeft());
  setGeometry(topLeft.x(), topLeft.y(), width, std::max(rect.height(), metrics.height()));
  show();
  raise();
}

void CTitleTip::ForwardToGrid(QMouseEvent* event) {
  const QPointF global = event->globalPosition();
  // The event's local position is relative to the tip; the grid needs its own, recomputed from the
  // global one.
  QMouseEvent copy(event->type(), m_pGrid->mapFromGlobal(global), global, event->button(), event->buttons(),
                   event->modifiers());
  QCoreApplication::sendEvent(m_pGrid, &copy);
  event->accept();
}

void CTitleTip::mousePressEvent(QMouseEvent* event) {
  hide();
  ForwardToGrid(event);
}

void CTitleTip::mouseReleaseEvent(QMouseEvent* event) { ForwardToGrid(event); }

void CTitleTip::mouseDoubleClickEvent(QMouseEvent* event) {
  hide();
  ForwardToGrid(event);
}

void CTitleTip::mouseMoveEvent(QMouseEvent* event) { ForwardToGrid(event); }

void CTitleTip::wheelEvent(QWheelEvent* event) {
  hide();
  const QPointF global = event->globalPosition();
  QWheelEvent copy(m_pGrid->mapFromGlobal(global), global, event->pixelDelta(), event->angleDelta(), event->buttons(),
                   event->modifiers(), event->phase(), event->inverted());
  QCoreApplication::sendEvent(m_pGrid, &copy);
  event->accept();
}

void CTitleTip::leaveEvent(QEvent* event) {
  hide();
  QLabel::leaveEvent(event);
}
