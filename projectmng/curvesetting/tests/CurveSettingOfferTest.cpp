// The deal types the curve setting dialog offers for a data-1 channel.
#include "curvesetting/CurveDealTypes.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <map>
#include <vector>

using namespace curvesetting;

namespace {

// The offer list as a reader writes it: curve types, then the offered deal
// types with [limit type] and {data-2/data-3 function types}.
const std::pair<const char*, const char*> kCompactOffers[] = {
    {"13486", "18952; 18953 {1/-}; 18957 [8] {2/-}; 18955; 18956; 18954 [8] {3/4}; 17725 [8] {15/16}; 18990; "
              "18999 [8] {12/-}; 17682 [8] {14/-}; 17683 [8] {14/-}"},
    {"13487", "18952; 18953 {1/-}; 18957 [8] {2/-}; 18955; 18956; 18954 [8] {3/4}; 17725 [8] {15/16}; 18990; "
              "19000 [8] {13/-}; 17682 [8] {14/-}; 17683 [8] {14/-}"},
    {"13489, 13491", "18952; 18953 {1/-}; 18955; 18956; 18954 [8] {3/4}; 17725 [8] {15/16}; 18990"},
    {"13492, 13494", "18952; 18953 {1/-}; 18956; 18954 [8] {3/4}; 17722 [8] {15/16}; 18990"},
    {"13493, 13495", "18952; 18953 {1/-}; 18956 [11]; 18954 [8] {3/4}; 18990"},
    {"13519", "18952; 17722 [8] {15/16}; 18990"},
    {"13488, 13490, 13496, 13497, 13498, 13513, 13514, 13517, 13518, 13525", "18952; 18953 {1/-}; 18990"},
    {"13499-13504", "18952; 18958-18973 [9]"},
    {"13505-13510", "18952; 18958-18973 [10]"},
    {"16217", "18952; 18990; 18958-18973"},
    {"16216", "18952"},
    {"13511, 13512, 13520, 16218, 18519-18528", "18952; 18990"},
};
// Checks which deal types each curve type offers, by expanding the compact list into full rows and
// comparing them with the table by index, then by testing the lookups for limits, entries and
// function types. This string fixes the order of the curve types, which kCompactOffers can't give
// because it groups types with equal offers: 13489 comes only after 13510 here. A curve type added
// to the list must be added here too.
const char kGroupOrder[] =
    "13486, 13487, 13488, 13492-13497, 13499-13510, 13489, 13491, 13490, 13498, 13511, 13512, 16216, 16217, "
    "16218, 13513, 13514, 13517, 13518, 13519, 13520, 13525, 18519-18528";

// Turns "13492-13494, 13519" into 13492, 13493, 13494 and 13519. A single number is a range whose
// ends are equal. Negative numbers can't be written, since the minus sign separates the ends.
std::vector<int> ExpandNumbers(const QString& text) {
  std::vector<int> numbers;
  for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
    const QStringList range = part.trimmed().split(u'-');
    const int first = range[0].toInt();
    const int last = range.size() > 1 ? range[1].toInt() : first;
    for (int n = first; n <= last; ++n) numbers.push_back(n);
  }
  return numbers;
}

