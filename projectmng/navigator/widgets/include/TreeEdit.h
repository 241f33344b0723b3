#pragma once
// CTreeEdit: the tree's in-place rename edit, at most 32 characters. It
// ends the rename when it loses the focus to anything but itself and when a
// Windows key is pressed; Tab is swallowed.

#include <QLineEdit>

class CTreeEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kMaxChars = 32;
  explicit CTreeEdit(QWidget* parent);

 signals:
  // WM_TREE_EDIT_END: the parent tree commits the rename.
  void editEnded();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};
