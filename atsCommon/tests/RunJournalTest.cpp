// The run journal against a test double of the NC interface calls it
// makes (the process defines them where TUNEIF32 will): what it records
// before a change, when it refuses, and how the journals that gone
// processes left are settled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_run_journal.h"
#include "testsupport/test_support.h"

namespace {

// The NC: servo parameters by (system, axis, name), compensation values by
// (item, offset, axis), program files, and what was written.
struct FakeNc {
  std::map<std::tuple<int, int, std::string>, std::int32_t> params;
  std::map<std::tuple<int, int, int>, std::int32_t> comp;
  std::set<std::string> programs;
  int writes = 0;
};
FakeNc g_nc;

constexpr ATS_HANDLE kHandle = 7;

}  // namespace

extern "C" std::int32_t atsifCommGetParam(ATS_HANDLE, std::int32_t type, char* text) {
  std::strcpy(text, type == 0 ? "TCP" : type == 2 ? "127.0.0.1,683" : "TESTNC");
  return 0;
}
extern "C" std::int32_t atsifGetSVParam(ATS_HANDLE, std::int32_t system, std::int32_t axis, const char* name,
                                        std::int32_t* value) {
  const auto at = g_nc.params.find({system, axis, name});
  if (at == g_nc.params.end()) return 14;
  *value = at->second;
  return 0;
}
extern "C" std::int32_t atsifSetSVParam(ATS_HANDLE, std::int32_t system, std::int32_t axis, const char* name,
                                        std::int32_t value) {
  ++g_nc.writes;
  g_nc.params[{system, axis, name}] = value;
  return 0;
}
extern "C" std::int32_t atsifGetMachineCompValue(ATS_HANDLE, std::int32_t item, std::int32_t offset,
                                                 std::int32_t axis, std::int32_t* value) {
  const auto at = g_nc.comp.find({item, offset, axis});
  if (at == g_nc.comp.end()) return 1;
  *value = at->second;
  return 0;
}
extern "C" std::int32_t atsifSetMachineCompValue(ATS_HANDLE, std::int32_t item, std::int32_t offset,
                                                 std::int32_t axis, std::int32_t value) {
  ++g_nc.writes;
  g_nc.comp[{item, offset, axis}] = value;
  return 0;
}
extern "C" std::int32_t atsifDeleteFile(ATS_HANDLE, const char* name) {
  return g_nc.programs.erase(name) == 1 ? 0 : 20;
}

namespace {

namespace fs = std::filesystem;

class RunJournal : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_STATE_HOME", dir_.path().c_str(), 1);
    g_nc = FakeNc{};
    g_nc.params[{1, 1, "SSF5"}] = 2;
    g_nc.params[{1, 1, "LMC1"}] = 8;
    g_nc.comp[{41, 142, 0}] = 12;
  }

  fs::path Folder() const { return dir_ / "kyrolith"; }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) files.push_back(it->path());
    return files;
  }
  // The journal of this process, renamed as if a process now gone had
  // written it.
  fs::path LeftByAGoneProcess() {
    const auto files = Files();
    EXPECT_EQ(files.size(), 1u);
    if (files.empty()) return {};
    std::string name = files.front().filename().string();
    const auto tail = name.rfind('-', name.rfind('-') - 1);
    const fs::path gone = Folder() / (name.substr(0, tail) + "-999999999-1.journal");
    fs::rename(files.front(), gone);
    return gone;
  }

  kyrtest::ScopedEnv state_{"XDG_STATE_HOME"};
  kyrtest::TempDir dir_;
};

