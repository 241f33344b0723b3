// The connection dialog's logic on a fake core interface: the rules, the
// list, the test, connect and PC-card attempts with their busy and close
// states, the record of the connected NC and the help file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "CommDlgModel.h"
#include "FakeCommCore.h"
#include "testsupport/test_support.h"

namespace {

using commmng::kCodeUnusableController;

// Fixture for the dialog model's tests. The fakes are declared before the model because the model
// is built from view and workers, and members are destroyed in reverse order, so the model goes
// first.
class CommDialog : public ::testing::Test {
 protected:
  // The core has to be set before OnInitDialog, because initialising already reads the controller
  // list: "list" is the first recorded call in the tests below. A test that wants rows or a
  // discovery error therefore prepares core before it calls Open.
  void Open(const QString& address = QStringLiteral("127.0.0.1"), bool routeTab = false) {
    model.SetCore(&core);
    model.OnInitDialog(address, routeTab);
  }
  // Builds an error message in the form the fake view records it, code then style. Message(8) is
  // "E8|" followed by the value of kCommStyleError. Tests pass the code after mapping, not the one
  // the core returned.
  QString Message(std::uint32_t code, std::uint32_t style = kCommStyleError) const {
    return QStringLiteral("E%1|%2").arg(code).arg(style);
  }

  FakeCommCore core;
  FakeCommView view;
  HeldWorkers workers;
  CommDlgModel model{view, workers, FakeText};
};

struct KvosecCase {
  // nullopt stands for a value that is absent, as opposed to one that is present but empty; both
  // must leave the dialog with one tab.
  std::optional<QString> value;
  int tabs;
};

TEST(CommDialogRules, RouteTabNeedsAValueThatReadsAsOne) {
  // The leading number decides: "01" and "1abc" both read as 1 and give the second tab, while "a1"
  // and the empty text yield no 1. "2" is a number but still refused, so a non-zero value is not
  // enough.
  const KvosecCase cases[] = {{QStringLiteral("1"), 2},  {QStringLiteral("01"), 2}, {QStringLiteral("1abc"), 2},
                              {QStringLiteral("0"), 1},  {QStringLiteral("2"), 1},  {QStringLiteral("a1"), 1},
                              {QStringLiteral(""), 1},   {std::nullopt, 1}};
  for (const auto& c : cases) {
    FakeCommCore core;
    FakeCommView view;
    HeldWorkers workers;
    CommDlgModel model(view, workers, FakeText);
    model.SetCore(&core);
    model.OnInitDialog(QStringLiteral("127.0.0.1"), commmng::RouteTabAllowed(c.value));
    EXPECT_EQ(model.TabCount(), c.tabs) << c.value.value_or(QStringLiteral("<none>")).toStdString();
  }
}

TEST(CommDialogRules, DeviceNames) {
  struct Case {
    int tab;
    const char* unit;
    const char* name;
  };
  // Tab 0 yields the plain address and ignores the unit. Tab 1 builds the route name, where the
  // unit's number goes after /M and the route address after /I: "Unit 3" gives M3, and a unit
  // without a number gives M0. A tab beyond these two gives an empty name.
  const Case cases[] = {
      {0, "3", "192.168.200.1"},
      {1, "Unit 3", "KVOSEC:/R8/N0/P255/M3/I10.0.0.5"},
      {1, "Unit B", "KVOSEC:/R8/N0/P255/M0/I10.0.0.5"},
      {1, "", "KVOSEC:/R8/N0/P255/M0/I10.0.0.5"},
      {2, "3", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(commmng::DeviceNameOf(c.tab, QStringLiteral("192.168.200.1"), QString::fromUtf8(c.unit),
                                    QStringLiteral("10.0.0.5")),
              QString::fromUtf8(c.name))
        << c.tab << " " << c.unit;
  }
}

TEST(CommDialogRules, ErrorMapGivesEightForItsSixteenCodes) {
  // AdjustErrorNo changes its argument in place, hence the copy. 8 is itself in the list and must
  // map to itself.
  for (std::uint32_t code : {1u, 2u, 3u, 4u, 8u, 13u, 14u, 65u, 71u, 9u, 20u, 84u, 85u, 5u, 23u, 21u}) {
    std::uint32_t mapped = code;
    commmng::AdjustErrorNo(mapped);
    EXPECT_EQ(mapped, 8u) << code;
  }
  // Codes outside the map pass through unchanged. 0 matters most here: it is the success result,
  // so mapping it would turn a good call into an error.
  for (std::uint32_t code : {0u, 6u, 7u, 10u, 26u, 4083u, 0x20000u, kCodeUnusableController}) {
    std::uint32_t mapped = code;
    commmng::AdjustErrorNo(mapped);
    EXPECT_EQ(mapped, code) << code;
  }
}

TEST(CommDialogRules, AddressesMustBeIPv4) {
  for (const char* good : {"127.0.0.1", "0.0.0.0", "255.255.255.255", "192.168.200.1"})
    EXPECT_TRUE(commmng::IsIPv4Address(QString::fromUtf8(good))) << good;
  for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.-4", "1.2.3.4 ", "a.b.c.d", "1..2.3",
                          "0001.2.3.4", "1.2.3.4/I5", "PCI0"})
    EXPECT_FALSE(commmng::IsIPv4Address(QString::fromUtf8(bad))) << bad;
}

