// VLAOPT32's words for the axis, its settings and its parameters: the
// axis and excitation settings, the VGN1 upper limit per axis, the
// parameter list, the undo, the margin references and the result size.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_motor.h"
#include "atsCommon/atsc_param.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "atsif/atsif_sampling.h"
#include "plugin_frame.h"
#include "word_values.h"
#include "vla_measure.h"
#include "vla_module.h"
#include "vla_params.h"
#include "vla_words.h"

namespace vlaopt {

namespace {

// These are results returned by the words themselves; the kSub values further down go into
// SubError next to the number of the refused input.
constexpr std::int32_t kBadInput = 4;
constexpr std::int32_t kNoState = 2;
constexpr std::int32_t kRunUnderWay = 36;
constexpr std::int32_t kNoResult = 51;
constexpr std::size_t kMaxAxisName = 11;
// Same number as kNoState, but this one passes through atscConvertAtsifErr before a word returns
// it.
constexpr std::int32_t kNameNotFound = 2;  // the NC interface's answer for an unknown display name
constexpr std::int32_t kSubBadValue = 1, kSubRange = 13, kSubNoSync = 10, kSubNoSyncSupport = 17;

using Slots = char[4][kAtscValueSlotSize];

using kyrplugin::SubError;
using Whole = kyrplugin::WholeNumber;

Whole ParseWhole(const char* slot, std::int32_t* value) { return kyrplugin::ParseWholeNumber(slot, value); }

// The axis of a display name (double quotes removed, at most 11
// characters): 0, or the NC interface's code for a name it does not know.
std::int32_t ResolveAxis(ATS_HANDLE file, const char* slot, std::int32_t* system, std::int32_t* axis) {
  const std::string name = kyrplugin::Unquoted(slot);
  // An empty or overlong name gets the code of an unknown one without asking the NC, so callers
  // have a single failure to handle.
  if (name.empty() || name.size() > kMaxAxisName) return kNameNotFound;
  return atsifGetSysAxFromDispAxName(file, name.c_str(), system, axis);
}

void NoteIdleSampling(ATS_HANDLE file, VlaPluginState* state) {
  std::int32_t status = -1;
  // The mark is only ever set here, not cleared; a failed query or another status leaves it as it
  // was.
  if (Calls().smp_status(file, &status) == 0 && (status == 0 || status == 3)) state->idle = 1;
}

void Output(char* output, const std::string& text) {
  // Text beyond kTextSize - 1 characters is cut, so `output` must have kTextSize bytes. Passing
  // the text through "%s" keeps a percent sign in a name from being read as a format.
  std::snprintf(output, kyrplugin::kTextSize, "%s", text.c_str());
}

std::int32_t SerialOf(ATS_HANDLE file, std::int32_t system, std::int32_t axis, std::int32_t* serial) {
  const std::int32_t rc = atsifCnvSysAxToAllSrlAx(file, system, axis, serial);
  // The code is already converted, so callers return it unchanged.
  return rc == 0 ? 0 : atscConvertAtsifErr(rc);
}

// Serial numbers count from 1 and the table from 0, so this test must come before any access with
// serial - 1.
bool StoredLimitIndex(std::int32_t serial) { return serial >= 1 && serial <= kSerialAxes; }

// A margin reference: a whole number within 0..highest.
std::int32_t TakeReference(const _stAtsInputParam* table, std::int32_t key, std::int32_t highest, double* into,
                           char* error) {
  char value[kAtscElementValueSize] = {};
  atscGetElementValue(key, table, value);
  std::int32_t v = 0;
  // Only kOk passes, so an empty text is refused here, unlike the number slots of SetVlaSetting.
  // `into` is written after both checks and keeps its old value on refusal.
  if (ParseWhole(value, &v) != Whole::kOk) return SubError(error, key, kSubBadValue);
  if (v > highest) return SubError(error, key, kSubRange);
  *into = v;
  return 0;
}

}  // namespace

// The axis name and the three numbers are all checked before the setting is stored, so refused
// input leaves the previous axis in force.
std::int32_t SetVlaSetting(ATS_HANDLE file, const char* input, char* output, char* error) {
  if (input == nullptr || output == nullptr) return kBadInput;
  VlaPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  VlaModule& m = Module();
  NoteIdleSampling(file, state);
  Slots slots = {};
  if (atscGetInputValue(input, &slots[0][0], 4) != 0) return SubError(error, 1, 1);
  std::int32_t system = 0, axis = 0;
  if (ResolveAxis(file, slots[0], &system, &axis) != 0) return SubError(error, 1, 1);
  std::int32_t partner_system = -1, partner_axis = -1;
  char sync = 0;
  if (atscGetSyncroAxisInfo(file, system, axis, &partner_system, &partner_axis, &sync) != 0)
    return SubError(error, 1, kSubNoSync);
  // Only an axis with a synchronous partner needs the NC's support for it; a single axis skips the
  // question.
  if (sync != 0) {
    std::int16_t support = 0;
    if (atsifGetSupportStatus(file, 0, &support) != 0 || support == 0) return SubError(error, 1, kSubNoSyncSupport);
  }
  // These defaults stand for empty slots, which the loop below does not refuse.
  std::int32_t level = 1, kind = 0, extra = 0;
  const struct {
    std::int32_t* value;
    std::int32_t highest;
  } values[] = {{&level, 5}, {&kind, 7}, {&extra, 8}};
  for (int n = 0; n < 3; ++n) {
    // Slot 0 is the axis name, so number n sits in slot n + 1 and is reported as input n + 2: a
    // kind of 8 exceeds 7 and gives sub-error 13 for input 3.
    const Whole w = ParseWhole(slots[n + 1], values[n].value);
    if (w == Whole::kBad) return SubError(error, n + 2, kSubBadValue);
    if (w == Whole::kOk && *values[n].value > values[n].highest) return SubError(error, n + 2, kSubRange);
  }
  state->system = system;
  state->axis = axis;
  // Without synchronous operation the partner is set to -1, so nothing of an earlier pair remains.
  state->partner_system = sync != 0 ? partner_system : -1;
  state->partner_axis = sync != 0 ? partner_axis : -1;
  state->synchronous = static_cast<std::uint8_t>(sync);
  state->level = static_cast<std::int16_t>(level);
  state->msig_gain = 0;
  m.run.axis_kind = kind;
  // Kinds 0 to 2 set the mark, 3 to 7 clear it.
  m.run.peripheral = kind < 3;
  std::int32_t spec1 = 0, mtyp = 0;
  if (const std::int32_t rc = atsifGetSVParam(file, system, axis, "SPEC1", &spec1); rc != 0)
    return atscConvertAtsifErr(rc);
  if (const std::int32_t rc = atsifGetSVParam(file, system, axis, "MTYP", &mtyp); rc != 0)
    return atscConvertAtsifErr(rc);
  char model[kAtscMotorNameSize + 1] = {};
  std::int32_t base_gain = 0;
  // Only an answer of 1 means the motor was found. Otherwise the word still succeeds with PO1=""
  // and base_gain keeps its earlier value.
  if (atscGetMotorInfo(spec1, mtyp, model, &base_gain) == 1) {
    m.run.base_gain = base_gain;
  } else {
    model[0] = '\0';
  }
  Output(output, "PO1=\"" + std::string(model) + "\"");
  ReadMotorSettings(MotorTypeOf(file, system, axis));
  // Sets saved before this setting no longer count as valid, and the run goes back to stage 0, in
  // which SetAdjustParam accepts new references.
  m.saved_axis.valid = m.saved_partner.valid = false;
  m.run.stage = 0;
  m.run.skip = m.run.cross_reached = m.run.phase_done = false;
  return 0;
}

// Keeps a limit for one axis in the module's table and writes nothing to the NC here. The answer
// repeats the limit stored, which tells the caller the configured value when the input was empty.
std::int32_t SetVgnUpLimit(ATS_HANDLE file, const char* input, char* output, char* error) {
  if (input == nullptr || output == nullptr) return kBadInput;
  VlaPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  NoteIdleSampling(file, state);
  Slots slots = {};
  if (atscGetInputValue(input, &slots[0][0], 2) != 0) return SubError(error, 1, kSubNoSync);
  std::int32_t system = 0, axis = 0;
  if (ResolveAxis(file, slots[0], &system, &axis) != 0) return SubError(error, 1, kSubNoSync);
  const std::int32_t motor = MotorTypeOf(file, system, axis);
  std::int32_t limit = 0;
  const Whole w = ParseWhole(slots[1], &limit);
  if (w == Whole::kEmpty) {
    limit = ConfiguredUpLimit(motor);
  } else {
    std::int32_t lowest = 0, highest = 0;
    // The order matters: the bounds are compared only after the number was readable and the
    // motor's range was found. Both bounds are allowed values.
    if (w == Whole::kBad || atscGetMotorVgn1Range(motor, &lowest, &highest) != 1 || limit < lowest ||
        limit > highest)
      return SubError(error, 2, kSubRange);
  }
  std::int32_t serial = 0;
  if (const std::int32_t rc = SerialOf(file, system, axis, &serial); rc != 0) return rc;
  // The table holds the NC's serial axes 1..32 only.
  if (!StoredLimitIndex(serial)) return SubError(error, 1, kSubNoSync);
  // Serial axis 1 uses entry 0. A stored 0 counts as "not set" in GetVgnUpLimit.
  Module().run.serial_limits[static_cast<std::size_t>(serial - 1)] = limit;
  Output(output, "PO1=" + std::to_string(limit));
  return 0;
}

// Needs no plugin state, as the limits lie in the module. Failures come back as converted codes,
// not as sub-errors.
std::int32_t GetVgnUpLimit(ATS_HANDLE file, const char* input, char* output, char*) {
  if (input == nullptr || output == nullptr) return kBadInput;
  Slots slots = {};
  if (atscGetInputValue(input, &slots[0][0], 1) != 0) return atscConvertAtsifErr(kNameNotFound);
  std::int32_t system = 0, axis = 0;
  if (const std::int32_t rc = ResolveAxis(file, slots[0], &system, &axis); rc != 0) return atscConvertAtsifErr(rc);
  std::int32_t serial = 0;
  if (const std::int32_t rc = SerialOf(file, system, axis, &serial); rc != 0) return rc;
  std::int32_t limit = 0;
  // A serial axis outside the table is not refused here as it is when setting; like an entry of 0,
  // it falls back to the configured limit.
  if (StoredLimitIndex(serial)) limit = Module().run.serial_limits[static_cast<std::size_t>(serial - 1)];
  if (limit == 0) limit = ConfiguredUpLimit(MotorTypeOf(file, system, axis));
  Output(output, "PO1=" + std::to_string(limit));
  return 0;
}

std::int32_t GetParamList(ATS_HANDLE file, const char*, char* output, char*) {
  if (output == nullptr) return kBadInput;
  const VlaPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  const std::string own = "/S" + std::to_string(state->system) + "/A" + std::to_string(state->axis);
  std::string address = own;
  if (state->synchronous != 0) {
    const std::string partner =
        "/S" + std::to_string(state->partner_system) + "/A" + std::to_string(state->partner_axis);
    // The value 1 puts the selected axis first, any other nonzero value the partner: axis 2 with
    // partner 3 in system 1 gives "/S1/A2;/S1/A3" or "/S1/A3;/S1/A2".
    address = state->synchronous == 1 ? own + ";" + partner : partner + ";" + own;
  }
  std::string text;
  for (int n = 0; n < kParamCount; ++n) {
    const std::int32_t number = kParamNumbers[static_cast<std::size_t>(n)];
    char name[kAtscValueSlotSize] = {};
    // The NC interface takes the number less 2200, while the text keeps it in full: 2213 is looked
    // up as 13 and, for system 1 axis 2, written as "2213/S1/A2," plus the name. A failed lookup
    // empties the output, so no partial list is returned.
    if (const std::int32_t rc = atsifGetParamNoToName(file, 0, number - 2200, name); rc != 0) {
      output[0] = '\0';
      return atscConvertAtsifErr(rc);
    }
    if (n > 0) text += "&";
    text += "PO" + std::to_string(n + 1) + "=\"" + std::to_string(number) + address + "," + name + "\"";
  }
  // Output would cut a long list silently, so the length is tested first; a text of exactly
  // kTextSize has no room for its terminator.
  if (text.size() >= static_cast<std::size_t>(kyrplugin::kTextSize)) {
    output[0] = '\0';
    return LogFailure(kSrcCommand, __LINE__, 1);
  }
  Output(output, text);
  return 0;
}

std::int32_t UndoParams(ATS_HANDLE file, const char*, char*, char*) {
  // The state is only tested for existence; which values go back is decided by WriteSavedSets.
  if (StateOf(file) == nullptr) return kNoState;
  return WriteSavedSets(file);
}

std::int32_t SetAdjustParam(ATS_HANDLE, const char* input, char*, char* error) {
  if (input == nullptr) return SubError(error, 1, kSubBadValue);
  _stAtsInputParam table[kAtscParamTableEntries] = {};
  std::int32_t count = 0, accepted = 0;
  if (atscSetInputParam(input, table, &count, &accepted) != 1) return SubError(error, 1, kSubBadValue);
  VlaModule& m = Module();
  // Tested before either reference is written, so neither changes in a stage other than 0 or 1.
  if (m.run.stage != 0 && m.run.stage != 1) return kRunUnderWay;
  // The gain margin reference stays in force when the phase margin's is refused.
  if (const std::int32_t rc = TakeReference(table, 1, 50, &m.settings.gain_margin_ref, error); rc != 0) return rc;
  // With inputs 20 and 200 the gain margin becomes 20, and the answer is sub-error 13 for input 2.
  return TakeReference(table, 2, 180, &m.settings.phase_margin_ref, error);
}

std::int32_t GetAdjustParam(ATS_HANDLE, const char*, char* output, char*) {
  if (output == nullptr) return kBadInput;
  const VlaTuningSettings& s = Module().settings;
  // The references are held as doubles; the cast drops any fraction so that whole numbers are
  // written.
  Output(output, "PO1=" + std::to_string(static_cast<long>(s.gain_margin_ref)) +
                     "&PO2=" + std::to_string(static_cast<long>(s.phase_margin_ref)));
  return 0;
}

std::int32_t GetSmpSize(ATS_HANDLE file, const char*, char* output, char*) {
  VlaPluginState* state = StateOf(file);
  if (state == nullptr) {
    // Even without a state the caller gets a readable size of 0 along with the error.
    if (output != nullptr) Output(output, "PO1=0");
    return kNoState;
  }
  if (output == nullptr) return kBadInput;
  // result_size is read only after calc_size has answered 1; any other answer counts as size 0.
  const std::int32_t size = Calls().calc_size(file) == 1 ? state->result_size : 0;
  Output(output, "PO1=" + std::to_string(size));
  // The size is written in either case, but one that is not positive is also reported as
  // kNoResult.
  return size > 0 ? 0 : kNoResult;
}

}  // namespace vlaopt
