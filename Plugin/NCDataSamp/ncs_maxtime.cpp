// "GET_NCS_MAXSMPTIME": the longest sampling time the NC allows for a
// configuration given in the input; the state is not changed.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "atsCommon/atsc_param.h"
#include "atsif/atsif.h"
#include "atsif/atsif_sampling.h"
#include "ncs_inputs.h"
#include "ncs_parse.h"
#include "ncs_settings.h"

namespace ncsmpx {
namespace {

constexpr int kHighCycleKey = 17, kCycleKey = 18, kIntervalKey = 19;

// One channel key, "code/name" or, for drive data, "code/name/address",
// into slot `slot` of the configuration: 0 or the sub-code.
int ReadChannel(ATS_HANDLE file, std::string_view value, int slot, AtsifSmpConfigMes& config,
                char (&device)[kAtscElementValueSize]) {
  const std::size_t first = value.find('/');
  if (first == std::string_view::npos) return 1;
  const std::string code_text(value.substr(0, first));
  std::uint32_t code = 0;
  // TextNumber would take an empty text as its fallback 0, so an empty code has to be refused
  // before it.
  if (code_text.empty()) return 1;
  if (const int sub = TextNumber(code_text.c_str(), 0, 999, &code); sub != 0) return sub;
  std::string_view rest = value.substr(first + 1);
  std::string_view address;
  // For drive data only the first slash after the name separates; the slashes inside the address
  // go on to ParseDriveAddress. With other codes, a further slash stays part of the name.
  if (code == kDriveDataCode) {
    const std::size_t second = rest.find('/');
    if (second == std::string_view::npos) return 1;
    address = rest.substr(second + 1);
    rest = rest.substr(0, second);
  }
  if (rest.empty()) return 1;
  config.anRozCode[slot] = static_cast<std::int32_t>(code);
  if (IsPlcCode(static_cast<std::int32_t>(code))) {
    // This fits with its zero: `value` comes from a buffer of the same size as `device`, and at
    // least one code digit and the slash have been taken off it.
    std::memcpy(device, rest.data(), rest.size());
    device[rest.size()] = '\0';
    // The configuration keeps a pointer, not a copy, so the caller's device buffer must live until
    // the configuration has been used.
    config.apszDevice[slot] = device;
  } else {
    const std::string name(rest);
    std::int32_t system = 0, axis = 0;
    if (atsifGetSysAxFromDispAxName(file, name.c_str(), &system, &axis) != 0) return 1;
    // The name is looked up even for this code, so an unknown axis name is refused although system
    // and axis are then stored as 0.
    const bool numbered = code == kNumberedAxisCode;
    config.anSystem[slot] = numbered ? 0 : system;
    config.anAxis[slot] = numbered ? 0 : axis;
  }
  // Any fault in the address is answered with 1 here, also where the parser itself says 13.
  if (code == kDriveDataCode && ParseDriveAddress(address, config.abCode[slot]) != kSubOk) return 1;
  return 0;
}

}  // namespace

// PI1..PI8 the channels, PI17 the high-cycle flag, PI18 the cycle code,
// PI19 the interval.
std::int32_t GetMaxSmpTime(ATS_HANDLE file, const char* input, char* output, char* error) {
  if (StateOf(file) == nullptr) return kNoState;
  if (input == nullptr || output == nullptr) return kWordError;
  _stAtsInputParam table[kAtscParamTableEntries] = {};
  std::int32_t count = 0, accepted = 0;
  if (atscSetInputParam(input, table, &count, &accepted) != 1) return kWordError;
  auto fail = [&](int key, int sub) {
    atscCreateSubErrorStr(key, sub, error);
    return kWordError;
  };
  auto element = [&](int key, char (&value)[kAtscElementValueSize]) {
    // The callers share one buffer; clearing it keeps the text of the key before from being read
    // as this one's.
    value[0] = '\0';
    return atscGetElementValue(key, table, value) == 1 && value[0] != '\0';
  };

  AtsifSmpConfigMes config{};
  char devices[kChannels][kAtscElementValueSize] = {};
  int slot = 0;
  char value[kAtscElementValueSize];
  // Channels fill the slots without gaps: with only PI1 and PI3 given, they land in slots 0 and 1
  // and nCount is 2. An error still names the key, not the slot.
  for (int key = 1; key <= kChannels; ++key) {
    if (!element(key, value)) continue;
    if (const int sub = ReadChannel(file, value, slot, config, devices[slot]); sub != 0) return fail(key, sub);
    ++slot;
  }
  config.nCount = slot;

  std::uint32_t high_cycle = 0, cycle = 0, interval = 1;
  // The result of `element` is not needed for these three keys: a key without text leaves `value`
  // empty, and TextNumber then gives the fallback.
  element(kHighCycleKey, value);
  if (const int sub = TextNumber(value, 0, 1, &high_cycle); sub != 0) return fail(kHighCycleKey, sub);
  element(kCycleKey, value);
  if (const int sub = TextNumber(value, 0, 6, &cycle); sub != 0) return fail(kCycleKey, sub);
  element(kIntervalKey, value);
  // TextNumber checks only the upper limit, so a given 0 passes it with sub-code 0 and is turned
  // into 13 here.
  if (const int sub = TextNumber(value, 1, 255, &interval); sub != 0 || interval < 1)
    return fail(kIntervalKey, sub != 0 ? sub : 13);
  // High-cycle sampling takes every sample.
  if (interval > 1 && high_cycle == 1) return fail(kIntervalKey, 1);
  config.nAtFlag = static_cast<std::int32_t>(high_cycle);
  config.nPeriodCode = static_cast<std::int32_t>(cycle);
  config.nInterval = static_cast<std::int32_t>(interval);

  // Going through 32 bits unsigned first keeps a negative 32-bit result from being widened with
  // its sign where long has 64 bits.
  const unsigned long seconds = static_cast<std::uint32_t>(atsifGetMaxSmpTime(file, &config));
  std::snprintf(output, kAtscErrorTextSize, "PO1=%lu", seconds);
  return 0;
}

}  // namespace ncsmpx
