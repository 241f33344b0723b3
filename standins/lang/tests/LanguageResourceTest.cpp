// Loading a language with English behind it, its errors, and reloads.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "lang/language_resource.h"
#include "testsupport/test_support.h"

namespace {

// Binary mode keeps the line ends as given. The temporary stream closes at the end of the
// statement, so the file is complete before a test loads it.
void WriteTable(const kyrtest::TempDir& dir, const std::string& code_page, const std::string& text) {
  std::ofstream(dir / (lang::TableStem(code_page) + ".txt"), std::ios::binary) << text;
}

// A folder with a small English table and a Japanese one that translates
// only part of it.
class TwoTables : public ::testing::Test {
 protected:
  // Strings 1 and 3 exist only in English, 2 in both tables and 4 only in Japanese, so each number
  // shows a different path of the look-up.
  void SetUp() override {
    WriteTable(dir_, "437", "1\tOne\n2\tTwo\n3\tThree\n");
    WriteTable(dir_, "932", "# partial\n2\tNi\n4\tShi\n");
  }
  kyrtest::TempDir dir_;
};

TEST_F(TwoTables, FallsBackToEnglishPerString) {
  lang::LanguageResource resource(dir_.path());
  std::string error;
  ASSERT_TRUE(resource.Load("932", &error)) << error;
  EXPECT_EQ(resource.LanguageId(), 17);

  // 5 and 0 are in neither table: Get then gives an empty text, and Has is what tells that the
  // number is missing.
  struct Expect { std::uint32_t number; const char* text; bool has; };
  const Expect expected[] = {
      {1, "One", true}, {2, "Ni", true}, {3, "Three", true}, {4, "Shi", true}, {5, "", false}, {0, "", false},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(resource.Get(e.number), e.text) << e.number;
    EXPECT_EQ(resource.Has(e.number), e.has) << e.number;
  }
}

TEST_F(TwoTables, LanguageIdAndEmptyCodeSelectTables) {
  lang::LanguageResource resource(dir_.path());
  std::string error;
  ASSERT_TRUE(resource.Load("17", &error)) << error;
  EXPECT_EQ(resource.Get(2), "Ni");
  // The empty code means English. String 4 must vanish with the switch, since only the Japanese
  // table has it.
  ASSERT_TRUE(resource.Load("", &error)) << error;
  EXPECT_EQ(resource.LanguageId(), 9);
  EXPECT_EQ(resource.Get(2), "Two");
  EXPECT_FALSE(resource.Has(4));
}

TEST_F(TwoTables, MissingTableIsAClearErrorAndKeepsTheLoadedLanguage) {
  lang::LanguageResource resource(dir_.path());
  std::string error;
  ASSERT_TRUE(resource.Load("932", &error)) << error;

  // The folder has no table for 949. The resource must come out of the failed load as it went in,
  // still Japanese.
  EXPECT_FALSE(resource.Load("949", &error));
  const std::string expected_start = "Load DLL error:KYR2ViewDataResource_949";
  // rfind with position 0 can match only at the start, so a result of 0 means that the error
  // begins with this text.
  EXPECT_EQ(error.rfind(expected_start, 0), 0u) << error;
  EXPECT_NE(error.find((dir_ / "KYR2ViewDataResource_949.txt").string()), std::string::npos) << error;

  EXPECT_EQ(resource.LanguageId(), 17);
  EXPECT_EQ(resource.Get(2), "Ni");
}

TEST_F(TwoTables, BrokenTableOrUnknownCodeIsRefused) {
  WriteTable(dir_, "936", "2\tA\n2\tB\n");
  lang::LanguageResource resource(dir_.path());
  std::string error;

  EXPECT_FALSE(resource.Load("936", &error));
  EXPECT_EQ(error.rfind("Load DLL error:KYR2ViewDataResource_936: ", 0), 0u) << error;
  EXPECT_NE(error.find("_936.txt:2: duplicate string number 2"), std::string::npos) << error;

  EXPECT_FALSE(resource.Load("1252", &error));
  EXPECT_EQ(error, "Load DLL error:KYR2ViewDataResource_1252 (unknown language code)");
  // A code with path parts is refused like any unknown one, and the message must not carry its
  // slashes.
  EXPECT_FALSE(resource.Load("../../etc/x", &error));
  EXPECT_EQ(error.find('/'), std::string::npos) << error;
}

TEST(LanguageResource, RefusesALanguageWithoutEnglish) {
  kyrtest::TempDir dir;
  WriteTable(dir, "932", "2\tNi\n");
  lang::LanguageResource resource(dir.path());
  std::string error;
  // The Japanese table itself is good; the error names 437 because the English table behind it is
  // missing.
  EXPECT_FALSE(resource.Load("932", &error));
  EXPECT_EQ(error.rfind("Load DLL error:KYR2ViewDataResource_437", 0), 0u) << error;
  EXPECT_EQ(resource.Get(2), "");  // nothing was swapped in
}

TEST_F(TwoTables, BeforeAnyLoadEnglishIsReadOnFirstUse) {
  // No Load call here: the queries themselves must bring in the English table.
  lang::LanguageResource resource(dir_.path());
  EXPECT_EQ(resource.LanguageId(), 9);
  EXPECT_EQ(resource.Get(3), "Three");
  EXPECT_FALSE(resource.Has(4));
}

TEST(LanguageResource, BeforeAnyLoadWithoutTablesTextsAreEmpty) {
  kyrtest::TempDir dir;
  lang::LanguageResource resource(dir.path());
  EXPECT_EQ(resource.Get(1), "");
  EXPECT_FALSE(resource.Has(1));
  EXPECT_EQ(resource.LanguageId(), 9);
}

// Readers running during reloads see one whole language or the other.
TEST_F(TwoTables, ReloadIsAtomicForReaders) {
  lang::LanguageResource resource(dir_.path());
  std::string error;
  ASSERT_TRUE(resource.Load("932", &error)) << error;

  // Counts texts that belong to neither language. String 2 may read "Ni" or "Two", but string 1
  // must be "One" throughout, since Japanese falls back to English for it; an empty text would
  // betray a half-done swap.
  std::atomic<bool> stop{false};
  std::atomic<int> mixed{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        const std::string two = resource.Get(2);
        if (two != "Ni" && two != "Two") ++mixed;
        if (resource.Get(1) != "One") ++mixed;
      }
    });
  }
  // Starts from Japanese and loads 437 for even i and 932 for odd i, so each of the 200 loads
  // changes the language under the readers.
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(resource.Load(i % 2 ? "932" : "437", &error)) << error;
  }
  // Must come before the joins, as the readers loop until they see it.
  stop = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(mixed, 0);
}

