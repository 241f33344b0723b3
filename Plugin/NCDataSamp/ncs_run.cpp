/*
 * Drives the NC's sampling function for the command words and keeps the state record in step with
 * it. A run begins in StartNcs and ends either in StopNcs or in the GetNcsStatus call that finds
 * it finished; both go through StopNcSampling and then FetchRun, which leaves the data in the
 * matrix. A load runs the other way: LoadNcsSmpFile replaces the settings with those of the NC and
 * reads its data, and the next GetNcsLoadStatus converts that data for the engine. The flags
 * `idle`, `loaded_from_nc` and `load_state` tell later words which path was taken.
 */
#include "ncs_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_param.h"
#include "atsif/atsif.h"
#include "atsif/atsif_sampling.h"
#include "atsif/atsif_trigger.h"
#include "ncs_data.h"
#include "ncs_inputs.h"
#include "ncs_outputs.h"
#include "ncs_settings.h"

namespace ncsmpx {

namespace {

constexpr std::int32_t kDoorOpen = 55;
constexpr std::int32_t kAlarm1 = 56, kAlarm2 = 57;
constexpr std::int32_t kNoSamplingFile = 76;
// Also the highest sampling state GetNcsStatus accepts; values outside 0..3 are reported as -1.
constexpr std::int32_t kSmpFinished = 3;

// Keeps 0 out of the conversion, so callers can go on testing the result against 0 for success.
std::int32_t Converted(std::int32_t code) { return code == 0 ? 0 : atscConvertAtsifErr(code); }

void Copy(char* field, std::size_t size, const char* text) { std::snprintf(field, size, "%s", text); }

// One trigger condition as the NC gives it back, by the caller's kind.
void ReadCondition(std::uint8_t kind, const char* text, AtsifSmpTriggerDef* condition, char (&extra)[28]) {
  switch (kind) {
    case 2:
      condition->nNumber = static_cast<std::int32_t>(std::strtol(text, nullptr, 10));
      break;
    case 3:
      Copy(condition->szDevice, sizeof condition->szDevice, text);
      break;
    case 4:
      Copy(condition->szAxisDevice, sizeof condition->szAxisDevice, text);
      break;
    case 5:
      Copy(condition->szBlock, sizeof condition->szBlock, text);
      break;
    case 6:
      // The text is hexadecimal and the low 16 bits are kept as a signed value: "FFFF" becomes -1,
      // "0010" becomes 16.
      condition->nValue = static_cast<std::int16_t>(std::strtoul(text, nullptr, 16) & 0xFFFF);
      break;
    case 7:
    case 8:
      // These two kinds go to the separate text, not into a field of the condition.
      Copy(extra, sizeof extra, text);
      break;
    default:
      break;
  }
}

std::int32_t ReadNcTrigger(ATS_HANDLE file, NcsTriggerSetting& trigger) {
  AtsifSmpTrigger nc{};
  if (const std::int32_t code = atsifGetSmpTrigger(file, &nc); code != 0) return Converted(code);
  // One byte longer than the NC's fields and zeroed, so a text that fills its field completely
  // still ends in a zero for strtol and snprintf.
  char start[sizeof nc.szStart + 1] = {}, end[sizeof nc.szEnd + 1] = {};
  std::memcpy(start, nc.szStart, sizeof nc.szStart);
  std::memcpy(end, nc.szEnd, sizeof nc.szEnd);
  trigger.start_kind = nc.bStartKind;
  trigger.end_kind = nc.bEndKind;
  trigger.value6 = nc.nDelay;
  trigger.value7 = nc.nValue;
  ReadCondition(nc.bStartKind, start, &trigger.start, trigger.start_text);
  ReadCondition(nc.bEndKind, end, &trigger.end, trigger.end_text);
  auto conditioned = [](std::uint8_t kind) { return kind >= 2 && kind <= 8; };
  // Rebuilds the mask a caller's PI keys would have set. Start kind 0 with end kind 2 gives 99 for
  // the four fixed bits, plus 16 for the end condition and 8 for the system: 123.
  trigger.given = 1u << 0 | 1u << 1 | 1u << 5 | 1u << 6;
  if (conditioned(nc.bStartKind)) trigger.given |= 1u << 2;
  if (conditioned(nc.bEndKind)) trigger.given |= 1u << 4;
  // Without a kind 0 the part system is not taken from the NC and keeps the 1 that ResetSettings
  // put there before this call.
  if (nc.bStartKind == 0 || nc.bEndKind == 0) {
    trigger.given |= 1u << 3;
    trigger.system = nc.nSystem;
  }
  return 0;
}

std::int32_t ReadNcBuffer(ATS_HANDLE file, NcsPluginState& state) {
  AtsifSmpBuff nc{};
  if (const std::int32_t code = atsifGetSmpBuff(file, &nc); code != 0) return Converted(code);
  NcsBufferSetting& buffer = state.buffer;
  buffer.cycle = nc.bKind;
  // A negative number would turn into a huge unsigned count, so it becomes 0, the value for as
  // many samples as the NC holds.
  buffer.count = nc.nSeconds < 0 ? 0u : static_cast<std::uint32_t>(nc.nSeconds);
  buffer.trigger = nc.bMode;
  buffer.high_cycle = nc.bHighCycle;
  buffer.interval = nc.bMultiplier;
  // RestoreHighCycle compares with this value after a later run, so the NC's own setting is the
  // one that comes back.
  state.saved_high_cycle = nc.bHighCycle;
  return 0;
}

// The NC's channel record (atsifGetSmpData): its data code, the axis's
// display name or the PLC device, and the address text.
struct NcChannel {
  std::int32_t code;
  char name[16];
  char text[28];
};
// atsifGetSmpData fills the record by its layout, 4 + 16 + 28 bytes, so a changed field has to
// fail the build.
static_assert(sizeof(NcChannel) == 48);

// Fills the channels in the NC's own positions, which count from 1. It relies on ResetSettings
// having run, because a channel with code 0 is skipped and not cleared. An error returns at once
// with the earlier channels already changed; LoadNcsSmpFile puts the old ones back.
std::int32_t ReadNcChannels(ATS_HANDLE file, NcsPluginState& state) {
  for (int c = 0; c < kChannels; ++c) {
    NcChannel nc{};
    if (const std::int32_t code = atsifGetSmpData(file, c + 1, &nc); code != 0) return Converted(code);
    NcsChannelSetting& channel = state.channel[c];
    if (nc.code == 0) continue;
    char name[sizeof nc.name + 1] = {}, text[sizeof nc.text + 1] = {};
    std::memcpy(name, nc.name, sizeof nc.name);
    std::memcpy(text, nc.text, sizeof nc.text);
    channel.code = static_cast<std::int16_t>(nc.code);
    if (IsPlcCode(nc.code)) {
      // For a PLC code the name field carries the device; at most 8 characters of it fit beside
      // the ending zero.
      Copy(channel.device, sizeof channel.device, name);
    } else if (nc.code == 91) {
      // No axis is looked up for this code, so system and axis stay 0. The address text is cut to
      // 19 characters.
      Copy(channel.address_text, sizeof channel.address_text, text);
    } else if (nc.code == kNumberedAxisCode) {
      // The name is a pair of numbers here, not a display name: "1/3" gives system 1, axis 3.
      // GetSmpData prints the pair in the same form.
      int system = 0, axis = 0;
      if (std::sscanf(name, "%d/%d", &system, &axis) != 2) return 1;
      channel.system = static_cast<std::int16_t>(system);
      channel.axis = static_cast<std::int16_t>(axis);
      Copy(channel.address_text, sizeof channel.address_text, text);
    } else {
      std::int32_t system = 0, axis = 0;
      if (const std::int32_t code = atsifGetSysAxFromDispAxName(file, name, &system, &axis); code != 0)
        return Converted(code);
      channel.system = static_cast<std::int16_t>(system);
      channel.axis = static_cast<std::int16_t>(axis);
      if (HasAddressText(nc.code)) Copy(channel.address_text, sizeof channel.address_text, text);
    }
    // Set last, so a channel counts as used only after its name was understood; BuildConfiguration
    // skips the others.
    channel.used = 1;
  }
  return 0;
}

// Fetches the NC's sampling file after a run and reads it into the matrix.
std::int32_t FetchRun(ATS_HANDLE file, NcsPluginState& state) {
  // The result is not checked: the data is fetched whether or not the header information could be
  // read.
  atsifGetSmpHeaderInfo(file, &state.header);
  if (const std::int32_t code = atsifGetSmpFile(file); code != 0) return Converted(code);
  return ReadNcFile(file, state);
}

}  // namespace

// Returns nothing because it runs on clean-up paths, where the caller already has a code to
// report. When the present setting cannot be read, nothing is written.
void RestoreHighCycle(ATS_HANDLE file, const NcsPluginState& state) {
  std::int32_t on = 0;
  if (atsifGetHighCycleSmp(file, &on) != 0) return;
  if (on != state.saved_high_cycle) atsifSetHighCycleSmp(file, state.saved_high_cycle);
}

std::int32_t StopNcSampling(ATS_HANDLE file, const NcsPluginState& state) {
  std::int32_t code = atsifSmpManualEnd(file);
  // The stop is tried only after a successful end, but high-cycle is restored in both cases and
  // does not affect the code returned.
  if (code == 0) code = atsifSmpStop(file);
  RestoreHighCycle(file, state);
  return Converted(code);
}

std::int32_t StartNcs(ATS_HANDLE file, const char* /*input*/, char* /*output*/, char* /*error*/) {
  NcsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  // An NC type without NC data sampling is refused before anything changes.
  std::int16_t supported = 0;
  if (const std::int32_t code = atsifGetSupportStatus(file, 8, &supported); code != 0) return Converted(code);
  if (supported == 0) return ATS_ERR_NO_NC_SAMPLING;
  // Drops what the text stream kept of the previous run; a `text_size` of 0 makes GetNcsSmpSize
  // compute the size again.
  state->end_of_data = 0;
  state->stream_started = 0;
  std::memset(state->pending, 0, sizeof state->pending);
  state->text_size = 0;
  state->row = 0;
  state->file.nc_file = -1;
  std::memset(&state->header, 0, sizeof state->header);

  // Door and alarm are checked before the first call that acts on the NC's sampling, so a refusal
  // here leaves the NC as it was.
  std::int32_t door = 0;
  if (const std::int32_t code = atsifGetDoorOpenState(file, &door); code != 0) return Converted(code);
  if (door == 1) return kDoorOpen;
  std::int16_t alarm = 0;
  if (const std::int32_t code = atsifGetNCAlarmState(file, state->trigger.system, &alarm); code != 0)
    return Converted(code);
  if (alarm == 1) return kAlarm1;
  if (alarm == 2) return kAlarm2;
  // The order matters: a sampling still under way is ended before the trigger and the counter are
  // reset. High-cycle has not been touched yet, so a failure needs no restore.
  for (auto step : {atsifSmpManualEnd, atsifInitSmpTrigger, atsifResetSmpCounter})
    if (const std::int32_t code = step(file); code != 0) return Converted(code);

  // After a load the NC's own settings stay in force.
  if (state->loaded_from_nc != 1) {
    if (const std::int32_t code = atsifSetHighCycleSmp(file, state->buffer.high_cycle); code != 0)
      return Converted(code);
    // From here on high-cycle may differ from the saved setting, so each later error has to
    // restore it before returning.
    auto failed = [&](std::int32_t code) {
      RestoreHighCycle(file, *state);
      return Converted(code);
    };
    AtsifSmpConfigMes config{};
    BuildConfiguration(*state, &config);
    // A count of 0 asks for the longest run this configuration allows, which is why the
    // configuration is built first. The answer also goes into the state, so GetSmpBuff then shows
    // the real count and not 0.
    if (state->buffer.count == 0) {
      const std::int32_t longest = atsifGetMaxSmpTime(file, &config);
      state->buffer.count = longest < 0 ? 0u : static_cast<std::uint32_t>(longest);
      config.nTime = longest;
    }
    if (const std::int32_t code = atsifSetSmpConfigForMesEx(file, &config); code != 0) return failed(code);
    const NcsTriggerSetting& t = state->trigger;
    if (const std::int32_t code =
            atsifSetSmpTriggerEx(file, t.start_kind, t.end_kind, t.start, t.end, t.system, t.value6, t.value7);
        code != 0)
      return failed(code);
  }
  if (const std::int32_t code = atsifSmpManualStart(file); code != 0) {
    RestoreHighCycle(file, *state);
    return Converted(code);
  }
  // Cleared only after the NC accepted the start; from now on GetNcsStatus asks the NC and no
  // longer answers 0 by itself. The statistics go too, since they cover the rows of the earlier
  // data.
  state->idle = 0;
  std::memset(&state->statistics, 0, sizeof state->statistics);
  return 0;
}

std::int32_t StopNcs(ATS_HANDLE file, const char* /*input*/, char* /*output*/, char* /*error*/) {
  NcsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (const std::int32_t code = StopNcSampling(file, *state); code != 0) return code;
  return FetchRun(file, *state);
}

// Polling also completes the run: the call that sees the finished state stops the NC and fetches
// the data before it answers 3. If the fetch fails, PO1 is -1 and the fetch's code is returned.
std::int32_t GetNcsStatus(ATS_HANDLE file, const char* /*input*/, char* output, char* /*error*/) {
  NcsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (output == nullptr) return kWordError;
  if (state->idle == 1) {
    std::snprintf(output, kAtscErrorTextSize, "PO1=%ld", 0L);
    return 0;
  }
  std::int32_t sampling = 0, result = 0;
  if (const std::int32_t code = atsifGetSmpStatus(file, &sampling); code != 0) {
    sampling = -1;
    result = Converted(code);
  } else if (sampling == kSmpFinished) {
    // The result is ignored, so a failed stop does not keep the finished data from being fetched.
    StopNcSampling(file, *state);
    if (const std::int32_t code = FetchRun(file, *state); code != 0) {
      sampling = -1;
      result = code;
    }
  } else if (sampling < 0 || sampling > kSmpFinished) {
    sampling = -1;
    result = 1;
  }
  std::snprintf(output, kAtscErrorTextSize, "PO1=%ld", static_cast<long>(sampling));
  return result;
}

std::int32_t GetNcsSmpSize(ATS_HANDLE file, const char* /*input*/, char* output, char* /*error*/) {
  NcsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (output == nullptr) return kWordError;
  // The size is computed once and kept. A size of 0 counts as not computed, so an empty or failed
  // result is worked out again on the next call.
  if (state->text_size == 0) {
    state->conversion_error = 0;
    ComputeTextSize(file, *state);
  }
  std::snprintf(output, kAtscErrorTextSize, "PO1=%ld", static_cast<long>(state->text_size));
  // A size of 0 is an error here, and `conversion_error` tells a failed conversion from a run
  // without data.
  if (state->text_size != 0) return 0;
  if (state->conversion_error == 1) return kDivideByZero;
  if (state->conversion_error == 2) return kOutOfFloatRange;
  return kNoData;
}

// PI1 the channel count of the loaded data (1..8, default the channels the
// NC samples).
std::int32_t LoadNcsSmpFile(ATS_HANDLE file, const char* input, char* /*output*/, char* error) {
  NcsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  // The earlier load is given up before the first check, so after any later failure
  // GetNcsLoadStatus reports 0 and converts nothing.
  state->loaded_from_nc = 0;
  state->load_state = kLoadNone;
  std::memset(&state->header, 0, sizeof state->header);
  ClearHeaderAndBuffer();
  state->loaded_channels = 0;

  _stAtsInputParam table[kAtscParamTableEntries] = {};
  std::int32_t pairs = 0, accepted = 0;
  char channels_text[kAtscElementValueSize] = {};
  if (input != nullptr) {
    if (atscSetInputParam(input, table, &pairs, &accepted) != 1) return kWordError;
    // A missing PI1 is no error; the empty text selects the default count further down.
    if (atscGetElementValue(1, table, channels_text) != 1) channels_text[0] = '\0';
  }

  std::int16_t offered = 0;
  if (const std::int32_t code = atsifGetSupportStatus(file, 6, &offered); code != 0) return Converted(code);
  if (offered == 0) return kNoSamplingFile;
  if (atsifChkNCSmpFile(file) == 0) return kNoData;

  // The reading steps overwrite these settings one by one, so they are kept whole and `failed` can
  // undo a load that breaks off halfway.
  const NcsTriggerSetting kept_trigger = state->trigger;
  const NcsBufferSetting kept_buffer = state->buffer;
  NcsChannelSetting kept_channels[kChannels];
  std::memcpy(kept_channels, state->channel, sizeof kept_channels);
  const std::uint8_t kept_high_cycle = state->saved_high_cycle;
  auto failed = [&](std::int32_t code) {
    state->trigger = kept_trigger;
    state->buffer = kept_buffer;
    std::memcpy(state->channel, kept_channels, sizeof kept_channels);
    state->saved_high_cycle = kept_high_cycle;
    state->loaded_channels = 0;
    return code;
  };

  // The readers fill in only what the NC gives; without the reset, skipped channels and the part
  // system would keep the caller's values.
  ResetSettings(*state);
  if (const std::int32_t code = ReadNcTrigger(file, state->trigger); code != 0) return failed(code);
  if (const std::int32_t code = ReadNcBuffer(file, *state); code != 0) return failed(code);
  if (const std::int32_t code = ReadNcChannels(file, *state); code != 0) return failed(code);
  AtsifSmpConfigMes config{};
  BuildConfiguration(*state, &config);
  // An NC that describes none of its channels leaves nothing to read.
  if (config.nCount == 0) return failed(kNoData);
  if (const std::int32_t code = atsifSetSmpUnitData(file, &config); code != 0) return failed(Converted(code));

  std::uint32_t count = 0;
  if (channels_text[0] != '\0') {
    if (TextNumber(channels_text, 0, kChannels, &count) != 0 || count < 1) {
      atscCreateSubErrorStr(1, 13, error);
      return failed(kWordError);
    }
  } else {
    // At least 1, because a configuration without channels was refused above.
    count = static_cast<std::uint32_t>(config.nCount);
  }
  state->loaded_channels = static_cast<std::uint8_t>(count);

  atsifGetSmpHeaderInfo(file, &state->header);
  if (const std::int32_t code = atsifGetSmpFile(file); code != 0) return failed(Converted(code));
  std::memset(&state->statistics, 0, sizeof state->statistics);
  if (const std::int32_t code = ReadNcFile(file, *state); code != 0) return failed(code);

  // Set only after everything was read. The first flag makes StartNcs keep the NC's settings and
  // the next SET word start from the defaults; the second makes GetNcsStatus answer 0 without
  // asking the NC.
  state->loaded_from_nc = 1;
  state->idle = 1;
  state->load_state = kLoaded;
  return 0;
}

// The first call after a load does the conversion, and later calls just report its outcome. An
// error code therefore comes back once, while PO1 stays at -1 until the load state changes.
std::int32_t GetNcsLoadStatus(ATS_HANDLE file, const char* /*input*/, char* output, char* /*error*/) {
  if (output == nullptr) return kWordError;
  NcsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  std::int32_t result = 0;
  if (state->load_state == kLoaded) {
    result = ConvertToHeaderAndBuffer(file, *state);
    if (result != 0) {
      state->load_state = kConvertFailed;
      ClearHeaderAndBuffer();
    } else {
      state->load_state = kConverted;
    }
  }
  // Through the signed byte the failed state 255 prints as -1; converted prints as 2 and no load
  // as 0.
  std::snprintf(output, kAtscErrorTextSize, "PO1=%ld", static_cast<long>(static_cast<std::int8_t>(state->load_state)));
  return result;
}

}  // namespace ncsmpx
