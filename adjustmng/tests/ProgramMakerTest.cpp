// The program maker on a project of its own (an NC record made here, a
// configuration in memory) with a core that records the parameter string
// and writes the program file the engine would write: the string of every
// builder, the template rows, the per-spindle items and plane codes, the
// refusals that leave the error output as it was, the read-back and the
// lost-motion set.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "AdjustProgramMaker.h"
#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "ProgramMakerTables.h"
#include "SharedTables.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "lang/language_resource.h"
#include "testsupport/test_support.h"

namespace {

// Records what the maker asks and writes `program` where it is told.
struct RecordingCore : IProgramMakerCore {
  // One entry is added to queries and to paths for each call, even for one that fails, so their
  // size tells how often the maker came as far as the core.
  QStringList queries;
  QStringList paths;
  std::uint32_t code = 0;
  std::string program = "M30\n";
  std::uint32_t spindleResult = 0;
  int spindleMethod = 0;
  std::string spindleInput;
  std::uint32_t CreatNCProgram(const QString& path, const QString& makerInput) override {
    queries.append(makerInput);
    paths.append(path);
    // A failing call writes no file, as a failed creation leaves nothing new to read back.
    if (code == 0) kyrtest::WriteText(path.toStdString(), program);
    return code;
  }
  // The method is handed out even when the result reports a failure, so a test can tell whether
  // the maker checks the result before it uses the method. The input is copied, since the pointer
  // need not stay valid after the call.
  std::uint32_t GetSPSelectMethod(const char* input, int& method) override {
    spindleInput = input;
    method = spindleMethod;
    return spindleResult;
  }
};

_stAxisBasicInfo Axis(const char* name) {
  _stAxisBasicInfo axis;
  axis.szAxisName = axis.ExpressAxis = QString::fromLatin1(name);
  return axis;
}

// Builds a record with one part system. The spindles go into MainAxisList and not among the axes:
// a count of 2 gives "S1" and "S2".
std::unique_ptr<_stNcSysInfo> Nc(const QStringList& axes, int spindles) {
  auto nc = std::make_unique<_stNcSysInfo>();
  nc->NCType = QStringLiteral("ZK50V");
  nc->NCSysNum = 1;
  nc->NCSysType = 0;
  AxisBasicInfoList list;
  for (const QString& name : axes) list.append(Axis(name.toLatin1().constData()));
  nc->NCAxisNum.append(static_cast<std::uint32_t>(list.size()));
  nc->SysAxisLists.append(list);
  nc->MainAxisNum = spindles;
  for (int i = 1; i <= spindles; ++i) nc->MainAxisList.append(Axis(QStringLiteral("S%1").arg(i).toLatin1().constData()));
  return nc;
}

class ProgramMaker : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);  // the data manager's own files
    setenv("KYR_PROGRAM_DIR", kyrtest::ProgramDir().c_str(), 1);
    ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr));
    project_.SetIniFleDataFile(&ini_);  // the version block reads it
    // U and V are there for the plane codes of a pair outside X, Y and Z. There is no axis Q,
    // which the refusal test relies on.
    ASSERT_EQ(project_.NewProject(QString::fromStdString((dir_ / "p.kyr").string()),
                                  Nc({"X", "Y", "Z", "U", "V"}, 1), 1), 1);
  }

  // A node of the type with the stored keys set, bound to the maker.
  CKYR2ViewOneTimeAdjustData& Node(int type, std::initializer_list<std::pair<const char*, const char*>> values) {
    // Replacing node_ frees the former node while maker_ is still bound to it, so Init() has to
    // follow before maker_ is used again. A reference returned by an earlier call is dead from
    // here on.
    node_ = std::make_unique<CKYR2ViewOneTimeAdjustData>(project_.GetNcSysInfo());
    // The object of the type has to exist before values are set, because the keys belong to it; a
    // key that the type lacks fails the check below.
    EXPECT_EQ(node_->CreateAdjustDataObject(type), 1);
    for (const auto& [key, value] : values)
      EXPECT_EQ(node_->SetAdjustObjectValue(QString::fromLatin1(key), QString::fromUtf8(value)), 1) << key;
    maker_.Init(node_.get(), &project_, &core_);
    return *node_;
  }

  // Mode 0 gives the string for the template of the sub-kind, mode 1 the one for the end part
  // "PEND" alone.
  QString Query(int subKind, int mode) { return maker_.BuildProgramQuery(subKind, node_->GetNodeType(), mode); }
  static QString Templates() { return QString::fromStdString(kyrtest::ProgramDir().string()) + "/PrgTemp/"; }

  kyrtest::ScopedEnv data_{"XDG_DATA_HOME"}, config_{"XDG_CONFIG_HOME"}, programs_{"KYR_PROGRAM_DIR"};
  kyrtest::TempDir dir_;
  CKYR2IniDataFile ini_;
  CKYR2ViewProjectData project_;
  RecordingCore core_;
  AdjustProgramMaker maker_;
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> node_;
};

