// The key table's result-parameter rows of every kind against the lists
// the NC reads and the parameter pane expect, and the order GetParamsInfo
// gives them.
#include "AdjustParamKey.h"
#include "ParamListsData.h"
#include "RowsTestSupport.h"

namespace coreiftest {
namespace {

TEST(ParamLists, TheKeyTableHoldsEveryKindsRows) {
  for (const ExpectedKind& kind : kExpectedKinds) {
    std::vector<const _stAdjustParamKey*> rows;
    // The run is filtered first: rows of another iRowKind, or with number -1, are left out of the
    // comparison, and the rest keep the table's order.
    for (const _stAdjustParamKey& row : GetParamKeyRun(kind.kind))
      if (row.iRowKind == 1 && row.iParamNo != -1) rows.push_back(&row);
    // A wrong count has to end the test here, because the loop below indexes kind.rows with
    // positions of rows.
    ASSERT_EQ(rows.size(), kind.rows.size()) << "kind " << kind.kind;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const ExpectedRow& e = kind.rows[i];
      EXPECT_EQ(rows[i]->Key(), QStringView(e.key)) << "kind " << kind.kind << " row " << i;
      EXPECT_EQ(rows[i]->iParamNo, e.number) << "kind " << kind.kind << " row " << i;
      EXPECT_EQ(rows[i]->iAddrType, e.addr) << "kind " << kind.kind << " row " << i;
      EXPECT_EQ(rows[i]->iSelect, e.select) << "kind " << kind.kind << " row " << i;
    }
  }
}

TEST(ParamLists, LostMotionRowsPutTheFirstAxisFirst) {
  RowsCoreIF core;
  core.m_strTestName1 = QStringLiteral("$1-X");
  core.m_strTestName2 = QStringLiteral("$1-Y");
  QList<_stParamEvaluationInfo> rows;
  ASSERT_EQ(core.GetParamsInfo(10, rows), 1);
  ASSERT_EQ(rows.size(), 50);
  // The two axes share the list in halves: rows 0 to 24 end in Fir, rows 25 to 49 in Sec.
  for (int i = 0; i < 50; ++i)
    EXPECT_TRUE(rows[i].ParamName.endsWith(i < 25 ? u"Fir" : u"Sec")) << i << " " << rows[i].ParamName.toStdString();
  rows.clear();
  ASSERT_EQ(core.GetParamsInfo(1, rows), 1);
  ASSERT_EQ(rows.size(), 22);
  for (const auto& row : rows) EXPECT_EQ(row.AddrType, 0) << row.ParamName.toStdString();
  EXPECT_EQ(core.GetParamsInfo(-1, rows), 0);
}

TEST(ParamLists, ArbitraryPathRowsFollowTheSeries) {
  RowsCoreIF core;
  // Each tuple holds the NC type, the Select value that must appear and the one that must not: ZK5
  // keeps 1 and drops 2, ZK3 the reverse.
  for (const auto& [type, kept, left] : {std::tuple{"ZK5 demo", 1, 2}, std::tuple{"ZK3 demo", 2, 1}}) {
    core.SetNCType(QString::fromLatin1(type));
    QList<_stParamEvaluationInfo> rows;
    ASSERT_EQ(core.GetParamsInfo(9, rows), 1);
    bool sawKept = false;
    for (const auto& row : rows) {
      EXPECT_NE(row.Select, left) << type << " " << row.ParamName.toStdString();
      // The check on the dropped value alone would also pass for an empty list, so one kept row
      // must be seen too.
      sawKept = sawKept || row.Select == kept;
    }
    EXPECT_TRUE(sawKept) << type;
  }
}

}  // namespace
}  // namespace coreiftest
