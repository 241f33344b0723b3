/*
 * Converts, shows, checks and stores a list of radius and speed texts. ShownText and CutText
 * format to six places with a different last argument: the first serves the comparison of visible
 * cells, the second serves validation and storing. Rows and entries are paired by index, and the
 * comparing loops end at the shorter list.
 */
#include "graphdlg/RadiusSpeedList.h"

#include "NumberText.h"
#include "ValueTypes.h"
#include "dataimport/ImportSettings.h"
#include "platform/numbers.h"

namespace radiusspeed {
namespace {

constexpr unsigned int kMsgRadius = 17911;
constexpr unsigned int kMsgSpeed = 17912;

QString Trimmed(QString text) {
  TrimTrailingZeros(text);
  return text;
}

// The cut text is judged, not the typed one, because the cut text is what TakeChangedCells stores.
bool IsAccepted(const QString& text) {
  return IsCStringValueValid(VALUE_TYPE_POS_DEC6_6, CutText(text)) != 0;
}

}  // namespace

// Empty text stays empty instead of becoming zero. Mode 0 passes the units in the opposite order
// to the other modes, and only mode 1 applies the limits.
QString AdjustUnitData(const QString& text, int inputUnit, int displayUnit, int mode) {
  if (text.isEmpty()) return text;
  double value = platform::AtofC(text.toLatin1().constData());
  if (inputUnit != displayUnit)
    value = mode == 0 ? dataimport::ApplyUnitFactor(value, displayUnit, inputUnit)
                      : dataimport::ApplyUnitFactor(value, inputUnit, displayUnit);
  QString out = FormatDoubleText(15, 0, value);
  if (mode == 1) ClampAndFormatNumberText(out, 15, 999999.999999, 1e-6);
  return out;
}

QString ShownText(const QString& text) { return Trimmed(FormatNumberText(text, 6, 1)); }
QString CutText(const QString& text) { return Trimmed(FormatNumberText(text, 6, 0)); }

// Reports the first refused cell, radius before speed within a row. A radius is required, while an
// empty speed is accepted.
std::optional<Refusal> CheckRows(const QList<Row>& rows) {
  for (int i = 0; i < rows.size(); ++i) {
    if (rows[i].radius.isEmpty() || !IsAccepted(rows[i].radius)) return Refusal{i, kRadiusColumn, kMsgRadius};
    if (!rows[i].speed.isEmpty() && !IsAccepted(rows[i].speed)) return Refusal{i, kSpeedColumn, kMsgSpeed};
  }
  return std::nullopt;
}

bool AnyCellChanged(const QList<Entry>& entries, const QList<Row>& rows) {
  for (int i = 0; i < rows.size() && i < entries.size(); ++i)
    if (ShownText(rows[i].radius) != ShownText(entries[i].radius) ||
        ShownText(rows[i].speed) != ShownText(entries[i].speed))
      return true;
  return false;
}

bool TakeChangedCells(QList<Entry>& entries, const QList<Row>& rows) {
  bool changed = false;
  for (int i = 0; i < rows.size() && i < entries.size(); ++i) {
    // Both sides are cut first, so a difference that cutting removes does not rewrite the entry.
    if (CutText(rows[i].radius) != CutText(entries[i].radius)) {
      entries[i].radius = CutText(rows[i].radius);
      changed = true;
    }
    if (CutText(rows[i].speed) != CutText(entries[i].speed)) {
      entries[i].speed = CutText(rows[i].speed);
      changed = true;
    }
  }
  return changed;
}

}  // namespace radiusspeed
