#pragma once
// The time offset dialog without widgets: one row per data set of a compare
// node (each compared node's own data, then its imported sets), at least 8
// rows, six columns (number, the record's two texts, "IN%d" or "-", the
// sampling period and the offset in seconds, both "%f" cut to 4 fraction
// digits); the offset cell is a spin edit within half the span of the first
// curve that shows the set. The node's records are the state: a save
// writes each changed offset back and the rows are filled again.

#include "SpinProcessing.h"

#include <QString>
#include <QStringList>

#include <vector>

class CKYR2ViewOneTimeAdjustData;

// What the dialog asks of the graph container.
class ITimeOffsetContainer {
 public:
  virtual ~ITimeOffsetContainer() = default;
  // Shifts the compared curves by the stored offsets.
  virtual void UpdateTimeOffsetData() = 0;
  // The span of curve `curve` in the first graph window; -1 without it.
  virtual double GetCurveSamplingTime(int curve) const = 0;
  // The container's first graph window exists with its window.
  virtual bool HasGraphWindow() const = 0;
};

class CTimeOffsetSettingModel {
 public:
  static constexpr int kColumns = 6;
  static constexpr int kMinRows = 8;
  static constexpr int kOffsetColumn = 5;

  // One data set: compared node c and its source (-1 the node's own data).
  struct DataSet {
    int node = 0;
    int source = -1;
  };

  void SetOneTimeAdjustData(CKYR2ViewOneTimeAdjustData* node) { m_pNode = node; }
  void SetContainer(ITimeOffsetContainer* container) { m_pContainer = container; }
  CKYR2ViewOneTimeAdjustData* GetNode() const { return m_pNode; }

  // The column header string numbers and widths.
  static const int kHeaderStrings[kColumns];
  static const int kHeaderWidths[kColumns];

  // GetCompareImportCount, at least 8; 0 without a node.
  int RowCount() const;
  // The data sets in row order.
  std::vector<DataSet> DataSets() const;
  // Fills every row (1), or 0 without container or node.
  int FillList();
  const QString& Cell(int row, int column) const;
  // What the user typed into a cell.
  void SetCell(int row, int column, const QString& text);
  // Whether a cell may open its editor: column 5 of a row that shows a data
  // set which a time curve shows.
  int IsEnableClick(int row, int column) const;
  // The spin of a row's offset cell: ±T/2, step the period but at least
  // 0.0001, 4 decimals, snapped; false for a row without a curve span.
  bool SpinInfo(int row, stSpinEditConfigInfo& info) const;
  // The integer digits the popup edit of a row's offset allows (value type 16).
  int PopupIntegerDigits(int row) const;
  // Writes every changed offset (the cell's text cut to 4 fraction digits)
  // into its record; 0 without node or container.
  int Save(bool* changed);
  // Apply: save, fill again and, after a change, shift the curves.
  int Apply();

  // "%f" cut to four fraction digits.
  static QString CutText(double value);

 private:
  // The span of the first curve showing data set `set` (-1 none).
  double CurveSpan(const DataSet& set) const;
  QString& At(int row, int column);

  CKYR2ViewOneTimeAdjustData* m_pNode = nullptr;
  ITimeOffsetContainer* m_pContainer = nullptr;
  std::vector<QStringList> m_rows;
  std::vector<double> m_spans;  // per data set, after a fill
};
