// LM3OPT32's entry points: the lost motion type 3 adjustment behind the
// "Lostmotion3Adjust" function file. Init checks an online NC is ready and
// takes it for the engine; the adjustment's words, its run and its
// measurement text have files of their own.

#include <cstring>

#include "DevMgr/devhub32.h"
#include "command_table.h"
#include "lm3_run.h"
#include "lm3_state.h"
#include "lm3_text.h"
#include "lm3_words.h"
#include "atsCommon/atsc_run_journal.h"
#include "atsif/atsif.h"
#include "plugin_export.h"
#include "plugin_frame.h"

namespace lm3opt {

namespace {

constexpr std::int32_t kKind = kyrplugin::kRozKindLostMotion;

const kyrplugin::CommandRow kCommands[] = {
    {"SET_LM3_SETTING", SetLm3Setting}, {"SET_LM3_PRG", SetLm3Prg},
    {"START_LM3", StartLm3},           {"GET_LM3_STATUS", GetLm3Status},
    {"GET_LM3_PARAM_LIST", GetLm3ParamList}, {"UNDO_LM3_PARAMS", UndoLm3Params},
    {"STOP_LM3", StopLm3},             {"GET_LM3_SMPSIZE", GetLm3SmpSize},
};
static_assert(sizeof(kCommands) / sizeof(kCommands[0]) == 8);
constexpr std::size_t kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);

Lm3PluginState* State(ATS_HANDLE file) { return static_cast<Lm3PluginState*>(dvGetPluginData(file)); }

}  // namespace

}  // namespace lm3opt

using lm3opt::Lm3PluginState;

KYR_PLUGIN_EXPORT std::int32_t lm3pnInit(ATS_HANDLE file) {
  if (file == 0) return 2;
  std::uint8_t held = 0;
  if (const std::int32_t code = kyrplugin::ReadyAndTakeNc(file, &held); code != 0) return code;
  Lm3PluginState* state = lm3opt::State(file);
  if (state == nullptr) {
    kyrplugin::GiveNcLockBack(file, &held);
    return 2;
  }
  std::memset(state, 0, sizeof(*state));
  state->lock_held = held;
  return kyrplugin::EnterRozMode(file, lm3opt::kKind, &state->file, &state->roz_mode);
}

KYR_PLUGIN_EXPORT std::int32_t lm3pnIoctl(ATS_HANDLE file, const char* command, const char* input, char* output,
                                          char* error) {
  if (file == 0) return 2;
  kyrplugin::ClearTexts(output, error);
  Lm3PluginState* state = lm3opt::State(file);
  if (kyrplugin::LeaveRozMode(file, lm3opt::kKind, state != nullptr ? &state->file : nullptr,
                              state != nullptr ? &state->roz_mode : nullptr) != 0)
    return 1;
  const std::int32_t code =
      kyrplugin::Dispatch(lm3opt::kCommands, lm3opt::kCommandCount, file, command, input, output, error);
  // A failed poll gives the NC ownership of the adjustment back.
  if (code != 0 && command != nullptr && std::strcmp(command, "GET_LM3_STATUS") == 0) atsifReleaseTran(file);
  return code;
}

KYR_PLUGIN_EXPORT std::int32_t lm3pnRead(ATS_HANDLE file, void* buffer, std::int32_t size, std::int32_t* count) {
  if (file == 0 || buffer == nullptr || count == nullptr || size < 0) return 0;
  Lm3PluginState* state = lm3opt::State(file);
  if (state == nullptr) return 0;
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  *count = 0;
  if (state->roz_mode != 0) return kyrplugin::ReadRozFile(state->file.stream, buffer, size, count);
  return lm3opt::ReadText(file, *state, static_cast<char*>(buffer), size, count);
}

KYR_PLUGIN_EXPORT std::int32_t lm3pnClose(ATS_HANDLE file) {
  if (file == 0) return 0;
  Lm3PluginState* state = lm3opt::State(file);
  if (state == nullptr) return 0;
  kyrplugin::CloseRozFile(&state->file, &state->roz_mode);
  // A run still going on ends as a stop does, so that the NC keeps its
  // compensation and its parameters as they were before the run.
  if (state->lock_held != 0 && lm3opt::RunActive(*state)) lm3opt::StopRun(file, *state);
  kyrplugin::GiveNcLockBack(file, &state->lock_held);
  tunecmn::CaptureTestPrograms(file, false);
  return 0;
}