TEST_F(RunJournal, RecordsEachChangeBeforeItAndGoesWithItsLastEntry) {
  // Writing the value before records nothing; each other value is kept once.
  ASSERT_TRUE(tunecmn::JournalParamWrite(kHandle, 1, 1, "SSF5", 2, 2));
  EXPECT_TRUE(Files().empty());
  ASSERT_TRUE(tunecmn::JournalParamWrite(kHandle, 1, 1, "SSF5", 2, 0));
  ASSERT_TRUE(tunecmn::JournalParamWrite(kHandle, 1, 1, "SSF5", 0, 3));
  ASSERT_TRUE(tunecmn::JournalParamWrite(kHandle, 1, 1, "SSF5", 3, 0));
  ASSERT_TRUE(tunecmn::JournalCompWrite(kHandle, 41, 142, 0, 12, 0));
  // Outside a capture no program is recorded.
  ASSERT_TRUE(tunecmn::JournalTestProgram(kHandle, "NCPRG/O1000"));
  tunecmn::CaptureTestPrograms(kHandle, true);
  ASSERT_TRUE(tunecmn::JournalTestProgram(kHandle, "NCPRG/99999996"));
  tunecmn::CaptureTestPrograms(kHandle, false);
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_EQ(kyrtest::ReadText(Files().front()),
            "kyrolith run journal 1\nnc TCP|127.0.0.1,683|TESTNC|\nparam 1 1 SSF5 2 0 3\n"
            "param 0 0 comp:41:142 12 0\nprogram NCPRG/99999996\nend\n");
  // Parameters and compensation values go apart; the file with the last.
  tunecmn::ForgetParamWrites(kHandle);
  EXPECT_EQ(kyrtest::ReadText(Files().front()).find("SSF5"), std::string::npos);
  tunecmn::ForgetCompWrites(kHandle);
  ASSERT_EQ(Files().size(), 1u);
  tunecmn::ForgetTestProgram(kHandle, "NCPRG/99999996");
  EXPECT_TRUE(Files().empty());
  // This process's own journal is never settled by its own start.
  ASSERT_TRUE(tunecmn::JournalParamWrite(kHandle, 1, 1, "SSF5", 2, 0));
  g_nc.params[{1, 1, "SSF5"}] = 0;
  EXPECT_EQ(tunecmn::SettleJournalsOfGoneRuns(kHandle), ATS_OK);
  EXPECT_EQ(g_nc.writes, 0);
  EXPECT_EQ(Files().size(), 1u);
  tunecmn::ForgetParamWrites(kHandle);
}

// A change that cannot be made durable is refused, so that the caller
// writes nothing the journal does not name.
TEST_F(RunJournal, AChangeThatCannotBeMadeDurableIsRefused) {
  kyrtest::WriteText(dir_ / "file", "");
  setenv("XDG_STATE_HOME", (dir_ / "file").c_str(), 1);
  EXPECT_FALSE(tunecmn::JournalParamWrite(kHandle, 1, 1, "SSF5", 2, 0));
  EXPECT_FALSE(tunecmn::JournalCompWrite(kHandle, 41, 142, 0, 12, 0));
  tunecmn::CaptureTestPrograms(kHandle, true);
  EXPECT_FALSE(tunecmn::JournalTestProgram(kHandle, "NCPRG/99999996"));
  tunecmn::CaptureTestPrograms(kHandle, false);
  // A name or path that would break the journal's lines is refused too.
  setenv("XDG_STATE_HOME", dir_.path().c_str(), 1);
  EXPECT_FALSE(tunecmn::JournalParamWrite(kHandle, 1, 1, "SS F5", 2, 0));
  EXPECT_FALSE(tunecmn::JournalParamWrite(kHandle, 1, 1, "comp:41:142", 2, 0));
  EXPECT_TRUE(Files().empty());
}

