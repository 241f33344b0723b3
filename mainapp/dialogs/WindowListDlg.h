#pragma once
// CWindowListDlg: the window list of the main frame (command 14076): every
// child window in creation order, the active one selected. "Activate" (or
// a double click) ends the dialog with IDOK and the chosen window in
// Chosen(); "Close window" closes the chosen window through the frame and
// lists what is left; Cancel ends it with nothing chosen.

#include "FrameMenus.h"
#include "lang/BaseDialog.h"

#include <functional>
#include <vector>

class QListWidget;
class QPushButton;

class CWindowListDlg : public CBaseDialog {
 public:
  struct Frame {
    // The child windows as they are now.
    std::function<std::vector<mainframe::ChildWindow>()> windows;
    std::uintptr_t active = 0;
    // Closes one child window (the frame may ask first and keep it).
    std::function<void(std::uintptr_t)> close;
  };

  explicit CWindowListDlg(Frame frame, QWidget* parent = nullptr);

  void OnOK() override;
  std::uintptr_t Chosen() const { return m_chosen; }
  QListWidget* List() const { return m_list; }

 private:
  void CloseChosenWindow();
  void Refill(std::uintptr_t select);
  std::uintptr_t Selected() const;

  Frame m_frame;
  QListWidget* m_list = nullptr;
  QPushButton* m_activate = nullptr;
  QPushButton* m_closeWindow = nullptr;
  std::uintptr_t m_chosen = 0;
};
