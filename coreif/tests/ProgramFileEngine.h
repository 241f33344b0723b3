#pragma once
// The scripted engine with NC program files: what atpnWriteFile wrote into
// each file opened for writing, atpnDeleteFile's answers, and the error
// text the program maker leaves.

#include <deque>
#include <map>
#include <string>

#include "FileWordEngine.h"

namespace coreiftest {

class ProgramFileEngine : public FileWordEngine {
 public:
  ProgramFileEngine();
  ~ProgramFileEngine();
  ProgramFileEngine(const ProgramFileEngine&) = delete;
  ProgramFileEngine& operator=(const ProgramFileEngine&) = delete;

  std::map<std::string, std::string> written;       // file name -> bytes written
  bool write_fails = false;                         // atpnWriteFile answers 0
  std::map<std::string, std::int32_t> delete_errors;  // path -> error (absent: deleted)
  std::string maker_error;                          // MAKE_NC_PROGRAM's error text
  // Device words by "WORD input": queued answers before the standing ones.
  std::map<std::string, std::deque<Answer>> device_queues;

 private:
  coreif::CoreEngine table_{};
  const coreif::CoreEngine* base_ = nullptr;
  std::map<ATS_HANDLE, std::string> names_;
  friend struct ProgramFileThunks;
};

}  // namespace coreiftest
