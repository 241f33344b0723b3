#include "TitleTip.h"

#include <QFontMetrics>

CTitleTip::CTitleTip(QWidget* pGrid) : QLabel(pGrid, Qt::ToolTip | Qt::FramelessWindowHint), m_pGrid(pGrid) {
  setObjectName(QStringLiteral("ZTitleTip"));
  setTextFormat(Qt::PlainText);
  setMargin(0);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
  setPalette(colours);
}

void CTitleTip::Show(const QRect& rect, const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(text) + 4;
  if (text.isEmpty() || width <= rect.width()) {
    hide();
    return;
  }
  setFont(font);
  setText(text);
  const QPoint topLeft = m_pGrid->mapToGlobal(rect.topLeft());
  setGeometry(topLeft.x(), topLeft.y(), width, std::max(rect.height(), metrics.height()));
  show();
  raise();
}
