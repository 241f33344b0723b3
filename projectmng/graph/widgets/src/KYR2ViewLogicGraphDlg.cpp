/*
 * Embeds the logic graph view in a parent widget and passes mouse input on to it.
 * PreTranslateMessage sees events first, gives the parent the focus on a left press, turns a right
 * press into a context menu event for the parent, then lets the base class continue.
 */
#include "KYR2ViewLogicGraphDlg.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

CKYR2ViewLogicGraphDlg::CKYR2ViewLogicGraphDlg(QWidget* parent) : CKYR2ViewLogicGraphDlg(kTemplateId, parent) {}

CKYR2ViewLogicGraphDlg::CKYR2ViewLogicGraphDlg(unsigned int templateId, QWidget* parent)
    : CKYR2ViewGraphBasicDlg(templateId, parent) {
  if (parent) setWindowFlags(Qt::Widget);
  setContextMenuPolicy(Qt::PreventContextMenu);  // the right button is handled below
}

CKYR2ViewLogicGraphDlg::~CKYR2ViewLogicGraphDlg() = default;

void CKYR2ViewLogicGraphDlg::OnContextMenu(const QPoint& screenPoint) {
  QWidget* parent = parentWidget();
  if (!parent) return;
  // The event can live on the stack because sendEvent returns only after the parent has handled
  // it.
  QContextMenuEvent event(QContextMenuEvent::Mouse, parent->mapFromGlobal(screenPoint), screenPoint);
  QCoreApplication::sendEvent(parent, &event);
}

bool CKYR2ViewLogicGraphDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (!event) return false;
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && parentWidget()) parentWidget()->setFocus(Qt::MouseFocusReason);
    if (mouse->button() == Qt::RightButton) OnContextMenu(mouse->globalPosition().toPoint());
  }
  return CKYR2ViewGraphBasicDlg::PreTranslateMessage(target, event);
}

// Accepting the key without acting on it keeps Qt from propagating it to the parent widget.
void CKYR2ViewLogicGraphDlg::keyPressEvent(QKeyEvent* event) { event->accept(); }
