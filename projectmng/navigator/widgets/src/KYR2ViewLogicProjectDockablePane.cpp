/*
 * Joins the toolbar, the tree view and CProjectPaneLogic into one dock pane. Keys, clicks and
 * context menus on the tree pass through eventFilter or the tree's signals to the logic, while
 * menu and toolbar commands meet in OnCommand. The pane itself handles what needs a widget: the
 * rename edit, the layout, and the message, save and attribute dialogs the logic asks for through
 * IPaneUi. Changes in the model refresh the toolbar's button states, which are read from the
 * logic's CommandState.
 */
#include "KYR2ViewLogicProjectDockablePane.h"

#include "ProjectToolBar.h"
#include "TreeEdit.h"
#include "ViewTree.h"

#include "navigator/NavigatorTexts.h"
#include "navigator/NavigatorTypes.h"
#include "navigator/PaneMessages.h"

#include "FileDialogFolders.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewLogicNodeAttributeInfoDlg.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

using navigator::HTREEITEM;

namespace {

// The pane's client: the toolbar at the top, the tree below inset by one
// pixel with a flat frame around it.
class CPaneBody : public QWidget {
 public:
  explicit CPaneBody(QWidget* parent) : QWidget(parent) {}
  // Set by the pane and not owned here; while it is null no frame is painted.
  QWidget* framed = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!framed) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline covers one column and row more than its rectangle. For a tree at x 1 and
    // 98 wide, the rectangle starts at 0 with width 99 and paints columns 0 and 99, just outside
    // the tree.
    painter.drawRect(framed->geometry().adjusted(-1, -1, 0, 0));
  }
};

}  // namespace

CKYR2ViewLogicProjectDockablePane::CKYR2ViewLogicProjectDockablePane(QWidget* parent)
    : QDockWidget(parent), m_logic(std::make_unique<navigator::CProjectPaneLogic>()) {
  setObjectName(QStringLiteral("ProjectPane"));
  m_logic->SetUi(this);
  // The logic gets a function rather than a pointer, so the data manager is looked up when the
  // logic asks for it.
  m_logic->SetDataMngSource([] { return CKYR2ViewLogicControlMng::GetInstance().GetDataMng(); });
  auto* body = new CPaneBody(this);
  m_body = body;
  m_toolBar = new CProjectToolBar(m_body);
  m_tree = new CViewTree(m_logic->Tree(), m_body);
  body->framed = m_tree;
  setWidget(m_body);

  // This must be set before the first UpdateCommandStates below, since the toolbar skips the
  // update without it.
  m_toolBar->updateState = [this](unsigned int command, QAction* button) {
    const navigator::ButtonState state = m_logic->CommandState(command);
    button->setEnabled(state.enabled);
    if (button->isCheckable()) button->setChecked(state.checked);
  };
  m_toolBar->onResized = [this](const QSize* size, CProjectToolBar* toolbar) {
    return OnProjectToolBarSizeChanged(size, toolbar);
  };
  connect(m_toolBar, &CProjectToolBar::commandTriggered, this, [this](unsigned int command) { OnCommand(command); });

  m_tree->installEventFilter(this);
  m_tree->viewport()->installEventFilter(this);
  connect(m_tree, &QTreeView::doubleClicked, this, [this] { m_logic->OnNMDBlickTree(); });
  connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex&) {
    // The item comes from the cursor's position, not from the signal's index; when the cursor is
    // over no item, the selected one stands in.
    HTREEITEM item = m_tree->HitTestCursor();
    if (!item) item = m_logic->GetSelNodeItem();
    const bool renaming = m_logic->Tree().IsRenaming();
    const QString text = m_tree->RenameEdit()->text();
    m_logic->OnNMClickTree(item, text);
    if (renaming && !m_logic->Tree().IsRenaming()) m_tree->EndRename(false);
  });

  navigator::CNavigatorTreeModel* model = &m_logic->Model();
  connect(model, &QAbstractItemModel::dataChanged, this, [this] { UpdateCommandStates(); });
  connect(model, &QAbstractItemModel::rowsInserted, this, [this] { UpdateCommandStates(); });
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateCommandStates(); });
  connect(model, &QAbstractItemModel::modelReset, this, [this] { UpdateCommandStates(); });
  UpdateFont();
  UpdateCommandStates();
  AdjustLayoutEx();
}

CKYR2ViewLogicProjectDockablePane::~CKYR2ViewLogicProjectDockablePane() {
  // The tree is a child widget, deleted by the base class after m_logic has gone. Taking the
  // filters off first keeps its late events out of eventFilter, which uses m_logic.
  m_tree->removeEventFilter(this);
  m_tree->viewport()->removeEventFilter(this);
}

