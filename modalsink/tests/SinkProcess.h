// MODALSINK and the HMI processes it watches, started by a test: each is
// stopped by its own process id (SIGKILL) and reaped when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sinktest {

class ChildProcess {
 public:
  // Runs argv (no shell), standard output and error into `output` when given.
  explicit ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& output = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  int pid() const { return pid_; }
  bool Running();
  // The exit code once it has ended within the time; -1 when it has not
  // (or was killed by a signal).
  int Wait(int timeout_ms);
  // SIGKILL by its pid, reaped.
  void Kill();
  // SIGKILL by its pid, not reaped: the pid stays that of the ended process
  // until Kill() or the destructor, so that a watcher that opens it only
  // later still finds it and sees its end.
  void End();

 private:
  int pid_ = -1;
  int status_ = -1;
};

}  // namespace sinktest