// A namespace-scope initializer_list keeps its array for the whole run, so it can be handed to
// Node() at any time. "$1-X" stands for axis X of part system 1; the engine's string gets only
// "X".
const std::initializer_list<std::pair<const char*, const char*>> kCircle = {
    {"DlgAxisNameFir", "$1-X"}, {"DlgAxisNameSec", "$1-Y"}, {"CutType", "1"},        {"Speed", "2000"},
    {"ArcRadius", "10"},        {"RepeateTime", "2"},       {"WhirlDirection", "0"}, {"ProgramEnd", "30"},
};

TEST_F(ProgramMaker, TablesHoldTheirRowsAndTheChoicesTheyRead) {
  // The table has one row more than kProgramTemplateRows, an end mark with type -1. The loop makes
  // sure that no earlier row carries that mark, which would end a search too soon.
  EXPECT_EQ(adjustmng::ProgramTemplateTable[adjustmng::kProgramTemplateRows].nodeType, -1);
  for (int i = 0; i < adjustmng::kProgramTemplateRows; ++i) EXPECT_NE(adjustmng::ProgramTemplateTable[i].nodeType, -1);
  EXPECT_EQ(std::size(adjustmng::PlaneCodeTable), 12u);
  for (const auto& setting : adjustmng::ProgramChoiceSettings) {
    int rows = 0;
    // Each comparison counts as 0 or 1, so rows is the number of choices for this setting. It must
    // be exactly two, as the builders read these settings as a 0 or a 1.
    for (const _stSettingChoice& row : SettingChoiceTable)
      rows += row.iNodeType == setting.nodeType && row.iSettingNo == setting.settingNo;
    EXPECT_EQ(rows, 2) << setting.nodeType << "," << setting.settingNo;
  }
}

