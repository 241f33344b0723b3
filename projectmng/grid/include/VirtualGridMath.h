#pragma once
// The arithmetic of the virtual-scrolling preview grid as pure functions:
// its scroll bars from the kept rectangle and the virtual row count, the new
// scroll position of a WM_VSCROLL code, the check-box moves of Left and
// Right and the toggled image.

#include <optional>
#include <vector>

#include "GridTypes.h"

// WM_VSCROLL codes.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_ENDSCROLL = 8;

// The line and page steps stop this many rows above the scroll maximum, so
// that the ten data rows of the import preview show the file's last lines.
inline constexpr int kVirtualStopRows = 10;

struct ScrollBarSetup {
  int maximum = 0;
  int page = 0;
  bool enabled = false;
  friend bool operator==(const ScrollBarSetup&, const ScrollBarSetup&) = default;
};

struct VirtualScrollBars {
  ScrollBarSetup horz;
  ScrollBarSetup vert;
  friend bool operator==(const VirtualScrollBars&, const VirtualScrollBars&) = default;
};

// Both bars of the virtual grid; nothing when the kept rectangle is empty
// or the fixed part fills it. The virtual height (rows x row height) clamps
// at INT_MAX instead of wrapping.
std::optional<VirtualScrollBars> VirtualScrollBarsOf(const CRect& kept, int virtualRowCount, int rowHeight,
                                                     int fixedColumnWidth, int fixedRowHeight, int virtualWidth);

// The new vertical position of a WM_VSCROLL code: `position` now, `maximum`
// the vertical scroll maximum, `rowHeight` one line, `dataRows` the rows of
// a page, `trackPosition` the thumb's.
int VirtualScrollPosition(int code, int position, int maximum, int rowHeight, int dataRows, int trackPosition);

// The column Left (Right) moves the focus to in a row whose check-box images
// are `images`, from column `column`; `column` itself when there is none.
int CheckBoxColumnLeft(const std::vector<int>& images, int column);
int CheckBoxColumnRight(const std::vector<int>& images, int column);

// The image a toggle gives: 2 for 1, 1 for 2, 4 for 4; nothing otherwise.
std::optional<int> ToggledCheckBoxImage(int image);
