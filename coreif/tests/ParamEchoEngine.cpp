/*
 * Lays a table over the current engine that answers GET_NC_PARAMS by itself and passes other
 * device words down. Each address gets its scripted value or, without one, is echoed back. The
 * replaced entry is a plain function without an object, so it reaches its instance through one
 * global pointer; just one instance may exist at a time, and it must go before the engine below
 * it.
 */
#include "ParamEchoEngine.h"

#include <cstring>

namespace coreiftest {

namespace {
ParamEchoEngine* g_echo = nullptr;
}  // namespace

std::vector<std::string> InputAddresses(const std::string& input) {
  std::vector<std::string> found;
  for (std::size_t at = input.find("=\""); at != std::string::npos; at = input.find("=\"", at + 2)) {
    const std::size_t end = input.find('"', at + 2);
    if (end == std::string::npos) break;
    found.push_back(input.substr(at + 2, end - at - 2));
  }
  return found;
}

struct ParamEchoThunks {
  static std::int32_t IoctlDevice(ATS_HANDLE device, const char* word, const char* input, char* output,
                                  char* error) {
    ParamEchoEngine& e = *g_echo;
    if (word == nullptr || std::strcmp(word, "GET_NC_PARAMS") != 0)
      return e.below_->atcmIoctlDevice(device, word, input, output, error);
    const std::string in = input != nullptr ? input : "";
    e.inputs.push_back(in);
    e.calls.push_back("atcmIoctlDevice GET_NC_PARAMS " + in);
    const int call = static_cast<int>(e.inputs.size());
    // The call is already recorded here, so a failing one still counts, but the output stays
    // untouched.
    if (e.failing_calls.count(call) != 0) return 5;
    std::vector<std::string> addresses = InputAddresses(in);
    if (e.short_calls.count(call) != 0 && !addresses.empty()) addresses.pop_back();
    std::string answer;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
      const auto it = e.values.find(addresses[i]);
      if (!answer.empty()) answer += '&';
      answer += "PO" + std::to_string(i + 1) + "=" + (it != e.values.end() ? it->second : addresses[i]);
    }
    if (output != nullptr) {
      // Longer answers are cut at 255 characters, so the caller's buffer needs 256 bytes.
      const std::size_t n = std::min<std::size_t>(answer.size(), 255);
      std::memcpy(output, answer.data(), n);
      output[n] = '\0';
    }
    return 0;
  }
};

ParamEchoEngine::ParamEchoEngine() {
  below_ = &coreif::Engine();
  table_ = *below_;
  table_.atcmIoctlDevice = ParamEchoThunks::IoctlDevice;
  g_echo = this;
  coreif::SetCoreEngine(&table_);
}

ParamEchoEngine::~ParamEchoEngine() {
  coreif::SetCoreEngine(below_);
  g_echo = nullptr;
}

}  // namespace coreiftest
