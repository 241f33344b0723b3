// The text and CSV import without widgets: the line table, fields and
// columns, the import text and raw source, the settings and their checks.

#include "ImportFixtures.h"

#include "dataimport/ImportSettings.h"
#include "dataimport/ImportToNode.h"
#include "dataimport/WizardKeys.h"

#include "NodeFixtures.h"

#include <platform/registry.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace dataimport;
using importtest::AllColumns;
using importtest::ImportFiles;

// One file content and the column count expected for it, which is that of the widest line.
struct ColumnCase {
  const char* bytes;
  // Each character separates by itself: with ";," the line "1;2,3" has three columns.
  const char* separators;
  int columns;
};
const ColumnCase kColumnCases[] = {
    {"0,1\n", ",", 2},          // an LF ending keeps the last character
    {"0,1", ",", 2},            // no line break at all
    {"0,1\r\n", ",", 2},
    {"5\n", ",", 1},            // a one-byte line
    {"a,b,,\n1\n", ",", 2},     // trailing separators do not count
    {"1;2,3\n", ";,", 3},
    {"1\t2\n1\t2\t3\t4\n", "\t", 4},
};

TEST(DataImport, ColumnCountsOfLineEndings) {
  ImportFiles files;
  for (const ColumnCase& c : kColumnCases) {
    auto table = files.Load(c.bytes);
    ASSERT_TRUE(table) << c.bytes;
    EXPECT_EQ(table->GetImportDataColCount(c.separators), c.columns) << c.bytes;
  }
  // 41 fields, but the count stops at the limit of 32 columns.
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "1,";
  EXPECT_EQ(files.Load(wide + "1\n")->GetImportDataColCount(","), 32);
}

// Reading a line keeps the empty field after a trailing separator, whereas the column count leaves
// it out: "a,,b," gives four fields here. The carriage return belongs to the line ending and does
// not show up in the last field.
TEST(DataImport, FieldsOfALine) {
  ImportFiles files;
  auto table = files.Load("a,,b,\r\nlast");
  ASSERT_TRUE(table);
  LineFields f;
  ASSERT_EQ(table->GetLineData(0, ",", f), 4);
  EXPECT_EQ(f[0], "a");
  EXPECT_EQ(f[1], "");
  EXPECT_EQ(f[2], "b");
  EXPECT_EQ(f[3], "");
  ASSERT_EQ(table->GetLineData(1, ",", f), 1);
  EXPECT_EQ(f[0], "last");
  // Zero means no such line; a failed read gives -1 instead, as the shortened file below shows.
  EXPECT_EQ(table->GetLineData(2, ",", f), 0);  // beyond the table
  std::string many;
  // The trailing comma makes 41 fields, of which the first 32 are returned, so the last index is
  // 31 and holds "31".
  for (int i = 0; i < 40; ++i) many += std::to_string(i) + ",";
  auto wide = files.Load(many);
  ASSERT_EQ(wide->GetLineData(0, ",", f), 32);
  EXPECT_EQ(f[31], "31");
}

// Both failures are reported by the load itself, so no table with zero lines has to be handled
// later.
TEST(DataImport, EmptyOrMissingFileDoesNotLoad) {
  ImportFiles files;
  EXPECT_FALSE(files.Load(""));
  CImportLineTable table;
  EXPECT_FALSE(table.LoadImportFile((files.dir() / "missing.csv").string()));
}

// The line table of a file at and beyond the bounds.
TEST(DataImport, LineTableBounds) {
  ImportFiles files;
  auto last = files.Load("1\n2\n3");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->GetLineCount(), 3);  // the last line without line feed counts
  EXPECT_FALSE(last->IsTruncated());

  ImportLimits cap;
  cap.nMaxFileBytes = 9;  // "10\n20\n30\n" is 9 bytes: "40" is cut off
  auto cut = files.Load("10\n20\n30\n40\n", cap);
  ASSERT_TRUE(cut);
  EXPECT_TRUE(cut->IsTruncated());
  EXPECT_EQ(cut->GetLineCount(), 3);
  cap.nMaxFileBytes = 10;  // a partial last line "4" is dropped
  cut = files.Load("10\n20\n30\n40\n", cap);
  EXPECT_EQ(cut->GetLineCount(), 3);

  // The line limit works apart from the byte limit. A fourth line marks the table as truncated,
  // while a file of exactly three lines is complete.
  ImportLimits lines;
  lines.nMaxLines = 3;
  auto full = files.Load("1\n2\n3\n4\n", lines);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->GetLineCount(), 3);
  EXPECT_TRUE(full->IsTruncated());  // the lines beyond the table ask 20702
  EXPECT_FALSE(files.Load("1\n2\n3\n", lines)->IsTruncated());

  ImportLimits preview;
  preview.nDefaultPreviewRows = 2;
  auto rows = files.Load("1\n2\n3\n", preview);
  // Zero asks for the default of 2 rows. Other requests are met as far as the file goes: 5 becomes
  // 3 here, and 1 stays 1.
  EXPECT_EQ(rows->GetPreViewRowCount(0), 2);
  EXPECT_EQ(rows->GetPreViewRowCount(5), 3);
  EXPECT_EQ(rows->GetPreViewRowCount(1), 1);
}

