// The UTF-8 configuration copy: the ini store beside the programs (when the
// user's configuration folder is the program folder), the user registry
// otherwise, defaults and the logging switch.

#include "UTF8ConfigCopy.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

class UTF8Config : public testing::Test {
 protected:
  // The ScopedEnv members are initialised before this body runs, so they hold the variables as
  // they were before the setenv calls. Being declared last, they are also destroyed first, while
  // the temporary folders still exist.
  UTF8Config() {
    fs::create_directories(program_);
    setenv("KYR_PROGRAM_DIR", program_.c_str(), 1);
    setenv("KYR_REGISTRY_DIR", registry_.path().c_str(), 1);
    setenv("KYR_ROOT", root_.path().c_str(), 1);
    ConfigBesideThePrograms(false);
  }
  // The user's configuration folder: the program folder, or one of its own.
  void ConfigBesideThePrograms(bool beside) {
    // The configuration folder is "kyrolith" below XDG_CONFIG_HOME. Pointing that variable at
    // home_ makes it the same folder as program_, which selects the ini store.
    setenv("XDG_CONFIG_HOME", beside ? home_.path().c_str() : configHome_.path().c_str(), 1);
  }
  // Has to stay declared before program_, whose initialiser builds on its path.
  kyrtest::TempDir home_;
  const fs::path program_ = home_ / "kyrolith";
  kyrtest::TempDir configHome_;
  kyrtest::TempDir registry_;
  kyrtest::TempDir root_;
  // The folders of the build come back after each test.
  kyrtest::ScopedEnv programDir_{"KYR_PROGRAM_DIR"}, registryDir_{"KYR_REGISTRY_DIR"}, rootDir_{"KYR_ROOT"},
      configHomeDir_{"XDG_CONFIG_HOME"};
};

TEST_F(UTF8Config, IniStoreBesideTheProgramsStartsWithTheByteOrderMark) {
  ConfigBesideThePrograms(true);
  kyrtest::WriteText(program_ / "KYR2Config.ini", "[LOG]\r\n");
  CKYR2UTF8ConfigCopy copy;
  const QString folder = QString::fromUtf8("/data/\xE6\x97\xA5\xE6\x9C\xAC/\xC3\xBC");
  ASSERT_EQ(copy.SaveConfigInfoUTF8("LOG", "LogOutput", folder), 1);
  // The whole file is compared, so the byte order mark EF BB BF, the CRLF line ends and the
  // unescaped UTF-8 of the path are all pinned.
  EXPECT_EQ(kyrtest::ReadText(program_ / "KYR2ConfigUTF.ini"),
            "\xEF\xBB\xBF[LOG]\r\nLogOutput=/data/\xE6\x97\xA5\xE6\x9C\xAC/\xC3\xBC\r\n");
  // Section and key are found whatever their case.
  EXPECT_EQ(copy.ReadConfigInfoUTF8("log", "logoutput"), folder);

  // Made while the first copy is still alive and holds the store. Reading then falls back to the
  // default and saving answers 0, instead of waiting or failing loudly.
  CKYR2UTF8ConfigCopy later;
  EXPECT_EQ(later.ReadConfigInfoUTF8("LOG", "LogOutput").toStdString(), program_.string() + "/log")
      << "held without sharing by the first copy: the default";
  EXPECT_EQ(later.SaveConfigInfoUTF8("LOG", "ENABLE", "1"), 0);
}

struct EnableCase {
  const char* stored;  // nullptr: missing
  const char* read;
};
// Only the exact text "1" reads as on; other stored texts come back as "0", not as they were
// written.
const EnableCase kEnableCases[] = {{"1", "1"}, {"2", "0"}, {"yes", "0"}, {nullptr, "0"}};

