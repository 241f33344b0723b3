/*
 * Handles the words around a run: they take the settings and the test programs, list the affected
 * parameters, undo the changes and tell the size of the text. The two setting words check
 * everything in local variables and copy into the state record only when all of it is good.
 * StartLm3 relies on set_accepted, which SetLm3Setting alone raises, and on the programs stored by
 * SetLm3Prg. The parameter list is delivered in pages, with the place to go on from kept in the
 * state.
 */
#include "lm3_words.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "atsCommon/atsc_param.h"
#include "atsCommon/atsc_run_journal.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "lm3_module.h"
#include "lm3_params.h"
#include "lm3_text.h"

namespace lm3opt {

namespace {

constexpr std::int32_t kNoState = 2;
constexpr std::int32_t kBadInput = 4;
constexpr std::int32_t kNoText = 51;
constexpr int kKeys = 6;
constexpr std::size_t kProgramValueMost = 31;

// The values of PI1..PI6, taken from the input without its double quotes.
struct Inputs {
  char slots[kKeys * kAtscValueSlotSize] = {};
  // Keys count from 1 as in the input names, so PI1 is the first slot. A key without a value reads
  // as an empty text.
  const char* Value(int key) const { return slots + (key - 1) * kAtscValueSlotSize; }
  bool Read(const char* input) {
    char copy[kAtscValueSlotSize] = {};
    std::size_t length = 0;
    // Stops one short of the buffer, which leaves the closing zero in place.
    for (const char* c = input; *c != '\0' && length + 1 < sizeof copy; ++c)
      if (*c != '"') copy[length++] = *c;
    return atscGetInputValue(copy, slots, kKeys) == 0;
  }
};

// A whole number within most..least of a text (empty: `fallback`): 0, 1
// badly formed, 13 out of range.
int WholeNumber(const char* text, long least, long most, long fallback, long* out) {
  if (text[0] == '\0') {
    *out = fallback;
    return 0;
  }
  if (atscIsNumber(text, 0) != 1) return 1;
  // Nine characters at most, so strtol cannot overflow even a 32-bit long. The length counts as
  // written: "0000000001" is refused with 13 although its value is 1.
  if (std::strlen(text) > 9) return 13;
  const long v = std::strtol(text, nullptr, 10);
  if (v < least || v > most) return 13;
  *out = v;
  return 0;
}

// Takes a run that has ended back to idle and leaves one still going on alone. Afterwards ReadText
// delivers nothing more, since it asks for phase 5.
void ClearFinished(Lm3PluginState& state) {
  if (state.status == kFinished || state.status == kStopped || state.status == kFailed) {
    state.percent = 0;
    state.status = kIdle;
    state.phase = 0;
  }
}

// 0 when the axis of display name `name` can be adjusted, else 15.
std::int32_t Usable(ATS_HANDLE file, const char* name, std::int32_t* system, std::int32_t* axis) {
  if (atsifGetSysAxFromDispAxName(file, name, system, axis) != 0) return 15;
  std::int32_t spindle[2] = {};
  // An axis is refused when its system is the one the spindle query names; a query that fails does
  // not refuse it. The angular query below is stricter: there a failure refuses the axis too.
  if (atsifGetSPInfo(file, 0, 7, spindle, kAtsifOutLong) == 0 && spindle[0] == *system) return 15;
  std::int16_t angular = 0;
  if (atsifGetSVInfo(file, *system, *axis, 109, &angular, kAtsifOutShort) != 0 || angular != 0) return 15;
  return 0;
}

}  // namespace

std::int32_t SetLm3Setting(ATS_HANDLE file, const char* input, char* /*output*/, char* error) {
  Lm3PluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (input == nullptr) return kBadInput;
  ClearFinished(*state);
  // Lowered before any check, so a rejected input also withdraws the settings accepted earlier and
  // StartLm3 refuses to run.
  state->set_accepted = 0;
  Inputs in;
  if (!in.Read(input)) {
    atscCreateSubErrorStr(1, 1, error);
    return kBadInput;
  }
  bool bad = false;
  std::int32_t system[2] = {}, axis[2] = {}, partner_system[2] = {-1, -1}, partner_axis[2] = {-1, -1};
  char sync[2] = {};
  bool found[2] = {};
  for (int q = 0; q < 2; ++q) {
    const char* name = in.Value(q + 1);
    if (name[0] == '\0') {
      atscCreateSubErrorStr(q + 1, 1, error);
      bad = true;
      // A bad axis does not end the check: the other inputs are still looked at, and `bad` rejects
      // the whole set further down.
      continue;
    }
    if (Usable(file, name, &system[q], &axis[q]) != 0) {
      atscCreateSubErrorStr(q + 1, 10, error);
      bad = true;
      continue;
    }
    if (atscGetSyncroAxisInfo(file, system[q], axis[q], &partner_system[q], &partner_axis[q], &sync[q]) != 0) {
      atscCreateSubErrorStr(q + 1, 10, error);
      return kBadInput;
    }
    found[q] = true;
  }
  // The two axes can be compared only when both were found; otherwise their numbers are still the
  // initial zeros.
  if (found[0] && found[1]) {
    if (system[0] == system[1] && axis[0] == axis[1]) {
      atscCreateSubErrorStr(2, 10, error);
      return kBadInput;
    }
    // The second axis must not be the synchronous partner of the first: with S1/A2 coupled to
    // S1/A3, naming S1/A3 as axis 2 is refused.
    if (sync[0] != 0 && partner_system[0] == system[1] && partner_axis[0] == axis[1]) {
      atscCreateSubErrorStr(1, 18, error);
      return kBadInput;
    }
  }
  long repeats = 0, tof = 0;
  if (const int sub = WholeNumber(in.Value(3), 0, 4, 0, &repeats); sub != 0) {
    atscCreateSubErrorStr(3, 13, error);
    bad = true;
  }
  if (const int sub = WholeNumber(in.Value(4), 0, 1, 0, &tof); sub != 0) {
    atscCreateSubErrorStr(4, 13, error);
    return kBadInput;
  }
  if (bad) return kBadInput;
  // Everything has passed by now, so the state never holds half of a rejected setting.
  for (int q = 0; q < 2; ++q) {
    state->system[q] = static_cast<std::int16_t>(system[q]);
    state->axis[q] = static_cast<std::int16_t>(axis[q]);
    state->sync[q] = static_cast<std::uint8_t>(sync[q]);
    // Without a synchronous partner 0 is stored, not the -1 the local variables began with.
    state->partner_system[q] = static_cast<std::int16_t>(sync[q] != 0 ? partner_system[q] : 0);
    state->partner_axis[q] = static_cast<std::int16_t>(sync[q] != 0 ? partner_axis[q] : 0);
  }
  state->repeats = static_cast<std::uint8_t>(repeats);
  state->write_tof = static_cast<std::uint8_t>(tof);
  state->set_accepted = 1;
  // Other axes make another list, so a list read halfway starts again from its first parameter.
  state->list_index = 0;
  return 0;
}

std::int32_t SetLm3Prg(ATS_HANDLE file, const char* input, char* /*output*/, char* error) {
  Lm3PluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (input == nullptr) return kBadInput;
  ClearFinished(*state);
  Inputs in;
  if (!in.Read(input)) {
    atscCreateSubErrorStr(1, 1, error);
    return kBadInput;
  }
  Lm3TestProgram programs[4] = {};
  bool bad = false;
  // Carried from one program to the next: a program without "/S" takes the system of the last one
  // that named it, or 1 if none did.
  std::int16_t system = 1;
  for (int k = 0; k < 4; ++k) {
    const char* text = in.Value(k + 1);
    const std::size_t length = std::strlen(text);
    const char* suffix = std::strstr(text, "/S");
    // "NCPRG/100/S2" is split into the name "NCPRG/100" and system 2. More than six characters
    // must be left, so that something follows "NCPRG/".
    const std::size_t name_length = suffix != nullptr ? static_cast<std::size_t>(suffix - text) : length;
    bool ok = length > 0 && length <= kProgramValueMost && std::strncmp(text, "NCPRG/", 6) == 0 && name_length > 6;
    if (ok && suffix != nullptr) {
      long s = 0;
      // The empty suffix is caught here, because WholeNumber would take it as its fallback of 1.
      ok = suffix[2] != '\0' && WholeNumber(suffix + 2, 1, 99, 1, &s) == 0;
      if (ok) system = static_cast<std::int16_t>(s);
    }
    if (!ok) {
      atscCreateSubErrorStr(k + 1, 1, error);
      bad = true;
      continue;
    }
    // At most 31 characters go into the zeroed 32 byte name, so it stays terminated.
    std::memcpy(programs[k].name, text, name_length);
    programs[k].system = system;
  }
  for (int k = 0; k < 2; ++k) {
    const char* text = in.Value(5 + k);
    // An empty PI5 or PI6 counts as 1.
    double v = 1;
    if (text[0] != '\0') {
      char* end = nullptr;
      v = std::strtod(text, &end);
      if (end == text || *end != '\0') {
        atscCreateSubErrorStr(5 + k, 1, error);
        bad = true;
        continue;
      }
    }
    // Written as a negated range so that "nan", which strtod accepts, is refused as well.
    if (!(v >= 1 && v <= 9999)) {
      atscCreateSubErrorStr(5 + k, 13, error);
      bad = true;
      continue;
    }
    // PI5 goes to program 1 and PI6 to program 3, the two that are sampled.
    programs[1 + 2 * k].sampling_value = v;
  }
  if (bad) return kBadInput;
  // The programs go onto the NC next: what a killed run left is settled
  // first, and a journal that cannot be settled stops the run before it
  // writes anything.
  if (const std::int32_t code = tunecmn::SettleJournalsOfGoneRuns(file); code != 0) return code;
  // Reached only with all inputs good and the journals settled; until then the earlier programs
  // stay in force.
  std::memcpy(state->program, programs, sizeof programs);
  // The programs the engine writes from here on are the run's test
  // programs, named in its journal before they are written.
  tunecmn::CaptureTestPrograms(file, true);
  return 0;
}

std::int32_t GetLm3ParamList(ATS_HANDLE file, const char* /*input*/, char* output, char* /*error*/) {
  Lm3PluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (output == nullptr) return kBadInput;
  if (state->set_accepted != 1) return 1;
  static constexpr std::int32_t kNumbers[] = {2216, 2227, 2232, 2282, 2285, 2286};
  static constexpr int kCount = 6;
  output[0] = '\0';
  std::size_t used = 0;
  // Goes on where the last page stopped; an index outside the list starts from the beginning.
  for (int k = state->list_index < 0 || state->list_index >= kCount ? 0 : state->list_index; k < kCount; ++k) {
    char name[32] = {};
    atsifGetParamNoToName(file, 0, kNumbers[k] - 2200, name);
    name[sizeof name - 1] = '\0';
    // Picks which axis of a synchronous pair is listed first: the chosen axis itself for 0 and 1,
    // its partner for other values.
    auto first = [&](int q, std::int32_t* s, std::int32_t* a) {
      const bool own = state->sync[q] == 0 || state->sync[q] == 1;
      *s = own ? state->system[q] : state->partner_system[q];
      *a = own ? state->axis[q] : state->partner_axis[q];
    };
    char item[256] = {};
    std::int32_t s1 = 0, a1 = 0, s2 = 0, a2 = 0;
    first(0, &s1, &a1);
    first(1, &s2, &a2);
    // An item without partners reads PO1="2216/S1/A1;/S1/A2,name". The "&" goes before every item
    // but PO1, also when that item opens a later page.
    int n = std::snprintf(item, sizeof item, "%sPO%d=\"%d/S%d/A%d;/S%d/A%d", k == 0 ? "" : "&", k + 1, kNumbers[k],
                          s1, a1, s2, a2);
    // Adds the other half of each synchronous pair, so that both axes of the pair appear in the
    // item.
    for (int q = 0; q < 2; ++q) {
      if (state->sync[q] == 0) continue;
      const bool own = state->sync[q] == 1;
      n += std::snprintf(item + n, sizeof item - static_cast<std::size_t>(n), ";/S%d/A%d",
                         own ? state->partner_system[q] : state->system[q],
                         own ? state->partner_axis[q] : state->axis[q]);
    }
    std::snprintf(item + n, sizeof item - static_cast<std::size_t>(n), ",%s\"", name);
    // Two bytes are held back for the "@@" that tells the host to ask again; the last item needs
    // none and may use them. A page is thus 255 characters at most, plus the closing zero.
    const std::size_t bound = k == kCount - 1 ? 255 : 253;
    if (used + std::strlen(item) > bound) {
      std::memcpy(output + used, "@@", 3);
      // The item that did not fit opens the next page.
      state->list_index = static_cast<std::int16_t>(k);
      return 0;
    }
    std::memcpy(output + used, item, std::strlen(item) + 1);
    used += std::strlen(item);
  }
  state->list_index = 0;
  return 0;
}

std::int32_t UndoLm3Params(ATS_HANDLE file, const char* /*input*/, char* /*output*/, char* /*error*/) {
  Lm3PluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  // The same write-back that a stopped or failed run uses; whether a run is going on is not
  // checked here.
  return WriteBackParams(file, *state);
}

std::int32_t GetLm3SmpSize(ATS_HANDLE file, const char* /*input*/, char* output, char* /*error*/) {
  Lm3PluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (output == nullptr) return kBadInput;
  // Measured only for a finished run. StartLm3 sets the size to 0, so a poll during the run writes
  // PO1=0 and returns kNoText.
  if (state->phase == 5 && state->status == kFinished) state->text_size = TextSize(file, *state);
  std::snprintf(output, kAtscErrorTextSize, "PO1=%ld", static_cast<long>(state->text_size));
  return state->text_size == 0 ? kNoText : 0;
}

}  // namespace lm3opt
