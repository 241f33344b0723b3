// main() of every test executable. It points the folders of the suite into
// the build tree before any test runs, unless the caller has set them, so
// that tests never read or write the user's own data, configuration or
// registry stores, and the program folder is the one of this build.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

void SetDefault(const char* name, const std::string& value) { setenv(name, value.c_str(), 0); }

}  // namespace

int main(int argc, char** argv) {
  const std::string home = KYR_TEST_HOME;
  SetDefault("KYR_PROGRAM_DIR", KYR_TEST_PROGRAM_DIR);
  SetDefault("KYR_SOURCE_DIR", KYR_TEST_SOURCE_DIR);
  SetDefault("XDG_DATA_HOME", home + "/data");
  SetDefault("XDG_CONFIG_HOME", home + "/config");
  SetDefault("KYR_REGISTRY_DIR", home + "/registry");
  SetDefault("KYR_ROOT", home + "/data/kyrolith/KVOCNC");
  SetDefault("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