// One row per builder: the string the engine gets.
TEST_F(ProgramMaker, GoldenStrings) {
  const QString t = Templates();
  Node(101, kCircle);
  EXPECT_EQ(Query(-1, 0), "PI1=\"" + t +
                              "CircleErrorM\"&PI5=\"X\"&PI6=\"Y\"&PI8=1&PI12=2000&PI13=10&PI14=2&PI21=0&PI103=30&PI104=21");
  // Mode 1 drops all keys of the circle and keeps only the end code.
  EXPECT_EQ(Query(-1, 1), "PI1=\"" + t + "PEND\"&PI103=30");
  // A choice may also be stored as its text in the loaded language. This text is the second choice
  // and must give the same PI21=1 as a stored "1".
  node_->SetAdjustObjectValue("WhirlDirection", QString::fromStdString(lang::LoadString(16792)));
  EXPECT_TRUE(Query(-1, 0).contains("&PI21=1&")) << Query(-1, 0).toStdString();
  // The unit comes from the data manager given to the constructor: InputUnit 1 turns the last key
  // from 21 into 20. The fixture's maker_ has no data manager and uses 21.
  CKYR2ViewDataMng dataMng;
  dataMng.GetUnitInfo().InputUnit = 1;
  AdjustProgramMaker inch(&dataMng);
  inch.Init(node_.get(), &project_, &core_);
  EXPECT_TRUE(inch.BuildProgramQuery(-1, 101, 0).endsWith("&PI104=20"));

  // Some values are derived. Side 20 with radius 5 gives PI11=10.000000 and with radius 0.000 it
  // gives 20.000000, which fits the side less twice the radius. SPPos "0" gives PI9=0 and no PI10,
  // while "12" gives PI9=1&PI10=12. With one spindle, "500@@600" yields its first item, 500. In
  // type 108 with sub-kind 6, only the spindle name is set, so 30, 3, 5 and 19 are the defaults.
  const struct {
    int type;
    int subKind;
    std::initializer_list<std::pair<const char*, const char*>> values;
    const char* expected;  // after the template path
  } kRows[] = {
      {102, 1, {{"SystemNo", "1"}, {"HorizonAxisName", "X"}, {"VerticalAxisName", "Y"}, {"ProgramEnd", "30"}},
       "LostmotionL1M\"&PI103=30"},
      {102, 2, {{"SystemNo", "1"}, {"HorizonAxisName", "X"}, {"VerticalAxisName", "Y"}, {"LowerSpeed", "1500"},
                {"UpperSpeed", "3000"}, {"ArcRadius", "10"}, {"WhirlDirection", "1"}, {"WorkModel", "0"},
                {"ProgramEnd", "30"}},
       "LostmotionL2M\"&PI5=\"X\"&PI6=\"Y\"&PI8=0&PI12=1500&PI13=10&PI21=1&PI103=30&PI104=21"},
      {102, 4, {{"SystemNo", "1"}, {"HorizonAxisName", "X"}, {"VerticalAxisName", "Y"}, {"LowerSpeed", "1500"},
                {"UpperSpeed", "3000"}, {"ArcRadius", "10"}, {"ProgramEnd", "30"}},
       "LostmotionH2M\"&PI5=\"X\"&PI6=\"Y\"&PI8=0&PI12=3000&PI13=10&PI21=0&PI103=30&PI104=21"},
      {106, -1, {{"SystemNo1", "1"}, {"AxisName1", "Z"}, {"InputType", "1"}, {"CutType", "0"}, {"PauseTime", "0.5"},
                 {"Distance", "20"}, {"Speed", "3000"}, {"RunDirection", "1"}, {"ProgramEnd", "30"}},
       "NCAxisRecip\"&PI5=\"Z\"&PI7=1&PI8=0&PI10=0.5&PI11=20&PI12=3000&PI16=1&PI103=30&PI104=21"},
      {108, 5, {{"SPAxisName", "S1"}, {"SPSpeed", "500@@600"}, {"SPDirection", "1"}, {"RepeateTime", "3"},
                {"ProgramEnd", "30"}},
       "Ori1\"&PI5=\"S1\"&PI17=500&PI21=1&PI14=3&PI100=3&PI102=19&PI103=30"},
      {108, 6, {{"SPAxisName", "S1"}}, "Ori22\"&PI5=\"S1\"&PI17=30&PI100=3&PI101=5&PI102=19&PI103=30"},
      {109, -1, {{"SPAxisName", "S1"}, {"SPSpeed", "800"}, {"RunTime", "4"}, {"ProgramEnd", "30@@31"}},
       "SpRecip2\"&PI5=\"S1\"&PI17=800&PI10=4&PI100=3&PI101=5&PI103=30@@31"},
      {110, -1, {{"SPAxisName", "$1-Z"}, {"InputType", "1"}, {"CutType", "0"}, {"AngleDegree", "90"}, {"Speed", "100"},
                 {"PauseTime", "0"}, {"ProgramEnd", "30"}},
       "SPC\"&PI5=\"Z\"&PI7=1&PI8=0&PI11=90&PI12=100&PI9=0&PI10=0&PI103=30&PI104=21"},
      {117, 0, {{"SystemNo1", "1"}, {"AxisName1", "Z"}, {"AxisName2", "S1"}, {"Pitch", "1.5"}, {"Deep", "-10"},
                {"TapDirection", "0"}, {"SPSpeed", "1000"}, {"RepeateTime", "1"}, {"SPPos", "0"}, {"ProgramEnd", "30"}},
       "SynTappingM\"&PI5=\"Z\"&PI6=S1&PI15=1.5&PI20=-10&PI16=0&PI17=1000&PI14=1&PI103=30&PI104=21&PI9=0"},
      {117, 0, {{"SystemNo1", "1"}, {"AxisName1", "Z"}, {"AxisName2", "S1"}, {"SPPos", "12"}, {"ProgramEnd", "30"}},
       "SynTappingM\"&PI5=\"Z\"&PI6=S1&PI15=&PI20=&PI16=0&PI17=&PI14=&PI103=30&PI104=21&PI9=1&PI10=12"},
      {118, 9, {{"DlgAxisNameFir", "$1-X"}, {"DlgAxisNameSec", "$1-Y"}, {"InputType", "1"}, {"CutType", "1"},
                {"Speed", "1000"}, {"SideLength", "20"}, {"Radius", "5"}, {"PauseTime", "0.2"},
                {"RunDirection", "1"}, {"RepeateTime", "2"}, {"ProgramEnd", "30"}},
       "ArbitraryPathWithRad\"&PI5=\"X\"&PI6=\"Y\"&PI7=1&PI8=1&PI12=1000&PI11=10.000000&PI13=5&PI9=1&PI10=0.2&PI21=1"
       "&PI16=1&PI14=2&PI103=30&PI104=21"},
      {118, 8, {{"DlgAxisNameFir", "$1-X"}, {"DlgAxisNameSec", "$1-Y"}, {"SideLength", "20"}, {"Radius", "0.000"},
                {"PauseTime", "0"}, {"RunDirection", "0"}, {"ProgramEnd", "30"}},
       "ArbitraryPathWithoutRad\"&PI5=\"X\"&PI6=\"Y\"&PI7=&PI8=&PI12=&PI11=20.000000&PI9=0&PI10=0&PI21=0&PI16=0&PI14="
       "&PI103=30&PI104=21"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.expected);
    // Each row makes its own node, so a key that the row leaves out can't keep a value from the
    // row before.
    Node(row.type, row.values);
    EXPECT_EQ(Query(row.subKind, 0), "PI1=\"" + t + QString::fromLatin1(row.expected));
  }
  // Several spindles: the second spindle's items, the NC's own M codes.
  project_.GetNcSysInfo()->MainAxisNum = 2;
  // Only the count went up to 2; MainAxisList still holds S1 alone. The name "S2" picks the second
  // item of each "@@" list: 200 from "100@@200", 2 from "1@@2", 13 from "3@@13" and 119 from
  // "19@@119".
  Node(108, {{"SPAxisName", "S2"}, {"SPSpeed", "100@@200"}, {"RepeateTime", "1@@2"}, {"SPRotateCommandM", "3@@13"},
             {"SPPositionCommandM", "19@@119"}, {"ProgramEnd", "30@@2"}});
  EXPECT_EQ(Query(5, 0), "PI1=\"" + t + "Ori12\"&PI5=\"S2\"&PI17=200&PI14=2&PI100=13&PI102=119&PI103=2");
  // The end part on its own also takes the item of the selected spindle, 2 from "30@@2".
  EXPECT_EQ(Query(5, 1), "PI1=\"" + t + "PEND\"&PI103=2");
  // The lists have two items, so a third spindle gets an empty value and not the last item.
  node_->SetAdjustObjectValue("SPAxisName", "S3");
  EXPECT_TRUE(Query(5, 0).contains("&PI17=&")) << "no item for a third spindle";
}

