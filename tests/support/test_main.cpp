// main() of every test executable. It points the folders of the suite into
// the build tree before any test runs, unless the caller has set them, so
// that tests never read or write the user's own data, configuration or
// registry stores, and the program folder is the one of this build.
//
// A test (or a test suite's set-up) that leaves the environment or the
// current directory changed fails, and the earlier state is put back, so
// that the whole program passes when run as one process as it does one case
// at a time: a program folder left pointing at a removed folder would
// otherwise break every later test that starts a tool from it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

extern char** environ;

namespace {

void SetDefault(const char* name, const std::string& value) { setenv(name, value.c_str(), 0); }

struct ProcessState {
  std::map<std::string, std::string> environment;
  std::string directory;

  static ProcessState Now() {
    ProcessState state;
    for (char** entry = environ; entry && *entry; ++entry) {
      const std::string text = *entry;
      const auto equals = text.find('=');
      if (equals != std::string::npos) state.environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    std::error_code ec;
    state.directory = std::filesystem::current_path(ec).string();
    return state;
  }
};

class LeavesTheProcessAsItFoundIt : public testing::EmptyTestEventListener {
 public:
  void OnTestSuiteStart(const testing::TestSuite&) override { suite_ = ProcessState::Now(); }
  void OnTestStart(const testing::TestInfo&) override { test_ = ProcessState::Now(); }
  // End events reach this listener before the result printer, so a failure
  // added here belongs to the test that just ran.
  void OnTestEnd(const testing::TestInfo&) override { CheckAndRestore(test_, "the test"); }
  void OnTestSuiteEnd(const testing::TestSuite&) override { CheckAndRestore(suite_, "the test suite"); }

 private:
  static void CheckAndRestore(const ProcessState& before, const char* who) {
    const ProcessState now = ProcessState::Now();
    std::string changes;
    for (const auto& [name, value] : before.environment) {
      const auto found = now.environment.find(name);
      if (found == now.environment.end()) {
        changes += "\n  " + name + " removed (was " + value + ")";
        setenv(name.c_str(), value.c_str(), 1);
      } else if (found->second != value) {
        changes += "\n  " + name + "=" + found->second + " (was " + value + ")";
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    for (const auto& [name, value] : now.environment) {
      if (before.environment.count(name)) continue;
      changes += "\n  " + name + "=" + value + " added";
      unsetenv(name.c_str());
    }
    if (now.directory != before.directory) {
      changes += "\n  current directory " + now.directory + " (was " + before.directory + ")";
      std::error_code ec;
      std::filesystem::current_path(before.directory, ec);
    }
    if (!changes.empty()) ADD_FAILURE() << who << " left the process changed (now put back):" << changes;
  }

  ProcessState suite_;
  ProcessState test_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string home = KYR_TEST_HOME;
  SetDefault("KYR_PROGRAM_DIR", KYR_TEST_PROGRAM_DIR);
  SetDefault("KYR_SOURCE_DIR", KYR_TEST_SOURCE_DIR);
  SetDefault("XDG_DATA_HOME", home + "/data");
  SetDefault("XDG_CONFIG_HOME", home + "/config");
  SetDefault("KYR_REGISTRY_DIR", home + "/registry");
  SetDefault("KYR_ROOT", home + "/data/kyrolith/KVOCNC");
  // The journals of runs on an NC: a folder of this process, so that what
  // one test program leaves is never settled by another on its own NC.
  const std::string state = home + "/state/" + std::to_string(getpid());
  const bool ownState = std::getenv("XDG_STATE_HOME") == nullptr;
  SetDefault("XDG_STATE_HOME", state);
  SetDefault("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new LeavesTheProcessAsItFoundIt);
  const int result = RUN_ALL_TESTS();
  std::error_code ec;
  if (ownState) std::filesystem::remove_all(state, ec);
  return result;
}
