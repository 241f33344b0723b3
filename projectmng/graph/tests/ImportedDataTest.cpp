// The parse of an import set into source columns.

#include "graph/SampledDataParse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds short import texts to ParseImportSet and checks the columns, units and return value that
// come back. Parse runs one text and copies the resulting columns into Column values, so a test
// can compare them after the parse result is gone. Its optional pointers hand out the return value
// and the full result, and Rules fills in the settings that vary between tests.
struct Column {
  QString name;
  std::vector<double> values;
};

std::vector<Column> Parse(const std::string& text, int graphType, const ImportSetRules& rules, int* ok = nullptr,
                          SampledDataParseResult* keep = nullptr) {
  SampledDataSnapshot s;
  s.nGraphType = graphType;
  SampledDataParseResult r;
  const int result = ParseImportSet(s, text.data(), static_cast<int>(text.size()), rules, r);
  if (ok) *ok = result;
  std::vector<Column> out;
  // Copies the values out through the raw column pointers. This has to happen before r is moved
  // into keep or destroyed.
  for (const _stCurveSrcData* c : r.columns) out.push_back({c->strName, {c->pValue, c->pValue + c->nCount}});
  if (keep) *keep = std::move(r);
  return out;
}

ImportSetRules Rules(double periodMs, int channels, int first = 0) {
  ImportSetRules r;
  r.dPeriodMs = periodMs;
  r.nUnitLimit = channels;
  r.nFirstChannel = first;
  return r;
}

const std::string kExample = "1,3,2,1\ninertia\nnames\nmm,mm/min\n1,10\n2,20\n3,30\n";

TEST(ImportedData, ExampleOnTimeAndFrequencyGraphs) {
  const std::vector<Column> time = Parse(kExample, 0, Rules(1.0, 2));
  ASSERT_EQ(time.size(), 3u);
  EXPECT_EQ(time[0].name, QStringLiteral("[sec]"));
  // The period is given in milliseconds but the time column is in seconds, so 1.0 ms gives steps
  // of 0.001.
  EXPECT_EQ(time[0].values, std::vector<double>({0, 0.001, 0.002}));
  EXPECT_EQ(time[1].name, QStringLiteral("[mm]"));
  EXPECT_EQ(time[1].values, std::vector<double>({1, 2, 3}));
  EXPECT_EQ(time[2].name, QStringLiteral("[mm/min]"));
  EXPECT_EQ(time[2].values, std::vector<double>({10, 20, 30}));

  const std::vector<Column> frequency = Parse(kExample, 1, Rules(1.0, 2));
  ASSERT_EQ(frequency.size(), 2u) << "no time column";
  EXPECT_EQ(frequency[0].name, QStringLiteral("[mm]"));
  EXPECT_EQ(frequency[1].values, std::vector<double>({10, 20, 30}));
}

TEST(ImportedData, LinesFieldsAndBounds) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::size_t> counts;  // values per column, time column first
  };
  // The number of values is limited both by the header and by the lines present: a huge point
  // count with two data lines yields two values. Without a count only an empty time column is
  // left.
  const std::vector<Case> cases = {
      {"a header of 2 points reads lines 5 and 6", "1,2,1\ni\nn\nmm\n1\n2\n3\n", {2, 2}},
      {"extra fields ignored", "1,3,1\ni\nn\nmm\n1\n2,9\n3\n", {3, 3}},
      {"last line without a line feed", "1,3,1\ni\nn\nmm\n1\n2\n3", {3, 3}},
      {"a header without field 2 reads no data", "1\ni\nn\nmm\n1\n", {0}},
      {"a 2,000,000,000-point header", "1,2000000000,1\ni\nn\nmm\n1\n2\n", {2, 2}},
  };
  for (const Case& c : cases) {
    const std::vector<Column> got = Parse(c.text, 0, Rules(1.0, 1));
    // Stops here on a mismatch, because the loop below indexes counts by the columns found.
    ASSERT_EQ(got.size(), c.counts.size()) << c.what;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k].values.size(), c.counts[k]) << c.what << " " << k;
  }
}

TEST(ImportedData, UnitsStopAtTheSetsChannels) {
  // Five unit fields in a set of two channels: the others' channels keep theirs.
  SampledDataParseResult kept;
  int ok = 0;
  // Only the first two of the five units are kept, and the first channel 6 is passed through
  // unchanged.
  Parse("1,1,5\ni\nn\nmm,deg,V,A,B\n1,2,3,4,5\n", 0, Rules(1.0, 2, 6), &ok, &kept);
  ASSERT_EQ(ok, 1);
  ASSERT_EQ(kept.imports.size(), 1u);
  EXPECT_EQ(kept.imports[0].units, QList<QString>({QStringLiteral("[mm]"), QStringLiteral("[deg]")}));
  EXPECT_EQ(kept.imports[0].nFirstChannel, 6);

  // ok still holds 1 from the call above, so the 0 comes from this refusal.
  Parse(kExample, 0, Rules(1.0, 2, -1), &ok);
  EXPECT_EQ(ok, 0) << "a negative first channel refuses the set";
  Parse("1,-5,1\ni\nn\nmm\n1\n", 0, Rules(1.0, 1), &ok);
  EXPECT_EQ(ok, 0) << "a negative count fails";
}

TEST(ImportedData, CircleOfAnRozImportNeedsThreeColumns) {
  SampledDataSnapshot s;
  s.nGraphType = 2;
  s.bAtsProject = 1;
  const std::string text = "1,2,1\ni\nn\nmm\n1\n2\n";
  SampledDataParseResult r;
  // A single channel cannot fill the circle graph here, yet the parse still reports success; the
  // empty column list is the only sign.
  EXPECT_EQ(ParseImportSet(s, text.data(), static_cast<int>(text.size()), Rules(1.0, 1), r), 1);
  EXPECT_TRUE(r.columns.isEmpty());
}

}  // namespace