TEST_F(ProgramMaker, TemplateRows) {
  Node(101, kCircle);
  EXPECT_EQ(maker_.GetTemplateName(101, -1), "CircleErrorM");
  // The system type chooses between the two circle templates: 0 takes the one that ends in M, 1
  // the one that ends in L.
  project_.GetNcSysInfo()->NCSysType = 1;
  EXPECT_EQ(maker_.GetTemplateName(101, -1), "CircleErrorL");
  ini_.SetKeyValue("TEMPLATENAME", "CIRCLE", "MyCircle");
  EXPECT_EQ(maker_.GetTemplateName(101, -1), "MyCircle") << "one key serves both circle rows";
  project_.GetNcSysInfo()->NCSysType = 0;
  EXPECT_EQ(maker_.GetTemplateName(101, -1), "MyCircle");
  ini_.SetKeyValue("TEMPLATENAME", "CIRCLE", "../x");
  EXPECT_EQ(maker_.GetTemplateName(101, -1), "CircleErrorM") << "a name that climbs out is ignored";
  ini_.SetKeyValue("TEMPLATENAME", "CIRCLE", "");

  // With one main axis, type 108 with sub-kind 5 gives "Ori1" whatever the spindle method is. With
  // two, only system type 1 with method 0 gives "Ori11", the others "Ori12". For type 117 on
  // system type 1, method 1 gives "SynTappingL2"; with method 0 the number of main axes decides
  // between "L11" and "L12". Sub-kind 7 and type 104 have no template, so their name is empty.
  const struct {
    int type, subKind, systemType, spindleMethod, mainAxes;
    const char* expected;
  } kRows[] = {
      {108, 5, 0, 0, 1, "Ori1"},  {108, 5, 1, 1, 1, "Ori1"},   {108, 5, 0, 0, 2, "Ori12"},
      {108, 5, 1, 0, 2, "Ori11"}, {108, 5, 1, 1, 2, "Ori12"},  {108, 6, 1, 0, 1, "Ori21"},
      {108, 7, 0, 0, 1, ""},      {117, 0, 0, 0, 1, "SynTappingM"}, {117, 0, 1, 1, 1, "SynTappingL2"},
      {117, 0, 1, 0, 1, "SynTappingL11"}, {117, 0, 1, 0, 2, "SynTappingL12"}, {117, 0, 1, 1, 2, "SynTappingL2"},
      {109, -1, 1, 0, 1, "SpRecip1"}, {102, 3, 1, 0, 1, "LostmotionH1L"}, {104, -1, 0, 0, 1, ""},
  };
  for (const auto& row : kRows) {
    // The record is changed in place and maker_ is not bound again, so the name has to follow the
    // record's present values at each call.
    project_.GetNcSysInfo()->NCSysType = row.systemType;
    project_.GetNcSysInfo()->MainAxisNum = row.mainAxes;
    core_.spindleMethod = row.spindleMethod;
    EXPECT_EQ(maker_.GetTemplateName(row.type, row.subKind), row.expected)
        << row.type << " sub-kind " << row.subKind << " type " << row.systemType << " spindle " << row.spindleMethod
        << " main axes " << row.mainAxes;
  }
  EXPECT_EQ(core_.spindleInput, "PI1=\"1300\"");
  core_.spindleMethod = 1;
  // The method still says 1, which would give "SynTappingL2"; the result 2 must make the maker
  // disregard it.
  core_.spindleResult = 2;
  project_.GetNcSysInfo()->NCSysType = 1;
  project_.GetNcSysInfo()->MainAxisNum = 1;
  EXPECT_EQ(maker_.GetTemplateName(117, 0), "SynTappingL11") << "a failed read is no spindle selection";
  // A system type that is neither 0 nor 1 fits no template row.
  project_.GetNcSysInfo()->NCSysType = -1;
  EXPECT_EQ(maker_.GetTemplateName(101, -1), "") << "no system type";
}

