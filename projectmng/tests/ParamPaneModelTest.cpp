// The parameter pane without a widget: the row filter, the values of each
// node, the acceleration and bit texts, the lost-motion partner rows, the
// changed values, the scroll position and the double click.

#include "AdjustParamKey.h"
#include "GridModel.h"
#include "NavigatorFakes.h"
#include "navigator/KYR2LinkageDeal.h"
#include "parampane/ParaSetPaneModel.h"

#include <lang/language_resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

QString S(const char16_t* text) { return QString::fromUtf16(text); }

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<unsigned int>(number))); }

// A node held in memory. A parameter that a test does not set reads as the fallback "1" in all
// nodes, so its row is equal across the columns and takes no change colour.
class FakeNode : public IParamPaneNode {
 public:
  FakeNode(int id, QString serial) : id_(id), serial_(std::move(serial)) {}

  int GetNodeID() const override { return id_; }
  QString GetNodeSerialNumber() const override { return serial_; }
  QString GetTestName(int n) const override { return n == 1 ? QStringLiteral("$1-X") : QStringLiteral("$1-Y"); }
  // Appends one value per key in the order of the keys, which is how the caller matches them. A
  // refusal returns 0 and leaves the output list untouched.
  int GetParamsValue(const QStringList& keys, QStringList* values) override {
    if (refuse) return 0;
    for (const QString& key : keys) *values << (params.contains(key) ? params[key] : fallback);
    return 1;
  }
  QString GetParamAxisName(const QString& key, unsigned long) const override {
    return key == u"AxisName1" ? QStringLiteral("$1-X") : QStringLiteral("$1-Y");
  }
  void* GetAdjustDataObject() const override { return nullptr; }
  QString GetArbitraryAxisText() const override { return arbitraryAxis; }
  // Reports system 1 with axes 1 and 2; the lost-motion test names a partner for the first of
  // these axes.
  bool GetLostMotionAxes(int& system, int& axis1, int& axis2) const override {
    system = 1;
    axis1 = 1;
    axis2 = 2;
    return true;
  }

  // Public so that a test can change a node after Show and call Rebuild again.
  std::map<QString, QString> params;
  QString fallback = QStringLiteral("1");
  QString arbitraryAxis;
  bool refuse = false;

 private:
  int id_;
  QString serial_;
};

// A grid whose focus cell the test sets, as the click before a double click does.
class FocusGrid : public CGridModel {
 public:
  // The row is fixed at 1 because the double click tests vary only the column.
  void Focus(int col) { SetFocusCellOnly(CCellID(1, col)); }
};

class ParamPane : public testing::Test {
 protected:
  // Nodes with ids 1.. and serial numbers 001..; node i gets params[i].
  void Show(int paramType, const QString& ncType, const std::vector<std::map<QString, QString>>& params,
            int selected = 1) {
    // The list owns the nodes, so clearing it invalidates the raw pointers; both are emptied
    // together.
    list.Clear();
    nodes.clear();
    for (std::size_t i = 0; i < params.size(); ++i) {
      // Pads the number to three digits with zeros, so index 0 gives "001".
      auto node = std::make_unique<FakeNode>(static_cast<int>(i) + 1, QStringLiteral("%1").arg(i + 1, 3, 10, QChar(u'0')));
      node->params = params[i];
      // The raw pointer is taken before the move, which leaves the local unique_ptr empty.
      nodes.push_back(node.get());
      list.Append(std::move(node));
    }
    // The type and the node list must be set before Rebuild, which fills the grid from them.
    pane.SetNCType(ncType);
    // Project 1 and function kind 4 come back in the message that a double click sends.
    pane.SetShowParamsInfo(1, 4, selected, paramType, &list);
    pane.Rebuild();
  }

  // The grid row whose first column shows the text; -1 when none.
  int RowOf(const QString& text) const {
    // Row 0 is the header. When a label occurs twice, as with a lost-motion partner, the first row
    // is returned.
    for (int r = 1; r < grid.GetRowCount(); ++r) {
      if (grid.GetItemText(r, 0) == text) return r;
    }
    return -1;
  }

  // Declared before the pane, which is constructed with a reference to it.
  FocusGrid grid;
  CParaSetPaneModel pane{grid};
  CParamPaneNodeList list;
  // Not owning; the pointers are valid until the list is cleared.
  std::vector<FakeNode*> nodes;
};

