// The frequency-response measurement dialog's logic on fake ports: the axis
// list with its synchronised axes and sub systems, the selection of the last
// measured axis, the shake level dialog's rule and its refusals, the run
// request, and the storing of the result as a kind 3 node with its name, the
// save, the graph and every refusal.

#include <gtest/gtest.h>

#include "FrequencyResponseBindings.h"
#include "FrequencyResponseFakes.h"
#include "KYR2IniDataFile.h"
#include "KYR2ViewProjectData.h"
#include "lang/language_resource.h"
#include "testsupport/test_support.h"

using namespace adjustmng;
using adjustfake::FakePrompter;
using adjustfake::MakeNc;
using frsfake::AxisOf;

namespace {

// System 1: X, Y driven by its command axis Y2, Y2, a further member W;
// system 2 (a sub system): Z. Every axis's express name is its name.
_stNcSysInfo TwoSystemNc() {
  // The mask has one bit per system, lowest bit first, so 0b10 marks system 2 alone as a sub
  // system and its axis is listed as "$2(SUB)-Z".
  _stNcSysInfo info = MakeNc({{"X", "Y", "Y2", "W"}, {"Z"}}, 0b10);
  // FakeProject finds a command axis by comparing ExpressAxis with the driven axis's SyncName.
  // Without these names Y would find no partner.
  for (AxisBasicInfoList& list : info.SysAxisLists)
    for (_stAxisBasicInfo& axis : list) axis.ExpressAxis = axis.szAxisName;
  // Y, at position 2, is driven: the lookup takes its SyncName "Y2" and searches the type 2 axes
  // of the same system. It finds Y2 at position 3, which is why the tests expect a driven axis
  // number of 3.
  AxisOf(info, 1, 2).SyncType = 1;
  AxisOf(info, 1, 2).SyncName = QStringLiteral("Y2");
  AxisOf(info, 1, 3).SyncType = 2;
  // W carries the same SyncName as Y but has type 3, so it shows that the type, not the name,
  // decides whether an axis gets a list entry.
  AxisOf(info, 1, 4).SyncType = 3;
  AxisOf(info, 1, 4).SyncName = QStringLiteral("Y2");
  return info;
}

// Holds one set of fake ports and opens models on them. The model keeps pointers to these members
// and calls the core once more when it is destroyed, so a Dialog must outlive its models; the
// tests declare the model after it. The NC record is only pointed to and must live as long.
struct Dialog {
  explicit Dialog(_stNcSysInfo* nc, const QString& last = {}) : project(nc) {
    project.last = last;
  }
  FrequencyResponsePorts Ports() { return {&core, &project, &shell, &run, &prompter, &view}; }
  // Keeps the result of OnInitDialog in `opened` instead of asserting it, because some tests
  // expect it to be false. The model is on the heap so that a test can end it early with reset()
  // and look at the calls this causes.
  std::unique_ptr<CFrequencyResponseModel> Open(int projectId = 4) {
    auto model = std::make_unique<CFrequencyResponseModel>(projectId, Ports());
    opened = model->OnInitDialog();
    return model;
  }
  // Selects `text` as the combo box would.
  static void Select(CFrequencyResponseModel& model, const QString& text) {
    // Searches by the visible text, so the tests do not depend on list positions. The return
    // leaves the function at the first match; getting past the loop means the text is missing.
    for (int i = 0; i < model.AxisItems().size(); ++i)
      if (model.AxisItems()[i].Text == text) return model.OnSelectAxisChanged(i);
    // This failure does not stop the test, which goes on with the axis selected before.
    ADD_FAILURE() << "no item " << text.toStdString();
  }
  frsfake::FakeCore core;
  frsfake::FakeProject project;
  frsfake::FakeShell shell;
  frsfake::FakeRun run;
  FakePrompter prompter;
  frsfake::FakeView view;
  bool opened = false;
};

TEST(FrequencyResponseDialog, ListsDrivenAxesWithTheirCommandAxisAndNeverTheCommandAxes) {
  _stNcSysInfo nc = TwoSystemNc();
  Dialog d(&nc);
  auto model = d.Open();
  ASSERT_TRUE(d.opened);
  QStringList texts;
  QList<int> data;
  for (const FrequencyResponseAxisItem& item : model->AxisItems()) {
    texts << item.Text;
    data << item.Data;
  }
  EXPECT_EQ(texts, (QStringList{"$1-X", "$1-Y(Y2)", "$2(SUB)-Z"}));
  // The data is the axis's position within its own system, counted from 1: X is 1, Y is 2, and Z
  // is 1 again because system 2 starts its own count.
  EXPECT_EQ(data, (QList<int>{1, 2, 1}));
  // No last axis: the first item, and the NC's shake setting of it.
  EXPECT_EQ(model->CurSel(), 0);
  // Only the selected axis is asked for, once. The level 2 and value 40 checked next are what
  // FakeCore answers by default.
  EXPECT_EQ(d.core.calls, (QStringList{"GetFRSSetting $1-X #1"}));
  EXPECT_EQ(model->ShakeLevel(), 2);
  EXPECT_EQ(model->ShakeValue(), 40);
  EXPECT_EQ(model->DrivenAxisNo(), -1);
}

TEST(FrequencyResponseDialog, SelectsTheLastAxisAndNothingWhenItIsGone) {
  _stNcSysInfo nc = TwoSystemNc();
  {
    // The remembered text is matched against the whole item text, sub system mark included, and
    // the record then gets the system and the axis name separately.
    Dialog d(&nc, QStringLiteral("$2(SUB)-Z"));
    auto model = d.Open();
    EXPECT_TRUE(d.opened);
    EXPECT_EQ(model->CurSelText(), "$2(SUB)-Z");
    EXPECT_EQ(model->FRSInfo()->SystemNo1, 2);
    EXPECT_EQ(model->FRSInfo()->AxisName1, "Z");
  }
  // "$1-Q" has the form of an item but no axis behind it. Opening then reports false and does not
  // fall back to the first item as it does when there is no remembered text.
  Dialog d(&nc, QStringLiteral("$1-Q"));
  auto model = d.Open();
  EXPECT_FALSE(d.opened);
  EXPECT_EQ(model->CurSel(), -1);
  // Nothing is asked of the NC for an axis nobody chose, and measuring does
  // nothing.
  EXPECT_TRUE(d.core.calls.isEmpty()) << d.core.calls.join(',').toStdString();
  model->OnBnClickedBtnMeasure();
  EXPECT_TRUE(d.run.requests.isEmpty());
  EXPECT_TRUE(d.view.events.isEmpty());
  // Destroying the model is what calls FinishAdjust. The call list was empty until here, so it
  // must now hold this one entry.
  model.reset();
  EXPECT_EQ(d.core.calls, (QStringList{"FinishAdjust"}));
}

TEST(FrequencyResponseDialog, WithoutNcInformationTheListStaysEmptyAndNoCoreIsTaken) {
  Dialog d(nullptr);
  auto model = d.Open();
  EXPECT_FALSE(d.opened);
  EXPECT_TRUE(model->AxisItems().isEmpty());
  model->OnBnClickedBtnMeasure();
  EXPECT_TRUE(d.run.requests.isEmpty());
  model.reset();
  // Unlike the case of an unknown axis, even the destruction of the model makes no core call when
  // there is no NC record.
  EXPECT_TRUE(d.core.calls.isEmpty());
}

// A measured axis: its run request and the node it becomes.
struct StoreCase {
  const char* name;
  QList<QStringList> axes;  // empty: TwoSystemNc()
  // Used only when `axes` is given; TwoSystemNc() brings its own mask.
  int subMask;
  const char* axis;
  const char* vgn1;         // the result's VGN1 text
  // Position of the command axis in its system, counted from 1, or -1 for an axis that is not
  // driven.
  int drivenAxisNo;
  // The system prefix is dropped when the NC has one system, and the dash of the list text is
  // dropped in either case. Of a gain text with "@@" only the part before it is used: "150@@140"
  // on "$1-Y(Y2)" gives "$1Y(Y2)_VGN150". An empty gain leaves the name ending in "_VGN".
  const char* nodeName;
  // Made from the name the shell returns, cut before the bracket of the time. FakeShell turns
  // "Y_VGN150" into "Y_VGN150 (26-12-19 10:00:00)", so "Y_VGN150 " remains, with its trailing
  // blank.
  const char* graphName;
};

const StoreCase kStoreCases[] = {
    {"single system", {{"X", "Y"}}, 0, "$1-Y", "150", -1, "Y_VGN150", "Y_VGN150 "},
    {"sub system", {}, 0, "$2(SUB)-Z", "90", -1, "$2(SUB)Z_VGN90", "$2(SUB)Z_VGN90 "},
    {"main system", {}, 0, "$1-X", "", -1, "$1X_VGN", "$1X_VGN "},
    {"driven axis", {}, 0, "$1-Y(Y2)", "150@@140", 3, "$1Y(Y2)_VGN150", "$1Y(Y2)_VGN150 "},
};

TEST(FrequencyResponseDialog, StoresTheResultAsAKind3NodeNamedAfterItsAxisAndGain) {
  for (const StoreCase& c : kStoreCases) {
    SCOPED_TRACE(c.name);
    _stNcSysInfo nc = c.axes.isEmpty() ? TwoSystemNc() : MakeNc(c.axes, c.subMask);
    Dialog d(&nc);
    // Plays the result read: it writes the gain into the record that the request points to, and
    // the node name is built from that record after the run.
    d.run.fill = [&](const FrequencyResponseRunRequest& r) { r.FRSInfo->CommonParam.SV005Adjusted = c.vgn1; };
    auto model = d.Open(4);
    Dialog::Select(*model, c.axis);
    model->OnBnClickedBtnMeasure();
    ASSERT_EQ(d.run.requests.size(), 1);
    const FrequencyResponseRunRequest& request = d.run.requests[0];
    // The run must fill the very record inside the node that the project later takes over, not a
    // copy, so the pointers are compared. The check for an empty list keeps a failed store from
    // indexing into nothing before the size is asserted below.
    EXPECT_EQ(request.FRSInfo, d.project.nodes.empty() ? nullptr : d.project.nodes[0]->GetAdjustDataObject());
    EXPECT_NE(request.MeasureData, nullptr);
    EXPECT_EQ(request.DrivenAxisNo, c.drivenAxisNo);
    EXPECT_EQ(request.ShakeLevelChanged, 0);
    EXPECT_NE(request.AdjustText.indexOf(c.axis), -1) << request.AdjustText.toStdString();
    EXPECT_FALSE(request.Title.isEmpty());
    EXPECT_EQ(d.project.last, c.axis);
    EXPECT_EQ(d.shell.added, (QStringList{QStringLiteral("3 %1").arg(c.nodeName)}));
    ASSERT_EQ(d.project.nodes.size(), 1u);
    // The id 12 is the one FakeShell hands out, so this shows that the shell's answer reaches the
    // node.
    EXPECT_EQ(d.project.nodes[0]->GetNodeID(), 12);
    EXPECT_EQ(d.project.nodes[0]->GetNodeType(), 103);
    // The numbers are the node id, the function kind 3 and the project id 4 given to Open.
    EXPECT_EQ(d.shell.shown, (QStringList{QStringLiteral("12 3 4 %1").arg(c.graphName)}));
    // No "show" may come between the two: after a stored result the dialog goes from hidden
    // straight to closed, with 1 as the OK result.
    EXPECT_EQ(d.view.events, (QStringList{"hide", "close 1"}));
    EXPECT_EQ(model->Node(), nullptr) << "the project owns the node";
    EXPECT_TRUE(d.prompter.asked.isEmpty()) << d.prompter.asked.join(',').toStdString();
    // The core also records the setting reads made on opening and on selecting, so the list is
    // searched for this call and not compared as a whole.
    EXPECT_TRUE(d.core.calls.contains(QStringLiteral("GetAdjustedParams %1 -1").arg(c.drivenAxisNo)));
  }
}

TEST(FrequencyResponseDialog, ARefusedOrFailedRunShowsTheDialogAgainAndKeepsTheNode) {
  _stNcSysInfo nc = TwoSystemNc();
  Dialog d(&nc);
  // Run returns false, as it would for a refused or failed measurement, and no result is filled
  // in.
  d.run.read = false;
  auto model = d.Open();
  model->OnBnClickedBtnMeasure();
  EXPECT_EQ(d.view.events, (QStringList{"hide", "show"}));
  EXPECT_EQ(model->SamplingOK(), 0);
  // The model still owns its node, so the user can measure again from the dialog that is shown
  // once more.
  EXPECT_NE(model->Node(), nullptr);
  EXPECT_TRUE(d.shell.added.isEmpty());
}

TEST(FrequencyResponseDialog, StoringWithoutItsPartsShows20539AndAddsNoNode) {
  _stNcSysInfo nc = TwoSystemNc();
  {
    // No run has read data.
    Dialog d(&nc);
    auto model = d.Open();
    EXPECT_FALSE(model->OnSamplingOK());
    // The prompter notes a message as its number and its style; 16 is the error icon, the same
    // style FakeCore gives its error texts.
    EXPECT_EQ(d.prompter.asked, (QStringList{"20539|16"}));
    EXPECT_TRUE(d.shell.added.isEmpty());
  }
  // An NC text that no node name can carry: too long for the pane's buffer,
  // or with a control character; and a frame that refuses the node.
  struct Bad {
    QString vgn1;
    bool refuses;
  };
  // The first two cases have a shell that would accept, so the name alone must stop them. The
  // third has a good gain and a shell that returns no node.
  for (const Bad& bad : {Bad{QString(300, u'9'), false}, Bad{QStringLiteral("15\x06"), false}, Bad{"150", true}}) {
    Dialog d(&nc);
    d.shell.refuses = bad.refuses;
    d.run.fill = [&](const FrequencyResponseRunRequest& r) { r.FRSInfo->CommonParam.SV005Adjusted = bad.vgn1; };
    auto model = d.Open();
    model->OnBnClickedBtnMeasure();
    EXPECT_EQ(d.prompter.Numbers(), (QStringList{"20539"}));
    EXPECT_TRUE(d.project.nodes.empty());
    // Ownership passes to the project only once the shell has accepted, so after a refusal the
    // node is still the model's and the project holds none.
    EXPECT_NE(model->Node(), nullptr);
    EXPECT_EQ(d.view.events, (QStringList{"hide", "show"}));
    // FakeShell notes a request before refusing it, hence one entry in that case. With a bad name
    // the shell must not be asked at all, hence none.
    EXPECT_EQ(d.shell.added.size(), bad.refuses ? 1 : 0);
  }
}

TEST(FrequencyResponseDialog, AFailedSaveKeepsTheNodeAndShowsItsGraph) {
  _stNcSysInfo nc = TwoSystemNc();
  Dialog d(&nc);
  d.project.saves = false;
  d.core.adjustedCode = 5;  // the parameter read fails too: shown, storing goes on
  auto model = d.Open();
  model->OnBnClickedBtnMeasure();
  // The order shows the sequence of the steps: the parameters are read first, with FakeCore's text
  // for code 5, and the save comes after. Neither failure undoes the store, so the dialog still
  // closes as OK.
  EXPECT_EQ(d.prompter.asked, (QStringList{"code 5|16", "20595|16"}));
  EXPECT_EQ(d.project.nodes.size(), 1u);
  EXPECT_EQ(d.shell.shown.size(), 1);
  EXPECT_EQ(d.view.events, (QStringList{"hide", "close 1"}));
}

TEST(FrequencyResponseDialog, CancelAsks20634AndOnlyOkDropsTheNode) {
  _stNcSysInfo nc = TwoSystemNc();
  Dialog d(&nc);
  auto model = d.Open();
  d.prompter.answers = {kIdCancel};
  // Answering Cancel to the question means staying in the dialog, so neither the node nor the
  // window may change.
  model->OnCancel();
  EXPECT_EQ(d.prompter.asked, (QStringList{"20634|65"}));
  EXPECT_NE(model->Node(), nullptr);
  EXPECT_TRUE(d.view.events.isEmpty());
  d.prompter.answers = {kIdOk};
  model->OnCancel();
  EXPECT_EQ(model->Node(), nullptr);
  // The 2 is the Cancel result, as opposed to the 1 of a stored measurement.
  EXPECT_EQ(d.view.events, (QStringList{"close 2"}));
}

TEST(FrequencyResponseDialog, TheShakeValueIsTheNcsOnlyAtTheNcsLevel) {
  _stFreRespondData record;
  record.ShakeLevel = 2;
  CFrequencyResponseShakeModel shake;
  // The inputs are the record to edit, then the level and the value read from the NC. The NC's
  // pair decides what the edit shows: 40 at level 2, and 0 with a locked edit at another level.
  shake.SetInputs(&record, 2, 40);
  ASSERT_TRUE(shake.OnInitDialog());
  EXPECT_EQ(shake.Radio(), 2);
  EXPECT_EQ(shake.ValueText(), "40");
  EXPECT_FALSE(shake.ReadOnly());
  shake.OnShakeLevelChanged(0);
  EXPECT_EQ(shake.ValueText(), "0");
  EXPECT_TRUE(shake.ReadOnly());
  // Going back to the NC's level must bring its value back, so the 0 shown in between must not
  // have replaced the 40.
  shake.OnShakeLevelChanged(2);
  EXPECT_EQ(shake.ValueText(), "40");
  EXPECT_FALSE(shake.ReadOnly());
  // A level outside 0-3 in the record keeps the radio where it was; an NC
  // value of 0 locks the edit at the NC's level too.
  record.ShakeLevel = 9;
  // The radio's 2 is left from the first opening of this same model, since 9 selects nothing.
  shake.SetInputs(&record, 2, 0);
  ASSERT_TRUE(shake.OnInitDialog());
  EXPECT_EQ(shake.Radio(), 2);
  EXPECT_TRUE(shake.ReadOnly());
  // Without a record from SetInputs there is nothing to edit, and opening is refused.
  CFrequencyResponseShakeModel none;
  EXPECT_FALSE(none.OnInitDialog());
}

TEST(FrequencyResponseDialog, OnlyAWholeDecimalFrom0To150IsTaken) {
  struct Case {
    const char* text;
    int value;  // -1: refused with 20568
  };
  // Both ends of the range are valid and leading zeros are allowed, but blanks, signs, exponents,
  // hex forms and trailing letters are not. "9999999999" does not fit a 32-bit int and must be
  // refused, not wrapped into the range.
  const Case cases[] = {{"0", 0},      {"150", 150}, {"42", 42},   {"007", 7},   {"", -1},     {" 7", -1},
                        {"7 ", -1},    {"12abc", -1}, {"151", -1}, {"-1", -1},   {"+5", -1},   {"1e2", -1},
                        {"0x10", -1},  {"1500", -1},  {"9999999999", -1}, {"\xd9\xa3", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    _stFreRespondData record;
    record.ShakeLevel = 1;
    record.ShakeIntensive = 33;
    FakePrompter prompter;
    CFrequencyResponseShakeModel shake(&prompter);
    shake.SetInputs(&record, 1, 33);
    ASSERT_TRUE(shake.OnInitDialog());
    // The record starts at level 1 and value 33, and OK is pressed with level 3. An accepted text
    // writes both fields; a refused one must leave both as they were, so the level may not be
    // stored before the text is checked.
    const bool closed = shake.OnOK(3, QString::fromUtf8(c.text));
    EXPECT_EQ(closed, c.value >= 0);
    EXPECT_EQ(record.ShakeLevel, c.value >= 0 ? 3 : 1);
    EXPECT_EQ(record.ShakeIntensive, c.value >= 0 ? c.value : 33);
    EXPECT_EQ(prompter.asked, c.value >= 0 ? QStringList{} : QStringList{"20568|64"});
  }
}

TEST(FrequencyResponseDialog, AnotherShakeLevelIsWrittenAsAChange) {
  _stNcSysInfo nc = TwoSystemNc();
  Dialog d(&nc);
  auto model = d.Open();
  CFrequencyResponseShakeModel shake(&d.prompter);
  // The shake model edits the measurement's own record in place. That is how the main model learns
  // of the new level: the record then says 3 while the NC's level is still 2.
  shake.SetInputs(model->FRSInfo(), model->ShakeLevel(), model->ShakeValue());
  ASSERT_TRUE(shake.OnInitDialog());
  shake.OnShakeLevelChanged(3);
  ASSERT_TRUE(shake.OnOK(3, shake.ValueText()));
  EXPECT_EQ(model->IsShakeLevelChanged(), 1);
  model->OnBnClickedBtnMeasure();
  ASSERT_EQ(d.run.requests.size(), 1);
  EXPECT_EQ(d.run.requests[0].ShakeLevelChanged, 1);
  EXPECT_EQ(d.run.requests[0].FRSInfo->ShakeLevel, 3);
  // Level 3 is not the NC's level, so the edit offered "0", and that text was passed to OnOK
  // unchanged.
  EXPECT_EQ(d.run.requests[0].FRSInfo->ShakeIntensive, 0);
}

// The dialog on a real project through its binding: the project's rule for
// a driven axis's command axis, the last axis text it keeps, the node it
// takes over.
TEST(FrequencyResponseDialog, OnARealProjectTheDrivenAxisFindsItsCommandAxis) {
  // Declared first so that the directory outlives the project and the environment settings that
  // point into it.
  kyrtest::TempDir dir;
  // Points the data and configuration directories into the temporary one, so the test does not
  // depend on the user's own settings.
  kyrtest::ScopedEnv data("XDG_DATA_HOME", (dir / "data").string()), config("XDG_CONFIG_HOME", (dir / "config").string()),
      programs("KYR_PROGRAM_DIR", kyrtest::ProgramDir().string());
  ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr));
  CKYR2IniDataFile ini;
  CKYR2ViewProjectData project;
  project.SetIniFleDataFile(&ini);
  auto nc = std::make_unique<_stNcSysInfo>(TwoSystemNc());
  nc->NCType = QStringLiteral("ZK50V");
  ASSERT_EQ(project.NewProject(QString::fromStdString((dir / "p.kyr").string()), std::move(nc), 1), 1);
  // Takes the place of FakeProject, so the axis lookup and the ownership of the node are the real
  // project's.
  ProjectDataFrequencyResponseProject bound(project);
  frsfake::FakeCore core;
  frsfake::FakeShell shell;
  frsfake::FakeRun run;
  FakePrompter prompter;
  frsfake::FakeView view;
  run.fill = [](const FrequencyResponseRunRequest& r) { r.FRSInfo->CommonParam.SV005Adjusted = QStringLiteral("150@@140"); };
  // Declared after its ports, so it is destroyed before them and can still reach the core at its
  // end.
  CFrequencyResponseModel model(4, {&core, &bound, &shell, &run, &prompter, &view});
  ASSERT_TRUE(model.OnInitDialog());
  ASSERT_EQ(model.AxisItems().size(), 3);
  EXPECT_EQ(model.AxisItems()[1].Text, "$1-Y(Y2)");
  model.OnSelectAxisChanged(1);
  EXPECT_EQ(model.DrivenAxisNo(), 3);
  model.OnBnClickedBtnMeasure();
  EXPECT_EQ(project.GetLastFrequencyRespondAxisName(), "$1-Y(Y2)");
  EXPECT_EQ(shell.added, (QStringList{"3 $1Y(Y2)_VGN150"}));
  // The project finds the node under the id the shell assigned, not under a number of its own.
  ASSERT_NE(project.GetOneTimeAdjustData(12), nullptr) << "the project owns the stored node";
  EXPECT_EQ(project.GetOneTimeAdjustData(12)->GetNodeType(), 103);
}

}  // namespace
