// The configuration file's typed accessors and the data manager's display
// switches: values read, defaults written back, the file after each call.

#include "DisplayOptions.h"
#include "KYR2IniDataFile.h"

#include <platform/folders.h>
#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Each test gets its own folder, and with it its own KYR2Config.ini. Load puts a known text there
// and opens the accessor object on it. The tests then compare both what a call returns and what
// OnDisk reads back, so a default that is returned but not saved, or saved where it should not be,
// shows up.
class Config : public testing::Test {
 protected:
  // A configuration with the given lines, held like the data manager holds it.
  std::unique_ptr<CKYR2IniDataFile> Load(const std::string& text) {
    // The text has to be in place before the object is constructed, because the constructor opens
    // the file.
    kyrtest::WriteText(path(), text);
    auto ini = std::make_unique<CKYR2IniDataFile>(QString::fromStdString(path().string()), CDataFile::modeReadWrite);
    // ASSERT_TRUE would not compile here: it returns without a value, and this method returns the
    // object.
    EXPECT_TRUE(ini->IsOpened());
    return ini;
  }
  std::filesystem::path path() const { return dir_ / "KYR2Config.ini"; }
  // Reads the file anew, past the object, so a change held only in memory does not count as saved.
  std::string OnDisk() const { return kyrtest::ReadText(path()); }

  kyrtest::TempDir dir_;
};

struct ReadCase {
  const char* name;
  std::string file;
  // The lambdas in the table take auto&; storing them here fixes that to CKYR2IniDataFile&.
  // Results become text so that number and string getters share one column.
  std::function<std::string(CKYR2IniDataFile&)> read;
  std::string result;
  std::string after;  // the file after the call; "=" when unchanged
};

std::string Num(long long value) { return std::to_string(value); }

// Some getters write their default back when the key is missing (GetCurLang returns 9 and stores
// 437), others such as GetTypeValue leave the file alone. Parsing differs too: a blank before 932
// makes the language fall back to 9, while " 2" still enables the log, and FILEDEFPATH gives 1 for
// "0" but 0 for "00".
const ReadCase kReads[] = {
    {"language missing", "", [](auto& f) { return Num(f.GetCurLang()); }, "9", "[LANGUAGE]\r\nLANGUAGE=437\r\n"},
    {"language 932", "[LANGUAGE]\nLANGUAGE=932\n", [](auto& f) { return Num(f.GetCurLang()); }, "17", "="},
    {"language 950", "[LANGUAGE]\nLANGUAGE=950\n", [](auto& f) { return Num(f.GetCurLang()); }, "31748", "="},
    {"language blank 932", "[LANGUAGE]\nLANGUAGE= 932\n", [](auto& f) { return Num(f.GetCurLang()); }, "9", "="},
    {"zip missing", "", [](auto& f) { return Num(f.GetZipFlag()); }, "0", "[COMMON]\r\nZIP=0\r\n"},
    {"zip 1", "[COMMON]\nZIP=1\n", [](auto& f) { return Num(f.GetZipFlag()); }, "1", "="},
    {"zip 2", "[COMMON]\nZIP=2\n", [](auto& f) { return Num(f.GetZipFlag()); }, "0", "="},
    {"param read missing", "", [](auto& f) { return f.GetReadAllParamFlag().toStdString(); }, "1",
     "[COMMON]\r\nPARAM_READ=1\r\n"},
    {"param disp missing", "", [](auto& f) { return f.GetShowAllParamFlag().toStdString(); }, "0",
     "[COMMON]\r\nPARAM_DISP=0\r\n"},
    {"theme missing", "", [](auto& f) { return Num(f.GetThemeColor()); }, "0", "[COMMON]\r\nTHEME_COLOR=0\r\n"},
    {"theme text", "[COMMON]\nTHEME_COLOR=12ab\n", [](auto& f) { return Num(f.GetThemeColor()); }, "12", "="},
    {"def path missing", "", [](auto& f) { return Num(f.IsUseDefFilePath()); }, "0", "="},
    {"def path 0", "[FILE]\nFILEDEFPATH=0\n", [](auto& f) { return Num(f.IsUseDefFilePath()); }, "1", "="},
    {"def path 00", "[FILE]\nFILEDEFPATH=00\n", [](auto& f) { return Num(f.IsUseDefFilePath()); }, "0", "="},
    {"type missing", "", [](auto& f) { return f.GetTypeValue().toStdString(); }, "TCP", "="},
    {"type set", "[CommSetting]\nType=PLC\n", [](auto& f) { return f.GetTypeValue().toStdString(); }, "PLC", "="},
    {"log enable 2", "[LOG]\nENABLE= 2\n", [](auto& f) { return Num(f.GetLogEnable()); }, "1", "="},
    {"log enable 3", "[LOG]\nENABLE=3\n", [](auto& f) { return Num(f.GetLogEnable()); }, "0", "="},
    {"value empty key", "[A]\nk=v\n", [](auto& f) { return f.GetValue("A", "").toStdString(); }, "", "="},
    {"help of a table key", "", [](auto& f) { return f.GetHelpPath("FUNTAP").toStdString(); }, "Sync tapping.pdf",
     "[HELP]\r\nFUNTAP=Sync tapping.pdf\r\n"},
    {"help of no table key", "", [](auto& f) { return f.GetHelpPath("NOPE").toStdString(); }, "",
     "[HELP]\r\nNOPE=\r\n"},
    {"dravik type", "", [](auto& f) { return f.GetCurDravikType().toStdString(); }, "Y", "="},
};

