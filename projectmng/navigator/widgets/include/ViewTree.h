#pragma once
// CViewTree: the tree control of the project tree pane, a QTreeView over
// the pane's tree model with the images of bitmap 17001, the in-place
// rename edit, and Space toggling a check in multi-select mode. Its
// behaviour is CViewTreeLogic's; this class shows it and reports the
// user's expanding and selecting back to the model.

#include "navigator/TreeModel.h"
#include "navigator/ViewTreeLogic.h"

#include <QIcon>
#include <QIdentityProxyModel>
#include <QTreeView>

#include <vector>

class CTreeEdit;

// The tree's items with the icon of their image.
class CTreeImageModel : public QIdentityProxyModel {
  Q_OBJECT

 public:
  CTreeImageModel(std::vector<QIcon> images, QObject* parent);
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<QIcon> m_images;
};

class CViewTree : public QTreeView {
  Q_OBJECT

 public:
  CViewTree(navigator::CViewTreeLogic& logic, QWidget* parent);
  ~CViewTree() override;

  navigator::CViewTreeLogic& Logic() { return m_logic; }
  CTreeEdit* RenameEdit() const { return m_edit; }

  // The six 16-pixel images of bitmap 17001 (mask 0xFF00FF); drawn plain
  // when the bitmap is missing.
  static std::vector<QIcon> LoadTreeImages();

  navigator::HTREEITEM ItemAt(const QPoint& pos) const;
  QRect ItemRect(navigator::HTREEITEM item) const;
  // The item under the current cursor position.
  navigator::HTREEITEM HitTestCursor() const;
  int IsPointOnLastEdited() const;

  // Starts a rename over the item's text, the edit's right edge at most two
  // pixels left of limit's; 1 when started.
  int BeginRename(navigator::HTREEITEM item, const QRect& limit);
  // Ends the rename with the edit's text (commit) or without.
  void EndRename(bool commit);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  QModelIndex ViewIndex(navigator::HTREEITEM item) const;

  navigator::CViewTreeLogic& m_logic;
  CTreeImageModel* m_imageModel = nullptr;
  CTreeEdit* m_edit = nullptr;
};
