// The wizard's lost-motion run on fakes: the core calls in order, the
// plane's before-values joined with a partner's, the test programs deleted
// from the main systems at the end, the node stored and the plane marked,
// and every way out of the worker ending the run at its result.

#include <gtest/gtest.h>

#include "KYR2ViewOneTimeAdjustData.h"
#include "LmcFakes.h"
#include "platform/clock.h"

#include <QRegularExpression>

namespace {

using namespace adjustfake;
using namespace adjustmng;

// Answers from `numbers` whatever the system, with -1 and an empty name for an axis without a
// partner.
struct Partners : ILmcAxisPartners {
  std::map<int, int> numbers;  // axis -> partner axis (system 1)
  // The count is checked first because operator[] would insert an entry for an axis that is not
  // there, and later queries would then find a partner 0.
  int PartnerAxisNo(int, int axis) override { return numbers.count(axis) ? numbers[axis] : -1; }
  QString PartnerName(int, int axis) override { return numbers.count(axis) ? QStringLiteral("V") : QString(); }
};

// The fixture is also the receiver of the run's events. It logs each one and passes errors, the
// node and the result straight on to the wizard, so the whole run, with its end, is over when
// OnStartStop returns.
class LmcRun : public ::testing::Test, public ILmcRunEvents {
 public:
  // ILmcRunEvents: the messages as the wizard gets them.
  bool PageAlive() override { return pageAlive; }
  void Progress(const _stAdjustProgressInfo& p) override {
    events.append(QStringLiteral("progress %1 %2/%3").arg(p.Percent).arg(p.CurrentAxis).arg(p.AxisCount));
  }
  void Error(std::uint32_t code) override {
    events.append(QStringLiteral("error %1").arg(code));
    wizard->OnMessage(WM_ADJUST_ERROR, 0, static_cast<std::intptr_t>(code));
  }
  void Cancelled() override { events.append("cancelled"); }
  void AxisData(CKYR2ViewOneTimeAdjustData*) override { events.append("axis data"); }
  void StoreNode(CKYR2ViewOneTimeAdjustData* node) override {
    events.append("store");
    wizard->StoreAdjustNode(node);
  }
  // The program pointer travels as the message's first parameter. Null means that the run ended
  // before there was anything to delete on the NC.
  void Result(_stLMCProgram* program) override {
    events.append(program ? "result program" : "result 0");
    wizard->OnMessage(WM_LMC_RESULT, reinterpret_cast<std::uintptr_t>(program), 0);
  }

  // Brings the wizard to step 220 with plane X-Y chosen and a program stored. The ports, NC and
  // step are set before OnInitDialog, and the axis list is filled by hand because the core fake
  // writes nothing into the settings. An ASSERT that fails in here only leaves this function, and
  // the calling test goes on.
  void Open(const QList<QStringList>& axes, int subMask = 0) {
    nc = MakeNc(axes, subMask);
    wizard->SetPorts({&core, &shell, &prompter, &launcher, &view, nullptr});
    wizard->SetLmcPorts(&lmc, &partners);
    wizard->SetLmcRunPorts(this, &clock);
    wizard->SetNcSysInfo(&nc);
    wizard->SetProject(&project);
    wizard->SetProjectId(3);
    wizard->SetShowDialog(210);
    wizard->OnInitDialog();
    auto* settings = wizard->LmcSettings();
    ASSERT_NE(settings, nullptr);
    for (int s = 0; s < axes.size(); ++s) {
      for (int a = 0; a < axes[s].size(); ++a) {
        auto entry = std::make_unique<_stCircleAxisInfo>();
        entry->SystemNo = s + 1;
        entry->AxisNo = a + 1;
        entry->AxisName = axes[s][a];
        // Every parameter of an axis holds the axis number, so a value such as "2@@3" shows which
        // two axes were joined.
        for (int k = 0; k < _stCircleAxisInfo::kParamCount; ++k) entry->Params[k] = QString::number(a + 1);
        settings->AxisList.push_back(std::move(entry));
      }
    }
    ASSERT_NE(wizard->LmcPlanePage(), nullptr);
    ASSERT_EQ(wizard->LmcPlanePage()->RowAt(0).checkText, "X-Y");
    wizard->LmcPlanePage()->RowAt(0).checked = true;
    wizard->OnNext();
    _stCircleFlatInfo& plane = *settings->FlatList[0];
    EXPECT_EQ(plane.FlatAdjustStatus, 2);
    EXPECT_EQ(plane.AxisNo2, 2);
    EXPECT_EQ(settings->AxisList[1]->Status, 2);
    plane.ArcRadius = "10";
    plane.LowerSpeed = "1500";
    plane.UpperSpeed = "3000";
    plane.CircleSystemNo = 1;
    ASSERT_EQ(wizard->Step(), 220);
    _stLMCProgram program;
    program.LowPrgNo1 = "KYROLITHL1";
    program.LowPrgNo2 = "KYROLITHL2";
    program.LowPrgText2 = "L2";
    program.HighPrgNo1 = "KYROLITHH1";
    program.HighPrgNo2 = "KYROLITHH2";
    program.HighPrgText2 = "H2";
    program.PrgAttachText = "M30";
    // The start reads the programs from the node, and without the texts of the second ones it is
    // refused.
    wizard->CurrentLmcNode()->SaveLMCPrg(&program);
  }
  _stCircleFlatInfo& Plane() { return *wizard->LmcSettings()->FlatList[0]; }
  QStringList Deletions() const { return lmc.calls.filter(QRegularExpression("^delete")); }
  // The project keeps bare pointers to the nodes it was given, and the fixture frees them.
  void TearDown() override {
    for (auto* node : project.nodes) delete node;
  }

