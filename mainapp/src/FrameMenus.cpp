// The Window menu's list of child windows and the place of 14135 in a popup.

#include "FrameMenus.h"

#include <algorithm>

namespace mainframe {

std::vector<WindowMenuEntry> WindowMenuEntries(const std::vector<ChildWindow>& windows, std::uintptr_t active) {
  std::vector<WindowMenuEntry> entries;
  entries.reserve(windows.size());
  for (std::size_t i = 0; i < windows.size(); ++i) {
    QString caption = windows[i].title;
    caption.replace(QStringLiteral("&"), QStringLiteral("&&"));
    // Only the first nine have a one-key mnemonic.
    const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QString::number(i + 1);
    entries.push_back({windows[i].frame, number + QStringLiteral(" ") + caption, windows[i].frame == active && active != 0});
  }
  return entries;
}

std::optional<std::size_t> MachineFrequencyItemIndex(const std::vector<int>& commands, bool menuFlagOn,
                                                     bool customising) {
  if (!menuFlagOn || customising) return std::nullopt;
  const auto found = std::find(commands.begin(), commands.end(), kCmdFrequencyResponse);
  if (found == commands.end()) return std::nullopt;
  return static_cast<std::size_t>(found - commands.begin()) + 1;
}

}  // namespace mainframe
