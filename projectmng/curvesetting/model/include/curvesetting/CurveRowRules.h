#pragma once
// Rules of the curve rows that need no node: the id of a new curve and the
// number of a new arbitrary data curve's name.

#include <QString>

#include <span>
#include <vector>

namespace curvesetting {

// Curve ids run modulo 0x7FFF.
inline constexpr int kCurveIdModulus = 0x7FFF;

// The first id after `lastId` (-1 when there are no rows), stepping modulo
// 0x7FFF, that `usedIds` does not hold; -1 when every id is used.
int GetNewCurveId(int lastId, std::span<const int> usedIds);

struct CurveRowName {
  QString name;
  bool isFormula = false;  // the row's deal type is an arbitrary data calculation
};

// The number of the row's "Arbitrary Data" name: the row's own number when
// its name carries one, else one more than the largest among the formula
// rows (1 when there is none).
int GetArbitraryDataCurveNum(std::span<const CurveRowName> rows, int row);

// A channel text with its reversal mark brought up to date: "(*)" in front
// when the channel's values are sign-reversed, no leading "(*)" otherwise.
QString ReverseMarkedText(const QString& text, bool reversed);

}  // namespace curvesetting
