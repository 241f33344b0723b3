// What the import writes, the graph model reads: an import into a node,
// saved and reopened, parsed back as an import set.

#include "ImportFixtures.h"

#include "dataimport/ImportToNode.h"

#include "graph/SampledDataParse.h"

#include "NodeFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace dataimport;

struct ParsedColumn {
  QString name;
  std::vector<double> values;
};

// Asks the node for the raw text of one import set and runs the graph model's parser over it. The
// period and the unit limit come from the node too, so what was stored is tested along with the
// text. Values are copied into vectors, so they outlive the parse result.
std::vector<ParsedColumn> ParseBack(CKYR2ViewOneTimeAdjustData& node, int set) {
  char* data = nullptr;
  unsigned long length = 0;
  EXPECT_TRUE(node.GetImportCurveDataInfo(data, length, set, nullptr));
  ImportSetRules rules;
  rules.nSet = set;
  rules.dPeriodMs = node.GetImportPeriodmsByIndex(set, nullptr);
  rules.nUnitLimit = node.GetImportChannelSettingCount(set);
  rules.nFirstChannel = 0;  // the node has no channels of its own
  SampledDataSnapshot snapshot;
  snapshot.nNodeType = node.GetNodeType();
  SampledDataParseResult result;
  EXPECT_EQ(ParseImportSet(snapshot, data, static_cast<int>(length), rules, result), 1);
  std::vector<ParsedColumn> out;
  for (const _stCurveSrcData* c : result.columns) out.push_back({c->strName, {c->pValue, c->pValue + c->nCount}});
  EXPECT_EQ(result.imports.size(), 1u);
  if (!result.imports.empty()) {
    EXPECT_EQ(result.imports[0].units, (QList<QString>{"[mm]", "[N]"}));
  }
  return out;
}

TEST(DataImportRoundTrip, GraphModelReadsTheImportText) {
  importtest::ImportFiles files;
  nodetest::NodeFile file;
  auto node = nodetest::MakeStorageNode(file, 106, true);
  auto table = files.Load("Weg;Kraft;Rest\nmm;N;-\n0,5;10;1\n1,5;20;1\n2,5;30;1\n3,5;40;1\n4,5;50;1\n");
  ASSERT_TRUE(table);
  CsvImportRequest r;
  r.info = importtest::AllColumns(3, ";", 2, table->GetLineCount(), 0, 1);
  // "Rest" is left out, which is why ParseBack expects just the units [mm] and [N].
  r.info.columnFlags[3] = 0;
  r.decimal = ',';
  r.periodText = "0.25";
  // Matches the period text: 1000 / 0.25 ms = 4000 Hz.
  r.dFrequency = 4000;
  r.nImportIndex = 0;
  ASSERT_TRUE(ImportDataToOneTime(*node, *table, r).ok());
  // The node data must be on disk before the file is reopened, because the second node reads
  // everything from there.
  ASSERT_EQ(node->SaveExternalNodeDataToDisk(node->Storage()), 1);
  ASSERT_TRUE(file.Reopen());

  auto reopened = nodetest::MakeStorageNode(file, 106, false);
  _Node* storage = reopened->FindNodeStorage();
  ASSERT_NE(storage, nullptr);
  ASSERT_EQ(reopened->OpenImportData(file.file().GetChild(QStringLiteral("ExternalNodeDataMap"), storage)), 1);
  ASSERT_EQ(reopened->GetImportCount(nullptr), 1);
  EXPECT_DOUBLE_EQ(reopened->GetImportPeriodmsByIndex(0, nullptr), 0.25);
  const std::vector<ParsedColumn> columns = ParseBack(*reopened, 0);
  ASSERT_EQ(columns.size(), 3u);  // the time column and the two taken columns
  EXPECT_EQ(columns[0].values.size(), 5u);
  EXPECT_NEAR(columns[0].values[1] - columns[0].values[0], 0.00025, 1e-12);  // 0.25 ms in seconds
  // The file has "0,5" with a decimal comma; it comes back as 0.5 because the request names ',' as
  // the decimal sign.
  EXPECT_EQ(columns[1].values, (std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5}));
  EXPECT_EQ(columns[2].values, (std::vector<double>{10, 20, 30, 40, 50}));
}

}  // namespace
