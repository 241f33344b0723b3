#include "platform/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "testsupport/test_support.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears environment variables for one test and puts them back after.
class EnvGuard {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct FolderCase {
  const char* what;
  std::vector<std::pair<const char*, const char*>> env;
  fs::path (*folder)();
  const char* expected;
};

TEST(Folders, EnvironmentDecidesEachFolder) {
  const FolderCase cases[] = {
      {"program override", {{"KYR_PROGRAM_DIR", "/opt/kyr/bin"}}, platform::ProgramFolder, "/opt/kyr/bin"},
      {"data from XDG", {{"XDG_DATA_HOME", "/x/data"}}, platform::DataFolder, "/x/data/kyrolith"},
      {"data default", {{"XDG_DATA_HOME", nullptr}, {"HOME", "/home/u"}}, platform::DataFolder,
       "/home/u/.local/share/kyrolith"},
      {"relative XDG ignored", {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/u"}}, platform::DataFolder,
       "/home/u/.local/share/kyrolith"},
      {"config from XDG", {{"XDG_CONFIG_HOME", "/x/cfg"}}, platform::ConfigFolder, "/x/cfg/kyrolith"},
      {"config default", {{"XDG_CONFIG_HOME", nullptr}, {"HOME", "/home/u"}}, platform::ConfigFolder,
       "/home/u/.config/kyrolith"},
      {"documents from XDG", {{"XDG_DOCUMENTS_DIR", "/x/docs"}}, platform::DocumentsFolder, "/x/docs"},
      {"documents default", {{"XDG_DOCUMENTS_DIR", nullptr}, {"HOME", "/home/u"}}, platform::DocumentsFolder,
       "/home/u/Documents"},
      {"root override", {{"KYR_ROOT", "/srv/kvocnc"}}, platform::FixedRootFolder, "/srv/kvocnc"},
      {"root default", {{"KYR_ROOT", nullptr}, {"XDG_DATA_HOME", "/x/data"}}, platform::FixedRootFolder,
       "/x/data/kyrolith/KVOCNC"},
  };
  for (const auto& c : cases) {
    EnvGuard env;
    for (const auto& [name, value] : c.env) env.Set(name, value);
    EXPECT_EQ(c.folder(), fs::path(c.expected)) << c.what;
  }
}

TEST(Folders, ProgramFolderWithoutOverrideIsTheExecutablesFolder) {
  EnvGuard env;
  env.Set("KYR_PROGRAM_DIR", nullptr);
  EXPECT_EQ(platform::ProgramFolder(), fs::read_symlink("/proc/self/exe").parent_path());
}

TEST(Folders, PrivateTempFolderIsOursAlone) {
  fs::path folder = platform::PrivateTempFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(platform::PrivateTempFolder(), folder);
  struct stat info {};
  ASSERT_EQ(lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, getuid());
}

TEST(Folders, TempFilesAreNewAndPrivate) {
  auto first = platform::CreateTempFile("log-");
  auto second = platform::CreateTempFile("log-");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->path, second->path);
  EXPECT_EQ(first->path.parent_path(), platform::PrivateTempFolder());
  EXPECT_EQ(first->path.filename().string().rfind("log-", 0), 0u);
  struct stat info {};
  ASSERT_EQ(fstat(first->fd, &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  close(first->fd);
  close(second->fd);
  EXPECT_FALSE(platform::CreateTempFile("../escape-"));
}

// A static object made before the folder's first use is destroyed after it
// at exit and may still ask for the folder then (the engine's connection
// removes its files as it closes). It gets the same path as before, and the
// folder is gone once the process has ended.
void UseTheFolderFromALateDestructor() {
  struct Late {
    fs::path seen;
    ~Late() {
      try {
        if (platform::PrivateTempFolder() != seen) _exit(3);
      } catch (...) {
        _exit(4);
      }
    }
  };
  static Late late;
  late.seen = platform::PrivateTempFolder();
  if (late.seen.empty()) _exit(2);
  std::exit(0);
}

TEST(Folders, PrivateTempFolderOutlivesStaticsAndIsRemovedAtExit) {
  const kyrtest::TempDir base;
  {
    EnvGuard env;
    env.Set("TMPDIR", base.path().c_str());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(UseTheFolderFromALateDestructor(), testing::ExitedWithCode(0), "");
  }
  EXPECT_TRUE(fs::is_empty(base.path())) << "the private folder was left behind";
}

// A private folder that has gone (a cleaner of /tmp took it, or the TMPDIR
// it lay in was removed) is made anew at the next use, under TMPDIR as it
// stands then; a stand-in at its path that is not a 0700 folder is not taken.
void UseTheFolderAfterItWent(const fs::path& first, const fs::path& second) {
  setenv("TMPDIR", first.c_str(), 1);
  const fs::path gone = platform::PrivateTempFolder();
  bool right = gone.parent_path() == first;
  fs::remove_all(first);
  setenv("TMPDIR", second.c_str(), 1);
  const auto file = platform::CreateTempFile("after-");
  right = right && file && file->path.parent_path().parent_path() == second;
  if (file) close(file->fd);
  const fs::path made = platform::PrivateTempFolder();
  fs::remove_all(made);
  fs::create_directory(made);
  chmod(made.c_str(), 0755);
  const fs::path next = platform::PrivateTempFolder();
  right = right && next != made && next.parent_path() == second;
  fs::remove_all(second);  // exit leaves the test's folders to nobody
  std::exit(right ? 0 : 3);
}

TEST(Folders, APrivateFolderThatWentIsMadeAgain) {
  const kyrtest::TempDir first, second;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(UseTheFolderAfterItWent(first.path(), second.path()), testing::ExitedWithCode(0), "");
}

// This process's start time as /proc gives it (field 22 of its stat line).
std::string OwnStartTime() {
  const std::string stat = kyrtest::ReadText("/proc/self/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int number = 3; number <= 22 && fields >> field; ++number) {
  }
  return field;
}

// The first private folder a process makes removes those of processes that
// ended without removing theirs (by the PID and start time in their owner
// file), and leaves a running owner's folder and one without an owner file.
void MakeTheFolderAmongOthers(const fs::path& base) {
  const fs::path own = platform::PrivateTempFolder();
  const bool right = !fs::exists(base / "kyrolith-dead") && !fs::exists(base / "kyrolith-reused") &&
                     fs::exists(base / "kyrolith-live") && fs::exists(base / "kyrolith-making") &&
                     kyrtest::ReadText(own / "owner").rfind(std::to_string(getpid()) + " ", 0) == 0;
  std::exit(right ? 0 : 3);
}

TEST(Folders, TheFolderOfAKilledProcessIsRemovedByTheNextOne) {
  const kyrtest::TempDir base;
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const struct {
    const char* name;
    std::string owner;
  } folders[] = {{"kyrolith-dead", std::to_string(gone) + " 12345\n"},
                 {"kyrolith-reused", std::to_string(getpid()) + " 1\n"},
                 {"kyrolith-live", std::to_string(getpid()) + " " + OwnStartTime() + "\n"},
                 {"kyrolith-making", ""}};
  for (const auto& f : folders) {
    fs::create_directory(base / f.name);
    if (!f.owner.empty()) kyrtest::WriteText(base / f.name / "owner", f.owner);
  }
  EnvGuard env;
  env.Set("TMPDIR", base.path().c_str());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(MakeTheFolderAmongOthers(base.path()), testing::ExitedWithCode(0), "");
}

}  // namespace
