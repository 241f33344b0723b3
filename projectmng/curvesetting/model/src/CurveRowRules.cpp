/*
 * Picks free curve ids, numbers the names of arbitrary data curves and sets or removes the reverse
 * mark of a text. Nothing is remembered between calls, so the caller must pass all ids or rows
 * that count.
 */
#include "curvesetting/CurveRowRules.h"

#include <algorithm>
#include <unordered_set>

namespace curvesetting {
namespace {

constexpr char16_t kArbitraryDataName[] = u"Arbitrary Data";

// The name with every character of "Arbitrary Data" trimmed from both ends.
int ArbitraryNumberOf(const QString& name) {
  const QString chars = QString::fromUtf16(kArbitraryDataName);
  qsizetype begin = 0;
  qsizetype end = name.size();
  while (begin < end && chars.contains(name[begin])) ++begin;
  while (end > begin && chars.contains(name[end - 1])) --end;
  // "Arbitrary Data 12" gives 12; a bare "Arbitrary Data" leaves nothing to convert and gives 0.
  bool ok = false;
  const int number = name.mid(begin, end - begin).toInt(&ok);
  return ok ? number : 0;
}

}  // namespace

int GetNewCurveId(int lastId, std::span<const int> usedIds) {
  const std::unordered_set<int> used(usedIds.begin(), usedIds.end());
  int id = lastId;
  // The search starts behind lastId and wraps to 0; the bound on tries ends it with -1 when every
  // id is taken.
  for (int tries = 0; tries < kCurveIdModulus; ++tries) {
    id = (id + 1) % kCurveIdModulus;
    if (!used.contains(id)) return id;
  }
  return -1;
}

int GetArbitraryDataCurveNum(std::span<const CurveRowName> rows, int row) {
  const QString marker = QString::fromUtf16(kArbitraryDataName);
  if (row >= 0 && row < static_cast<int>(rows.size()) && rows[row].name.contains(marker))
    return ArbitraryNumberOf(rows[row].name);
  int largest = 0;
  for (const auto& r : rows)
    if (r.isFormula && r.name.contains(marker)) largest = std::max(largest, ArbitraryNumberOf(r.name));
  return largest + 1;
}

QString ReverseMarkedText(const QString& text, bool reversed) {
  static const QString kMark = QStringLiteral("(*)");
  // An existing mark is stripped first, so repeated calls never stack marks.
  const QString plain = text.startsWith(kMark) ? text.mid(kMark.size()) : text;
  return reversed && !plain.isEmpty() ? kMark + plain : plain;
}

}  // namespace curvesetting
