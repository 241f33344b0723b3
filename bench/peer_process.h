#pragma once
// Helpers of the benchmarks that measure a protocol against a raw ping-pong
// with a peer process: whole-buffer socket reads and writes, and the stop of
// the echo process and the simulated NC a benchmark started.

#include <spawn.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace benchsupport {

inline bool ReadAll(int fd, std::uint8_t* data, std::size_t n) {
  for (std::size_t done = 0; done < n;) {
    const ssize_t r = read(fd, data + done, n - done);
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

inline bool WriteAll(int fd, const std::uint8_t* data, std::size_t n) {
  for (std::size_t done = 0; done < n;) {
    const ssize_t r = send(fd, data + done, n - done, MSG_NOSIGNAL);
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

// Starts kyr-ncsim with the demo machine of the source tree on a socket in
// `folder` (its file system beside it); the process id, or -1.
// `extra` arguments follow (such as "--speed", "max").
inline pid_t StartNcsim(const char* program, const char* source_dir, const std::filesystem::path& folder,
                        const std::string& socket, const std::vector<std::string>& extra = {}) {
  const std::string machine = std::string(source_dir) + "/resources/machines/zk5-demo.ini";
  std::vector<std::string> argv = {program, "--machine", machine, "--socket", socket, "--fs", (folder / "fs").string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 ? pid : -1;
}

// Closes the connection to the echo process (which then ends), waits for it,
// stops kyr-ncsim by its PID and removes the benchmark's folder.
inline void StopPeers(int echo_fd, pid_t echo, pid_t ncsim, const std::filesystem::path& folder) {
  if (echo_fd >= 0) close(echo_fd);
  if (echo > 0) waitpid(echo, nullptr, 0);
  if (ncsim > 0) {
    kill(ncsim, SIGTERM);
    waitpid(ncsim, nullptr, 0);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace benchsupport