TEST(CommDialogRules, CaptionMovesUpToSixDotsThenStartsAgain) {
  const QString busy = QStringLiteral("Working"), idle = QStringLiteral("Test");
  QString caption = idle;
  QStringList seen;
  // Nine ticks cover a full cycle and its restart. The first replaces the idle text with the bare
  // busy text, ticks two to seven add one dot each, the eighth drops back to no dots and the ninth
  // adds one again. The next caption is worked out from the current one alone, so no counter is
  // passed.
  for (int tick = 0; tick < 9; ++tick) {
    caption = commmng::NextTestCaption(caption, true, busy, idle);
    seen << caption;
  }
  EXPECT_EQ(seen, (QStringList{"Working", "Working.", "Working..", "Working...", "Working....", "Working.....",
                               "Working......", "Working", "Working."}));
  EXPECT_EQ(commmng::NextTestCaption(QStringLiteral("Working..."), false, busy, idle), idle);
}

TEST(CommDialogRules, LanguageFolders) {
  // Four language numbers have a folder of their own; other numbers, 0 included, fall back to EN.
  const std::pair<unsigned int, const char*> cases[] = {{4, "CH"}, {17, "JP"}, {18, "KR"}, {31748, "CHT"},
                                                         {9, "EN"}, {0, "EN"}, {936, "EN"}};
  for (const auto& [language, folder] : cases) EXPECT_EQ(commmng::GetLanguePath(language), folder) << language;
}

TEST(CommDialogRules, HelpOpensOnlyAnExistingManualOfTheHelpFolder) {
  kyrtest::TempDir program;
  namespace fs = std::filesystem;
  fs::create_directories(program.path() / "Help" / "EN");
  fs::create_directories(program.path() / "Help" / "JP");
  kyrtest::WriteText(program.path() / "Help" / "EN" / "Communication setup.pdf", "%PDF-1.4\n");
  kyrtest::WriteText(program.path() / "Help" / "EN" / "notes.txt", "text\n");
  kyrtest::WriteText(program.path() / "outside.pdf", "%PDF-1.4\n");
  // The link's name lies in the help folder and ends in .pdf, but its target is outside. It can
  // only be refused by looking at where the link leads, not at its name.
  fs::create_symlink(program.path() / "outside.pdf", program.path() / "Help" / "EN" / "link.pdf");
  const QString manual = QString::fromStdString((program.path() / "Help" / "EN" / "Communication setup.pdf").string());
  EXPECT_EQ(commmng::HelpFilePath(program.path(), 9, QStringLiteral("Communication setup.pdf")), manual);
  // "../../outside.pdf" leads from Help/EN to a file that was created above, so its refusal comes
  // from the folder rule and not from a missing file. "notes.txt" exists in the right folder and
  // fails by its type.
  for (const char* name : {"", "missing.pdf", "notes.txt", "../../outside.pdf", "/etc/passwd", "link.pdf",
                           "..\\outside.pdf"})
    EXPECT_TRUE(commmng::HelpFilePath(program.path(), 9, QString::fromUtf8(name)).isEmpty()) << name;
  // Another language's folder without the manual: nothing opens.
  EXPECT_TRUE(commmng::HelpFilePath(program.path(), 17, QStringLiteral("Communication setup.pdf")).isEmpty());
}

