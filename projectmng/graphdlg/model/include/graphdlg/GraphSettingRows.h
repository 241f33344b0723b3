#pragma once
// The graph setting dialog's logic: the pages of eight rows over the curves
// of a set and its grid row, the colours of a curve's look in the entry in
// use, and whether the working looks differ from the node's.

#include "MeasureRecords.h"

#include <QList>

#include <cstdint>

namespace graphsetting {

inline constexpr int kRowsPerPage = 8;
inline constexpr std::uint32_t kGridLight = 0xC0C0C0;
inline constexpr std::uint32_t kGridDark = 0x505050;

// The last page for `curves` curves and the grid row.
int LastPage(int curves);
enum class RowKind { kCurve, kGrid, kNone };
// What screen row `row` of page `page` shows; `entry` the curve number.
RowKind KindOf(int page, int row, int curves, int& entry);

// The colours of the entry in use; the list grows with {-1, -1} up to it.
std::uint32_t CurveColor(_stGraphSetting& look);
std::uint32_t PointColor(_stGraphSetting& look);
void SetColors(_stGraphSetting& look, std::uint32_t curve, std::uint32_t point);

// Curve number, pen and point style, or the colour entries differ (the index
// in use is not compared); a curve the node has no look for is skipped.
bool IsLookChanged(const _stGraphSetting& working, const _stGraphSetting& stored);

}  // namespace graphsetting
