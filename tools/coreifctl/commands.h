#pragma once
// The commands of coreifctl on one core interface object, so that a run
// file's operations share its NC.

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main_window.h"

class CKYR2ViewCoreIF;

namespace coreifctl {

// The session's core interface: the result-row operations opened up for
// rows and lm3 (lm3_commands.cpp).
std::unique_ptr<CKYR2ViewCoreIF> MakeSessionCore();

// The options of measure as given, in order (--channel repeats).
std::vector<std::string> MeasureOptionArgs(int argc, char** argv);

class Session {
 public:
  Session(std::string device, std::string serial, MainWindow* window);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // One command with its arguments: 0 done, 1 failed (the reason on
  // standard error), 2 a wrong command line.
  int Run(const std::vector<std::string>& args);

 private:
  int List();
  int Test();
  int Connect(bool quiet);
  int SysInfo();
  int Virtual(const std::string& name);
  int Message(const std::vector<std::string>& args);
  int Log(const std::vector<std::string>& args);
  int RunFile(const std::vector<std::string>& args);
  // The velocity loop gain adjustment and the frequency response of one
  // axis (adjust_commands.cpp).
  int Vgn(const std::vector<std::string>& args);
  int Frs(const std::vector<std::string>& args);
  // A timed NC sampling measurement, the NC's sampling settings, the
  // watched parameters, test programs and legacy ROZ files
  // (measure_commands.cpp).
  int Measure(const std::vector<std::string>& args);
  int NcsRead(const std::vector<std::string>& args);
  int Watch(const std::vector<std::string>& args);
  int Program(const std::vector<std::string>& args);
  int Ats(const std::vector<std::string>& args);
  // The result rows of a parameter kind, the NC's parameter file and the
  // lost-motion type 3 adjustment of one plane (lm3_commands.cpp).
  int Rows(const std::vector<std::string>& args);
  int AllPrm(const std::vector<std::string>& args);
  int Lm3(const std::vector<std::string>& args);
  // Exit 1 with the code and its message. After the engine's plain failure
  // (code 1) of a step on an open NC, the NC is tried with a device test:
  // when it does not pass, the message says that the connection was lost.
  int Failed(const std::string& what, std::uint32_t code, bool connection);
  bool NcAnswers();

  std::string device_, serial_;
  MainWindow* window_;
  std::unique_ptr<char[]> buffer_;
  char* holder_ = nullptr;
  std::unique_ptr<CKYR2ViewCoreIF> core_;
};

}  // namespace coreifctl