TEST_F(ParamPane, AValueThatDiffersOnlyInTheMiddleNodeIsBlueInTheFirstTwoColumns) {
  // The expected colours fit a comparison of a value with its right neighbour: 5 differs from 6
  // and 6 from 5, so columns 1 and 2 are blue, and the last column has no neighbour.
  Show(9, QStringLiteral("ZK5"), {{{S(u"#1568"), S(u"5")}}, {{S(u"#1568"), S(u"6")}}, {{S(u"#1568"), S(u"5")}}});
  ASSERT_EQ(grid.GetColumnCount(), 4);
  const int row = RowOf(QStringLiteral("#1568"));
  ASSERT_GT(row, 1);
  EXPECT_EQ(grid.GetItemText(row, 2), S(u"6"));
  EXPECT_EQ(grid.GetCell(row, 1)->crFgClr, parampane::kChangedColour);
  EXPECT_EQ(grid.GetCell(row, 2)->crFgClr, parampane::kChangedColour);
  // The last column keeps its colour; equal rows are black.
  for (int r = 1; r < grid.GetRowCount(); ++r) EXPECT_EQ(grid.GetCell(r, 3)->crFgClr, CLR_DEFAULT) << r;
  // No node sets this parameter, so all three show the fallback. The colour here is an explicit
  // black, unlike the default colour left in the last column.
  EXPECT_EQ(grid.GetCell(RowOf(QStringLiteral("#12067")), 1)->crFgClr, 0u);
  // The header row, the first column and the heading rows.
  EXPECT_EQ(grid.GetItemText(0, 0), Text(parampane::kStringHeader));
  EXPECT_EQ(grid.GetItemText(0, 2), S(u"002"));
  EXPECT_EQ(grid.GetCell(0, 3)->crBkClr, parampane::kHeaderColour);
  EXPECT_EQ(grid.GetCell(row, 0)->crBkClr, parampane::kFirstColumnColour);
  const int heading = RowOf(Text(17763));
  ASSERT_GT(heading, 0);
  EXPECT_EQ(grid.GetCell(heading, 2)->crBkClr, parampane::kHeadingColour);
  EXPECT_EQ(grid.GetColumnWidth(0), parampane::kFirstColumnWidth);
  EXPECT_EQ(grid.GetColumnWidth(3), parampane::kNodeColumnWidth);
  // The selected node's column is selected from row 1 down.
  EXPECT_TRUE(grid.IsCellSelected(1, 1));
  EXPECT_TRUE(grid.IsCellSelected(grid.GetRowCount() - 1, 1));
  EXPECT_FALSE(grid.IsCellSelected(1, 2));
}

TEST_F(ParamPane, FewerThanThreeRowsMarkNothing) {
  // The grid is filled by hand, without Rebuild: a header and a single row, whose differing values
  // a and b must still stay unmarked.
  grid.SetRowCount(2);
  grid.SetColumnCount(4);
  grid.SetItemText(1, 1, S(u"a"));
  grid.SetItemText(1, 2, S(u"b"));
  pane.SetChangedDataColor();
  for (int c = 0; c < 4; ++c) EXPECT_EQ(grid.GetCell(1, c)->crFgClr, CLR_DEFAULT);
}

TEST_F(ParamPane, AccelerationFromFeedAndTimeConstant) {
  // The expected numbers fit feed / 60 / seconds / 9806.65, with the time constant in
  // milliseconds: 40000 / 60 / 0.1 / 9806.65 = 0.680, and half of that for 200 ms. A time constant
  // of 0 gives "0" instead of a division by zero.
  Show(9, QStringLiteral("ZK5"),
       {{{S(u"#1206"), S(u"40000")}, {S(u"#1207"), S(u"100")}},
        {{S(u"#1206"), S(u"40000")}, {S(u"#1207"), S(u"200")}},
        {{S(u"#1206"), S(u"40000")}, {S(u"#1207"), S(u"0")}}});
  const int row = RowOf(QStringLiteral("accelaration"));
  ASSERT_GT(row, 0);
  EXPECT_EQ(grid.GetItemText(row, 1), S(u"0.680"));
  EXPECT_EQ(grid.GetItemText(row, 2), S(u"0.340"));
  EXPECT_EQ(grid.GetItemText(row, 3), S(u"0"));
  EXPECT_EQ(pane.CalAcceleration(4), S(u"0"));  // beyond the grid
  // A feed beyond an int saturates instead of wrapping.
  grid.SetItemText(RowOf(QStringLiteral("#1206")), 1, S(u"99999999999"));
  // The result comes from the grid's text, not from the node. The feed is limited to 2147483647,
  // and 2147483647 / 60 / 0.1 / 9806.65 = 36497.065.
  EXPECT_EQ(pane.CalAcceleration(1), S(u"36497.065"));
  grid.DeleteAllItems();
  EXPECT_EQ(pane.CalAcceleration(1), S(u"0"));
}

