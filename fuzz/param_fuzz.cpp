// libFuzzer target for the engine parameter-string parsers: any input must
// parse within its buffers, and a string built from any value must hold the
// keys it was built with and no other.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "atsCommon/atsc_param.h"
#include "atsCommon/param_builder.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void ParseAnything(const std::string& text) {
  _stAtsInputParam table[kAtscParamTableEntries];
  std::int32_t count = 0, accepted = 0;
  if (atscSetInputParam(text.c_str(), table, &count, &accepted) == 1) {
    Check(count == accepted && count <= kAtscParamTableEntries);
    char value[kAtscElementValueSize];
    for (int key = 1; key <= 200; ++key)
      if (atscGetElementValue(key, table, value) == 1) Check(std::strlen(value) < kAtscElementValueSize);
  }
  std::vector<char> slots(200 * kAtscValueSlotSize + 1, '#');
  atscGetInputValue(text.c_str(), slots.data(), 200);
  for (int i = 0; i < 200; ++i) Check(strnlen(slots.data() + i * kAtscValueSlotSize, kAtscValueSlotSize) < kAtscValueSlotSize);
  Check(slots.back() == '#');
}

// Two values built into one string: the slot parser gives them back whole,
// and the table parser never sees a key of their making.
void BuildAndParse(const std::string& a, const std::string& b) {
  tunecmn::ParamStringBuilder builder("PI");
  builder.AddInt(1, 7);
  if (!builder.AddText(2, a) || !builder.AddText(3, b)) return;
  std::vector<char> slots(4 * kAtscValueSlotSize);
  if (atscGetInputValue(builder.text().c_str(), slots.data(), 4) != 0) return;  // too long
  Check(std::string(slots.data()) == "7");
  Check(std::string(slots.data() + kAtscValueSlotSize) == "\"" + a + "\"");
  Check(std::string(slots.data() + 2 * kAtscValueSlotSize) == "\"" + b + "\"");
  Check(slots[3 * kAtscValueSlotSize] == '\0');
  _stAtsInputParam table[kAtscParamTableEntries];
  std::int32_t count = 0, accepted = 0;
  atscSetInputParam(builder.text().c_str(), table, &count, &accepted);
  for (int i = 0; i < accepted; ++i) Check(table[i].nKeyNo == i + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  ParseAnything(text);
  std::size_t cut = text.size() / 2;
  BuildAndParse(text.substr(0, cut), text.substr(cut));
  return 0;
}
