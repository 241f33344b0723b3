// How the readers take rows from the parameter key table: the run of a node
// type, the series and axis-kind rules, the Dravik filter and the rows for
// the NC.

#include "AdjustParamKey.h"
#include "MeasureRecords.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Selects rows from the parameter key table and judges the result by counting. The helpers turn a
// row list into key counts or a number of parameter rows, both without headings, and the case
// tables give the numbers expected for node types, series and axis names. A ParamKeySelection
// carries the series, the axis names and the filter flags into the selecting calls, which may
// write the axis names back exchanged. The expected counts follow the table's rows, so a row added
// or removed there changes them.
std::string Key(const _stAdjustParamKey* row) { return row->Key().toString().toStdString(); }

// A key absent from the map was not selected. A count above 1 means that more than one row with
// that key passed, as with #1206 once both variants apply.
std::map<std::string, int> KeyCounts(const QList<const _stAdjustParamKey*>& rows) {
  std::map<std::string, int> counts;
  for (const auto* row : rows) {
    if (!row->IsHeading()) ++counts[Key(row)];
  }
  return counts;
}

int ParameterRows(const QList<const _stAdjustParamKey*>& rows) {
  int count = 0;
  for (const auto* row : rows) count += row->IsHeading() ? 0 : 1;
  return count;
}

// Node types without parameters have parameter type -1 and an empty run. Several node types can
// share one run: 106, 107, 113, 114 and 115 are all type 2 with 58 rows.
struct NodeRun {
  int nodeType;
  int paramType;
  std::size_t rows;
};

const NodeRun kNodeRuns[] = {
    {101, 0, 62}, {102, 10, 62}, {103, 1, 25}, {104, 1, 25}, {106, 2, 58}, {107, 2, 58},
    {113, 2, 58}, {114, 2, 58},  {115, 2, 58}, {108, 3, 22}, {109, 4, 44}, {110, 5, 19},
    {111, 6, 116}, {112, 7, 42}, {117, 8, 57}, {118, 9, 71}, {105, -1, 0}, {116, -1, 0},
    {119, -1, 0},  {200, -1, 0},
};

TEST(ParamKeyRun, OfEveryNodeType) {
  for (const auto& c : kNodeRuns) {
    EXPECT_EQ(GetParamTypeOfNodeType(c.nodeType), c.paramType) << c.nodeType;
    const auto run = GetParamKeyRun(c.paramType);
    EXPECT_EQ(run.size(), c.rows) << c.nodeType;
    for (const auto& row : run) EXPECT_EQ(row.iParamType, c.paramType);
  }
  EXPECT_TRUE(GetParamKeyRun(11).empty());
  EXPECT_TRUE(GetParamKeyRun(-1).empty());
}

// In type 9, these keys stand in both controller-series variants.
const char* const kBothVariantKeys[] = {"#1206", "#1207", "#1568", "#8025", "#8026", "#8027", "#8028",
                                        "#8029", "#8030", "#8033", "#8037", "#8090", "#8091", "#8093"};

struct SeriesCase {
  const char* ncType;
  int parameterRows;
  const char* onlyHere;    // a key of this variant alone
  const char* notHere;     // a key of the other variant alone
};

const SeriesCase kSeriesCases[] = {
    {"ZK3", 25, "#1570", "accelaration"},
    {"YQ30", 25, "#2110FIR", "#2659SEC"},
    {"ZK5", 28, "accelaration", "#1570"},
    {"ZK5Y", 28, "#2633SEC", "#8021"},
};

TEST(ParamKeySelection, ArbitraryProgramVariantsWithoutAxisBit) {
  for (const auto& c : kSeriesCases) {
    // Without axis names there is no axis bit, so the series alone decides between the variants.
    ParamKeySelection selection{c.ncType, "", "", false, false};
    const auto rows = SelectParamKeyRows(9, selection);
    const auto counts = KeyCounts(rows);
    EXPECT_EQ(ParameterRows(rows), c.parameterRows) << c.ncType;
    // Exactly one row per shared key: 0 would mean the variant lost it, 2 that the rows of both
    // variants passed. The count is asked first because at() throws for a missing key.
    for (const char* key : kBothVariantKeys) EXPECT_EQ(counts.count(key) ? counts.at(key) : 0, 1) << c.ncType << key;
    EXPECT_EQ(counts.count(c.onlyHere), 1u) << c.ncType;
    EXPECT_EQ(counts.count(c.notHere), 0u) << c.ncType;
  }
}

TEST(ParamKeySelection, AxisBitAdmitsBothVariantsBehindTheAxisHeading) {
  // Axis names that are not NC-system axes give the axis bit 64 once the
  // first axis heading is passed, so both variants apply from there on.
  ParamKeySelection selection{"ZK3", "X1", "Y1", false, false};
  const auto counts = KeyCounts(SelectParamKeyRows(9, selection));
  EXPECT_EQ(counts.at("#1570"), 1);      // before the heading: selector 2 only
  EXPECT_EQ(counts.count("#8021"), 1u);
  EXPECT_EQ(counts.at("#1206"), 2);      // second variant behind the heading
  EXPECT_EQ(counts.at("accelaration"), 1);
}