TEST_F(ParamPane, BitTableTexts) {
  // ParseParam replaces the value in place when the table has that key with that value. An unknown
  // key, or a known key with a value outside its rows, leaves the text as it was.
  QString value = QStringLiteral("000");
  CParaSetPaneModel::ParseParam(QStringLiteral("SV033Adjbit13"), value);
  EXPECT_EQ(value, QStringLiteral("-\u221E"));
  value = QStringLiteral("000");
  CParaSetPaneModel::ParseParam(QStringLiteral("SV0xxAdjbit13"), value);
  EXPECT_EQ(value, S(u"000"));
  value = QStringLiteral("2");
  CParaSetPaneModel::ParseParam(QStringLiteral("SV033Adjbit4"), value);
  EXPECT_EQ(value, S(u"2"));
  // Four keys of eight notch depths, 28 keys of two values, "#8033" of one,
  // two keys of five filter types.
  EXPECT_EQ(parampane::ParamBitTable().size(), 4u * 8 + 28 * 2 + 1 + 2 * 5);
  for (const parampane::ParamBitText& row : parampane::ParamBitTable()) {
    QString text = QString::fromUtf16(row.value);
    CParaSetPaneModel::ParseParam(QString::fromUtf16(row.key), text);
    // String 17289 is expected as the literal minus infinity sign, the others as their language
    // text.
    const QString expected = row.stringId == 17289 ? QStringLiteral("-\u221E") : Text(row.stringId);
    EXPECT_FALSE(expected.isEmpty()) << row.stringId;
    EXPECT_EQ(text, expected) << QString::fromUtf16(row.key).toStdString();
  }
}

TEST_F(ParamPane, ADravikProjectHidesTheRowsWithoutTheDravikWord) {
  Show(8, QString(), {{}});
  const QList<const _stAdjustParamKey*> all = pane.GetShowRows();
  // At least one row must lack the mark, or the smaller count below would prove nothing.
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const _stAdjustParamKey* r) { return r->iDravik == 0; }));
  pane.SetIsDravik(1);
  // The rows are built again so that the grid searched by RowOf follows the new flag.
  pane.Rebuild();
  const QList<const _stAdjustParamKey*> dravik = pane.GetShowRows();
  ASSERT_FALSE(dravik.isEmpty());
  EXPECT_LT(dravik.size(), all.size());
  for (const _stAdjustParamKey* row : dravik) EXPECT_EQ(row->iDravik, 1) << row->Key().toString().toStdString();
  EXPECT_EQ(RowOf(QStringLiteral("#3106 zrn_typ")), -1);
  EXPECT_GT(RowOf(QStringLiteral("SP002 PGN")), 0);
}

TEST_F(ParamPane, AxisStatusKeepsOnePartOfAPair) {
  // "@@" separates the two parts of a pair. Status 0 shows both joined by a semicolon, 1 the first
  // part and 2 the second.
  const std::map<QString, QString> pair{{S(u"#1568"), S(u"7@@8")}, {S(u"#12067"), S(u"9")}};
  struct Case {
    int status;
    const char16_t* pairShown;
  };
  for (const Case& c : {Case{0, u"7;8"}, Case{1, u"7"}, Case{2, u"8"}}) {
    // Set before Show, because Show fills the grid.
    pane.SetShowAxisStatus(c.status);
    Show(9, QStringLiteral("ZK5"), {pair});
    EXPECT_EQ(grid.GetItemText(RowOf(QStringLiteral("#1568")), 1), QString::fromUtf16(c.pairShown)) << c.status;
    // A value without a pair stays whole.
    EXPECT_EQ(grid.GetItemText(RowOf(QStringLiteral("#12067")), 1), S(u"9")) << c.status;
  }
}

TEST_F(ParamPane, TheNcSeriesChoosesTheVariantOfTheArbitraryPath) {
  // The same parameter type gives different rows per series: ZK5 has the acceleration row and no
  // #8021, YQ30 the reverse.
  Show(9, QStringLiteral("ZK5"), {{}});
  EXPECT_GT(RowOf(QStringLiteral("accelaration")), 0);
  EXPECT_EQ(RowOf(QStringLiteral("#8021")), -1);
  Show(9, QStringLiteral("YQ30"), {{{S(u"#8021"), S(u"1")}}});
  EXPECT_EQ(RowOf(QStringLiteral("accelaration")), -1);
  const int row = RowOf(QStringLiteral("#8021"));
  ASSERT_GT(row, 0);
  // The raw value 1 is shown as its language text.
  EXPECT_EQ(grid.GetItemText(row, 1), Text(17821));
}

