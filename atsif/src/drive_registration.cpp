// What the drive tables register at a sampling set-up: the channel-list
// rows (data size and conversion type by signal code) and signal entries
// of an axis's channels, and the drive's own sampling registers of the
// M-sequence channels.

#include <cstdlib>
#include <cstring>

#include "atsif/atsif.h"
#include "channel_list.h"
#include "drive_tables.h"
#include "entries.h"
#include "internal.h"
#include "sampling_codes.h"

namespace atsif {
namespace {

// The M-sequence's drive sampling registers of channel k: signal kind,
// shift, offset, sign and two words 0.
constexpr std::int32_t kSmpRegisterSet = 8208, kSmpRegisterStride = 8;

// Null when the handle has no area; the callers answer that with kAtsifNull.
SmpSetup* SetupOf(ATS_HANDLE h) {
  HandleData* data = DataOf(h);
  return data != nullptr ? &data->stSmp : nullptr;
}

bool IsLastSystem(std::int32_t system) { return system == Head().nSystemCount; }

// A row (size, type) and its signal entry of the code.
std::int32_t Row(SmpSetup* s, std::int32_t axis, std::int32_t code, std::int32_t size, std::int32_t type) {
  // An equal row that exists already counts as success, so the signal entry is still added: one
  // channel registered twice makes one row and two entries.
  if (const std::int32_t rc = AddChannelRow(s, axis, code, size, type); rc != 0) return rc;
  return AddSignalEntry(s, axis, 0, code, -1);
}

// The result of the call is not looked at; unless it sets the flag, the axis counts as one with a
// drive.
bool WithoutDrive(ATS_HANDLE h, std::int32_t system, std::int32_t axis) {
  std::int32_t without = 0;
  IsAxisWithoutDrive(h, system, axis, &without);
  return without != 0;
}

}  // namespace

bool IsMsigKind(ATS_HANDLE h) { return GetPluginClass(h) == 2; }

// Picks size and conversion type by code, with two influences: plugin class 2 shortens several
// rows to 4 bytes, and the last part system converts drive values by type 12 instead of 7. Code 32
// is thus 4 bytes of type 6 for class 2, otherwise 16 bytes of type 7, or of type 12 on the last
// system.
std::int32_t RegisterRowsD(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t code) {
  SmpSetup* s = SetupOf(h);
  if (s == nullptr) return kAtsifNull;
  const std::int32_t a = SysAxToAllSerial(system, axis);
  const bool m = IsMsigKind(h), last = IsLastSystem(system);
  const std::int32_t drive = last ? 12 : 7;
  switch (code) {
    case 0: return Row(s, a, 0, 4, 2);
    case 1:
    case 2:
    case 3:
    case 4: return Row(s, a, code, 4, 1);
    case 16:
    case 18: return Row(s, a, code, m ? 4 : 8, 3);
    case 17: return Row(s, a, code, m ? 4 : 8, m ? 3 : 4);
    case 32: return Row(s, a, code, m ? 4 : 16, m ? 6 : drive);
    case 33:
    case 37: return Row(s, a, code, 16, drive);
    case 34: return Row(s, a, code, 8, drive);
    case 35: return Row(s, a, code, 8, 6);
    case 48:
    case 49: return Row(s, a, code, 16, 0);
    case 80:
      // Lost motion: the speed command's row carries the code of its own set.
      if (const std::int32_t rc = AddChannelRow(s, a, 16, 8, 8); rc != 0) return rc;
      // The lookup takes the last row of code 16. When the type 8 row has just been added, the
      // entry gets that one, even if a type 3 row of the same code stands before it.
      return AddSignalEntry(s, a, 0, 16, -1);
    // Code 81 is read through a row of code 0 with type 0. Code 0 itself registers type 2, and
    // because the type is part of a row's identity the two stay separate rows.
    case 81:
      if (const std::int32_t rc = AddChannelRow(s, a, 0, 4, 0); rc != 0) return rc;
      return AddSignalEntry(s, a, 0, 0, -1);
    default: return kAtsifFailed;
  }
}

// Some signals here are made of two rows. Since equal rows are merged, such a signal shares its
// rows with the plain ones: codes 16, 17 and 18 on one axis add two rows of 8 bytes and three
// entries, so 16 bytes of the record serve three signals.
std::int32_t RegisterRowsB(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t code) {
  SmpSetup* s = SetupOf(h);
  if (s == nullptr) return kAtsifNull;
  const std::int32_t a = SysAxToAllSerial(system, axis);
  // Both rows must be in the list before the entry is added, because the entry resolves the two
  // codes to row indexes at once. `first` and `second` are codes, not indexes, and their order is
  // kept in the entry.
  auto two = [&](std::int32_t c1, std::int32_t t1, std::int32_t c2, std::int32_t t2, std::int32_t combination,
                 std::int32_t first, std::int32_t second) -> std::int32_t {
    if (const std::int32_t rc = AddChannelRow(s, a, c1, 8, t1); rc != 0) return rc;
    if (const std::int32_t rc = AddChannelRow(s, a, c2, 8, t2); rc != 0) return rc;
    return AddSignalEntry(s, a, combination, first, second);
  };
  switch (code) {
    case 0:
    case 1:
    case 5: {
      // Rows 0 and 1 are both registered whichever of the three codes is asked for, so the record
      // carries 8 bytes for the axis even when code 0 alone is wanted.
      if (const std::int32_t rc = AddChannelRow(s, a, 0, 4, 0); rc != 0) return rc;
      if (const std::int32_t rc = AddChannelRow(s, a, 1, 4, 0); rc != 0) return rc;
      if (code == 5) return AddSignalEntry(s, a, 2, 1, 0);
      return AddSignalEntry(s, a, 0, code, -1);
    }
    case 16: return Row(s, a, 16, 8, 5);
    case 17: return Row(s, a, 17, 8, 3);
    case 18: return two(17, 3, 16, 5, 2, 17, 16);
    case 32: return Row(s, a, 32, 8, 7);
    case 33: return two(34, 7, 32, 7, 1, 34, 32);
    case 34: return Row(s, a, 34, 8, 7);
    case 48:
    case 49: return Row(s, a, code, 16, 0);
    // A code unknown here adds nothing and still succeeds, whereas RegisterRowsD fails on one.
    default: return kAtsifOk;
  }
}

// In address mode 2 the address table supplies size and type; otherwise the chain of codes below
// does. The channel number is not used, and the device text matters for codes 98 to 100 alone.
std::int32_t RegisterUnitChannelD(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t code,
                                  std::int32_t, const char* device) {
  SmpSetup* s = SetupOf(h);
  if (s == nullptr) return kAtsifNull;
  const std::int32_t a = ChannelRowAxis(system, axis);
  const bool last = IsLastSystem(system);
  if (s->bAddressMode == 2) {
    const AtAddress* at = FindAtAddress(code);
    if (at == nullptr) return kAtsifFailed;
    // Type 14 from the table becomes 12 on the last system; other table types are kept on every
    // system.
    return Row(s, a, code, at->size, at->type == 14 && last ? 12 : at->type);
  }
  // The last system takes precedence, so the drive question is asked for the other systems only.
  const std::int32_t n = last ? 12 : WithoutDrive(h, system, axis) ? 14 : 7;
  if (code == 0 || code == 1) return Row(s, a, code, 4, 0);
  if (code == 16 || code == 17) return Row(s, a, code, 8, 8);
  if (code == 32 || code == 33) return Row(s, a, code, 16, n);
  if (code == 34) return Row(s, a, code, 8, n);
  if (code == 36 || code == 38) {
    if (!last) {
      if (const std::int32_t rc = AddChannelRow(s, a, code, 8, 13); rc != 0) return rc;
    }
    return AddSignalEntry(s, a, 0, code, -1);
  }
  // Code 37 does not depend on whether the axis has a drive, unlike codes 32 to 34, which get type
  // 14 on an axis without one.
  if (code == 37) return Row(s, a, code, 16, last ? 12 : 7);
  if (code == 48 || code == 49) return Row(s, a, code, 16, 0);
  if (code == 50 || (code >= 64 && code <= 69) || (code >= 72 && code <= 77) || code == 96 || code == 97 ||
      (code >= 149 && code <= 152))
    return Row(s, a, code, 4, 0);
  // These codes do not identify a channel by themselves. The device text is part of the row's
  // identity, so two devices sampled under the same axis and code keep separate rows, and the
  // entry must be looked up by the same text.
  if (code >= 98 && code <= 100) {
    if (const std::int32_t rc = AddTextChannelRow(s, a, code, device); rc != 0) return rc;
    return AddTextSignalEntry(s, a, code, device);
  }
  if (code == 128 || code == 132 || (code >= 144 && code <= 148)) return Row(s, a, code, 16, 0);
  if (code == 129) return Row(s, a, code, 16, 15);
  if (code == 130) return Row(s, a, code, 16, 8);
  if (code == 131) return Row(s, a, code, 16, 16);
  return kAtsifFailed;
}

std::int32_t RegisterMesChannelD(ATS_HANDLE h, const MesChannel& c) {
  SmpSetup* s = SetupOf(h);
  if (s == nullptr) return kAtsifNull;
  // The variant is stored by channel for a valid index only; a channel outside the range is still
  // registered below.
  if (c.channel >= 0 && c.channel < kSmpChannels)
    s->anChannelVariant[c.channel] = static_cast<std::int16_t>(GetItemVariant(c.system));
  if (c.code != 101) return DrvRegisterUnitChannel(h, c.system, c.axis, c.code, c.channel, c.device);
  const std::int32_t a = ChannelRowAxis(c.system, c.axis);
  // The fourth code byte gives the row's length in units of two bytes: a value of 4 makes an
  // 8-byte row. All four bytes belong to the row's identity, so the entry below is looked up by
  // them as well.
  if (const std::int32_t rc = AddCodeChannelRow(s, a, 101, 2 * c.bytes[3], c.bytes); rc != 0) return rc;
  return AddCodeSignalEntry(s, a, 101, c.bytes);
}

// Takes the conversion from what the NC reports for the channel instead of from the code alone.
// `channel` counts from 0, while the two NC calls count from 1, hence the + 1.
std::int32_t RegisterUnitChannelExD(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t code,
                                    std::int32_t channel) {
  SmpSetup* s = SetupOf(h);
  if (s == nullptr) return kAtsifNull;
  char unit[33] = {};
  SmpChannelRecord record{};
  // A channel whose unit text cannot be read has none.
  if (CallNcOpGetAxisText(h, channel + 1, unit) != 0) unit[0] = '\0';
  if (const std::int32_t rc = CallNcOpGetSmpData(h, channel + 1, &record); rc != 0) return rc;
  const bool last = IsLastSystem(system);
  // The first condition that holds decides: address mode 2, then the last system, then record kind
  // 91. A unit text that is neither empty nor starts with '0' replaces the result by 17
  // afterwards.
  std::int32_t type = s->bAddressMode == 2 ? 14 : last ? 12 : record.nKind == 91 ? 7 : 14;
  // A channel with a unit of its own converts by its letter.
  if (unit[0] != '\0' && unit[0] != '0') type = 17;
  std::int32_t size = 0;
  if (s->bAddressMode == 2) {
    const AtAddress* at = FindAtAddress(code);
    if (at == nullptr) return kAtsifFailed;
    size = at->size;
    // A table type other than 14 has the final word, even over the 17 of a unit; 14 leaves the
    // type chosen above.
    if (at->type != 14) type = at->type;
  } else if (code == 32 || code == 33 || code == 37) {
    size = 16;
  } else if (code == 34) {
    size = 8;
  } else {
    // Codes without a size here add no row and no entry, and that is not a failure.
    return kAtsifOk;
  }
  return Row(s, ChannelRowAxis(system, axis), code, size, type);
}

// Spindle rows share the list with axis rows; adding kSpindleRowBase to the number forms their
// axis key. Codes other than 48 and 49 are refused before the list is touched.
std::int32_t SpDrvRegisterChannel(ATS_HANDLE h, std::int32_t spindle, std::int32_t code) {
  SmpSetup* s = SetupOf(h);
  if (s == nullptr) return kAtsifNull;
  if (code != 48 && code != 49) return kAtsifFailed;
  // Registered, the channel is ready to be read: success, not a failure.
  return Row(s, kSpindleRowBase + spindle, code, 16, 9);
}

// Looks at rows `first` and `first + 1` and writes six drive registers for each that belongs to
// the axis. A failed write ends the call at once, leaving the registers written before it as they
// are.
std::int32_t MsigSmpAddressD(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t first) {
  HandleData* data = DataOf(h);
  if (data == nullptr) return kAtsifNull;
  const SmpSetup& s = data->stSmp;
  const std::int32_t a = SysAxToAllSerial(system, axis);
  const std::int32_t gain = data->nMsigGain;
  // The gain is widened before the absolute value is taken, because the lowest 32-bit number has
  // no positive counterpart in 32 bits.
  const std::int64_t g = std::llabs(static_cast<std::int64_t>(gain));
  // Counts the rows that matched, not the rows visited, so the register blocks are filled from the
  // first one without gaps.
  std::int32_t k = 0;
  for (std::int32_t r = first; r <= first + 1 && r < s.nRowCount; ++r) {
    const SmpChannelRow& row = s.astRow[r];
    if (row.nAxis != a) continue;
    const std::int32_t kind = MsigSignalKind(row.nCode);
    std::int32_t shift = 0;
    // Code 18 has a fixed shift, codes 16 and 17 derive theirs from the size of the gain, and the
    // rest stay at 0.
    if (row.nCode == 18) shift = 7;
    if (row.nCode == 16 || row.nCode == 17) shift = MsigShift(g);
    // The sign is carried apart from the shift; a gain of 0 counts as positive.
    const std::int32_t sign = gain < 0 ? -1 : 1;
    // The second matching row has k = 1, so its base is 8208 + 8 = 8216 and its six values go to
    // registers 8216 to 8221.
    const std::int32_t base = kSmpRegisterSet + kSmpRegisterStride * k;
    const std::int32_t values[] = {kind, shift, -1, sign, 0, 0};
    for (std::int32_t i = 0; i < 6; ++i)
      if (const std::int32_t rc = WriteDriveRegister(h, system, axis, base + i, values[i]); rc != 0) return rc;
    // Keeps the shift and sign given to the drive in the handle's area, which is written for four
    // channels at most.
    if (first + k < 4) {
      data->anMsigChannel[first + k][0] = shift;
      data->anMsigChannel[first + k][1] = 0;
      data->anMsigChannel[first + k][2] = sign;
    }
    ++k;
  }
  return kAtsifOk;
}

// Writes one word to item 18 for each row of the axis; an axis without rows writes nothing and
// succeeds.
std::int32_t MsigSmpAddressB(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t) {
  SmpSetup* s = SetupOf(h);
  if (s == nullptr) return kAtsifNull;
  const std::int32_t a = SysAxToAllSerial(system, axis);
  for (std::int16_t r = 0; r < s->nRowCount; ++r) {
    const SmpChannelRow& row = s->astRow[r];
    if (row.nAxis != a) continue;
    const std::int32_t code = row.nCode;
    // Maps the row's code to a selector, with 0 for codes not named. The word below holds the
    // selector plus 256 in its upper half and the serial axis in its lower: code 16 on axis 3
    // gives 260 above 3, or 0x01040003.
    const std::int32_t w = code == 0 || code == 1 || code == 5 ? 3 : code == 16 ? 4 : code == 17 ? 10 : code == 34 ? 1 : 0;
    // Each row's word takes the place of the one before.
    std::int32_t word = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) | (static_cast<std::uint32_t>(w + 256) << 16));
    SetVariantForSystem(h, system);
    if (CallNcOpSetData(h, 18, 0, system, axis, &word) != 0) return kAtsifFailed;
  }
  return kAtsifOk;
}

}  // namespace atsif