// One field text with the decimal symbol to read it by and the text that should be written.
struct FieldCase {
  const char* field;
  // Zero means that only the point is a decimal symbol, so "1,5" fails with 0 but becomes "1.5"
  // with a comma.
  char decimal;
  const char* written;  // nullptr: the field fails
};
// Blanks around a number are dropped and an empty field counts as 0. A valid number keeps its own
// spelling, such as "+7" or "-1e3". Hexadecimal and "inf" are refused although strtod() would take
// them.
const FieldCase kFieldCases[] = {
    {"1,5", ',', "1.5"}, {" 2.5\t", 0, "2.5"}, {"", 0, "0"},   {"  ", ',', "0"},  {"-1e3", 0, "-1e3"},
    {"+7", 0, "+7"},     {"1a", ',', nullptr}, {"1.2.3", 0, nullptr}, {"1e", 0, nullptr}, {"--5", 0, nullptr},
    {"1,5", 0, nullptr}, {"0x10", 0, nullptr}, {"inf", 0, nullptr},   {".", 0, nullptr},
};

TEST(DataImport, NumberFields) {
  for (const FieldCase& c : kFieldCases) {
    // The function appends, so each case needs a fresh string for the comparison.
    std::string out;
    const bool ok = AppendNumberField(c.field, c.decimal, out);
    EXPECT_EQ(ok, c.written != nullptr) << c.field;
    if (c.written) {
      EXPECT_EQ(out, c.written) << c.field;
    }
  }
}

// Header, names, units and data of the import text, byte for byte.
TEST(DataImport, ImportTextByteForByte) {
  ImportFiles files;
  // The rows include an empty field, decimal commas and a last line without a line feed. The
  // expected text turns "2;;9" into "2,0" once the third column is gone.
  auto table = files.Load("pos;speed;skip\nmm;mm/min;\n1,5;2;9\n2;;9\n3;4,25;9\n4;5;9");
  ASSERT_TRUE(table);
  ParseDataInfo info = AllColumns(3, ";", 2, table->GetLineCount(), 0, 1);
  // Flags are indexed by column number from 1, so this drops the third column, "skip". The header
  // then gives 2 columns.
  info.columnFlags[3] = 0;
  std::string text;
  ASSERT_EQ(BuildImportText(*table, info, {106, QStringLiteral("0.5"), 1, 1}, ',', text), ParseResult::kParsed);
  EXPECT_EQ(text, "106,4,2,0.5,1,1\n\npos,speed\nmm,mm/min\n1.5,2\n2,0\n3,4.25\n4,5\n");

  // No name or unit line: the titles and an empty unit line.
  info = AllColumns(2, ";", 2, table->GetLineCount());
  ASSERT_EQ(BuildImportText(*table, info, {101, QStringLiteral("1"), 1, 1}, ',', text), ParseResult::kParsed);
  // Only the part before the first value is compared. The names fall back to the column titles,
  // and the units line stays in place but empty, so the data keep their position in the text.
  EXPECT_EQ(text.substr(0, text.find("1.5")), "101,4,2,1,1,1\n\nData1,Data2\n\n");
}

// Four data lines are the minimum: three give kTooFewLines, four are parsed. The number of a bad
// line is optional output.
TEST(DataImport, DataLineCountsAndBadFields) {
  ImportFiles files;
  std::string text;
  auto three = files.Load("1\n2\n3\n");
  EXPECT_EQ(ParseAllData(*three, AllColumns(1, ",", 0, 3), 0, text), ParseResult::kTooFewLines);
  auto four = files.Load("1\n2\n3\n4\n");
  EXPECT_EQ(ParseAllData(*four, AllColumns(1, ",", 0, 4), 0, text), ParseResult::kParsed);
  auto bad = files.Load("1\n2\n3\n4\n5\n6\n7\n8\n9x\n10\n");
  int line = -1;
  EXPECT_EQ(ParseAllData(*bad, AllColumns(1, ",", 0, 10), 0, text, &line), ParseResult::kBadField);
  // Counted from 0: "9x" is the ninth line of the file.
  EXPECT_EQ(line, 8);
}

