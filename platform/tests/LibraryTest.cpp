/*
 * Checks the Windows-style library calls of platform against a real shared library. The fixture
 * copies the test module into a temporary folder and points KYR_PROGRAM_DIR at it, so the loads
 * work on a folder the test controls. A name becomes a handle, the handle gives the address of an
 * export, and the handle is freed last. A refused load must give a null handle and leave a text in
 * LastLibraryError.
 */
#include "platform/library.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "testsupport/test_support.h"

namespace fs = std::filesystem;

namespace {

// A program folder of its own, holding a copy of the test module.
class LibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(KYR_TEST_MODULE_FILE, folder_ / "libKyrTestModule.so");
    setenv("KYR_PROGRAM_DIR", folder_.path().c_str(), 1);
  }
  kyrtest::TempDir folder_;
  kyrtest::TempDir elsewhere_;
  // Declared last, so it is constructed before SetUp changes the variable and destroyed before the
  // two folders.
  kyrtest::ScopedEnv programDir_{"KYR_PROGRAM_DIR"};
};

using AnswerFunction = int (*)();

TEST_F(LibraryTest, LoadsByWindowsNameWithoutRegardToCase) {
  // Another extension, another case, no extension and the real file name must lead to the same
  // file.
  for (const char* name : {"KyrTestModule.dll", "kyrtestmodule.DLL", "KYRTESTMODULE", "libKyrTestModule.so"}) {
    platform::HMODULE module = platform::LoadLibrary(name);
    ASSERT_NE(module, nullptr) << name << ": " << platform::LastLibraryError();
    auto answer = reinterpret_cast<AnswerFunction>(platform::GetProcAddress(module, "KyrTestModuleAnswer"));
    ASSERT_NE(answer, nullptr) << name;
    EXPECT_EQ(answer(), 42) << name;
    EXPECT_EQ(platform::GetProcAddress(module, "NoSuchExport"), nullptr);
    EXPECT_TRUE(platform::FreeLibrary(module));
  }
}

TEST_F(LibraryTest, RefusesNamesOutsideTheProgramFolder) {
  // The same library is really there, just not in the program folder.
  fs::copy_file(KYR_TEST_MODULE_FILE, elsewhere_ / "libOutside.so");
  const std::string outside = (elsewhere_ / "libOutside.so").string();
  const std::string climbing = "../" + elsewhere_.path().filename().string() + "/Outside.dll";
  // The last name has no path at all and fails because libOutside.so lies in elsewhere_, not in
  // the program folder.
  for (const std::string& name : {outside, climbing, std::string("..\\Outside.dll"), std::string("sub/KyrTestModule"),
                                  std::string("C:\\bin\\KyrTestModule.dll"), std::string(""), std::string(".."),
                                  std::string("Outside.dll")}) {
    EXPECT_EQ(platform::LoadLibrary(name), nullptr) << name;
    EXPECT_FALSE(platform::LastLibraryError().empty()) << name;
  }
}

// Asking for a loaded library never loads it: nothing before the first
// load, the loaded copy while one handle holds it, nothing after its last.
TEST_F(LibraryTest, ALoadedLibraryIsFoundOnlyWhileLoaded) {
  EXPECT_EQ(platform::GetLoadedLibrary("KyrTestModule"), nullptr);
  EXPECT_EQ(platform::GetLoadedLibrary("KyrTestModule"), nullptr) << "the first ask loaded it";
  platform::HMODULE loaded = platform::LoadLibrary("KyrTestModule");
  ASSERT_NE(loaded, nullptr) << platform::LastLibraryError();
  platform::HMODULE found = platform::GetLoadedLibrary("kyrtestmodule.dll");
  ASSERT_NE(found, nullptr) << platform::LastLibraryError();
  auto answer = reinterpret_cast<AnswerFunction>(platform::GetProcAddress(found, "KyrTestModuleAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // The handle from GetLoadedLibrary is freed on its own, besides the one from LoadLibrary; the
  // lookup below finds nothing once both are gone.
  EXPECT_TRUE(platform::FreeLibrary(found));
  EXPECT_TRUE(platform::FreeLibrary(loaded));
  EXPECT_EQ(platform::GetLoadedLibrary("KyrTestModule"), nullptr);
}

TEST_F(LibraryTest, NullHandlesAreRefused) {
  EXPECT_EQ(platform::GetProcAddress(nullptr, "KyrTestModuleAnswer"), nullptr);
  EXPECT_FALSE(platform::FreeLibrary(nullptr));
}

}  // namespace
