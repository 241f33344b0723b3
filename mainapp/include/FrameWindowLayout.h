#pragma once
// The main frame's window arithmetic without widgets: which child window
// goes to make room for a new one, where the frame's own tiling puts the
// child windows, and the one-shot widths of the two panes.

#include "MainFrameParts.h"

#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

namespace mainframe {

// A new node window first closes one when this many are open.
inline constexpr std::size_t kGraphWindowLimit = 16;
inline constexpr int kProjectPaneWidth = 200;
inline constexpr int kParamPaneWidth = 245;
inline constexpr int kPaneSizingMinFrameWidth = 300;

// The index of the record to close before a new window opens: with
// kGraphWindowLimit or more records the oldest whose child frame is not
// a compare window; nothing otherwise (compare windows never close for room).
std::optional<std::size_t> WindowToCloseForRoom(const std::vector<GraphWindowRecord>& records,
                                                const std::vector<std::uintptr_t>& compareFrames);

enum class TileMode { SideBySide, Stacked };

// The frame's own tiling: one rectangle per child, in record order; an
// iconic child gets none (an empty rectangle) and keeps its place. The
// non-iconic children share the client width (side by side) or height
// (stacked) equally, the height less one minimised window's height when
// some child is iconic. Nothing (an empty list) when every child is iconic.
std::vector<QRect> TileRects(const QRect& client, const std::vector<bool>& iconic, TileMode mode,
                             int minimizedHeight);

// The pane widths set once, on the first size event of a frame at least
// kPaneSizingMinFrameWidth wide; a pane that is not docked then keeps its
// turn for a later event.
class PaneSizing {
 public:
  struct Widths {
    std::optional<int> project;
    std::optional<int> param;
  };
  Widths OnSize(int frameWidth, bool projectDocked, bool paramDocked);
  bool ProjectPending() const { return m_projectPending; }
  bool ParamPending() const { return m_paramPending; }

 private:
  bool m_projectPending = true;
  bool m_paramPending = true;
};

}  // namespace mainframe