std::vector<DealTypeOffer> ExpandCompactOffers() {
  std::map<int, std::vector<DealTypeOffer>> byType;
  // The captures are first deal type, last deal type, limit, data 2 function and data 3 function.
  // "18954 [8] {3/4}" gives 18954, nothing, 8, 3 and 4; parts left out come back empty and end up
  // as -1, or as the first number for the range end.
  const QRegularExpression item(R"(^(\d+)(?:-(\d+))?(?: \[(\d+)\])?(?: \{([\d-]+)/([\d-]+)\})?$)");
  for (const auto& [types, offers] : kCompactOffers) {
    for (int type : ExpandNumbers(QString::fromLatin1(types))) {
      for (const QString& text : QString::fromLatin1(offers).split(u';')) {
        const auto m = item.match(text.trimmed());
        EXPECT_TRUE(m.hasMatch()) << text.toStdString();
        const int first = m.captured(1).toInt();
        const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
        const int limit = m.captured(3).isEmpty() ? -1 : m.captured(3).toInt();
        const auto fn = [](const QString& s) { return s.isEmpty() || s == u"-" ? -1 : s.toInt(); };
        // A range writes one row per deal type with the same limit and functions: "18958-18973
        // [9]" yields sixteen rows. The closing 5 is the rate function, equal in all offers.
        for (int deal = first; deal <= last; ++deal)
          byType[type].push_back({type, limit, deal, fn(m.captured(4)), fn(m.captured(5)), 5});
      }
    }
  }
  std::vector<DealTypeOffer> rows;
  for (int type : ExpandNumbers(QString::fromLatin1(kGroupOrder))) {
    // Must come before the lookups with [], which would add an empty entry for a missing type and
    // hide the gap.
    EXPECT_TRUE(byType.contains(type)) << type;
    rows.insert(rows.end(), byType[type].begin(), byType[type].end());
  }
  // The table ends with a row of -1 in every field, so the expansion needs one as well.
  rows.push_back({-1, -1, -1, -1, -1, -1});
  return rows;
}

}  // namespace

TEST(CurveSettingOffer, TableMatchesTheCompactListRowByRow) {
  const auto expected = ExpandCompactOffers();
  const auto table = GetDealTypeOfferTable();
  // 342 offers plus the end row. Counting the expansion by itself catches a slip in the compact
  // list, and the size check after it keeps expected[i] in range in the loop.
  ASSERT_EQ(expected.size(), 343u);
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& a = table[i];
    const auto& e = expected[i];
    EXPECT_TRUE(a.curveType == e.curveType && a.limitType == e.limitType && a.dealType == e.dealType &&
                a.data2Function == e.data2Function && a.data3Function == e.data3Function &&
                a.rateFunction == e.rateFunction)
        << "row " << i << ": " << a.curveType << " " << a.limitType << " " << a.dealType << " expected "
        << e.curveType << " " << e.limitType << " " << e.dealType;
  }
}

TEST(CurveSettingOffer, SelectableIdsAndTheirPositions) {
  EXPECT_EQ(GetSelectableDealTypes().size(), 29u);
  EXPECT_EQ(GetDealTypeIndex(18952), 0);
  // The last of the 29 positions, as counting starts at 0.
  EXPECT_EQ(GetDealTypeIndex(17725), 28);
  EXPECT_EQ(GetDealTypeIndex(18998), -1);  // substituted by the dialog, never chosen
  EXPECT_EQ(GetDealTypeIndex(19006), -1);
}

struct LimitCase {
  const char* text;
  bool imported;
  int limit;
};
// The order of the tests matters where a text fits several: "S1 bitA" gives 9 and not the 11 of a
// leading S, and "$X bitB" gives 10 and not the 8 of the dollar sign. An imported channel gets 8
// even if its text has no mark.
const LimitCase kLimitCases[] = {
    {"$X1 position", false, 8}, {"PLC R100", false, 8}, {"S1 speed", false, 11}, {"X1 speed", false, -1},
    {"X1 speed", true, 8},      {"S1 bitA", false, 9},  {"$X bitB", false, 10},  {"", false, -1},
};
TEST(CurveSettingOffer, Data1LimitType) {
  for (const auto& c : kLimitCases)
    EXPECT_EQ(GetData1LimitType(QString::fromUtf8(c.text), c.imported, QStringLiteral("bitA"),
                                QStringLiteral("bitB")),
              c.limit)
        << c.text;
  // An empty resource text marks nothing.
  EXPECT_EQ(GetData1LimitType(QStringLiteral("X1"), false, QString(), QString()), -1);
}

