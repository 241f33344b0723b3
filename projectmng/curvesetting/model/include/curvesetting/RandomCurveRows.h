#pragma once
// The rows of the arbitrary (X-Y) curve setting dialog without widgets: up
// to 16 curves, each one data channel (X) against another (Y), a check
// state per row and the choice lists of the two columns.
//
// Channel numbers: n (0..0x7FFF) is sampling channel n; 0x8000 | k a time
// curve (curve type 0). In a row k is the time curve's curve number, in a
// stored curve setting its position in the time set. 0xFFFF (-1) is none.

#include "MeasureRecords.h"

#include <QList>
#include <QString>

#include <functional>

namespace curvesetting {

// What the rows ask of a node.
class IRandomCurveNode {
 public:
  virtual ~IRandomCurveNode() = default;
  virtual int NodeType() const = 0;
  virtual int ChannelCount() const = 0;
  // GetChannelDispStr: empty for an unused channel.
  virtual QString ChannelDispStr(int channel) const = 0;
  // GetChannelName: the channel's name.
  virtual QString ChannelName(int channel) const = 0;
  virtual bool IsPositionCurve(int channel) const = 0;
  // The time set (curve type 0); null when the node has none.
  virtual const _stAllChCurveSettings* TimeSet() const = 0;
  // The calculated name of the time curve at `position`.
  virtual QString CalcDataName(int position) const = 0;
  // Both channels (plain or 0x8000 | set position) come from one data set.
  virtual bool IsSameDataType(int a, int b) const = 0;
};

struct RandomChoice {
  QString text;
  int channel = -1;
};

class RandomCurveRows {
 public:
  static constexpr int kRows = 16;
  static constexpr int kStateNotInUse = 0;
  static constexpr int kStateHidden = 1;
  static constexpr int kStateShown = 2;
  // Nodes whose arbitrary curves plot positions only.
  static bool IsPositionOnlyNode(int nodeType) { return nodeType == 101 || nodeType == 118; }

  explicit RandomCurveRows(const IRandomCurveNode& node) : m_node(node) {}

  // The rows of a stored set (null: every row empty). Channels the node
  // does not have read as -1.
  void Open(const _stAllChCurveSettings* set);

  // Rows in use: the first row from row 2 on that is not in use, 16 when
  // rows 1-15 are all in use. The first row always counts.
  int RowsInUse() const;
  int State(int row) const { return IsRow(row) ? m_rows[row].state : kStateNotInUse; }
  // The check box of a row in use (hidden or shown).
  void SetShown(int row, bool shown);
  int X(int row) const { return IsRow(row) ? m_rows[row].x : -1; }
  int Y(int row) const { return IsRow(row) ? m_rows[row].y : -1; }
  QString XText(int row) const { return IsRow(row) ? m_rows[row].xText : QString(); }
  QString YText(int row) const { return IsRow(row) ? m_rows[row].yText : QString(); }
  // X in the high 16 bits, Y in the low 16 bits.
  int ItemData(int row) const { return static_cast<int>((static_cast<unsigned>(X(row)) << 16) | (static_cast<unsigned>(Y(row)) & 0xFFFFu)); }

  // The choice list: the empty entry, the channels, then the time curves.
  // With merging a time curve named as an entry already listed takes that
  // entry over (unless it names a time curve already).
  QList<RandomChoice> Choices(bool merge) const;
  // The list of a cell: X the whole merged list; Y only the channels of X's
  // data set, nothing while X is empty.
  QList<RandomChoice> CellChoices(int row, int column) const;
  // Rows fill from the top: a row up to the first one not in use.
  bool IsEnableClick(int row, int column) const;
  // A choice (the entry's channel) in column 1 (X) or 2 (Y).
  void SetCell(int row, int column, int channel);
  // After the curve setting dialog: every row in use shows its channels'
  // texts again; a channel no entry has any more becomes -1.
  void Refresh();

  // The first row in use with an empty X or Y, -1 when none.
  int FirstIncompleteRow() const;
  // Saving would change `set` (or the changed flag is set).
  bool IsChanged(const _stAllChCurveSettings* set, bool changedFlag) const;
  // The curves to store: a row's stored curve or a reset one, its channels,
  // deal type 18996 and visibility; `fillNew` completes a curve beyond the
  // stored ones. Stored curves beyond the 16 rows follow unchanged.
  QList<_stSingleCurveSetting> BuildCurves(const _stAllChCurveSettings* set,
                                           const std::function<void(int row, _stSingleCurveSetting&)>& fillNew) const;

  // A row's channel as stored (calculated: set position) and back.
  int ToSetPosition(int channel) const;
  int ToCurveNumber(int storedChannel) const;

 private:
  struct Row {
    int x = -1;
    int y = -1;
    QString xText;
    QString yText;
    int state = kStateNotInUse;
  };
  bool IsRow(int row) const { return row >= 0 && row < kRows; }
  // The rows OK stores: those in use that hold a choice.
  int RowsToStore() const;
  QString TextOf(int channel, const QList<RandomChoice>& choices) const;
  bool SameDataType(int a, int b) const;

  const IRandomCurveNode& m_node;
  Row m_rows[kRows];
  QList<_stSingleCurveSetting> m_beyond;  // stored curves beyond the 16 rows
};

}  // namespace curvesetting
