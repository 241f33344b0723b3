#pragma once
// The curve setting dialog's rows without widgets: one record per time
// curve, the first 32 shown as grid rows, the edits of the grid cells with
// their rules, the linkage check, and the save into a time set. Curves
// beyond the 32 rows are never shown and pass through edits, row
// deletions and saves unchanged.

#include "MeasureRecords.h"
#include "curvesetting/CurveChannels.h"
#include "curvesetting/CurveLinkage.h"

#include <QList>

#include <functional>

namespace curvesetting {

class CurveSettingEditor {
 public:
  static constexpr int kRows = 32;
  static constexpr int kColumns = 7;

  // The name a row's channels and deal type make, each channel's "(*)"
  // mark following `reverse` (1 = the channel's values are sign-reversed).
  using AutomaticName = std::function<QString(const _stCurveSelection& row, const QList<int>& reverse)>;

  CurveSettingEditor(const ICurveChannels& channels, LinkageOptions options, AutomaticName automaticName);

  // Takes the records, check boxes and reverse flags of a time set.
  void Open(const _stAllChCurveSettings& set);
  // The linkage check on every shown row; the number of rows mended.
  int MendRows();

  int RowCount() const { return static_cast<int>(m_rows.size()); }
  int HiddenCount() const { return static_cast<int>(m_hidden.size()); }
  const _stCurveSelection& Row(int row) const { return m_rows[row]; }
  bool IsShown(int row) const { return m_shown.value(row, false); }
  void SetShown(int row, bool shown);

  // The reverse flags, one per sampling channel; a channel beyond them is not reversed.
  const QList<int>& ReverseFlags() const { return m_reverse; }
  bool IsReversed(int channel) const { return channel >= 0 && channel < m_reverse.size() && m_reverse[channel] == 1; }
  // Flags the reversal dialog accepted: every row is named anew.
  void SetReverseFlags(const QList<int>& flags);

  // 1 when the grid may open an editor on the cell.
  bool IsEnableClick(int row, int column) const;
  // The deal combo's entries of a row.
  std::vector<int> GetDealTypeEntries(int row) const;

  // Data 1 of a row (channel -1 is the blank entry, which deletes the row);
  // the row just below the last starts a new curve. False when nothing changed.
  bool SetData1(int row, int channel);
  // A deal type from the combo: substituted for position channels, data 2
  // and data 3 cleared, the rate set anew. False when nothing changed.
  bool SetDealType(int row, int dealType);
  // An accepted arbitrary calculation: `name` unless the user typed one.
  void SetFormula(int row, const QString& formula, const QString& name);
  void SetData2(int row, int channel);
  void SetData3(int row, int channel);
  // 0 when the rate was taken, else the message (20629 or 20626).
  int SetRate(int row, const QString& rate);
  void SetName(int row, const QString& name);

  // The row a saving check stops at: a type without its data-2 channel
  // (message 20627) or an illegal formula (20674); -1 when every row passes.
  int FindRowMissingData2() const;
  int FindRowWithIllegalFormula() const;
  bool IsLegalCurveSet(int row) const;

  // The rows, the hidden curves and the reverse flags written into `set`: a
  // curve keeps its own fields (look, axes) by its id; a new curve comes
  // from `newCurve`.
  void Save(_stAllChCurveSettings& set, const std::function<_stSingleCurveSetting(int index)>& newCurve) const;
  // True when saving would change the set.
  bool IsModified(const _stAllChCurveSettings& set) const;

 private:
  bool IsRow(int row) const { return row >= 0 && row < RowCount(); }
  bool HasChannelName(int channel) const;
  void UpdateCurveName(int row);
  int NewCurveId() const;

  const ICurveChannels& m_channels;
  LinkageOptions m_options;
  AutomaticName m_automaticName;
  QList<_stCurveSelection> m_rows;
  QList<bool> m_shown;
  QList<_stSingleCurveSetting> m_hidden;  // curves beyond the 32 rows, as stored
  QList<int> m_openedIds;                 // ids of the set at opening
  QList<int> m_reverse;
};

}  // namespace curvesetting
