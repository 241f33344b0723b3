/*
 * Shows the parameter pane's model in a grid inside a dock widget. A rebuild clears and styles the
 * grid, tells the model how much room it has, lets the model fill the grid and then resets the
 * scroll bars. Grid events arrive through the event filter, where a resize leads to a rebuild and
 * a left double click goes to the model. Messages from elsewhere arrive through a router id that
 * lives as long as the pane.
 */
#include "KYR2ViewLogicParaSetDockablePane.h"

#include "GridCtrl.h"
#include "MainFrameMessages.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <atomic>

namespace {

// Pane receiver ids live in a range of their own.
platform::WindowId NextPaneId() {
  static std::atomic<platform::WindowId> next{0x50500000};
  return next++;
}

QWidget* MainWindowWidget(QWidget* from) {
  // A floating dock widget is its own window, so the cast fails there and the main window is
  // searched among the top-level widgets.
  if (auto* main = qobject_cast<QMainWindow*>(from->window())) return main;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* main = qobject_cast<QMainWindow*>(top)) return main;
  }
  return nullptr;
}

}  // namespace

CKYR2ViewLogicParaSetDockablePane::CKYR2ViewLogicParaSetDockablePane(QWidget* parent)
    : QDockWidget(parent), m_nWindowId(NextPaneId()) {
  setObjectName(QStringLiteral("ParamPane"));
  m_grid = new CGridCtrl(this);
  m_grid->setObjectName(QStringLiteral("ParamList"));
  // The model works on the grid, so the grid is made first. On destruction the model goes first,
  // since members are destroyed before QObject deletes the children.
  m_model = std::make_unique<CParaSetPaneModel>(*m_grid);
  m_model->onScroll = [this](int position) { m_grid->SetScrollPos(SB_HORZ, position); };
  m_model->onFocusMainWindow = [this] {
    if (QWidget* main = MainWindowWidget(this)) main->setFocus(Qt::OtherFocusReason);
  };
  setWidget(m_grid);
  m_grid->installEventFilter(this);
  platform::RegisterReceiver(m_nWindowId, this, [this](platform::Message& m) -> std::intptr_t {
    return m.number == kAdjustSizeMessage ? OnAdustSize() : 0;
  });
  CreatList();
}

CKYR2ViewLogicParaSetDockablePane::~CKYR2ViewLogicParaSetDockablePane() {
  // The registered handler captures this, so it must be gone before the pane is.
  platform::UnregisterReceiver(m_nWindowId);
}

bool CKYR2ViewLogicParaSetDockablePane::CreatList() {
  m_grid->DeleteAllItems();
  m_grid->m_crBkColour = parampane::kBackColour;
  m_grid->m_crGridColour = parampane::kGridLineColour;
  SetPanelFont();
  m_model->ResetGrid();
  return true;
}

void CKYR2ViewLogicParaSetDockablePane::SetPanelFont() {
  m_grid->m_pCellFont = GridMainFont(1);
  m_grid->m_pHeaderFont = GridMainFont(1);
}

void CKYR2ViewLogicParaSetDockablePane::SyncClientSize() {
  const QSize size = m_grid->size();
  m_model->SetClientSize(size.width(), size.height());
}

void CKYR2ViewLogicParaSetDockablePane::OnShowData() {
  // Filling the grid can resize it, and that event would lead back here through eventFilter and
  // OnSize. The flag breaks the loop.
  if (m_bRebuilding) return;
  m_bRebuilding = true;
  CreatList();
  SyncClientSize();
  m_model->ShowParams();
  m_grid->ResetScrollBars();
  // The scroll bars exist only now: the selected column again.
  m_model->ShowNowData();
  m_grid->update();
  m_bRebuilding = false;
}

void CKYR2ViewLogicParaSetDockablePane::OnSize() {
  OnShowData();
  platform::PostToMainWindow(WM_RELAYOUT);
}

void CKYR2ViewLogicParaSetDockablePane::ClosePareSetPane() {
  CreatList();
  SyncClientSize();
  m_model->ClosePareSetPane();
  m_grid->ResetScrollBars();
  m_grid->update();
}

std::intptr_t CKYR2ViewLogicParaSetDockablePane::OnAdustSize() {
  if (platform::MainWindow() == 0) return 0;
  const std::intptr_t client = platform::SendToMainWindow(WM_GET_FRAME_CLIENT_WND);
  if (client == 0) return 0;
  auto* main = qobject_cast<QMainWindow*>(MainWindowWidget(this));
  // Only a pane that is too narrow is changed; a wider one keeps the width the user gave it.
  if (width() < parampane::kMinimumPaneWidth && main) {
    main->resizeDocks({this}, {parampane::kMinimumPaneWidth}, Qt::Horizontal);
  }
  return 1;
}

bool CKYR2ViewLogicParaSetDockablePane::PreTranslateMessage(QObject* target, QEvent* event) {
  if (target == m_grid && event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The cell under the pointer becomes the focus cell first, as the click
    // before the double click made it.
    const CCellID cell = m_grid->GetCellFromPt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // A double click outside the cells keeps the old focus cell, and the model is still called.
    if (cell.IsValid()) m_grid->SetFocusCell(cell);
    OnNMDBlickParamList();
    return true;
  }
  return false;
}

bool CKYR2ViewLogicParaSetDockablePane::eventFilter(QObject* watched, QEvent* event) {
  if (PreTranslateMessage(watched, event)) return true;
  if (watched == m_grid && event->type() == QEvent::Resize && !m_bRebuilding) OnSize();
  return QDockWidget::eventFilter(watched, event);
}

// No rebuild is needed here, because the grid's own Resize event triggers it in eventFilter.
void CKYR2ViewLogicParaSetDockablePane::resizeEvent(QResizeEvent* event) { QDockWidget::resizeEvent(event); }

void CKYR2ViewLogicParaSetDockablePane::contextMenuEvent(QContextMenuEvent* event) {
  OnContextMenu();
  // Accepting the event keeps it from reaching the main window, which would show its own dock
  // menu.
  event->accept();
}
