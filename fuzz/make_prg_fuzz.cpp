// libFuzzer target for the NC program maker's template reader and keyword
// replacement: any template bytes with any input parameters and NC answers
// either are refused by the value check or are made into lines that end
// with one CR LF (the last perhaps with none) and hold no other line end,
// each at most 263 characters, in a bounded number of lines.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "keyword_rules.h"
#include "line_replacer.h"
#include "numbers.h"
#include "program_lines.h"
#include "sub_errors.h"
#include "template_reader.h"
#include "value_check.h"

namespace {

using namespace tunemp;

// An NC whose answers the input's first bytes choose: each query may fail,
// and its texts may be an axis address, empty, hold a line end or fill all
// 32 bytes.
class ScriptedNc final : public NcQueries {
 public:
  ScriptedNc(std::uint8_t failures, std::uint8_t texts) : failures_(failures), texts_(texts) {}
  std::int32_t SysAxOfName(const char* name, std::int32_t* system, std::int32_t* axis) override {
    *system = name[0] == 'S' ? 3 : 1;
    *axis = name[std::strlen(name) - 1] == 'Y' ? 2 : 1;
    return Answer(0);
  }
  std::int32_t CommandType(std::int32_t* type) override {
    *type = texts_ % 13;
    return Answer(1);
  }
  std::int32_t NcParamText(std::int32_t, std::int32_t number, NcText& text) override {
    Put(text, number == 1026 ? "X" : number == 1027 ? "Y" : "Z");
    return Answer(2);
  }
  std::int32_t NcInfo(std::int32_t, std::int32_t, std::int32_t* value) override {
    *value = texts_ >> 7;
    return Answer(3);
  }
  std::int32_t ServoInfo(std::int32_t, std::int32_t axis, std::int32_t item, NcText& text) override {
    Text(text, item == 108 ? "U" : axis == 2 ? "Y" : "X", item);
    return Answer(4);
  }
  std::int32_t SpindleInfo(std::int32_t, std::int32_t, std::int32_t* value) override {
    *value = texts_ & 1;
    return Answer(5);
  }
  std::int32_t BasicParamExt(std::int32_t, std::int32_t* value) override {
    *value = texts_ >> 1;
    return Answer(6);
  }
  std::int32_t AllSerialAxis(std::int32_t, std::int32_t axis, std::int32_t* number) override {
    *number = axis;
    return Answer(7);
  }
  std::int32_t Gcode(std::int32_t, std::int32_t, NcText& text) override {
    Text(text, "G98G97", 1);
    return failures_ & 0x40 ? kNcCommandTypeUnsupported : 0;
  }
  std::int32_t AdjustGcode(std::int32_t, NcText& text) override {
    Text(text, "G64", 2);
    return failures_ & 0x80 ? kNcCommandTypeUnsupported : 0;
  }

 private:
  std::int32_t Answer(int bit) const { return (failures_ >> bit) & 1 ? 2 : 0; }
  static void Put(NcText& text, const char* value) {
    std::memset(text, 0, sizeof text);
    std::memcpy(text, value, std::strlen(value));
  }
  void Text(NcText& text, const char* plain, int salt) const {
    switch ((texts_ >> 3 ^ salt) & 3) {
      case 0: Put(text, plain); break;
      case 1: Put(text, ""); break;
      case 2: Put(text, "X\r\nM30"); break;
      default: std::memset(text, 'A', sizeof text);
    }
  }
  std::uint8_t failures_, texts_;
};

class CheckedSink final : public LineSink {
 public:
  bool Write(std::string_view bytes) override {
    if (ended_ || bytes.empty() || bytes.size() > 263) std::abort();
    const std::size_t end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      ended_ = true;  // the last line without its line end
    } else if (end + 2 != bytes.size() || bytes.substr(end) != "\r\n") {
      std::abort();
    }
    // At most 100 blocks x 8 part systems x the lines of a template of 4 KiB.
    if (++lines_ > 100 * 8 * 4096) std::abort();
    return true;
  }

 private:
  bool ended_ = false;
  std::size_t lines_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 4096) return 0;
  const std::uint8_t failures = data[0], texts = data[1];
  // The input parameters up to the first zero byte, the template after it.
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t zero = rest.find('\0');
  if (zero == std::string_view::npos) return 0;
  const std::string input(rest.substr(0, zero));
  std::string bytes(rest.substr(zero + 1));

  _stAtmpWork work{};
  work.nBlockBase = 1;
  std::int32_t refused = 0;
  const std::optional<Params> params = Params::Parse(input.c_str(), work, &refused);
  char errors[256] = {};
  SubErrors sub(errors);
  if (!params || !CheckValues(*params, sub)) return 0;

  ScriptedNc nc(failures, texts);
  AxisRef axes[2];
  for (int i = 0; i < 2; ++i) {
    axes[i].name = params->Given(5 + i).value_or("");
    axes[i].named = !axes[i].name.empty() && axes[i].name.size() < 8;
    if (axes[i].named) nc.SysAxOfName(axes[i].name.c_str(), &axes[i].system, &axes[i].axis);
  }
  std::FILE* file = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "rb");
  if (file == nullptr) return 0;
  KeywordRules rules(*params, nc, axes[0], axes[1]);
  TemplateReader reader(file, work);
  const LineReplacer::Repeats repeats{LeadingInteger(params->Value(14).value_or("")),
                                      LeadingInteger(params->Value(3).value_or(""))};
  LineReplacer replacer(rules, reader, work, repeats, 1);
  CheckedSink sink;
  WriteProgramLines(reader, replacer, sink);
  std::fclose(file);
  return 0;
}
