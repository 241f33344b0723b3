// A label's run leaves /dev/shm, TMPDIR and the runtime folder as it found
// them: every test, fixture and helper process (kyr-ncsim among them) removes
// its folders and named objects on its way out. The check runs ctest on
// each label with a private TMPDIR and XDG_RUNTIME_DIR and a run tag in the
// names of its named objects, so that runs of other builds on the same
// machine are never counted.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "abandoned.h"
#include "testsupport/test_support.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    names.insert(it->path().filename().string());
  return names;
}

// Everything below `folder`, folders with a trailing "/".
std::vector<std::string> Tree(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    names.push_back(fs::relative(it->path(), folder, ec).string() + (it->is_directory(ec) ? "/" : ""));
  }
  return names;
}

// The labels whose tests start helper processes and make named objects.
const char* const kLabels[] = {"nclink", "devhub", "xnctcp", "kvosmem", "ncif-frame-atsif", "tools-ncif-frame-atsif",
                                   "ncif-yq30-atsif", "tools-ncif-yq30", "ncif-info-atsif",
                                   "ncif-smpsetup-atsif", "ncif-smprun-atsif", "tools-ncif-smprun", "modalsink"};

TEST(Leftovers, ALabelsRunLeavesSharedMemoryAndTemporaryFoldersAsFound) {
  for (const char* label : kLabels) {
    SCOPED_TRACE(label);
    kyrtest::TempDir dir;
    const fs::path tmp = dir / "tmp";
    const fs::path runtime = dir / "run";
    fs::create_directories(tmp);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const std::string tag = kyrtest::UniqueName(std::string("leftovers-") + label);
    const std::string shm_head = "kyr-" + std::to_string(geteuid()) + "-";
    const std::set<std::string> shm_before = Entries("/dev/shm");

    kyrtest::ProcessResult run;
    {
      kyrtest::ScopedEnv tmpdir("TMPDIR", tmp.string());
      kyrtest::ScopedEnv runtime_dir("XDG_RUNTIME_DIR", runtime.string());
      kyrtest::ScopedEnv ipc("KYR_IPC_NAMESPACE", tag);
      kyrtest::ScopedEnv run_tag("KYR_TEST_RUN_TAG", tag);
      run = kyrtest::RunProcess({KYR_CTEST_PROGRAM, "--test-dir", KYR_BUILD_DIR, "-L", std::string("^") + label + "$",
                                 "-j3", "--output-on-failure"});
    }
    EXPECT_EQ(run.exit_code, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);

    EXPECT_EQ(Tree(tmp), std::vector<std::string>{}) << "left in TMPDIR";
    // The platform layer keeps its folder of lock files; the locks go with their objects.
    std::vector<std::string> runtime_left = Tree(runtime);
    std::erase(runtime_left, "kyrolith-ipc/");
    EXPECT_EQ(runtime_left, std::vector<std::string>{}) << "left in XDG_RUNTIME_DIR";
    std::vector<std::string> shm_left;
    for (const std::string& name : Entries("/dev/shm")) {
      if (shm_before.count(name) || name.rfind(shm_head, 0) != 0 || name.find(tag) == std::string::npos) continue;
      if (leftovers::Abandoned(name)) shm_left.push_back(name);
    }
    EXPECT_EQ(shm_left, std::vector<std::string>{}) << "left in /dev/shm";
  }
}

}  // namespace
