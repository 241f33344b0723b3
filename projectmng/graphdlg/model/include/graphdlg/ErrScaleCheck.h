#pragma once
// The error-view scale dialog's logic: the texts it shows for a stored or
// an automatic division, whether the entry differs from the node's
// setting, and the check of a fixed division.

#include <QString>

namespace errscale {

inline constexpr unsigned int kMsgDivision = 17857;

// A stored division as the edit shows it: "%.3f" without trailing zeros.
QString StoredText(double division);
// The initial division shown under automatic scaling: "%f" without
// trailing zeros.
QString AutoText(double initScale);
// Changed when the flag differs, or when the edit is enabled and its text
// differs from the stored division as shown.
bool IsChanged(int autoFlag, bool editEnabled, const QString& text, int storedFlag, double storedDivision);
// A fixed division: three fraction digits (cut), positive, at most six
// integer digits; `text` becomes the tidied text.
bool CheckDivision(QString& text);

}  // namespace errscale
