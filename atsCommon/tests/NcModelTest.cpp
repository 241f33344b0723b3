// The NC model table and its four queries.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "atsCommon/atsc_settings.h"
#include "nc_models.h"
#include "testsupport/test_support.h"

namespace {

TEST(NcModels, TableRows) {
  auto models = tunecmn::NcModels();
  // An ASSERT, because the lines below index the table and would read past the end of a shorter
  // one.
  ASSERT_EQ(models.size(), 38u);
  EXPECT_EQ(models.front().code, 1002);
  EXPECT_EQ(models[15].code, 2028);  // last row of the first column
  EXPECT_EQ(models.back().code, 2029);
  // At most 31 characters, so each name fits with its terminator in the 32-byte buffer that the
  // test ByCode passes.
  for (const auto& m : models) EXPECT_LT(std::strlen(m.name), 32u) << m.code;
}

struct TypeCase {
  const char* name;
  std::int32_t family;
};
// The whole name must match, case included: "zk500w" and the bare prefix "ZK3" find nothing. An
// unknown name is still a successful call, with family -1.
const TypeCase kTypes[] = {
    {"ZK500W", 2}, {"zk500w", -1}, {"YQ30", 1}, {"ZK5VY", 3}, {"HQB5-MU043", 3}, {"ZK300", 0}, {"ZK3", -1}, {"", -1},
};

TEST(NcModels, FamilyByName) {
  for (const auto& c : kTypes) {
    // 99 is no expected family, so a -1 afterwards was written by the call.
    std::int32_t family = 99;
    EXPECT_EQ(atscGetNcType(c.name, &family), 0) << c.name;
    EXPECT_EQ(family, c.family) << c.name;
  }
  std::int32_t family = 0;
  EXPECT_EQ(atscGetNcType(nullptr, &family), 4);
  EXPECT_EQ(atscGetNcType("ZK50", nullptr), 4);
}

struct CodeCase {
  std::int32_t code;
  const char* name;
  std::int32_t kind;
  char maker;
};
// 2005 and 2028 share a name but differ in kind and maker, so these queries must go by code. An
// unknown code also returns 0, with an empty name, kind -1 and a null maker.
const CodeCase kCodes[] = {
    {2005, "ZK500W", 19, '\0'}, {2028, "ZK500W", -1, 'C'}, {1003, "ZK300", 10, '\0'}, {1002, "ZK300BM", 15, 'M'},
    {2061, "ZK5VY", -1, 'Y'},   {9999, "", -1, '\0'},      {0, "", -1, '\0'},
};

TEST(NcModels, ByCode) {
  for (const auto& c : kCodes) {
    char name[32];
    std::int32_t kind = 99;
    char maker = '?';
    EXPECT_EQ(atscGetNCName(c.code, name, sizeof name), 0) << c.code;
    EXPECT_STREQ(name, c.name) << c.code;
    EXPECT_EQ(atscGetNCSysVerType(c.code, &kind), 0);
    EXPECT_EQ(kind, c.kind) << c.code;
    EXPECT_EQ(atscGetNCMakerCode(c.code, &maker), 0);
    EXPECT_EQ(maker, c.maker) << c.code;
  }
}

TEST(NcModels, NameBufferSize) {
  // Left uninitialised: the empty string expected after the refused call must come from the call
  // itself. The name has 13 characters, so 14 bytes with its terminator is the smallest size that
  // works.
  char name[16];
  EXPECT_EQ(atscGetNCName(2011, name, 13), 6);  // "HQB5-MA/MU041" needs 14
  EXPECT_STREQ(name, "");
  EXPECT_EQ(atscGetNCName(2011, name, 14), 0);
  EXPECT_STREQ(name, "HQB5-MA/MU041");
  EXPECT_EQ(atscGetNCName(2011, nullptr, 14), 4);
  std::int32_t kind = 0;
  char maker = 0;
  EXPECT_EQ(atscGetNCSysVerType(2011, nullptr), 4);
  EXPECT_EQ(atscGetNCMakerCode(2011, nullptr), 4);
  (void)kind;
  (void)maker;
}

// The value of a [Machine] key of a machine description (keys are unique there).
std::string MachineValue(const std::filesystem::path& file, const std::string& key) {
  std::ifstream in(file);
  // The first line starting with the key and "=" wins, so "Family" does not match a longer key. A
  // missing key or an unreadable file gives an empty string.
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

// The simulated NC's ZK machines name a model of their family in their
// identity text (ModelText, characters 4-7), as the engine reads it.
TEST(NcModels, TheSimulatedZkMachinesNameAModelOfTheirFamily) {
  // Machines whose family is not listed here are skipped, not failed.
  const std::map<std::string, std::int32_t> families = {{"ZK3", 0}, {"ZK5", 2}, {"ZK5Y", 3}};
  int machines = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kyrtest::SourceDir() / "resources/machines")) {
    if (entry.path().extension() != ".ini") continue;
    const auto family = families.find(MachineValue(entry.path(), "Family"));
    if (family == families.end()) continue;
    ++machines;
    const std::string text = MachineValue(entry.path(), "ModelText");
    // A text that is too short becomes an empty code, which passes the digit check and is caught
    // by the next one. Both must come before std::stoi, which throws on text without a number.
    const std::string code = text.size() >= 8 ? text.substr(4, 4) : "";
    ASSERT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << entry.path() << ": " << text;
    ASSERT_FALSE(code.empty()) << entry.path() << ": " << text;
    const tunecmn::NcModel* model = nullptr;
    // The first row with the code is kept, should there be more than one.
    for (const auto& m : tunecmn::NcModels())
      if (m.code == std::stoi(code) && !model) model = &m;
    ASSERT_NE(model, nullptr) << entry.path() << ": " << text;
    EXPECT_EQ(model->family, family->second) << entry.path() << ": " << text;
  }
  // Without this the test would pass even if no machine had been compared.
  EXPECT_GE(machines, 2) << "the demo and the layout machine";
}

}  // namespace
