#pragma once
// Arbitrary-path curves may plot time curves as their X or Y (a channel
// number 0x8000 | the time curve's position in the time set). When the
// curve setting dialog saves the time set, this finds the path curves whose
// source was removed or changed its kind of data, and the path set as it
// must be afterwards: those curves removed, the others renumbered and
// pointed again at their sources' new positions.

#include "MeasureRecords.h"
#include "curvesetting/CurveChannels.h"

#include <QList>
#include <QStringList>

namespace curvesetting {

inline constexpr int kCalculatedChannel = 0x8000;

// Per curve of the path set before the save.
inline constexpr int kPathCurveUnchanged = 0;
inline constexpr int kPathCurveRemoved = 1;
inline constexpr int kPathCurveChanged = 2;

struct PathCurveUpdate {
  // Sources whose data 1 now gives another kind of data (message 20769, one each).
  QStringList typeChanged;
  // Sources no time curve carries any more (message 20768, joined by ",").
  QStringList removed;
  // The path curves that stay, renumbered from 0.
  QList<_stSingleCurveSetting> curves;
  // One mark per path curve before the save.
  QList<int> marks;
  // Nothing to ask and nothing to change.
  bool IsEmpty() const { return marks.isEmpty() || (typeChanged.isEmpty() && removed.isEmpty() && !marks.contains(kPathCurveChanged)); }
};

// `before` and `after` are the time set's curves at opening and as saved.
// A source is found again by its name, else by its curve id (a renamed
// curve); a source found by neither was removed. A source whose data 1 did
// not change cannot have changed its kind; one whose data 1 changed counts
// as changed when it no longer holds a position, or no longer comes from
// the data set of the other axis. A source position beyond the time set is
// left as it is.
PathCurveUpdate CheckPathCurves(const QList<_stSingleCurveSetting>& pathCurves,
                                const QList<_stSingleCurveSetting>& before,
                                const QList<_stSingleCurveSetting>& after, const ICurveChannels& channels);

}  // namespace curvesetting