TEST(DataImport, SourceTextByteForByte) {
  ImportFiles files;
  // The last line has no line feed, and none may be added to the stored copy.
  auto table = files.Load("a,b\n1,2\n3,4");
  _stDataImportSettings s;
  s.NameRowNo = 1;
  s.DataRowNo = 2;
  s.Frequency = 500;
  std::string source;
  ASSERT_TRUE(SaveSrcData(*table, s, source));
  // The expected settings come from the same builder, so this test fixes the framing around them
  // and not their content.
  const std::string settings = CKYR2ViewOneTimeAdjustData::BuildExternalUISettingData(s).toUtf8().toStdString();
  // Eight hexadecimal digits and the terminating zero.
  char length[9];
  // The length includes the line feed after the settings. Settings of 100 bytes would give 101,
  // written as "00000065". The file's own bytes follow after that.
  std::snprintf(length, sizeof length, "%08x", static_cast<unsigned>(settings.size() + 1));
  EXPECT_EQ(source, std::string(length) + settings + "\n" + "a,b\n1,2\n3,4");
}

// A file that shrinks while it is open fails the read, never the process.
TEST(DataImport, ShortenedFileFailsTheImport) {
  ImportFiles files;
  const std::string path = files.Write("s.csv", "1,2\n3,4\n5,6\n7,8\n9,10\n");
  CImportLineTable table;
  ASSERT_TRUE(table.LoadImportFile(path));
  // Six bytes leave "1,2\n3,", while the table still lists the five lines found on loading. Each
  // later read must therefore notice missing bytes by itself.
  ASSERT_EQ(::truncate(path.c_str(), 6), 0);
  std::string text;
  EXPECT_EQ(BuildImportText(table, AllColumns(2, ",", 0, table.GetLineCount()), {106, "1", 1, 1}, 0, text),
            ParseResult::kShortFile);
  LineFields f;
  EXPECT_EQ(table.GetLineData(3, ",", f), -1);
  std::string source;
  EXPECT_FALSE(SaveSrcData(table, {}, source));
}

// Row numbers as typed into the edits, counted from 1, with the message expected for them; 0 means
// that the import may go on.
struct RowCheckCase {
  const char* name;
  const char* unit;
  const char* data;
  int separators;  // 0 none
  int message;
};
const RowCheckCase kRowChecks[] = {
    {"1", "2", "3", 1, 0},       {"", "", "", 1, 0},           {"2", "2", "3", 1, kMsgNameEqualsUnit},
    {"", "3", "2", 1, kMsgRowsAfterData}, {"1", "", "", 1, kMsgRowsAfterData}, {"1", "2", "3", 0, kMsgNoSeparator},
};

TEST(DataImport, ChecksBeforeTheImport) {
  for (const RowCheckCase& c : kRowChecks) {
    _stDataImportSettings s;
    s.CommaSeparator = c.separators;
    EXPECT_EQ(HandelErrSettings(s, c.name, c.unit, c.data), c.message) << c.name << "/" << c.unit << "/" << c.data;
  }
}

