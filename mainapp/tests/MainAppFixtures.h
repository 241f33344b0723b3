#pragma once
// Fixtures of the program's tests: a program folder of the test's own
// (linked to the build's, with a shipped configuration file of the test's or
// none), fresh user configuration, data, registry and fixed folders, and a
// private runtime folder and IPC namespace for the instance lock and socket.

#include <testsupport/test_support.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

namespace mainapptest {

// The demo configuration's keys with the application log in `logFolder`
// (mode 2 writes the file "KYR<time>.log" there).
inline std::string ConfigText(const std::string& logFolder, const std::string& language = "437",
                              bool version = true) {
  std::string text = "[LANGUAGE]\r\nLANGUAGE=" + language + "\r\n[COMMON]\r\nTHEME_COLOR=0\r\nSTARTWIZARD=0\r\n";
  if (version) text += "[VERSION]\r\nKYR2=0.1.0\r\nCORE=0.1.0\r\n";
  if (!logFolder.empty()) text += "[LOG]\r\nENABLE=2\r\nLogOutput=" + logFolder + "/KYR2Log.log\r\n";
  return text;
}

class AppFolders {
 public:
  // config: the text of the shipped KYR2Config.ini beside the programs,
  // from which the first start makes the user's; nothing: no file.
  explicit AppFolders(const std::optional<std::string>& config) {
    namespace fs = std::filesystem;
    build_ = kyrtest::ProgramDir();
    program_ = kyrtest::LinkedProgramFolder(base_ / "bin", {});
    fs::remove(program_ / "KYR2Config.ini");
    fs::remove(program_ / "KYR2.db");
    if (config) kyrtest::WriteText(program_ / "KYR2Config.ini", *config);
    fs::create_directories(base_ / "run");
    chmod((base_ / "run").c_str(), 0700);
    fs::create_directories(base_ / "log");
    fs::create_directories(base_ / "tmp");
    programDir_.emplace("KYR_PROGRAM_DIR", program_.string());
  }
  // The processes of a test have ended by now; one it killed left its
  // shared memory behind.
  ~AppFolders() { kyrtest::RemoveSharedMemoryOf(namespace_); }
  AppFolders(const AppFolders&) = delete;
  AppFolders& operator=(const AppFolders&) = delete;
  std::filesystem::path program() const { return program_; }
  std::filesystem::path config() const { return program_ / "KYR2Config.ini"; }
  // The user's configuration the programs read and write.
  std::filesystem::path userConfig() const { return configHome_ / "kyrolith" / "KYR2Config.ini"; }
  std::filesystem::path runtime() const { return base_ / "run"; }
  std::filesystem::path logFolder() const { return base_ / "log"; }
  std::filesystem::path work() const { return base_.path(); }
  std::filesystem::path KYR2Main() const { return build_ / "KYR2Main"; }
  // build/screenshots, where a person looks at the pictures of the tests.
  std::filesystem::path Screenshot(const std::string& name) const {
    const auto folder = build_.parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return folder / (name + ".png");
  }

 private:
  kyrtest::TempDir base_;
  std::filesystem::path build_;
  std::filesystem::path program_;
  kyrtest::TempDir registry_;
  kyrtest::TempDir root_;
  kyrtest::TempDir data_;
  kyrtest::TempDir configHome_;
  std::optional<kyrtest::ScopedEnv> programDir_;
  kyrtest::ScopedEnv registryDir_{"KYR_REGISTRY_DIR", registry_.path().string()};
  kyrtest::ScopedEnv rootDir_{"KYR_ROOT", root_.path().string()};
  kyrtest::ScopedEnv dataHome_{"XDG_DATA_HOME", data_.path().string()};
  kyrtest::ScopedEnv configHomeDir_{"XDG_CONFIG_HOME", configHome_.path().string()};
  kyrtest::ScopedEnv runtimeDir_{"XDG_RUNTIME_DIR", (base_.path() / "run").string()};
  // The programs' private temporary folders: one the test kills cannot remove its own.
  kyrtest::ScopedEnv tmpDir_{"TMPDIR", (base_.path() / "tmp").string()};
  std::string namespace_ = kyrtest::UniqueName("mainapp");
  kyrtest::ScopedEnv ipcNamespace_{"KYR_IPC_NAMESPACE", namespace_};
};

}  // namespace mainapptest