void CKYR2ViewLogicProjectDockablePane::AddProject(const QString& name, int projectId) {
  m_logic->AddProject(name, projectId);
  m_tree->setFocus();
}

void CKYR2ViewLogicProjectDockablePane::UpdateFont() {
  const QFont font = QApplication::font();
  m_tree->setFont(font);
  m_tree->RenameEdit()->setFont(font);
}

void CKYR2ViewLogicProjectDockablePane::UpdateCommandStates() { m_toolBar->OnUpdateCmdUI(); }

// A negative height means the toolbar's own fixed height. With a 200 by 300 body and height 24,
// the tree goes to (1, 25) with size 198 by 274, leaving one pixel on each side for the frame; the
// lower bound of 0 covers a body too small for that.
void CKYR2ViewLogicProjectDockablePane::AdjustLayoutEx(int toolBarHeight) {
  const QRect client = m_body->rect();
  const int height = toolBarHeight >= 0 ? toolBarHeight : m_toolBar->FixedHeight();
  // Resizing the toolbar can call OnProjectToolBarSizeChanged, which places the tree by the fixed
  // height. The tree is therefore placed after it, so that a height passed in prevails.
  m_toolBar->setGeometry(client.x(), client.y(), client.width(), height);
  m_tree->setGeometry(client.x() + 1, client.y() + height + 1, std::max(0, client.width() - 2),
                      std::max(0, client.height() - height - 2));
  // The frame is painted by the body, not the tree, so the body has to be repainted when the tree
  // moves.
  m_body->update();
}

// Moves only the tree. Setting the toolbar's geometry here as well would feed its resize back into
// this method. A missing size or a foreign toolbar gives 0.
int CKYR2ViewLogicProjectDockablePane::OnProjectToolBarSizeChanged(const QSize* size, CProjectToolBar* toolbar) {
  if (!size || !toolbar || toolbar != m_toolBar) return 0;
  const QRect client = m_body->rect();
  const int height = size->height();
  m_tree->setGeometry(client.x() + 1, client.y() + height + 1, std::max(0, client.width() - 2),
                      std::max(0, client.height() - height - 2));
  return 1;
}

void CKYR2ViewLogicProjectDockablePane::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  AdjustLayoutEx();
  navigator::frame::PostRelayout();
}

void CKYR2ViewLogicProjectDockablePane::OnNodeRename() {
  HTREEITEM item = m_logic->GetSelNodeItem();
  if (item) m_tree->BeginRename(item, m_body->rect());
}

void CKYR2ViewLogicProjectDockablePane::OnCommand(unsigned int command) {
  // Renaming needs the tree's edit widget, so it is kept here and not passed to the logic.
  if (command == navigator::ID_NODE_RENAME) {
    OnNodeRename();
  } else {
    m_logic->OnCommand(command);
  }
  UpdateCommandStates();
}

// The edit is a child of the viewport, so a key it ignores goes up to the viewport and arrives
// here. During a rename, Enter commits and Escape cancels; other keys go on to the common
// handling. A false result lets the tree handle the key itself, as it does with Space.
bool CKYR2ViewLogicProjectDockablePane::OnTreeKey(int key) {
  navigator::CViewTreeLogic& tree = m_logic->Tree();
  if (tree.IsRenaming()) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      m_tree->EndRename(true);
      return true;
    }
    if (key == Qt::Key_Escape) {
      m_tree->EndRename(false);
      return true;
    }
  }
  if (key == Qt::Key_F2) {
    OnNodeRename();
    return true;
  }
  const bool taken = m_logic->OnKey(key);
  UpdateCommandStates();
  return taken;
}

bool CKYR2ViewLogicProjectDockablePane::eventFilter(QObject* watched, QEvent* event) {
  const bool onTree = watched == m_tree || watched == m_tree->viewport();
  if (onTree && event->type() == QEvent::KeyPress) {
    return OnTreeKey(static_cast<QKeyEvent*>(event)->key());
  }
  if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      // Only presses on the viewport come here, so the position is already in the coordinates
      // ItemAt expects. A press the logic takes is withheld from the view and changes no selection
      // there.
      const bool taken = m_logic->OnTreeLeftButtonDown(m_tree->ItemAt(mouse->position().toPoint()));
      if (taken) UpdateCommandStates();
      return taken;
    }
  }
  if (onTree && event->type() == QEvent::ContextMenu) {
    auto* menu = static_cast<QContextMenuEvent*>(event);
    // An event delivered to the tree itself has positions relative to the tree, and these are
    // mapped to the viewport first.
    const QPoint pos = watched == m_tree ? m_tree->viewport()->mapFrom(m_tree, menu->pos()) : menu->pos();
    OnContextMenu(pos, menu->reason() == QContextMenuEvent::Keyboard);
    return true;
  }
  return QDockWidget::eventFilter(watched, event);
}

