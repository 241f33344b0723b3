// The main frame's window arithmetic.

#include "FrameWindowLayout.h"

#include <algorithm>

namespace mainframe {

// Works out window places and sizes from plain values, without touching a window.
// WindowToCloseForRoom picks the first graph window that is not a compare window once the limit is
// reached, and TileRects divides the client area; neither keeps state. PaneSizing does: it
// remembers which pane still waits for its first width.
std::optional<std::size_t> WindowToCloseForRoom(const std::vector<GraphWindowRecord>& records,
                                                const std::vector<std::uintptr_t>& compareFrames) {
  if (records.size() < kGraphWindowLimit) return std::nullopt;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const bool compare = std::find(compareFrames.begin(), compareFrames.end(), records[i].ChildFrame) !=
                         compareFrames.end();
    if (!compare) return i;
  }
  // No result also means that every window is a compare window, not only that there is room.
  return std::nullopt;
}

std::vector<QRect> TileRects(const QRect& client, const std::vector<bool>& iconic, TileMode mode,
                             int minimizedHeight) {
  const auto shown = static_cast<int>(std::count(iconic.begin(), iconic.end(), false));
  // Besides ending early, this keeps the divisions by shown below from dividing by zero.
  if (shown == 0) return {};
  const bool someIconic = shown != static_cast<int>(iconic.size());
  const int height = client.height() - (someIconic ? minimizedHeight : 0);
  // There is one rectangle per window, so indexes match the input; minimized windows keep a null
  // rectangle.
  std::vector<QRect> rects(iconic.size());
  int place = 0;
  for (std::size_t i = 0; i < iconic.size(); ++i) {
    if (iconic[i]) continue;
    if (mode == TileMode::SideBySide) {
      // Whole pixels only: a width of 1000 for three windows gives 333 each at offsets 0, 333 and
      // 666, with one pixel left over.
      const int width = client.width() / shown;
      rects[i] = QRect(client.left() + place * width, client.top(), width, height);
    } else {
      const int share = height / shown;
      rects[i] = QRect(client.left(), client.top() + place * share, client.width(), share);
    }
    ++place;
  }
  return rects;
}

PaneSizing::Widths PaneSizing::OnSize(int frameWidth, bool projectDocked, bool paramDocked) {
  Widths widths;
  // A frame still too narrow leaves both flags pending, so a later size can apply the widths.
  if (frameWidth < kPaneSizingMinFrameWidth) return widths;
  // Each width is handed out once, so later resizing does not override the user; an undocked pane
  // stays pending.
  if (m_projectPending && projectDocked) {
    widths.project = kProjectPaneWidth;
    m_projectPending = false;
  }
  if (m_paramPending && paramDocked) {
    widths.param = kParamPaneWidth;
    m_paramPending = false;
  }
  return widths;
}

}  // namespace mainframe