TEST(ParamKeySelection, SpindleAndNcAxisRowsOfSynchronisation) {
  // The first axis a spindle, the second an NC-system axis.
  ParamKeySelection selection{"ZK5", "S1", "$2", true, false};
  const auto counts = KeyCounts(SelectParamKeyRows(6, selection));
  EXPECT_EQ(counts.count("SP002PGN"), 1u);      // selector 160 under the spindle
  EXPECT_EQ(counts.count("SV003PGN"), 0u);      // selector 128 under the spindle
  EXPECT_EQ(counts.count("SP002PGNSEC"), 0u);
  EXPECT_EQ(counts.count("SV003PGNSEC"), 1u);

  bool spindleHeading = false;
  int ncHeadings = 0;
  int marker = -1;
  for (const auto* row : SelectParamKeyRows(6, selection)) {
    // Rows keep the table's order, so the last axis heading passed tells whose rows follow. The
    // start value -1 makes a heading 17382 ahead of both axis headings fail.
    if (row->iLabelID == kFirstAxisLabel || row->iLabelID == kSecondAxisLabel) marker = row->iLabelID;
    if (row->iLabelID == 17382) {
      ++ncHeadings;
      EXPECT_EQ(marker, kSecondAxisLabel);
    }
    spindleHeading |= row->iLabelID == 17419;
  }
  EXPECT_EQ(ncHeadings, 1);
  EXPECT_TRUE(spindleHeading);
}

TEST(ParamKeySelection, AxisNamesExchangedWhenTheSpindleStandsSecond) {
  ParamKeySelection selection{"ZK5", "$1", "S1", false, false};
  const auto counts = KeyCounts(SelectParamKeyRows(6, selection));
  // The selecting call exchanges the names in the caller's selection, after which the keys match
  // those of a selection that had the spindle first.
  EXPECT_EQ(selection.firstAxisName, "S1");
  EXPECT_EQ(selection.secondAxisName, "$1");
  EXPECT_EQ(counts.count("SP002PGN"), 1u);
  EXPECT_EQ(counts.count("SV003PGNSEC"), 1u);
}

TEST(ParamKeySelection, NotForYq3UnlessTheAxisBitIsSet) {
  struct Case {
    const char* ncType;
    const char* first;
    const char* second;
    int parameterRows;
  };
  // YQ30 loses two rows of the 50. Names of NC-system axes ($1, $2) leave it at 48, while X1 and
  // Y1 set the axis bit and bring both back.
  const Case cases[] = {
      {"YQ30", "", "", 48}, {"YQ30", "$1", "$2", 48}, {"YQ30", "X1", "Y1", 50}, {"ZK5", "", "", 50}, {"ZK3", "", "", 50},
  };
  for (const auto& c : cases) {
    ParamKeySelection selection{c.ncType, c.first, c.second, false, false};
    const auto rows = SelectParamKeyRows(0, selection);
    EXPECT_EQ(ParameterRows(rows), c.parameterRows) << c.ncType << " " << c.first;
  }
}

TEST(ParamKeySelection, DravikFilter) {
  ParamKeySelection selection{"ZK5", "", "", false, true};
  const auto rows = SelectParamKeyRows(2, selection);
  EXPECT_EQ(rows.size(), 29);
  const auto counts = KeyCounts(rows);
  EXPECT_EQ(counts.count("SV003"), 1u);
  EXPECT_EQ(counts.count("2003 smgs"), 0u);
  EXPECT_EQ(counts.count("2139 omrff_off"), 0u);

  // The same selection with the flag off gives the whole run of 58 again, so the filter alone took
  // out the other 29.
  selection.dravikProject = false;
  EXPECT_EQ(SelectParamKeyRows(2, selection).size(), 58);
}

TEST(ParamKeySelection, HeadingsPassUnfilteredUnlessAsked) {
  ParamKeySelection selection{"ZK5", "", "", false, false};
  const auto rows = SelectParamKeyRows(9, selection);
  int headings = 0;
  for (const auto* row : rows) headings += row->IsHeading();
  // 18 headings with the 25 parameter rows of the ZK3 variant and the 28 of the ZK5 variant make
  // up the 71 rows of type 9.
  EXPECT_EQ(headings, 18);
  selection.selectHeadings = true;
  headings = 0;
  for (const auto* row : SelectParamKeyRows(9, selection)) headings += row->IsHeading();
  EXPECT_EQ(headings, 10);  // the headings of the ZK5 variant
}

TEST(NcParamRows, CopyTheColumnsAndLeaveOutCalculatedRows) {
  ParamKeySelection zk5{"ZK5", "", "", false, false};
  const auto rows = BuildNcParamRows(9, zk5);
  // One less than the 28 parameter rows of ZK5: the calculated row accelaration has no place among
  // the NC's rows.
  EXPECT_EQ(rows.size(), 27);
  for (const auto& row : rows) EXPECT_NE(row.ParamName, "accelaration");

  ParamKeySelection zk3{"ZK3", "", "", true, true};
  const auto other = BuildNcParamRows(9, zk3);
  ASSERT_EQ(other.size(), 25);
  const auto& first = other.front();
  EXPECT_EQ(first.ParamValue, "");
  EXPECT_EQ(first.ParamName, "#1267bit0");
  EXPECT_EQ(first.ParamNo, 1267);
  EXPECT_EQ(first.AddrType, 4);
  EXPECT_EQ(first.BitMask, 0x1);
  EXPECT_EQ(first.BitShift, 0);
  EXPECT_EQ(first.Radix, 2);
  EXPECT_EQ(first.BitCount, 1);
  EXPECT_EQ(first.Select, 2);

  ParamKeySelection vgn{"ZK5", "", "", false, false};
  EXPECT_EQ(BuildNcParamRows(1, vgn).size(), 22);
}

}  // namespace