TEST_F(CommDialog, ListIsSortedByAddressAndTheMatchingRowSelected) {
  core.controllers = {Controller("192.168.1.20", "KV5-2"), Controller("127.0.0.1", "KV5-000123"),
                      Controller("10.0.0.9", ""), Controller("192.168.1.3", "KV5-3")};
  Open(QStringLiteral("192.168.1.3"));
  // The controller without a serial number is dropped.
  ASSERT_EQ(view.rows.size(), 3);
  EXPECT_EQ(view.rows[0].szAddress, "127.0.0.1");
  EXPECT_EQ(view.rows[1].szAddress, "192.168.1.20");
  EXPECT_EQ(view.rows[2].szAddress, "192.168.1.3");
  EXPECT_EQ(view.selected, 2);
  EXPECT_EQ(view.address, "192.168.1.3");
  EXPECT_TRUE(view.messages.isEmpty());

  model.OnHdnItemclickListOnlinenc();  // second sort: descending
  EXPECT_EQ(view.rows[0].szAddress, "192.168.1.3");
  EXPECT_EQ(view.rows[2].szAddress, "127.0.0.1");
  EXPECT_EQ(view.selected, 0);
  model.OnHdnItemclickListOnlinenc();  // and up again
  EXPECT_EQ(view.rows[0].szAddress, "127.0.0.1");

  // A click copies the row's address; a click beside the rows brings the
  // last selection back.
  model.OnNMClickListOnlineNC(1);
  EXPECT_EQ(view.address, "192.168.1.20");
  // Imitates a list that has dropped its selection on a click beside the rows. The model has to
  // remember row 1 from the click before.
  view.selected = -1;
  model.OnNMClickListOnlineNC(-1);
  EXPECT_EQ(view.selected, 1);
}

TEST_F(CommDialog, AnAddressWithoutARowSelectsTheFirstRowAndTakesItsAddress) {
  // Given in descending order, so the first row after sorting is the second entry. The address
  // passed to Open is replaced, which keeps the address field and the selected row in agreement.
  core.controllers = {Controller("127.0.0.2", "B"), Controller("127.0.0.1", "A")};
  Open(QStringLiteral("192.168.200.1"));
  EXPECT_EQ(view.selected, 0);
  EXPECT_EQ(view.address, "127.0.0.1");
}

TEST_F(CommDialog, EmptyNetworkGivesAnEmptyListWithoutMessage) {
  Open(QStringLiteral("192.168.200.1"));
  EXPECT_TRUE(view.rows.isEmpty());
  EXPECT_TRUE(view.messages.isEmpty());
  // With no row to select, the address from Open stays in place.
  EXPECT_EQ(view.address, "192.168.200.1");
  EXPECT_EQ(view.tab, 0);
}

TEST_F(CommDialog, DiscoveryErrorShowsOneMessageAndAnEmptyList) {
  core.controllers = {Controller("127.0.0.1", "A")};
  // A controller is present as well, so the empty list below results from the error code. 65 is
  // one of the mapped codes and is shown as 8.
  core.listCode = 65;
  Open();
  EXPECT_TRUE(view.rows.isEmpty());
  EXPECT_EQ(view.messages, QStringList{Message(8)});
}

TEST_F(CommDialog, GoodTestShowsItsTextAndTheDialogStays) {
  Open();
  // The worker is held back until RunPending, so the checks up to there see the busy state as the
  // click itself sets it. Timer 1 runs every 500 ms and moves the caption.
  ASSERT_TRUE(model.OnBnClickedButtonTestip());
  EXPECT_TRUE(model.IsBusy());
  EXPECT_FALSE(view.enabled);
  EXPECT_EQ(view.timers, (std::map<int, int>{{1, 500}}));
  model.OnTimer(1);
  EXPECT_EQ(view.caption, "T15514");
  model.OnTimer(1);
  EXPECT_EQ(view.caption, "T15514.");

  workers.RunPending();
  // A test only opens the NC; unlike a connect it does not ask for the controller's information.
  EXPECT_EQ(core.calls, (QStringList{"list", "open 127.0.0.1"}));
  EXPECT_EQ(view.messages, QStringList{QStringLiteral("T20523|%1").arg(kCommStyleInformation)});
  EXPECT_FALSE(model.IsBusy());
  EXPECT_TRUE(view.enabled);
  EXPECT_TRUE(view.timers.empty());
  EXPECT_EQ(view.caption, "T15515");
  EXPECT_EQ(view.closedWith, 0);
  EXPECT_EQ(model.OnClose(), CommDlgModel::CloseAction::Cancel);
}

