// NCSMPX32's entry points: the NC data sampling plug-in behind the
// "NCDataSampling" function file. Init takes the NC first and keeps the NC's
// high-cycle sampling setting to write back at Close; the command words and
// the sampled data have files of their own.

#include <cstring>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsif/atsif_sampling.h"
#include "command_table.h"
#include "ncs_data.h"
#include "ncs_outputs.h"
#include "ncs_run.h"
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
    {"START_NCS", StartNcs},
    {"STOP_NCS", StopNcs},
    {"GET_NCS_STATUS", GetNcsStatus},
    {"GET_NCS_SMPSIZE", GetNcsSmpSize},
    {"GET_NCS_MAXSMPTIME", GetMaxSmpTime},
    {"LOAD_NCS_SMPFILE", LoadNcsSmpFile},
    {"GET_NCS_LOAD_STATUS", GetNcsLoadStatus},
    {"GET_NCS_SMPDATA_INFO", GetSmpDataInfo},
};
static_assert(sizeof(kCommands) / sizeof(kCommands[0]) == 14);
constexpr std::size_t kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);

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
  return ncsmpx::StreamRead(file, *state, static_cast<char*>(buffer), size, count);
}

KYR_PLUGIN_EXPORT std::int32_t ncspnClose(ATS_HANDLE file) {
  if (file == 0) return 0;
  NcsPluginState* state = ncsmpx::StateOf(file);
  if (state == nullptr) return 0;
  if (state->roz_mode != 0) {
    kyrplugin::CloseRozFile(&state->file, &state->roz_mode);
  } else if (state->lock_held != 0) {
    // Only the open that holds the NC owns the module's sampled data and
    // the NC's sampling; a refused second open leaves both alone.
    if (state->file.nc_file != -1) atsifCloseSmpFile(file, state->file.nc_file);
    ncsmpx::SampleMatrix().DataFree();
    if (kyrplugin::DeviceOnline(file) == 1) {
      // A run still sampling ends with its file, as every other end of a
      // run does.
      if (state->idle == 0)
        ncsmpx::StopNcSampling(file, *state);
      else
        ncsmpx::RestoreHighCycle(file, *state);
    }
  }
  state->file.nc_file = -1;
  kyrplugin::GiveNcLockBack(file, &state->lock_held);
  return 0;
}

// Positions the text stream on a row, from the first (origin 0) or the
// last (1): 1 when positioned, else 0 with the stream on row 0.
KYR_PLUGIN_EXPORT std::int32_t ncspnSeek(ATS_HANDLE file, std::int32_t line_offset, std::int32_t origin) {
  NcsPluginState* state = file != 0 ? ncsmpx::StateOf(file) : nullptr;
  if (state == nullptr) return 0;
  return ncsmpx::StreamSeek(*state, line_offset, origin);
}

// Maximum, minimum and mean (three doubles a record) of the first
// info_size columns over rows start_line..end_line, counted from 1, of the
// converted data.
KYR_PLUGIN_EXPORT std::int32_t ncspnGetSmpDataInfo(ATS_HANDLE file, std::int32_t start_line, std::int32_t end_line,
                                                   void* info, std::int32_t info_size) {
  if (file == 0 || info == nullptr || end_line < start_line || start_line <= 0 || info_size > 8) return 4;
  const NcsPluginState* state = ncsmpx::StateOf(file);
  if (state == nullptr) return 1;
  return ncsmpx::RangeStatistics(*state, start_line, end_line, static_cast<double*>(info), info_size);
}
