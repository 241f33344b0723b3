// FRSOPT32's entry points: our frequency-response plug-in behind the
// "FreqRsps" function file. Init checks an online NC is ready, takes it
// and sets the measurement data up; Close ends a measurement under way,
// writes the servo parameters back and gives the NC back.

#include <cstring>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_freq_rsps.h"
#include "atsCommon/atsc_log.h"
#include "command_table.h"
#include "frs_words.h"
#include "plugin_export.h"
#include "plugin_frame.h"

namespace frsopt {

namespace {

// Ties the life of an open function file to one FrsPluginState, reached through the file handle.
// Init fills the record, Ioctl sends each command word through the table, and Read and Close act
// on what the words left in it. The stage field tells whether a run is active or a result is
// ready, roz_mode diverts Read to the converted file, and lock_held tells Close whether servo
// parameters may still need writing back.
constexpr std::int32_t kKind = kyrplugin::kRozKindFreqRsps;
constexpr char kSource[] = "frsPlugin";

const kyrplugin::CommandRow kCommands[] = {
    {"GET_FRS_SETTING", GetFrsSetting}, {"SET_FRS_SETTING", SetFrsSetting}, {"START_FRS", StartFrs},
    {"GET_FRS_STATUS", GetFrsStatus},   {"STOP_FRS", StopFrs},             {"GET_FRS_SMPSIZE", GetFrsSmpSize},
};
constexpr std::size_t kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);

// Names the words whose failure must end the run. GET_FRS_SMPSIZE is left out because it answers
// 51 whenever no result is ready, which must not stop a measurement in progress.
bool RunWord(const char* command) {
  return std::strcmp(command, "START_FRS") == 0 || std::strcmp(command, "GET_FRS_STATUS") == 0 ||
         std::strcmp(command, "STOP_FRS") == 0;
}

}  // namespace

FrsPluginState* StateOf(ATS_HANDLE file) { return static_cast<FrsPluginState*>(dvGetPluginData(file)); }

}  // namespace frsopt

using frsopt::FrsPluginState;

KYR_PLUGIN_EXPORT std::int32_t frspnInit(ATS_HANDLE file) {
  std::uint8_t held = 0;
  if (const std::int32_t code = kyrplugin::ReadyAndTakeNc(file, &held); code != 0) return code;
  FrsPluginState* state = frsopt::StateOf(file);
  if (state == nullptr) {
    atscErrorCheckLog(frsopt::kSource, __LINE__, 0);
    // There is no record to carry the lock to Close, so the local flag is used to return it here.
    kyrplugin::GiveNcLockBack(file, &held);
    return 1;
  }
  std::memset(state, 0, sizeof(*state));
  state->lock_held = held;
  const int set_up = atscInitializeVariable(file);
  // Written again after the set-up, so that Close finds the lock flag whatever the set-up did to
  // the record.
  state->lock_held = held;
  if (set_up == 0) {
    atscErrorCheckLog(frsopt::kSource, __LINE__, 0);
    return 1;
  }
  state->system = 1;
  state->axis = 1;
  return kyrplugin::EnterRozMode(file, frsopt::kKind, &state->file, &state->roz_mode);
}

KYR_PLUGIN_EXPORT std::int32_t frspnIoctl(ATS_HANDLE file, const char* command, const char* input, char* output,
                                          char* error) {
  if (file == 0) return 2;
  if (command == nullptr) return 4;
  kyrplugin::ClearTexts(output, error);
  FrsPluginState* state = frsopt::StateOf(file);
  if (kyrplugin::LeaveRozMode(file, frsopt::kKind, state != nullptr ? &state->file : nullptr,
                              state != nullptr ? &state->roz_mode : nullptr) != 0)
    return 1;
  const std::int32_t rc =
      kyrplugin::Dispatch(frsopt::kCommands, frsopt::kCommandCount, file, command, input, output, error);
  // A failed run word leaves no lowered servo parameter and no sampling.
  if (rc != 0 && state != nullptr && frsopt::RunWord(command)) frsopt::EndRun(file, state);
  // The word's own code is returned; the outcome of the clean-up does not replace it.
  return rc;
}

KYR_PLUGIN_EXPORT std::int32_t frspnRead(ATS_HANDLE file, void* buffer, std::int32_t size, std::int32_t* count) {
  if (file == 0 || buffer == nullptr || count == nullptr || size < 0) return 0;
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  FrsPluginState* state = frsopt::StateOf(file);
  if (state == nullptr) return 0;
  // ROZ mode comes before the stage check, so the converted file is read even when a result text
  // exists.
  if (state->roz_mode != 0) return kyrplugin::ReadRozFile(state->file.stream, buffer, size, count);
  *count = 0;
  if (state->stage != 5) return 1;  // no result text yet
  return atscSyncReadOutData(file, static_cast<char*>(buffer), size, count) != 0 ? 1 : 0;
}

KYR_PLUGIN_EXPORT std::int32_t frspnClose(ATS_HANDLE file) {
  FrsPluginState* state = frsopt::StateOf(file);
  if (state == nullptr) return 0;
  kyrplugin::CloseRozFile(&state->file, &state->roz_mode);
  if (state->lock_held != 0) {
    if (state->stage >= 1 && state->stage <= 3) {
      // The stage goes idle first; EndRun itself leaves it alone.
      state->stage = 0;
      frsopt::EndRun(file, state);
    }
    atscDeleteFreqRspsMatrixData(file);
    // Called at any stage while the lock is held, so a write-back that failed in StopFrs is tried
    // again.
    atscSyncRestoreServoParams(file);
  }
  // Comes last because the servo parameters above are written while the NC is still held.
  kyrplugin::GiveNcLockBack(file, &state->lock_held);
  return 0;
}