TEST_F(UTF8Config, LoggingSwitchAndDefaultsInBothStores) {
  for (bool ini : {true, false}) {
    std::error_code ignored;
    // The first pass leaves files behind that would decide the second. The error code form is used
    // because a file that is not there must not throw.
    fs::remove(program_ / "KYR2Config.ini", ignored);
    fs::remove(program_ / "KYR2ConfigUTF.ini", ignored);
    fs::remove(registry_ / "user.ini", ignored);
    ConfigBesideThePrograms(ini);
    if (ini) kyrtest::WriteText(program_ / "KYR2Config.ini", "");
    for (const auto& c : kEnableCases) {
      // Made inside the loop so that it lets go of the ini store before the next copy needs it.
      CKYR2UTF8ConfigCopy copy;
      if (c.stored) {
        ASSERT_EQ(copy.SaveConfigInfoUTF8("LOG", "ENABLE", c.stored), 1);
      }
      EXPECT_EQ(copy.ReadConfigInfoUTF8("LOG", "ENABLE").toStdString(), c.read) << ini << " " << (c.stored ? c.stored : "-");
    }
    CKYR2UTF8ConfigCopy copy;
    EXPECT_EQ(copy.ReadConfigInfoUTF8("OTHER", "Key"), "");
    // In the registry pass no KYR2Config.ini exists, so the default has no folder to stand on and
    // is just "/log".
    const std::string folder = ini ? program_.string() + "/log" : "/log";
    EXPECT_EQ(copy.ReadConfigInfoUTF8("LOG", "LogOutput").toStdString(), folder) << ini;
  }
}

TEST_F(UTF8Config, RegistryStoreForTheUsersConfiguration) {
  kyrtest::WriteText(program_ / "KYR2Config.ini", "");
  CKYR2UTF8ConfigCopy copy;
  ASSERT_EQ(copy.SaveConfigInfoUTF8("LOG", "LogOutput", QString::fromUtf8("/x/\xC3\xBC")), 1);
  EXPECT_FALSE(fs::exists(program_ / "KYR2ConfigUTF.ini"));
  // Reads the registry directly, which shows where the value went and not merely that the copy can
  // read back its own writing.
  EXPECT_EQ(datamng::ReadUserRegistryText("SOFTWARE\\VESTRAMO\\Kyrolith\\LOG", "LogOutput"),
            QString::fromUtf8("/x/\xC3\xBC"));
  EXPECT_EQ(copy.ReadConfigInfoUTF8("LOG", "LogOutput"), QString::fromUtf8("/x/\xC3\xBC"));

  // The write of an overlong text succeeds and only the reading treats it as missing, so an answer
  // of 1 does not promise that the value can be read back. 259 characters still come through
  // whole.
  ASSERT_EQ(copy.SaveConfigInfoUTF8("LOG", "LogOutput", QString(300, u'a')), 1);
  EXPECT_EQ(copy.ReadConfigInfoUTF8("LOG", "LogOutput").toStdString(), (configHome_ / "kyrolith" / "log").string())
      << "a text of 300 characters reads as empty, then as the default";
  ASSERT_EQ(copy.SaveConfigInfoUTF8("LOG", "LogOutput", QString(259, u'b')), 1);
  EXPECT_EQ(copy.ReadConfigInfoUTF8("LOG", "LogOutput"), QString(259, u'b'));
}

TEST_F(UTF8Config, FailedRegistryWriteAnswersZero) {
  // The user store's folder is a file, so the key can neither be opened nor written.
  kyrtest::WriteText(registry_ / "blocker", "");
  // Changed after the fixture has set it; the fixture's ScopedEnv puts the variable back all the
  // same.
  setenv("KYR_REGISTRY_DIR", (registry_ / "blocker").c_str(), 1);
  CKYR2UTF8ConfigCopy copy;
  EXPECT_EQ(copy.SaveConfigInfoUTF8("LOG", "ENABLE", "1"), 0);
  // A store that cannot be opened reads like one without the key, so logging stays off.
  EXPECT_EQ(copy.ReadConfigInfoUTF8("LOG", "ENABLE"), "0");
}

}  // namespace
