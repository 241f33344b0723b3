// What the NC's sampling set-up is and may be: the buffer setting, a
// channel's set-up, the records per channel, the longest sampling time of
// a configuration, the check of the channels a caller wants sampled
// together, and the NC's sampling file (its presence and its fetch).

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DevMgr/devhub32.h"
#include "atsif/atsif.h"
#include "atsif/atsif_sampling.h"
#include "atsif_data.h"
#include "entries.h"
#include "internal.h"
#include "sampling_codes.h"

using namespace atsif;

namespace {

// These are CheckChannels' own refusals: 23 for an axis or spindle that cannot take the code, 24
// for channels of one axis that cannot run together, 25 for a code the mode does not sample.
constexpr std::int32_t kIncompatible = 23, kSelectorClash = 24, kNotCapable = 25;

std::int32_t Get(ATS_HANDLE h, std::int32_t item, std::int32_t* value) {
  *value = 0;
  return CallNcOpGetData(h, item, 0, 1, 0, 0, value);
}

// Whether the NC samples an engine code in the mode (0 measurement, 1 the
// other); false for a code it does not sample at all.
bool Capable(std::int32_t roz, std::int32_t mode) {
  // Codes in this group pass whatever the mode is; the other two groups need their own mode. Code
  // 5 passes only in mode 0, code 14 only in mode 1, and code 21 in neither.
  const bool both = (roz >= 1 && roz <= 3) || (roz >= 7 && roz <= 10);
  const bool first = (roz >= 4 && roz <= 6) || (roz >= 11 && roz <= 13) || (roz >= 51 && roz <= 56) ||
                     (roz >= 61 && roz <= 66) || (roz >= 71 && roz <= 76);
  const bool second = roz >= 14 && roz <= 20;
  return both || (mode == 0 && first) || (mode == 1 && second);
}

// The kind of an axis by its item 54: 1 a spindle's C axis, 2 the other
// spindle kind, 0 none.
std::int32_t SpindleKind(ATS_HANDLE h, std::int32_t system, std::int32_t axis) {
  char text[32] = {};
  // A failed read counts as no spindle, so callers cannot tell an error from kind 0. Only the
  // first character of the text decides.
  if (ReadItemText(h, 54, system, axis, text) != 0) return 0;
  return text[0] == '1' ? 1 : text[0] == '2' ? 2 : 0;
}

// The system number equal to nSystemCount is a case of its own: its axis number is first turned
// into the matching part system and axis, and the kind is read there. An axis out of range or
// without a match gives 0, the same as an ordinary axis.
std::int32_t AxisKind(ATS_HANDLE h, std::int32_t system, std::int32_t axis) {
  const Header& head = Head();
  if (system == head.nSystemCount) {
    std::int32_t s = 0, a = 0;
    if (FindMatchingPartAxis(&s, &a, h, axis) == 0) return 0;
    SetVariant(h, 0);
    return SpindleKind(h, s, a);
  }
  std::int32_t parts = 0;
  // The order of these tests matters: the system is proved in range before it indexes anAxisCount,
  // and the NC is asked for its part system count only once both numbers are valid.
  if (system < 1 || system > head.nSystemCount || axis < 1 || axis > head.anAxisCount[system - 1] ||
      atsifGetNcInfo(h, system, 2, &parts, kAtsifOutLong) != 0 || system > parts)
    return 0;
  const std::int32_t kind = SpindleKind(h, system, axis);
  std::int32_t s = system, a = axis;
  // A spindle kind stands only if the axis also converts to a spindle number. The conversion works
  // on copies, so system and axis stay as they were.
  if (kind != 0 && atsifCnvSPCNoToSPNo(h, &s, &a) != 0) return 0;
  return kind;
}

// The drive selector an NC code needs (0 none).
std::int32_t SelectorOf(std::int32_t code, bool last, std::int32_t address_mode) {
  // Address mode 2 gives every code selector 0, which switches off the selector comparisons in
  // CheckChannels.
  if (address_mode == 2) return 0;
  // Codes 0 and 35 need this selector only on the last system; codes 1 and 17 need it on any
  // system.
  if (code == 1 || code == 17 || (last && (code == 0 || code == 35))) return 4970;
  if (code == 33) return 5380;
  if (code == 36 || code == 38) return 5381;
  if (code == 37) return 4960;
  if (code == 96 || code == 97) return 4990;
  return 0;
}

// Whether the spindle's own sampling is new enough on this NC.
bool SpindleVersionReaches(ATS_HANDLE h) {
  char maker[8] = {};
  dvGetNcMakerCode(h, maker);
  if (maker[0] == 'C') return true;
  const std::int32_t minimum = GetMinVersionCode(h);
  // Zero means no minimum applies and a negative value refuses outright, so only a positive value
  // goes on to the comparison.
  if (minimum == 0) return true;
  if (minimum < 0) return false;
  char version[33] = {};
  if (dvGetSWVersion(h, version, 32) != 0) return false;
  // The minimum packs two characters, the high byte being the more significant. For 0x4132, 'A'
  // and '2', version "B1" passes on its first character, "A2" passes on both, and "A1" fails.
  const char high = static_cast<char>(minimum >> 8), low = static_cast<char>(minimum & 0xFF);
  return version[0] > high || (version[0] == high && version[1] >= low);
}

// Both exported checks bring their arguments into this form so that one routine can judge them.
// The bytes pointer is borrowed from the caller's configuration and must outlive the check.
struct CheckChannel {
  std::int32_t system, axis, roz;
  const std::uint8_t* bytes;  // code 101's drive code, null without
};

// The first offence found decides the result. Axis, spindle and clash tests run over the channels
// before any capability test, so a request with both a selector clash and an unsupported code
// returns 24, not 25.
std::int32_t CheckChannels(ATS_HANDLE h, const CheckChannel* c, std::int32_t count, std::int32_t mode,
                           std::int32_t address_mode) {
  // This also catches negative counts, since the exported checks test only the upper limit before
  // they copy the channels.
  if (count <= 0) return kAtsifFailed;
  const std::int32_t last = Head().nSystemCount;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t code = MapAtsSignalCode(c[i].roz);
    const bool on_last = c[i].system == last;
    const std::int32_t k = AxisKind(h, c[i].system, c[i].axis);
    std::int32_t test_system = c[i].system;
    if (!on_last && k == 0) {
      if (code == 50 && mode == 0) return kIncompatible;
    } else {
      // This branch takes spindles and everything on the last system. Kind 1 is converted to its
      // spindle number before the flag is asked for; otherwise the axis number itself is used as
      // the spindle number.
      if (code == 36 || code == 38 || k == 2) return kIncompatible;
      std::int32_t s = c[i].system, spindle = c[i].axis;
      if (k == 1) atsifCnvSPCNoToSPNo(h, &s, &spindle);
      // The converted system decides the selector below, so codes 0 and 35 on a kind 1 axis need
      // 4970 if the conversion leads to the last system.
      if (k == 1) test_system = s;
      if (CallNcOpGetSpFlag(h, spindle) != 0 && !SpindleVersionReaches(h)) return kIncompatible;
    }
    std::int32_t without = 0;
    IsAxisWithoutDrive(h, c[i].system, c[i].axis, &without);
    if (without == 0) {
      const std::int32_t mine = SelectorOf(code, test_system == last, address_mode);
      std::int32_t same_axis = 1;
      // Looking only at later channels compares each pair once. The first channel of an axis still
      // counts all of that axis's channels, which the limit after the loop relies on.
      for (std::int32_t j = i + 1; j < count; ++j) {
        if (c[j].system != c[i].system || c[j].axis != c[i].axis) continue;
        ++same_axis;
        const std::int32_t other_code = MapAtsSignalCode(c[j].roz);
        const std::int32_t theirs = SelectorOf(other_code, test_system == last, address_mode);
        // Two codes may share an axis if they need the same selector or one needs none: mapped
        // codes 1 and 17 agree on 4970, while 1 and 33 clash with 4970 against 5380.
        if (mine != 0 && theirs != 0 && mine != theirs) return kSelectorClash;
        // Code 101 has no selector in SelectorOf, so its conflicts are tested apart: it clashes
        // with any code that needs a selector, and with another 101 whose two drive code bytes
        // differ. Without bytes on both sides that comparison is skipped.
        if ((code == 101 && theirs != 0) || (other_code == 101 && mine != 0)) return kSelectorClash;
        if (code == 101 && other_code == 101 && c[i].bytes != nullptr && c[j].bytes != nullptr &&
            (c[i].bytes[0] != c[j].bytes[0] || c[i].bytes[1] != c[j].bytes[1]))
          return kSelectorClash;
      }
      if (mode == 1 && same_axis > 2) return kSelectorClash;
    }
  }
  // Capability is judged by the code as the caller gave it, not by the mapped code used above.
  for (std::int32_t i = 0; i < count; ++i)
    if (!Capable(c[i].roz, mode)) return kNotCapable;
  return kAtsifOk;
}

}  // namespace

