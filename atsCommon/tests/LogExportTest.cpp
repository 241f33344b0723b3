// The log exports on the process-wide log: ROZ.ini in the program folder
// switches the log on and fixes it. One test, since the settings are read
// once per process.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "atsCommon/atsc_log.h"
#include "testsupport/test_support.h"

namespace {

TEST(LogExports, RozIniSwitchesOnAndFixesTheLog) {
  kyrtest::TempDir program;
  const kyrtest::ScopedEnv programDir("KYR_PROGRAM_DIR", program.path().string());
  kyrtest::WriteText(program / "ROZ.ini", "[LogSetting]\nLogOutput=\n");
  EXPECT_EQ(atscInitialize(), 15);  // nothing changed: the next call reads again

  std::string log = (program.path() / "Log" / "zovora.log").string();
  kyrtest::WriteText(program / "ROZ.ini", "[LogSetting]\nLogOutput=1\nLogPath=" + log + "\nLogBackup=1\n");
  EXPECT_EQ(atscInitialize(), 0);
  kyrtest::WriteText(program / "ROZ.ini", "[LogSetting]\nLogOutput=\n");
  EXPECT_EQ(atscInitialize(), 0);  // read once
  EXPECT_EQ(atscGetLogBackupFlg(), 1);
  EXPECT_EQ(atscLog(__FILE__, __LINE__, "%s %d %.2f\n", ATSC_LOG_UI_CALL, 7, 1.5), 0);
  EXPECT_EQ(atscErrorCheckLog("C:\\src\\atsif\\ncinfo.cpp", 120, 0x80030643u), 0);
  EXPECT_EQ(atscLog(__FILE__, __LINE__, nullptr), 4);
  EXPECT_EQ(atscSetLogInfo(0, nullptr), 67);

  char path[260];
  std::int32_t error = -1;
  EXPECT_EQ(atscGetLogInfo(path, sizeof path, &error), 1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(std::string(path), log);
  std::string text = kyrtest::ReadText(log);
  EXPECT_EQ(text.substr(0, 13), "#line  00003\n");
  EXPECT_NE(text.find("\t----- Start Kyrolith ------\n00002 "), std::string::npos);
  EXPECT_NE(text.find("\tUI_CALL: 7 1.50\n00003 "), std::string::npos);
  EXPECT_NE(text.find("\tncinfo.cpp(120): ERROR_CHECK( 0x80030643 )\n"), std::string::npos);
  EXPECT_EQ(atscLogOptimization(), 1);  // 3 entries: nothing to trim
}

}  // namespace