TEST_F(ProgramMaker, ControllerClassAndLostMotionNames) {
  Node(101, kCircle);
  // The connection counts only in the exact spelling "PCI0": the same ZK50V has class 3 with it
  // and class 4 with "pci0". "YQ" counts at the start of the type, so "YQ30" has class 0 but
  // "XYQ3" has class 4. In these rows only class 4 gets the KYROLITH names.
  const struct {
    const char* type;
    const char* connection;
    int controller;
    const char* first;
  } kRows[] = {
      {"ZK50V", "TCP", 4, "KYROLITHL1"}, {"ZK50V", "PCI0", 3, "99999996"}, {"YQ30", "TCP", 0, "99999996"},
      {"XYQ3", "TCP", 4, "KYROLITHL1"},  {"ZK300BM", "", 1, "99999996"},   {"ZK300UM-1", "", 2, "99999996"},
      {"ZK50V", "pci0", 4, "KYROLITHL1"},
  };
  for (const auto& row : kRows) {
    project_.GetNcSysInfo()->NCType = row.type;
    ini_.SetKeyValue("CommSetting", "Type", row.connection);
    // The type and the connection are set before Init(), so the class is current whether it is
    // worked out there or on request.
    maker_.Init(node_.get(), &project_, &core_);
    EXPECT_EQ(maker_.GetControllerClass(), row.controller) << row.type << " " << row.connection;
    EXPECT_EQ(maker_.GetLMCProgramName(1), row.first) << row.type;
  }
  // The programs are numbered from 1 to 4 as L1, L2, H1 and H2; a number past the end gives an
  // empty name.
  EXPECT_EQ(maker_.GetLMCProgramName(4), "KYROLITHH2");
  EXPECT_EQ(maker_.GetLMCProgramName(5), "");
  // A maker that was never bound by Init() has no project to ask. It must answer with -1 and an
  // empty name instead of failing.
  AdjustProgramMaker unbound;
  EXPECT_EQ(unbound.GetControllerClass(), -1);
  EXPECT_EQ(unbound.GetLMCProgramName(1), "");
}