extern "C" {

std::int32_t atsifGetSmpBuff(ATS_HANDLE handle, AtsifSmpBuff* out) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || out == nullptr) return kAtsifNull;
  // Clearing comes before the NC reads, so a failure in any of them leaves the caller a zeroed
  // structure.
  std::memset(out, 0, sizeof *out);
  std::int32_t exponent = 0, high_cycle = 0, mode = 0, multiplier = 0, total = 0, channels = 0;
  if (const std::int32_t e = CallNcOpGetAtsCycle(handle, &exponent); e != 0) return e;
  if (const std::int32_t e = atsifGetHighCycleSmp(handle, &high_cycle); e != 0) return e;
  if (Get(handle, 21, &mode) != 0 || Get(handle, 13, &multiplier) != 0 || Get(handle, 111, &total) != 0 ||
      Get(handle, 14, &channels) != 0)
    return kAtsifFailed;
  // High-cycle sampling sets kind 2 whatever the exponent. Otherwise exponents 3 to 8 become 1 to
  // 6 and the rest become 0.
  out->bKind = high_cycle == 1 ? 2 : exponent >= 3 && exponent <= 8 ? static_cast<std::uint8_t>(exponent - 2) : 0;
  out->bMode = mode == 0 ? 0 : mode == 2 ? 1 : 255;
  out->bHighCycle = static_cast<std::uint8_t>(high_cycle);
  out->bMultiplier = static_cast<std::uint8_t>(multiplier & 0xFF);
  // The run's length: the records per channel at the sampling period.
  const double records = channels > 0 ? static_cast<double>(total) / channels : 0;
  // For example, a 1 ms period, multiplier 2 and 10000 records over 4 channels give 2500 records
  // each, hence 5 seconds. Part seconds round up.
  out->nSeconds = static_cast<std::int32_t>(std::ceil(SmpRateMs(exponent) / 1000 * multiplier * records));
  return kAtsifOk;
}

