// The child window, its view and its document.

#include "ChildFrame.h"

#include "MainFrameMessages.h"

#include <platform/message_router.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

CKYR2MainView::CKYR2MainView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
}

void CKYR2MainView::SetContent(QWidget* content) {
  m_content = content;
  if (!content) return;
  content->setParent(this);
  content->setGeometry(rect());
  content->show();
}

void CKYR2MainView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
    platform::SendToMainWindow(WM_COPY_GRAPH_IMAGE);
    return;
  }
  QWidget::keyPressEvent(event);
}

// The focus goes on to the node's window, which keeps it.
void CKYR2MainView::focusInEvent(QFocusEvent* event) {
  if (m_content && m_content->focusPolicy() != Qt::NoFocus) {
    m_content->setFocus();
    return;
  }
  QWidget::focusInEvent(event);
}

void CKYR2MainView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_content) m_content->setGeometry(rect());
}

CChildFrame::CChildFrame(CKYR2MainDoc* document, QWidget* parent)
    : QMdiSubWindow(parent), m_document(document), m_view(new CKYR2MainView(this)) {
  setWidget(m_view);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(document ? document->GetTitle() : QString());
}

void CChildFrame::CloseFromFrame() {
  m_closing = true;
  close();
  // The window itself goes later, but its node window goes now: the frame
  // may free the node it shows (a compare node) right after, and a message
  // posted to the node window before that must find no receiver.
  if (QWidget* content = m_view->Content()) {
    m_view->SetContent(nullptr);
    delete content;
  }
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  if (m_closing) {
    QMdiSubWindow::closeEvent(event);
    return;
  }
  event->ignore();
  platform::SendToMainWindow(WM_CLOSE_GRAPH_WINDOW, reinterpret_cast<std::uintptr_t>(this));
}

void CChildFrame::changeEvent(QEvent* event) {
  QMdiSubWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  const bool nowMaximized = isMaximized() && !(change->oldState() & Qt::WindowMaximized);
  if (nowMaximized) platform::PostToMainWindow(WM_RESET_MDI_TABS);
}

void CChildFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->position().y() < m_view->geometry().top()) {
    platform::PostToMainWindow(WM_RESET_MDI_TABS);
    return;
  }
  QMdiSubWindow::mouseDoubleClickEvent(event);
}
