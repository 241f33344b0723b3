// FRSOPT32's shake setting: the measured axis (and its synchronous partner),
// the shake level 0..3 and the amplitude 0..150 (-1 or 0: the gain search
// chooses it).

#include <cstdio>
#include <string>

#include "atsCommon/atsc_param.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "frs_words.h"
#include "word_values.h"

namespace frsopt {

namespace {

// Reads and changes the shake setting kept in the shared state record, from which StartFrs later
// takes the axis, level, amplitude and partner. Both words cut the input into value slots and turn
// the axis name into a system and axis number. SetFrsSetting checks every value before it stores
// the first, so refused input leaves the former setting whole, and it refuses any change while a
// run is using the record.
constexpr std::int32_t kBadInput = 4;
constexpr std::int32_t kNoState = 2;
constexpr std::int32_t kRunUnderWay = 36;
constexpr std::size_t kMaxAxisName = 11;
constexpr std::int32_t kDefaultLevel = 1;
constexpr std::int32_t kMaxLevel = 3, kMaxAmplitude = 150;

using kyrplugin::SubError;

// The axis of a display name; the name in *name.
bool ResolveAxis(ATS_HANDLE file, const char* slot, std::string* name, std::int32_t* system, std::int32_t* axis) {
  *name = kyrplugin::Unquoted(slot);
  // Empty and overlong names are turned away before the NC interface is asked.
  if (name->empty() || name->size() > kMaxAxisName) return false;
  return atsifGetSysAxFromDispAxName(file, name->c_str(), system, axis) == 0;
}

using Number = kyrplugin::WholeNumber;

// A whole number, -1 allowed when `minus_one`.
Number ParseNumber(const char* slot, bool minus_one, std::int32_t* value) {
  // Compared as unquoted text, so -1 is the one negative value let through here, and only for the
  // amplitude.
  if (minus_one && kyrplugin::Unquoted(slot) == "-1") {
    *value = -1;
    return Number::kOk;
  }
  return kyrplugin::ParseWholeNumber(slot, value);
}

// Stages 1 to 3 are the gain search and the two phases; a finished run may be given a new setting.
bool Running(const FrsPluginState& state) { return state.stage >= 1 && state.stage <= 3; }

}  // namespace

std::int32_t GetFrsSetting(ATS_HANDLE file, const char* input, char* output, char* error) {
  if (input == nullptr || output == nullptr) return kBadInput;
  const FrsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  char slots[1][kAtscValueSlotSize] = {};
  if (atscGetInputValue(input, &slots[0][0], 1) != 0) return SubError(error, 1, 1);
  std::string name;
  std::int32_t system = 0, axis = 0;
  if (!ResolveAxis(file, slots[0], &name, &system, &axis)) return SubError(error, 1, 1);
  // An axis the setting was not made for has the defaults.
  std::int32_t level = kDefaultLevel, amplitude = 0;
  // The set flag matters because Init already stores system 1 and axis 1 with level 0; without it
  // that axis would show level 0 instead of the default 1.
  if (state->set != 0 && state->system == system && state->axis == axis) {
    level = state->level;
    // A stored -1 reads back as 0, as both leave the amplitude to the gain search.
    amplitude = state->amplitude > 0 ? state->amplitude : 0;
  }
  std::snprintf(output, 256, "PO1=\"%s\"&PO2=%d&PO3=%d", name.c_str(), level, amplitude);
  return 0;
}

std::int32_t SetFrsSetting(ATS_HANDLE file, const char* input, char*, char* error) {
  if (input == nullptr) return SubError(error, 1, 1);
  FrsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (Running(*state)) return kRunUnderWay;
  char slots[3][kAtscValueSlotSize] = {};
  if (atscGetInputValue(input, &slots[0][0], 3) != 0) return SubError(error, 1, 1);
  std::string name;
  std::int32_t system = 0, axis = 0;
  if (!ResolveAxis(file, slots[0], &name, &system, &axis)) return SubError(error, 1, 1);
  std::int32_t level = kDefaultLevel, amplitude = 0;
  Number n = ParseNumber(slots[1], false, &level);
  if (n == Number::kBad) return SubError(error, 2, 1);
  // The sub-error names the value's position and then the reason: here value 2 is over its limit,
  // where 1 above means it could not be read.
  if (n == Number::kOk && level > kMaxLevel) return SubError(error, 2, 13);
  n = ParseNumber(slots[2], true, &amplitude);
  if (n == Number::kBad) return SubError(error, 3, 1);
  // 150 passes and 151 is refused.
  if (n == Number::kOk && amplitude > kMaxAmplitude) return SubError(error, 3, 13);
  std::int32_t partner_system = -1, partner_axis = -1;
  char sync = 0;
  // Asked before anything is stored, since a failure here must leave the record as it was.
  if (atscGetSyncroAxisInfo(file, system, axis, &partner_system, &partner_axis, &sync) != 0)
    return SubError(error, 1, 10);
  state->system = system;
  state->axis = axis;
  state->level = static_cast<std::int16_t>(level);
  state->amplitude = amplitude;
  // Without a synchronous partner both fields become -1, so no partner of an earlier axis lingers.
  state->partner_system = sync != 0 ? partner_system : -1;
  state->partner_axis = sync != 0 ? partner_axis : -1;
  // The measurement's tandem mode: 1 the axis leads, 2 the partner leads.
  state->tandem_mode = sync == 0 ? 0 : sync == 1 ? 1 : 2;
  // From here on GetFrsSetting reports the stored values for this axis.
  state->set = 1;
  return 0;
}

}  // namespace frsopt
