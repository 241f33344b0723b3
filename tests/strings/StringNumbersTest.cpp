// Every string number the sources use has an English text, and every text
// that moved to a number of our own is listed in resources/lang/README.md.
//
// The scan reads the source tree (KYR_SOURCE_DIR, set at build time) with
// the rules below: the string lookups and their wrappers, the constants
// named as string numbers, and the tables whose columns hold string
// numbers. A fixture tree shows that a number without a text fails.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "StringNumberScan.h"
#include "lang/string_table.h"
#include "testsupport/test_support.h"

namespace {

namespace fs = std::filesystem;
using strscan::ScanRules;

// How the suite looks its texts up. A new wrapper, a new member that holds
// a string number or a new table of string numbers joins this list.
ScanRules SuiteRules() {
  ScanRules rules;
  // lang::LoadString / HasString and the wrappers of the libraries.
  for (const char* function : {"LoadString", "HasString", "NavText", "FrameText", "LangText", "Text", "ShowString"})
    rules.calls.push_back({"", function, 0});
  rules.calls.push_back({"", "Message", 0});  // the project tree pane's message boxes
  rules.calls.push_back({"", "RunBehindWaitingDialog", 0});
  rules.calls.push_back({"standins/lang/src/DialogTemplates.cpp", "AddStatic", 3});
  rules.calls.push_back({"commmng/src/KYR2ViewLogicCommDlg.cpp", "label", 1});
  rules.calls.push_back({"datamng/src/compare/ResamplingDefaults.cpp", "Str", 2});
  rules.assigns.push_back({"", "m_nTextID"});
  const std::string coreif = "coreif/include/coreif/";
  const std::string datamng = "datamng/src/";
  const std::string navigator = "projectmng/navigator/";
  rules.tables = {
      {coreif + "MessageTables.h", "kErrorRows", {1}},
      {coreif + "MessageTables.h", "kOtherError", {1}},
      {coreif + "MessageTables.h", "kNcStatusRows", {1}},
      {coreif + "MessageTables.h", "kMeasureStatusRows", {1}},
      {coreif + "MeasureTables.h", "kSignalKinds", {1}},
      {coreif + "MeasureTables.h", "kGraphConvertStrings", {}},
      {navigator + "model/include/navigator/NavigatorTypes.h", "kFunctionKinds", {1}},
      {navigator + "model/src/ProjectPaneLogic.cpp", "kAllPrmMenu", {}},
      {navigator + "model/src/ProjectPaneLogic.cpp", "kDataMenu", {}},
      {navigator + "model/src/ProjectPaneLogic.cpp", "kMultiSelectMenu", {}},
      {navigator + "model/src/ProjectPaneLogic.cpp", "kProjectMenu", {}},
      {navigator + "widgets/src/ProjectToolBar.cpp", "kButtons", {}},
      {"projectmng/graph/widgets/src/GraphFuncButtonTable.cpp", "kButtons", {5, 6}},
      {"projectmng/include/NumberText.h", "DialogUnitLabelTable", {2}},
      {"projectmng/graph/model/include/graph/CurveInfoTable.h", "CurveInfoItemTable", {4}},
      {"projectmng/graph/model/src/CircleErrorTable.cpp", "kParamItems", {0}},
      {"projectmng/parampane/model/src/ParaSetPaneBitTable.cpp", "kParamBitTable", {2}},
      {"standins/lang/src/DialogTemplates.cpp", "kTemplates", {1}},
      {datamng + "ProjectNodeRegistry.cpp", "NodeKindTextTable", {1}},
      {datamng + "CurveDefaults.cpp", "DefaultChannelTable", {3}},
      {"adjustmng/model/include/SamplingSettingTables.h", "kSamplingSignals", {1}},
      {"adjustmng/model/include/SamplingSettingTables.h", "kDeviceItemStrings", {}},
      {"adjustmng/model/include/SamplingSettingTables.h", "kMonitorHelpRows", {2, 3}},
      {"adjustmng/model/include/TravelAllPagesModel.h", "kDirectionItemStrings", {}},
      {"adjustmng/model/include/CommonResultModel.h", "ResultItemTable", {2}},
      {"adjustmng/model/include/CommonResultModel.h", "ResultItemTextTable", {2}},
      {datamng + "CurveTexts.cpp", "CurveTypeVariantTable", {0, 1}},
      {datamng + "NcSampImport.cpp", "DataCodeTable", {2}},
      {"datamng/include/SharedTables.h", "SettingChoiceTable", {2}},
      {datamng + "node_info/SavedParamLists.cpp", "ParamValueNameTable", {2}},
      {datamng + "OneTimeCopyStatus.cpp", "DefaultScaleTable", {0}},
      {datamng + "OneTimeAdjustData.cpp", "kCurveTypes", {}},
      {datamng + "ImportedDataSets.cpp", "UnitCurveTypeTable", {1}},
      {datamng + "node_info/TorqueSettings.cpp", "TorqueCurveTypePairTable", {0, 1}},
      {"projectmng/curvesetting/widgets/src/KYR2ViewLogicCurveSettingDlg.cpp", "kColumns", {0}},
      {"projectmng/curvesetting/widgets/src/KYR2ViewLogicCurveRandomCurveSettingDlg.cpp", "kColumns", {0}},
  };
  return rules;
}

lang::StringTable LoadTable(const fs::path& file) {
  std::string error;
  std::optional<lang::StringTable> table = lang::StringTable::Load(file, &error);
  EXPECT_TRUE(table) << error;
  return table ? std::move(*table) : lang::StringTable();
}

// The uses whose number the table lacks (or that the scan could not tie to
// a number), one line each.
std::vector<std::string> Missing(const strscan::ScanResult& scan, const lang::StringTable& table) {
  std::vector<std::string> missing;
  for (const strscan::Use& use : scan.uses) {
    if (use.number != 0 && table.Find(use.number)) continue;
    missing.push_back(std::to_string(use.number) + " " + use.file + ":" + std::to_string(use.line) + " " + use.how);
  }
  return missing;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

TEST(StringNumbers, EveryNumberTheSourcesUseHasAnEnglishText) {
  const fs::path root = kyrtest::SourceDir();
  const strscan::ScanResult scan = strscan::ScanStringNumbers(root, SuiteRules());
  const lang::StringTable english = LoadTable(root / "resources/lang/KYR2ViewDataResource_437.txt");
  EXPECT_TRUE(scan.idleRules.empty()) << "rules that no longer find their code:\n" << Lines(scan.idleRules);
  EXPECT_TRUE(Missing(scan, english).empty()) << "numbers without an English text:\n" << Lines(Missing(scan, english));

  // The scan sees each kind of use: a constant, a lookup with a literal, a
  // table column, a member assignment and a menu of commands.
  std::set<std::uint32_t> seen;
  for (const strscan::Use& use : scan.uses) seen.insert(use.number);
  for (std::uint32_t number : {0xE000u, 61211u, 14143u, 20552u, 13486u, 14163u, 17099u, 19007u, 62001u})
    EXPECT_TRUE(seen.count(number)) << number;
}

TEST(StringNumbers, AFixtureShowsEveryKindOfMissingText) {
  kyrtest::TempDir root;
  fs::create_directories(root.path() / "part/src");
  fs::create_directories(root.path() / "part/tests");
  kyrtest::WriteText(root.path() / "part/src/Uses.cpp",
                     "// LoadString(40090) in a comment and \"Text(40091)\" in quotes do not count.\n"
                     "constexpr unsigned int kStringKnown = 40001;\n"
                     "constexpr unsigned int kStringMissing = 40002;\n"
                     "inline constexpr unsigned kTitleString = 0x9C43;  // 40003\n"
                     "constexpr int kHidden = 40004;\n"
                     "struct Row { int code; int string; };\n"
                     "constexpr Row kRows[] = {{1, 40005}, {2, 40006}, {-1, -1}};\n"
                     "void f(Dialog& d, int id) {\n"
                     "  Text(40007); lang::LoadString(kHidden); Text(id);\n"
                     "  d.m_nTextID = 40008;\n"
                     "}\n");
  kyrtest::WriteText(root.path() / "part/tests/FixtureTest.cpp", "void t() { Text(40092); }\n");
  kyrtest::WriteText(root.path() / "lang.txt", "40001\tknown\n40003\ttitle\n40005\trow\n40007\tliteral\n");
  ScanRules rules;
  rules.calls = {{"", "Text", 0}, {"", "LoadString", 0}};
  rules.assigns = {{"", "m_nTextID"}};
  rules.tables = {{"part/src/Uses.cpp", "kRows", {1}}, {"part/src/Gone.cpp", "kGone", {0}}};

  const strscan::ScanResult scan = strscan::ScanStringNumbers(root.path(), rules);
  const lang::StringTable table = LoadTable(root.path() / "lang.txt");
  std::set<std::uint32_t> missing;
  for (const strscan::Use& use : scan.uses) {
    if (!table.Find(use.number)) missing.insert(use.number);
  }
  EXPECT_EQ(missing, (std::set<std::uint32_t>{40002, 40004, 40006, 40008}));
  EXPECT_EQ(Missing(scan, table).size(), 4u) << Lines(Missing(scan, table));
  EXPECT_EQ(scan.idleRules, std::vector<std::string>{"table kGone in part/src/Gone.cpp"});
}

TEST(StringNumbers, ConstantNamesThatMarkAStringNumber) {
  struct Case {
    const char* name;
    bool string;
  };
  const Case cases[] = {{"kStringSaved", true},   {"kAppTitleString", true}, {"kSubError19String", true},
                        {"kStringifyBuffer", false}, {"kMaxStringNumber", false}, {"kString", false},
                        {"stringId", false}};
  for (const Case& c : cases) EXPECT_EQ(strscan::IsStringConstantName(c.name), c.string) << c.name;
}

// The rows "| old | new | ... |" of the README's table of moves.
std::map<std::uint32_t, std::uint32_t> ReadmeMoves(const std::string& readme) {
  std::map<std::uint32_t, std::uint32_t> moves;
  const std::regex row(R"(^\|\s*(\d+)\s*\|\s*(\d+)\s*\|)");
  std::istringstream lines(readme);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_search(line, m, row)) moves[static_cast<std::uint32_t>(std::stoul(m[2]))] = std::stoul(m[1]);
  }
  return moves;
}

