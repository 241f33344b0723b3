#pragma once
// The scripted engine answering GET_NC_PARAMS as an NC would: one value
// per input item, the value of the item's address taken from `values`
// (else the address itself), so that a test sees which row got which
// parameter. Other words go to the scripted engine below it.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FileWordEngine.h"

namespace coreiftest {

class ParamEchoEngine : public FileWordEngine {
 public:
  ParamEchoEngine();
  ~ParamEchoEngine();
  ParamEchoEngine(const ParamEchoEngine&) = delete;
  ParamEchoEngine& operator=(const ParamEchoEngine&) = delete;

  std::map<std::string, std::string> values;  // address ("2203/S1/A2") -> value
  std::set<int> failing_calls;                // 1-based GET_NC_PARAMS calls answered with code 5
  std::set<int> short_calls;                  // calls whose answer lacks its last value
  std::vector<std::string> inputs;            // the inputs of GET_NC_PARAMS, in order

 private:
  coreif::CoreEngine table_{};
  const coreif::CoreEngine* below_ = nullptr;
  friend struct ParamEchoThunks;
};

// The addresses of an input (PI1="a"&PI2="b" -> a, b).
std::vector<std::string> InputAddresses(const std::string& input);

}  // namespace coreiftest