TEST_F(CommDialog, FailedAttemptsShowTheMappedTextAndStopTheTimers) {
  struct Case {
    const char* name;
    // Applied after OnInitDialog, so that the list is read without error and the single message
    // expected below belongs to the attempt.
    std::function<void(FakeCommCore&)> script;
    bool connect;
    std::uint32_t shown;
    std::uint32_t style;
  };
  const Case cases[] = {
      {"test, code 65", [](FakeCommCore& c) { c.openCodes = {65}; }, false, 8, kCommStyleError},
      {"connect, code 65", [](FakeCommCore& c) { c.openCodes = {65}; }, true, 8, kCommStyleError},
      {"connect, code 26 stays", [](FakeCommCore& c) { c.openCodes = {26}; }, true, 26, kCommStyleError},
      {"connect, no serial", [](FakeCommCore& c) { c.openInfo = Controller("127.0.0.1", ""); }, true,
       kCodeUnusableController, kCommStyleInformation},
      {"connect, info fails", [](FakeCommCore& c) { c.infoCode = 1001; }, true, 1001, kCommStyleError},
  };
  for (const auto& c : cases) {
    FakeCommCore core;
    FakeCommView view;
    HeldWorkers workers;
    CommDlgModel model(view, workers, FakeText);
    model.SetCore(&core);
    model.OnInitDialog(QStringLiteral("127.0.0.1"), false);
    c.script(core);
    ASSERT_TRUE(c.connect ? model.OnBnClickedOk() : model.OnBnClickedButtonTestip()) << c.name;
    workers.RunPending();
    EXPECT_EQ(view.messages, QStringList{QStringLiteral("E%1|%2").arg(c.shown).arg(c.style)}) << c.name;
    EXPECT_FALSE(model.IsBusy()) << c.name;
    EXPECT_FALSE(model.IsCloseRequested()) << c.name;
    EXPECT_TRUE(view.enabled) << c.name;
    EXPECT_TRUE(view.timers.empty()) << c.name;
    EXPECT_EQ(view.caption, "T15515") << c.name;
    // Nothing closes the NC that the attempt may have opened.
    EXPECT_FALSE(core.calls.contains(QStringLiteral("close"))) << c.name;
    // Timer 2 is the one that closes the dialog after a successful connect. A late tick after a
    // failure must not close it.
    model.OnTimer(2);
    EXPECT_EQ(view.closedWith, 0) << c.name;
  }
}

TEST_F(CommDialog, ConnectSwallowsKeysAndClosesAtTheNextTick) {
  core.controllers = {Controller("127.0.0.1", "KV5-000123")};
  core.openInfo = Controller("127.0.0.1", "KV5-000123");
  core.openInfo.szDeviceName = QStringLiteral("127.0.0.1");
  Open();
  ASSERT_TRUE(model.OnBnClickedOk());
  EXPECT_TRUE(model.SwallowKey());
  workers.RunPending();
  EXPECT_EQ(model.ConnectResult(), 1);
  // The finished worker only requests the close; the dialog ends at the next tick of timer 2. In
  // between it is no longer busy, yet keys are still swallowed and the controls stay disabled, so
  // nothing new can start. A close in that gap counts as OK, not Cancel.
  EXPECT_TRUE(model.IsCloseRequested());
  EXPECT_FALSE(model.IsBusy());
  EXPECT_TRUE(model.SwallowKey());
  EXPECT_FALSE(view.enabled);
  EXPECT_TRUE(view.messages.isEmpty());
  EXPECT_EQ(model.OnClose(), CommDlgModel::CloseAction::EndOk);
  EXPECT_EQ(view.closedWith, 0);
  model.OnTimer(2);
  EXPECT_EQ(view.closedWith, 1);
  EXPECT_TRUE(view.timers.empty());

  std::unique_ptr<_stNcSysInfo> record;
  EXPECT_EQ(model.GetSelNCInfo(record), 0u);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->NCIP, "127.0.0.1");
  EXPECT_EQ(record->NCSN, "KV5-000123");
  EXPECT_EQ(record->NCType, "ZK5");
  EXPECT_EQ(record->NCVer, "C1V0123A");
  EXPECT_EQ(record->NcKind, "NORMAL");
  EXPECT_EQ(record->DeviceName, "127.0.0.1");
  EXPECT_EQ(record->DeviceType, 0);
  EXPECT_EQ(record->NCSysNum, 2);
  // Order of the core calls: the list at initialisation, open and info during the connect, and the
  // system read when GetSelNCInfo fills the record.
  EXPECT_EQ(core.calls, (QStringList{"list", "open 127.0.0.1", "info 127.0.0.1", "sys"}));
}