TEST_F(ParamPane, ALostMotionAxisWithAPartnerGrowsHalfTheRows) {
  // Only axis 1 gets a partner, so one of the two axis blocks is repeated.
  pane.synchronisationName = [](int, int axis) { return axis == 1 ? QStringLiteral("X2") : QString(); };
  Show(10, QString(), {{{S(u"PGNFir"), S(u"33@@34")}}});
  const int shown = pane.GetShowRowNo();
  // The two axes share the rows equally, so an odd count would make the halves below wrong.
  ASSERT_EQ(shown % 2, 0);
  // With 10 rows shown, for example, the partner adds 5, which makes 15, and the header brings the
  // grid to 16.
  EXPECT_EQ(pane.GetLM3ShowParamNo(shown), shown + shown / 2);
  EXPECT_EQ(grid.GetRowCount(), shown + shown / 2 + 1);
  // The partner's name takes over the "$1-" prefix of the axis name.
  EXPECT_EQ(pane.GetLM3SynAxisName(0), S(u"$1-X2"));
  EXPECT_EQ(pane.GetLM3SynAxisName(1), QString());
  // The first part in the axis's row, the second in the partner block.
  const int row = RowOf(QStringLiteral("PGNFir"));
  ASSERT_GT(row, 0);
  EXPECT_EQ(grid.GetItemText(row, 1), S(u"33"));
  // The partner block follows both axis blocks, so a row of the first axis reappears lower by the
  // full count shown, written here as two halves.
  EXPECT_EQ(grid.GetItemText(row + 2 * (shown / 2), 1), S(u"34"));
  EXPECT_EQ(grid.GetItemText(row + 2 * (shown / 2), 0), S(u"PGNFir"));
  EXPECT_EQ(grid.GetItemText(1 + shown, 0), S(u"$1-X2"));
  EXPECT_EQ(grid.GetItemText(1, 0), S(u"$1-X"));
  // Without a partner the rows stay and a pair is shown whole.
  pane.synchronisationName = [](int, int) { return QString(); };
  // Shown again so that the new callback takes effect.
  Show(10, QString(), {{{S(u"PGNFir"), S(u"33@@34")}}});
  EXPECT_EQ(grid.GetRowCount(), shown + 1);
  EXPECT_EQ(grid.GetItemText(RowOf(QStringLiteral("PGNFir")), 1), S(u"33;34"));
}

TEST_F(ParamPane, ScrollPositionOfTheSelectedColumn) {
  // The position is the smaller of the columns before the selected one and the columns that do not
  // fit, times 95 pixels. With 3 of 9 visible, node 2 gives 1 * 95 = 95, while node 8 would need 7
  // but is held at 6 * 95 = 570.
  std::vector<std::map<QString, QString>> nine(9);
  int scrolled = -1;
  pane.onScroll = [&](int position) { scrolled = position; };
  struct Case {
    int visible;
    int selected;
    int position;
  };
  // Ten columns (nine nodes); 3 fit: the selected column comes first until
  // the last ones fit; all fit: the start.
  for (const Case& c : {Case{3, 2, 95}, Case{3, 8, 570}, Case{3, 9, 570}, Case{9, 5, 0}, Case{12, 9, 0}}) {
    // The first column is added to the width because it takes up space beside the node columns.
    pane.SetClientSize(parampane::kFirstColumnWidth + c.visible * parampane::kNodeColumnWidth, 100);
    Show(9, QStringLiteral("ZK5"), nine, c.selected);
    EXPECT_EQ(pane.ShowNowData(), c.position) << c.visible << " " << c.selected;
    EXPECT_EQ(scrolled, c.position);
  }
}

