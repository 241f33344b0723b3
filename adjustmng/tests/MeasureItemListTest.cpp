// The item and curve lists: defaults, stored values, units and limits, the
// checks of edits and of the initial values, the read-only speed row, the
// orientation modes with one and two spindles and the tapping curve
// direction from the NC's parameter 3106.

#include "MeasureWizardFixture.h"

#include "MeasureRecords.h"

namespace {

using namespace measuretest;
using namespace measurewizard;

// Column 0 of a list holds the name and column 1 the value. Rows count from 0 and depend on the
// kind, so a row added to a kind's table shifts the numbers used in these cases.
class MeasureItemList : public MeasureModelTest {};

TEST_F(MeasureItemList, CircleRepeatCountRange) {
  // The range is 2 to 100 with both ends allowed. A refused edit gives one message and puts the
  // last good text, here the default 2, back into the cell and the node.
  struct Case {
    const char* text;
    bool refused;
  };
  const Case cases[] = {{"1", true}, {"101", true}, {"2", false}, {"100", false}, {"x", true}, {"", true}};
  for (const Case& c : cases) {
    // The prompter lives through all cases, so a refusal from the case before would otherwise be
    // counted again.
    prompter_.shown.clear();
    CMeasureWizardModel& m = Start(101, Nc({{"X", "Y", "Z"}}, 2));
    Edit(4, QString::fromLatin1(c.text));
    auto* circle = Object<_stMeasureCircleData>();
    if (c.refused) {
      ASSERT_EQ(prompter_.Numbers(), QList<int>{17508}) << c.text;
      EXPECT_TRUE(prompter_.shown[0].text.contains(L(16804)));
      EXPECT_EQ(m.ItemList().GetItemText(4, 1), "2") << c.text;
      EXPECT_EQ(circle->RepeateTime, "2");
    } else {
      EXPECT_TRUE(prompter_.shown.empty()) << c.text;
      EXPECT_EQ(circle->RepeateTime, QString::fromLatin1(c.text));
    }
  }
}

TEST_F(MeasureItemList, ArbitraryProgramCornerRadius) {
  // With a side of 10 the radius 5 still passes and 5.1 is refused; the message then names a limit
  // just below half the side, starting with 4.9999999.
  struct Case {
    const char *side, *radius;
    int message;
  };
  // A side length of "0" is refused by its check, the smallest one below
  // twice 1e-6 leaves no room.
  const Case cases[] = {{"10", "5", 0}, {"10", "5.1", 20687}, {"0.000001", "5", 20688}};
  for (const Case& c : cases) {
    prompter_.shown.clear();
    CMeasureWizardModel& m = Start(118, Nc({{"X", "Y", "Z"}}, 1));
    Edit(3, QString::fromLatin1(c.side));
    Edit(4, QString::fromLatin1(c.radius));
    EXPECT_EQ(m.CheckPrgListRang(), c.message == 0 ? 1 : 0) << c.side << " " << c.radius;
    if (c.message == 0) {
      EXPECT_TRUE(prompter_.shown.empty());
      continue;
    }
    ASSERT_EQ(prompter_.Numbers(), QList<int>{c.message});
    EXPECT_EQ(prompter_.shown[0].style, adjustmng::kMbIconError);
    if (c.message == 20687) {
      EXPECT_TRUE(prompter_.shown[0].text.contains("4.9999999")) << prompter_.shown[0].text.toStdString();
    }
  }
}

TEST_F(MeasureItemList, RapidTraverseMakesTheSpeedRowReadOnly) {
  for (int kind : {106, 110, 118}) {
    CMeasureWizardModel& m = Start(kind);
    const int speed = kind == 118 ? 2 : 3;
    EXPECT_EQ(m.ItemList().GetEditType(speed, 1), POPUP_EDIT) << kind;
    Edit(0, L(16801));
    EXPECT_EQ(m.ItemList().GetEditType(speed, 1), POPUP_NONE) << kind;
    EXPECT_EQ(m.ItemList().GetCellBKColor(speed, 1), kGreyCell);
    m.SaveSettingData(0, 0);
    // SetListInfo builds the rows anew, so the lock has to be worked out again from the stored
    // choice; if just the edit handler set it, the speed would be open after a rebuild.
    m.SetListInfo(m.ItemList(), m.ItemTable());  // a rebuild from the stored items
    EXPECT_EQ(m.ItemList().GetItemText(0, 1), L(16801));
    EXPECT_EQ(m.ItemList().GetEditType(speed, 1), POPUP_NONE) << kind;
    Edit(0, L(16802));
    EXPECT_EQ(m.ItemList().GetEditType(speed, 1), POPUP_EDIT) << kind;
    EXPECT_EQ(m.ItemList().GetCellBKColor(speed, 1), kWhite);
  }
}

TEST_F(MeasureItemList, ImperialNamesDefaultsAndConversion) {
  CMeasureWizardModel& m = Start(101, nullptr, 1);
  EXPECT_EQ(m.ItemList().GetItemText(1, 0), L(20740));
  EXPECT_EQ(m.ItemList().GetItemText(2, 0), L(20741));
  EXPECT_EQ(m.ItemList().GetItemText(1, 1), "4");
  EXPECT_EQ(m.ItemList().GetItemText(2, 1), "200");
  EXPECT_EQ(m.CurveList().GetItemText(0, 1), "4");

  // A node measured in metric units shows its radius in inch.
  CMeasureWizardModel& again = Make(101, nullptr, 1);
  again.ShowAxisNameList();
  node_->SetAdjustObjectValue("ArcRadius", "100");
  node_->SetAdjustObjectValue("CutType", "0");
  // UnitInput 0 marks the stored radius as metric and has to be set before the list is filled: 100
  // mm / 25.4 = 3.9370079, shown with six decimals as 3.937008.
  node_->GetAdjMeasureCommonInfoPtr()->UnitInput = 0;
  again.ShowConditionSetting();
  EXPECT_EQ(again.ItemList().GetItemText(1, 1), "3.937008");
  EXPECT_EQ(again.ItemList().GetItemText(0, 1), L(16798));  // a stored choice shows its text
}

TEST_F(MeasureItemList, StoredValuesAreLimitedOnlyWhenTheyAreNumbers) {
  // Numbers outside the range are moved to its nearest end: 0 becomes 0.000001 and 2000000 becomes
  // 999999.999999. 12.50 loses its trailing zero. 1e3 is emptied like abc, as exponents are not
  // taken as numbers.
  struct Case {
    const char *stored, *shown;
  };
  // "" and damaged texts stay for the initial check; that empties them.
  const Case cases[] = {{"0", "0.000001"}, {"", ""}, {"2000000", "999999.999999"}, {"12.50", "12.5"}, {"1e3", ""}, {"abc", ""}};
  for (const Case& c : cases) {
    resamplingMode_ = 3;  // a node measured again: its stored texts stand, empty or not
    CMeasureWizardModel& m = Make(101);
    m.ShowAxisNameList();
    node_->SetAdjustObjectValue("ArcRadius", QString::fromLatin1(c.stored));
    node_->GetAdjMeasureCommonInfoPtr()->UnitInput = 0;
    m.ShowConditionSetting();
    EXPECT_EQ(m.ItemList().GetItemText(1, 1), QString::fromLatin1(c.shown)) << c.stored;
  }
}

TEST_F(MeasureItemList, StoredValueTooLongForItsCellIsEmptied) {
  CMeasureWizardModel& m = Make(106);
  m.ShowAxisNameList();
  node_->SetAdjustObjectValue("ProgramEnd", "123456789");  // limit 8
  node_->SetAdjustObjectValue("PauseTime", "0.5");
  m.ShowConditionSetting();
  // The nine characters exceed the limit of 8 and are dropped as a whole, not cut to 12345678,
  // which would be a different value. The empty cell then makes IsNULLValue report 1 with message
  // 14145.
  EXPECT_EQ(m.ItemList().GetItemText(6, 1), "");
  EXPECT_EQ(m.IsNULLValue(), 1);
  EXPECT_EQ(prompter_.Numbers(), QList<int>{14145});
}

// The texts that reach the node, and the program maker's parameter string
// from there, are numbers; an invalid edit gets the last valid one back.
TEST_F(MeasureItemList, EditsCannotCarryKeysIntoTheProgram) {
  struct Case {
    int kind, row;
    const char* key;
    const char* before;
  };
  const Case cases[] = {{106, 2, "Distance", "100"}, {106, 3, "Speed", "5000"},  {117, 1, "Deep", "-100"},
                        {118, 2, "Speed", "5000"},   {118, 3, "SideLength", "100"}, {106, 6, "ProgramEnd", "30"}};
  for (const Case& c : cases) {
    CMeasureWizardModel& m = Start(c.kind, Nc({{"X", "Y", "Z"}}, 1));
    // In "5&PI1=x" the & would end the value and start a second key in the parameter string. As
    // each bad text is undone, the loop needs no reset between edits.
    for (const char* bad : {"5&PI1=x", "abc", "\"1\"", "1=2"}) {
      Edit(c.row, QString::fromLatin1(bad));
      EXPECT_EQ(m.ItemList().GetItemText(c.row, 1), QString::fromLatin1(c.before)) << c.kind << " " << c.key << " " << bad;
    }
    Edit(c.row, "-25.5");
    // A negative number is a valid distance for kind 106 and a valid depth for kind 117; the
    // speeds, the side length and the program end refuse it and keep their old text.
    const QString expected = c.kind == 106 && c.row == 2 ? "-25.5" : c.kind == 117 ? "-25.5" : c.before;
    EXPECT_EQ(m.ItemList().GetItemText(c.row, 1), expected) << c.kind << " " << c.key;
    m.SaveSettingData(0, 0);
    EXPECT_FALSE(node_->GetResampleDefaultData(QString::fromLatin1(c.key), 0, 0, 0).contains(u'&'));
  }
}

TEST_F(MeasureItemList, StoredInvalidValueIsEmptiedByTheInitialCheck) {
  CMeasureWizardModel& m = Make(106);
  m.ShowAxisNameList();
  // The leading 5 is not rescued: a text that is not a number as a whole is emptied.
  node_->SetAdjustObjectValue("Distance", "5&PI1=x");
  node_->SetAdjustObjectValue("Speed", "fast");
  m.ShowConditionSetting();
  EXPECT_EQ(m.ItemList().GetItemText(2, 1), "");
  EXPECT_EQ(m.ItemList().GetItemText(3, 1), "");
}

TEST_F(MeasureItemList, StoredChoiceWithoutAMatchIsShownAsText) {
  CMeasureWizardModel& m = Make(106);
  m.ShowAxisNameList();
  node_->SetAdjustObjectValue("InputType", "7&x");
  m.ShowConditionSetting();
  EXPECT_EQ(m.ItemList().GetItemText(0, 1), "7&x");
  // An unknown choice does not count as rapid traverse, so the speed row stays open.
  EXPECT_EQ(m.ItemList().GetEditType(3, 1), POPUP_EDIT);
}

TEST_F(MeasureItemList, OrientationRowsInBothModesWithOneAndTwoSpindles) {
  struct Case {
    int spindles;
    int mode;
    QList<int> labels;
  };
  // Mode 1 is the stop mode. With one spindle it drops the two middle rows; with two spindles
  // 16824 goes and 16904 comes, which keeps the count at five.
  const Case cases[] = {
      {1, 0, {16822, 16823, 16824, 19013}},
      {1, 1, {16822, 19013}},
      {2, 0, {16822, 16824, 16902, 16903, 19013}},
      {2, 1, {16822, 16902, 16903, 16904, 19013}},
  };
  for (const Case& c : cases) {
    CMeasureWizardModel& m = Start(108, Nc({{"X"}}, c.spindles));
    if (c.mode == 1) {
      m.ControlOf(kSPStop).checked = true;
      m.ControlOf(kSPWhirl).checked = false;
      m.OnBtnClickedSPStop();
    }
    QStringList names;
    for (int id : c.labels) names << L(id);
    EXPECT_EQ(Column(m.ItemList(), 0), names) << c.spindles << " " << c.mode;
    EXPECT_EQ(m.ItemList().GetCellBKColor(0, 0), kGreyCell);
    if (c.mode == 1) {
      EXPECT_EQ(m.ItemList().GetItemText(0, 1), "30");  // the stop speed
    }
  }
}

TEST_F(MeasureItemList, OrientationModeSwitchKeepsEachModesValues) {
  // Row 0 shows a different field in each mode: 700 goes to SPSpeed, the switch brings up 30, the
  // 45 typed there goes to STOPSpeed, and switching back shows 700 again.
  CMeasureWizardModel& m = Start(108, Nc({{"X"}}, 1));
  Edit(0, "700");
  m.ControlOf(kSPStop).checked = true;
  m.ControlOf(kSPWhirl).checked = false;
  m.OnBtnClickedSPStop();
  EXPECT_EQ(m.ItemList().GetItemText(0, 1), "30");
  Edit(0, "45");
  m.ControlOf(kSPStop).checked = false;
  m.ControlOf(kSPWhirl).checked = true;
  m.OnBtnClickedSPWhirl();
  EXPECT_EQ(m.ItemList().GetItemText(0, 1), "700");
  auto* pos = Object<_stSPMeasurePosData>();
  EXPECT_EQ(pos->SPPosType, 0);
  EXPECT_EQ(pos->STOPSpeed, "45");
  EXPECT_EQ(pos->SPSpeed, "700");
}

TEST_F(MeasureItemList, MultiSpindleDefaultsOfTheOtherSpindles) {
  CMeasureWizardModel& m = Start(109, Nc({{"X"}}, 2));
  EXPECT_EQ(Column(m.ItemList(), 1), QStringList({"500", "3", "3", "5", "30"}));
  m.OnCbnSelchangeComboxOne(1);  // S2
  // The M codes have defaults for S1 alone, so S2 shows empty cells in their rows, while the speed
  // has a default for both spindles and the program end stays 30.
  EXPECT_EQ(Column(m.ItemList(), 1), QStringList({"500", "3", "", "", "30"}));
  auto* speed = Object<_stSPMeasureSpeedData>();
  // Two elements with the second one empty: 3 for S1 and nothing for S2. The separator stays, so
  // that the place of S2 is kept.
  EXPECT_EQ(speed->SPRotateCommandM, "3@@");
  EXPECT_EQ(speed->SPSpeed, "500@@500");
}

TEST_F(MeasureItemList, CircleComboCellsOfferChoicesOnATwoSpindleNc) {
  CMeasureWizardModel& m = Start(101, Nc({{"X", "Y"}}, 2));
  m.SetCurrentList(kItemList);
  for (int row : {0, 3}) {
    const ComboBoxContentList* choices = m.OnGetComBoxContent(row, 1);
    ASSERT_EQ(choices->size(), 2) << row;
  }
  EXPECT_EQ((*m.OnGetComBoxContent(3, 1))[1].strText, L(16792));
  EXPECT_TRUE(m.OnGetComBoxContent(1, 1)->isEmpty());
  // Arc radius and speed follow each other in both lists.
  Edit(1, "50");
  EXPECT_EQ(m.CurveList().GetItemText(0, 1), "50");
  // Speed is row 1 in the curve list but row 2 in the item list, so the link goes by the item and
  // not by the row number.
  Edit(1, "6000", kCurveList);
  EXPECT_EQ(m.ItemList().GetItemText(2, 1), "6000");
}

TEST_F(MeasureItemList, TappingDirectionFromBit7) {
  struct Case {
    const char* param;
    bool dravik;
    bool pecking;  // the tap direction default of another choice
    int expected;  // 0: no default
  };
  // The texts are read as hex with or without 0x. 80 and 0x1C0 (1 1100 0000) have bit 7 set and
  // give 16839; 7F has it clear and gives 16837; zz is no number and gives no default. With dravik
  // set, both 80 and 7F give 16839.
  const Case cases[] = {
      {"80", false, false, 16839}, {"7F", false, false, 16837}, {"0x1C0", false, false, 16839},
      {"zz", false, false, 0},     {"", false, false, 0},       {"80", true, false, 16839},
      {"7F", true, false, 16839},
  };
  for (const Case& c : cases) {
    core_.params = {QString::fromLatin1(c.param), "80"};
    project_.dravik = c.dravik;
    CMeasureWizardModel& m = Make(117, Nc({{"X", "Z"}}, 2));
    m.ShowAxisNameList();
    const QString shown = m.GetTAPCurveReDireDefault(0, core_.params);
    EXPECT_EQ(shown, c.expected ? L(c.expected) : QString()) << c.param << " " << c.dravik;
    m.InitCurveReDire();
    auto* tap = Object<_stMeasureTapData>();
    const QString first = tap->CurveReDirection.split("@@").value(0);
    // A spindle without a default keeps the normal direction ("1").
    EXPECT_EQ(first, c.expected == 16839 ? "0" : "1") << c.param;
  }
  // The last case left dravik set, which would fix the direction at 16839 and hide the turn tested
  // below.
  project_.dravik = false;
  // The other tap direction turns the rule around (the curve list's row).
  core_.params = {"80"};
  CMeasureWizardModel& m = Start(117, Nc({{"X", "Z"}}, 1));
  EXPECT_EQ(m.CurveList().GetItemText(1, 1), L(16839));
  Edit(2, L(16787));
  m.UpdateSPCurveReverse();
  EXPECT_EQ(m.CurveList().GetItemText(1, 1), L(16837));
}

TEST_F(MeasureItemList, TappingPitchFollowsTheCurvePitch) {
  core_.params = {"0"};
  CMeasureWizardModel& m = Start(117, Nc({{"X", "Z"}}, 1));
  EXPECT_EQ(m.ItemList().GetItemText(0, 1), "1");  // "1.0" loses its trailing zero
  Edit(0, "1.25");
  EXPECT_EQ(m.CurveList().GetItemText(0, 1), "1.25");
  EXPECT_EQ(Object<_stMeasureTapData>()->Pitch, "1.25");
}

TEST_F(MeasureItemList, DefaultsRestoreTheTableValues) {
  CMeasureWizardModel& m = Start(106);
  Edit(2, "250");
  m.SetDefaultSetting(0);
  EXPECT_EQ(m.ItemList().GetItemText(2, 1), "100");
  EXPECT_EQ(hooks_.resets, 1);
  EXPECT_GE(hooks_.programs, 1);
  EXPECT_EQ(node_->GetAdjMeasureCommonInfoPtr()->AxisSystemNo, 1);
  // Unlike the direct call above, OnSetDefault asks first with 13542; Cancel must leave the 250 in
  // place.
  prompter_.answer = adjustmng::kIdCancel;
  Edit(2, "250");
  m.OnSetDefault();
  EXPECT_EQ(m.ItemList().GetItemText(2, 1), "250");
  EXPECT_EQ(prompter_.Numbers().last(), 13542);
}

TEST_F(MeasureItemList, LayoutArithmetic) {
  CMeasureWizardModel& m = Make(118);
  const int list = m.ControlOf(kItemList).height;
  const int create = m.ControlOf(kCreateProgram).top;
  const int label = m.ControlOf(kSysNoLabel).top, combo = m.ControlOf(kSysNoCombo).top;
  // Two more rows take 42 units, 21 a row; the controls below must move by the same amount or the
  // list would cover them.
  m.SetListHeight(2);
  EXPECT_EQ(m.ControlOf(kItemList).height, list + 42);
  EXPECT_EQ(m.ControlOf(kCreateProgram).top, create + 42);
  // The part-system line under the program buttons moves with them.
  EXPECT_EQ(m.ControlOf(kSysNoLabel).top, label + 42);
  EXPECT_EQ(m.ControlOf(kSysNoCombo).top, combo + 42);
  CMeasureWizardModel& n = Make(106);
  const int height = n.DialogHeight();
  // The distance from the curve label to the condition frame is the space that hiding the curve
  // list frees, so the button moves up and the dialog shrinks by it.
  const int up = n.ControlOf(kConditionFrame).top - n.ControlOf(kCurveLabel).top;
  const int measure = n.ControlOf(kMeasureButton).top;
  n.SetCurveSettingInfo();
  EXPECT_FALSE(n.ControlOf(kCurveList).visible);
  EXPECT_EQ(n.ControlOf(kMeasureButton).top, measure - up);
  EXPECT_EQ(n.DialogHeight(), height - up);
  // With the frame already at the label's top the distance is 0, so a further call must not shrink
  // the dialog a second time.
  n.ControlOf(kConditionFrame).top = n.ControlOf(kCurveLabel).top;
  n.MoveCtrlCurveSettingShow(0);
  EXPECT_EQ(n.DialogHeight(), height - up);
}

}  // namespace