struct EntryCase {
  const char* what;
  DealTypeQuery query;
  std::vector<int> entries;
};
// The flags after the limit are developer mode, NCSAMP, imported channel and formula row. A
// limited offer appears only if the query has the same limit, while unlimited ones always stay:
// 13486 without a limit loses 18957, 18954 and 17725. The NCSAMP fallback serves unknown curve
// types only, so 13511 keeps its own list, and an imported channel is left with 18952.
const EntryCase kEntryCases[] = {
    {"position, no limit", {13486, -1, false, false, false, false}, {18952, 18953, 18955, 18956, 18990, 19006}},
    {"position $, user", {13486, 8, false, false, false, false},
     {18952, 18953, 18957, 18955, 18956, 18954, 17725, 18990, 19006}},
    {"position $, developer", {13486, 8, true, false, false, false},
     {18952, 18953, 18957, 18955, 18956, 18954, 17725, 18990, 18999, 17682, 17683, 19006}},
    {"13487 developer", {13487, 8, true, false, false, false},
     {18952, 18953, 18957, 18955, 18956, 18954, 17725, 18990, 19000, 17682, 17683, 19006}},
    {"S gets 18956 on 13493", {13493, 11, false, false, false, false}, {18952, 18953, 18956, 18990, 19006}},
    {"bits need their limit", {13499, -1, false, false, false, false}, {18952, 19006}},
    {"unknown type: 18952", {99999, -1, false, false, false, false}, {18952, 19006}},
    {"formula row", {16216, -1, false, false, false, true}, {18952, kDealTypeFormula, 19006}},
    {"NCSAMP fallback", {99999, -1, false, true, false, false}, {18952, 18953, 18990, 19006}},
    {"NCSAMP imported channel", {99999, 8, false, true, true, false}, {18952, 19006}},
    {"NCSAMP known type", {13511, -1, false, true, false, false}, {18952, 18990, 19006}},
};
TEST(CurveSettingOffer, DealTypeEntries) {
  for (const auto& c : kEntryCases) EXPECT_EQ(GetDealTypeEntries(c.query), c.entries) << c.what;
}

TEST(CurveSettingOffer, DeveloperOnlyTypesNeverOfferedToUsers) {
  for (const auto& row : GetDealTypeOfferTable()) {
    // The end row isn't a curve type, so the walk stops there.
    if (row.curveType == -1) break;
    // Tries each limit the table uses, and -1 for none, because an offer with a limit stays hidden
    // under the others.
    for (int limit : {-1, 8, 9, 10, 11}) {
      const auto entries = GetDealTypeEntries({row.curveType, limit, false, false, false, false});
      for (int dev : {17682, 17683, 18999, 19000})
        EXPECT_EQ(std::count(entries.begin(), entries.end(), dev), 0) << row.curveType;
      // The arbitrary calculation closes every list, whatever the limit.
      EXPECT_EQ(entries.back(), kArbitraryCalcEntry);
    }
  }
}

TEST(CurveSettingOffer, DataFunctionTypes) {
  EXPECT_EQ(GetDataFunctions(13486, 18954, false).data2, 3);
  // 18998 has no offer row of its own, so without the step back to 18954 this lookup would find no
  // function.
  EXPECT_EQ(GetDataFunctions(13486, 18998, false).data3, 4);  // looked up as 18954
  EXPECT_EQ(GetDataFunctions(13486, 17725, false).data3, 16);
  EXPECT_EQ(GetDataFunctions(13486, 18957, false).data2, 2);
  EXPECT_EQ(GetDataFunctions(99999, 18953, false).data2, -1);
  EXPECT_EQ(GetDataFunctions(99999, 18953, true).data2, 1);  // NCSAMP fallback row
  // The fallback knows 18990 too, but that type uses no data 2, so the result is -1 as for an
  // unknown type.
  EXPECT_EQ(GetDataFunctions(99999, 18990, true).data2, -1);
}