// The rows "| number | text |" of the README's table of the suite's own
// messages (a number and then no number).
std::set<std::uint32_t> ReadmeOwnMessages(const std::string& readme) {
  std::set<std::uint32_t> own;
  const std::regex row(R"(^\|\s*(\d+)\s*\|\s*[^\d\s|])");
  std::istringstream lines(readme);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_search(line, m, row)) own.insert(static_cast<std::uint32_t>(std::stoul(m[1])));
  }
  return own;
}

TEST(StringNumbers, TheReadmeListsEveryMovedNumber) {
  const fs::path root = kyrtest::SourceDir();
  const std::string readme = kyrtest::ReadText(root / "resources/lang/README.md");
  const std::map<std::uint32_t, std::uint32_t> moves = ReadmeMoves(readme);
  const std::set<std::uint32_t> own = ReadmeOwnMessages(readme);
  const lang::StringTable english = LoadTable(root / "resources/lang/KYR2ViewDataResource_437.txt");
  // Every number of our own holds a moved text or a message of the suite's
  // own, and has its row.
  for (const auto& [number, text] : english.entries()) {
    if (number >= 62000 && number <= 62999) {
      EXPECT_TRUE(moves.count(number) || own.count(number)) << number << " " << text;
    }
  }
  for (const auto& [to, from] : moves) {
    EXPECT_GE(to, 62000u) << from;
    EXPECT_LE(to, 62999u) << from;
    EXPECT_NE(english.Find(to), nullptr) << to;
  }
  // The numbers two uses were given.
  std::set<std::uint32_t> from;
  for (const auto& move : moves) from.insert(move.second);
  for (std::uint32_t number : {61212u, 61213u, 16603u, 20643u, 15530u, 20617u, 20699u})
    EXPECT_TRUE(from.count(number)) << number;
}

}  // namespace
