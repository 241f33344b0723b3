/*
 * Holds the X-Y curves of a node as a fixed table of rows for editing. Open loads the rows,
 * SetCell and SetShown change them, Refresh checks them again against the node, and BuildCurves
 * turns them back into curves. A row refers to a time curve by its number, a stored curve by its
 * position in the time set, so ToCurveNumber and ToSetPosition convert at the borders. This keeps
 * a row on its curve when the time set is reordered while the table is open.
 */
#include "curvesetting/RandomCurveRows.h"

#include "curvesetting/CurveDealTypes.h"
#include "curvesetting/PathCurveCheck.h"

namespace curvesetting {
namespace {

// The deal type of a stored arbitrary curve.
constexpr int kDealTypePath = 18996;
// One below the full 15 bits: 0x8000 | 0x7FFF would be 0xFFFF, the 16 bits that an empty channel
// (-1) leaves in a row's packed item data.
constexpr int kLargestCurveNumber = 0x7FFE;

bool IsCalculated(int channel) { return channel >= 0 && (channel & kCalculatedChannel) != 0; }

}  // namespace

int RandomCurveRows::ToSetPosition(int channel) const {
  if (!IsCalculated(channel)) return channel;
  const _stAllChCurveSettings* time = m_node.TimeSet();
  const int number = channel & ~kCalculatedChannel;
  // With curves 10 and 11 in the time set, 0x800B becomes 0x8001. A number no longer in the set
  // gives -1, the value of an empty cell.
  for (int p = 0; time && p < time->Curves.size(); ++p)
    if (time->Curves[p].No == number) return kCalculatedChannel | p;
  return -1;
}

int RandomCurveRows::ToCurveNumber(int storedChannel) const {
  if (storedChannel < 0) return -1;
  // Stored channels can be outdated, so a plain channel the node lacks becomes -1, as does a
  // position past the end of the time set below.
  if (!IsCalculated(storedChannel)) return storedChannel < m_node.ChannelCount() ? storedChannel : -1;
  const _stAllChCurveSettings* time = m_node.TimeSet();
  const int position = storedChannel & ~kCalculatedChannel;
  if (!time || position >= time->Curves.size()) return -1;
  const int number = time->Curves[position].No;
  return number >= 0 && number <= kLargestCurveNumber ? kCalculatedChannel | number : -1;
}

bool RandomCurveRows::SameDataType(int a, int b) const {
  return m_node.IsSameDataType(ToSetPosition(a), ToSetPosition(b));
}

QList<RandomChoice> RandomCurveRows::Choices(bool merge) const {
  // The blank entry stays at index 0; callers that search or filter the list start at index 1 to
  // keep it.
  QList<RandomChoice> list{{QString(), -1}};
  const bool positionsOnly = IsPositionOnlyNode(m_node.NodeType());
  const _stAllChCurveSettings* time = m_node.TimeSet();
  for (int n = 0; n < m_node.ChannelCount(); ++n) {
    if (positionsOnly) {
      if (!m_node.IsPositionCurve(n)) continue;
      const QString name = m_node.ChannelName(n);
      const bool listed = std::any_of(list.begin(), list.end(), [&](const RandomChoice& c) { return c.text == name; });
      if (!name.isEmpty() && !listed) list.append({name, n});
      continue;
    }
    QString text = m_node.ChannelDispStr(n);
    if (text.isEmpty()) continue;
    if (time && n < time->CurveReverseSettings.size() && time->CurveReverseSettings[n] == 1) text += QStringLiteral("(*)");
    list.append({text, n});
  }
  for (int p = 0; time && p < time->Curves.size(); ++p) {
    const _stSingleCurveSetting& curve = time->Curves[p];
    if (curve.No < 0 || curve.No > kLargestCurveNumber) continue;
    // Such nodes take a time curve only if it is a formula over a position channel.
    if (positionsOnly && (curve.DealType != kDealTypeFormula || !m_node.IsPositionCurve(curve.ChannelNo1))) continue;
    const QString name = m_node.CalcDataName(p);
    if (name.isEmpty()) continue;
    const int channel = kCalculatedChannel | curve.No;
    // When merging, a time curve named like an existing entry takes over that entry's channel. The
    // first time curve of a name wins, since an entry that is already calculated is left alone.
    // Without merging both entries stay, which Open and Refresh need to find the text of a plain
    // channel that shares its name with a time curve.
    if (merge) {
      auto same = std::find_if(list.begin() + 1, list.end(), [&](const RandomChoice& c) { return c.text == name; });
      if (same != list.end()) {
        if (!IsCalculated(same->channel)) same->channel = channel;
        continue;
      }
    }
    list.append({name, channel});
  }
  return list;
}

QString RandomCurveRows::TextOf(int channel, const QList<RandomChoice>& choices) const {
  if (channel == -1) return {};
  for (const RandomChoice& c : choices)
    if (c.channel == channel) return c.text;
  return {};
}

void RandomCurveRows::Open(const _stAllChCurveSettings* set) {
  for (Row& row : m_rows) row = Row();
  m_beyond.clear();
  if (!set) return;
  const QList<RandomChoice> choices = Choices(false);
  for (int i = 0; i < set->Curves.size(); ++i) {
    const _stSingleCurveSetting& curve = set->Curves[i];
    if (i >= kRows) {
      // Curves past the last row can't be edited, but BuildCurves appends them again so that a
      // save doesn't lose them.
      m_beyond.append(curve);
      continue;
    }
    Row& row = m_rows[i];
    row.x = ToCurveNumber(curve.ChannelNo1);
    row.y = ToCurveNumber(curve.ChannelNo2);
    row.xText = TextOf(row.x, choices);
    row.yText = TextOf(row.y, choices);
    // A channel without a text counts as empty. Channel -1 and an empty text thus go together, and
    // other methods may test either one.
    if (row.xText.isEmpty()) row.x = -1;
    if (row.yText.isEmpty()) row.y = -1;
    row.state = curve.CurveIsShow != 0 ? kStateShown : kStateHidden;
  }
}

int RandomCurveRows::RowsInUse() const {
  // Starts at row 1, so the result is at least 1 even for an empty table and the first row can be
  // filled. RowsToStore takes that extra row off again.
  for (int row = 1; row < kRows; ++row)
    if (m_rows[row].state == kStateNotInUse) return row;
  return kRows;
}

int RandomCurveRows::RowsToStore() const {
  const int inUse = RowsInUse();
  // An untouched first row is no curve.
  return inUse == 1 && m_rows[0].state == kStateNotInUse ? 0 : inUse;
}

void RandomCurveRows::SetShown(int row, bool shown) {
  if (IsRow(row) && m_rows[row].state != kStateNotInUse) m_rows[row].state = shown ? kStateShown : kStateHidden;
}

QList<RandomChoice> RandomCurveRows::CellChoices(int row, int column) const {
  if (!IsRow(row) || (column != 1 && column != 2)) return {};
  QList<RandomChoice> list = Choices(true);
  if (column == 1) return list;
  if (m_rows[row].xText.isEmpty()) return {};
  const int x = m_rows[row].x;
  // Runs backwards so that a removal doesn't shift the entries still to be checked, and stops
  // before the blank entry, with which the user empties Y.
  for (qsizetype i = list.size() - 1; i >= 1; --i)
    if (!SameDataType(x, list[i].channel)) list.removeAt(i);
  return list;
}

bool RandomCurveRows::IsEnableClick(int row, int) const { return IsRow(row) && row <= RowsInUse(); }

void RandomCurveRows::SetCell(int row, int column, int channel) {
  if (!IsEnableClick(row, column) || (column != 1 && column != 2)) return;
  const QList<RandomChoice> choices = Choices(true);
  const QString text = TextOf(channel, choices);
  if (channel != -1 && text.isEmpty()) return;  // no entry of the lists
  Row& r = m_rows[row];
  const bool wasInUse = r.state != kStateNotInUse;
  // Read before the state of the row changes below; both the release of the last row and the start
  // of a new one refer to this value.
  const int lastInUse = RowsInUse() - 1;
  (column == 1 ? r.x : r.y) = channel;
  (column == 1 ? r.xText : r.yText) = text;
  if (channel == -1) {
    if (column == 1) {
      r.y = -1;
      r.yText.clear();
    }
    // Only the last row in use is released. An emptied row further up stays in use, so the rows
    // below keep their places and FirstIncompleteRow reports the gap.
    Row& last = m_rows[lastInUse];
    if (last.xText.isEmpty() && last.yText.isEmpty()) last = Row();
    return;
  }
  // The cell just set wins and the other axis is emptied, because both must come from the same
  // kind of data.
  if (r.x != -1 && r.y != -1 && !SameDataType(r.x, r.y)) {
    (column == 1 ? r.y : r.x) = -1;
    (column == 1 ? r.yText : r.xText).clear();
  }
  if (row >= lastInUse && !wasInUse) r.state = kStateShown;
}

// A row whose source has gone is emptied but stays in use, so FirstIncompleteRow finds it instead
// of the curve vanishing unnoticed.
void RandomCurveRows::Refresh() {
  const QList<RandomChoice> choices = Choices(false);
  for (int row = 0; row < RowsInUse(); ++row) {
    Row& r = m_rows[row];
    r.xText = TextOf(r.x, choices);
    r.yText = TextOf(r.y, choices);
    if (r.xText.isEmpty()) r.x = -1;
    if (r.yText.isEmpty()) r.y = -1;
  }
}

int RandomCurveRows::FirstIncompleteRow() const {
  for (int row = 0; row < RowsToStore(); ++row)
    if (m_rows[row].xText.isEmpty() || m_rows[row].yText.isEmpty()) return row;
  return -1;
}

bool RandomCurveRows::IsChanged(const _stAllChCurveSettings* set, bool changedFlag) const {
  if (!set) return false;
  if (changedFlag) return true;
  const int rows = RowsToStore();
  if (set->Curves.size() != rows + m_beyond.size()) return true;
  for (int row = 0; row < rows; ++row) {
    const _stSingleCurveSetting& curve = set->Curves[row];
    // Compared as set positions, so a source that moved within the time set counts as a change
    // although its row is the same. A stored channel that Open had to empty differs too.
    if (ToSetPosition(m_rows[row].x) != curve.ChannelNo1 || ToSetPosition(m_rows[row].y) != curve.ChannelNo2) return true;
    if ((curve.CurveIsShow != 0) != (m_rows[row].state != kStateHidden)) return true;
  }
  return false;
}

QList<_stSingleCurveSetting> RandomCurveRows::BuildCurves(
    const _stAllChCurveSettings* set, const std::function<void(int row, _stSingleCurveSetting&)>& fillNew) const {
  QList<_stSingleCurveSetting> curves;
  // Rows and stored curves are matched by index. A row with a stored curve starts from a copy and
  // so keeps the fields not set below.
  const int stored = set ? static_cast<int>(std::min<qsizetype>(set->Curves.size(), kRows)) : 0;
  for (int row = 0; row < RowsToStore(); ++row) {
    _stSingleCurveSetting curve;
    if (row < stored) {
      curve = set->Curves[row];
    } else {
      curve.Reset();
      // Runs before the number, channels, deal type and visibility are set, so values it gives
      // those fields are overwritten.
      if (fillNew) fillNew(row, curve);
    }
    curve.No = row;
    curve.ChannelNo1 = ToSetPosition(m_rows[row].x);
    curve.ChannelNo2 = ToSetPosition(m_rows[row].y);
    curve.DealType = kDealTypePath;
    curve.CurveIsShow = m_rows[row].state == kStateHidden ? 0 : 1;
    curves.append(curve);
  }
  curves.append(m_beyond);
  return curves;
}

}  // namespace curvesetting
