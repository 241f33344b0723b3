// The lost-motion test program dialog's logic: defaults by unit and NC,
// values kept per plane, a sub system's plane run on a main system, the end
// value, and what is written to the NC in which order.

#include <gtest/gtest.h>

#include "LmcFakes.h"
#include "LmcProgramModel.h"

using adjustmng::CLmcProgramModel;

namespace {

struct Dialog {
  adjustfake::MaskShell shell;
  adjustfake::FakePrompter prompter;
  adjustfake::FakeLmcCore core;
  adjustfake::FakeProgramSource source;
  adjustfake::LmcSettings settings{{{"X", "Y", "Z"}, {"X", "Y"}, {"X", "Y"}}};
  _stNcSysInfo nc = adjustfake::MakeNc({{"X", "Y", "Z"}, {"X", "Y"}, {"X", "Y"}});
  CLmcProgramModel model{&shell, &prompter};
  Dialog() {
    model.SetCore(&core);
    model.SetProgramSource(&source);
    for (int i = 0; i < 48; ++i) settings.planes[static_cast<std::size_t>(i)]->SystemNo = i / 6 + 1;
  }
  void Init(int plane) {
    source.plane = settings.planes[static_cast<std::size_t>(plane)].get();
    model.InitProgramDialog(&nc, &settings.info, plane);
  }
};

TEST(LmcProgramDialog, DefaultsByUnitAndNc) {
  struct Case {
    int inputUnit;
    QString ncType;
    int systemType;
    QString upper, lower, radius;
    int label, workModel;
  };
  const Case cases[] = {
      {0, "YQ30", 0, "5000", "3000", "100", 0, 0},
      {1, "YQ30", 0, "200", "120", "4", 20746, 0},
      {0, "YL30", 0, "5000", "3000", "100", 0, 1},
      {0, "YQ30", 2, "5000", "3000", "100", 0, 1},
  };
  for (const Case& c : cases) {
    Dialog d;
    d.shell.inputUnit = c.inputUnit;
    d.nc.NCType = c.ncType;
    d.nc.NCSysType = c.systemType;
    d.Init(0);
    EXPECT_EQ(d.model.upper.text, c.upper);
    EXPECT_EQ(d.model.lower.text, c.lower);
    EXPECT_EQ(d.model.radius.text, c.radius);
    EXPECT_EQ(d.model.upper.labelString, c.label);
    EXPECT_EQ(d.model.lower.labelString, c.label ? 20747 : 0);
    EXPECT_EQ(d.model.radius.labelString, c.label ? 20748 : 0);
    EXPECT_EQ(d.model.workModel, c.workModel) << c.ncType.toStdString();
    EXPECT_EQ(d.model.whirl, 0);
    EXPECT_EQ(d.model.endValue, "30");
    EXPECT_FALSE(d.model.locked);
    EXPECT_FALSE(d.model.systemListShown);
    // The programs are made from the values shown, which the record took.
    EXPECT_EQ(d.settings.planes[0]->UpperSpeed, c.upper);
    EXPECT_EQ(d.model.program2Text, "L2 " + c.lower + "/" + c.upper + "/" + c.radius);
    EXPECT_EQ(d.settings.planes[0]->CircleSystemNo, 1);
  }
}

TEST(LmcProgramDialog, ValuesTypedForAPlaneComeBack) {
  Dialog d;
  d.Init(0);
  d.model.lower.text = "1500";
  d.model.radius.text = "10";
  d.model.whirl = 1;
  ASSERT_TRUE(d.model.OnSetContent("12"));
  d.model.StoreAxisSettings();
  d.Init(1);  // another plane takes the defaults
  EXPECT_EQ(d.model.lower.text, "3000");
  d.Init(0);  // Back or Redo on the first
  EXPECT_EQ(d.model.lower.text, "1500");
  EXPECT_EQ(d.model.radius.text, "10");
  EXPECT_EQ(d.model.upper.text, "5000");
  EXPECT_EQ(d.model.whirl, 1);
  EXPECT_EQ(d.model.endValue, "12");
  EXPECT_EQ(d.model.program2Text, "L2 1500/5000/10");
}

TEST(LmcProgramDialog, EndValue) {
  Dialog d;
  d.Init(0);
  EXPECT_TRUE(d.model.OnSetContent(""));
  EXPECT_EQ(d.model.endValue, "30");
  EXPECT_TRUE(d.model.OnSetContent("0045"));
  EXPECT_EQ(d.model.endValue, "45");
  for (const char* bad : {"123456789", "1.5", "-3", "4;M99"}) {
    EXPECT_FALSE(d.model.OnSetContent(bad)) << bad;
    EXPECT_EQ(d.model.endValue, "45") << bad;
  }
}

TEST(LmcProgramDialog, SubSystemPlaneRunsOnAMainSystem) {
  struct Case {
    int subMask;
    QStringList listed;
    bool shown;
    int runsOn;
  };
  const Case cases[] = {
      {0b010, {"1", "3"}, true, 1},
      {0b110, {"1"}, false, 1},  // a single main system is used though the list is hidden
  };
  for (const Case& c : cases) {
    Dialog d;
    d.nc.NcSubSysInfo = c.subMask;
    d.Init(6);  // a plane of system 2
    EXPECT_TRUE(d.model.locked);
    EXPECT_TRUE(d.model.program2Text.isEmpty());
    EXPECT_TRUE(d.model.program4Text.isEmpty());
    EXPECT_EQ(d.model.systemItems, c.listed);
    EXPECT_EQ(d.model.systemListShown, c.shown);
    d.model.StoreAxisSettings();
    EXPECT_EQ(d.settings.planes[6]->CircleSystemNo, c.runsOn);
    // A main system's plane afterwards runs on its own system.
    d.Init(0);
    EXPECT_FALSE(d.model.locked);
    d.model.StoreAxisSettings();
    EXPECT_EQ(d.settings.planes[0]->CircleSystemNo, 1);
  }
}

TEST(LmcProgramDialog, WriteOrderAndRefusals) {
  Dialog d;
  d.Init(0);
  d.model.program2Text.clear();
  d.model.OnBnClickedWritePrg();
  EXPECT_TRUE(d.core.calls.isEmpty());
  EXPECT_EQ(d.prompter.Numbers(), QStringList({"20632"}));

  d.model.program2Text = "L2 edited";
  d.core.codes["program"] = 4083;
  d.model.OnBnClickedWritePrg();
  EXPECT_EQ(d.core.calls, QStringList({"program 0 L2 edited H2 3000/5000/100", "end KYROLITHH2 1 M30",
                                       "end KYROLITHH1 1 M30", "end KYROLITHL2 1 M30", "end KYROLITHL1 1 M30"}));
  EXPECT_EQ(d.prompter.Numbers(), QStringList({"20632", "20505"}));
  EXPECT_EQ(d.source.saved.LowPrgText2, "L2 edited");  // kept in the node
}

}  // namespace
