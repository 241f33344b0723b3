/*
 * Builds a fixed row of five buttons with icons drawn in code and turns each click into
 * commandTriggered with the button's command number. That number is kept as the action's data,
 * which is how Button finds an action and how OnUpdateCmdUI tells the owner which state to set.
 * The owner supplies updateState and onResized; without them the toolbar works but reports nothing
 * through them.
 */
#include "ProjectToolBar.h"

#include "navigator/NavigatorTexts.h"
#include "navigator/NavigatorTypes.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

namespace {

// The order here is the order on the toolbar and the index for ButtonAt: multi-select, the last,
// is 4.
constexpr unsigned int kButtons[] = {navigator::ID_SORT_TEXT_UP, navigator::ID_SORT_TEXT_DOWN,
                                     navigator::ID_SORT_TIME_UP, navigator::ID_SORT_TIME_DOWN,
                                     navigator::ID_MULTI_SELECT};

// A 16-pixel picture of a button: a name sort shows "A" over "Z" (or the
// other way), a time sort a clock face, each with its arrow; multi-select
// two check boxes.
QIcon ButtonIcon(unsigned int command) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, false);
  QFont font = p.font();
  font.setPixelSize(7);
  font.setBold(true);
  p.setFont(font);
  const bool down = command == navigator::ID_SORT_TEXT_DOWN || command == navigator::ID_SORT_TIME_DOWN;
  p.setPen(QColor(0x20, 0x20, 0x20));
  if (command == navigator::ID_SORT_TEXT_UP || command == navigator::ID_SORT_TEXT_DOWN) {
    p.drawText(QRect(0, 0, 9, 8), Qt::AlignCenter, down ? QStringLiteral("Z") : QStringLiteral("A"));
    p.drawText(QRect(0, 8, 9, 8), Qt::AlignCenter, down ? QStringLiteral("A") : QStringLiteral("Z"));
  } else if (command == navigator::ID_SORT_TIME_UP || command == navigator::ID_SORT_TIME_DOWN) {
    p.drawEllipse(1, 4, 8, 8);
    p.drawLine(5, 8, 5, 5);
    p.drawLine(5, 8, 7, 8);
  }
  if (command == navigator::ID_MULTI_SELECT) {
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 7, 7);
    p.drawRect(7, 7, 7, 7);
    p.setPen(QPen(QColor(0x10, 0x70, 0x10), 2));
    p.drawLine(9, 10, 10, 12);
    p.drawLine(10, 12, 13, 8);
  } else {
    p.setPen(QPen(QColor(0x10, 0x40, 0xA0), 1));
    // All sorts share the shaft from y 2 to y 13; the arrowhead sits at y 13 for a descending sort
    // and at y 2 for an ascending one.
    p.drawLine(12, 2, 12, 13);
    if (down) {
      p.drawLine(10, 11, 12, 13);
      p.drawLine(14, 11, 12, 13);
    } else {
      p.drawLine(10, 4, 12, 2);
      p.drawLine(14, 4, 12, 2);
    }
  }
  // The painter must finish before the pixmap is copied into the icon.
  p.end();
  return QIcon(pixmap);
}

}  // namespace

CProjectToolBar::CProjectToolBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("toolbar%1").arg(navigator::kToolBarResource));
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(16, 16));
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (unsigned int command : kButtons) {
    QAction* action = addAction(ButtonIcon(command), navigator::NavText(command));
    action->setData(command);
    action->setToolTip(navigator::NavText(command));
    action->setCheckable(command == navigator::ID_MULTI_SELECT);
    // The signal is triggered, not toggled, because setChecked in the owner's state update emits
    // toggled and would send the command again.
    connect(action, &QAction::triggered, this, [this, command] { emit commandTriggered(command); });
  }
}

QAction* CProjectToolBar::Button(unsigned int command) const {
  for (QAction* action : actions()) {
    if (action->data().toUInt() == command) return action;
  }
  return nullptr;
}

QAction* CProjectToolBar::ButtonAt(int index) const {
  const QList<QAction*> all = actions();
  return index >= 0 && index < all.size() ? all[index] : nullptr;
}

int CProjectToolBar::FixedHeight() const { return sizeHint().height(); }

void CProjectToolBar::OnUpdateCmdUI() {
  if (!updateState) return;
  for (QAction* action : actions()) updateState(action->data().toUInt(), action);
}

void CProjectToolBar::resizeEvent(QResizeEvent* event) {
  QToolBar::resizeEvent(event);
  // The height reported is the fixed one, not the event's, so the owner places the tree the same
  // way whatever height the toolbar was given. The size is a local and valid only during the call.
  const QSize size(event->size().width(), FixedHeight());
  if (onResized) onResized(&size, this);
}