TEST_F(ProgramMaker, PlaneCodes) {
  Node(118, {{"DlgAxisNameFir", "$1-Y"}, {"DlgAxisNameSec", "$1-X"}});
  // The order of the axes decides whether the direction is turned round: X with Y keeps "1" as
  // "1", Y with X makes it "0". Z with X keeps it and X with Z turns it. A pair that isn't known,
  // such as X with Q, keeps the direction, and an empty direction stays empty.
  const struct {
    const char *axis1, *axis2, *direction, *code;
  } kRows[] = {
      {"Y", "X", "1", "0"}, {"Y", "X", "0", "1"}, {"X", "Y", "1", "1"}, {"Z", "X", "0", "0"},
      {"X", "Z", "0", "1"}, {"U", "V", "1", "1"}, {"U", "V", "0", "0"}, {"X", "Q", "1", "1"},
      {"X", "Y", "", ""},
  };
  for (const auto& row : kRows)
    EXPECT_EQ(maker_.GetPlaneCode(row.axis1, row.axis2, row.direction), row.code)
        << row.axis1 << row.axis2 << " " << row.direction;
}

// Each refusal makes no program and leaves the error output as it was.
TEST_F(ProgramMaker, RefusalsLeaveTheErrorOutput) {
  // The engine's string separates its keys with "&" and puts paths and axis names in quotes.
  // "5&PI1=x" would bring in a second template path, a quote would end a quoted value early, and a
  // line end would break the one-line string. Such values are therefore refused and not escaped.
  const struct {
    const char* what;
    std::initializer_list<std::pair<const char*, const char*>> values;
  } kCases[] = {
      {"one axis", {{"DlgAxisNameFir", "$1-X"}, {"Speed", "2000"}}},
      {"a key in a value", {{"DlgAxisNameFir", "$1-X"}, {"DlgAxisNameSec", "$1-Y"}, {"Speed", "5&PI1=x"}}},
      {"a quote in a value", {{"DlgAxisNameFir", "$1-X"}, {"DlgAxisNameSec", "$1-Y"}, {"ArcRadius", "1\"0"}}},
      {"a line end in a value", {{"DlgAxisNameFir", "$1-X"}, {"DlgAxisNameSec", "$1-Y"}, {"ProgramEnd", "30\nM99"}}},
      {"an axis the NC lacks", {{"DlgAxisNameFir", "$1-X"}, {"DlgAxisNameSec", "$1-Q"}}},
  };
  for (const auto& c : kCases) {
    Node(101, c.values);
    int error = 77;
    EXPECT_EQ(maker_.MakeNodeProgram(error, -1, 0), "") << c.what;
    // The 77 must survive, so a caller can't recognise a refusal by the error code alone; the
    // empty text is the sign.
    EXPECT_EQ(error, 77) << c.what;
  }
  // All five cases are stopped before the core is called.
  EXPECT_TRUE(core_.queries.isEmpty());
  Node(101, kCircle);
  int error = 77;
  AdjustProgramMaker other(nullptr);
  other.Init(node_.get(), &project_, &core_);
  // The bound node has type 101. Asking for the builder of type 106 must not read that node's
  // values under the wrong keys.
  EXPECT_EQ(other.CreateProgram(error, -1, 106, 0), "") << "another node type's builder";
  EXPECT_EQ(error, 77);
  // A template folder with a quote in it gives no string at all.
  ini_.SetKeyValue("TEMPLATENAMEDIRECTION", "TEMPLATENAMEDIRECTIONNAME", "Prg\"Temp");
  // The template path stands between quotes in PI1, so a quote inside the folder's name would cut
  // it short.
  EXPECT_EQ(maker_.BuildProgramQuery(-1, 101, 0), "");
  ini_.SetKeyValue("TEMPLATENAMEDIRECTION", "TEMPLATENAMEDIRECTIONNAME", "../elsewhere");
  // A folder that climbs out of the program folder is ignored, and the string is still built with
  // the default one.
  EXPECT_TRUE(maker_.BuildProgramQuery(-1, 101, 0).startsWith("PI1=\"" + Templates())) << "default folder";
  ini_.SetKeyValue("TEMPLATENAMEDIRECTION", "TEMPLATENAMEDIRECTIONNAME", "");
  // A failed creation is the output; nothing is read back.
  core_.code = 5;
  EXPECT_EQ(maker_.MakeNodeProgram(error, -1, 0), "");
  EXPECT_EQ(error, 5);
}