TEST(DataImport, WizardTabOrder) {
  using dataimport::WizardFocus;
  struct Case {
    WizardFocus from;
    bool backward, okEnabled;
    // When false, the target is not compared.
    bool handled;
    WizardFocus to;
    bool closeIsDefault;
  } const cases[] = {
      {WizardFocus::kSelectAll, false, true, true, WizardFocus::kGrid, false},
      {WizardFocus::kSelectAll, true, true, false, WizardFocus::kOther, false},
      {WizardFocus::kOk, true, true, true, WizardFocus::kGrid, false},
      {WizardFocus::kOk, false, true, false, WizardFocus::kOther, false},
      {WizardFocus::kGrid, false, true, true, WizardFocus::kOk, false},
      {WizardFocus::kGrid, false, false, true, WizardFocus::kClose, false},
      {WizardFocus::kGrid, true, true, true, WizardFocus::kSelectAll, false},
      {WizardFocus::kClose, true, true, false, WizardFocus::kOther, false},
      {WizardFocus::kClose, true, false, true, WizardFocus::kGrid, false},
      {WizardFocus::kClose, false, true, true, WizardFocus::kComma, false},
      {WizardFocus::kClose, false, false, true, WizardFocus::kComma, true},
      {WizardFocus::kComma, true, true, true, WizardFocus::kClose, true},
      {WizardFocus::kComma, false, true, false, WizardFocus::kOther, false},
      {WizardFocus::kOther, false, true, false, WizardFocus::kOther, false},
  };
  for (const Case& c : cases) {
    const dataimport::TabMove move = dataimport::WizardTabMove(c.from, c.backward, c.okEnabled);
    // Packs the inputs into one number to identify a failing case: the remainder after dividing by
    // 4 is 3 for backward with OK enabled, 2 for backward with OK disabled.
    SCOPED_TRACE(static_cast<int>(c.from) * 4 + c.backward * 2 + c.okEnabled);
    EXPECT_EQ(move.handled, c.handled);
    if (c.handled) {
      EXPECT_EQ(move.to, c.to);
    }
    // Compared for unhandled keys too, so those must not ask for a new default button.
    EXPECT_EQ(move.closeIsDefault, c.closeIsDefault);
  }
  // The flag tells whether the arrow leads backward. It is swallowed on the comma box and passes
  // on the select-all box.
  EXPECT_TRUE(dataimport::WizardSwallowsArrow(WizardFocus::kComma, true));
  EXPECT_FALSE(dataimport::WizardSwallowsArrow(WizardFocus::kComma, false));
  EXPECT_FALSE(dataimport::WizardSwallowsArrow(WizardFocus::kSelectAll, true));
}

// Both counts share the limit of 32. 20 + 13 = 33 is one over, so nothing is left and OK is
// disabled, while 19 + 13 = 32 just fits. An empty choice also disables OK, though nothing is
// over.
TEST(DataImport, ChannelBudget) {
  const ChannelBudget over = GetChannelBudget(20, 13);
  EXPECT_EQ(over.nLeft, 0);
  EXPECT_EQ(over.nOver, 1);
  EXPECT_FALSE(over.bOkEnabled);
  const ChannelBudget fits = GetChannelBudget(19, 13);
  EXPECT_EQ(fits.nOver, 0);
  EXPECT_TRUE(fits.bOkEnabled);
  EXPECT_FALSE(GetChannelBudget(0, 0).bOkEnabled);
  EXPECT_EQ(GetChannelBudget(2, 5).nLeft, 25);
}

TEST(DataImport, FrequencyPeriodAndRadiusTexts) {
  // One function converts both ways as 1000 / value, with the digits chosen for the result: 1000 /
  // 2000 = 0.5 and 1000 / 0.25 = 4000. Zero has no counterpart and gives an empty text. For 1e9
  // the quotient 0.000001 is raised to the minimum.
  EXPECT_EQ(SamplingFrequencyPeriod("2000", kPeriodDigits), "0.5");
  EXPECT_EQ(SamplingFrequencyPeriod("0.25", kFrequencyDigits), "4000");
  EXPECT_EQ(SamplingFrequencyPeriod("3", kPeriodDigits), "333.333333333");
  EXPECT_EQ(SamplingFrequencyPeriod("0", kPeriodDigits), "");
  EXPECT_EQ(SamplingFrequencyPeriod("1e9", kPeriodDigits), "0.001");  // at least 0.001
  EXPECT_EQ(InitFrequencyText(62.5), "62.5");
  EXPECT_EQ(InitFrequencyText(0.0), "0.001");
  EXPECT_EQ(SamplingPeriodText(2000.0), "0.5");
  EXPECT_EQ(SamplingPeriodText(0.0), "");
  // The second argument is the last valid text. It comes back for zero or empty input; otherwise
  // the new text is kept without trailing zeros.
  EXPECT_EQ(KillFocusText("2.500", "9"), "2.5");
  EXPECT_EQ(KillFocusText("0", "9"), "9");
  EXPECT_EQ(KillFocusText("", "9"), "9");
  // The units go from the second argument to the third, 0 for millimetres and 1 for inches: 100 /
  // 25.4 = 3.937008 and 4 * 25.4 = 101.6. With -1 as the source unit, or a radius of 0, the
  // default of the target unit is used, 4 or 100.
  EXPECT_EQ(InitRadiusText(100.0, 0, 1), "3.937008");
  EXPECT_EQ(InitRadiusText(4.0, 1, 0), "101.6");
  EXPECT_EQ(InitRadiusText(100.0, -1, 1), "4");
  EXPECT_EQ(InitRadiusText(0.0, 0, 0), "100");
  // The inch text was rounded to six decimals, so the way back gives 3.937008 * 25.4 = 100.000003
  // and not exactly 100.
  EXPECT_EQ(ImportRadiusText("3.937008", 1, 0), "100.000003");
  EXPECT_DOUBLE_EQ(ApplyUnitFactor(25.4, 0, 1), 1.0);
  EXPECT_DOUBLE_EQ(ApplyUnitFactor(2.0, 1, 1), 2.0);
}

