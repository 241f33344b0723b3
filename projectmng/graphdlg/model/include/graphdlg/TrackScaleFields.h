#pragma once
// The track-view scale dialog's logic for the arbitrary path: the four
// limits and two divisions as texts, the division of a range, an axis
// rebuilt around its centre from a division, the checks of a limit and of
// a division, and the texts of their messages.

#include <QString>

#include <array>

namespace trackscale {

inline constexpr unsigned int kMsgLimit = 20631;
inline constexpr unsigned int kMsgDivision = 17505;

// The six edits: X maximum, X minimum, Y maximum, Y minimum, X and Y division.
enum Field { kXMax, kXMin, kYMax, kYMin, kXDiv, kYDiv };

struct Fields {
  int sameDiv = 1;
  std::array<QString, 6> texts;
};

// "%.6f" of a value.
QString Six(double value);
// The fields of stored limits {X min, Y min, X max, Y max} and the mode.
Fields FromSetting(int mode, const double values[4]);
// The division of an axis from its limits: (max - min) / 10.
void SetDivData(Fields& f, bool xAxis);
// The axis's limits rebuilt around their centre with five divisions each side.
void UpdateAxisData(Fields& f, bool xAxis);

// Leaving a limit edit: `text` (tidied) checked against the other limit of
// its axis as typed in `other`. Empty when refused, else the stored text.
QString CheckLimit(Field field, const QString& text, const QString& other);
// Leaving a division edit: empty when refused, else the stored text.
QString CheckDivision(const QString& text);
// The message of a refused limit and of a refused division.
QString LimitMessage(Field field);
QString DivisionMessage(bool xAxis);
// The tidied text of an edit, as compared with the stored member text.
QString Tidied(const QString& text);

// Changed when the mode differs or any limit by 1e-8 or more.
bool IsChanged(const Fields& f, int storedMode, const double stored[4]);
// The limits of the fields in stored order {X min, Y min, X max, Y max}.
std::array<double, 4> Limits(const Fields& f);

}  // namespace trackscale