TEST_F(ParamPane, ColumnsOfNodes) {
  Show(9, QStringLiteral("ZK5"), {{}, {}, {}});
  // Neither -1 nor an id missing from the list has a column, so both give -1.
  EXPECT_EQ(pane.GetColByDataID(-1), -1);
  EXPECT_EQ(pane.GetColByDataID(7), -1);
  EXPECT_EQ(pane.GetColByDataID(3), 3);
  EXPECT_EQ(pane.GetColByParamlistNumber(S(u"002")), 2);
  // Columns count from 1 after the label column, so column 2 is the node at index 1.
  EXPECT_EQ(pane.GetOneTime(2), nodes[1]);
  EXPECT_EQ(pane.GetOneTime(4), nullptr);
  EXPECT_EQ(pane.GetParamListNumber(nullptr), QString());
  // A node that refuses its values leaves its column empty.
  nodes[1]->refuse = true;
  pane.Rebuild();
  // The header still shows the serial number; only the values are missing.
  EXPECT_EQ(grid.GetItemText(0, 2), S(u"002"));
  EXPECT_EQ(grid.GetItemText(RowOf(QStringLiteral("#1568")), 2), QString());
  // A null list changes nothing.
  pane.SetShowParamsInfo(2, 5, 9, 1, nullptr);
  // The project number passed with the null list is dropped too, so the call is ignored as a
  // whole.
  EXPECT_EQ(pane.GetProjectID(), 1);
  EXPECT_EQ(pane.GetNodeList(), &list);
}

TEST_F(ParamPane, DoubleClickOpensTheColumnsNodeThroughTheLinkage) {
  navtest::FakeMainWindow frame;
  // The fake frame accepts the data message; the request for the window follows it.
  frame.answers[WM_OPEN_NODE_DATA] = 1;
  CKYR2LinkageDeal linkage;
  pane.SetLinkageDealPValue(&linkage);
  Show(9, QStringLiteral("ZK5"), {{}, {}, {}});
  // Show has selected column 1; clearing that lets the later check prove that the double click
  // selected column 3.
  grid.SetSelectedRange(CCellRange());
  frame.sent.clear();
  grid.Focus(3);
  EXPECT_EQ(pane.OnNMDBlickParamList(), 1);
  // The order matters: the data is opened first, then its window.
  ASSERT_EQ(frame.Actions(), (std::vector<std::uint32_t>{WM_OPEN_NODE_DATA, WM_OPEN_NODE_WINDOW}));
  const _stNodeMsg opened = frame.Of(WM_OPEN_NODE_DATA)[0].node;
  EXPECT_EQ(opened.DataID, 3);
  EXPECT_EQ(opened.FunctionKind, 4);
  EXPECT_EQ(opened.ProjectID, 1);
  EXPECT_EQ(pane.GetSelectedDataID(), 3);
  EXPECT_EQ(linkage.IsListStarted(), 1);
  EXPECT_TRUE(grid.IsCellSelected(1, 3));
  // A column without a node opens nothing.
  frame.sent.clear();
  // The column's node is found through the serial number in its header cell, so blanking that cell
  // leaves a column without a node.
  grid.SetItemText(0, 2, QString());
  grid.Focus(2);
  EXPECT_EQ(pane.OnNMDBlickParamList(), 0);
  EXPECT_TRUE(frame.sent.empty());
}

TEST_F(ParamPane, CloseEmptiesTheGridAndTheFramesList) {
  int focused = 0;
  pane.onFocusMainWindow = [&] { ++focused; };
  Show(9, QStringLiteral("ZK5"), {{}, {}});
  ASSERT_GT(grid.GetRowCount(), 0);
  // Closing also empties the caller's list, so the pointers in nodes must not be used after this.
  pane.ClosePareSetPane();
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(pane.GetNodeList(), nullptr);
  // The focus goes back to the main window exactly once per close.
  EXPECT_EQ(focused, 1);
}

TEST_F(ParamPane, MembersWithoutACaller) {
  Show(9, QStringLiteral("ZK5"), {{}});
  EXPECT_EQ(pane.IsShowParmsData(), 1);
  EXPECT_EQ(pane.IsShowAxisName(S(u"AxisName2")), 1);
  EXPECT_EQ(pane.IsShowAxisName(S(u"#1206")), 0);
  // The count depends on the node's arbitrary axis text: 4 stays 4 while it is empty, and "XY135"
  // makes it 7 without a Rebuild.
  EXPECT_EQ(pane.GetRandomParamNo(4), 4);
  nodes[0]->arbitraryAxis = QStringLiteral("XY135");
  EXPECT_EQ(pane.GetRandomParamNo(4), 7);
  EXPECT_EQ(pane.GetLM3FlatPtr(), nullptr);
  // Parameter type 7 shows no parameter data, and then even an axis name key is not shown.
  Show(7, QString(), {{}});
  EXPECT_EQ(pane.IsShowParmsData(), 0);
  EXPECT_EQ(pane.IsShowAxisName(S(u"AxisName1")), 0);
}

}  // namespace
