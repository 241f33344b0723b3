#pragma once
// The grid's clipboard texts without a widget: the text of a selected range
// (UTF-8 text/plain: cells separated by "\t", rows by "\n", an empty
// selected cell as " ") and the cells a pasted text lands on.

#include <QString>

#include <vector>

#include "GridModel.h"

// The text of the cells of `range`: a selected cell gives its text (" " when
// empty), one that is not selected nothing.
QString CopyTextOfRange(const CGridModel& grid, const CCellRange& range);

struct PasteField {
  int row = 0;
  int col = 0;
  QString text;
  friend bool operator==(const PasteField&, const PasteField&) = default;
};

// Splits `text` into lines at line feeds and each line into fields at any of
// "\t", "," and "\n" (runs of them count as one), trims each field and
// places it as many rows and columns from `start` as it stands in the text.
// Fields that land outside the grid or on a read-only cell are dropped.
std::vector<PasteField> PasteFieldsOf(const CGridModel& grid, const CCellID& start, const QString& text);
