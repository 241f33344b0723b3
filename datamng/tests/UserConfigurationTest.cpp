// The user's configuration over the shipped one beside the programs: made
// at the first start, keys it lacks read from the shipped file, every write
// to the user's file alone, values too long for the readers refused.

#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "ProjectFixtures.h"
#include "UserConfiguration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using projecttest::ProgramFolder;

const std::string kShipped =
    "[LANGUAGE]\r\nLANGUAGE=932\r\n[COMMON]\r\nTHEME_COLOR=0\r\nZIP=0\r\n[VERSION]\r\nKYR2=1.02\r\nCORE=2.5\r\n"
    "[CommSetting]\r\nDefaultAddress=10.1.2.3\r\n";

class UserConfiguration : public testing::Test {
 protected:
  UserConfiguration() { kyrtest::WriteText(shipped(), kShipped); }
  fs::path shipped() const { return folder_.program() / "KYR2Config.ini"; }
  fs::path user() const { return folder_.userConfig(); }
  ProgramFolder folder_;
};

TEST_F(UserConfiguration, FirstStartMakesTheUsersFileFromTheShippedOneWithoutTheVersions) {
  ASSERT_FALSE(fs::exists(user()));
  EXPECT_EQ(CKYR2ViewDataMng::GetConfigFilePath(true).toStdString(), user().string());
  EXPECT_EQ(kyrtest::ReadText(user()),
            "[LANGUAGE]\r\nLANGUAGE=932\r\n[COMMON]\r\nTHEME_COLOR=0\r\nZIP=0\r\n"
            "[CommSetting]\r\nDefaultAddress=10.1.2.3\r\n");
  EXPECT_FALSE(CKYR2ViewDataMng::IsConfigInProgramFolder());

  // A later start keeps the user's file as it is.
  kyrtest::WriteText(user(), "[COMMON]\r\nTHEME_COLOR=5\r\n");
  EXPECT_EQ(CKYR2ViewDataMng::GetConfigFilePath(false).toStdString(), user().string());
  EXPECT_EQ(kyrtest::ReadText(user()), "[COMMON]\r\nTHEME_COLOR=5\r\n");

  // The data base lies beside the user's file; the measurement template
  // stays in the data folder.
  const QString folder = QString::fromStdString(user().parent_path().string());
  EXPECT_EQ(CKYR2ViewDataMng::GetTempletFilePath(), CKYR2ViewDataMng::GetDataPath() + "/KYR2samptemp.nst");
  CKYR2ViewDataMng mng;
  ASSERT_NE(mng.GetDataBaseFile(), nullptr);
  EXPECT_EQ(mng.GetDataBaseFile()->GetFilePath(), folder + "/KYR2.db");
  EXPECT_EQ(kyrtest::ReadText(shipped()), kShipped);
}

TEST_F(UserConfiguration, KeysTheUsersFileLacksComeFromTheShippedFileAndWritesGoToTheUsersAlone) {
  fs::create_directories(user().parent_path());
  kyrtest::WriteText(user(), "[COMMON]\r\nTHEME_COLOR=5\r\n[CommSetting]\r\nType=\r\n[OLD]\r\nK=V\r\n");
  const std::string userBefore = kyrtest::ReadText(user());
  CKYR2ViewDataMng mng;
  CKYR2IniDataFile* config = mng.GetIniDataFile();
  ASSERT_TRUE(config->IsOpened());
  EXPECT_EQ(config->GetFilePath().toStdString(), user().string());

  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {{"COMMON", "THEME_COLOR", "5"},              // the user's value
               {"commsetting", "defaultaddress", "10.1.2.3"},  // only the shipped file has it
               {"CommSetting", "Type", ""},                  // an empty value of the user's still counts
               {"VERSION", "KYR2", "1.02"},
               {"COMMON", "Missing", ""}};
  for (const auto& c : cases) EXPECT_EQ(config->GetValue(c.section, c.key), c.value) << c.section << " " << c.key;
  EXPECT_EQ(config->GetCurLang(), 17u) << "the shipped language";
  EXPECT_EQ(kyrtest::ReadText(user()), userBefore) << "a value of the shipped file is read, not written";

  config->SetThemeColor(7);
  EXPECT_EQ(kyrtest::ReadText(user()), "[COMMON]\r\nTHEME_COLOR=7\r\n[CommSetting]\r\nType=\r\n[OLD]\r\nK=V\r\n");
  config->SetKeyValue("CommSetting", "DefaultAddress", "10.9.9.9");
  ASSERT_TRUE(config->Save());
  EXPECT_EQ(config->GetValue("CommSetting", "DefaultAddress"), "10.9.9.9");
  EXPECT_EQ(kyrtest::ReadText(shipped()), kShipped) << "the shipped file byte for byte";

  // A section the user's file no longer has shows the shipped one again.
  config->RemoveSection("CommSetting");
  ASSERT_TRUE(config->Save());
  EXPECT_EQ(config->GetValue("CommSetting", "DefaultAddress"), "10.1.2.3");
}