TEST_F(Config, ReadersAndTheirDefaults) {
  for (const auto& c : kReads) {
    // The object lives for one pass of the loop, so it is gone before the next row rewrites the
    // same path.
    auto ini = Load(c.file);
    EXPECT_EQ(c.read(*ini), c.result) << c.name;
    // Compared while the object is still alive, so the write must come from the call and not from
    // the destructor. The inputs end lines with \n and saved files with \r\n, so even a rewrite
    // with equal values would fail an "=" row.
    EXPECT_EQ(OnDisk(), c.after == "=" ? c.file : c.after) << c.name;
  }
}

TEST_F(Config, SettersSaveAtOnce) {
  auto ini = Load("[COMMON]\nZIP=1\n");
  // A flag other than 1 is stored as 0: the 5 replaces the 1 in the file.
  ini->SetZipFlag(5);
  EXPECT_EQ(OnDisk(), "[COMMON]\r\nZIP=0\r\n");
  ini->SetCurLang(18);
  // The largest 32-bit unsigned value is stored as a signed number, hence THEME_COLOR=-1 below.
  ini->SetThemeColor(4294967295u);
  EXPECT_EQ(OnDisk(), "[COMMON]\r\nZIP=0\r\nTHEME_COLOR=-1\r\n[LANGUAGE]\r\nLANGUAGE=949\r\n");
  // An unknown language stores 437, the same value a missing key gets; it replaces the 949 saved
  // before.
  ini->SetCurLang(1234);
  EXPECT_EQ(ini->GetKeyValue("LANGUAGE", "LANGUAGE"), "437");
}

TEST_F(Config, LogPaths) {
  auto ini = Load("");
  const std::string expected = dir_.path().string() + "/log/KYR2Log.log";
  EXPECT_EQ(ini->GetLogPath().toStdString(), expected);
  EXPECT_EQ(OnDisk(), "[LOG]\r\nLogOutput=" + expected + "\r\n");

  const QString temp = ini->GetLogTempPath();
  EXPECT_EQ(temp.toStdString(), (platform::PrivateTempFolder() / "KYR2Log.log").string())
      << "a private folder, not a shared one";
  EXPECT_EQ(OnDisk(), "[LOG]\r\nLogOutput=" + expected + "\r\n") << "the temporary path is not written";
  // A stored LogTempPath takes precedence over the private folder.
  ini->SetKeyValue("LOG", "LogTempPath", "/srv/t.log");
  EXPECT_EQ(ini->GetLogTempPath(), "/srv/t.log");

  // Without a file name the folder part is empty, so the default path starts at the slash.
  CKYR2IniDataFile unnamed;
  EXPECT_EQ(unnamed.GetLogPath(), "/log/KYR2Log.log") << "a path without a folder";
}

TEST_F(Config, DisplaySwitches) {
  // These free functions accept a null configuration: the readers give 0 and the setter returns
  // without doing anything.
  EXPECT_EQ(IsDispStartWizard(nullptr), 0);
  QString text;
  EXPECT_EQ(GetCurveDetailInfo(nullptr, text), 0);
  SetDispCurveDetailInfo(nullptr, 0, 1);

  auto ini = Load("");
  EXPECT_EQ(IsDispStartWizard(ini.get()), 1);
  EXPECT_EQ(OnDisk(), "[COMMON]\r\nSTARTWIZARD=1\r\n");
  SetDispStartWizard(ini.get(), 0);
  EXPECT_EQ(IsDispStartWizard(ini.get()), 0);

  // Released first, because an assignment runs Load before it drops the old object, which would
  // still be open on the path being rewritten.
  ini = nullptr;
  ini = Load("[COMMON]\nCURVEDETAILINFO=2\n");
  // The value is a bit mask indexed from 0: 2 is binary 10, so switch 0 is off and switch 1 is on.
  // An index without a switch, like 7, reads as 0, and setting it leaves the value at 2.
  EXPECT_EQ(IsDispCurveDetailInfo(ini.get(), 0), 0);
  EXPECT_EQ(IsDispCurveDetailInfo(ini.get(), 1), 1);
  EXPECT_EQ(IsDispCurveDetailInfo(ini.get(), 7), 0);
  SetDispCurveDetailInfo(ini.get(), 7, 1);
  EXPECT_EQ(ini->GetKeyValue("COMMON", "CURVEDETAILINFO"), "2");
  // Sets bit 0 and keeps the other: 2 | 1 = 3. Clearing switch 1 afterwards leaves 1.
  SetDispCurveDetailInfo(ini.get(), 0, 1);
  EXPECT_EQ(OnDisk(), "[COMMON]\r\nCURVEDETAILINFO=3\r\n");
  SetDispCurveDetailInfo(ini.get(), 1, 0);
  EXPECT_EQ(ini->GetKeyValue("COMMON", "CURVEDETAILINFO"), "1");

  ini = nullptr;
  ini = Load("");
  // With no stored value both switches count as on, so the text is "3" and is written back.
  ASSERT_EQ(GetCurveDetailInfo(ini.get(), text), 1);
  EXPECT_EQ(text, "3");
  EXPECT_EQ(IsDispFrequenceMenuItem(ini.get()), 0);
  EXPECT_EQ(OnDisk(), "[COMMON]\r\nCURVEDETAILINFO=3\r\n") << "the menu switch adds nothing when read";
  // The blanks around the 0 do not turn the switch on.
  ini->SetKeyValue("SETMACHINERATEMENU", "MACHINERATEMENUFLAG", " 0 ");
  EXPECT_EQ(IsDispFrequenceMenuItem(ini.get()), 0);
  // A non-zero argument such as 5 switches the item on, and it reads back as 1.
  AllowDispFrequenceMenuItem(ini.get(), 5);
  EXPECT_EQ(IsDispFrequenceMenuItem(ini.get()), 1);
}

}  // namespace
