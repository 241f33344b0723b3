// The start and end triggers of the NC sampling: the caller's kinds turned
// into the NC's (items 105 and 22, with the variable in 106 and the text in
// 107; on an NC with extended triggers also 141 and 143 with the texts of
// 142 and 144), read back, checked before a run; and the input checks the
// triggers use.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "atsCommon/atsc_log.h"
#include "atsif/atsif.h"
#include "atsif/atsif_trigger.h"
#include "entries.h"
#include "internal.h"
#include "platform/numbers.h"

using namespace atsif;

namespace {

constexpr std::int32_t kBadDefinition = 11, kNotWritable = 12, kTextRefused = 13, kUnsupported = 41,
                       kIncomplete = 42;
// The NC's texts: the plain trigger's 32 bytes, the extended triggers' 56.
constexpr std::size_t kPlainText = 32, kExtendedText = 56;
constexpr std::int32_t kMaxDelay = 99999999, kMaxValue = 99999999;

// Caller kinds.
constexpr std::int32_t kInput = 0, kImmediate = 1, kVariable = 2, kDevice = 3, kAxisDevice = 4, kBlock = 5,
                       kValue = 6;
// NC kinds.
constexpr std::int32_t kNcImmediate = 0, kNcVariable = 1, kNcDevice = 2, kNcAddressEqual = 3,
                       kNcAddressNotEqual = 4, kNcBlock = 6, kNcValue = 7;

std::int32_t Begin(ATS_HANDLE h) {
  const std::int32_t rc = ExportConnect(h);
  if (rc != 0) return rc;
  return h == 0 ? kAtsifNull : kAtsifOk;
}

std::int32_t Fail(std::int32_t rc) {
  ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t PutLong(ATS_HANDLE h, std::int32_t item, std::int32_t value) {
  std::int32_t v = value;
  if (CallNcOpSetData(h, item, 0, 0, 0, &v) == 0) return kAtsifOk;
  ATSIF_CHECK_LOG(item);
  return kAtsifFailed;
}

std::int32_t GetLong(ATS_HANDLE h, std::int32_t item, std::int32_t* value) {
  *value = 0;
  const std::int32_t rc = CallNcOpGetData(h, item, 0, 1, 0, 0, value);
  if (rc != 0) ATSIF_CHECK_LOG(item);
  return rc;
}

std::int32_t PutText(ATS_HANDLE h, std::int32_t item, const std::string& text) {
  std::string copy = text;
  NcTextRecord record{static_cast<std::int32_t>(copy.size() + 1), copy.data()};
  return CallNcOpSetData(h, item, 0, 0, 0, &record);
}

// A text item of `size` bytes; what comes back is bounded by the size.
std::int32_t GetText(ATS_HANDLE h, std::int32_t item, std::size_t size, std::string* text) {
  char buffer[kExtendedText + 1] = {};
  NcTextRecord record{static_cast<std::int32_t>(size), buffer};
  const std::int32_t rc = CallNcOpGetData(h, item, 0, 1, 0, 0, &record);
  if (rc != 0) {
    ATSIF_CHECK_LOG(item);
    return rc;
  }
  text->assign(buffer, strnlen(buffer, size));
  return kAtsifOk;
}

// A caller's fixed text field, which need not end in a zero.
template <std::size_t N>
std::string Field(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

template <std::size_t N>
void Store(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The trigger input device of a part system; empty when the NC names none.
std::int32_t InputDevice(ATS_HANDLE h, std::int32_t system, std::string* device) {
  char record[9] = {};
  const std::int32_t rc = CallNcOpGetTrgInputDev(h, system, record);
  if (rc != 0) return Fail(rc);
  device->assign(record, strnlen(record, 8));
  return kAtsifOk;
}

// "text/Snumber": the text before "/S" and the number after it (fallback
// when there is none); false when what follows "/S" is not a number.
bool SplitS(const std::string& text, std::string* before, std::int32_t fallback, std::int32_t* number) {
  const std::size_t at = text.find("/S");
  *before = text.substr(0, at);
  *number = fallback;
  if (at == std::string::npos) return true;
  const std::string after = text.substr(at + 2);
  if (after.empty() || after.size() > 9 || after.find_first_not_of("0123456789") != std::string::npos) return false;
  *number = platform::MsvcAtoi(after.c_str());
  return true;
}

// The trigger device name of an axis device text ("axis[/Skind]").
std::int32_t AxisDeviceName(ATS_HANDLE h, const std::string& axis_device, std::string* name) {
  std::string axis_text;
  std::int32_t kind = 1;
  if (!SplitS(axis_device, &axis_text, 1, &kind)) return Fail(kBadDefinition);
  char text[17] = {};
  if (CallNcOpGetTrgDeviceName(h, kind, platform::MsvcAtoi(axis_text.c_str()), text) != 0) return Fail(kBadDefinition);
  name->assign(text, strnlen(text, 16));
  return kAtsifOk;
}

bool InRange(std::int32_t kind, std::int32_t low, std::int32_t high) { return kind >= low && kind <= high; }

// The NC kind of a plain trigger's caller kind 0-3; -1 for another.
std::int32_t PlainNcKind(std::int32_t kind) {
  switch (kind) {
    case kInput: return kNcDevice;
    case kImmediate: return kNcImmediate;
    case kVariable: return kNcVariable;
    case kDevice: return kNcDevice;
    default: return -1;
  }
}

// The address triple of an address kind, as the trigger's text.
std::int32_t AddressText(ATS_HANDLE h, std::int32_t first, std::string* text) {
  std::int32_t w[3] = {};
  for (int i = 0; i < 3; ++i)
    if (const std::int32_t rc = GetLong(h, first + i, &w[i]); rc != 0) return rc;
  *text = platform::FormatC("%08X/%08X/%08X", static_cast<unsigned>(w[0]), static_cast<unsigned>(w[1]),
                            static_cast<unsigned>(w[2]));
  return kAtsifOk;
}

// One extended trigger: its kind item, the first of its address triple and
// its text item.
std::int32_t ReadExtended(ATS_HANDLE h, std::int32_t kind_item, std::int32_t triple, std::int32_t text_item,
                          std::int32_t* kind, std::string* text) {
  text->clear();
  if (const std::int32_t rc = GetLong(h, kind_item, kind); rc != 0) return rc;
  // An immediate trigger has no text: the NC's item may keep an older one.
  if (*kind == kNcImmediate) return kAtsifOk;
  if (*kind == kNcAddressEqual || *kind == kNcAddressNotEqual) return AddressText(h, triple, text);
  return GetText(h, text_item, kExtendedText, text);
}

std::int32_t ReadPlain(ATS_HANDLE h, std::int32_t* start, std::int32_t* end, std::string* start_text,
                       std::string* end_text) {
  if (const std::int32_t rc = GetLong(h, 105, start); rc != 0) return rc;
  if (const std::int32_t rc = GetLong(h, 22, end); rc != 0) return rc;
  auto either = [&](std::int32_t k) { return *start == k || *end == k; };
  std::int32_t number = 0;
  std::string device, triple;
  if (either(kNcVariable))
    if (const std::int32_t rc = GetLong(h, 106, &number); rc != 0) return rc;
  if (either(kNcDevice))
    if (const std::int32_t rc = GetText(h, 107, kPlainText, &device); rc != 0) return rc;
  if (either(kNcAddressEqual) || either(kNcAddressNotEqual))
    if (const std::int32_t rc = AddressText(h, 116, &triple); rc != 0) return rc;
  auto text_of = [&](std::int32_t k) -> std::string {
    if (k == kNcVariable) return platform::FormatC("%d", number);
    if (k == kNcDevice) return device;
    if (k == kNcAddressEqual || k == kNcAddressNotEqual) return triple;
    return {};
  };
  *start_text = text_of(*start);
  *end_text = text_of(*end);
  return kAtsifOk;
}

}  // namespace

namespace atsif {

// The caller kind an NC kind reads back as; -1 for a kind the NC should
// not hold.
std::int32_t TriggerKindFromNc(std::int32_t nc_kind) {
  static constexpr std::int32_t kCallerKinds[] = {1, 2, 3, 7, 8, 4, 5, 6};
  return InRange(nc_kind, 0, 7) ? kCallerKinds[nc_kind] : -1;
}

bool IsTriggerDefSet(const AtsifSmpTriggerDef& def) {
  return def.nNumber != 0 || def.nValue != 0 || def.szDevice[0] != '\0' || def.szAxisDevice[0] != '\0' ||
         def.szBlock[0] != '\0';
}

// Kind 5 takes a system 1-8 after "/S" when one is given, kind 6 a value
// of 1-255; other kinds have nothing to check here.
bool CheckTriggerDef(std::int32_t kind, const AtsifSmpTriggerDef& def) {
  if (kind == kBlock) {
    std::string block;
    std::int32_t system = 1;
    return SplitS(Field(def.szBlock), &block, 1, &system) && InRange(system, 1, 8);
  }
  if (kind == kValue) return InRange(def.nValue, 1, 255);
  return true;
}

// The NC kind and text of a caller kind 0-6. A text that does not fit the
// NC's 56 bytes is refused rather than cut, so that a trigger never waits
// for another block or device than the caller's.
std::int32_t BuildTriggerText(ATS_HANDLE h, std::int32_t kind, std::int32_t system, const AtsifSmpTriggerDef& def,
                              std::int32_t* nc_kind, std::string* text) {
  text->clear();
  switch (kind) {
    case kInput:
      *nc_kind = kNcDevice;
      return InputDevice(h, system, text);
    case kImmediate:
      *nc_kind = kNcImmediate;
      return kAtsifOk;
    case kVariable:
      *nc_kind = kNcVariable;
      *text = platform::FormatC("%ld", static_cast<long>(def.nNumber));
      return kAtsifOk;
    case kDevice:
      *nc_kind = kNcDevice;
      *text = Field(def.szDevice);
      return kAtsifOk;
    case kAxisDevice:
      *nc_kind = kNcDevice;
      return AxisDeviceName(h, Field(def.szAxisDevice), text);
    case kBlock: {
      *nc_kind = kNcBlock;
      std::string block;
      std::int32_t block_system = 1;
      if (!SplitS(Field(def.szBlock), &block, 1, &block_system)) return Fail(kBadDefinition);
      *text = platform::FormatC("$%d$", block_system) + block;
      if (text->size() >= kExtendedText) return Fail(kBadDefinition);
      return kAtsifOk;
    }
    case kValue:
      *nc_kind = kNcValue;
      *text = platform::FormatC("%X", static_cast<unsigned>(static_cast<std::uint16_t>(def.nValue)));
      return kAtsifOk;
    default:
      return Fail(kAtsifNull);
  }
}

}  // namespace atsif

extern "C" {

std::int32_t atsifChkInputCommonNo(ATS_HANDLE handle, std::int32_t number, std::int32_t* accepted) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  if (accepted == nullptr) return kAtsifNull;
  std::int32_t kept = 0;
  if (GetLong(handle, 106, &kept) != 0) return kAtsifFailed;
  // The ZK5 families write the variable as the trigger texts (142, 144):
  // kept too, so that the check leaves the NC's triggers as they were.
  std::string kept_texts[2];
  const bool texts = CallerItemType(handle, 142) != 0 && GetText(handle, 142, kExtendedText, &kept_texts[0]) == 0 &&
                     GetText(handle, 144, kExtendedText, &kept_texts[1]) == 0;
  std::int32_t v = number;
  *accepted = CallNcOpSetData(handle, 106, 0, 0, 0, &v) == 0 ? 1 : 0;
  if (PutLong(handle, 106, kept) != 0) return kAtsifFailed;
  if (!texts) return kAtsifOk;
  for (int i = 0; i < 2; ++i) {
    const std::int32_t item = i == 0 ? 142 : 144;
    std::string now;
    if (GetText(handle, item, kExtendedText, &now) != 0) return kAtsifFailed;
    if (now != kept_texts[i] && PutText(handle, item, kept_texts[i]) != 0) return Fail(kAtsifFailed);
  }
  return kAtsifOk;
}

std::int32_t atsifChkInputPLCDev(ATS_HANDLE, const char*, std::int32_t* accepted) {
  if (accepted != nullptr) *accepted = 0;
  return kAtsifFailed;
}

std::int32_t atsifSetSmpTrigger(ATS_HANDLE handle, std::int32_t start, std::int32_t end, std::int32_t number,
                                const char* text, std::int32_t system) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  const HandleData* data = DataOf(handle);
  if (data == nullptr) return kAtsifNull;
  if (CallNcOpSetAtsRequest(handle, data->nTargetSystem, 0) != 0) return Fail(kAtsifFailed);
  // Both kinds are known before either is written.
  const std::int32_t nc_start = PlainNcKind(start), nc_end = PlainNcKind(end);
  if (nc_start < 0 || nc_end < 0) return Fail(kAtsifNull);
  if (PutLong(handle, 105, nc_start) != 0 || PutLong(handle, 22, nc_end) != 0) return kAtsifFailed;
  if (number != 0) {
    std::int32_t accepted = 0;
    if (atsifChkInputCommonNo(handle, number, &accepted) != 0 || accepted == 0) return Fail(kNotWritable);
    if (PutLong(handle, 106, number) != 0) return kAtsifFailed;
  }
  std::string device;
  if (start == kInput || end == kInput) {
    if (const std::int32_t rc = InputDevice(handle, system, &device); rc != 0) return rc;
  } else if (text != nullptr) {
    device.assign(text, strnlen(text, kPlainText));
    // A device name the NC's 32 bytes cannot hold is refused, never cut.
    if (device.size() >= kPlainText) return Fail(kTextRefused);
  }
  if (device.empty()) return kAtsifOk;
  if (PutText(handle, 107, device) != 0) return Fail(kTextRefused);
  return kAtsifOk;
}

std::int32_t atsifGetSmpTrigger(ATS_HANDLE handle, AtsifSmpTrigger* trigger) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  if (trigger == nullptr) return kAtsifNull;
  *trigger = AtsifSmpTrigger{};
  std::int32_t start = 0, end = 0;
  std::string start_text, end_text;
  if (CallNcOpGetTrgExt(handle) == 1) {
    if (const std::int32_t rc = ReadExtended(handle, 141, 282, 142, &start, &start_text); rc != 0) return rc;
    if (const std::int32_t rc = ReadExtended(handle, 143, 285, 144, &end, &end_text); rc != 0) return rc;
    if (const std::int32_t rc = GetLong(handle, 140, &trigger->nDelay); rc != 0) return rc;
    if (const std::int32_t rc = GetLong(handle, 108, &trigger->nValue); rc != 0) return rc;
  } else if (const std::int32_t rc = ReadPlain(handle, &start, &end, &start_text, &end_text); rc != 0) {
    return rc;
  }
  const std::int32_t start_kind = TriggerKindFromNc(start), end_kind = TriggerKindFromNc(end);
  if (start_kind < 0 || end_kind < 0) return Fail(kAtsifFailed);
  std::int32_t kinds[2] = {start_kind, end_kind};
  const std::string* texts[2] = {&start_text, &end_text};
  // A PLC device that is a part system's trigger input reads back as that
  // system's input; the end trigger's match is the one kept.
  for (int i = 0; i < 2; ++i) {
    if (kinds[i] != kDevice) continue;
    for (std::int32_t s = 1; s <= Head().nSystemCount - 2; ++s) {
      std::string device;
      if (const std::int32_t rc = InputDevice(handle, s, &device); rc != 0) return rc;
      if (!device.empty() && device == *texts[i]) {
        kinds[i] = kInput;
        trigger->nSystem = static_cast<std::int16_t>(s);
        break;
      }
    }
  }
  trigger->bStartKind = static_cast<std::uint8_t>(kinds[0]);
  trigger->bEndKind = static_cast<std::uint8_t>(kinds[1]);
  Store(trigger->szStart, start_text);
  Store(trigger->szEnd, end_text);
  return kAtsifOk;
}

std::int32_t atsifSetSmpTriggerEx(ATS_HANDLE handle, std::int32_t start, std::int32_t end,
                                  AtsifSmpTriggerDef start_def, AtsifSmpTriggerDef end_def, std::int32_t system,
                                  std::int32_t delay, std::int32_t value) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  const HandleData* data = DataOf(handle);
  if (data == nullptr) return kAtsifNull;
  if (start == kAxisDevice) {
    // The axis's device as the plain trigger's PLC device.
    std::string name;
    if (const std::int32_t rc = AxisDeviceName(handle, Field(start_def.szAxisDevice), &name); rc != 0) return rc;
    Store(start_def.szDevice, name);
    if (end == kAxisDevice && end_def.szAxisDevice[0] == '\0') end = kDevice;
    if (const std::int32_t rc = atsifSetSmpTrigger(handle, kDevice, kDevice, 0, start_def.szDevice, system); rc != 0)
      return rc;
  } else if (InRange(start, kInput, kDevice)) {
    const std::string device = Field(start_def.szDevice);
    if (const std::int32_t rc = atsifSetSmpTrigger(handle, start, start, start_def.nNumber, device.c_str(), system);
        rc != 0)
      return rc;
  } else if (const std::int32_t rc = CallNcOpSetAtsRequest(handle, data->nTargetSystem, 0); rc != 0) {
    return Fail(rc);
  }
  if (CallNcOpGetTrgExt(handle) != 1) return kAtsifOk;
  // The extended start trigger is written for every known kind: the NC reads
  // the extended items back, which must not keep an older trigger.
  if (InRange(start, kInput, kValue)) {
    std::int32_t nc_kind = 0;
    std::string text;
    if (start == kAxisDevice) nc_kind = kNcDevice, text = Field(start_def.szDevice);
    else if (const std::int32_t rc = BuildTriggerText(handle, start, system, start_def, &nc_kind, &text); rc != 0)
      return rc;
    if (PutLong(handle, 141, nc_kind) != 0) return kAtsifFailed;
    if (PutText(handle, 142, text) != 0) return Fail(kAtsifFailed);
  }
  const AtsifSmpTriggerDef& def = IsTriggerDefSet(end_def) ? end_def : start_def;
  std::int32_t nc_end = 0;
  std::string end_text;
  if (const std::int32_t rc = BuildTriggerText(handle, end, system, def, &nc_end, &end_text); rc != 0) return rc;
  if (PutLong(handle, 143, nc_end) != 0) return kAtsifFailed;
  if (end != kImmediate && PutText(handle, 144, end_text) != 0) return Fail(kAtsifFailed);
  if (PutLong(handle, 140, delay) != 0 || PutLong(handle, 108, value) != 0) return kAtsifFailed;
  return kAtsifOk;
}

