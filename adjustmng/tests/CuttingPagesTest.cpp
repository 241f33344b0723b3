// The cutting pages' logic: the acceleration, the progress view, the
// program dialog's modes, load, save and write, and the all-axes result
// with the check list that copies values onto the ticked axes.

#include <gtest/gtest.h>

#include <memory>

#include "CuttingFakes.h"
#include "CuttingPagesModel.h"
#include "GridModel.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "lang/language_resource.h"

namespace {

using namespace adjustfake;
using namespace adjustmng;

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

// G01 entries on nodes of their own, named "$1-<axis>".
struct Entries {
  // Each node sits in its own heap object, so the raw pointers in nodes and settings stay good
  // while this vector grows. The models only borrow them, which means an Entries must outlive
  // every use a model makes of it.
  std::vector<std::unique_ptr<CKYR2ViewOneTimeAdjustData>> owned;
  std::vector<CKYR2ViewOneTimeAdjustData*> nodes;
  _stG01Setting settings;
  // Creates a node of kind 113 and casts its data object to the G01 entry; the cast holds only for
  // that kind. Node and entry are appended together, so nodes[i] and settings.AxisList[i] stay the
  // same axis.
  _stCuttingG01Info& Add(const QString& axis, int state) {
    owned.push_back(std::make_unique<CKYR2ViewOneTimeAdjustData>(nullptr));
    owned.back()->CreateAdjustDataObject(113);
    nodes.push_back(owned.back().get());
    auto* entry = static_cast<_stCuttingG01Info*>(owned.back()->GetAdjustDataObject());
    entry->SystemNo1 = 1;
    entry->AxisName1 = axis;
    entry->G01AxisKind = state;
    settings.AxisList.append(entry);
    return *entry;
  }
};

// The result follows feed divided by time: 20000/200 and 5000/50 are both 100 and both give 0.170.
// A time that is zero, empty or not a number gives an empty text, while an empty feed counts as
// zero and gives 0.000.
TEST(CuttingPages, Acceleration) {
  const struct {
    const char *feed, *time, *acceleration;
  } cases[] = {
      {"20000", "200", "0.170"}, {"5000", "50", "0.170"}, {"20000", "0", ""},
      {"20000", "", ""},         {"20000", "x", ""},      {"", "200", "0.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(CuttingAcceleration(c.feed, c.time), c.acceleration) << c.feed << "/" << c.time;
}

TEST(CuttingPages, ProgressView) {
  FakeCuttingCore core;
  // Percent 40, stage 1, three axes, the second one running. Each axis is worth ten units of the
  // overall bar, so the maximum is 30; stage 1 takes off half an axis, 2 * 10 - 5 = 15, and stage
  // 2 gives the full 20.
  _stAdjustProgressInfo progress{40, 1, 3, 2, -1};
  CuttingProgressView view = CuttingProgressViewOf(progress, &core);
  EXPECT_EQ(view.overallMax, 30);
  EXPECT_EQ(view.overallPos, 15);  // half an axis back
  EXPECT_EQ(view.overallText, 16521);
  EXPECT_FALSE(view.stageNoteShown);
  EXPECT_EQ(view.ncStatus, "S1");
  progress.Stage = 2;
  view = CuttingProgressViewOf(progress, nullptr);
  EXPECT_TRUE(view.stageNoteShown);
  EXPECT_FALSE(view.statusShown);
  EXPECT_EQ(view.overallPos, 20);
  EXPECT_EQ(view.overallText, 16863);
  EXPECT_EQ(view.axisNumber, 2);
  EXPECT_EQ(view.percent, 40);
}

TEST(CuttingPages, ModesOfTheProgramDialog) {
  struct Case {
    int mode;
    QString feed, time;
    bool hidden, readOnly;
    int label13080;
  };
  const Case cases[] = {
      {1, "5000", "35", false, false, 16556},
      {2, "20000", "200", true, true, 16555},
  };
  for (const Case& c : cases) {
    CCuttingCreateModel model;
    model.OnInitDialog();
    // Set after OnInitDialog and before InitSettings, so that mode 1 is seen to leave the time
    // constant alone while mode 2 replaces it with 200.
    model.timeConstant = "35";
    model.InitSettings(c.mode, 0);
    EXPECT_EQ(model.feed, c.feed);
    EXPECT_EQ(model.timeConstant, c.time) << "mode 1 keeps the time constant";
    EXPECT_EQ(model.third, "0");
    EXPECT_EQ(model.hidden.contains(13087) && model.hidden.contains(13088), c.hidden);
    EXPECT_EQ(model.feedReadOnly, c.readOnly);
    EXPECT_TRUE(model.labels.contains({13080, c.label13080}));
    EXPECT_EQ(model.labels.contains({13083, 16571}), c.mode == 1);
    // Emptied first, so the text found afterwards can only come from the button.
    model.programText.clear();
    model.OnBnClickedCreatePrg();
    EXPECT_EQ(model.programText, "KYROLITH");
  }
  CCuttingCreateModel g01;
  g01.OnInitDialog();
  EXPECT_EQ(g01.choiceText, Text(16551));
  EXPECT_EQ(g01.selectionText, Text(16811));
  g01.InitSettings(0, 0);  // no settings: the values stay
  EXPECT_EQ(g01.feed, "5000");
  EXPECT_TRUE(g01.hidden.contains(13087));
  EXPECT_TRUE(g01.labels.contains({13080, 16554}));
}

TEST(CuttingPages, LoadSaveAndWriteTheEntry) {
  Entries e;
  // The axis at index 0 is there to show that InitSettings(0, 1) loads the entry at index 1 and
  // not simply the first.
  e.Add("X", 2);
  _stCuttingG01Info& entry = e.Add("Z", 2);
  entry.CuttingSpeed = "8000";
  entry.CuttingTime = "160";
  entry.CuttingPosition = "30";
  // The direction is stored as a digit and shown as a text: "1" loads as text 16810, and choosing
  // text 16811 saves "0".
  entry.CuttingRunDir = "1";
  // The entry keeps just the first two characters of the choice, and loading must find the full
  // text 16549 from them.
  entry.CuttingPrg = Text(16549).left(2);
  entry.MeasureData->TestProgramData = "G01X1.F8000";
  FakeCuttingCore core;
  FakePrompter prompter;
  CCuttingCreateModel model;
  model.SetPorts(&core, &prompter);
  model.OnInitDialog();
  // The settings have to be in place before InitSettings, which reads the entry from them.
  model.m_pG01Setting = &e.settings;
  model.InitSettings(0, 1);
  EXPECT_EQ(model.feed, "8000");
  EXPECT_EQ(model.acceleration, CuttingAcceleration("8000", "160"));
  EXPECT_EQ(model.fourth, "30");
  EXPECT_EQ(model.selectionText, Text(16810));
  EXPECT_EQ(model.choiceText, Text(16549));
  EXPECT_EQ(model.programText, "G01X1.F8000");
  EXPECT_TRUE(core.calls.contains("creat prg"));

  entry.SystemNo1 = 2;
  entry.MeasureData->AxisSystemNo = 0;  // names no part system: the entry's
  model.feed = "9000";
  model.selectionText = Text(16811);
  model.programName = "O7100";
  model.programText = "(T)\r\nM30";
  // Writing first saves the dialog into the entry, which is why the speed and direction set on the
  // model alone turn up there, and then hands name and text to the core.
  model.OnBnClickedWritePrg();
  EXPECT_EQ(entry.CuttingSpeed, "9000");
  EXPECT_EQ(entry.CuttingRunDir, "0");
  EXPECT_EQ(core.written, QStringList{"O7100|(T)\r\nM30"});
  EXPECT_EQ(entry.MeasureData->AxisSystemNo, 2);
  EXPECT_TRUE(prompter.asked.isEmpty());

  // An empty program: 20632 and nothing written.
  model.programText.clear();
  model.OnBnClickedWritePrg();
  EXPECT_EQ(core.written.size(), 1);
  EXPECT_EQ(prompter.Numbers(), QStringList{"20632"});
  // A refused write: 20505 with the error icon.
  model.programText = "M30";
  // The fake records the program before it answers, so a refused write still adds to the written
  // list. That makes two entries, and the last press, without settings, must leave it at two.
  core.codes["write program"] = 11;
  model.OnBnClickedWritePrg();
  EXPECT_EQ(prompter.asked.last(), QStringLiteral("20505|%1").arg(kMbIconError));
  // Without settings nothing is written.
  model.m_pG01Setting = nullptr;
  model.OnBnClickedWritePrg();
  EXPECT_EQ(core.written.size(), 2);
}

// Only states 2, 3 and 4 get columns, so Z with state 1 is left out and W moves up to columns 5
// and 6. Three axes with a before and an after column plus the label column make 7; two heading
// rows plus six values make 8.
TEST(CuttingPages, ResultColumnsByState) {
  Entries e;
  _stCuttingG01Info& chosen = e.Add("X", 2);
  _stCuttingG01Info& adjusted = e.Add("Y", 3);
  e.Add("Z", 1);
  e.Add("W", 4);  // run without success: before values only
  // Texts 0 to 5 are the before values and 6 to 11 the after values, both shown from row 2 down.
  // So c5 ends in row 7 and a6 starts the after column of Y.
  for (int i = 0; i < 12; ++i) {
    chosen.ExtraTexts[i] = QStringLiteral("c%1").arg(i);
    adjusted.ExtraTexts[i] = QStringLiteral("a%1").arg(i);
  }
  CGridModel grid;
  CCuttingWholeResultModel model;
  model.m_pG01Setting = &e.settings;
  model.m_pNodeArray = &e.nodes;
  model.ShowG01Results(grid);
  EXPECT_EQ(model.axisCount, 3);
  ASSERT_EQ(grid.GetRowCount(), 8);
  ASSERT_EQ(grid.GetColumnCount(), 7);
  EXPECT_EQ(grid.GetItemText(0, 5), "$1-W");
  EXPECT_EQ(grid.GetItemText(2, 6), "");
  EXPECT_EQ(grid.GetItemText(0, 1), "$1-X");
  EXPECT_EQ(grid.GetItemText(0, 3), "$1-Y");
  EXPECT_EQ(grid.GetItemText(1, 2), Text(16589));
  EXPECT_EQ(grid.GetItemText(7, 0), Text(16565));
  EXPECT_EQ(grid.GetItemText(2, 1), "c0");
  EXPECT_EQ(grid.GetItemText(7, 1), "c5");
  EXPECT_EQ(grid.GetItemText(2, 2), "") << "state 2: only the before column";
  EXPECT_EQ(grid.GetItemText(2, 4), "a6");
  EXPECT_EQ(grid.GetCell(0, 1)->m_nColSpan, 1);
  EXPECT_EQ(grid.GetCell(1, 0)->m_bCovered, 1);
  // The check list has one column per axis, not two: the item names plus three axes.
  EXPECT_EQ(model.checkList.ColumnCount(), 4);
  EXPECT_EQ(model.checkList.HeaderImage(2), 1);

  // Filled into the same grid and check list, so the old layout must be replaced and not added to.
  // Four axes now give 1 + 4 * 2 = 9 columns and a check list of 5.
  model.ShowFixedResults(grid);
  EXPECT_EQ(grid.GetRowCount(), 12);
  EXPECT_EQ(grid.GetColumnCount(), 9);
  EXPECT_EQ(grid.GetItemText(0, 7), "S4-X");
  EXPECT_EQ(grid.GetItemText(10, 0), Text(16570));
  EXPECT_EQ(model.checkList.ColumnCount(), 5);
}

// The ticked axes all receive the smallest CuttingPrg and the largest CuttingTime among them. With
// A0 (50, 9) and A1 (20, 10) ticked that is 20 and 10; the numbers are compared as numbers, since
// as text "9" would beat "10".
TEST(CuttingPages, ApplyCopiesOntoTheTickedAxes) {
  Entries e;
  const QStringList choices{"50", "20", "70"};
  const QStringList times{"9", "10", "300"};
  for (int i = 0; i < 3; ++i) {
    _stCuttingG01Info& entry = e.Add(QStringLiteral("A%1").arg(i), 3);
    entry.CuttingPrg = choices[i];
    entry.CuttingTime = times[i];
  }
  CGridModel grid;
  CCuttingWholeResultModel model;
  model.m_pG01Setting = &e.settings;
  model.m_pNodeArray = &e.nodes;
  model.ShowG01Results(grid);
  // The status before is read and not assumed. It must differ from 1, or the later checks for 1
  // would prove nothing.
  const int untouched = e.nodes[0]->GetDataStatus(0x10000005);
  ASSERT_NE(untouched, 1);
  model.OnBnClickedApply(grid);  // nothing ticked: nothing changes
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(e.settings.AxisList[i]->CuttingPrg, choices[i]);
    EXPECT_EQ(e.nodes[i]->GetDataStatus(0x10000005), untouched);
  }
  // Column 0 holds the item names, so axis i is ticked, and later read back, at column i + 1.
  model.checkList.OnHeaderItemClick(1);
  model.checkList.OnHeaderItemClick(2);
  model.OnBnClickedApply(grid);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(e.settings.AxisList[i]->CuttingPrg, "20");
    EXPECT_EQ(e.settings.AxisList[i]->CuttingTime, "10") << "10 over 9";
    EXPECT_EQ(model.checkList.GetItemText(1, i + 1), "10");
    EXPECT_EQ(e.nodes[i]->GetDataStatus(0x10000005), 1);
  }
  // The unticked axis has the largest time, 300; had it been counted, the other two would show 300
  // and not 10.
  EXPECT_EQ(e.settings.AxisList[2]->CuttingTime, "300");
  EXPECT_EQ(e.nodes[2]->GetDataStatus(0x10000005), untouched);
}

}  // namespace
