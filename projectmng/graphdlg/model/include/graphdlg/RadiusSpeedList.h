#pragma once
// The radius and feed-speed list of the one-circle scale dialog: one entry
// per circle curve, converted between the curve's input unit and the
// display unit (0 mm, 1 inch), the texts the list shows and the check of
// its cells on OK.

#include <QList>
#include <QString>

#include <optional>

namespace radiusspeed {

struct Entry {
  QString speed;
  QString radius;
};

// Mode 1: from the input to the display unit, mode 0 back. An empty text
// stays empty; equal units take no factor; the text is the value with 15
// digits, cut, and in mode 1 held within [1e-6, 999999.999999].
QString AdjustUnitData(const QString& text, int inputUnit, int displayUnit, int mode);

// A cell's text: 6 fraction digits, rounded (for showing) or cut (for
// checking and storing), trailing zeros removed.
QString ShownText(const QString& text);
QString CutText(const QString& text);

// The cells of one row as typed.
struct Row {
  QString radius;
  QString speed;
};
inline constexpr int kRadiusColumn = 1;
inline constexpr int kSpeedColumn = 2;
struct Refusal {
  int row;
  int column;
  unsigned int message;  // 17911 radius, 17912 speed
};
// The first refused cell, row by row; an empty radius is refused, an empty
// speed accepted.
std::optional<Refusal> CheckRows(const QList<Row>& rows);
// Whether any cell differs from its entry shown the same way.
bool AnyCellChanged(const QList<Entry>& entries, const QList<Row>& rows);
// Takes each cell whose cut text differs from its entry's; true when any did.
bool TakeChangedCells(QList<Entry>& entries, const QList<Row>& rows);

}  // namespace radiusspeed
