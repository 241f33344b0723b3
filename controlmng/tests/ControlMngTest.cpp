// The application controller: one object, the shared scratch buffer, the
// fonts only with a configuration file, the NC sampling record, the print
// dialog and a clean exit.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "KYR2ViewLogicControlMng.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"
#include "testsupport/test_support.h"

// The tests of this process share the one controller, so what a test leaves open in it is still
// there for the next. Cases that depend on how the controller is built or destroyed therefore run
// in a child process, and modal dialogs are answered by a timer queued before the blocking call.
LANGTEST_QT_APPLICATION();

namespace {

// Reads the core interface's two buffer fields.
struct BufferFields : CKYR2ViewCoreIF {
  // The protected fields can be named only through the derived struct, but the member pointers
  // have the base class's type, so they apply to the controller's core interface without a
  // BufferFields object.
  static char* CKYR2ViewCoreIF::*Buffer() { return &BufferFields::m_pTempBuffer; }
  static char** CKYR2ViewCoreIF::*Holder() { return &BufferFields::m_ppTempBuffer; }
};

TEST(ControlMng, GetInstanceGivesTheOneObject) {
  CKYR2ViewLogicControlMng* fromThread = nullptr;
  // Both threads may reach GetInstance together; C++ builds a function-local static once and makes
  // the other caller wait. The join must come before fromThread is read.
  std::thread other([&] { fromThread = &CKYR2ViewLogicControlMng::GetInstance(); });
  CKYR2ViewLogicControlMng& first = CKYR2ViewLogicControlMng::GetInstance();
  other.join();
  CKYR2ViewLogicControlMng& second = CKYR2ViewLogicControlMng::GetInstance();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(&first, fromThread);
  ASSERT_NE(first.GetDataMng(), nullptr);
  EXPECT_EQ(first.GetDataMng(), second.GetDataMng());
  EXPECT_EQ(first.GetCoreIF(), static_cast<CKYR2ViewCoreIF*>(&first));
  EXPECT_NE(first.GetMainFont(0), nullptr);
  // Kind 9 lies outside the font kinds 0-4 and is expected to fall back to kind 0, not to null.
  EXPECT_EQ(first.GetMainFont(9), first.GetMainFont(0));
}

TEST(ControlMng, CoreInterfaceUsesTheDataManagersBuffer) {
  CKYR2ViewLogicControlMng& controller = CKYR2ViewLogicControlMng::GetInstance();
  CKYR2ViewCoreIF& core = controller;
  char** holder = core.*BufferFields::Holder();
  // The core keeps the address of the data manager's pointer, not just a copy of the pointer, so
  // both levels are compared; the null check has to precede the dereference of holder.
  EXPECT_EQ(holder, reinterpret_cast<char**>(controller.GetDataMng()->GetDoublePtrTempBuffer()));
  ASSERT_NE(holder, nullptr);
  EXPECT_NE(core.*BufferFields::Buffer(), nullptr);
  EXPECT_EQ(core.*BufferFields::Buffer(), *holder);
}

struct FontCase {
  const char* name;
  const char* config;  // null: no configuration file
  const char* expected;
};

// The fonts are chosen once, in the controller's constructor, so each configuration needs a fresh
// process. Without a file InitMainFont returns before the dialog base gets its fonts (base 0), yet
// the curve control still follows the controller (curve 1 1), because its provider is set either
// way.
TEST(ControlMng, FontsAreBuiltOnlyWithAConfigurationFile) {
  const FontCase cases[] = {
      {"no configuration", nullptr, "config 0\nheight 18\nbase 0\nbase height 18\ncurve 1 1\ncurve heights 18 12 18\n"},
      {"Japanese", "[LANGUAGE]\r\nLANGUAGE=932\r\n",
       "config 1\nheight 15\nbase 1\nbase height 15\ncurve 1 1\ncurve heights 15 12 15\n"},
      {"English", "[LANGUAGE]\r\nLANGUAGE=437\r\n",
       "config 1\nheight 18\nbase 1\nbase height 18\ncurve 1 1\ncurve heights 18 12 18\n"},
  };
  for (const FontCase& c : cases) {
    // New, empty folders for each case keep a configuration file on the test machine from turning
    // "config 0" into "config 1".
    kyrtest::TempDir program;
    kyrtest::TempDir data;
    kyrtest::TempDir configHome;
    if (c.config != nullptr) kyrtest::WriteText(program / "KYR2Config.ini", c.config);
    const auto result = kyrtest::RunProcess({"/usr/bin/env", "KYR_PROGRAM_DIR=" + program.path().string(),
                                             "XDG_DATA_HOME=" + data.path().string(),
                                             "XDG_CONFIG_HOME=" + configHome.path().string(), KYR_CONTROLMNG_CHILD,
                                             "fonts"});
    EXPECT_EQ(result.exit_code, 0) << c.name << "\n" << result.output;
    // The expected lines must appear together and in this order, but other output may surround
    // them.
    EXPECT_NE(result.output.find(c.expected), std::string::npos) << c.name << "\n" << result.output;
  }
}

TEST(ControlMng, ChildExitsCleanlyAfterGetInstance) {
  kyrtest::TempDir data;
  const auto result = kyrtest::RunProcess(
      {"/usr/bin/env", "XDG_DATA_HOME=" + data.path().string(), KYR_CONTROLMNG_CHILD, "exit"});
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // The exit code alone is not enough: the undefined-behaviour sanitizer by default prints
  // "runtime error" and lets the program go on to exit 0.
  EXPECT_EQ(result.output.find("Sanitizer"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("runtime error"), std::string::npos) << result.output;
}

TEST(ControlMng, NcSamplingRecordHasOneSystemWithOnePlaceholderAxis) {
  _stOffLineNCSAMPInfo info;
  info.NCType = "ZK5-TEST";
  info.NCVersion = "B7";
  info.NCSerial = "SN0042";
  auto out = std::make_unique<_stNcSysInfo>();
  out->NCSysNum = 9;  // a record given in is replaced
  ASSERT_EQ(CKYR2ViewLogicControlMng::GetInstance().GetNCSAMPINFO(info, out), 1);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->NCIP, "-");
  EXPECT_EQ(out->DeviceName, "NCSAMP");
  EXPECT_EQ(out->NCType, "ZK5-TEST");
  EXPECT_EQ(out->NCVer, "B7");
  EXPECT_EQ(out->NCSN, "SN0042");
  EXPECT_EQ(out->NCSysNum, 1);
  EXPECT_EQ(out->NCModel, 0);
  ASSERT_EQ(out->NCAxisNum, QList<std::uint32_t>{1});
  ASSERT_EQ(out->SysAxisLists.size(), 1);
  ASSERT_EQ(out->SysAxisLists[0].size(), 1);
  const _stAxisBasicInfo& axis = out->SysAxisLists[0][0];
  for (const QString* text : {&axis.szAxisName, &axis.szDriver, &axis.szDriverSWVer, &axis.szMotor, &axis.szCoder,
                              &axis.ExpressAxis, &axis.IncreaseAxis})
    EXPECT_EQ(*text, "-");
  // GetNCSAMPINFO sets only the axis texts; these values are the defaults of the axis record.
  EXPECT_EQ(axis.iAdjust, 2);
  EXPECT_EQ(axis.iAxisType, 0);
  EXPECT_EQ(axis.iAxisMainType, 12);
  EXPECT_EQ(axis.SyncType, 0);
  EXPECT_TRUE(axis.SyncName.isEmpty());
  EXPECT_EQ(axis.iAxisExtInfo, 0);
}

TEST(ControlMng, VirtualNcGivesTheRecordOfOneRozSystem) {
  std::unique_ptr<_stNcSysInfo> out;
  ASSERT_EQ(CKYR2ViewLogicControlMng::GetInstance().CreateVirtualDev(out), 1);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->NCType, "ROZ");
  EXPECT_EQ(out->NCIP, "-");
  EXPECT_EQ(out->NCSN, "-");
  EXPECT_EQ(out->NCSysNum, 1);
  // CreateVirtualDev itself fills only type, address, serial and system count; the axis lists come
  // from GetAtsSysInfo.
  ASSERT_EQ(out->SysAxisLists.size(), 1);
  ASSERT_EQ(out->SysAxisLists[0].size(), 1);
  EXPECT_EQ(out->SysAxisLists[0][0].szAxisName, "-");
  EXPECT_EQ(out->SysAxisLists[0][0].szCoder, "-");
  EXPECT_EQ(out->NCAxisNum, QList<std::uint32_t>{1});
  // The controller outlives this test, so the virtual NC would otherwise stay open for the tests
  // that follow.
  CKYR2ViewLogicControlMng::GetInstance().CloseNCHandle();
}

