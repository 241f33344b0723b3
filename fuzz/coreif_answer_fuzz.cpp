// The core interface's answer splitting and its NC layout reader on
// arbitrary engine answers: the input's lines are the answers in turn.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "coreif/CoreEngine.h"
#include "coreif/KYR2ViewCoreIF.h"

namespace {

std::vector<std::string> g_answers;
std::size_t g_next = 0;

std::int32_t Ioctl(ATS_HANDLE, const char*, const char*, char* output, char*) {
  // Once the lines are used up, each further call returns 3 and leaves output untouched.
  if (g_next >= g_answers.size()) return 3;
  const std::string& answer = g_answers[g_next++];
  // A 300-byte line is cut to 255, so its terminator lands at index 255 and output needs room for
  // 256 bytes.
  const std::size_t n = std::min<std::size_t>(answer.size(), 255);
  std::memcpy(output, answer.data(), n);
  output[n] = '\0';
  return 0;
}

class Core : public CKYR2ViewCoreIF {
 public:
  using CKYR2ViewCoreIF::ParseVariable;
  explicit Core(ATS_HANDLE device) { m_hDevice = device; }
  // This body runs before the base destructor, which therefore finds a zero handle.
  ~Core() { m_hDevice = 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> values, keys;
  Core::ParseVariable(text.c_str(), values, "&", 1, &keys);
  values.clear();
  Core::ParseVariable(text.c_str(), values, "\t", 0, nullptr);

  g_answers.clear();
  g_next = 0;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    g_answers.push_back(text.substr(start, end - start));
  // The rest after the last newline counts even when empty: "a\n" gives "a" and "", and empty
  // input gives one empty answer.
  g_answers.push_back(text.substr(start));
  // Static because SetCoreEngine takes its address; it copies the current engine once and replaces
  // only the ioctl entry.
  static coreif::CoreEngine table = [] {
    coreif::CoreEngine t = coreif::Engine();
    t.atcmIoctlDevice = Ioctl;
    return t;
  }();
  coreif::SetCoreEngine(&table);
  Core core(0x81000001);
  _stNcSysInfo info;
  core.GetSysInfo(&info);
  return 0;
}