TEST(DataImport, RowNumbers) {
  _stDataImportSettings s;
  s.NameRowNo = 1;
  s.UnitRowNo = 2;
  s.DataRowNo = 3;
  RowNoTexts t = InitImportRowNoSettings(s, 10);
  EXPECT_EQ(t.name + "|" + t.unit + "|" + t.data, "1|2|3");
  s.DataRowNo = 11;
  t = InitImportRowNoSettings(s, 10);
  EXPECT_EQ(t.name + "|" + t.unit + "|" + t.data, "||1");
  s.DataRowNo = 2;
  // A negative number leaves just its own text empty. The units row equal to the data row is kept:
  // this step looks at the range, and HandelErrSettings() checks the order.
  s.NameRowNo = -1;
  t = InitImportRowNoSettings(s, 10);
  EXPECT_EQ(t.name + "|" + t.unit + "|" + t.data, "|2|2");
}

class DataImportRegistry : public ::testing::Test {
 protected:
  ImportFiles files_;
  // Declared after files_, whose directory it uses as the registry, so each test starts with an
  // empty store.
  kyrtest::ScopedEnv env_{"KYR_REGISTRY_DIR", files_.dir().string()};
  static void SetIntl(const char* list, const char* decimal) {
    platform::WriteRegistryString(platform::HKEY_CURRENT_USER, kInternationalKey, "sList", list);
    platform::WriteRegistryString(platform::HKEY_CURRENT_USER, kInternationalKey, "sDecimal", decimal);
  }
};

TEST_F(DataImportRegistry, SettingsRoundTripAndDefaults) {
  // Nothing is stored yet, so this shows the defaults: comma as separator and list separator,
  // point as decimal symbol.
  _stDataImportSettings fresh = GetImportRegSettings();
  EXPECT_EQ(fresh.CommaSeparator, 1);
  EXPECT_EQ(fresh.sList, ",");
  EXPECT_EQ(fresh.sDecimal, ".");
  _stDataImportSettings s;
  // Values differ from the defaults, so a setting that is not stored or not read shows up in the
  // comparison.
  s.CommaSeparator = 0;
  s.SemicolonSeparator = 1;
  s.OtherSeparator = '|';
  s.NameRowNo = 1;
  s.UnitRowNo = 2;
  s.DataRowNo = 3;
  s.Frequency = 62.5;
  s.Radius = 3.5;
  s.ImportReserve = 1;
  ASSERT_TRUE(SetImportRegSettings(s));
  const _stDataImportSettings r = GetImportRegSettings();
  EXPECT_EQ(r.CommaSeparator, 0);
  EXPECT_EQ(r.SemicolonSeparator, 1);
  EXPECT_EQ(r.OtherSeparator, '|');
  EXPECT_EQ(r.NameRowNo, 1);
  EXPECT_EQ(r.UnitRowNo, 2);
  EXPECT_EQ(r.DataRowNo, 3);
  EXPECT_DOUBLE_EQ(r.Frequency, 62.5);
  EXPECT_DOUBLE_EQ(r.Radius, 3.5);
  EXPECT_EQ(r.ImportReserve, 1);
  // Numbers are stored as text with a fixed number of decimals, which other readers of the key
  // would see.
  EXPECT_EQ(platform::ReadRegistryString(platform::HKEY_CURRENT_USER, kImportRegKey, "FREQUENCY").value_or(""),
            "62.500000000000000");
  // A value longer than the 260-byte read does not read.
  platform::WriteRegistryString(platform::HKEY_CURRENT_USER, kInternationalKey, "sList", std::string(300, ';'));
  // The overlong value counts as absent, so the default comma comes back and not a shortened text.
  EXPECT_EQ(GetListSeparator(), ",");
}