  FakeCore core;
  MaskShell shell;
  FakePrompter prompter;
  FakeLauncher launcher;
  FakeWizardView view;
  FakeProject project;
  FakeLmcCore lmc;
  Partners partners;
  platform::ManualClock clock;
  _stNcSysInfo nc;
  // Declared after the fakes it points to, so it is destroyed before them. It is held by pointer
  // so that a test can replace it with a fresh wizard.
  std::unique_ptr<CAdjustWizardModel> wizard = std::make_unique<CAdjustWizardModel>();
  QStringList events;
  bool pageAlive = true;
};

// The settings go out before the first progress read, and the programs before the start. The four
// program ends are written from H2 back to L1. The adjusted data is read only after the poll that
// returns 100, and the programs are deleted last, once the result has reached the wizard.
TEST_F(LmcRun, CallOrderAndTheStoredNode) {
  Open({{"X", "Y"}});
  lmc.percents = {-1, 40, 100};  // the first read before the start, then two polls
  const auto start = clock.TickCount64();
  wizard->OnStartStop();
  EXPECT_EQ(lmc.calls, QStringList({"info", "setting 0", "progress", "program 0 L2 H2", "end KYROLITHH2 1 M30",
                                    "end KYROLITHH1 1 M30", "end KYROLITHL2 1 M30", "end KYROLITHL1 1 M30", "start",
                                    "progress", "progress", "read", "params -1 -1", "delete 1 1 0"}));
  EXPECT_EQ(clock.TickCount64() - start, 1500u);  // 500 ms before the start and before each poll
  EXPECT_EQ(events, QStringList({"progress -1 1/1", "progress 40 1/1", "progress 100 1/1", "store", "axis data",
                                 "result program"}));
  EXPECT_EQ(shell.addedKinds, QList<int>({5}));
  ASSERT_EQ(project.nodes.size(), 1u);
  EXPECT_EQ(wizard->Step(), 240);
  EXPECT_EQ(Plane().FlatAdjustStatus, 3);
  EXPECT_EQ(wizard->LmcSettings()->AxisList[0]->Status, 3);
  EXPECT_FALSE(wizard->Frame().Button(WizardButton::NextAxis).enabled);  // the last plane
  EXPECT_TRUE(wizard->Frame().closeEnabled);
}

// Y, axis 2, has axis 3 as its partner, so its before values are joined as "2@@3", while X without
// one stays "1". The same partner numbers go to the core, with -1 for none.
TEST_F(LmcRun, PartnerTextsJoined) {
  Open({{"X", "Y", "V"}});
  partners.numbers = {{2, 3}};
  wizard->OnStartStop();
  EXPECT_EQ(Plane().FirCircleParams.BeforeValues[7], "1");
  EXPECT_EQ(Plane().SecCircleParams.BeforeValues[7], "2@@3");
  EXPECT_TRUE(lmc.calls.contains("params -1 3"));
}

// Mask 0b010 takes system 2 out and leaves 1 and 3 as main systems. When the core reports
// multi-system, each gets a delete call of its own with the count 2. Otherwise a single call for
// system 1 carries the count.
TEST_F(LmcRun, DeletionsPerMainSystem) {
  struct Case {
    QList<QStringList> axes;
    int subMask, multi;
    QStringList deletions;
  };
  const Case cases[] = {
      {{{"X", "Y"}}, 0, 0, {"delete 1 1 0"}},
      {{{"X", "Y"}, {"X", "Y"}, {"X", "Y"}}, 0b010, 1, {"delete 1 2 1", "delete 3 2 1"}},
      {{{"X", "Y"}, {"X", "Y"}, {"X", "Y"}}, 0b010, 0, {"delete 1 2 0"}},
  };
  for (const Case& c : cases) {
    CAdjustWizardModel fresh;
    lmc.calls.clear();
    lmc.multi = c.multi;
    nc = MakeNc(c.axes, c.subMask);
    fresh.SetNcSysInfo(&nc);
    fresh.SetLmcPorts(&lmc, &partners);
    _stLMCProgram program;
    fresh.OnLmcResult(&program);
    EXPECT_EQ(Deletions(), c.deletions);
    // The call log is not cleared in between, so an unchanged list shows that the null result
    // added no deletion.
    fresh.OnLmcResult(nullptr);  // no program: nothing to delete
    EXPECT_EQ(Deletions(), c.deletions);
  }
}

// An error this late, after the machine has run, must not lose the node: it is stored as usual,
// but the plane is marked 4 instead of 3 and the run counts as failed. The result still comes
// exactly once.
TEST_F(LmcRun, FailedParamsStillStoreTheNode) {
  Open({{"X", "Y"}});
  lmc.codes["params"] = 77;
  wizard->OnStartStop();
  EXPECT_TRUE(events.contains("error 77"));
  EXPECT_TRUE(events.contains("store"));
  EXPECT_EQ(events.filter("result").size(), 1);
  EXPECT_EQ(project.nodes.size(), 1u);
  EXPECT_EQ(Plane().FlatAdjustStatus, 4);
  EXPECT_EQ(wizard->m_runSuccess.load(), 0);
}

// Where the run stops decides the result. The first three cases end before the programs are
// written and send a null program, so nothing is deleted. The last two fail while writing or after
// it, so the program goes with the result and one deletion follows. In every case the wizard
// reaches step 240 and can be closed, and no node is stored.
TEST_F(LmcRun, EveryWayOutEndsTheRun) {
  struct Case {
    const char* what;
    std::function<void(LmcRun&)> arrange;
    QString result;
    int deletions;
  };
  const Case cases[] = {
      {"the plane record gone", [](LmcRun& t) { t.wizard->LmcSettings()->FlatList[0] = nullptr; }, "result 0", 0},
      {"the settings refused", [](LmcRun& t) { t.lmc.codes["setting"] = 9; }, "result 0", 0},
      {"the page gone", [](LmcRun& t) { t.pageAlive = false; }, "result 0", 0},
      {"the programs refused", [](LmcRun& t) { t.lmc.codes["program"] = 4083; }, "result program", 1},
      {"a silent -1 at the start",
       [](LmcRun& t) {
         t.lmc.codes["start"] = static_cast<std::uint32_t>(-1);
       },
       "result program", 1},
  };
  for (const Case& c : cases) {
    // Frees what an earlier case left in the project. The list is cleared right after, because the
    // fixture's own TearDown walks it again and would delete the same nodes twice.
    LmcRun::TearDown();
    project.nodes.clear();
    lmc.calls.clear();
    lmc.codes.clear();
    events.clear();
    pageAlive = true;
    wizard = std::make_unique<CAdjustWizardModel>();
    Open({{"X", "Y"}});
    // Kept because the first case sets this list entry to null; the pointer is put back at the end
    // of the loop.
    _stCircleFlatInfo* plane = wizard->LmcSettings()->FlatList[0];
    c.arrange(*this);
    wizard->OnStartStop();
    EXPECT_EQ(events.filter("result"), QStringList({c.result})) << c.what;
    EXPECT_EQ(Deletions().size(), c.deletions) << c.what;
    EXPECT_EQ(wizard->Step(), 240) << c.what;
    EXPECT_TRUE(wizard->Frame().closeEnabled) << c.what;
    EXPECT_EQ(wizard->Frame().startStopText, kTextStart) << c.what;
    EXPECT_TRUE(project.nodes.empty()) << c.what;
    wizard->LmcSettings()->FlatList[0] = plane;
  }
}

// Does not use Open, which ticks a plane. With no row ticked, Next shows message 20510 and the
// wizard stays on step 210.
TEST_F(LmcRun, PlanePageRefusesAnEmptyChoice) {
  nc = MakeNc({{"X", "Y"}});
  wizard->SetPorts({&core, &shell, &prompter, &launcher, &view, nullptr});
  wizard->SetLmcPorts(&lmc, &partners);
  wizard->SetNcSysInfo(&nc);
  wizard->SetProject(&project);
  wizard->SetShowDialog(210);
  wizard->OnInitDialog();
  wizard->OnNext();
  EXPECT_EQ(wizard->Step(), 210);
  EXPECT_EQ(prompter.Numbers(), QStringList({"20510"}));
}

// Only the low program's second text is emptied and the other three programs stay, which is enough
// to refuse the start. The refusal comes before any setting or program is written, so "info" is
// the only call.
TEST_F(LmcRun, StartRefusedWithoutProgramTwo) {
  Open({{"X", "Y"}});
  _stLMCProgram program;
  wizard->CurrentLmcNode()->ParseLMCPrg(&program);
  program.LowPrgText2.clear();
  wizard->CurrentLmcNode()->SaveLMCPrg(&program);
  wizard->OnStartStop();
  EXPECT_EQ(prompter.Numbers(), QStringList({"20632"}));
  EXPECT_EQ(wizard->Step(), 220);
  EXPECT_EQ(lmc.calls, QStringList({"info"}));
}

}  // namespace