TEST_F(CommDialog, RouteConnectKeepsTheRouteKindAndUnit) {
  core.openInfo = Controller("10.0.0.5", "KV5-7");
  Open(QStringLiteral("127.0.0.1"), true);
  // The unit text is used twice: its number goes into the device name, "Unit 2" giving M2, and the
  // text itself is kept in the record as ConnectEntryText. DeviceType is the tab index, 1 here and
  // 0 for a plain address.
  model.OnTcnSelchangeDeviceType(1);
  EXPECT_EQ(view.tab, 1);
  model.OnRouteAddressEdited(QStringLiteral("10.0.0.5"));
  model.OnRouteUnitChanged(QStringLiteral("Unit 2"));
  ASSERT_TRUE(model.OnBnClickedOk());
  workers.RunPending();
  std::unique_ptr<_stNcSysInfo> record;
  EXPECT_EQ(model.GetSelNCInfo(record), 0u);
  EXPECT_EQ(record->DeviceType, 1);
  EXPECT_EQ(record->ConnectEntryText, "Unit 2");
  EXPECT_TRUE(core.calls.contains(QStringLiteral("open KVOSEC:/R8/N0/P255/M2/I10.0.0.5")));
}

TEST_F(CommDialog, BusyDialogRefusesCloseHelpAndASecondAttempt) {
  Open();
  ASSERT_TRUE(model.OnBnClickedButtonTestip());
  // The worker has not run its first statement yet.
  EXPECT_FALSE(model.OnBnClickedButtonTestip());
  EXPECT_FALSE(model.OnBnClickedOk());
  EXPECT_EQ(workers.started, 1);
  EXPECT_EQ(core.calls, QStringList{"list"});
  EXPECT_EQ(model.OnClose(), CommDlgModel::CloseAction::Ignore);
  EXPECT_EQ(model.OnNcLButtonDown(CommDlgModel::kHitHelp), CommDlgModel::NcClickAction::Swallow);
  EXPECT_EQ(model.OnNcLButtonDown(2), CommDlgModel::NcClickAction::Swallow);
  EXPECT_FALSE(model.HelpEnabled());
  EXPECT_TRUE(model.SwallowKey());
  workers.RunPending();
  EXPECT_EQ(model.OnNcLButtonDown(CommDlgModel::kHitHelp), CommDlgModel::NcClickAction::OpenHelp);
  EXPECT_EQ(model.OnNcLButtonDown(2), CommDlgModel::NcClickAction::Default);
  EXPECT_FALSE(model.SwallowKey());
}

TEST_F(CommDialog, TypedAddressMustBeIPv4BeforeAnyCall) {
  Open();
  // Four texts on two buttons make the eight messages counted below. The check comes before the
  // worker starts, so the core sees nothing beyond the list call.
  for (const char* typed : {"127.0.0", "PCI0", "1.2.3.4/I5", ""}) {
    model.OnAddressEdited(QString::fromUtf8(typed));
    EXPECT_FALSE(model.OnBnClickedButtonTestip()) << typed;
    EXPECT_FALSE(model.OnBnClickedOk()) << typed;
  }
  EXPECT_EQ(workers.started, 0);
  EXPECT_EQ(core.calls, QStringList{"list"});
  EXPECT_EQ(view.messages.size(), 8);
  EXPECT_EQ(view.messages.front(), QStringLiteral("T15513|%1").arg(kCommStyleError));
  EXPECT_FALSE(model.IsBusy());
}

