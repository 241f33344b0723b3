#pragma once
// The scripted engine with function-file words and a result text: the
// plug-in side of the adjustment and measurement operations.

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "FakeEngine.h"

namespace coreiftest {

class FileWordEngine : public FakeEngine {
 public:
  FileWordEngine();
  ~FileWordEngine();
  FileWordEngine(const FileWordEngine&) = delete;
  FileWordEngine& operator=(const FileWordEngine&) = delete;

  // Function-file words by "WORD" or "WORD input": a queued answer first,
  // then the standing one; other words go to the base (3).
  std::map<std::string, Answer> file_words;
  std::map<std::string, std::deque<Answer>> file_queues;
  // What atpnReadFile hands out; without it the base's pattern.
  std::optional<std::string> result_text;

  // The calls of one kind ("atpnIoctlFile", "atcmIoctlDevice" ...), in order.
  std::vector<std::string> CallsOf(const std::string& kind) const;
  std::size_t CountOf(const std::string& line) const;

 private:
  coreif::CoreEngine table_{};
  const coreif::CoreEngine* base_ = nullptr;
  friend struct FileWordThunks;
};

}  // namespace coreiftest
