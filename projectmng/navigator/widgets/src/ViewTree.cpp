/*
 * Shows the navigator model through an identity proxy that adds the icons, so indexes exist in two
 * forms: ViewIndex maps an item to the view's, and mapToSource leads back. The model asks for
 * expanding and selecting by signal, and the view reports the user's own through the FromView
 * setters. For a rename the logic decides whether it may start and what the name becomes, while
 * this class places, shows and hides the edit.
 */
#include "ViewTree.h"

#include "TreeEdit.h"

#include "navigator/NavigatorTypes.h"

#include <lang/ResourceBitmap.h>

#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

using navigator::CNavigatorTreeModel;
using navigator::HTREEITEM;

CTreeImageModel::CTreeImageModel(std::vector<QIcon> images, QObject* parent)
    : QIdentityProxyModel(parent), m_images(std::move(images)) {}

QVariant CTreeImageModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DecorationRole) return QIdentityProxyModel::data(index, role);
  const int image = QIdentityProxyModel::data(index, CNavigatorTreeModel::ImageRole).toInt();
  // An image number without a picture gives no icon.
  if (image < 0 || image >= static_cast<int>(m_images.size())) return {};
  return m_images[static_cast<std::size_t>(image)];
}

std::vector<QIcon> CViewTree::LoadTreeImages() {
  std::vector<QIcon> icons;
  const QImage strip = lang::LoadBitmap(navigator::kTreeBitmap, navigator::kTreeBitmapMask);
  if (!strip.isNull()) {
    for (const QImage& frame : lang::SplitStrip(strip, 16)) icons.emplace_back(QPixmap::fromImage(frame));
  }
  // A missing picture still shows a distinct mark per image.
  while (static_cast<int>(icons.size()) < navigator::kImageCount) {
    QPixmap plain(16, 16);
    plain.fill(Qt::transparent);
    QPainter painter(&plain);
    painter.setPen(Qt::darkGray);
    painter.drawRect(2, 2, 11, 11);
    painter.drawText(plain.rect(), Qt::AlignCenter, QString::number(icons.size()));
    painter.end();
    icons.emplace_back(plain);
  }
  return icons;
}

CViewTree::CViewTree(navigator::CViewTreeLogic& logic, QWidget* parent) : QTreeView(parent), m_logic(logic) {
  m_imageModel = new CTreeImageModel(LoadTreeImages(), this);
  // The source is set before the connections below. Qt calls slots in the order they were
  // connected, so the proxy has already taken in a row change when these handlers map its indexes.
  m_imageModel->setSourceModel(&m_logic.Model());
  setModel(m_imageModel);
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setUniformRowHeights(true);
  setIconSize(QSize(16, 16));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setExpandsOnDoubleClick(false);
  setContextMenuPolicy(Qt::CustomContextMenu);
  // As a child of the viewport, the edit shares the coordinates of ItemRect and scrolls with no
  // mapping of its own.
  m_edit = new CTreeEdit(viewport());
  connect(m_edit, &CTreeEdit::editEnded, this, [this] { EndRename(true); });

  CNavigatorTreeModel* model = &m_logic.Model();
  connect(model, &CNavigatorTreeModel::expansionRequested, this,
          [this](HTREEITEM item, bool expanded) { setExpanded(ViewIndex(item), expanded); });
  connect(model, &CNavigatorTreeModel::selectionRequested, this, [this](HTREEITEM item) {
    const QModelIndex at = ViewIndex(item);
    if (at.isValid()) {
      setCurrentIndex(at);
      scrollTo(at);
    } else {
      // Both are cleared, because the current index would otherwise remain after the selection is
      // gone.
      clearSelection();
      selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    }
  });
  // After a model reset or a new row the view's expanded state follows the items'.
  connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
    for (int row = first; row <= last; ++row) {
      HTREEITEM item = m_logic.Model().ItemOf(m_logic.Model().index(row, 0, parent));
      if (item && item->Expanded) setExpanded(ViewIndex(item), true);
    }
  });
  connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
    m_logic.Walk(m_logic.Model().GetRootItem(), [this](HTREEITEM item) {
      // Setting the state can emit expanded or collapsed, which only writes the same value back to
      // the item.
      setExpanded(ViewIndex(item), item->Expanded);
      return true;
    });
  });
  connect(this, &QTreeView::expanded, this,
          [this](const QModelIndex& at) { m_logic.Model().SetExpandedFromView(m_logic.Model().ItemOf(m_imageModel->mapToSource(at)), true); });
  connect(this, &QTreeView::collapsed, this,
          [this](const QModelIndex& at) { m_logic.Model().SetExpandedFromView(m_logic.Model().ItemOf(m_imageModel->mapToSource(at)), false); });
}

CViewTree::~CViewTree() = default;

QModelIndex CViewTree::ViewIndex(HTREEITEM item) const {
  return m_imageModel->mapFromSource(m_logic.Model().IndexOf(item));
}

HTREEITEM CViewTree::ItemAt(const QPoint& pos) const {
  return m_logic.Model().ItemOf(m_imageModel->mapToSource(indexAt(pos)));
}

QRect CViewTree::ItemRect(HTREEITEM item) const { return visualRect(ViewIndex(item)); }

HTREEITEM CViewTree::HitTestCursor() const { return ItemAt(viewport()->mapFromGlobal(QCursor::pos())); }

int CViewTree::IsPointOnLastEdited() const {
  // Without the first test, a cursor over empty space would match a missing last item, null
  // against null.
  return m_logic.LastItem() && HitTestCursor() == m_logic.LastItem() ? 1 : 0;
}

void CViewTree::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  m_logic.Model().SetSelectedFromView(m_logic.Model().ItemOf(m_imageModel->mapToSource(current)));
}

int CViewTree::BeginRename(HTREEITEM item, const QRect& limit) {
  QRect text = ItemRect(item);
  // The item's rectangle includes the icon; the edit starts 4 pixels after it. An item with no
  // visible rectangle makes the logic refuse the rename.
  if (text.isValid()) text.setLeft(text.left() + iconSize().width() + 4);
  const auto base = m_logic.BeginRename(item, text.isValid());
  if (!base) return 0;
  m_edit->setText(*base);
  m_edit->selectAll();
  QRect place = text.adjusted(0, -1, 0, 1);
  // The limit is in the parent's coordinates and is mapped to the viewport. For text from 40 to 80
  // and a base name 50 wide, the edit wants to end at 40 + 50 + 16 = 106, but with a limit of 90
  // it ends there.
  const int right = viewport()->mapFrom(parentWidget(), limit.topRight()).x() - 2;
  place.setRight(std::min(std::max(place.right(), place.left() + fontMetrics().horizontalAdvance(*base) + 16), right));
  m_edit->setGeometry(place);
  m_edit->show();
  m_edit->setFocus();
  return 1;
}

void CViewTree::EndRename(bool commit) {
  if (!m_logic.IsRenaming()) return;
  const QString text = m_edit->text();
  // The edit is hidden before the logic ends the rename, so that the focus it loses does not raise
  // editEnded, which would commit a cancelled rename.
  m_edit->hide();
  m_logic.EndRename(commit, text);
  m_edit->clear();
  setFocus();
}

void CViewTree::keyPressEvent(QKeyEvent* event) {
  // Outside multi-select mode OnSpaceKey returns false and Space keeps its usual meaning in the
  // view.
  if (event->key() == Qt::Key_Space && m_logic.OnSpaceKey()) {
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}