// The process-wide resource reads the program folder's tables.
TEST(ProcessLanguageResource, LoadsFromTheProgramFolder) {
  kyrtest::TempDir dir;
  std::filesystem::create_directory(dir / "lang");
  std::ofstream(dir / "lang" / "KYR2ViewDataResource_437.txt") << "1\tOne\n2\tTwo\n";
  std::ofstream(dir / "lang" / "KYR2ViewDataResource_950.txt") << "2\tEr\n";
  // Copied into a string at once, because the pointer from getenv may not survive the setenv
  // below.
  const std::string saved = std::getenv("KYR_PROGRAM_DIR") ? std::getenv("KYR_PROGRAM_DIR") : "";
  setenv("KYR_PROGRAM_DIR", dir.path().c_str(), 1);

  std::string error;
  // These checks are EXPECT rather than ASSERT, so a failure still reaches the setenv that
  // restores the variable at the end.
  EXPECT_TRUE(lang::LoadLanguageResource("31748", &error)) << error;
  EXPECT_EQ(lang::CurrentLanguageId(), 31748);
  EXPECT_EQ(lang::LoadString(2), "Er");
  EXPECT_EQ(lang::LoadString(1), "One");
  EXPECT_TRUE(lang::HasString(1));
  EXPECT_FALSE(lang::HasString(3));

  // This folder has no 932 table; the refused load must leave the 950 texts in use, as the next
  // look-up shows.
  EXPECT_FALSE(lang::LoadLanguageResource("932", &error));
  EXPECT_EQ(error.rfind("Load DLL error:KYR2ViewDataResource_932 (looked for " + (dir / "lang").string(), 0), 0u)
      << error;
  EXPECT_EQ(lang::LoadString(2), "Er");

  // The temporary folder goes away with this test, so the variable must not go on pointing to it.
  setenv("KYR_PROGRAM_DIR", saved.c_str(), 1);
}

}  // namespace