TEST_F(RunJournal, WhatAGoneProcessLeftIsSettled) {
  struct Case {
    const char* name;
    std::int32_t ssf5, comp;  // the NC's values at the next start
    std::int32_t result;
    bool kept;  // the journal stays
    std::int32_t ssf5After, compAfter;
    bool programLeft;
  };
  const Case cases[] = {
      {"the run's values go back", 3, 0, ATS_OK, false, 2, 12, false},
      {"values already back stay", 2, 12, ATS_OK, false, 2, 12, false},
      {"some back, some not", 2, 0, ATS_OK, false, 2, 12, false},
      {"a value set by hand refuses", 77, 0, ATS_ERR_FAILED, true, 77, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_nc = FakeNc{};
    g_nc.params[{1, 1, "SSF5"}] = 2;
    g_nc.comp[{41, 142, 0}] = 12;
    ASSERT_TRUE(tunecmn::JournalParamWrite(kHandle, 1, 1, "SSF5", 2, 0));
    ASSERT_TRUE(tunecmn::JournalParamWrite(kHandle, 1, 1, "SSF5", 0, 3));
    ASSERT_TRUE(tunecmn::JournalCompWrite(kHandle, 41, 142, 0, 12, 0));
    tunecmn::CaptureTestPrograms(kHandle, true);
    ASSERT_TRUE(tunecmn::JournalTestProgram(kHandle, "NCPRG/99999996"));
    tunecmn::CaptureTestPrograms(kHandle, false);
    const fs::path left = LeftByAGoneProcess();
    // What this process keeps in memory is another run's now.
    tunecmn::ForgetParamWrites(kHandle);
    tunecmn::ForgetCompWrites(kHandle);
    tunecmn::ForgetTestProgram(kHandle, "NCPRG/99999996");
    g_nc.params[{1, 1, "SSF5"}] = c.ssf5;
    g_nc.comp[{41, 142, 0}] = c.comp;
    g_nc.programs = {"NCPRG/99999996", "NCPRG/O1000"};
    g_nc.writes = 0;

    EXPECT_EQ(tunecmn::SettleJournalsOfGoneRuns(kHandle), c.result);
    EXPECT_EQ((g_nc.params[{1, 1, "SSF5"}]), c.ssf5After);
    EXPECT_EQ((g_nc.comp[{41, 142, 0}]), c.compAfter);
    EXPECT_EQ(g_nc.programs.count("NCPRG/99999996"), c.programLeft ? 1u : 0u);
    EXPECT_EQ(g_nc.programs.count("NCPRG/O1000"), 1u);
    EXPECT_EQ(fs::exists(left), c.kept);
    if (c.kept) {
      EXPECT_EQ(g_nc.writes, 0);
      fs::remove(left);
    }
  }
}

TEST_F(RunJournal, ADamagedJournalIsSetAsideAndNeverRead) {
  fs::create_directories(Folder());
  ASSERT_TRUE(tunecmn::JournalParamWrite(kHandle, 1, 1, "SSF5", 2, 0));
  const fs::path left = LeftByAGoneProcess();
  tunecmn::ForgetParamWrites(kHandle);
  const char* const damaged[] = {
      "kyrolith run journal 1\nnc TCP|127.0.0.1,683|TESTNC|\nparam 1 1 SSF5 2\nend\n",       // no value written
      "kyrolith run journal 1\nnc TCP|127.0.0.1,683|TESTNC|\nparam 1 1 SSF5 2 99999999999\nend\n",
      "kyrolith run journal 1\nnc TCP|127.0.0.1,683|TESTNC|\nparam 1 1 SSF5 2 0\n",           // cut short
      "kyrolith run journal 1\nnc TCP|127.0.0.1,683|TESTNC|\nprogram\nend\n",
      "kyrolith run journal 2\nnc TCP|127.0.0.1,683|TESTNC|\nend\n",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    kyrtest::WriteText(left, text);
    g_nc.params[{1, 1, "SSF5"}] = 0;
    g_nc.writes = 0;
    EXPECT_EQ(tunecmn::SettleJournalsOfGoneRuns(kHandle), ATS_OK);
    EXPECT_EQ(g_nc.writes, 0);
    EXPECT_FALSE(fs::exists(left));
    std::size_t aside = 0;
    for (const fs::path& f : Files()) {
      aside += f.filename().string().find(".damaged-") != std::string::npos;
      fs::remove(f);
    }
    EXPECT_EQ(aside, 1u);
  }
}

}  // namespace
