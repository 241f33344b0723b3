// The NC sampling set-up: the channels, period, buffer length and mode of
// a run, written as the NC's sampling-section items in a fixed order, for
// the lost-motion measurement and for the measurements of the NC sampling
// plug-in; the sampling rate and the high-cycle switch.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "atsif/atsif.h"
#include "atsif/atsif_sampling.h"
#include "channel_list.h"
#include "drive_tables.h"
#include "entries.h"
#include "internal.h"
#include "atsif_data.h"
#include "sampling_codes.h"
#include "unit_conversion.h"

using namespace atsif;

namespace {

// Address word bases of the NC's channel groups and the drive's signals.
constexpr std::int32_t kServoGroup = 0x1000000, kInjectedGroup = 0x1010000, kPositionGroup = 0x1030000,
                       kSpeedGroup = 0x1040000, kDriveSignal = 0x4000000;
// Codes that atsifSetSmpConfigForMesEx returns: 6 when codes 48 or 49 are asked of an NC without a
// spindle, 22 when the buffer length is not taken, 36 when AT addresses are asked for and the
// first information byte is 1.
constexpr std::int32_t kNoSpindle = 6, kBufferRefused = 22, kAtRefused = 36;
constexpr std::int32_t kUnusedCode = 255;

// ceil(a / b) of two periods in milliseconds, which come from different
// roundings of the same ninths: a ratio within 1e-9 of a whole number is
// that number.
std::int64_t CeilRatio(double a, double b) {
  // Without the tolerance, 32/9 over 16/9 arriving as 2.0000000002 would round up to 3 periods;
  // here it gives 2, while 2.8125 still gives 3.
  const double r = a / b;
  const double whole = std::round(r);
  return std::abs(r - whole) < 1e-9 ? static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(std::ceil(r));
}

// The set-up lives inside the handle's data area, so the pointer is null when the handle has no
// area; the exports test for that before they use it.
SmpSetup* SetupOf(ATS_HANDLE h) {
  HandleData* data = DataOf(h);
  return data != nullptr ? &data->stSmp : nullptr;
}

// One sampling-section word of the NC as a whole (or of a system and axis).
std::int32_t Put(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t value, std::int32_t system = 0,
                 std::int32_t axis = 0) {
  std::int32_t v = value;
  if (CallNcOpSetData(h, item, offset, system, axis, &v) == 0) {
    // The set-up's length and channel count, for the callers that report it.
    if (SmpSetup* s = SetupOf(h); s != nullptr && (item == 20 || item == 14))
      (item == 20 ? s->nBufferLength : s->nNcChannels) = value;
    return kAtsifOk;
  }
  // The log gets the item number, which tells the refused word; the caller gets just the general
  // failure code.
  ATSIF_CHECK_LOG(item);
  return kAtsifFailed;
}

// Unlike Put this neither logs nor changes the return code, since some callers treat a failed read
// as an answer of its own.
std::int32_t Get(ATS_HANDLE h, std::int32_t item, std::int32_t* value) {
  *value = 0;
  return CallNcOpGetData(h, item, 0, 1, 0, 0, value);
}

// System 0 goes only with axis 0, and axis 0 passes for any existing system. Bounding the system
// by kMaxSystems as well as by the reported count keeps the index into anAxisCount inside its
// array.
bool ValidSysAx(std::int32_t system, std::int32_t axis) {
  const Header& head = Head();
  if (system == 0) return axis == 0;
  if (system < 1 || system > head.nSystemCount || system > kMaxSystems) return false;
  return axis == 0 || (axis >= 1 && axis <= head.anAxisCount[system - 1]);
}

// The data area must exist: both callers have found it through SetupOf before they come here, and
// the pointer is not tested again. The axis is kept as its all-serial number, not as the number
// within the system.
void SetTarget(ATS_HANDLE h, std::int32_t system, std::int32_t axis) {
  HandleData* data = DataOf(h);
  data->nTargetSystem = static_cast<std::int16_t>(system);
  data->nTargetAxis = static_cast<std::int16_t>(SysAxToAllSerial(system, axis));
}

// The lost-motion pattern of a channel set; -1 for a count the
// measurement does not take (8 channels give pattern 8 but no set-up).
std::int32_t Lm3Pattern(std::int32_t count, const std::int16_t* c) {
  switch (count) {
    case 1: return 1;
    case 2:
      // Either code may stand in either place, so the order of the pair does not matter. The pair
      // 34, 34 fits the second and the third test; the second comes first, so it gives 5.
      if ((c[0] == 0 || c[0] == 16) && (c[1] == 0 || c[1] == 16)) return 4;
      if ((c[0] == 1 || c[0] == 34) && (c[1] == 1 || c[1] == 34)) return 5;
      if ((c[0] == 33 || c[0] == 34) && (c[1] == 33 || c[1] == 34)) return 6;
      return 0;
    case 3: return 3;
    case 4: return 2;
    case 6:
      // One matching code in its place is enough, and pattern 7 is tried before 9: a set with 32
      // first and 80 second is pattern 7.
      if (c[0] == 32 || c[1] == 16 || c[2] == 1) return 7;
      if (c[1] == 80 || c[2] == 81) return 9;
      return 0;
    case 8: return 8;
    default: return -1;
  }
}

// The base period is in ninths of a millisecond (16 is 1.778 ms, 32 is 3.556 ms); the multiplier
// turns a number of base periods into the word of item 13.
struct Lm3Period {
  std::int32_t multiplier, base;
};
// For a cycle exponent outside 6-8 the row stays untouched and the result is false, which ends the
// lost-motion set-up.
bool Lm3PeriodOf(std::int32_t exponent, Lm3Period* row) {
  if (exponent == 6) *row = {2, 16};
  else if (exponent == 7) *row = {1, 16};
  else if (exponent == 8) *row = {1, 32};
  else return false;
  return true;
}

// The address and selector of a lost-motion channel; false for a code the
// measurement does not sample.
bool Lm3Address(std::int32_t code, std::int32_t a, std::int32_t* address, std::int32_t* selector, bool* shared) {
  *selector = 0;
  *shared = false;
  // The all-serial axis number is added to the group's base: code 32 on axis 3 gives 0x1000003
  // with selector 0, and selector 0 means that item 81 is not written. Codes 0, 1 and 16 yield the
  // same address and selector, so one NC channel can serve more than one of them; `shared` tells
  // the caller so.
  switch (code) {
    case 0:
    case 1:
    case 16: *address = a + kDriveSignal, *selector = 5377, *shared = true; return true;
    case 17: *address = a + kDriveSignal, *selector = 5379, *shared = true; return true;
    case 32: *address = a + kServoGroup; return true;
    case 33: *address = a + kDriveSignal, *selector = 5380; return true;
    case 34: *address = a + kInjectedGroup; return true;
    case 37: *address = a + kDriveSignal, *selector = 4960; return true;
    case 80: *address = a + kSpeedGroup; return true;
    case 81: *address = a + kPositionGroup; return true;
    default: return false;
  }
}

// For failures after atsifOccupancyTran: gives the occupancy back, logs, and hands the code
// through so that it can stand in a return statement.
std::int32_t Release(ATS_HANDLE h, std::int32_t rc) {
  atsifReleaseTran(h);
  ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t Exponent(ATS_HANDLE h, std::int32_t* e) {
  *e = 0;
  return CallNcOpGetAtsCycle(h, e);
}

// --- the measurement set-up ---

std::int32_t SetMesPeriods(ATS_HANDLE h, std::int32_t u, const AtsifSmpConfigMes& c, SmpSetup* s) {
  std::int32_t e = 0;
  if (const std::int32_t rc = Exponent(h, &e); rc != 0) return rc;
  // The caller's rate code decides the rate; the NC's own cycle is used when the code maps to
  // exponent 0.
  const std::int32_t x = RateCodeToExponent(c.nPeriodCode) != 0 ? RateCodeToExponent(c.nPeriodCode) : e;
  const double wanted = c.nInterval * SmpRateMs(x);
  // The tick that item 13 counts follows the NC's cycle, not the requested rate: 0.889 ms for
  // exponent 6, 3.556 ms for 8, else 1.778 ms. A wanted 5 ms at 1.778 ms is 2.8125 ticks, so 3 are
  // set and the period becomes 5.333 ms.
  const double g = e == 6 ? 16.0 / 18.0 : e == 8 ? 32.0 / 9.0 : 16.0 / 9.0;
  const std::int64_t ticks = CeilRatio(wanted, g);
  // Item 13 is given 1 to 255; an interval of 0 still samples at every tick.
  const std::int32_t m = static_cast<std::int32_t>(std::clamp<std::int64_t>(ticks, 1, 255));
  s->dPeriodMs = m * g;
  // AT addresses have the fixed rate of exponent 4 whatever interval was asked, so this case must
  // come first. Rate code 4 on an NC with a cycle exponent above 6 yields data at the rate of
  // exponent 6.
  if (s->bAddressMode == 2) s->dDataPeriodMs = SmpRateMs(4);
  else if (c.nPeriodCode == 4 && e > 6) s->dDataPeriodMs = SmpRateMs(6);
  else s->dDataPeriodMs = static_cast<double>(ticks) * g;
  // Tested before the first write, so an unknown mode leaves the sampling section of the NC as it
  // was.
  if (c.nMode != 0 && c.nMode != 1) return kAtsifFailed;
  // The shared count is still 0 here, as the caller has just reset it; SetMesChannels lowers item
  // 14 again for each shared channel it finds.
  if (const std::int32_t rc = Put(h, 14, 0, u - s->bSharedCount); rc != 0) return rc;
  if (const std::int32_t rc = Put(h, 13, 0, m); rc != 0) return rc;
  if (const std::int32_t rc = Put(h, 21, 0, c.nMode == 0 ? 0 : 2); rc != 0) return rc;
  if (const std::int32_t rc = CallNcOpSmpSetupClear(h); rc != 0) return rc;
  // These words are zeroed between the clear and the start call. Item 108 is the value of the
  // trigger, so one left from an earlier set-up does not carry over. The first refused word ends
  // the set-up before the start call.
  for (const std::int32_t item : {23, 116, 117, 118, 108})
    if (const std::int32_t rc = Put(h, item, 0, 0); rc != 0) return rc;
  return CallNcOpSmpSetupStart(h);
}

// What a measurement channel writes to the NC besides its clear word.
struct ChannelWords {
  // A word counts only when its flag is set. Several flags may be set for one channel, and
  // SetMesChannels then writes address, selector, index and api in that order.
  bool address = false, selector = false, idx = false, api = false;
  std::int32_t address_word = 0, selector_word = 0, idx_value = 0;
};

// Composes the words but writes none; it does ask the NC for the spindle flag and whether the axis
// has a drive. A code without a case, such as a PLC code, comes back with no flag set, and the
// caller then adds what that code needs.
ChannelWords ComposeChannelAddress(ATS_HANDLE h, std::int32_t code, std::int32_t system, std::int32_t axis,
                                   std::int32_t a, std::int32_t base, const std::uint8_t (&bytes)[4]) {
  ChannelWords w;
  w.idx_value = base;
  // The last system is the spindle system. The spindle flag is asked for there alone and counts as
  // not set on other systems.
  const bool last = system == Head().nSystemCount;
  const bool spindle_flag = last && CallNcOpGetSpFlag(h, axis) != 0;
  std::int32_t without = 0;
  IsAxisWithoutDrive(h, system, axis, &without);
  auto address = [&](std::int32_t word) { w.address = true, w.address_word = word; };
  auto selector = [&](std::int32_t word) { w.selector = true, w.selector_word = word; };
  // The low part of the base is free for the added number: all-serial axis 3 has base 0x300, and
  // adding 6 gives 0x306.
  auto idx = [&](std::int32_t add) { w.idx = true, w.idx_value = base + add; };
  switch (code) {
    case 0:
    case 35:
      // On the spindle system the number in `a` is the axis plus 256, so axis 2 gives the address
      // 0x4000102 with selector 4970.
      if (last) address(a + kDriveSignal), selector(4970);
      else address(a + kPositionGroup);
      break;
    case 1:
    case 17: address(a + kDriveSignal), selector(4970); break;
    case 16:
    case 18:
      // A flagged spindle gets an index in place of an address: axis 2 has base 0x20000 and so
      // index 0x20002.
      if (spindle_flag) idx(2);
      else address(a + kSpeedGroup);
      break;
    case 32:
      address(a + kServoGroup);
      // An axis without a drive gets the index in addition to the address, not instead of it; code
      // 33 does the same with 1 added.
      if (without != 0) idx(0);
      break;
    case 33:
      address(a + kDriveSignal), selector(5380);
      if (without != 0) idx(1);
      break;
    case 34:
      address(a + kInjectedGroup);
      if ((without != 0 && !last) || spindle_flag) idx(6);
      break;
    case 36:
    case 38: address(a + kDriveSignal), selector(5381); break;
    case 37: address(a + kDriveSignal), selector(4960); break;
    // Codes 48 and 49 use fixed index words that do not contain the axis, so the base is left out.
    case 48: w.idx = true, w.idx_value = 0x10000; break;
    case 49: w.idx = true, w.idx_value = 0x10001; break;
    case 50:
      // Code 50 yields words on the spindle system alone; elsewhere the channel keeps just its
      // clear word.
      if (last && spindle_flag) w.api = true;
      else if (last) address(a + kPositionGroup);
      break;
    case 96:
    case 97: address(a + kDriveSignal), selector(4990); break;
    // The first byte is the high one: 19 and 106 give 19 * 256 + 106 = 4970.
    case 101: address(a + kDriveSignal), selector(bytes[0] * 256 + bytes[1]); break;
    default:
      if ((code >= 64 && code <= 69) || (code >= 72 && code <= 77)) idx(code);
      break;
  }
  return w;
}

// Registers each requested channel with the drive tables, then gives NC words to those that need
// an NC channel of their own. `u` enters as the count without duplicates and leaves lowered by the
// shared channels. A failure returns at once, and words already written stay.
std::int32_t SetMesChannels(ATS_HANDLE h, std::int32_t* u, const bool* marks, const AtsifSmpConfigMes& c,
                            const std::int32_t* nc, SmpSetup* s) {
  const std::int32_t count = Head().nSystemCount;
  std::int32_t dups = 0;
  for (std::int32_t p = 0; p < c.nCount; ++p) {
    dups += marks[p] ? 1 : 0;
    const std::int32_t system = c.anSystem[p], axis = c.anAxis[p], code = nc[p];
    const std::int32_t mapped = MapAtModeCode(code, s->bAddressMode);
    // For these two codes the axis is a spindle number, so they are registered with the spindle
    // tables instead of the table of an axis.
    if (code == 48 || code == 49) {
      std::int32_t spindles = 0;
      if (const std::int32_t rc = atsifGetSPInfo(h, 0, 0, &spindles, kAtsifOutLong); rc != 0) return rc;
      if (spindles < 1) return kNoSpindle;
      if (const std::int32_t rc = SpDrvRegisterChannel(h, axis, code); rc != 0) return rc;
    } else {
      // The registration takes the code mapped for the address mode, while the address words below
      // are composed from the unmapped one.
      MesChannel record{system, axis, p, mapped, c.apszDevice[p], {}};
      std::memcpy(record.bytes, c.abCode[p], 4);
      if (const std::int32_t rc = DrvRegisterMesChannel(h, record); rc != 0) return rc;
    }
    // A duplicate has been registered by now, so its signal exists for the caller; it takes no NC
    // channel.
    if (marks[p]) continue;
    // A code-101 channel of the same axis and drive signal as an earlier
    // one shares that NC channel.
    if (code == 101) {
      // A channel that is itself shared is passed over, so a share index always leads straight to
      // a channel with its own NC words and never through a chain.
      std::int32_t shared = -1;
      for (std::int32_t i = 0; i < p && shared < 0; ++i)
        if (!marks[i] && nc[i] == 101 && s->anShareIndex[i] < 0 && c.anSystem[i] == system && c.anAxis[i] == axis &&
            c.abCode[i][0] == c.abCode[p][0] && c.abCode[i][1] == c.abCode[p][1])
          shared = i;
      if (shared >= 0) {
        s->anShareIndex[p] = static_cast<std::int8_t>(shared);
        ++s->bSharedCount;
        --*u;
        // Item 14 was written with this channel counted, so it must be corrected: four channels of
        // which one is shared leave 3.
        if (const std::int32_t rc = Put(h, 14, 0, *u); rc != 0) return rc;
        continue;
      }
    }
    // The variant applies to the item accesses that follow, so it has to be chosen before the
    // words of this channel are written.
    SetVariantForSystem(h, system);
    // The PLC-axis and spindle systems, the last two, are written under system 1 with their own
    // axis number: with 4 systems, 3 and 4 become 1.
    const std::int32_t write_system = system >= count - 1 ? 1 : system;
    // NC channels are numbered without gaps: with one duplicate and one shared channel before it,
    // the request at place 3 becomes NC channel 1.
    const std::int32_t index = p - s->bSharedCount - dups;
    if (const std::int32_t rc = Put(h, 24, index, 0); rc != 0) return rc;
    const bool last = system == count;
    const bool spindle = code == 48 || code == 49;
    // The spindle system shifts its axis by 256 in addresses and by 16 bits in index words: axis 2
    // gives 258 and 0x20000. All-serial axis 3 gives 3 and 0x300.
    const std::int32_t a = last ? axis + 256 : spindle ? axis : SysAxToAllSerial(system, axis);
    const std::int32_t base = last ? axis << 16 : a << 8;
    // With AT addresses one word of item 17 replaces the address, selector and index words; a code
    // missing from the AT table ends the set-up.
    if (c.nAtFlag == 1) {
      const AtAddress* at = FindAtAddress(mapped);
      if (at == nullptr) {
        ATSIF_CHECK_LOG(kAtsifFailed);
        return kAtsifFailed;
      }
      if (const std::int32_t rc = Put(h, 17, index, at->address + base); rc != 0) return rc;
    } else {
      const ChannelWords w = ComposeChannelAddress(h, code, system, axis, a, base, c.abCode[p]);
      if (w.address) {
        if (const std::int32_t rc = Put(h, 18, index, w.address_word, write_system, axis); rc != 0) return rc;
      }
      if (w.selector) {
        // The selector belongs to the axis and goes to offset 0, whereas the address goes to the
        // place of the NC channel.
        if (const std::int32_t rc = Put(h, 81, 0, w.selector_word, write_system, axis); rc != 0) return rc;
      }
      if (w.idx) {
        if (const std::int32_t rc = CallNcOpSetChIdx(h, w.idx_value, system, axis, index); rc != 0) return rc;
      }
      if (w.api) {
        if (const std::int32_t rc = CallNcOpSetChApi(h, "63/4", system, axis, index); rc != 0) return rc;
      }
      if (IsPlcCode(code)) {
        const char* device = c.apszDevice[p] != nullptr ? c.apszDevice[p] : "";
        if (const std::int32_t rc = CallNcOpSetChPlcDevice(h, device, static_cast<char>(code), index); rc != 0)
          return rc;
      }
    }
    // Marked by NC channel number, not by place in the request, so duplicates and shared channels
    // leave no mark.
    if (index >= 0 && index < kSmpChannels) s->abChannelSet[index] = 1;
  }
  return kAtsifOk;
}

// The factor of a channel's unit text: its first letter ("S" as "C" but on
// the spindles' system).
double UnitTextFactor(char letter, bool last) {
  // Letter S has a factor of its own on the spindle system alone; on another system it counts as
  // C, 5e-8. B to F go down by ten each, and a letter not listed leaves the value unscaled.
  if (letter == 'S' && !last) letter = 'C';
  switch (letter) {
    case 'B': return 5e-7;
    case 'C': return 5e-8;
    case 'D': return 5e-9;
    case 'E': return 5e-10;
    case 'F': return 5e-11;
    case 'S': return 1.5625e-8;
    default: return 1.0;
  }
}

std::int32_t GetMesBufferLength(ATS_HANDLE h, std::int32_t seconds, const SmpSetup& s, std::int32_t* length) {
  // The interval and channel count are read back from the NC, so this must run after SetMesPeriods
  // and SetMesChannels have written them. A count of 0 fails here, before it can be a divisor.
  std::int32_t p = 0, n = 0;
  if (Get(h, 13, &p) != 0 || Get(h, 14, &n) != 0 || n == 0) return kAtsifFailed;
  // AT addresses sample at the fixed rate of exponent 4, so neither the NC's cycle nor the
  // interval of item 13 enters the time per record.
  std::int32_t exponent = 4;
  if (s.bAddressMode != 2 && Exponent(h, &exponent) != 0) return kAtsifFailed;
  double t = SmpRateMs(exponent) / 1000;
  if (s.bAddressMode != 2) t *= p;
  if (t <= 0) return kAtsifFailed;
  std::int32_t type = -1;
  GetNcSysVerType(h, &type);
  const SmpMemory memory = GetSmpMemory(type);
  // The whole seconds that fill the memory. A caller who asks for exactly this time gets the
  // largest length directly, not one computed from the rounded-up time.
  const double longest = std::ceil(static_cast<double>(memory.capacity) / (n / t));
  if (seconds == longest) {
    *length = memory.largest;
    return kAtsifOk;
  }
  // Item 20 counts blocks of 1,024 records less one: 10 s of 4 channels at 16/9 ms are 22,500
  // records, 22 blocks, so 21. A time of 0 gives 0, not -1.
  const double records = std::ceil(seconds * n / t);
  *length = std::max(0, static_cast<std::int32_t>(std::ceil(records / 1024)) - 1);
  return kAtsifOk;
}

}  // namespace

namespace atsif {

// Used by the lost-motion set-up and the M-sequence start. The length, multiplier and count are
// written between the clear and the start call; the first failure returns with the earlier words
// already changed, so the caller has to undo what matters to it.
std::int32_t WriteSmpSetup(ATS_HANDLE h, std::int32_t length, std::int32_t multiplier, std::int32_t count) {
  for (const std::int32_t item : {23, 22, 21})
    if (const std::int32_t rc = Put(h, item, 0, 0); rc != 0) return rc;
  if (const std::int32_t rc = CallNcOpSmpSetupClear(h); rc != 0) return rc;
  if (const std::int32_t rc = Put(h, 20, 0, length); rc != 0) return rc;
  if (const std::int32_t rc = Put(h, 13, 0, multiplier); rc != 0) return rc;
  if (const std::int32_t rc = Put(h, 14, 0, count); rc != 0) return rc;
  if (const std::int32_t rc = Put(h, 108, 0, 0); rc != 0) return rc;
  if (CallNcOpSmpSetupStart(h) != 0) {
    ATSIF_CHECK_LOG(kAtsifFailed);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

}  // namespace atsif

extern "C" {

// Checks and resets first, then claims the transfer, writes the channels, and last fits the
// sampling period to the memory so that `seconds` can be covered.
std::int32_t atsifSetSmpConfigForLm3(ATS_HANDLE handle, const std::int32_t* systems, const std::int32_t* axes,
                                     const std::int32_t* codes, std::int32_t count, double seconds) {
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  SmpSetup* s = SetupOf(handle);
  if (handle == 0 || s == nullptr || systems == nullptr || axes == nullptr || codes == nullptr) return kAtsifNull;
  // Every list of the set-up holds 8 channels.
  if (count < 0 || count > kSmpChannels) return kAtsifNull;
  // All pairs are checked before anything is reset, so a bad pair leaves the previous set-up as it
  // was.
  for (std::int32_t i = 0; i < count; ++i)
    if (!ValidSysAx(systems[i], axes[i])) {
      ATSIF_CHECK_LOG(kAtsifBadSysAx);
      return kAtsifBadSysAx;
    }
  // The rows must be emptied before the channels are set, because their number later divides the
  // memory.
  ResetChannelList(s);
  RetryFailedConversions();
  s->nLm3Pattern = 0;
  std::fill(std::begin(s->anLm3Code), std::end(s->anLm3Code), std::int16_t{0});
  s->bOneShot = 0;
  s->bAddressMode = 0;
  if (Put(handle, 39, 0, 0) != 0) return kAtsifFailed;
  if (count < 1) return kAtsifFailed;
  SetTarget(handle, systems[0], axes[0]);
  for (std::int32_t i = 0; i < count; ++i) s->anLm3Code[i] = static_cast<std::int16_t>(codes[i] & 0xFFFF);
  const std::int32_t pattern = Lm3Pattern(count, s->anLm3Code);
  if (pattern < 0) return kAtsifFailed;
  // Stored before the next test, so pattern 8 stays readable in the set-up although the call
  // fails; a count without a pattern leaves 0.
  s->nLm3Pattern = static_cast<std::int16_t>(pattern);
  if (pattern == 8) return kAtsifFailed;
  rc = atsifOccupancyTran(handle);
  if (rc != 0) {
    atsifReleaseTran(handle);
    return rc;
  }
  std::int32_t written = 0;
  bool skipped = false;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t code = s->anLm3Code[i];
    rc = DrvSetSmpAddress(handle, systems[i], axes[i], MapAtModeCode(code, s->bAddressMode));
    if (rc != 0) return Release(handle, rc);
    // A shared drive channel written earlier already carries this signal. In pattern 4, codes 0
    // and 16, the first is written and the second skipped. In pattern 7 with codes 32, 16, 1, 32,
    // 16, 1, places 0, 1, 3 and 4 are written as NC channels 0 to 3, places 2 and 5 are skipped,
    // and the flag ends as 1.
    if (s->bOneShot != 0) {
      // Pattern 7: only the first skipped channel clears the flag, so that
      // the second axis's drive channel is written and the flag that the
      // file's reader needs (its items moved into the six places) stays.
      if (pattern == 7 && !skipped) s->bOneShot = 0;
      skipped = true;
      continue;
    }
    SetVariantForSystem(handle, systems[i]);
    const std::int32_t index = pattern == 7 ? written : i;
    if (Put(handle, 24, index, 0) != 0) return Release(handle, kAtsifFailed);
    std::int32_t address = 0, selector = 0;
    bool shared = false;
    if (!Lm3Address(code, SysAxToAllSerial(systems[i], axes[i]), &address, &selector, &shared))
      return Release(handle, kAtsifFailed);
    if (shared) s->bOneShot = 1;
    if (Put(handle, 18, index, address, systems[i], axes[i]) != 0 ||
        (selector != 0 && Put(handle, 81, 0, selector, systems[i], axes[i]) != 0))
      return Release(handle, kAtsifFailed);
    ++written;
  }
  // Pattern 7 has four NC channels for its six signals; otherwise the registered rows share the
  // memory. No rows would mean a division by zero.
  const std::int32_t divisor = pattern == 7 ? 4 : s->nRowCount;
  if (divisor == 0) return Release(handle, kAtsifFailed);
  std::int32_t type = -1;
  if (GetNcSysVerType(handle, &type) != 0) return Release(handle, kAtsifFailed);
  const std::int64_t per_channel = GetSmpMemory(type).capacity / divisor;
  if (per_channel == 0) return Release(handle, kAtsifFailed);
  std::int32_t exponent = 0;
  Lm3Period row{};
  if (Exponent(handle, &exponent) != 0 || !Lm3PeriodOf(exponent, &row)) return Release(handle, kAtsifFailed);
  const double base_ms = row.base / 9.0;
  // Rounded up so that the memory lasts at least the wanted time: 10 s over 4,000 records is 2.5
  // ms each, which at a base of 1.778 ms needs k = 2 and gives data every 3.556 ms.
  const std::int64_t k = CeilRatio(seconds / static_cast<double>(per_channel), row.base / 9000.0);
  s->dDataPeriodMs = base_ms * static_cast<double>(k);
  const auto m = static_cast<std::int32_t>(std::clamp<std::int64_t>(k * row.multiplier, 1, 255));
  s->dPeriodMs = m * base_ms;
  const std::int64_t records = pattern == 7 ? 4 * per_channel : count * per_channel;
  // Full blocks of 1,024 less one, as item 20 wants it: 16,000 records need 16 blocks, so 15.
  const auto length = static_cast<std::int32_t>((records + 1023) / 1024) - 1;
  // Pattern 4 counts one channel less because its second signal is carried by the first channel.
  const std::int32_t channels = pattern == 4 ? count - 1 : pattern == 7 ? 4 : count;
  rc = WriteSmpSetup(handle, length, m, channels);
  if (rc != 0) return Release(handle, rc);
  // The occupancy claimed above is still held on success; the failure paths after the claim give
  // it back.
  return kAtsifOk;
}

std::int32_t atsifSetSmpConfigForMes(ATS_HANDLE, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                     std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                     std::int32_t) {
  return kAtsifFailed;
}

// Checks the request, resets the set-up, then writes periods, channels and buffer length in that
// order, since the length is computed from words the first two steps wrote. The caller's structure
// is changed on the way: converted spindle axes and PLC channels get new system and axis numbers.
std::int32_t atsifSetSmpConfigForMesEx(ATS_HANDLE handle, AtsifSmpConfigMes* c) {
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  SmpSetup* s = SetupOf(handle);
  if (handle == 0 || s == nullptr || c == nullptr) return kAtsifNull;
  if (c->nCount < 1) return kAtsifFailed;
  // Every list of the set-up holds 8 channels.
  if (c->nCount > kSmpChannels) return kAtsifNull;
  char ready[32] = {};
  if (const std::int32_t info = atsifGetNcInfo(handle, 0, 5, ready, kAtsifOutChar); info != 0) return info;
  // The answer is compared as the number 1, not as the character.
  if (ready[0] == 1 && c->nAtFlag == 1) return kAtRefused;
  std::int32_t nc[kSmpChannels] = {};
  for (std::int32_t i = 0; i < c->nCount; ++i) {
    if (!ValidSysAx(c->anSystem[i], c->anAxis[i])) {
      ATSIF_CHECK_LOG(kAtsifBadSysAx);
      return kAtsifBadSysAx;
    }
    nc[i] = MapAtsSignalCode(c->anRozCode[i]);
    if (c->anSystem[i] != 0 && atsifIsSPCAxis(handle, c->anSystem[i], c->anAxis[i]) != 0) {
      if (const std::int32_t cnv = atsifCnvSPCNoToSPNo(handle, &c->anSystem[i], &c->anAxis[i]); cnv != 0) return cnv;
    }
  }
  const Header& head = Head();
  // Checked a second time because the conversion above may have replaced the system and axis.
  for (std::int32_t i = 0; i < c->nCount; ++i) {
    if (nc[i] == 48 || nc[i] == 49) {
      std::int32_t spindles = 0;
      if (const std::int32_t sp = atsifGetSPInfo(handle, 0, 0, &spindles, kAtsifOutLong); sp != 0) return sp;
      // Here the axis is a spindle number, and such a channel may not be the first of the request.
      if (c->anAxis[i] > spindles || i == 0) {
        ATSIF_CHECK_LOG(kAtsifBadSysAx);
        return kAtsifBadSysAx;
      }
    } else if (c->anSystem[i] > head.nSystemCount ||
               (c->anSystem[i] >= 1 && c->anAxis[i] > head.anAxisCount[c->anSystem[i] - 1])) {
      ATSIF_CHECK_LOG(kAtsifBadSysAx);
      return kAtsifBadSysAx;
    }
    // A PLC channel has no axis of its own; 1 and 1 give the later steps a pair they can look up.
    if (IsPlcCode(nc[i])) c->anSystem[i] = 1, c->anAxis[i] = 1;
  }
  ResetChannelList(s);
  std::fill(std::begin(s->anChannelCode), std::end(s->anChannelCode), std::int16_t{0});
  std::fill(std::begin(s->abChannelSet), std::end(s->abChannelSet), std::uint8_t{0});
  std::fill(std::begin(s->anShareIndex), std::end(s->anShareIndex), std::int8_t{-1});
  s->bSharedCount = 0;
  bool special = false, plc = false;
  for (std::int32_t i = 0; i < c->nCount; ++i) {
    special = special || nc[i] == 96 || nc[i] == 97;
    plc = plc || IsPlcCode(nc[i]);
  }
  // The AT flag outranks codes 96 and 97 when both are present.
  s->bAddressMode = c->nAtFlag == 1 ? 2 : special ? 1 : 0;
  s->bPlcChannel = plc ? 1 : 0;
  RetryFailedConversions();
  // The target is the first channel that is one (code 255 marks none).
  std::int32_t first = 0;
  while (first + 1 < c->nCount && c->anRozCode[first] == kUnusedCode) ++first;
  // When every code is 255 the search stops at the last channel, which then becomes the target.
  SetTarget(handle, c->anSystem[first], c->anAxis[first]);
  for (std::int32_t i = 0; i < c->nCount; ++i) s->anChannelCode[i] = static_cast<std::int16_t>(nc[i]);
  bool marks[kSmpChannels] = {};
  std::int32_t u = c->nCount - CountDuplicateChannels(*c, nc, marks);
  if (rc = SetMesPeriods(handle, u, *c, s); rc != 0) return rc;
  if (rc = SetMesChannels(handle, &u, marks, *c, nc, s); rc != 0) return rc;
  std::int32_t length = 0;
  // A length that cannot be computed is no error: 0 is written instead, and only a refused write
  // fails, with its own code.
  if (GetMesBufferLength(handle, c->nTime, *s, &length) != 0) length = 0;
  if (Put(handle, 20, 0, length) != 0) return kBufferRefused;
  return kAtsifOk;
}

// Rebuilds the channel list and the periods from a request without writing sampling words itself.
// No duplicates or shared channels are sought: each request place is one channel. Zero systems and
// axes become 1 in the caller's structure.
std::int32_t atsifSetSmpUnitData(ATS_HANDLE handle, AtsifSmpConfigMes* c) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  SmpSetup* s = SetupOf(handle);
  if (handle == 0 || s == nullptr || c == nullptr) return kAtsifNull;
  if (c->nCount < 0 || c->nCount > kSmpChannels) return kAtsifNull;
  ResetChannelList(s);
  std::fill(std::begin(s->anChannelCode), std::end(s->anChannelCode), std::int16_t{0});
  std::fill(std::begin(s->abChannelSet), std::end(s->abChannelSet), std::uint8_t{0});
  std::fill(std::begin(s->anShareIndex), std::end(s->anShareIndex), std::int8_t{-1});
  s->bSharedCount = 0;
  RetryFailedConversions();
  std::int32_t nc[kSmpChannels] = {};
  bool special = false;
  for (std::int32_t i = 0; i < c->nCount; ++i) {
    nc[i] = MapAtsSignalCode(c->anRozCode[i]);
    if (c->anSystem[i] == 0) c->anSystem[i] = 1;
    if (c->anAxis[i] == 0) c->anAxis[i] = 1;
    special = special || nc[i] == 96 || nc[i] == 97;
    s->anChannelCode[i] = static_cast<std::int16_t>(nc[i]);
  }
  s->bAddressMode = c->nAtFlag == 1 ? 2 : special ? 1 : 0;
  // The rate comes from the request's code alone, without the NC's cycle as a substitute, and it
  // also chooses the tick.
  const std::int32_t x = RateCodeToExponent(c->nPeriodCode);
  const double g = x == 6 ? 16.0 / 18.0 : x == 8 ? 32.0 / 9.0 : 16.0 / 9.0;
  const std::int64_t ticks = CeilRatio(c->nInterval * SmpRateMs(x), g);
  s->dPeriodMs = static_cast<double>(ticks) * g;
  s->dDataPeriodMs = s->bAddressMode == 2 ? SmpRateMs(4) : s->dPeriodMs;
  for (std::int32_t j = 0; j < c->nCount; ++j) {
    std::int32_t code = MapAtModeCode(nc[j], s->bAddressMode);
    if (code == 0 || code == 1 || code == 96 || code == 97) {
      // The NC's own description of the channel tells a second signal of
      // the same code apart.
      SmpChannelRecord record{};
      // The NC's channels count from 1 in this call. Code 0 with record kind 12, for example, is
      // registered as 149; with another kind it stays 0.
      if (const std::int32_t got = CallNcOpGetSmpData(handle, j + 1, &record); got != 0) return got;
      if (code == 0 && record.nKind == 12) code = 149;
      else if (code == 1 && record.nKind == 11) code = 150;
      else if (code == 96 && record.nKind == 94) code = 151;
      else if (code == 97 && record.nKind == 95) code = 152;
    }
    // These codes are registered by the variant that takes no PLC device; atsifCalcCnvVal looks
    // for the same codes when it applies a unit text.
    const bool ex = (code >= 32 && code <= 35) || code == 37 || (code >= 112 && code <= 115);
    const std::int32_t registered =
        ex ? DrvRegisterUnitChannelEx(handle, c->anSystem[j], c->anAxis[j], code, j)
           : DrvRegisterUnitChannel(handle, c->anSystem[j], c->anAxis[j], code, j, c->apszDevice[j]);
    if (registered != 0) return registered;
    s->abChannelSet[j] = 1;
  }
  // Done once at the end, when the signals of all channels are registered.
  MoveSignalsToRows(s);
  return kAtsifOk;
}

// Works on the rows that a set-up call has registered, so it has to follow one. The factor of a
// row is its axis ratio, with the sign turned for flagged axes, times the factor of its unit text.
std::int32_t atsifCalcCnvVal(ATS_HANDLE handle) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  SmpSetup* s = SetupOf(handle);
  if (handle == 0 || s == nullptr) return kAtsifNull;
  const Header& head = Head();
  // Rows beyond the registered ones are reset too, so no factor of an earlier set-up remains.
  for (SmpChannelRow& row : s->astRow) row.dFactor = 1.0;
  for (std::int16_t r = 0; r < s->nRowCount && r < kSmpChannels; ++r) {
    SmpChannelRow& row = s->astRow[r];
    std::int32_t system = 0, axis = 0;
    ChannelRowToSysAx(row.nAxis, &system, &axis);
    // The PLC-axis and spindle systems get neither ratio nor sign change, but may still get a unit
    // factor.
    const bool extra = system >= head.nSystemCount - 1;
    double factor = 1.0;
    if (!extra) {
      const std::int32_t flag = CallNcOpGetSpFlag(handle, axis) != 0 ? 1 : 0;
      const std::int32_t cls = GetConvClass(row.nCode, flag);
      const double ratio = CallNcOpCalcCnvVal(handle, axis);
      // With a ratio of 4, class 1 gives 0.25, class 2 gives 4 and any other class 1.
      factor = cls == 1 ? 1.0 / ratio : cls == 2 ? ratio : 1.0;
      if (flag == 1) {
        std::int32_t without = 0;
        IsAxisWithoutDrive(handle, system, axis, &without);
        const std::int32_t c = row.nCode;
        // Codes whose sign stays although the axis is flagged; 32 and 33 belong to them only on an
        // axis without a drive. For another code, such as 34, a factor of 4 becomes -4.
        const bool kept = c == 50 || (c >= 64 && c <= 69) || (c >= 72 && c <= 77) || c == 96 || c == 97 ||
                          ((c == 32 || c == 33) && without != 0);
        if (!kept) factor = -factor;
      }
    }
    const std::int32_t c = row.nCode;
    if (row.nType == 17 && ((c >= 32 && c <= 35) || c == 37 || (c >= 112 && c <= 115))) {
      char unit[33] = {};
      // When the text cannot be read, the factor stays as computed so far and the call still
      // succeeds.
      if (CallNcOpGetAxisText(handle, r + 1, unit) == 0) factor *= UnitTextFactor(unit[0], system == head.nSystemCount);
    }
    row.dFactor = factor;
  }
  return kAtsifOk;
}

std::int32_t atsifGetSmpRate(ATS_HANDLE handle, std::int32_t exponent, double* period_ms) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || period_ms == nullptr) return kAtsifNull;
  *period_ms = SmpRateMs(exponent);
  return kAtsifOk;
}

// An NC without the switch, or one whose item 127 cannot be read, is reported as off and not as an
// error.
std::int32_t atsifGetHighCycleSmp(ATS_HANDLE handle, std::int32_t* on) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || on == nullptr) return kAtsifNull;
  *on = 0;
  std::int32_t supported = 0, value = 0;
  if (CallNcOpGetHighCycleSmp(handle, &supported) == 0 && supported == 1 && Get(handle, 127, &value) == 0 &&
      value == 1)
    *on = 1;
  return kAtsifOk;
}

std::int32_t atsifSetHighCycleSmp(ATS_HANDLE handle, std::int32_t on) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  // The NC call's own code goes back to the caller unchanged and unlogged.
  return CallNcOpSetHighCycleSmp(handle, on);
}

}  // extern "C"
