// The start's decisions without a window: the configuration file's place,
// the language code, the version stop, the command line's project and the
// hand-over path.

#include "AppStartup.h"
#include "MainAppFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Checks the functions that settle a program start, partly on real files and partly on plain
// strings. Where files matter, a test builds an AppFolders object first, writes the shipped and
// the user's file at the paths it gives, and then asks for the place, the language or the version.
// The user's file is the one in charge, and the shipped one fills in what it lacks. The path, text
// and log level checks need no folders.
struct LocateCase {
  const char* name;
  bool shipped;   // a KYR2Config.ini beside the programs
  bool user;      // the user's KYR2Config.ini exists already
  bool readOnly;  // the user's file does not open for writing
  bool expected;  // the user's file is the configuration
};

const LocateCase kLocateCases[] = {
    {"first start: made from the shipped one", true, false, false, true},
    {"a later start", true, true, false, true},
    {"the user's file without a shipped one", false, true, false, true},
    {"neither", false, false, false, false},
    {"the user's file read only: none", true, true, true, false},
};

TEST(AppStartup, LocateConfigFileTable) {
  for (const LocateCase& c : kLocateCases) {
    // root opens a read-only file for writing: that row cannot show there.
    if (c.readOnly && geteuid() == 0) continue;
    // Each row gets folders of its own, so a file written for one row cannot answer for the next.
    mainapptest::AppFolders folders(std::nullopt);
    // The data folder is no place of the configuration.
    const fs::path data = fs::path(std::getenv("KYR_ROOT")) / "KYR2";
    fs::create_directories(data);
    // This decoy is there in each row; the row with neither file expects an empty path although
    // the decoy exists.
    kyrtest::WriteText(data / "KYR2Config.ini", mainapptest::ConfigText(""));
    if (c.shipped) kyrtest::WriteText(folders.config(), mainapptest::ConfigText(""));
    if (c.user) {
      fs::create_directories(folders.userConfig().parent_path());
      // No language and no version in here, and the file still counts: its content does not decide
      // the place.
      kyrtest::WriteText(folders.userConfig(), "[COMMON]\r\nTHEME_COLOR=1\r\n");
    }
    // Only after the write above, which the mode would refuse. The shipped file exists in this row
    // too, so the empty result shows that there is no falling back to it.
    if (c.readOnly) chmod(folders.userConfig().c_str(), 0400);
    EXPECT_EQ(mainapp::LocateConfigFile().toStdString(), c.expected ? folders.userConfig().string() : "") << c.name;
  }
}

TEST(AppStartup, LanguageCodeAndVersion) {
  mainapptest::AppFolders folders(mainapptest::ConfigText("", "936", false));
  const QString config = QString::fromStdString(folders.config().string());
  EXPECT_EQ(mainapp::LanguageCodeOf(config), QStringLiteral("936"));
  EXPECT_FALSE(mainapp::HasConfigVersion(config));
  // The LANGUAGE key is present but empty, which gives 437 just as a missing file does.
  kyrtest::WriteText(folders.config(), "[LANGUAGE]\r\nLANGUAGE=\r\n[VERSION]\r\nKYR2=1.0\r\n");
  EXPECT_EQ(mainapp::LanguageCodeOf(config), QStringLiteral("437")) << "an empty value";
  EXPECT_TRUE(mainapp::HasConfigVersion(config));
  EXPECT_EQ(mainapp::LanguageCodeOf(QString()), QStringLiteral("437")) << "no configuration file";
  EXPECT_FALSE(mainapp::HasConfigVersion(QString()));

  // The user's file over the shipped one: its language, the shipped version.
  kyrtest::WriteText(folders.config(), mainapptest::ConfigText("", "932"));
  fs::create_directories(folders.userConfig().parent_path());
  // No VERSION section here: the version found below comes from the shipped file, while 949 wins
  // over its 932.
  kyrtest::WriteText(folders.userConfig(), "[LANGUAGE]\r\nLANGUAGE=949\r\n");
  const QString user = QString::fromStdString(folders.userConfig().string());
  EXPECT_EQ(mainapp::LanguageCodeOf(user), QStringLiteral("949"));
  EXPECT_TRUE(mainapp::HasConfigVersion(user));
  kyrtest::WriteText(folders.userConfig(), "[COMMON]\r\nTHEME_COLOR=1\r\n");
  EXPECT_EQ(mainapp::LanguageCodeOf(user), QStringLiteral("932"));
}

TEST(AppStartup, ConfigVersionStopText) {
  // The full stop after (%s) is gone from the result: the bracketed file name stands for the
  // placeholder and the rest. A text without a placeholder gets it appended with no space.
  EXPECT_EQ(mainapp::ConfigVersionStopText(QStringLiteral("The configuration is too old (%s).")),
            QStringLiteral("The configuration is too old (KYR2Config.ini)"));
  EXPECT_EQ(mainapp::ConfigVersionStopText(QStringLiteral("No version")), QStringLiteral("No version(KYR2Config.ini)"));
  EXPECT_EQ(mainapp::ConfigVersionStopText(QString()), QStringLiteral("(KYR2Config.ini)"));
}

// The ending counts in either case, but something must stand before it: a.kyr passes, .kyr alone
// does not.
TEST(AppStartup, CommandLineProjectTable) {
  const struct {
    const char* argument;
    bool project;
  } cases[] = {
      {"cell.kyr", true}, {"CELL.KYR", true}, {"/data/a.Kyr", true}, {"a.kyr", true},
      {".kyr", false},    {".KYR", false},    {"", false},           {"cell.kyr.bak", false}, {"cellkyr", false},
  };
  for (const auto& c : cases) EXPECT_EQ(mainapp::IsCommandLineProject(QString::fromUtf8(c.argument)), c.project) << c.argument;
}

TEST(AppStartup, HandOverPathIsAbsolute) {
  const QString folder = QStringLiteral("/home/eng/cells");
  EXPECT_EQ(mainapp::HandOverPath(QStringLiteral("a.kyr"), folder), QStringLiteral("/home/eng/cells/a.kyr"));
  // The parent step is resolved, not just appended: /home/eng/cells/../b.kyr becomes
  // /home/eng/b.kyr.
  EXPECT_EQ(mainapp::HandOverPath(QStringLiteral("../b.kyr"), folder), QStringLiteral("/home/eng/b.kyr"));
  EXPECT_EQ(mainapp::HandOverPath(QStringLiteral("/srv/c.kyr"), folder), QStringLiteral("/srv/c.kyr"));
  EXPECT_EQ(mainapp::HandOverPath(QString(), folder), QString()) << "a start without a file hands over nothing";
}

TEST(AppStartup, AppLogLevel) {
  EXPECT_EQ(mainapp::AppLogLevel(QStringLiteral("1")), 1);
  // Blanks around the digit are dropped; what is neither 1 nor 2 gives level 0.
  EXPECT_EQ(mainapp::AppLogLevel(QStringLiteral(" 2 ")), 2);
  for (const char* other : {"0", "3", "-1", "", "on"}) EXPECT_EQ(mainapp::AppLogLevel(QString::fromUtf8(other)), 0) << other;
}

}  // namespace
