// The unit of a converted curve from its input units, and the Scale texts
// of the difference and loop-back conversions.

#include "graph/GraphContainerLogic.h"

#include <platform/numbers.h>

#include <array>

namespace {

// All sixteen low bits are set, so the mask test in UnitSpecialMatch passes for a kindMask with at
// least one of those bits. A kindMask of 0 matches no row, not even these.
constexpr int kAnyKind = 65535;

// One conversion rule: the DealType and axis kinds it covers, the source units it requires and the
// unit that results. An empty source unit is not a wildcard; the caller's text must be empty there
// too.
struct UnitRow {
  int nDealType;
  int nKindMask;  // 2 linear axis, 1 spindle, 4 rotary axis other than a spindle
  const char* unit1;
  const char* unit2;
  const char* unit3;
  const char* result;
};

// The first matching row wins; the end row's DealType and mask are -1.
constexpr std::array<UnitRow, 32> kUnitTable = {{
    {18955, 2, "[mm]", "", "", "[mm/min]"},
    {18955, 1, "[deg]", "", "", "[r/min]"},
    {18955, 4, "[deg]", "", "", "[deg/min]"},
    {18955, 2, "[minch]", "", "", "[minch/min]"},
    {18955, 2, "[inch]", "", "", "[inch/min]"},
    {18956, kAnyKind, "[deg]", "", "", "[deg/s2]"},
    {18956, kAnyKind, "[mm]", "", "", "[m/s2]"},
    {18956, kAnyKind, "[mm/min]", "", "", "[m/s2]"},
    {18956, kAnyKind, "[deg/min]", "", "", "[deg/s2]"},
    {18956, kAnyKind, "[r/min]", "", "", "[deg/s2]"},
    {18956, kAnyKind, "[r/min]", "", "", "[deg/s2]"},
    {18956, kAnyKind, "[inch]", "", "", "[inch/s2]"},
    {18956, kAnyKind, "[minch]", "", "", "[inch/s2]"},
    {18956, kAnyKind, "[minch/min]", "", "", "[inch/s2]"},
    {18956, kAnyKind, "[inch/min]", "", "", "[inch/s2]"},
    {18957, kAnyKind, "[mm]", "[deg]", "", "[deg]"},
    {18957, kAnyKind, "[inch]", "[deg]", "", "[deg]"},
    {18999, kAnyKind, "[mm]", "[mm]", "", "[deg]"},
    {19000, kAnyKind, "[mm]", "[mm]", "", "[deg]"},
    {18998, 2, "[mm]", "[mm]", "", "[mm/min]"},
    {18998, 2, "[mm]", "[mm]", "[mm]", "[mm/min]"},
    {18998, 2, "[inch]", "[inch]", "", "[inch/min]"},
    {18998, 2, "[inch]", "[inch]", "[inch]", "[inch/min]"},
    {17725, 2, "[mm]", "[mm]", "", "[m/s2]"},
    {17725, 2, "[mm]", "[mm]", "[mm]", "[m/s2]"},
    {17722, 2, "[mm/min]", "[mm/min]", "", "[m/s2]"},
    {17722, 2, "[mm/min]", "[mm/min]", "[mm/min]", "[m/s2]"},
    {17725, 2, "[inch]", "[inch]", "", "[inch/s2]"},
    {17725, 2, "[inch]", "[inch]", "[inch]", "[inch/s2]"},
    {17722, 2, "[inch/min]", "[inch/min]", "", "[inch/s2]"},
    {17722, 2, "[inch/min]", "[inch/min]", "[inch/min]", "[inch/s2]"},
    {-1, -1, "", "", "", ""},
}};

// DealTypes whose result keeps the unit of its sources, provided the sources agree. UnitMatchDeal
// asks this before IsTableRule, so a number listed in both would never reach the table.
bool IsCommonRule(int dealType) {
  switch (dealType) {
    case 17682: case 17683: case 18952: case 18953: case 18954: case 18990: return true;
    default: return false;
  }
}

// These are exactly the DealTypes that occur in kUnitTable. A table row with a new DealType stays
// unreachable through UnitMatchDeal until its number is added here.
bool IsTableRule(int dealType) {
  switch (dealType) {
    case 17722: case 17725: case 18955: case 18956: case 18957: case 18998: case 18999: case 19000: return true;
    default: return false;
  }
}

}  // namespace

