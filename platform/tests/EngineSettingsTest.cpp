// The engine's ROZ.ini under the fixed root first, the shipped one beside
// the programs for what the first does not hold.
#include "platform/engine_settings.h"

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

TEST(EngineSettings, OwnFileFirstThenTheShippedDefaults) {
  const kyrtest::ScopedEnv root("KYR_ROOT"), program("KYR_PROGRAM_DIR");
  kyrtest::TempDir dir;
  setenv("KYR_ROOT", (dir.path() / "root").c_str(), 1);
  setenv("KYR_PROGRAM_DIR", (dir.path() / "bin").c_str(), 1);
  fs::create_directories(dir.path() / "root" / "KYR2");
  fs::create_directories(dir.path() / "bin");
  EXPECT_EQ(platform::EngineSettingsFile(), dir.path() / "root" / "KYR2" / "ROZ.ini");
  EXPECT_EQ(platform::ShippedEngineSettingsFile(), dir.path() / "bin" / "ROZ.ini");

  // Neither file: the default.
  EXPECT_EQ(platform::ReadEngineSetting("A", "x", "none"), "none");
  kyrtest::WriteText(dir.path() / "bin" / "ROZ.ini", "[A]\nx=shipped\ny=shipped y\nempty=shipped\n");
  kyrtest::WriteText(dir.path() / "root" / "KYR2" / "ROZ.ini", "[a]\nX=own\nempty=\n[B]\ny=elsewhere\n");
  const struct {
    const char* key;
    const char* value;
  } cases[] = {{"x", "own"},             // the engine's file holds it (names without case)
               {"y", "shipped y"},       // only the shipped file does
               {"empty", ""},            // an empty value still counts as held
               {"z", "none"}};           // neither
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ReadEngineSetting("A", c.key, "none"), c.value) << c.key;
    char buffer[8] = {};
    platform::GetEngineSetting("A", c.key, "none", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), std::string(c.value).substr(0, 7)) << c.key;
  }
}

}  // namespace