QMenu* CKYR2ViewLogicProjectDockablePane::BuildContextMenu(HTREEITEM item) {
  const auto plan = m_logic->ContextMenuFor(item);
  if (!plan) return nullptr;
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("menu%1").arg(plan->menu));
  for (const navigator::MenuCommand& command : plan->commands) {
    // Id 0 marks a separator. For the others the id is stored as the action's data, from which
    // OnContextMenu reads the chosen command.
    if (command.id == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(navigator::NavText(command.id));
    action->setData(command.id);
    action->setEnabled(command.enabled);
  }
  return menu;
}

void CKYR2ViewLogicProjectDockablePane::OnContextMenu(const QPoint& viewportPos, bool keyboard) {
  HTREEITEM item = nullptr;
  QPoint at;
  if (keyboard) {
    item = m_logic->GetSelNodeItem();
    const QRect rect = m_tree->ItemRect(item);
    // From the keyboard the menu opens below the selected item, moved right by its depth: with an
    // indentation of 20 and a rectangle starting at 40, a child item gives x 100 and a root 60.
    const int indents = item && item->Parent ? 3 : 1;
    at = QPoint(rect.left() + indents * m_tree->indentation(), rect.bottom());
  } else {
    item = m_tree->ItemAt(viewportPos);
    if (!item) return;
    // OnCommand carries no item, so the one under the mouse is selected before its menu is built
    // and run.
    m_logic->SelectPrjNode(item);
    at = viewportPos;
  }
  // The menu also has the pane as its parent; deleting it here takes it off the parent's list, so
  // it is not deleted twice.
  std::unique_ptr<QMenu> menu(BuildContextMenu(item));
  if (!menu) return;
  QAction* chosen = menu->exec(m_tree->viewport()->mapToGlobal(at));
  if (chosen) OnCommand(chosen->data().toUInt());
}

int CKYR2ViewLogicProjectDockablePane::MessageBox(const QString& text, unsigned int style) {
  QMessageBox box(this);
  // Plain text keeps characters such as < in a name from being read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setWindowTitle(QApplication::applicationDisplayName());
  // Bits 4 to 7 of the style choose the icon and bits 0 to 3 the buttons. Any button set other
  // than kMbOkCancel shows OK alone, and any answer other than OK is returned as 2.
  switch (style & 0xF0) {
    case navigator::kMbIconError: box.setIcon(QMessageBox::Critical); break;
    case navigator::kMbIconInformation: box.setIcon(QMessageBox::Information); break;
    case 0x30: box.setIcon(QMessageBox::Warning); break;
    case 0x20: box.setIcon(QMessageBox::Question); break;
    default: break;
  }
  const bool okCancel = (style & 0xF) == navigator::kMbOkCancel;
  box.setStandardButtons(okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok ? navigator::kIdOk : 2;
}

QString CKYR2ViewLogicProjectDockablePane::SaveFileName(const QString& title, const QString& filter,
                                                        const QString& defaultName, const QString& defaultSuffix,
                                                        bool dataFolder) {
  CKYR2ViewDataMng* mng = m_logic->DataManager();
  const std::optional<datamng::FileDialogStart> start = datamng::FileDialogStartFolder(mng, dataFolder);
  // An empty result stands both for having no start folder and for a cancelled dialog.
  if (!start) return {};
  QFileDialog dialog(this, title, start->folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QString suffix = defaultSuffix;
  // One leading dot is dropped, so ".txt" becomes "txt".
  if (suffix.startsWith(u'.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  dialog.selectFile(defaultName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString chosen = dialog.selectedFiles().constFirst();
  // Reported only after a file was accepted, with the same start the dialog was opened from.
  datamng::FileDialogAccepted(mng, *start, chosen);
  return chosen;
}

int CKYR2ViewLogicProjectDockablePane::ShowAttributeDialog(CKYR2ViewOneTimeAdjustData& node) {
  CKYR2ViewLogicNodeAttributeInfoDlg dialog(this);
  // The node is handed over by address, so it must outlive the dialog, which ends with this call.
  dialog.SetOneTimeAdjustData(&node);
  return dialog.DoModal();
}
