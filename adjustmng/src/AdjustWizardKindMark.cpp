/*
 * Paints a downward arrow, a stem with a filled head, in the palette's dark colour for the enabled
 * or disabled state. Mouse events pass through it.
 */
#include "AdjustWizardKindMark.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

CAdjustWizardKindMark::CAdjustWizardKindMark(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CAdjustWizardKindMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Dark);
  const qreal middle = width() / 2.0;
  // Limited by both dimensions so the head fits: 20 wide and 30 high gives 10.
  const qreal head = std::min<qreal>(height() / 2.0, width() / 2.0);
  painter.setPen(QPen(colour, 2));
  painter.drawLine(QPointF(middle, 1), QPointF(middle, height() - head));
  QPainterPath arrow;
  arrow.moveTo(middle - head, height() - head);
  arrow.lineTo(middle + head, height() - head);
  arrow.lineTo(middle, height());
  arrow.closeSubpath();
  painter.fillPath(arrow, colour);
}