std::int32_t atsifGetSmpData(ATS_HANDLE handle, std::int32_t channel, void* record) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  // Channels count from 1. The untyped buffer is used as an SmpChannelRecord, so the caller must
  // supply one.
  if (handle == 0 || record == nullptr || channel < 1 || channel > kAtsifSmpChannels) return kAtsifNull;
  return CallNcOpGetSmpData(handle, channel, static_cast<SmpChannelRecord*>(record));
}

std::int32_t atsifGetCHSmpDataLine(ATS_HANDLE handle) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  std::int32_t records = 0, channels = 0;
  if (Get(handle, 109, &records) != 0 || Get(handle, 14, &channels) != 0 || channels == 0) return kAtsifFailed;
  // The division drops an incomplete last record set: 1000 records over 3 channels give 333.
  return records / channels;
}

std::int32_t atsifGetMaxSmpTime(ATS_HANDLE handle, const AtsifSmpConfigMes* c) {
  // The result is a time, so failures have no code of their own and come back as 0.
  if (ExportConnect(handle) != 0 || handle == 0 || c == nullptr) return 0;
  std::int32_t e = 0;
  if (CallNcOpGetAtsCycle(handle, &e) != 0) return 0;
  const std::int32_t exponent = std::max(e, RateCodeToExponent(c->nPeriodCode));
  std::int32_t type = -1;
  GetNcSysVerType(handle, &type);
  const double capacity = static_cast<double>(GetSmpMemory(type).capacity);
  // With nAtFlag at 1 the period is fixed by exponent 4, and the configuration's interval and
  // period code have no effect.
  const double t = c->nAtFlag == 1 ? SmpRateMs(4) / 1000 : c->nInterval * SmpRateMs(exponent) / 1000;
  if (t <= 0) return 0;
  std::int32_t u = 1;
  if (c->nCount > 0) {
    if (c->nCount > kAtsifSmpChannels) return 0;
    std::int32_t nc[kAtsifSmpChannels] = {};
    bool marks[kAtsifSmpChannels] = {};
    for (std::int32_t i = 0; i < c->nCount; ++i) nc[i] = MapAtsSignalCode(c->anRozCode[i]);
    // Duplicate channels are taken off the count, so they do not shorten the time. A configuration
    // without channels is reckoned as one channel.
    u = c->nCount - CountDuplicateChannels(*c, nc, marks);
  }
  // This is capacity times period over channels: 60000 records, 4 distinct channels and 0.002 s
  // give 30 seconds.
  return static_cast<std::int32_t>(std::ceil(capacity / (u / t)));
}

