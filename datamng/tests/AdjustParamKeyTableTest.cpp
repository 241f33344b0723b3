// The parameter key table's figures, and rows of every type against values
// typed from the parameter list.

#include "AdjustParamKeyTable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Counts the data rows only; the array holds one more, the end row at index 578.
constexpr std::size_t kRowCount = 578;

// Leaves the end row out, so its -1 values cannot disturb the counts and searches that use this
// span.
std::span<const _stAdjustParamKey> Rows() { return {std::begin(AdjustParamKeyTable), kRowCount}; }

// Copies the key into a string so that == compares the characters and not the pointers.
std::u16string KeyOf(const _stAdjustParamKey& row) { return row.szKey; }

// One unbroken stretch of rows of the same type; parameterRows counts those with iRowKind 1, and
// the rest are headings.
struct RunFigure {
  int type;
  int rows;
  int parameterRows;
};

// Runs in table order.
const RunFigure kRunFigures[] = {
    {0, 62, 50}, {10, 62, 50}, {1, 25, 22}, {2, 58, 49}, {7, 42, 35}, {8, 57, 48},
    {3, 22, 18}, {4, 44, 38},  {5, 19, 16}, {6, 116, 98}, {9, 71, 53},
};

TEST(AdjustParamKeyTable, Figures) {
  ASSERT_EQ(std::size(AdjustParamKeyTable), kRowCount + 1);
  int parameterRows = 0;
  int headings = 0;
  int keyed = 0;
  std::set<std::u16string> keys;
  for (const auto& row : Rows()) {
    // Adding a comparison adds 1 or 0. The expected 477 and 101 sum to 578, which leaves no room
    // for a row of a third kind.
    parameterRows += row.iRowKind == 1;
    headings += row.iRowKind == 0;
    if (!KeyOf(row).empty()) {
      ++keyed;
      keys.insert(KeyOf(row));
    }
  }
  EXPECT_EQ(parameterRows, 477);
  EXPECT_EQ(headings, 101);
  EXPECT_EQ(keyed, 493);
  // 493 rows have a key but only 357 keys differ, so a key alone does not identify a row; FindRow
  // therefore compares the type too.
  EXPECT_EQ(keys.size(), 357u);
}

TEST(AdjustParamKeyTable, RunsFollowTheTypeOrder) {
  // index runs on across all runs and is not reset: type 0 ends at 62, where type 10 must begin,
  // and that one ends at 124. One misplaced row therefore also upsets the figures of later runs.
  std::size_t index = 0;
  for (const auto& run : kRunFigures) {
    int rows = 0;
    int parameterRows = 0;
    while (index < kRowCount && AdjustParamKeyTable[index].iParamType == run.type) {
      ++rows;
      // iRowKind can be added directly because it is 1 for a parameter and 0 for a heading.
      parameterRows += AdjustParamKeyTable[index].iRowKind;
      ++index;
    }
    EXPECT_EQ(rows, run.rows) << "type " << run.type;
    EXPECT_EQ(parameterRows, run.parameterRows) << "type " << run.type;
  }
  // Catches rows left over after the last run, such as those of a type that kRunFigures does not
  // list.
  EXPECT_EQ(index, kRowCount);
}

// The end row is not -1 throughout: its mask is 0xFFFF, its key is empty and its last three
// columns are 0. Its type -1 occurs in no run, which sets it apart from the data rows.
TEST(AdjustParamKeyTable, EndRow) {
  const auto& end = AdjustParamKeyTable[kRowCount];
  EXPECT_EQ(end.iParamType, -1);
  EXPECT_EQ(end.iRowKind, -1);
  EXPECT_EQ(end.iLabelID, -1);
  EXPECT_EQ(KeyOf(end), u"");
  EXPECT_EQ(end.iParamNo, -1);
  EXPECT_EQ(end.iRadix, -1);
  EXPECT_EQ(end.iBitCount, -1);
  EXPECT_EQ(end.iBitMask, 0xFFFF);
  EXPECT_EQ(end.iBitShift, -1);
  EXPECT_EQ(end.iAddrType, -1);
  EXPECT_EQ(end.iValueText, 0);
  EXPECT_EQ(end.iDravik, 0);
  EXPECT_EQ(end.iSelect, 0);
}

