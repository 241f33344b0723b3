/*
 * Formats scale divisions without trailing zeros, detects edits and validates a typed division.
 */
#include "graphdlg/ErrScaleCheck.h"

#include "ValueTypes.h"
#include "platform/numbers.h"

namespace errscale {
namespace {

QString Trimmed(const std::string& text) {
  QString out = QString::fromStdString(text);
  TrimTrailingZeros(out);
  return out;
}

}  // namespace

QString StoredText(double division) { return Trimmed(platform::FormatC("%.3f", division)); }
QString AutoText(double initScale) { return Trimmed(platform::FormatC("%f", initScale)); }

// A differing flag is a change by itself. The text counts only while the edit is enabled, and is
// compared with the stored value in its shown form.
bool IsChanged(int autoFlag, bool editEnabled, const QString& text, int storedFlag, double storedDivision) {
  if (autoFlag != storedFlag) return true;
  return editEnabled && text != StoredText(storedDivision);
}

bool CheckDivision(QString& text) { return IsDecimalTextValid(3, text, VALUE_TYPE_POS_DEC6_3) != 0; }

}  // namespace errscale