TEST(ControlMng, CancelledConnectionDialogGivesTwoAndNoRecord) {
  // Discovery asks 127.0.0.1 on ports of this test, where nobody answers.
  const kyrtest::ScopedEnv address("KYR_DISCOVERY_ADDRESS", "127.0.0.1");
  // The query port is picked as a free UDP port and the reply port as a free TCP port; the scoped
  // variables must live until ShowCommDlg returns.
  const kyrtest::ScopedEnv query("KYR_DISCOVERY_QUERY_PORT", std::to_string(kyrtest::FreeLoopbackPort(SOCK_DGRAM)));
  const kyrtest::ScopedEnv reply("KYR_DISCOVERY_REPLY_PORT", std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM)));
  bool shown = false;
  // The timer is queued first and fires inside the dialog's own event loop; ShowCommDlg blocks
  // until the dialog is closed.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    shown = dialog->windowTitle() == QString::fromStdString(lang::LoadString(15507));
    dialog->reject();
  });
  std::unique_ptr<_stNcSysInfo> out;
  EXPECT_EQ(CKYR2ViewLogicControlMng::GetInstance().ShowCommDlg(out), 2);
  // A result of 2 can also come from the PC-card path, which shows no dialog; the flag proves that
  // the dialog with the expected title was up and was rejected.
  EXPECT_TRUE(shown);
  EXPECT_EQ(out, nullptr);
}

TEST(ControlMng, PrintDialogGivesOneForOkAndTwoOtherwise) {
  struct Case {
    bool accept;
    int result;
  };
  // Reject must give 2 and accept 1; capturing c by reference is fine because ShowPrintDlg returns
  // before the loop moves on.
  for (const Case c : {Case{false, 2}, Case{true, 1}}) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* dialog = qobject_cast<QDialog*>(modal);
      if (dialog == nullptr) return;
      seen = true;
      if (c.accept) {
        // The picture is taken before accept, while the dialog is still on screen.
        langtest::SaveScreenshot(*dialog, "print_dialog");
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
    EXPECT_EQ(CKYR2ViewLogicControlMng::GetInstance().ShowPrintDlg(), c.result);
    EXPECT_TRUE(seen);
  }
}

}  // namespace