TEST(AdjustParamKeyTable, LostMotionRunRepeatsTheCircleRun) {
  // The offsets rest on the table order: type 0 fills rows 0 to 61 and type 10 rows 62 to 123.
  const auto circle = Rows().subspan(0, 62);
  const auto lostMotion = Rows().subspan(62, 62);
  for (std::size_t i = 0; i < circle.size(); ++i) {
    const auto& a = circle[i];
    const auto& b = lostMotion[i];
    EXPECT_EQ(b.iParamType, 10);
    EXPECT_EQ(KeyOf(a), KeyOf(b)) << i;
    // The type is left out since it must differ, 0 against 10. The vectors deduce their element
    // type from the braces, so all columns listed must share one type.
    EXPECT_EQ(std::vector({a.iRowKind, a.iLabelID, a.iParamNo, a.iRadix, a.iBitCount, a.iBitMask, a.iBitShift,
                           a.iAddrType, a.iValueText, a.iDravik, a.iSelect}),
              std::vector({b.iRowKind, b.iLabelID, b.iParamNo, b.iRadix, b.iBitCount, b.iBitMask, b.iBitShift,
                           b.iAddrType, b.iValueText, b.iDravik, b.iSelect}))
        << i;
  }
}

// A row as typed from the list: finds the `nth` row of the type with this key
// (or, for a heading without key, with this label) and compares every column.
struct SpotRow {
  // Counts from 0 among the matching rows: 1 with type 9 and key "#1206" means the second such
  // row.
  int nth;
  _stAdjustParamKey expected;
};

