// "SET_NCS_TRIGGER" and "GET_NCS_TRIGGER": the start and end trigger of a
// sampling run, its part system and the two values passed on to the NC.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_param.h"
#include "atsif/atsif_trigger.h"
#include "ncs_inputs.h"
#include "ncs_settings.h"

namespace ncsmpx {
namespace {

constexpr std::uint32_t kGivenStartKind = 1u << 0, kGivenEndKind = 1u << 1, kGivenStart = 1u << 2,
                        kGivenSystem = 1u << 3, kGivenEnd = 1u << 4, kGivenValue6 = 1u << 5,
                        kGivenValue7 = 1u << 6;
constexpr std::uint32_t kLargestSigned = 0x7FFFFFFF;

// A text key into a fixed field: refused (1) when longer than `limit`; a
// text of the field's whole width is kept without a terminator.
template <std::size_t N>
int KeyText(const WordInputs& in, int key, std::size_t limit, char (&field)[N]) {
  const std::size_t length = std::strlen(in.Value(key));
  if (length > limit || length > N) return 1;
  std::memset(field, 0, N);
  std::memcpy(field, in.Value(key), length);
  return 0;
}

// A condition of kind 3 to 6 from its key: 0 or the sub-code.
int KeyCondition(const WordInputs& in, int key, std::uint8_t kind, AtsifSmpTriggerDef& def) {
  switch (kind) {
    case 3: return KeyText(in, key, 32, def.szDevice);
    case 4: return KeyText(in, key, 16, def.szAxisDevice);
    case 5: return KeyText(in, key, 56, def.szBlock);
    case 6: {
      std::uint32_t value = 0;
      const int sub = KeyNumber(in, key, 0, 0xFFFF, &value, true);
      if (sub == 0) def.nValue = static_cast<std::int16_t>(value);
      return sub;
    }
    default: return 0;
  }
}

// Steps of "SET_NCS_TRIGGER" once the setting is cleared: 0 or the sub-error
// entries in `error` and 4.
std::int32_t ReadTrigger(ATS_HANDLE file, NcsTriggerSetting& t, const WordInputs& in, char* error) {
  bool failed = false;
  auto fail = [&](int key, int sub) {
    atscCreateSubErrorStr(key, sub, error);
    failed = true;
  };
  std::uint32_t value = 0;
  if (const int sub = KeyNumber(in, 1, 0, 6, &value); sub != 0) fail(1, sub);
  else t.start_kind = static_cast<std::uint8_t>(value);
  if (const int sub = KeyNumber(in, 2, 0, 6, &value); sub != 0) fail(2, sub);
  else t.end_kind = static_cast<std::uint8_t>(value);
  if (failed) return kWordError;
  t.given |= (in.Given(1) ? kGivenStartKind : 0) | (in.Given(2) ? kGivenEndKind : 0);

  // The start condition: required for a common variable and a PLC device.
  if ((t.start_kind == 2 || t.start_kind == 3) && !in.Given(3)) {
    fail(3, 1);
  } else if (t.start_kind == 2) {
    if (const int sub = KeyNumber(in, 3, 0, kLargestSigned, &value); sub != 0) fail(3, sub);
    else t.start.nNumber = static_cast<std::int32_t>(value);
  } else if (t.start_kind >= 3 && in.Given(3)) {
    if (const int sub = KeyCondition(in, 3, t.start_kind, t.start); sub != 0) fail(3, sub);
  }
  if (in.Given(3) && t.start_kind >= 2) t.given |= kGivenStart;

  // With two triggers of their own the part system plays no part.
  t.system = 1;
  if (t.start_kind == 0 || t.end_kind == 0) {
    if (const int sub = KeyNumber(in, 4, 1, 8, &value); sub != 0 || value < 1) {
      fail(4, sub != 0 ? sub : 13);
    } else if (in.Given(4)) {
      t.system = static_cast<std::int16_t>(value);
      t.given |= kGivenSystem;
    }
  }

  if (in.Given(5) && t.end_kind >= 2) {
    if (t.end_kind == 2) {
      if (const int sub = KeyNumber(in, 5, 0, 999, &value); sub != 0 || value < 100) fail(5, sub != 0 ? sub : 13);
      else t.end.nNumber = static_cast<std::int32_t>(value);
    } else if (const int sub = KeyCondition(in, 5, t.end_kind, t.end); sub != 0) {
      fail(5, sub);
    }
    t.given |= kGivenEnd;
  }

  if (const int sub = KeyNumber(in, 6, 0, kLargestSigned, &value); sub != 0) fail(6, sub);
  else t.value6 = static_cast<std::int32_t>(value);
  if (const int sub = KeyNumber(in, 7, 0, kLargestSigned, &value); sub != 0) fail(7, sub);
  else t.value7 = static_cast<std::int32_t>(value);
  t.given |= (in.Given(6) ? kGivenValue6 : 0) | (in.Given(7) ? kGivenValue7 : 0);
  if (failed) return kWordError;

  // Two plain triggers of one kind need no word from the NC.
  if (t.start_kind == t.end_kind && t.start_kind <= 3 && !in.Given(5) && !in.Given(6) && !in.Given(7)) return 0;
  std::int16_t key = 0;
  const std::int32_t verdict = atsifCheckSmpTrigger(file, t.start_kind, t.end_kind, t.start, t.end, t.system,
                                                    static_cast<std::uint32_t>(t.value6), t.value7, &key);
  if (verdict == 0) return 0;
  const int sub = verdict == 11 ? 13 : verdict == 41 ? 21 : verdict == 42 ? 22 : 1;
  fail(key >= 1 && key <= 7 ? key : 1, sub);
  return kWordError;
}

// Appends to the output, never past its end.
class Output {
 public:
  explicit Output(char* text) : text_(text) { text_[0] = '\0'; }
  void Add(const char* format, ...) {
    const std::size_t used = std::strlen(text_);
    va_list args;
    va_start(args, format);
    std::vsnprintf(text_ + used, kAtscErrorTextSize - used, format, args);
    va_end(args);
  }

