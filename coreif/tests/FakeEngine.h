#pragma once
// A scripted engine table for the core interface's tests: it answers from
// what the test set, and records every call as one line.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "coreif/CoreEngine.h"

namespace coreiftest {

struct FakeDevice {
  std::string name, type = "ZK5 demo", version = "C1ZK5-0150K000-D0", serial = "KV5-000123", comment, maker = "K";
};

class FakeEngine {
 public:
  // Installs itself as the engine table; the bound library comes back at
  // the end.
  FakeEngine();
  ~FakeEngine();
  FakeEngine(const FakeEngine&) = delete;
  FakeEngine& operator=(const FakeEngine&) = delete;

  // What the engine answers.
  std::vector<std::string> controllers;              // discovery records, in order
  std::map<std::string, FakeDevice> ncs;             // devices atcmOpenDevice opens, by name
  std::int32_t open_error = 0;                       // atcmOpenDevice's error for a known name
  std::int32_t device_test = 0;                      // EXEC_DEVT_TEST's result
  std::map<std::string, std::int32_t> file_errors;   // atpnOpenFile's error by name
  std::string controller_info;                       // atcmGetControllerInfo's record
  std::int32_t controller_info_code = 0;
  struct Answer {
    std::int32_t code = 0;
    std::string output;
  };
  // Device words by "WORD" or "WORD input"; a word without an answer gives 3.
  std::map<std::string, Answer> words;
  std::vector<std::int32_t> set_log_codes;           // atcmSetLogInfo's codes in turn (then 0)
  std::size_t read_size = 0;                         // bytes atpnReadFile hands out
  bool read_fails = false;

  std::vector<std::string> calls;                    // one line per call
  std::vector<std::string> open_devices() const;     // names of the devices open now

  // The byte at `offset` of the read data.
  static char ReadByte(std::size_t offset) { return static_cast<char>('A' + offset * 7 % 23); }

  // Internal state the thunks use.
  struct Open {
    ATS_HANDLE handle;
    FakeDevice device;
  };
  std::vector<Open> open;
  std::vector<ATS_HANDLE> files;
  std::size_t read_offset = 0;
  std::size_t list_position = 0;
  ATS_HANDLE next_handle = 0x81000001;
  std::vector<std::string> log_paths;
};

}  // namespace coreiftest