// In the bit rows the mask is the bit count moved up by the shift: "SV033Adjbit57" has 3 bits at
// shift 5, so 7 << 5 gives 0xE0. Rows for a whole value have count and shift -1 and mask 0xFFFF.
const SpotRow kSpotRows[] = {
    {0, {0, 0, 17207, u"AxisName1", -1, -1, -1, 0xFFFF, -1, -1, 0, 1, 0}},
    {0, {0, 1, -1, u"PGNFir", 2203, -1, -1, 0xFFFF, -1, 0, 0, 1, 0}},
    {0, {0, 1, -1, u"SSF5Fir", 2282, 16, 1, 0x2, 1, 0, 0, 1, 0}},
    {0, {0, 1, -1, u"omrffoffFir", 2139, -1, -1, 0xFFFF, -1, 0, 0, 0, 3}},
    {1, {0, 0, 17208, u"AxisName2", -1, -1, -1, 0xFFFF, -1, -1, 0, 1, 0}},
    {0, {10, 1, -1, u"LMC4GSec", 2291, -1, -1, 0xFFFF, -1, 0, 0, 1, 0}},
    {0, {10, 1, -1, u"SSF5Sec", 2282, 16, 1, 0x2, 1, 0, 0, 1, 0}},
    {0, {1, 0, 17261, u"", -1, -1, -1, 0xFFFF, -1, -1, 0, 1, 0}},
    {0, {1, 1, -1, u"SV033Adjbit57", 2233, 16, 3, 0xE0, 5, 0, 1, 1, 0}},
    {0, {1, 1, -1, u"SV017Adjbit3", 2217, 16, 1, 0x8, 3, 0, 1, 1, 0}},
    {0, {1, 1, -1, u"SV044Adjusted", 2244, -1, -1, 0xFFFF, -1, 0, 0, 1, 0}},
    {0, {2, 1, -1, u"1200G0acc", 1200, -1, -1, 0xFFFF, -1, 3, 0, 0, 0}},
    {0, {2, 1, -1, u"SV1219bit7", 1219, 2, 1, 0x80, 7, 4, 0, 0, 0}},
    {0, {2, 1, -1, u"12066", 12066, -1, -1, 0xFFFF, -1, 0, 1, 0, 0}},
    {0, {2, 1, -1, u"2139 omrff_off", 2139, -1, -1, 0xFFFF, -1, 0, 0, 0, 3}},
    {0, {2, 0, 17468, u"", -1, -1, -1, 0xFFFF, -1, -1, 0, 0, 0}},
    {0, {7, 1, -1, u"SV003", 2203, -1, -1, 0xFFFF, -1, 2, 0, 1, 0}},
    {0, {7, 1, -1, u"SV032 bitF-C", 2234, 16, 4, 0xF000, 12, 2, 0, 1, 0}},
    {0, {7, 1, -1, u"SV1219bit7", 1219, 2, 1, 0x80, 7, 4, 0, 0, 0}},
    {0, {8, 0, 17434, u"", -1, -1, -1, 0xFFFF, -1, -1, 0, 0, 0}},
    {0, {8, 0, 17419, u"", -1, -1, -1, 0xFFFF, -1, -1, 0, 1, 0}},
    {0, {8, 1, -1, u"#1281 bit5", 1281, 2, 1, 0x20, 5, 4, 1, 0, 0}},
    {0, {8, 1, -1, u"SV049 PGN1sp", 2249, -1, -1, 0xFFFF, -1, 0, 0, 1, 0}},
    {0, {8, 1, -1, u"#3039 taps22", 3039, -1, -1, 0xFFFF, -1, 1, 0, 0, 0}},
    {0, {8, 1, -1, u"#3048 tapt32", 3048, -1, -1, 0xFFFF, -1, 1, 0, 0, 0}},
    {0, {3, 1, -1, u"3106 bitE", 3106, 16, 1, 0x4000, 14, 1, 1, 0, 0}},
    {0, {3, 1, -1, u"3106 bit6-5", 3106, 16, 2, 0x60, 5, 1, 0, 0, 0}},
    {0, {3, 1, -1, u"SP015 PY2", 13015, -1, -1, 0xFFFF, -1, 1, 0, 1, 0}},
    {0, {4, 1, -1, u" #3005 smax 1", 3005, -1, -1, 0xFFFF, -1, 1, 0, 0, 0}},
    {0, {4, 1, -1, u"SP117 SETM", 13117, -1, -1, 0xFFFF, -1, 1, 0, 1, 0}},
    {0, {5, 1, -1, u"SV058SHGCsp", 2258, -1, -1, 0xFFFF, -1, 0, 0, 1, 0}},
    {0, {5, 1, -1, u"SP035bitA", 13035, 16, 1, 0x400, 10, 1, 1, 1, 0}},
    {0, {6, 0, 17207, u"AxisName1", -1, -1, -1, 0xFFFF, -1, -1, 0, 1, 0}},
    {0, {6, 1, -1, u"SP002PGN", 13002, -1, -1, 0xFFFF, -1, 1, 0, 1, 160}},
    {0, {6, 1, -1, u"SV003PGN", 2203, -1, -1, 0xFFFF, -1, 0, 0, 1, 128}},
    {0, {6, 0, 17382, u"", -1, -1, -1, 0xFFFF, -1, -1, 0, 1, 128}},
    {0, {6, 0, 17373, u"", -1, -1, -1, 0xFFFF, -1, -1, 0, 1, 0}},
    {0, {6, 1, -1, u"3130bit0SEC", 3130, 16, 1, 0x1, 0, 1, 1, 0, 160}},
    {0, {6, 1, -1, u"SP049FFCSEC", 13049, -1, -1, 0xFFFF, -1, 1, 0, 1, 160}},
    {0, {9, 0, 17292, u"", -1, -1, -1, 0xFFFF, -1, -1, 0, 0, 2}},
    {0, {9, 1, -1, u"#1267bit0", 1267, 2, 1, 0x1, 0, 4, 0, 0, 2}},
    {0, {9, 1, -1, u"#8021", 8021, -1, -1, 0xFFFF, -1, 3, 1, 0, 2}},
    {0, {9, 1, -1, u"#2110SEC", 2110, -1, -1, 0xFFFF, -1, 0, 0, 0, 2}},
    {1, {9, 1, -1, u"#1206", 1206, -1, -1, 0xFFFF, -1, 3, 0, 0, 1}},
    {0, {9, 1, -1, u"accelaration", -1, -1, -1, 0xFFFF, -1, 3, 1, 0, 1}},
    {0, {9, 1, -1, u"#12066", 12066, -1, -1, 0xFFFF, -1, 0, 1, 0, 1}},
    {1, {9, 0, 17207, u"AxisName1", -1, -1, -1, 0xFFFF, -1, -1, 0, 0, 1}},
    {1, {9, 1, -1, u"#8030", 8030, -1, -1, 0xFFFF, -1, 3, 0, 0, 1}},
};

