// The shared header tables: their sizes, end rows and what the readers of
// the suite take from them.

#include "SharedTables.h"

#include <QString>
#include <QStringView>

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <utility>

namespace {

// The readers of the help table, as the graph view and the configuration
// file walk it.
QString HelpKeyOf(int nodeType, int subKind) {
  // First match wins, so a row placed earlier hides later rows that would fit the same node type
  // and sub-kind.
  for (const auto& row : HelpPdfTable) {
    // The end row carries -1 as its node type. Stopping on it keeps the end row from being
    // returned, even if a caller asks for type -1.
    if (row.iNodeType == -1) break;
    // An iSubKind of -1 in a row accepts whatever sub-kind is asked for; other rows need an exact
    // match. That is why type 118 can answer FUNRECIP for 0 and FUNOPTION for 1.
    if (row.iNodeType == nodeType && (row.iSubKind == -1 || row.iSubKind == subKind)) {
      return QString::fromUtf16(row.szFunctionKey);
    }
  }
  return {};
}

// Unlike HelpKeyOf, the scan goes on after a match and each later row overwrites the result.
// Reordering rows that share a key therefore changes the manual found. An unknown key leaves a
// null QString, which compares equal to "".
QString ManualOf(const QString& key) {
  QString manual;
  for (const auto& row : HelpPdfTable) {
    if (row.iNodeType == -1) break;
    if (key == QStringView(row.szFunctionKey)) manual = QString::fromUtf16(row.szManual);
  }
  return manual;
}

TEST(SharedTables, SizesAndEndRows) {
  EXPECT_EQ(std::size(LanguageFontTable), 26u);
  EXPECT_EQ(std::size(SettingDefaultLimitTable), 13u);
  EXPECT_EQ(std::size(UnitLabelTable), 5u);
  EXPECT_EQ(std::size(HelpPdfTable), 23u);
  EXPECT_EQ(std::size(SettingChoiceTable), 41u);
  // The end marks differ by table: language 0 with an empty face name here, node type -1 in the
  // setting and help tables. Each index checked is the size less one, so a new row moves both
  // numbers.
  EXPECT_EQ(LanguageFontTable[25].iLanguageID, 0);
  EXPECT_EQ(QStringView(LanguageFontTable[25].szFaceName), u"");
  EXPECT_EQ(SettingDefaultLimitTable[12].iNodeType, -1);
  EXPECT_EQ(SettingDefaultLimitTable[12].dMaximum, -1.0);
  EXPECT_EQ(QStringView(UnitLabelTable[4].szInch), u"");
  EXPECT_EQ(HelpPdfTable[22].iNodeType, -1);
  EXPECT_EQ(SettingChoiceTable[40].iNodeType, -1);
  EXPECT_EQ(QStringView(ListSeparator), u"; ");
}

TEST(SharedTables, FontsKeyedByLanguageAndKind) {
  std::set<std::pair<int, int>> keys;
  // Stopping one short leaves out the end row: 26 rows give i from 0 to 24.
  for (std::size_t i = 0; i + 1 < std::size(LanguageFontTable); ++i) {
    keys.insert({LanguageFontTable[i].iLanguageID, LanguageFontTable[i].iFontKind});
  }
  // The set drops repeated pairs, so 25 keys from 25 rows prove that no language and kind pair
  // occurs twice.
  EXPECT_EQ(keys.size(), 25u);
  const auto& japanese = LanguageFontTable[12];
  EXPECT_EQ(japanese.iLanguageID, 17);
  EXPECT_EQ(japanese.iFontKind, 2);
  EXPECT_EQ(japanese.iHeight, 17);
  EXPECT_EQ(QStringView(japanese.szNativeFaceName), QString::fromUtf8("ＭＳ ゴシック"));
  const auto& traditional = LanguageFontTable[24];
  EXPECT_EQ(traditional.iLanguageID, 31748);
  EXPECT_EQ(traditional.iWeight, 700);
  EXPECT_EQ(QStringView(traditional.szNativeFaceName), QString::fromUtf8("細明體"));
  EXPECT_EQ(QStringView(LanguageFontTable[2].szFaceName), u"VESTRAMO CNC Gothic");
  EXPECT_EQ(QStringView(LanguageFontTable[17].szNativeFaceName), u"GulimChe");
}

TEST(SharedTables, DefaultsAndLimits) {
  const auto& tap = SettingDefaultLimitTable[4];
  EXPECT_EQ(tap.iNodeType, 117);
  EXPECT_EQ(tap.iLabelID, 16841);
  EXPECT_EQ(tap.iInchLabelID, 20742);
  EXPECT_EQ(QStringView(tap.szInchDefault), u"0.05");
  // The comparison is exact, without a tolerance, so the table has to hold the very double this
  // literal converts to.
  EXPECT_EQ(tap.dMinimum, 0.000001);
  EXPECT_EQ(tap.dMaximum, 100.0);
  const auto& lostMotion = SettingDefaultLimitTable[11];
  EXPECT_EQ(lostMotion.iThirdLabelID, 13112);
  EXPECT_EQ(QStringView(lostMotion.szMetricDefault), u"100");
  EXPECT_EQ(SettingDefaultLimitTable[7].dMaximum, 99999.999999);
}

TEST(SharedTables, HelpReaders) {
  EXPECT_EQ(ManualOf("FUNRECIP"), "Arbitrary program.pdf");  // the last matching row wins
  EXPECT_EQ(ManualOf("FUNCIR"), "Circle error.pdf");
  EXPECT_EQ(ManualOf("COMMNG"), "Communication setup.pdf");
  EXPECT_EQ(ManualOf("FUNX"), "");
  EXPECT_EQ(HelpKeyOf(118, 0), "FUNRECIP");
  EXPECT_EQ(HelpKeyOf(118, 1), "FUNOPTION");
  EXPECT_EQ(HelpKeyOf(101, 3), "FUNCIR");
  EXPECT_EQ(HelpKeyOf(101, 0), "FUNRECIP");
  // No row fits type 105 with sub-kind 0, so the scan reaches the end row and the answer is the
  // empty text.
  EXPECT_EQ(HelpKeyOf(105, 0), "");
  EXPECT_EQ(HelpKeyOf(0, 5), "COMMNG");
}

TEST(SharedTables, ChoiceRowsInTheirOrder) {
  // Setting 5 of types 106, 110 and 118 lists the value "1" first.
  struct Row {
    // Position in SettingChoiceTable. A row inserted ahead of it shifts the position and fails the
    // test, which is how the order is pinned.
    std::size_t index;
    int nodeType;
    int setting;
    int stringId;
    const char16_t* value;
  };
  const Row rows[] = {
      {0, 113, 0, 16811, u"0"},  {1, 113, 0, 16810, u"1"},  {14, 106, 5, 16802, u"1"}, {15, 106, 5, 16801, u"0"},
      {16, 106, 4, 16798, u"0"}, {30, 110, 5, 16802, u"1"}, {34, 118, 5, 16802, u"1"}, {39, 118, 15, 16792, u"1"},
  };
  for (const auto& r : rows) {
    const auto& row = SettingChoiceTable[r.index];
    // The index is streamed into each check because the loop would otherwise not tell which row
    // failed.
    EXPECT_EQ(row.iNodeType, r.nodeType) << r.index;
    EXPECT_EQ(row.iSettingNo, r.setting) << r.index;
    EXPECT_EQ(row.iStringID, r.stringId) << r.index;
    EXPECT_EQ(QStringView(row.szStoredValue), QStringView(r.value)) << r.index;
  }
}

}  // namespace
