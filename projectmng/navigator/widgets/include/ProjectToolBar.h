#pragma once
// CProjectToolBar: the pane's toolbar (resource 17125): the four sorts and
// multi-select. Its button states come from its owner, the pane; when it is
// resized it lays itself out and tells the pane its size
// (WM_PROJECT_TOOLBAR_RESIZED).

#include <QToolBar>

#include <functional>

class QAction;

// WM_PROJECT_TOOLBAR_RESIZED: the toolbar's size to its parent pane.
inline constexpr unsigned int WM_PROJECT_TOOLBAR_RESIZED = 0x506;

class CProjectToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit CProjectToolBar(QWidget* parent);

  // The button of a command, null for one the toolbar does not hold.
  QAction* Button(unsigned int command) const;
  // Button 4 is multi-select.
  QAction* ButtonAt(int index) const;
  // The height of its fixed layout.
  int FixedHeight() const;

  // The pane's command-state update, routed through the owner.
  void OnUpdateCmdUI();
  std::function<void(unsigned int command, QAction* button)> updateState;
  // WM_PROJECT_TOOLBAR_RESIZED to the parent.
  std::function<int(const QSize* size, CProjectToolBar* toolbar)> onResized;

 signals:
  void commandTriggered(unsigned int command);

 protected:
  void resizeEvent(QResizeEvent* event) override;
};