// Only the type and the key, or the label when the key is empty, are read from wanted. Returns
// null when fewer than nth + 1 rows match.
const _stAdjustParamKey* FindRow(const _stAdjustParamKey& wanted, int nth) {
  const bool byLabel = KeyOf(wanted).empty();
  for (const auto& row : Rows()) {
    if (row.iParamType != wanted.iParamType) continue;
    // When searching by label, the row's own key must be empty too, so a heading that has a key is
    // not returned for a keyless request.
    if (byLabel ? row.iLabelID != wanted.iLabelID || !KeyOf(row).empty() : KeyOf(row) != KeyOf(wanted)) continue;
    // The value is tested before it is lowered, so nth 0 returns the first match and nth 1 passes
    // over one.
    if (nth-- == 0) return &row;
  }
  return nullptr;
}

TEST(AdjustParamKeyTable, SpotRowsOfEveryType) {
  std::set<int> typesSeen;
  for (const auto& spot : kSpotRows) {
    const auto& e = spot.expected;
    const std::string name = std::to_string(e.iParamType) + " " + QString::fromUtf16(e.szKey).toStdString() + " " +
                             std::to_string(e.iLabelID);
    const _stAdjustParamKey* row = FindRow(e, spot.nth);
    // Must be an ASSERT, as the comparison below dereferences row.
    ASSERT_NE(row, nullptr) << name;
    typesSeen.insert(e.iParamType);
    EXPECT_EQ(std::vector({row->iRowKind, row->iLabelID, row->iParamNo, row->iRadix, row->iBitCount, row->iBitMask,
                           row->iBitShift, row->iAddrType, row->iValueText, row->iDravik, row->iSelect}),
              std::vector({e.iRowKind, e.iLabelID, e.iParamNo, e.iRadix, e.iBitCount, e.iBitMask, e.iBitShift,
                           e.iAddrType, e.iValueText, e.iDravik, e.iSelect}))
        << name;
  }
  // Eleven is the number of runs in kRunFigures, so each type needs at least one spot row.
  EXPECT_EQ(typesSeen.size(), 11u);
}

TEST(AdjustParamKeyTable, KeysKeepTheirWrittenForms) {
  // The zeros are mere filler, since FindRow does not look at those columns. The leading space is
  // part of the key in type 4, while type 8 has the same text without it; trimming keys would
  // break the lookup.
  const _stAdjustParamKey spindleSpeed{4, 1, -1, u" #3005 smax 1", 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const _stAdjustParamKey tap{8, 1, -1, u"#3005 smax 1", 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_NE(FindRow(spindleSpeed, 0), nullptr);
  EXPECT_NE(FindRow(tap, 0), nullptr);
  EXPECT_EQ(FindRow({4, 1, -1, u"#3005 smax 1", 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0), nullptr);
  // Both "#3038 taps22" and "#3039 taps22" stand in the tap run.
  EXPECT_NE(FindRow({8, 1, -1, u"#3038 taps22", 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0), nullptr);
  EXPECT_NE(FindRow({8, 1, -1, u"#3039 taps22", 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0), nullptr);
}

// Stored parameter texts are "KEY:value" items split at ",": a key holding
// "," or ":" could not be read back.
TEST(AdjustParamKeyTable, KeysHoldNoSeparator) {
  // Walks the array itself and not Rows(), so the end row is visited as well.
  for (const _stAdjustParamKey& row : AdjustParamKeyTable) {
    if (!row.szKey) continue;
    EXPECT_FALSE(row.Key().contains(u',') || row.Key().contains(u':')) << row.Key().toString().toStdString();
  }
}

}  // namespace
