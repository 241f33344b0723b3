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

struct LocateCase {
  const char* name;
  bool inProgram;
  bool inData;
  bool programReadOnly;
  const char* expected;  // "program", "data" or ""
};

const LocateCase kLocateCases[] = {
    {"beside the programs", true, false, false, "program"},
    {"beside the programs before the data folder", true, true, false, "program"},
    {"in the data folder only", false, true, false, "data"},
    {"nowhere", false, false, false, ""},
    {"beside the programs but read only: none, not the data folder", true, true, true, ""},
};

TEST(AppStartup, LocateConfigFileTable) {
  for (const LocateCase& c : kLocateCases) {
    // root opens a read-only file for writing: that row cannot show there.
    if (c.programReadOnly && geteuid() == 0) continue;
    mainapptest::AppFolders folders(std::nullopt);
    const fs::path data = fs::path(std::getenv("KYR_ROOT")) / "KYR2";
    fs::create_directories(data);
    if (c.inProgram) kyrtest::WriteText(folders.config(), mainapptest::ConfigText(""));
    if (c.inData) kyrtest::WriteText(data / "KYR2Config.ini", mainapptest::ConfigText(""));
    if (c.programReadOnly) chmod(folders.config().c_str(), 0400);
    const std::string expected = std::string(c.expected) == "program" ? folders.config().string()
                                 : std::string(c.expected) == "data"  ? (data / "KYR2Config.ini").string()
                                                                      : std::string();
    EXPECT_EQ(mainapp::LocateConfigFile().toStdString(), expected) << c.name;
  }
}

TEST(AppStartup, LanguageCodeAndVersion) {
  mainapptest::AppFolders folders(mainapptest::ConfigText("", "936", false));
  const QString config = QString::fromStdString(folders.config().string());
  EXPECT_EQ(mainapp::LanguageCodeOf(config), QStringLiteral("936"));
  EXPECT_FALSE(mainapp::HasConfigVersion(config));
  kyrtest::WriteText(folders.config(), "[LANGUAGE]\r\nLANGUAGE=\r\n[VERSION]\r\nKYR2=1.0\r\n");
  EXPECT_EQ(mainapp::LanguageCodeOf(config), QStringLiteral("437")) << "an empty value";
  EXPECT_TRUE(mainapp::HasConfigVersion(config));
  EXPECT_EQ(mainapp::LanguageCodeOf(QString()), QStringLiteral("437")) << "no configuration file";
  EXPECT_FALSE(mainapp::HasConfigVersion(QString()));
}

TEST(AppStartup, ConfigVersionStopText) {
  EXPECT_EQ(mainapp::ConfigVersionStopText(QStringLiteral("The configuration is too old (%s).")),
            QStringLiteral("The configuration is too old (KYR2Config.ini)"));
  EXPECT_EQ(mainapp::ConfigVersionStopText(QStringLiteral("No version")), QStringLiteral("No version(KYR2Config.ini)"));
  EXPECT_EQ(mainapp::ConfigVersionStopText(QString()), QStringLiteral("(KYR2Config.ini)"));
}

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
  EXPECT_EQ(mainapp::HandOverPath(QStringLiteral("../b.kyr"), folder), QStringLiteral("/home/eng/b.kyr"));
  EXPECT_EQ(mainapp::HandOverPath(QStringLiteral("/srv/c.kyr"), folder), QStringLiteral("/srv/c.kyr"));
  EXPECT_EQ(mainapp::HandOverPath(QString(), folder), QString()) << "a start without a file hands over nothing";
}

TEST(AppStartup, AppLogLevel) {
  EXPECT_EQ(mainapp::AppLogLevel(QStringLiteral("1")), 1);
  EXPECT_EQ(mainapp::AppLogLevel(QStringLiteral(" 2 ")), 2);
  for (const char* other : {"0", "3", "-1", "", "on"}) EXPECT_EQ(mainapp::AppLogLevel(QString::fromUtf8(other)), 0) << other;
}

}  // namespace
