// The measured node: the names of the kinds, its hand-over to the project
// and the main window, the curve settings of a node measured again and the
// kind's template node.

#include <platform/clock.h>

#include "AdjustRecords.h"
#include "KYR2VIEWStgDataFile.h"
#include "KYR2ViewDataMng.h"
#include "MeasureFlowBindings.h"
#include "MeasureFlowFakes.h"

namespace measuretest {
namespace {

using MeasuredNodeNames = MeasureFlowTest;

// The flow started on the NC, with the wizard's program (or the NC's).
CMeasureWizardFlow& Started(MeasureFlowTest& test, CMeasureWizardFlow& flow, bool withProgram) {
  // The dialog is initialised before its fields are written, so the values set below are the ones
  // the naming and saving calls find.
  EXPECT_TRUE(flow.OnInitDialog());
  _stMeasurementCommonData* common = flow.Node()->GetAdjMeasureCommonInfoPtr();
  // The flag runs opposite to the parameter: withProgram true stores 0, false stores 1 for the
  // NC's own program.
  common->UseNCPrg = withProgram ? 0 : 1;
  common->TestProgramData = QStringLiteral("G1\r\n");
  (void)test;
  return flow;
}

// Each row builds a fresh flow and compares the whole name. The system prefix depends on how many
// systems the NC has, the suffix on the program flag and the input type. System 2 differs from
// system 1: input "1" gives "_5000" without the F, and input "0" gives no "_G0".
TEST_F(MeasuredNodeNames, BackAndForth) {
  struct Case {
    int systems;
    bool program;
    const char* input;
    int system;
    const char* name;
  };
  const Case cases[] = {
      {1, true, "1", 1, "X_F5000"},  {1, true, "0", 1, "X_G0"},   {1, false, "1", 1, "X"},
      {2, true, "1", 1, "$1X_F5000"}, {2, true, "0", 1, "$1X_G0"}, {2, false, "1", 2, "$2(SUB)X"},
      {2, true, "1", 2, "$2(SUB)X_5000"}, {2, true, "0", 2, "$2(SUB)X"},
  };
  for (const Case& c : cases) {
    // The same axis X is plain "X" on the one-system NC and "$1X" or "$2(SUB)X" on the two-system
    // one.
    auto nc = c.systems == 1 ? Nc({{"X", "Y"}}, 1) : Nc({{"X", "Y"}, {"X"}}, 1, 0, 0b10);
    Started(*this, Make(106, std::move(nc)), c.program);
    auto* o = Object<_stForthSpeedData>();
    o->AxisName1 = QStringLiteral("X");
    o->SystemNo1 = c.system;
    o->InputType = QLatin1String(c.input);
    o->Speed = QStringLiteral("5000");
    EXPECT_EQ(flow_->GetAddNodeName(), QLatin1String(c.name)) << c.name;
    // Without an axis the name is empty, even with system, input type and speed still filled in.
    o->AxisName1.clear();
    EXPECT_EQ(flow_->GetAddNodeName(), QString());
    flow_.reset();
  }
}

// One block per kind: build the flow, fill the kind's own data object, check the name, then drop
// the flow before the next NC is set up.
TEST_F(MeasuredNodeNames, CircleTappingSpindlesAndPaths) {
  // Circle on two systems with the program.
  Started(*this, Make(101, Nc({{"X", "Y"}, {"Z"}}, 2)), true);
  auto* circle = Object<_stMeasureCircleData>();
  // Both axes belong to system 1, yet each carries its own "$1" because the NC has two systems.
  circle->Header.SystemNo1 = circle->Header.SystemNo2 = 1;
  circle->Header.AxisName1 = QStringLiteral("X");
  circle->Header.AxisName2 = QStringLiteral("Y");
  circle->ArcRadius = QStringLiteral("10");
  circle->Speed = QStringLiteral("3000");
  EXPECT_EQ(flow_->GetAddNodeName(), QStringLiteral("$1X_$1Y_R10F3000"));
  // One missing axis of the pair is enough to empty the name; radius and speed alone do not make
  // one.
  circle->Header.AxisName2.clear();
  EXPECT_EQ(flow_->GetAddNodeName(), QString());
  flow_.reset();

  // Tapping: the spindle's own element of the speed list.
  Started(*this, Make(117, Nc({{"X", "Y", "Z"}}, 2)), true);
  auto* tap = Object<_stMeasureTapData>();
  tap->AxisName1 = QStringLiteral("Z");
  tap->SystemNo1 = 1;
  tap->AxisName2 = QStringLiteral("S2");
  // "@@" separates the spindles' values: S2 takes the second element, 2500, where S1 would take
  // 1000. Z has no "$1" since this NC has one system.
  tap->SPSpeed = QStringLiteral("1000@@2500");
  EXPECT_EQ(flow_->GetAddNodeName(), QStringLiteral("TAP_S2_Z_S2500"));
  flow_.reset();

  // Orientation from stop takes the stop speed.
  Started(*this, Make(108, Nc({{"X"}}, 2)), true);
  auto* pos = Object<_stSPMeasurePosData>();
  pos->SPAxisName = QStringLiteral("S1");
  pos->SPPosType = 1;
  pos->SPSpeed = QStringLiteral("900@@800");
  pos->STOPSpeed = QStringLiteral("40@@30");
  EXPECT_EQ(flow_->GetAddNodeName(), QStringLiteral("ORI_S1_S40"));
  // The name is worked out anew on each call: with type 0 the same object gives the first element
  // of SPSpeed, 900, in place of the 40 from STOPSpeed.
  pos->SPPosType = 0;
  EXPECT_EQ(flow_->GetAddNodeName(), QStringLiteral("ORI_S1_S900"));
  flow_.reset();

  // Spindle synchronisation of C of system 1 with S1 on two systems.
  Started(*this, Make(111, Nc({{"X", "C"}, {"Z"}}, 1)), true);
  auto* syn = Object<_stSPAxisSynInfo>();
  syn->Header.SystemNo1 = 1;
  syn->Header.AxisName1 = QStringLiteral("C");
  syn->Header.DlgAxisNameFir = QStringLiteral("$1-C");
  // The spindle goes with system number -1, and its name stays "S1" without a prefix although C
  // becomes "$1C".
  syn->Header.SystemNo2 = -1;
  syn->Header.DlgAxisNameSec = QStringLiteral("S1");
  EXPECT_EQ(flow_->GetAddNodeName(), QStringLiteral("SYN_$1C_S1"));
  flow_.reset();

  // The arbitrary path of an XY45 selection.
  Started(*this, Make(118, Nc({{"X", "Y"}}, 1)), false);
  auto* path = Object<_stOptionOrgData>();
  // The first part of the name comes from this dialog name after its "$1-", not from AxisName1:
  // "XY45" and then "Y" give "Track_XY45Y". With "$1-X" below it is "Track_XY".
  path->Header.DlgAxisNameFir = QStringLiteral("$1-XY45");
  path->Header.AxisName1 = QStringLiteral("X");
  path->Header.AxisName2 = QStringLiteral("Y");
  EXPECT_EQ(flow_->GetAddNodeName(), QStringLiteral("Track_XY45Y"));
  path->Header.DlgAxisNameFir = QStringLiteral("$1-X");
  EXPECT_EQ(flow_->GetAddNodeName(), QStringLiteral("Track_XY"));
}

TEST_F(MeasuredNodeNames, NamesFitTheMainWindowsBuffer) {
  Started(*this, Make(112, Nc({{"X"}}, 1, 1)), false);
  Object<_stPLCAxisData>()->AxisName1 = QString(400, u'P');
  // A name that is too long is cut, not refused: the 400 characters of the axis end as 259.
  EXPECT_EQ(flow_->GetAddNodeName().size(), 259);
}

TEST_F(MeasuredNodeNames, SuccessfulRunAddsSavesShowsAndRemembers) {
  // A template node of the same kind must exist beforehand, so that the end of the test can see
  // the run update it.
  templates_.node = std::make_unique<CKYR2ViewOneTimeAdjustData>(nullptr);
  templates_.node->CreateAdjustDataObject(106);
  Started(*this, Make(106), true);
  auto* o = Object<_stForthSpeedData>();
  o->AxisName1 = QStringLiteral("X");
  o->InputType = QStringLiteral("1");
  o->Speed = QStringLiteral("5000");
  // The pointer is taken before the hand-over, and the checks afterwards go through it and not
  // through the flow.
  CKYR2ViewOneTimeAdjustData* node = flow_->Node();
  ASSERT_EQ(flow_->SaveAndShowCurve(flow_->GetAddNodeName()), 1);
  EXPECT_TRUE(flow_->HandedOver());
  EXPECT_EQ(shell_.addedName, QStringLiteral("X_F5000"));
  EXPECT_EQ(node->GetNodeID(), 7);
  // The data node has to be in the project before the main window lists it, and the project is
  // saved before the graph opens.
  EXPECT_LT(log_.IndexOf("AddDataNode"), log_.IndexOf("AddAdjustNode"));
  EXPECT_LT(log_.IndexOf("SaveProject"), log_.IndexOf("ShowNodeGraph"));
  EXPECT_EQ(shell_.graph.DataID, 7);
  EXPECT_EQ(shell_.graph.ProjectID, 3);
  // The graph's name has the date appended in brackets. Cutting at the last "(" matters for names
  // like "$2(SUB)X": cut at the first one, only "$2" would remain.
  EXPECT_EQ(shell_.graphName, QStringLiteral("X_F5000(2026-12-19)"));
  // The curves carry the name up to its last "(".
  EXPECT_EQ(node->GetCurveTitle(0), QStringLiteral("X_F5000"));
  EXPECT_EQ(templates_.node->GetNodeID(), 7);
  EXPECT_EQ(templates_.node->GetProjectID(), 3);
  // A first measurement selects no node; the run of a node measured again does.
  EXPECT_FALSE(log_.Has("SelectNode"));
}

TEST_F(MeasuredNodeNames, FailedSaveKeepsTheNodeTellsAndOpensTheGraph) {
  project_.saves = false;
  Started(*this, Make(110, Nc({{"X"}}, 1)), false);
  // The result is still 1 when the project cannot be saved: the user gets one message, but the
  // measured node is kept.
  ASSERT_EQ(flow_->SaveAndShowCurve(QStringLiteral("C")), 1);
  EXPECT_EQ(prompter_.Numbers(), QList<int>{20595});
  ASSERT_EQ(project_.nodes.size(), 1u);
  EXPECT_TRUE(log_.Has("ShowNodeGraph"));
  EXPECT_TRUE(flow_->HandedOver());
}

TEST_F(MeasuredNodeNames, MeasuredAgainUnchangedKeepsCurveSettingsAndRetitles) {
  // The test owns the old node and only lends it to both flows below, so it has to outlive them.
  auto old = OldNode(106);
  auto* forth = static_cast<_stForthSpeedData*>(old->GetAdjustDataObject());
  forth->AxisName1 = QStringLiteral("X");
  forth->SystemNo1 = 1;
  old->SetDefaultSamplingSettings(0);
  old->SetDefaultCurveSettings(1);
  old->SetCurveTitle(QStringLiteral("old title"));
  _stAllChCurveSettings* curves = old->GetAllCurveSettingData(0);
  ASSERT_NE(curves, nullptr);
  ASSERT_FALSE(curves->Curves.isEmpty());
  // A value set by hand, so that finding it in the new node shows the settings were carried over
  // and not filled with defaults.
  curves->Curves[0].Scale = QStringLiteral("123");
  templates_.node = OldNode(106);
  CMeasureWizardFlow& flow = Make(106);
  // The old node is given before OnInitDialog, in both runs of this test.
  flow.SetResamplingInfo(3, old.get());
  ASSERT_TRUE(flow.OnInitDialog());
  // Settings as before: the copy of the old node with the same program.
  flow.Node()->GetAdjMeasureCommonInfoPtr()->TestProgramData = old->GetAdjMeasureCommonInfoPtr()->TestProgramData;
  flow.Node()->GetAdjMeasureCommonInfoPtr()->UseNCPrg = old->GetAdjMeasureCommonInfoPtr()->UseNCPrg;
  static_cast<_stForthSpeedData*>(flow.Node()->GetAdjustDataObject())->AxisName1 = QStringLiteral("X");
  static_cast<_stForthSpeedData*>(flow.Node()->GetAdjustDataObject())->SystemNo1 = 1;
  // 0 means unchanged, which is what lets the curve settings be kept. Program, program flag, axis
  // and system were matched first for this.
  ASSERT_EQ(flow.IsChangedSamplingSetting(), 0);
  CKYR2ViewOneTimeAdjustData* node = flow.Node();
  ASSERT_EQ(flow.SaveAndShowCurve(QStringLiteral("X")), 1);
  EXPECT_EQ(node->GetAllCurveSettingData(0)->Curves[0].Scale, QStringLiteral("123"));
  // The title is the exception to what is kept: "old title" gives way to the new node's name.
  EXPECT_EQ(node->GetCurveTitle(0), QStringLiteral("X"));
  // The old node's project was selected before the new node was added.
  EXPECT_LT(log_.IndexOf("SelectNode"), log_.IndexOf("AddDataNode"));

  // A changed sampling time resets the curve settings.
  flow_.reset();
  CMeasureWizardFlow& again = Make(106);
  again.SetResamplingInfo(3, old.get());
  ASSERT_TRUE(again.OnInitDialog());
  again.Node()->GetAdjMeasureCommonInfoPtr()->InSamplingTime = QStringLiteral("999");
  EXPECT_EQ(again.IsChangedSamplingSetting(), 1);
}

TEST_F(MeasuredNodeNames, FailedTemplateSaveKeepsTheOldTemplate) {
  // A template node bound to no file: every save of it fails.
  templates_.node = std::make_unique<CKYR2ViewOneTimeAdjustData>(nullptr);
  templates_.node->CreateAdjustDataObject(101);
  auto* kept = static_cast<_stMeasureCircleData*>(templates_.node->GetAdjustDataObject());
  kept->ArcRadius = QStringLiteral("5");
  kept->Speed = QStringLiteral("1000");
  // The ID and creation type get recognisable values too, so the test notices a failed save that
  // restores the settings but not these.
  templates_.node->SetDataID(4);
  templates_.node->SetCreatType(static_cast<CREAT_TYPE>(1));
  Started(*this, Make(101), true);
  Object<_stMeasureCircleData>()->ArcRadius = QStringLiteral("10");
  Object<_stMeasureCircleData>()->Speed = QStringLiteral("3000");
  EXPECT_EQ(flow_->SaveTempletFile(), 0);
  // The object is fetched again rather than read through "kept", as the save attempt may have
  // exchanged it.
  const auto* now = static_cast<_stMeasureCircleData*>(templates_.node->GetAdjustDataObject());
  EXPECT_EQ(now->ArcRadius, QStringLiteral("5"));
  EXPECT_EQ(now->Speed, QStringLiteral("1000"));
  EXPECT_EQ(templates_.node->GetNodeID(), 4);
  EXPECT_EQ(templates_.node->GetCreatType(), static_cast<CREAT_TYPE>(1));
}

TEST_F(MeasuredNodeNames, TemplateSaveReplacesTheOldSettingsOnceTheNewAreStored) {
  // The folders are declared first and so destroyed last, after the variables pointing to them are
  // restored.
  kyrtest::TempDir data, config, root;
  kyrtest::ScopedEnv dataHome{"XDG_DATA_HOME", data.path().string()};
  kyrtest::ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().string()};
  kyrtest::ScopedEnv rootEnv{"KYR_ROOT", root.path().string()};
  platform::ManualClock clock(kyrtest::LocalTime(2021, 3, 4, 10, 20, 30));
  platform::ScopedClockOverride useClock(clock);
  {
    CKYR2ViewDataMng mng;
    DataMngMeasureTemplates templates(mng);
    templates_.real = &templates;
    Started(*this, Make(101), true);
    auto* circle = Object<_stMeasureCircleData>();
    circle->ArcRadius = QStringLiteral("7");
    ASSERT_EQ(flow_->SaveTempletFile(), 1);
    // Storages are named by the time to the second, so the clock moves on to give the second save
    // a name of its own.
    clock.Advance(std::chrono::seconds(5));
    circle->ArcRadius = QStringLiteral("8");
    ASSERT_EQ(flow_->SaveTempletFile(), 1);
    EXPECT_NE(templates.Template(101)->GetCreatType(), CREAT_NEW);
    // The flow goes first, then the pointer to the local templates is cleared, before that object
    // leaves its scope.
    flow_.reset();
    templates_.real = nullptr;
  }
  {
    // A new manager has nothing in memory from the first one, so the radius 8 can only come from
    // the stored file.
    CKYR2ViewDataMng mng;
    DataMngMeasureTemplates templates(mng);
    CKYR2ViewOneTimeAdjustData* templet = templates.Template(101);
    ASSERT_NE(templet, nullptr);
    templet->OpenAdjustData(1);
    EXPECT_EQ(static_cast<_stMeasureCircleData*>(templet->GetAdjustDataObject())->ArcRadius, QStringLiteral("8"));
  }
  CKYR2VIEWStgDataFile file;
  ASSERT_EQ(file.OpenReadOnly(CKYR2ViewDataMng::GetTempletFilePath()), 0u);
  QStringList stored;
  file.GetChildList(file.GetChild(CKYR2ViewOneTimeAdjustData::GetKindStorageName(101), nullptr), stored);
  // The name is the local time of the second save: 2021-03-04 10:20:30 plus 5 seconds gives
  // 210304102035. The first save's 210304102030 must not be listed beside it.
  EXPECT_EQ(stored, QStringList{"210304102035"}) << "the earlier settings' storage is gone";
}

}  // namespace
}  // namespace measuretest