// The end row is not counted: 32 entries give 31.
int CGraphContainerLogic::UnitTableRowCount() { return static_cast<int>(kUnitTable.size()) - 1; }

// lastChannel says how many units must agree, and units beyond it are ignored. With 2, "[mm]" and
// "[mm]" give "[mm]", while "[mm]" and "[deg]" give an empty text, as does a lastChannel outside 1
// to 3.
QString CGraphContainerLogic::UnitComonMatch(int lastChannel, const QString& unit1, const QString& unit2,
                                             const QString& unit3) {
  if (lastChannel == 1) return unit1;
  if (lastChannel == 2 && unit1 == unit2) return unit1;
  if (lastChannel == 3 && unit1 == unit2 && unit1 == unit3) return unit1;
  return {};
}

// Walks the table from the top and needs DealType, axis kind and all three units to fit. For 18955
// and "[mm]", kind 2 gives "[mm/min]", but kind 4 finds nothing because 2 & 4 is 0.
QString CGraphContainerLogic::UnitSpecialMatch(int dealType, int kindMask, const QString& unit1, const QString& unit2,
                                               const QString& unit3) {
  for (const UnitRow& row : kUnitTable) {
    if (row.nDealType == -1) break;
    if (row.nDealType != dealType || (row.nKindMask & kindMask) == 0) continue;
    if (unit1 == QLatin1String(row.unit1) && unit2 == QLatin1String(row.unit2) && unit3 == QLatin1String(row.unit3))
      return QLatin1String(row.result);
  }
  return {};
}

// Picks the rule by DealType; a number of no rule gives an empty unit. For 18956 with "[mm]" the
// table yields "[m/s2]" and the caller gets "m/s2".
QString CGraphContainerLogic::UnitMatchDeal(int dealType, int kindMask, int lastChannel, const QString& unit1,
                                            const QString& unit2, const QString& unit3) {
  QString unit;
  if (IsCommonRule(dealType)) unit = UnitComonMatch(lastChannel, unit1, unit2, unit3);
  else if (IsTableRule(dealType)) unit = UnitSpecialMatch(dealType, kindMask, unit1, unit2, unit3);
  else if (dealType == kDealArbitraryCalculation) unit = unit1;
  // The brackets go last because the table compares units with their brackets on.
  unit.remove(u'[');
  unit.remove(u']');
  return unit;
}

// An empty text passes with 1, so callers that need content must test for it themselves.
int CGraphContainerLogic::IsStr1OnlyInStr2(const QString& text, const QString& allowed) {
  for (const QChar c : text)
    if (!allowed.contains(c)) return 0;
  return 1;
}

// Splits "a:b" at the first colon. "1:50" gives 1 and 50. The two failures can be told apart by
// the values: -1 for a foreign character, a lone colon or no colon at all, and 1 for a colon with
// an unusable side, as in ":5".
int CGraphContainerLogic::ParseScale(const QString& text, double& a, double& b) {
  if (!IsStr1OnlyInStr2(text, QStringLiteral("1234567890.:")) || text == QStringLiteral(":") || !text.contains(u':')) {
    a = b = -1;
    return 0;
  }
  const qsizetype colon = text.indexOf(u':');
  const QString left = text.left(colon);
  const QString right = text.mid(colon + 1);
  if (left.isEmpty() || right.isEmpty() || left.count(u'.') > 1 || right.count(u'.') > 1) {
    a = b = 1;
    return 0;
  }
  a = platform::wtof(reinterpret_cast<const char16_t*>(left.utf16()));
  b = platform::wtof(reinterpret_cast<const char16_t*>(right.utf16()));
  // A zero on either side counts as a failure, so a and b never leave here as 0.
  if (a == 0 || b == 0) {
    a = b = 1;
    return 0;
  }
  return 1;
}

// Digits with at most one point are read as the length. Other text, such as "1.2.3", falls back to
// a default that depends on the display unit: 2 for inch, otherwise 50.
void CGraphContainerLogic::PareLoopBack(const QString& text, double& length) const {
  if (IsStr1OnlyInStr2(text, QStringLiteral("1234567890.")) && text.count(u'.') <= 1) {
    length = platform::wtof(reinterpret_cast<const char16_t*>(text.utf16()));
    return;
  }
  length = IsInchDisplayUnit() ? 2 : 50;
}