std::int32_t atsifCheckSmpTrigger(ATS_HANDLE handle, std::int32_t start, std::int32_t end,
                                  AtsifSmpTriggerDef start_def, AtsifSmpTriggerDef end_def, std::int32_t,
                                  std::uint32_t delay, std::int32_t value, std::int16_t* detail) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  if (detail == nullptr) return kAtsifNull;
  auto answer = [&](std::int16_t d, std::int32_t rc) {
    *detail = d;
    return rc;
  };
  *detail = 0;
  if (start != kInput && start != kImmediate && !IsTriggerDefSet(start_def)) return answer(1, kIncomplete);
  if (start == kAxisDevice) {
    std::string name;
    if (AxisDeviceName(handle, Field(start_def.szAxisDevice), &name) != 0) return answer(3, kBadDefinition);
  }
  if (CallNcOpGetTrgExt(handle) != 1) {
    if (start != end) return answer(2, kUnsupported);
    if (!InRange(start, kInput, kAxisDevice)) return answer(1, kUnsupported);
    if (IsTriggerDefSet(end_def)) return answer(5, kUnsupported);
    if (delay != 0) return answer(6, kUnsupported);
    if (value != 0) return answer(7, kUnsupported);
    return kAtsifOk;
  }
  // Kinds the NC does not know are not accepted either.
  if (!InRange(start, kInput, kValue)) return answer(1, kUnsupported);
  if (!InRange(end, kInput, kValue)) return answer(2, kUnsupported);
  if (start != end && end != kInput && end != kImmediate && !IsTriggerDefSet(end_def))
    return answer(2, kIncomplete);
  if ((start == kBlock || start == kValue) && !CheckTriggerDef(start, start_def)) return answer(3, kBadDefinition);
  if (InRange(end, kAxisDevice, kValue) && IsTriggerDefSet(end_def) && !CheckTriggerDef(end, end_def))
    return answer(5, kBadDefinition);
  if (delay > static_cast<std::uint32_t>(kMaxDelay)) return answer(6, kBadDefinition);
  if (value < 0 || value > kMaxValue) return answer(7, kBadDefinition);
  return kAtsifOk;
}

}  // extern "C"
