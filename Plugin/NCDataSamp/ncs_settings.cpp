/*
 * Holds the buffer and channel settings in the state record and packs them into the configuration
 * the NC interface takes. The SET words first pass SettingsPrologue, then read their PI keys and
 * write straight into the record; the GET words print the record as PO text. BuildConfiguration
 * links the settings to the NC: SetSmpData uses it to have a new channel checked together with the
 * others, and starting or loading a run uses the same packing. ResetSettings supplies the defaults
 * after which keys or NC data are filled in.
 */
#include "ncs_settings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_param.h"
#include "atsif/atsif.h"
#include "atsif/atsif_sampling.h"
#include "ncs_inputs.h"
#include "ncs_parse.h"

namespace ncsmpx {
namespace {


void ClearChannel(NcsChannelSetting& channel) {
  std::memset(&channel, 0, sizeof channel);
  // Zero means multiply, so zeroed operators would turn the zeroed operands into a conversion; 255
  // marks each one as absent.
  std::memset(channel.op, kOperatorNone, sizeof channel.op);
}

// PI1 of the channel words: empty 1, else 1..8. 0 with the index, else
// the sub-code.
int ChannelKey(const WordInputs& in, int* index) {
  std::uint32_t number = 0;
  if (const int sub = KeyNumber(in, 1, 1, kChannels, &number); sub != 0) return sub;
  // A channel number of 0 would give index -1, so it is refused; 8 becomes index 7, the last slot.
  if (number < 1) return 13;
  *index = static_cast<int>(number) - 1;
  return 0;
}

// Steps of "SET_NCS_SMPDATA" after the channel is known: 0, 4 with the
// key's error entry, or a converted NC interface code.
std::int32_t SetChannel(ATS_HANDLE file, NcsPluginState& state, NcsChannelSetting& channel, const WordInputs& in,
                        char* error) {
  auto fail = [&](int key, int sub) {
    atscCreateSubErrorStr(key, sub, error);
    return kWordError;
  };
  std::uint32_t code = 0;
  if (const int sub = KeyNumber(in, 2, 0, 999, &code); sub != 0) return fail(2, sub);
  // Clearing before the new values go in keeps an old address or conversion from surviving under a
  // new data code.
  ClearChannel(channel);
  channel.code = static_cast<std::int16_t>(code);
  // Code 0 switches the channel off: it stays cleared and unused, and the remaining keys are not
  // looked at.
  if (code == 0) return 0;

  if (!in.Given(3)) return fail(3, 1);
  if (IsPlcCode(channel.code)) {
    // The device text goes to the NC as given, so one that does not fit
    // its field is refused rather than cut.
    if (std::strlen(in.Value(3)) >= sizeof channel.device) return fail(3, 1);
    // Fits after the check above: up to 8 characters and the ending zero.
    std::strcpy(channel.device, in.Value(3));
  } else {
    std::int32_t system = 0, axis = 0;
    // A name the NC does not know is reported as an error in key 3, not as a converted interface
    // code.
    if (atsifGetSysAxFromDispAxName(file, in.Value(3), &system, &axis) != 0) return fail(3, 1);
    channel.system = static_cast<std::int16_t>(system);
    channel.axis = static_cast<std::int16_t>(axis);
  }
  if (channel.code == kDriveDataCode) {
    if (!in.Given(4) || std::strlen(in.Value(4)) > 11) return fail(4, 1);
    if (const int sub = ParseDriveAddress(in.Value(4), channel.drive_address); sub != 0) return fail(4, sub);
  }
  if (in.Given(5)) {
    if (const int sub = ParseConversion(in.Value(5), channel); sub != 0) return fail(5, sub);
  }
  // Must come before the configuration is built, which skips unused channels; otherwise the new
  // channel would be missing from the check. If the NC refuses it, SetSmpData clears the flag
  // again.
  channel.used = 1;
  AtsifSmpConfigMes config{};
  BuildConfiguration(state, &config);
  if (const std::int32_t code = atsifCheckNcsSmpDataEx(file, &config); code != 0) return atscConvertAtsifErr(code);
  return 0;
}

}  // namespace

NcsPluginState* StateOf(ATS_HANDLE file) {
  // The pointer leads to the live record, so what one command word writes is there for the next.
  return file != 0 ? static_cast<NcsPluginState*>(dvGetPluginData(file)) : nullptr;
}

// Touches the settings only. The load flags, stream fields and statistics stay, and callers reset
// those they need to.
void ResetSettings(NcsPluginState& state) {
  std::memset(&state.trigger, 0, sizeof state.trigger);
  // The valid range is 1..8, so the zero left by memset would not do; the interval below likewise
  // starts at 1.
  state.trigger.system = 1;
  std::memset(&state.buffer, 0, sizeof state.buffer);
  state.buffer.interval = 1;
  for (NcsChannelSetting& channel : state.channel) ClearChannel(channel);
}

void BuildConfiguration(const NcsPluginState& state, AtsifSmpConfigMes* config) {
  std::memset(config, 0, sizeof *config);
  std::int32_t slot = 0;
  for (const NcsChannelSetting& channel : state.channel) {
    // Unused channels leave no gap: with channels 1 and 3 in use, they take slots 0 and 1 and the
    // count is 2. A slot number is therefore not a channel number.
    if (channel.used == 0) continue;
    const bool numbered = channel.code == kNumberedAxisCode;
    config->anSystem[slot] = numbered ? 0 : channel.system;
    config->anAxis[slot] = numbered ? 0 : channel.axis;
    config->anRozCode[slot] = channel.code;
    // Only the pointer is stored, so the configuration must not be used after the state is gone,
    // and a later change of the channel shows through it.
    config->apszDevice[slot] = channel.device;
    std::memcpy(config->abCode[slot], channel.drive_address, sizeof channel.drive_address);
    ++slot;
  }
  const NcsBufferSetting& buffer = state.buffer;
  config->nCount = slot;
  config->nPeriodCode = buffer.cycle;
  config->nTime = static_cast<std::int32_t>(buffer.count);
  config->nMode = buffer.trigger;
  config->nInterval = buffer.interval;
  config->nAtFlag = buffer.high_cycle;
}

std::int32_t SettingsPrologue(ATS_HANDLE file, NcsPluginState& state) {
  // Clearing the flag limits the reset to the first SET word after a load; the following words add
  // to what that one set. The reset stands even if the status query below fails.
  if (state.loaded_from_nc == 1) {
    ResetSettings(state);
    state.loaded_from_nc = 0;
    state.load_state = 0;
  }
  std::int32_t sampling = 0;
  if (const std::int32_t code = atsifGetSmpStatus(file, &sampling); code != 0) return atscConvertAtsifErr(code);
  // Other states leave `idle` as it was; it is not cleared here.
  if (sampling == 0 || sampling == 3) state.idle = 1;
  return 0;
}

// PI1 cycle code, PI2 sample count, PI3 trigger flag, PI4 high-cycle flag,
// PI5 interval. A key in error leaves its field as it was.
std::int32_t SetSmpBuff(ATS_HANDLE file, const char* input, char* /*output*/, char* error) {
  NcsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (const std::int32_t code = SettingsPrologue(file, *state); code != 0) return code;
  WordInputs in;
  if (!in.Read(input, 5)) return kWordError;

  // Keys 1 to 4 are all tried even after one fails. With a bad PI1 and a good PI2 the count is
  // stored and the word still returns the error.
  bool failed = false;
  auto fail = [&](int key, int sub) {
    atscCreateSubErrorStr(key, sub, error);
    failed = true;
  };
  NcsBufferSetting& buffer = state->buffer;
  std::uint32_t value = 0;
  if (const int sub = KeyNumber(in, 1, 0, 6, &value); sub != 0) fail(1, sub);
  else buffer.cycle = static_cast<std::int16_t>(value);
  if (const int sub = KeyNumber(in, 2, 0, 9999999, &value); sub != 0) fail(2, sub);
  else buffer.count = value;
  if (const int sub = KeyNumber(in, 3, 0, 1, &value); sub != 0) fail(3, sub);
  else buffer.trigger = static_cast<std::uint8_t>(value);
  if (const int sub = KeyNumber(in, 4, 0, 1, &value); sub != 0) fail(4, sub);
  else buffer.high_cycle = static_cast<std::uint8_t>(value);

  if (!in.Given(5)) {
    // Leaving PI5 out sets the interval to 1; it does not keep the earlier one.
    buffer.interval = 1;
    return failed ? kWordError : 0;
  }
  if (const int sub = KeyNumber(in, 5, 1, 255, &value); sub != 0 || value < 1) {
    fail(5, sub != 0 ? sub : 13);
    return kWordError;
  }
  // High-cycle sampling takes every sample.
  if (value > 1 && buffer.high_cycle != 0) {
    fail(5, 1);
    return kWordError;
  }
  buffer.interval = static_cast<std::int16_t>(value);
  return failed ? kWordError : 0;
}

std::int32_t GetSmpBuff(ATS_HANDLE file, const char* /*input*/, char* output, char* /*error*/) {
  NcsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (output == nullptr) return kWordError;
  const NcsBufferSetting& buffer = state->buffer;
  long used = 0;
  for (const NcsChannelSetting& channel : state->channel) used += channel.used != 0 ? 1 : 0;
  // A stored 0 stands for the NC's own cycle, so that cycle is asked for and shown; the record
  // keeps its 0.
  const long cycle = buffer.cycle != 0 ? buffer.cycle : atsifGetAtsCycle(file);
  std::snprintf(output, kAtscErrorTextSize, "PO1=%ld&PO2=%ld&PO3=%ld&PO4=%ld&PO5=%ld&PO6=%ld", cycle,
                static_cast<long>(buffer.count), static_cast<long>(buffer.trigger),
                static_cast<long>(buffer.high_cycle), static_cast<long>(buffer.interval), used);
  return 0;
}

// PI1 channel, PI2 data code, PI3 axis or device text, PI4 drive-data
// address, PI5 conversion expression. Every error after the channel is
// known leaves that channel cleared.
std::int32_t SetSmpData(ATS_HANDLE file, const char* input, char* /*output*/, char* error) {
  NcsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (const std::int32_t code = SettingsPrologue(file, *state); code != 0) return code;
  WordInputs in;
  if (!in.Read(input, 5)) return kWordError;
  int index = 0;
  // A bad channel number returns before any channel is touched, because it is not known which one
  // was meant.
  if (const int sub = ChannelKey(in, &index); sub != 0) {
    atscCreateSubErrorStr(1, sub, error);
    return kWordError;
  }
  NcsChannelSetting& channel = state->channel[index];
  const std::int32_t result = SetChannel(file, *state, channel, in, error);
  // SetChannel writes into the record as it goes, so an error can leave a half-filled channel, or
  // one the NC refused but already marked used.
  if (result != 0) ClearChannel(channel);
  return result;
}

std::int32_t GetSmpData(ATS_HANDLE file, const char* input, char* output, char* error) {
  NcsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (input == nullptr || output == nullptr) return kWordError;
  WordInputs in;
  if (!in.Read(input, 1)) return kWordError;
  int index = 0;
  if (const int sub = ChannelKey(in, &index); sub != 0) {
    atscCreateSubErrorStr(1, sub, error);
    return kWordError;
  }
  const NcsChannelSetting& channel = state->channel[index];
  // An unused channel is not an error: it answers code 0 and three empty texts.
  long code = 0;
  char where[64] = {};
  std::string address, conversion;
  if (channel.used != 0) {
    code = channel.code;
    if (IsPlcCode(channel.code)) {
      // The precision limits the read to the 9 bytes of the field, even if no zero ends it.
      std::snprintf(where, sizeof where, "%.*s", static_cast<int>(sizeof channel.device), channel.device);
    } else if (channel.code == kNumberedAxisCode) {
      std::snprintf(where, sizeof where, "%d/%d", channel.system, channel.axis);
    } else if (atsifGetDispAxNameFromSysAx(file, channel.system, channel.axis, where) != 0) {
      where[0] = '\0';
    }
    // The drive-data code lies outside 91..96, so at most one of these two steps fills the
    // address.
    if (channel.code == kDriveDataCode) address = FormatDriveAddress(channel.drive_address);
    if (HasAddressText(channel.code))
      address.assign(channel.address_text, strnlen(channel.address_text, sizeof channel.address_text));
    conversion = FormatConversion(channel);
  }
  std::snprintf(output, kAtscErrorTextSize, "PO1=\"%ld\"&PO2=\"%s\"&PO3=\"%s\"&PO4=\"%s\"", code, where,
                address.c_str(), conversion.c_str());
  return 0;
}

}  // namespace ncsmpx
