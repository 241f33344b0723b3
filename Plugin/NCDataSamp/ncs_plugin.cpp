// NCSMPX32's entry points: the NC data sampling plug-in behind the
// "NCDataSampling" function file. Init takes the NC first and keeps the NC's
// high-cycle sampling setting to write back at Close; the command words and
// the sampled data come with their own files.

#include <cstring>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsif/atsif_sampling.h"
#include "command_table.h"
#include "ncs_settings.h"
#include "ncs_state.h"
#include "plugin_export.h"
#include "plugin_frame.h"

namespace ncsmpx {

namespace {

constexpr std::int32_t kKind = kyrplugin::kRozKindSampling;

const kyrplugin::CommandRow kCommands[] = {
    {"SET_NCS_TRIGGER", SetTrigger},
    {"GET_NCS_TRIGGER", GetTrigger},
    {"SET_NCS_SMPBUFF", SetSmpBuff},
    {"GET_NCS_SMPBUFF", GetSmpBuff},
    {"SET_NCS_SMPDATA", SetSmpData},
    {"GET_NCS_SMPDATA", GetSmpData},
    {"GET_NCS_MAXSMPTIME", GetMaxSmpTime},
};
constexpr std::size_t kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);

// Writes the saved high-cycle setting back when the NC's differs.
void RestoreHighCycle(ATS_HANDLE file, const NcsPluginState& state) {
  std::int32_t on = 0;
  if (atsifGetHighCycleSmp(file, &on) != 0) return;
  if (on != state.saved_high_cycle) atsifSetHighCycleSmp(file, state.saved_high_cycle);
}

}  // namespace

}  // namespace ncsmpx

using ncsmpx::NcsPluginState;

KYR_PLUGIN_EXPORT std::int32_t ncspnInit(ATS_HANDLE file) {
  if (file == 0) return 1;
  std::uint8_t held = 0;
  if (const std::int32_t code = kyrplugin::TakeNcLock(file, &held); code != 0) return code;
  NcsPluginState* state = ncsmpx::StateOf(file);
  if (state == nullptr) {
    // Nowhere to note the lock for Close: give it back now.
    kyrplugin::GiveNcLockBack(file, &held);
    return 1;
  }
  kyrplugin::CloseRozFile(&state->file, &state->roz_mode);
  std::memset(state, 0, sizeof(*state));
  // Interval 1 and no conversion until a caller sets them.
  ncsmpx::ResetSettings(*state);
  state->lock_held = held;
  state->idle = 1;
  state->trigger.system = 1;
  state->file.nc_file = -1;

  const int online = kyrplugin::DeviceOnline(file);
  if (online < 0) return 1;
  if (online == 1) {
    std::int32_t on = 0;
    if (const std::int32_t code = atsifGetHighCycleSmp(file, &on); code != 0) return atscConvertAtsifErr(code);
    state->saved_high_cycle = static_cast<std::uint8_t>(on != 0 ? 1 : 0);
  }
  return kyrplugin::EnterRozMode(file, ncsmpx::kKind, &state->file, &state->roz_mode);
}

KYR_PLUGIN_EXPORT std::int32_t ncspnIoctl(ATS_HANDLE file, const char* command, const char* input, char* output,
                                          char* error) {
  if (file == 0) return 2;
  kyrplugin::ClearTexts(output, error);
  NcsPluginState* state = ncsmpx::StateOf(file);
  const bool roz_mode = state != nullptr && state->roz_mode != 0;
  if (kyrplugin::LeaveRozMode(file, ncsmpx::kKind, state != nullptr ? &state->file : nullptr,
                              state != nullptr ? &state->roz_mode : nullptr) != 0)
    return 1;
  // Out of the mode, the slot is the NC sampling file's again.
  if (roz_mode && state->roz_mode == 0) state->file.nc_file = -1;
  return kyrplugin::Dispatch(ncsmpx::kCommands, ncsmpx::kCommandCount, file, command, input, output, error);
}

KYR_PLUGIN_EXPORT std::int32_t ncspnRead(ATS_HANDLE file, void* buffer, std::int32_t size, std::int32_t* count) {
  if (file == 0 || buffer == nullptr || count == nullptr || size < 0) return 0;
  NcsPluginState* state = ncsmpx::StateOf(file);
  if (state == nullptr) return 0;
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  *count = 0;
  if (state->roz_mode != 0) return kyrplugin::ReadRozFile(state->file.stream, buffer, size, count);
  // No sampled data yet: the end of the data.
  return 1;
}

KYR_PLUGIN_EXPORT std::int32_t ncspnClose(ATS_HANDLE file) {
  if (file == 0) return 0;
  NcsPluginState* state = ncsmpx::StateOf(file);
  if (state == nullptr) return 0;
  if (state->roz_mode != 0) {
    kyrplugin::CloseRozFile(&state->file, &state->roz_mode);
  } else if (state->lock_held != 0 && kyrplugin::DeviceOnline(file) == 1) {
    ncsmpx::RestoreHighCycle(file, *state);
  }
  state->file.nc_file = -1;
  kyrplugin::GiveNcLockBack(file, &state->lock_held);
  return 0;
}

// Positions the text stream: without sampled data there is no row to go
// to, so the position stays at row 0 and the answer is 0.
KYR_PLUGIN_EXPORT std::int32_t ncspnSeek(ATS_HANDLE file, std::int32_t /*line_offset*/, std::int32_t /*origin*/) {
  NcsPluginState* state = file != 0 ? ncsmpx::StateOf(file) : nullptr;
  if (state == nullptr) return 0;
  std::memset(state->pending, 0, sizeof(state->pending));
  state->text_size = 0;
  state->row = 0;
  state->stream_started = 0;
  state->end_of_data = 0;
  return 0;
}

// Maximum, minimum and mean of the sampled rows: without converted data 51.
KYR_PLUGIN_EXPORT std::int32_t ncspnGetSmpDataInfo(ATS_HANDLE file, std::int32_t start_line, std::int32_t end_line,
                                                   void* info, std::int32_t info_size) {
  if (file == 0 || info == nullptr || end_line < start_line || start_line == 0 || info_size > 8) return 4;
  if (ncsmpx::StateOf(file) == nullptr) return 1;
  return 51;
}
