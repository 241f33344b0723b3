// The item tables of the measurement kinds: rows per kind, choices and
// stored values, limit rows, titles, separators, and the defaults given by
// members of the wizard.

#include "MeasureWizardFixture.h"

#include "SharedTables.h"

namespace {

using namespace measuretest;
using namespace measurewizard;

// Counts the rows of one kind by walking the table up to its end row, whose nNodeType is -1. The
// walk has no other bound, so a table passed in must carry that row. A kind without rows gives 0.
int Rows(const stInitWizardType* table, int kind) {
  int n = 0;
  for (const stInitWizardType* r = table; r->nNodeType != -1; ++r) n += r->nNodeType == kind ? 1 : 0;
  return n;
}

struct KindRows {
  int kind;
  int main, multi, curve;
};
// The three columns add up to 42, 11 and 6, the indexes of the end rows checked in the test below.
// Together the two checks prove that the tables hold no row of a kind left out here, so a new row
// needs both its count and the end index changed.
const KindRows kKindRows[] = {
    {106, 7, 0, 0}, {101, 6, 0, 2}, {117, 7, 0, 2}, {108, 4, 6, 0}, {109, 3, 5, 0},
    {110, 6, 0, 0}, {118, 9, 0, 0}, {111, 0, 0, 2}, {112, 0, 0, 0},
};

TEST(MeasureItemTables, RowsPerKindAndEndRows) {
  for (const KindRows& k : kKindRows) {
    EXPECT_EQ(Rows(MainItemTable, k.kind), k.main) << k.kind;
    EXPECT_EQ(Rows(MultiSPItemTable, k.kind), k.multi) << k.kind;
    EXPECT_EQ(Rows(CurveItemTable, k.kind), k.curve) << k.kind;
  }
  for (const stInitWizardType* end : {&MainItemTable[42], &MultiSPItemTable[11], &CurveItemTable[6]}) {
    EXPECT_EQ(end->nNodeType, -1);
    EXPECT_EQ(end->nLabel, -1);
    EXPECT_EQ(end->nEditor, 3);
    EXPECT_EQ(end->nDefaultKind, 0);
    EXPECT_STREQ(end->szKey, "");
  }
  // The end row sits at index 23, so 23 limit rows stand before it and adding one moves this
  // index.
  const stLimitCondition& end = LimitConditionTable[23];
  EXPECT_EQ(end.nNodeType, -1);
  EXPECT_EQ(end.nLimit, -1);
  EXPECT_EQ(end.nCheck, 3);
  EXPECT_EQ(ItemListColumns[0].nTitle, 16806);
  EXPECT_EQ(ItemListColumns[0].nWidth, 170);
  EXPECT_EQ(ItemListColumns[1].nTitle, 16805);
  EXPECT_EQ(ItemListColumns[1].nWidth, 105);
}

// Every combo label offers two choices, and each choice has a stored value
// of its kind's setting.
TEST(MeasureItemTables, ChoicesHaveStoredValues) {
  for (const ItemChoiceSetting* s = ItemChoiceSettingTable; s->nNodeType != -1; ++s) {
    // The search stops either at the label or at the end row, and the assertion below tells the
    // two apart. It has to abort the test, since after a miss the choices of the end row would be
    // checked as if they belonged to the label.
    const ItemChoices* c = ItemChoiceTable;
    while (c->nLabel != -1 && c->nLabel != s->nLabel) ++c;
    ASSERT_NE(c->nLabel, -1) << s->nLabel;
    for (int id : c->nChoices) {
      // The sum must be exactly 1: 0 means that the choice has no stored value, 2 or more that the
      // same kind, setting number and string were entered twice.
      int stored = 0;
      for (const _stSettingChoice* r = SettingChoiceTable; r->iNodeType != -1; ++r)
        stored += r->iNodeType == s->nChoiceNodeType && r->iSettingNo == s->nSettingNo && r->iStringID == id ? 1 : 0;
      EXPECT_EQ(stored, 1) << s->nNodeType << " " << s->nLabel << " " << id;
    }
  }
}

class MeasureTables : public MeasureModelTest {};

TEST_F(MeasureTables, KindsWithoutItemsGiveAnEmptyList) {
  // Kind 111 has two rows in the curve table and 112 has none there. Neither has main or multi
  // rows, so the positions asked for in those two tables give -1.
  for (int kind : {111, 112}) {
    CMeasureWizardModel& m = Start(kind, Nc({{"X", "Y"}}, 2));
    EXPECT_EQ(m.ItemList().RowCount(), 0) << kind;
    for (int n = 0; n < 8; ++n) {
      EXPECT_EQ(m.GetSelectedListResID(MainItemTable, n), -1);
      EXPECT_EQ(m.GetSelectedListResID(MultiSPItemTable, n), -1);
    }
    EXPECT_FALSE(m.ControlOf(kItemList).visible);
  }
}

TEST_F(MeasureTables, LabelsDefaultsAndChoices) {
  CMeasureWizardModel& m = Make(106);
  // Kind 106 has 7 main rows, so positions 0 to 6 are filled and 7 is the first one past the end.
  EXPECT_EQ(m.GetSelectedListResID(MainItemTable, 0), 16800);
  EXPECT_EQ(m.GetSelectedListResID(MainItemTable, 6), 19013);
  EXPECT_EQ(m.GetSelectedListResID(MainItemTable, 7), -1);
  EXPECT_EQ(m.GetDefaultValueInList(MainItemTable, 106, "InputType"), L(16802));
  EXPECT_EQ(m.GetDefaultValueInList(MainItemTable, 106, "PauseTime"), "0.5");
  EXPECT_EQ(m.GetDefaultValueInList(MainItemTable, 106, "Missing"), "");
  // The kind is an argument here, so a model made for 106 can be asked for a default of 108.
  EXPECT_EQ(m.GetDefaultValueInList(MultiSPItemTable, 108, "SPPositionCommandM"), "19");
  ComboBoxContentList choices;
  m.GetSettingValueList(16838, choices);
  ASSERT_EQ(choices.size(), 2);
  EXPECT_EQ(choices[0].strText, L(16839));
  EXPECT_EQ(choices[1].strText, L(16837));
  EXPECT_EQ(CMeasureWizardModel::GetCurDialogName(117), L(16848));
  EXPECT_EQ(CMeasureWizardModel::GetCurDialogName(104), "");
  EXPECT_STREQ(CMeasureWizardModel::GetSeparatorLine(110),
               "---------------------------------- Spindle-C ----------------------------------");
  EXPECT_EQ(CMeasureWizardModel::GetSeparatorLine(104), nullptr);
}

TEST_F(MeasureTables, CutTypeOnAYL30IsTheSecondChoiceForAnySystemType) {
  struct Case {
    const char* type;
    int sysType;
    int choice;
  };
  // The two ZK50V rows show the system type deciding, 0 giving 16798 and 2 giving 16797. The YL30
  // rows get 16797 for 0 as well, so the type name wins over the system type.
  const Case cases[] = {{"YL30", 0, 16797}, {"YL30", 1, 16797}, {"ZK50V", 0, 16798}, {"ZK50V", 2, 16797}};
  for (const Case& c : cases) {
    auto nc = Nc({{"X", "Y"}}, 1);
    nc->NCType = QString::fromLatin1(c.type);
    nc->NCSysType = c.sysType;
    CMeasureWizardModel& m = Make(101, std::move(nc));
    EXPECT_EQ(m.SetCutTypeIndex(16791), L(c.choice)) << c.type << " " << c.sysType;
    EXPECT_EQ(m.SetCutTypeIndex(16804), "");  // a label without two choices
  }
}

TEST_F(MeasureTables, DefItemInfoOnlyForTheCurveDirection) {
  core_.params = {"80"};
  CMeasureWizardModel& m = Make(117);
  m.ShowAxisNameList();
  EXPECT_EQ(m.GetDefItemInfo(16838), L(16839));
  for (int label : {16841, 16845, 16790, 0}) EXPECT_EQ(m.GetDefItemInfo(label), "") << label;
}

TEST_F(MeasureTables, LimitRowsByLabelNumber) {
  struct Case {
    int kind, label;
    bool found;
    std::uint32_t type;
    int limit, check;
  };
  const Case cases[] = {
      {101, 16790, true, 0x40000013, 14, 1}, {106, 19013, true, 8, 8, 0},   {106, 16796, true, 0x4000000C, 14, 4},
      {106, 16807, true, 0x40000013, 14, 1}, {117, 16840, true, 0x4000000C, 14, 4},
      {118, 16807, true, 0x40000013, 14, 1},  // the speed takes the feed rate row
      {118, 16910, false, 0, 0, 0},          {109, 16827, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CMeasureWizardModel& m = Make(c.kind);
    stLimitCondition row{};
    ASSERT_EQ(m.GetLimitCondition(c.label, row), c.found) << c.kind << " " << c.label;
    // For a miss just the return value is checked; the fields of the row count when a row was
    // found.
    if (!c.found) continue;
    EXPECT_EQ(row.nValueType, c.type);
    EXPECT_EQ(row.nLimit, c.limit);
    EXPECT_EQ(row.nCheck, c.check);
  }
}

TEST_F(MeasureTables, EditRowWithoutALimitRowGetsTypeZeroAndLimit14) {
  CMeasureWizardModel& m = Start(109, Nc({{"X"}}, 1));
  // 109: speed and run time have no limit row, the program end has one.
  const auto first = m.ItemList().CellValueType(0, 1);
  // The assertion guards the dereference below, as a cell without a value type gives an empty
  // optional.
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->nValueType, 0u);
  EXPECT_EQ(first->nLimit, 14);
  // Row 2 carries 8 and 8 from its own limit row, so the 0 and 14 of row 0 are a fallback for that
  // row and not a setting of the whole list.
  const auto end = m.ItemList().CellValueType(2, 1);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->nValueType, 8u);
  EXPECT_EQ(end->nLimit, 8);
}

}  // namespace