TEST_F(ProgramMaker, TheProgramFileAndItsReadBack) {
  Node(101, kCircle);
  const std::filesystem::path folder = dir_ / "data" / "kyrolith" / "VESTRAMO" / "KYR2";
  EXPECT_EQ(maker_.GetProgramFilePath().toStdString(), (folder / "PrgDataFile.PRG").string());
  struct stat st {};
  // The path has been asked for by now, and the folder has to exist from then on. The mask leaves
  // the permission bits: both levels are open to their owner only.
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(folder.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A plain file name from the configuration is used as it is. The next one contains "../" and
  // falls back to the default name.
  ini_.SetKeyValue("PROGRAMFILENAMEDIRCTION", "PROGRAMFILENAME", "Mine.PRG");
  EXPECT_EQ(maker_.GetProgramFilePath().toStdString(), (folder / "Mine.PRG").string());
  ini_.SetKeyValue("PROGRAMFILENAMEDIRCTION", "PROGRAMFILENAME", "../../Mine.PRG");
  EXPECT_EQ(maker_.GetProgramFilePath().toStdString(), (folder / "PrgDataFile.PRG").string());

  // A lone "\n" or a lone "\r" becomes "\r\n". A text that already has a "\r\n" somewhere is left
  // as it is, so the third row keeps its bare "\n" after G02. The last row depends on the language
  // loaded in SetUp(): byte E9 becomes one character, which is C3 A9 in UTF-8.
  const struct {
    std::string bytes;
    const char* text;
  } kLineEnds[] = {
      {"G01\nM30\n", "G01\r\nM30\r\n"},
      {"G01\rM30\r", "G01\r\nM30\r\n"},
      {"G01\r\nG02\nM30\n", "G01\r\nG02\nM30\n"},
      {"(\xE9)\n", "(\xC3\xA9)\r\n"},  // the Western code page of English
  };
  for (const auto& c : kLineEnds) {
    core_.program = c.bytes;
    int error = 77;
    EXPECT_EQ(maker_.MakeNodeProgram(error, -1, 0), QString::fromUtf8(c.text)) << c.bytes;
    EXPECT_EQ(error, 0);
  }
  // The climbing name is still configured here, so this shows that the core too was sent to the
  // default file.
  EXPECT_EQ(core_.paths.back().toStdString(), (folder / "PrgDataFile.PRG").string());

  // A file over the limit reads as nothing; one at the limit reads whole.
  const std::filesystem::path big = dir_ / "big.PRG";
  kyrtest::WriteText(big, "");
  // resize_file() fills the new part with zero bytes. There are no line ends to widen and each
  // byte gives one character, so the size of the text below can be compared with the limit in
  // bytes.
  std::filesystem::resize_file(big, AdjustProgramMaker::kMaxProgramFileBytes + 1);
  EXPECT_EQ(AdjustProgramMaker::ReadProgramFile(QString::fromStdString(big.string())), "");
  std::filesystem::resize_file(big, AdjustProgramMaker::kMaxProgramFileBytes);
  EXPECT_EQ(AdjustProgramMaker::ReadProgramFile(QString::fromStdString(big.string())).size(),
            AdjustProgramMaker::kMaxProgramFileBytes);
  EXPECT_EQ(AdjustProgramMaker::ReadProgramFile(""), "");
  EXPECT_EQ(AdjustProgramMaker::ReadProgramFile(QString::fromStdString((dir_ / "none").string())), "");
}

// A 21 MiB program made by the engine gives no text and leaves the output
// as it was; an old file that cannot go makes nothing.
TEST_F(ProgramMaker, ABigOrStuckProgramFile) {
  Node(101, kCircle);
  // This size has to stay above kMaxProgramFileBytes; if that limit is raised, the 21 MiB must
  // grow with it.
  core_.program = std::string(21 * 1024 * 1024, 'G');
  int error = 77;
  EXPECT_EQ(maker_.MakeNodeProgram(error, -1, 0), "");
  EXPECT_EQ(error, 77);
  // The core was asked once, so the program was made and was turned down only when it was read
  // back.
  EXPECT_EQ(core_.queries.size(), 1);
  const std::filesystem::path folder = dir_ / "data" / "kyrolith" / "VESTRAMO" / "KYR2";
  std::filesystem::remove(folder / "PrgDataFile.PRG");
  // A folder with something in it can't be removed like a file, so the old entry stays. The maker
  // has to stop before it calls the core, or it could take what is left there for the new program.
  std::filesystem::create_directories(folder / "PrgDataFile.PRG" / "inside");
  core_.queries.clear();
  error = 77;
  EXPECT_EQ(maker_.MakeNodeProgram(error, -1, 0), "");
  EXPECT_EQ(error, 77);
  EXPECT_TRUE(core_.queries.isEmpty());
}

TEST_F(ProgramMaker, LostMotionSet) {
  Node(102, {{"SystemNo", "1"}, {"HorizonAxisName", "X"}, {"VerticalAxisName", "Y"}, {"LowerSpeed", "1500"},
             {"UpperSpeed", "3000"}, {"ArcRadius", "10"}, {"WhirlDirection", "0"}, {"WorkModel", "0"},
             {"ProgramEnd", "30"}});
  core_.program = "M30\r\n";
  int error = 77;
  // Sub-kind 5 and mode 1 are passed on purpose: for the lost-motion type the whole set is still
  // made, with five calls to the core.
  const QString joined = maker_.MakeNodeProgram(error, 5, 1);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(core_.queries.size(), 5);
  const QString t = Templates();
  // The programs are made in the order L1, H1, L2, H2 and then the end part, while the joined text
  // runs L1, L2, H1, H2. An index into queries is therefore no program number.
  EXPECT_TRUE(core_.queries[0].startsWith("PI1=\"" + t + "LostmotionL1M\""));
  EXPECT_TRUE(core_.queries[1].startsWith("PI1=\"" + t + "LostmotionH1M\""));
  EXPECT_TRUE(core_.queries[2].contains("LostmotionL2M\"") && core_.queries[2].contains("&PI12=1500&"));
  EXPECT_TRUE(core_.queries[3].contains("LostmotionH2M\"") && core_.queries[3].contains("&PI12=3000&"));
  EXPECT_EQ(core_.queries[4], "PI1=\"" + t + "PEND\"&PI103=30");
  // Each program is written as its name, a colon, its text and "@@", with "@@" after the last one
  // too. The end part isn't joined; it is found in PrgAttachText.
  EXPECT_EQ(joined, "KYROLITHL1:M30\r\n@@KYROLITHL2:M30\r\n@@KYROLITHH1:M30\r\n@@KYROLITHH2:M30\r\n@@");
  _stLMCProgram set;
  node_->ParseLMCPrg(&set);
  EXPECT_EQ(set.HighPrgNo2, "KYROLITHH2");
  EXPECT_EQ(set.PrgAttachText, "M30\r\n");

  // A failed creation: the first failing code, the set stored as it is,
  // no joined text.
  struct FailingSecond : RecordingCore {
    std::uint32_t CreatNCProgram(const QString& path, const QString& makerInput) override {
      // The size is read before the base call adds its entry, so 1 means the second call, H1, and
      // 3 the fourth, H2. They fail with 14 and 16. The code must be set first, because the base
      // method uses it both to skip the file and as its result.
      code = queries.size() == 1 ? 14 : queries.size() == 3 ? 16 : 0;
      return RecordingCore::CreatNCProgram(path, makerInput);
    }
  } failing;
  maker_.Init(node_.get(), &project_, &failing);
  error = 77;
  EXPECT_EQ(maker_.MakeNodeProgram(error, -1, 0), "");
  // H2 fails later with 16, but the first code, 14, is the one that is kept.
  EXPECT_EQ(error, 14);
  node_->ParseLMCPrg(&set);
  // The first run had filled this text in the same node and in the same set, so the empty value
  // also shows that the old program didn't survive.
  EXPECT_EQ(set.HighPrgText1, "") << "program 3 was not made";
  EXPECT_EQ(set.LowPrgText1, "M30\r\n");
}

}  // namespace