std::int32_t atsifCheckNcsSmpData(ATS_HANDLE handle, const std::int16_t* systems, const std::int16_t* axes,
                                  const std::int16_t* codes, std::int16_t count, std::int32_t mode) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || systems == nullptr || axes == nullptr || codes == nullptr) return kAtsifNull;
  // The limit protects the fixed array below, which the loop fills by count.
  if (count > kAtsifSmpChannels) return kAtsifNull;
  CheckChannel c[kAtsifSmpChannels] = {};
  for (std::int32_t i = 0; i < count; ++i) c[i] = {systems[i], axes[i], codes[i], nullptr};
  return CheckChannels(handle, c, count, mode, 0);
}

std::int32_t atsifCheckNcsSmpDataEx(ATS_HANDLE handle, const AtsifSmpConfigMes* config) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || config == nullptr) return kAtsifNull;
  if (config->nCount > kAtsifSmpChannels) return kAtsifNull;
  CheckChannel c[kAtsifSmpChannels] = {};
  for (std::int32_t i = 0; i < config->nCount; ++i)
    c[i] = {config->anSystem[i], config->anAxis[i], config->anRozCode[i], config->abCode[i]};
  // At nAtFlag 1 the selector comparisons are off, but the limit of two channels per axis and the
  // byte comparison of code 101 still apply.
  return CheckChannels(handle, c, config->nCount, config->nAtFlag, config->nAtFlag == 1 ? 2 : 0);
}

std::int32_t atsifChkNCSmpFile(ATS_HANDLE handle) {
  if (ExportConnect(handle) != 0 || handle == 0) return 0;
  std::int32_t records = 0;
  // Both the file call and a positive item 36 are needed for 1; a failed read also answers 0.
  return CallNcOpChkSmpFile(handle) != 0 && Get(handle, 36, &records) == 0 && records > 0 ? 1 : 0;
}

std::int32_t atsifGetSmpHeaderInfo(ATS_HANDLE handle, AtsifSmpHeaderInfo* info) {
  constexpr std::int32_t kNoHeader = 51, kHeaderBytes = 1250;
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || info == nullptr) return kAtsifNull;
  std::memset(info, 0, sizeof *info);
  if (CallNcOpGetSmpHeaderFlag(handle) != 1 || CallNcOpChkSmpMode(handle) != 1) return kNoHeader;
  // The channel switch off while the header is read.
  std::int16_t channel_switch = 0;
  if (const std::int32_t got = CallNcOpGetData(handle, 139, 0, 1, 0, 0, &channel_switch); got != 0) return got;
  const bool was_on = channel_switch == 1;
  // The switch is touched only if it was on, so a switch found off is left off.
  if (was_on) {
    std::int16_t off = 0;
    if (const std::int32_t put = CallNcOpSetData(handle, 139, 0, 0, 0, &off); put != 0) return put;
  }
  std::uint8_t header[kHeaderBytes] = {};
  std::int32_t file = 0, result = CallNcOpOpenFile(handle, "M01:\\LOG\\NCSAMP.BIN", &file);
  if (result == 0) {
    std::int32_t have = 0;
    while (result == 0 && have < kHeaderBytes) {
      std::int32_t count = 0;
      result = CallNcOpReadFile(handle, file, header + have, kHeaderBytes - have, &count);
      // A successful read that delivers nothing is made an error, otherwise the loop would never
      // end on a short file.
      if (result == 0 && count <= 0) result = kAtsifSmpFileBad;
      have += count > 0 ? count : 0;
    }
    CallNcOpCloseFile(handle, file);
  }
  // The switch goes back on before the read result is examined, so that a failed open or read also
  // restores it.
  if (was_on) {
    std::int16_t on = 1;
    CallNcOpSetData(handle, 139, 0, 0, 0, &on);
  }
  if (result != 0) return result;
  auto word = [&header](std::int32_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, header + at, sizeof v);
    return v;
  };
  std::uint16_t channels = 0;
  std::memcpy(&channels, header + 82, sizeof channels);
  // Without channels there is nothing to divide by, and the zeroed info is returned as a success.
  if (channels == 0) return kAtsifOk;
  const std::int32_t first = word(60), last = word(64);
  if (first >= 0) {
    // Positions in the header count from 0 over all channels, the results from 1 per channel. With
    // 4 channels, first 8 gives 3; last 11 gives 3 if the word at 196 is 0, and 2 otherwise. A
    // negative first leaves both at 0.
    info->nFirst = first / channels + 1;
    if (last >= 0) info->nLast = last / channels + (word(196) == 0 ? 1 : 0);
  }
  info->nCount = word(56) / channels;
  return kAtsifOk;
}

std::int32_t atsifGetSmpFile(ATS_HANDLE handle) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  if (CallNcOpGetSmpFile(handle) != 0) {
    ATSIF_CHECK_LOG(kAtsifFailed);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

}  // extern "C"