TEST_F(CommDialog, SystemReadFailureIsShownMapped) {
  // GetSelNCInfo reads the system data itself, even without a connect before it, and both its
  // result and its message carry the mapped code.
  core.sysCode = 65;
  Open();
  std::unique_ptr<_stNcSysInfo> record;
  EXPECT_EQ(model.GetSelNCInfo(record), 8u);
  EXPECT_NE(record, nullptr);  // the caller's, whatever the result
  EXPECT_EQ(view.messages, QStringList{Message(8)});
}

TEST_F(CommDialog, PcCardIsReadBehindTheWaitingDialog) {
  core.openInfo = Controller("PCI0", "KV5-PC");
  core.openInfo.szDeviceName = QStringLiteral("PCI0");
  // Only the core is set, without OnInitDialog: the PC-card path needs no list, and the calls
  // below show none.
  model.SetCore(&core);
  ImmediateWaiting waiting;
  std::unique_ptr<_stNcSysInfo> record;
  EXPECT_EQ(model.GetPCI0NCInfo(record, waiting), 1);
  EXPECT_EQ(waiting.runs, 1);
  EXPECT_EQ(waiting.textId, 62002u);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->NCSN, "KV5-PC");
  EXPECT_EQ(record->DeviceName, "PCI0");
  EXPECT_EQ(core.calls, (QStringList{"open PCI0", "info PCI0", "sys"}));
  EXPECT_TRUE(view.messages.isEmpty());

  // Fails each of the three core calls in turn: open, info, system read. Whichever one fails, the
  // result is 2 and exactly one message with the mapped code appears. A fresh core and view for
  // each round keep the messages apart.
  for (auto script : std::vector<std::function<void(FakeCommCore&)>>{
           [](FakeCommCore& c) { c.openCodes = {65}; }, [](FakeCommCore& c) { c.infoCode = 65; },
           [](FakeCommCore& c) { c.sysCode = 65; }}) {
    FakeCommCore failing;
    FakeCommView shown;
    CommDlgModel other(shown, workers, FakeText);
    other.SetCore(&failing);
    script(failing);
    std::unique_ptr<_stNcSysInfo> none;
    EXPECT_EQ(other.GetPCI0NCInfo(none, waiting), 2);
    EXPECT_EQ(shown.messages, QStringList{Message(8)});
  }
}

TEST_F(CommDialog, VirtualNcOpensUnderItsName) {
  model.SetCore(&core);
  // The result is 1 on success and 0 on failure, unlike GetPCI0NCInfo, which reports failure as 2.
  EXPECT_EQ(model.CreateVirtualDev(), 1);
  EXPECT_EQ(core.calls, QStringList{"virtual VIR_192.168.200.1"});
  core.virtualCode = 85;
  EXPECT_EQ(model.CreateVirtualDev(), 0);
  EXPECT_EQ(view.messages, QStringList{Message(8)});
}

// SetCore is deliberately not called. Each entry point has to report its own failure value, and
// the waiting dialog must not even be shown.
TEST_F(CommDialog, WithoutCoreInterfaceNothingStarts) {
  model.OnInitDialog(QStringLiteral("127.0.0.1"), false);
  EXPECT_FALSE(model.OnBnClickedButtonTestip());
  EXPECT_FALSE(model.OnBnClickedOk());
  EXPECT_EQ(model.CreateVirtualDev(), 0);
  ImmediateWaiting waiting;
  std::unique_ptr<_stNcSysInfo> record;
  EXPECT_EQ(model.GetPCI0NCInfo(record, waiting), 2);
  EXPECT_EQ(waiting.runs, 0);
}

TEST(CommDialogModel, LinksNoWidgets) {
  KYR_REQUIRE_TOOL("ldd");
  // /proc/<pid>/exe is the running test program, so ldd lists the libraries this binary loads,
  // indirect ones included.
  const auto result = kyrtest::RunProcess({"ldd", "/proc/" + std::to_string(::getpid()) + "/exe"});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // Finding the model library first shows that the output really is the library list; without
  // that, the absence of Qt6Widgets would prove nothing.
  EXPECT_NE(result.output.find("libKYR2ViewLogicCommMngModel"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Qt6Widgets"), std::string::npos) << result.output;
}

}  // namespace
