// ROZ.ini readers against their coded defaults.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "atsCommon/atsc_settings.h"
#include "testsupport/test_support.h"

namespace {

// Runs the settings readers against ROZ.ini files written into two temporary folders, to which the
// constructor points the program and root variables. Each test writes the file it needs, or none,
// and then reads through the same calls as the engine. A value is looked up in the file under the
// root first, then in the one beside the programs, and last comes the default passed by the
// caller.
class RozIniTest : public ::testing::Test {
 protected:
  RozIniTest() {
    setenv("KYR_PROGRAM_DIR", program_.path().c_str(), 1);
    setenv("KYR_ROOT", root_.path().c_str(), 1);
  }
  // Made before the constructor's body runs.
  kyrtest::ScopedEnv programDir_{"KYR_PROGRAM_DIR"}, rootDir_{"KYR_ROOT"};
  // The shipped defaults beside the programs.
  void Write(const std::string& text) { kyrtest::WriteText(program_ / "ROZ.ini", text); }
  // The engine's own file under the fixed root.
  void WriteOwn(const std::string& text) {
    // The temporary root has no KYR2 folder of its own, so it is made before the file is written.
    std::filesystem::create_directories(root_ / "KYR2");
    kyrtest::WriteText(root_ / "KYR2" / "ROZ.ini", text);
  }
  kyrtest::TempDir program_, root_;
};

struct ValueCase {
  const char* value;  // nullptr: key missing
  std::int32_t as_long;
  double as_double;
};
// The readers get 2048 and 0.05 as defaults, so those results mean the text was refused, as with a
// sign, an exponent or an empty value. "1.2.3" is accepted and read up to where the number ends,
// giving 1 and 1.2. A number too large for the long reader stops at 2147483647.
const ValueCase kValues[] = {
    {"-5", 2048, 0.05},  {"7.9", 7, 7.9},       {"1e3", 2048, 0.05}, {"", 2048, 0.05},
    {nullptr, 2048, 0.05}, {"42", 42, 42.0},    {" 3", 3, 3.0},       {"1.2.3", 1, 1.2},
    {"+4", 2048, 0.05},  {"99999999999", 2147483647, 99999999999.0},
};

TEST_F(RozIniTest, NumbersAgainstTheCodedDefaults) {
  for (const auto& c : kValues) {
    // For a missing key the section is still written with another key, so the lookup fails on the
    // key and not on the section.
    Write(c.value == nullptr ? "[FreqRsps]\nOther=1\n" : std::string("[FreqRsps]\nValue=") + c.value + "\n");
    std::int32_t n = -1;
    double d = -1;
    EXPECT_EQ(atscGetInitLongValue("FreqRsps", "Value", &n, 2048), 1);
    EXPECT_EQ(atscGetInitDoubleValue("FreqRsps", "Value", &d, 0.05), 1);
    const char* shown = c.value == nullptr ? "(missing)" : c.value;
    EXPECT_EQ(n, c.as_long) << shown;
    EXPECT_DOUBLE_EQ(d, c.as_double) << shown;
  }
}

TEST_F(RozIniTest, MissingFileAndNullArguments) {
  std::int32_t n = -1;
  double d = -1;
  EXPECT_EQ(atscGetInitLongValue("DevMgr", "FileSuppression", &n, 1), 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(atscGetInitLongValue(nullptr, "FileSuppression", &n, 1), 0);
  EXPECT_EQ(n, 0);  // cleared before the null check
  EXPECT_EQ(atscGetInitLongValue("DevMgr", "FileSuppression", nullptr, 1), 0);
  EXPECT_EQ(atscGetInitDoubleValue("FreqRsps", nullptr, &d, 4.0), 0);
  // Unlike the long reader, the double reader leaves its output untouched when an argument is
  // null.
  EXPECT_EQ(d, -1);
}

TEST_F(RozIniTest, CurrentDirectory) {
  char buffer[kAtscCurrentDirSize];
  // No file exists yet, and this still counts as success with the text "NotFound"; a key that is
  // present but empty gives 0.
  EXPECT_EQ(atscGetCurrentDir(buffer), 1);
  EXPECT_STREQ(buffer, "NotFound");
  Write("[DirPath]\nCurrentDirectory=/srv/kyr\n");
  EXPECT_EQ(atscGetCurrentDir(buffer), 1);
  EXPECT_STREQ(buffer, "/srv/kyr");
  Write("[DirPath]\nCurrentDirectory=\n");
  EXPECT_EQ(atscGetCurrentDir(buffer), 0);
  Write("[DirPath]\nCurrentDirectory=" + std::string(400, 'd') + "\n");
  EXPECT_EQ(atscGetCurrentDir(buffer), 1);
  EXPECT_EQ(std::string(buffer).size(), std::size_t(kAtscCurrentDirSize - 1));
  EXPECT_EQ(atscGetCurrentDir(nullptr), 0);
}

TEST_F(RozIniTest, TheEnginesOwnFileComesBeforeTheShippedDefaults) {
  Write("[FreqRsps]\nValue=5\nOther=6\n");
  WriteOwn("[FreqRsps]\nValue=7\n");
  std::int32_t n = -1;
  EXPECT_EQ(atscGetInitLongValue("FreqRsps", "Value", &n, 9), 1);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(atscGetInitLongValue("FreqRsps", "Other", &n, 9), 1);
  EXPECT_EQ(n, 6) << "a key the own file lacks comes from the shipped one";
  EXPECT_EQ(atscGetInitLongValue("FreqRsps", "Missing", &n, 9), 1);
  EXPECT_EQ(n, 9);
}

TEST_F(RozIniTest, ProgramFolderTooLongMeansDefaults) {
  kyrtest::TempDir deep;
  // Two nested names are used because common file systems limit a single name to 255 bytes.
  // Together they push the path past 260 characters, so the 5 in the existing file is not read and
  // the default 9 comes back.
  std::filesystem::path folder = deep.path() / std::string(200, 'f') / std::string(60, 'g');
  std::filesystem::create_directories(folder);
  kyrtest::WriteText(folder / "ROZ.ini", "[FreqRsps]\nValue=5\n");
  setenv("KYR_PROGRAM_DIR", folder.c_str(), 1);
  std::int32_t n = -1;
  EXPECT_EQ(atscGetInitLongValue("FreqRsps", "Value", &n, 9), 1);
  EXPECT_EQ(n, 9);
}

}  // namespace
