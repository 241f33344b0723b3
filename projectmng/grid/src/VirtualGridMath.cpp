/*
 * Holds the grid's arithmetic without any widget or state: scroll bar ranges, the position after a
 * scroll command, and the check box column and image that follow the current ones. Each function
 * works from its arguments alone, and an optional result is empty when there is nothing to apply.
 */
#include "VirtualGridMath.h"

#include <algorithm>
#include <climits>

std::optional<VirtualScrollBars> VirtualScrollBarsOf(const CRect& kept, int virtualRowCount, int rowHeight,
                                                     int fixedColumnWidth, int fixedRowHeight, int virtualWidth) {
  if (kept.IsRectEmpty()) return std::nullopt;
  // No bars when the fixed column or fixed row leaves no room for scrolling cells.
  if (kept.left + fixedColumnWidth >= kept.right || kept.top + fixedRowHeight >= kept.bottom) return std::nullopt;
  const int width = kept.Width();
  const int height = kept.Height();
  // Multiplied in 64 bits, since row count times row height can exceed an int.
  const long long virtualHeight =
      std::clamp<long long>(static_cast<long long>(virtualRowCount) * rowHeight, INT_MIN, INT_MAX);
  VirtualScrollBars bars;
  bars.horz.maximum = virtualWidth - fixedColumnWidth;
  // With width 300, fixed column 40 and virtual width 500, the maximum is 460 and the page
  // min(243, 460) = 243.
  bars.horz.page = std::min(width - fixedColumnWidth - 17, bars.horz.maximum);
  bars.horz.enabled = width - 18 < virtualWidth;
  bars.vert.maximum = static_cast<int>(std::max<long long>(virtualHeight - fixedRowHeight, INT_MIN));
  bars.vert.page = std::min(height - fixedRowHeight - 18, bars.vert.maximum);
  bars.vert.enabled = height - 18 < virtualHeight;
  return bars;
}

int VirtualScrollPosition(int code, int position, int maximum, int rowHeight, int dataRows, int trackPosition) {
  const long long p = position;
  const long long h = rowHeight;
  const long long stop = static_cast<long long>(maximum) - kVirtualStopRows * h;
  long long next = p;
  switch (code) {
    // Line and page up stop at 0: from 15 with rows of 20, a line up gives 0, not -5.
    case SB_LINEUP:
      if (p > 0) next = std::max(0LL, p - h);
      break;
    case SB_LINEDOWN:
      // Only the start is tested, so the step may end past stop: with stop 100 and rows of 20, 90
      // becomes 110.
      if (p < stop) next = p + h;
      break;
    case SB_PAGEUP:
      if (p > 0) next = std::max(0LL, p - static_cast<long long>(dataRows) * h);
      break;
    case SB_PAGEDOWN:
      if (p < maximum) next = std::min(stop, p + static_cast<long long>(dataRows) * h);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      next = trackPosition;
      break;
    default:
      break;
  }
  return static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX));
}

int CheckBoxColumnLeft(const std::vector<int>& images, int column) {
  const int count = static_cast<int>(images.size());
  if (column - 1 >= 0 && column - 1 < count && images[column - 1] > 0) return column - 1;
  // Only the direct neighbour is tried before wrapping to the last column: images {0, 1, 0, 2}
  // from column 1 give 3.
  for (int col = count - 1; col >= 1; --col) {
    if (images[col] > 0) return col;
  }
  return column;
}

int CheckBoxColumnRight(const std::vector<int>& images, int column) {
  const int count = static_cast<int>(images.size());
  if (column + 1 >= 0 && column + 1 < count && images[column + 1] > 0) return column + 1;
  for (int col = 0; col < count; ++col) {
    if (images[col] > 0) return col;
  }
  return column;
}

std::optional<int> ToggledCheckBoxImage(int image) {
  switch (image) {
    case kCheckBoxUnchecked:
      return kCheckBoxChecked;
    case kCheckBoxChecked:
      return kCheckBoxUnchecked;
    case kCheckBoxFixed:
      // A fixed box keeps its image, whereas an image that is no check box gives nothing.
      return kCheckBoxFixed;
    default:
      return std::nullopt;
  }
}
