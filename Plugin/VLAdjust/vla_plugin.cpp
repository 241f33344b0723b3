// VLAOPT32's entry points: the velocity loop gain adjustment behind the
// "VelocityLoopAdjust" function file. Init checks an online NC is ready,
// takes it for the engine and sets up the frequency-response measurement
// data after the state; the adjustment's words come with their own files.

#include <cstring>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_freq_rsps.h"
#include "atsCommon/atsc_log.h"
#include "command_table.h"
#include "plugin_export.h"
#include "plugin_frame.h"
#include "vla_state.h"

namespace vlaopt {

namespace {

constexpr std::int32_t kKind = kyrplugin::kRozKindFreqRsps;
constexpr char kSource[] = "vlaPlugin";

// No words yet: every word gives 3.
const kyrplugin::CommandRow kCommands[] = {{"", nullptr}};
constexpr std::size_t kCommandCount = 0;

VlaPluginState* State(ATS_HANDLE file) { return static_cast<VlaPluginState*>(dvGetPluginData(file)); }

}  // namespace

}  // namespace vlaopt

using vlaopt::VlaPluginState;

KYR_PLUGIN_EXPORT std::int32_t vlapnInit(ATS_HANDLE file) {
  std::uint8_t held = 0;
  if (const std::int32_t code = kyrplugin::ReadyAndTakeNc(file, &held); code != 0) return code;
  VlaPluginState* state = vlaopt::State(file);
  if (state == nullptr) {
    atscErrorCheckLog(vlaopt::kSource, __LINE__, 0);
    kyrplugin::GiveNcLockBack(file, &held);
    return 1;
  }
  std::memset(state, 0, sizeof(*state));
  state->lock_held = held;
  const int set_up = atscInitializeVariable(file);
  state->lock_held = held;
  if (set_up == 0) {
    atscErrorCheckLog(vlaopt::kSource, __LINE__, 0);
    return 1;
  }
  state->idle = 1;
  return kyrplugin::EnterRozMode(file, vlaopt::kKind, &state->file, &state->roz_mode);
}

KYR_PLUGIN_EXPORT std::int32_t vlapnIoctl(ATS_HANDLE file, const char* command, const char* input, char* output,
                                          char* error) {
  if (file == 0) return 2;
  if (command == nullptr) return 4;
  // Cleared here too, so that no caller reads an earlier word's texts.
  kyrplugin::ClearTexts(output, error);
  VlaPluginState* state = vlaopt::State(file);
  if (kyrplugin::LeaveRozMode(file, vlaopt::kKind, state != nullptr ? &state->file : nullptr,
                              state != nullptr ? &state->roz_mode : nullptr) != 0)
    return 1;
  return kyrplugin::Dispatch(vlaopt::kCommands, vlaopt::kCommandCount, file, command, input, output, error);
}

KYR_PLUGIN_EXPORT std::int32_t vlapnRead(ATS_HANDLE file, void* buffer, std::int32_t size, std::int32_t* count) {
  if (file == 0 || buffer == nullptr || count == nullptr || size < 0) return 0;
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  VlaPluginState* state = vlaopt::State(file);
  if (state == nullptr) return 0;
  if (state->roz_mode != 0) return kyrplugin::ReadRozFile(state->file.stream, buffer, size, count);
  return atscSyncReadOutData(file, static_cast<char*>(buffer), size, count) != 0 ? 1 : 0;
}

KYR_PLUGIN_EXPORT std::int32_t vlapnClose(ATS_HANDLE file) {
  VlaPluginState* state = vlaopt::State(file);
  if (state == nullptr) return 0;
  kyrplugin::CloseRozFile(&state->file, &state->roz_mode);
  // The measurement data and the saved servo parameters belong to the open
  // that holds the NC; a refused open touches neither.
  if (state->lock_held != 0) {
    atscDeleteFreqRspsMatrixData(file);
    atscSyncRestoreServoParams(file);
  }
  kyrplugin::GiveNcLockBack(file, &state->lock_held);
  return 0;
}
