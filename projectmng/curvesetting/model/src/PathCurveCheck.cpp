/*
 * Carries stored X-Y curves over a save of the time curve set. CheckPathCurves first looks up
 * where the calculated source of each axis stands after the save and collects the names of sources
 * that are gone or changed their kind of data. A second pass then drops the curves using a listed
 * name and points the others at the new positions.
 */
#include "curvesetting/PathCurveCheck.h"

namespace curvesetting {
namespace {

bool IsCalculated(int channel) { return channel >= 0 && (channel & kCalculatedChannel) != 0; }

// Where one axis's calculated source stands after the save.
struct Source {
  bool calculated = false;  // a time curve inside the set at opening
  QString name;
  int newPosition = -1;     // -1: removed
  bool data1Changed = false;
  int data1 = -1;           // after the save
};

Source FindSource(int channel, const QList<_stSingleCurveSetting>& before, const QList<_stSingleCurveSetting>& after) {
  Source s;
  // The low bits of a calculated channel are a position in the set before the save: 0x8002 means
  // before[2]. Plain channels and positions past the end return with calculated false, and that
  // axis keeps its channel.
  if (!IsCalculated(channel)) return s;
  const int position = channel & ~kCalculatedChannel;
  if (position >= before.size()) return s;
  const _stSingleCurveSetting& old = before[position];
  s.calculated = true;
  s.name = old.CurveName;
  // The name is tried first, so a renumbered curve is still found; the number is the fallback for
  // a renamed one.
  for (int j = 0; j < after.size() && s.newPosition == -1; ++j)
    if (!s.name.isEmpty() && after[j].CurveName == s.name) s.newPosition = j;
  for (int j = 0; j < after.size() && s.newPosition == -1; ++j)
    if (after[j].No == old.No) s.newPosition = j;
  if (s.newPosition != -1) {
    s.data1 = after[s.newPosition].ChannelNo1;
    s.data1Changed = s.data1 != old.ChannelNo1;
  }
  return s;
}

// The source changed its kind of data against the other axis's data.
bool KindChanged(const Source& s, int otherData1, const ICurveChannels& channels) {
  if (!s.data1Changed) return false;
  if (!channels.IsPosition(s.data1)) return true;
  // Between two position channels the import index decides: moving X from import 0 to import 1
  // counts while Y stays on import 0. An empty other axis (-1) gives nothing to compare with.
  return otherData1 >= 0 && (!channels.IsPosition(otherData1) || channels.ImportIndex(otherData1) != channels.ImportIndex(s.data1));
}

void AddOnce(QStringList& list, const QString& name) {
  if (!list.contains(name)) list.append(name);
}

}  // namespace

PathCurveUpdate CheckPathCurves(const QList<_stSingleCurveSetting>& pathCurves,
                                const QList<_stSingleCurveSetting>& before,
                                const QList<_stSingleCurveSetting>& after, const ICurveChannels& channels) {
  PathCurveUpdate update;
  struct Axes {
    Source x, y;
  };
  QList<Axes> axes;
  for (const _stSingleCurveSetting& curve : pathCurves) {
    Axes a{FindSource(curve.ChannelNo1, before, after), FindSource(curve.ChannelNo2, before, after)};
    const int xData = a.x.calculated ? a.x.data1 : curve.ChannelNo1;
    const int yData = a.y.calculated ? a.y.data1 : curve.ChannelNo2;
    for (const Source* s : {&a.x, &a.y}) {
      if (!s->calculated) continue;
      if (s->newPosition == -1) {
        AddOnce(update.removed, s->name);
      } else if (KindChanged(*s, s == &a.x ? yData : xData, channels)) {
        AddOnce(update.typeChanged, s->name);
      }
    }
    axes.append(a);
  }
  for (int i = 0; i < pathCurves.size(); ++i) {
    const Axes& a = axes[i];
    // Matching by name is why this needs a second pass: a source listed because of a later curve
    // also drops an earlier curve that uses it.
    const auto listed = [&](const Source& s) {
      return s.calculated && (update.removed.contains(s.name) || update.typeChanged.contains(s.name));
    };
    if (listed(a.x) || listed(a.y)) {
      update.marks.append(kPathCurveRemoved);
      continue;
    }
    _stSingleCurveSetting curve = pathCurves[i];
    // Neither position is -1 here, as such a source was listed as removed. A source that moved
    // from position 3 to 2 turns 0x8003 into 0x8002.
    if (a.x.calculated) curve.ChannelNo1 = kCalculatedChannel | a.x.newPosition;
    if (a.y.calculated) curve.ChannelNo2 = kCalculatedChannel | a.y.newPosition;
    const bool changed = curve.ChannelNo1 != pathCurves[i].ChannelNo1 || curve.ChannelNo2 != pathCurves[i].ChannelNo2;
    // Numbers close up over dropped curves while marks keeps one entry per input curve: with the
    // middle one of three dropped, the numbers are 0 and 1 and marks has three entries.
    curve.No = static_cast<int>(update.curves.size());
    update.curves.append(curve);
    update.marks.append(changed ? kPathCurveChanged : kPathCurveUnchanged);
  }
  return update;
}

}  // namespace curvesetting