TEST_F(UserConfiguration, AValueTooLongForTheReadersIsRefusedAndTheFileKept) {
  fs::create_directories(user().parent_path());
  // A long value the user wrote by hand stays as it is.
  const std::string handWritten(400, 'h');
  kyrtest::WriteText(user(), "[COMMON]\r\nTHEME_COLOR=5\r\n[HAND]\r\nK=" + handWritten + "\r\n");
  const std::string before = kyrtest::ReadText(user());
  CKYR2ViewDataMng mng;
  CKYR2IniDataFile* config = mng.GetIniDataFile();

  const QString longest(datamng::kMaxConfigValueChars, u'v');
  config->SetKeyValue("NEW", "A", QStringLiteral("1"));
  config->SetKeyValue("NEW", "Long", longest + u'v');
  EXPECT_FALSE(config->Save()) << "refused, not cut";
  EXPECT_EQ(kyrtest::ReadText(user()), before);
  EXPECT_EQ(config->GetValue("NEW", "Long"), "");
  EXPECT_EQ(config->GetValue("NEW", "A"), "") << "what came with the refused value was not saved either";

  config->SetKeyValue("NEW", "Long", longest);
  ASSERT_TRUE(config->Save());
  EXPECT_EQ(config->GetValue("NEW", "Long"), longest);
  config->SetThemeColor(3);
  const std::string after = kyrtest::ReadText(user());
  EXPECT_NE(after.find("THEME_COLOR=3\r\n"), std::string::npos);
  EXPECT_NE(after.find("K=" + handWritten + "\r\n"), std::string::npos);
  EXPECT_NE(after.find("Long=" + longest.toStdString() + "\r\n"), std::string::npos);
}

TEST_F(UserConfiguration, NoShippedFileAndNoUsersFileMeansNoConfiguration) {
  fs::remove(shipped());
  EXPECT_EQ(CKYR2ViewDataMng::GetConfigFilePath(false), QString());
  EXPECT_EQ(CKYR2ViewDataMng::GetTempletFilePath(), CKYR2ViewDataMng::GetDataPath() + "/KYR2samptemp.nst")
      << "never a file at the filesystem root";
  EXPECT_FALSE(fs::exists(user()));
  CKYR2ViewDataMng mng;
  EXPECT_EQ(mng.GetDataBaseFile(), nullptr);
  ASSERT_NE(mng.GetIniDataFile(), nullptr);
  EXPECT_EQ(mng.GetUnitInfo().InputUnit, 0) << "the empty configuration answers its defaults";
}

TEST_F(UserConfiguration, AUsersFolderThatCannotBeMadeLeavesTheShippedDefaults) {
  // The configuration home is a file: no folder can be made in it.
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "home", "");
  const kyrtest::ScopedEnv home("XDG_CONFIG_HOME", (dir / "home").string());
  EXPECT_EQ(CKYR2ViewDataMng::GetConfigFilePath(true), QString());
  CKYR2ViewDataMng mng;
  CKYR2IniDataFile* config = mng.GetIniDataFile();
  EXPECT_FALSE(config->IsOpened());
  EXPECT_EQ(config->GetValue("CommSetting", "DefaultAddress"), "10.1.2.3");
  config->SetThemeColor(4);
  EXPECT_EQ(kyrtest::ReadText(shipped()), kShipped) << "never the shipped file";
}

}  // namespace
