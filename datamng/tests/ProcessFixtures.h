#pragma once
// What the datamng tests share once per process: the application log's
// folder and the build's language tables. ctest runs one case per process,
// a whole test program runs them all in one; both must see the same.

#include <lang/language_resource.h>
#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace projecttest {

// The log is one object per process, and its file is opened once, by the
// first test that starts it writing; every test that starts it names this
// folder, so that the others find its lines whichever test came first.
inline std::filesystem::path ProcessLogFolder() {
  static kyrtest::TempDir dir;
  static const bool made = std::filesystem::create_directories(dir / "log");
  (void)made;
  return dir / "log";
}

// The language tables are read from the program folder on first use and
// kept: loaded from the build's folder before the first test, so that a
// test that points the program folder elsewhere and shows a text does not
// leave every later test of the process without texts.
class BuildLanguageTables : public testing::Environment {
 public:
  void SetUp() override { lang::LoadLanguageResource("437", nullptr); }
};
inline testing::Environment* const kBuildLanguageTables = testing::AddGlobalTestEnvironment(new BuildLanguageTables);

}  // namespace projecttest
