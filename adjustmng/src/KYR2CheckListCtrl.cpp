/*
 * Draws a check list as a header band with text rows below it, taking columns, images and cell
 * texts from the model at each paint. A left click in the header is turned into a column number
 * and given to the model, and the widget repaints when the model reports a change. InitCheckHeader
 * loads the header images and has the model set up its columns. The widget holds no cell texts
 * itself, so whoever changes the model elsewhere must call update().
 */
#include "KYR2CheckListCtrl.h"

#include <QMouseEvent>
#include <QPainter>

#include "lang/ResourceBitmap.h"

using namespace adjustmng;

CKYR2CheckListCtrl::CKYR2CheckListCtrl(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
}

CKYR2CheckListCtrl::~CKYR2CheckListCtrl() = default;

void CKYR2CheckListCtrl::InitCheckHeader(int columns) {
  // The strip is loaded once and kept. If loading fails the list stays empty, the next call tries
  // again, and the header is painted without images.
  if (m_images.isEmpty()) {
    const QImage strip = lang::LoadBitmap(kCheckListBitmap, kCheckListMask);
    if (!strip.isNull()) m_images = lang::SplitStrip(strip, kCheckListImageWidth);
  }
  m_model->InitCheckHeader(columns);
  update();
}

// Each column covers its left edge but not its right: with widths 20 and 80, x = 19 is column 0
// and x = 20 is column 1. Beyond the last column the result is -1, which the click path hands on
// to the model.
int CKYR2CheckListCtrl::HeaderItemAt(int x) const {
  int left = 0;
  for (int c = 0; c < m_model->ColumnCount(); ++c) {
    const int width = m_model->ColumnAt(c).width;
    if (x >= left && x < left + width) return c;
    left += width;
  }
  return -1;
}

void CKYR2CheckListCtrl::OnHeaderItemClick(int column) {
  if (m_model->OnHeaderItemClick(column)) update();
}

void CKYR2CheckListCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && event->position().y() < kHeaderHeight)
    OnHeaderItemClick(HeaderItemAt(static_cast<int>(event->position().x())));
  QWidget::mousePressEvent(event);
}

void CKYR2CheckListCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor line(192, 192, 192);
  int left = 0;
  for (int c = 0; c < m_model->ColumnCount(); ++c) {
    const CCheckListModel::Column& column = m_model->ColumnAt(c);
    const QRect header(left, 0, column.width, kHeaderHeight);
    painter.fillRect(header, palette().color(QPalette::Button));
    painter.setPen(line);
    painter.drawRect(header.adjusted(0, 0, -1, -1));
    QRect textRect = header.adjusted(3, 0, -3, 0);
    // An image index outside the list, such as -1, means that the title is drawn without an image.
    if (column.image >= 0 && column.image < m_images.size()) {
      const QImage& image = m_images[column.image];
      painter.drawImage(header.left() + 3, (kHeaderHeight - image.height()) / 2, image);
      // Moves the title clear of the image with 3 pixels on either side: a 16 pixel image starts
      // the text 22 pixels into the column.
      textRect.setLeft(header.left() + 3 + image.width() + 3);
    }
    painter.setPen(palette().color(QPalette::ButtonText));
    // Format 2 centres, 1 aligns right and other values align left; the cells below use the same
    // alignment as their header.
    const Qt::Alignment align = column.format == 2 ? Qt::AlignCenter
                                : column.format == 1 ? (Qt::AlignRight | Qt::AlignVCenter)
                                                     : (Qt::AlignLeft | Qt::AlignVCenter);
    painter.drawText(textRect, align, painter.fontMetrics().elidedText(column.title, Qt::ElideRight, textRect.width()));
    for (int r = 0; r < m_model->RowCount(); ++r) {
      const QRect cell(left, kHeaderHeight + r * kRowHeight, column.width, kRowHeight);
      painter.setPen(line);
      painter.drawRect(cell.adjusted(0, 0, -1, -1));
      painter.setPen(palette().color(QPalette::Text));
      const QRect inner = cell.adjusted(3, 0, -3, 0);
      painter.drawText(inner, align,
                       painter.fontMetrics().elidedText(m_model->GetItemText(r, c), Qt::ElideRight, inner.width()));
    }
    left += column.width;
  }
}