TEST_F(DataImportRegistry, CsvFilesTakeTheListSeparator) {
  SetIntl(";", ",");
  _stDataImportSettings s = GetImportRegSettings();
  // The stored choice is the tab alone, which tells it apart from the user's list separator.
  s.CommaSeparator = 0;
  s.TabSeparator = 1;
  InitSeparatorSettings("data.txt", s);
  EXPECT_EQ(GetSplit(s), "\t");  // stored separators stand for other files
  // The extension matches in any case. The list separator replaces the stored choice, so the tab
  // is gone from the result.
  InitSeparatorSettings("DATA.Csv", s);
  EXPECT_EQ(GetSplit(s), ";");
  EXPECT_EQ(DecimalSymbolOf(s.sDecimal), ',');
  // A list separator without a check box of its own goes into the other separator.
  s.sList = "#";
  InitSeparatorSettings("x.csv", s);
  EXPECT_EQ(s.OtherSeparator, '#');
  s.sList = QString::fromUtf8("\xc2\xa7");  // not ASCII: no other separator
  InitSeparatorSettings("x.csv", s);
  // The earlier choice has been cleared as well, so no separator is left.
  EXPECT_EQ(IsUsingSeparatorData(s), 0);
}

// The whole import into a data node: channels, text, period, source.
TEST(DataImport, ImportIntoANode) {
  ImportFiles files;
  nodetest::NodeFile file;
  auto node = file.MakeNode(106);
  // The node starts with one measured channel, which the count at the end includes.
  node->GetAdjMeasureCommonInfoPtr()->ChannelSettings.append(nodetest::Channel(1, "X", 1));
  // The heading lines use commas and the data semicolons, so the choice of separators decides
  // whether the data can be read.
  auto table = files.Load("Zeit,Kraft\ns,N\n0;1\n1;2\n2;3\n3;4\n");
  CsvImportRequest r;
  r.info = AllColumns(2, ",", 2, table->GetLineCount(), 0, 1);
  r.info.separators = ",";
  r.periodText = "0.5";
  r.dFrequency = 2000;
  // The current count as the index appends a new set.
  r.nImportIndex = node->GetImportCount(nullptr);
  // "0;1" is one field of a comma file: no number.
  ImportOutcome bad = ImportDataToOneTime(*node, *table, r);
  EXPECT_EQ(bad.failure, ImportFailure::kBadLine);
  // Counted from 0, so this is the first data line. The failure must leave the node unchanged,
  // because the same node is used for the next attempts.
  EXPECT_EQ(bad.nFailedLine, 2);
  EXPECT_EQ(node->GetImportCount(nullptr), 0);  // nothing added

  // Both characters now separate, so the headings and the data each give two columns.
  r.info.separators = ";,";
  // The lines can be read now, so the zero frequency is what refuses the import.
  r.dFrequency = 0;
  EXPECT_EQ(ImportDataToOneTime(*node, *table, r).failure, ImportFailure::kFrequency);
  r.dFrequency = 2000;
  ASSERT_TRUE(ImportDataToOneTime(*node, *table, r).ok());
  ASSERT_EQ(node->GetImportCount(nullptr), 1);
  const _stCompareNodeData* set = node->GetImportData(0, nullptr);
  ASSERT_NE(set, nullptr);
  EXPECT_DOUBLE_EQ(set->SamplingPeriod, 0.5);
  ASSERT_EQ(set->ChannelSettings.size(), 2);
  // Each name gets the number of the import and each unit gets brackets, but only in the channel
  // settings; the text below keeps the plain names.
  EXPECT_EQ(set->ChannelSettings[0].AxisName, "Zeit[IN1]");
  EXPECT_EQ(set->ChannelSettings[1].SampleUnit, "[N]");
  EXPECT_EQ(set->ChannelSettings[1].SampleType, 2);
  EXPECT_EQ(std::string(set->SampledData), "106,4,2,0.5,1,1\n\nZeit,Kraft\ns,N\n0,1\n1,2\n2,3\n3,4\n");
  ASSERT_NE(set->SourceData, nullptr);
  // The source keeps the file's own semicolons, unlike the import text, which is rewritten with
  // commas.
  EXPECT_NE(std::string(set->SourceData).find("Zeit,Kraft\ns,N\n0;1\n"), std::string::npos);
  // One measured channel and two imported ones.
  EXPECT_EQ(node->GetCheckedChannelCount(), 3);
}

}  // namespace
