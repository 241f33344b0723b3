#pragma once
// What the main frame's menus list beyond their fixed items: the Window
// menu's list of child windows (and the window-list dialog of 14076, which
// shows the same windows), and where a popup gains the machine
// frequency-response item 14135.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace mainframe {

inline constexpr int kCmdFrequencyResponse = 14042;
inline constexpr int kCmdMachineFrequency = 14135;

// One MDI child window as the frame holds it, in creation order.
struct ChildWindow {
  std::uintptr_t frame = 0;  // the child frame
  QString title;             // its caption
};

struct WindowMenuEntry {
  std::uintptr_t frame = 0;
  QString text;          // "&1 caption" ... "&9 caption", then "10 caption" ...
  bool checked = false;  // the active child window
};

// Every child window, numbered from 1 in creation order; the caption's "&"
// doubled so that it shows as written; the active one checked.
std::vector<WindowMenuEntry> WindowMenuEntries(const std::vector<ChildWindow>& windows, std::uintptr_t active);

// The position at which 14135 goes into a popup whose commands are
// `commands` (in order, 0 for a separator, without 14135 itself): directly
// behind 14042 while [SETMACHINERATEMENU] MACHINERATEMENUFLAG is on and the
// toolbar customisation is not running; nothing otherwise or without 14042.
std::optional<std::size_t> MachineFrequencyItemIndex(const std::vector<int>& commands, bool menuFlagOn,
                                                     bool customising);

}  // namespace mainframe
