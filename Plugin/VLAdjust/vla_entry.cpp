// The work of VLAOPT32's entry points: Init sets the state and the module
// data up, Ioctl dispatches the eleven words (a failed run word puts every
// changed parameter back), Read hands out the result text, Close stops an
// unfinished run and gives the NC back.

#include <cstring>

#include "atsCommon/atsc_freq_rsps.h"
#include "command_table.h"
#include "plugin_frame.h"
#include "vla_measure.h"
#include "vla_module.h"
#include "vla_params.h"
#include "vla_words.h"

namespace vlaopt {

namespace {

constexpr std::int32_t kKind = kyrplugin::kRozKindFreqRsps;

const kyrplugin::CommandRow kCommands[] = {
    {"SET_VLA_SETTING", SetVlaSetting},
    {"SET_VLA_VGN_UPLIMIT", SetVgnUpLimit},
    {"GET_VLA_VGN_UPLIMIT", GetVgnUpLimit},
    {"START_VLA", StartVla},
    {"GET_VLA_STATUS", GetVlaStatus},
    {"GET_VLA_PARAM_LIST", GetParamList},
    {"UNDO_VLA_PARAMS", UndoParams},
    {"SET_VLA_ADJUST_PARAM", SetAdjustParam},
    {"GET_VLA_ADJUST_PARAM", GetAdjustParam},
    {"STOP_VLA", StopVla},
    {"GET_VLA_SMPSIZE", GetSmpSize},
};
static_assert(sizeof(kCommands) / sizeof(kCommands[0]) == 11);
constexpr std::size_t kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);

bool RunWord(const char* command) {
  return std::strcmp(command, "START_VLA") == 0 || std::strcmp(command, "GET_VLA_STATUS") == 0 ||
         std::strcmp(command, "STOP_VLA") == 0;
}

}  // namespace

std::int32_t PluginInit(ATS_HANDLE file) {
  std::uint8_t held = 0;
  if (const std::int32_t code = kyrplugin::ReadyAndTakeNc(file, &held); code != 0) return code;
  VlaPluginState* state = StateOf(file);
  if (state == nullptr) {
    LogFailure(kSrcPlugin, __LINE__, 0);
    kyrplugin::GiveNcLockBack(file, &held);
    return 1;
  }
  std::memset(state, 0, sizeof(*state));
  state->system = 1;
  state->axis = 1;
  state->lock_held = held;
  ResetModule(file);
  const int set_up = atscInitializeVariable(file);
  state->lock_held = held;
  if (set_up == 0) return LogFailure(kSrcPlugin, __LINE__, 1);
  state->idle = 1;
  return kyrplugin::EnterRozMode(file, kKind, &state->file, &state->roz_mode);
}

std::int32_t PluginIoctl(ATS_HANDLE file, const char* command, const char* input, char* output, char* error) {
  if (file == 0) return 2;
  if (command == nullptr) return 4;
  // Cleared here too, so that no caller reads an earlier word's texts.
  kyrplugin::ClearTexts(output, error);
  VlaPluginState* state = StateOf(file);
  if (kyrplugin::LeaveRozMode(file, kKind, state != nullptr ? &state->file : nullptr,
                              state != nullptr ? &state->roz_mode : nullptr) != 0)
    return 1;
  const std::int32_t rc = kyrplugin::Dispatch(kCommands, kCommandCount, file, command, input, output, error);
  if (rc != 0 && RunWord(command) && state != nullptr) {
    Calls().restore_servo(file);
    WriteSavedSets(file);
  }
  return rc;
}

std::int32_t PluginRead(ATS_HANDLE file, void* buffer, std::int32_t size, std::int32_t* count) {
  if (file == 0 || buffer == nullptr || count == nullptr || size < 0) return 0;
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  VlaPluginState* state = StateOf(file);
  if (state == nullptr) return 0;
  if (state->roz_mode != 0) return kyrplugin::ReadRozFile(state->file.stream, buffer, size, count);
  return atscSyncReadOutData(file, static_cast<char*>(buffer), size, count) != 0 ? 1 : 0;
}

std::int32_t PluginClose(ATS_HANDLE file) {
  VlaPluginState* state = StateOf(file);
  if (state == nullptr) return 0;
  kyrplugin::CloseRozFile(&state->file, &state->roz_mode);
  // The measurement data, the saved servo parameters and the run belong to
  // the open that holds the NC; a refused open touches none of them.
  if (state->lock_held != 0) {
    StopUnfinishedRun(file);
    atscDeleteFreqRspsMatrixData(file);
    Calls().restore_servo(file);
  }
  kyrplugin::GiveNcLockBack(file, &state->lock_held);
  return 0;
}

}  // namespace vlaopt