 private:
  char* text_;
};

// A condition as PO<key>, by kind; nothing for an empty one.
void AddCondition(Output& out, int key, std::uint8_t kind, const AtsifSmpTriggerDef& def, const char (&read)[28]) {
  auto text = [&](const char* field, std::size_t width) {
    if (field[0] != '\0') out.Add("&PO%d=\"%.*s\"", key, static_cast<int>(width), field);
  };
  switch (kind) {
    case 2:
      if (def.nNumber != 0) out.Add("&PO%d=\"%ld\"", key, static_cast<long>(def.nNumber));
      break;
    case 3: text(def.szDevice, sizeof def.szDevice); break;
    case 4: text(def.szAxisDevice, sizeof def.szAxisDevice); break;
    case 5: text(def.szBlock, sizeof def.szBlock); break;
    case 6:
      if (def.nValue != 0) out.Add("&PO%d=\"%X\"", key, static_cast<unsigned>(static_cast<std::uint16_t>(def.nValue)));
      break;
    case 7:
    case 8: text(read, sizeof read); break;
    default: break;
  }
}

}  // namespace

// PI1 start kind, PI2 end kind, PI3 start condition, PI4 part system, PI5
// end condition, PI6 and PI7 the values passed on. Any error leaves the
// whole trigger setting cleared, with part system 1.
std::int32_t SetTrigger(ATS_HANDLE file, const char* input, char* /*output*/, char* error) {
  NcsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (const std::int32_t code = SettingsPrologue(file, *state); code != 0) return code;
  NcsTriggerSetting& t = state->trigger;
  std::memset(&t, 0, sizeof t);
  WordInputs in;
  std::int32_t result = in.Read(input, 7) ? ReadTrigger(file, t, in, error) : kWordError;
  if (result != 0) {
    std::memset(&t, 0, sizeof t);
    t.system = 1;  // cleared, but still a part system the NC takes
  }
  return result;
}

std::int32_t GetTrigger(ATS_HANDLE file, const char* /*input*/, char* output, char* /*error*/) {
  const NcsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (output == nullptr) return kWordError;
  const NcsTriggerSetting& t = state->trigger;
  Output out(output);
  out.Add("PO%ld=%ld", 1L, static_cast<long>(t.start_kind));
  out.Add("&PO%ld=%ld", 2L, static_cast<long>(t.end_kind));
  if (t.given & kGivenStart) AddCondition(out, 3, t.start_kind, t.start, t.start_text);
  if (t.given & kGivenSystem) out.Add("&PO%ld=%ld", 4L, static_cast<long>(t.system));
  if (t.given & kGivenEnd) AddCondition(out, 5, t.end_kind, t.end, t.end_text);
  if (t.given & kGivenValue6) out.Add("&PO%ld=%ld", 6L, static_cast<long>(t.value6));
  if (t.given & kGivenValue7) out.Add("&PO%ld=%ld", 7L, static_cast<long>(t.value7));
  return 0;
}

}  // namespace ncsmpx
