// The main program (offscreen) and projtool as a user runs them from an
// installed, read-only program folder: every file they make (the user's
// configuration, the data base, the UTF-8 copy, the tree state, logs) goes
// to the user's folders, and the program folder stays as it was.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "testsupport/test_support.h"

namespace {

namespace fs = std::filesystem;

// Every entry below the folder (links not followed) with its kind, size and
// modification time: what a write, a new file or a removed one changes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat st {};
    lstat(entry.path().c_str(), &st);
    entries[fs::relative(entry.path(), folder).string()] =
        std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
        std::to_string(st.st_mtim.tv_nsec);
  }
  return entries;
}

class ReadOnlyProgramFolder : public testing::Test {
 protected:
  void SetUp() override {
    chmod(dir_.path().c_str(), 0700);
    for (const char* folder : {"config", "data", "root", "registry", "run", "tmp"}) fs::create_directories(dir_ / folder);
    chmod((dir_ / "run").c_str(), 0700);
    program_ = kyrtest::LinkedProgramFolder(dir_ / "bin", {});
    programDir_.emplace("KYR_PROGRAM_DIR", program_.string());
    ASSERT_TRUE(fs::exists(program_ / "KYR2Config.ini")) << "the shipped configuration";
    chmod(program_.c_str(), 0555);
  }
  void TearDown() override { chmod(program_.c_str(), 0755); }

  kyrtest::TempDir dir_;
  fs::path program_;
  std::optional<kyrtest::ScopedEnv> programDir_;
  kyrtest::ScopedEnv config_{"XDG_CONFIG_HOME", (dir_ / "config").string()}, data_{"XDG_DATA_HOME", (dir_ / "data").string()},
      root_{"KYR_ROOT", (dir_ / "root").string()}, registry_{"KYR_REGISTRY_DIR", (dir_ / "registry").string()},
      runtime_{"XDG_RUNTIME_DIR", (dir_ / "run").string()}, tmp_{"TMPDIR", (dir_ / "tmp").string()},
      space_{"KYR_IPC_NAMESPACE", kyrtest::UniqueName("progfolder")}, platform_{"QT_QPA_PLATFORM", "offscreen"};
};

TEST_F(ReadOnlyProgramFolder, KYR2MainAndProjtoolWriteNothingThere) {
  const auto before = Snapshot(program_);
  const fs::path shot = dir_ / "main.png";
  const auto main = kyrtest::RunProcess({KYR_MAIN_PROGRAM, "--screenshot", shot.string()});
  EXPECT_EQ(main.exit_code, 0) << main.output;
  EXPECT_TRUE(fs::is_regular_file(shot)) << main.output;
  const std::string project = (dir_ / "p.kyr").string();
  for (const std::vector<std::string>& args : {std::vector<std::string>{"new", project, "--nc-axes", "3"},
                                              {"addnode", project, "--type", "101"},
                                              {"ls", project}}) {
    std::vector<std::string> argv{KYR_PROJTOOL_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto run = kyrtest::RunProcess(argv);
    EXPECT_EQ(run.exit_code, 0) << args[0] << ": " << run.output;
  }
  const auto after = Snapshot(program_);
  for (const auto& [name, state] : after) {
    const auto was = before.find(name);
    EXPECT_TRUE(was != before.end() && was->second == state) << "written into the program folder: " << name;
  }
  for (const auto& [name, state] : before) EXPECT_TRUE(after.count(name)) << "removed from the program folder: " << name;
  // What the programs keep went to the user's folders.
  EXPECT_TRUE(fs::is_regular_file(dir_ / "config/kyrolith/KYR2Config.ini"));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "config/kyrolith/KYR2.db"));
}

}  // namespace
