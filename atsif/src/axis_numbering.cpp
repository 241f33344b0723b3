// Axis numbering: system and axis, all-serial numbers (every axis of every
// system once, PLC axes and spindles after the part systems' axes), serial
// numbers (without the spindle C axes), the spindle of a spindle C axis,
// display axis names ($1-X, PLC1, S1 or the NC's own) and the target axis
// a handle keeps for its adjustment run.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "atsCommon/atsc_log.h"
#include "atsif/atsif.h"
#include "entries.h"
#include "internal.h"
#include "nc_text_parsers.h"

using namespace atsif;

namespace atsif {

// Converts between a system and axis pair, one running number over all systems, and a serial
// number that leaves out spindle C axes. The running number adds the axis counts of the earlier
// systems: with counts 3 and 2, system 2 axis 1 is 4. These counts come from the shared header, so
// results hold only for the connection that filled it, and loops stop at kMaxSystems to stay
// inside its array. The last system holds the spindles and the one before it the PLC axes. Display
// names are resolved back by building each axis's name until one matches.
std::int32_t SysAxToAllSerial(std::int32_t system, std::int32_t axis) {
  const Header& h = Head();
  std::int32_t number = axis;
  for (std::int32_t s = 1; s < system && s <= kMaxSystems; ++s) number += h.anAxisCount[s - 1];
  return number;
}

// Counts axes until the number is reached: with counts 3, 2 and 1, number 4 gives system 2 axis 1.
// Any number below 1 stops at the first axis found.
void AllSerialToSysAx(std::int32_t number, std::int32_t* system, std::int32_t* axis) {
  const Header& h = Head();
  std::int32_t seen = 0;
  for (std::int32_t s = 1; s <= h.nSystemCount && s <= kMaxSystems; ++s)
    for (std::int32_t a = 1; a <= h.anAxisCount[s - 1]; ++a)
      if (++seen >= number) {
        *system = s;
        *axis = a;
        return;
      }
  // A number past the end yields a pair no axis has, not an error. With counts 3, 2 and 1, number
  // 7 gives system 4 axis 2, so callers must check the pair if they need a real axis.
  const std::int32_t last = std::min<std::int32_t>(h.nSystemCount, kMaxSystems);
  *system = last + 1;
  *axis = (last >= 1 ? h.anAxisCount[last - 1] : 0) + 1;
}

// Includes the PLC axes and the spindles, since they are counted as the last two systems.
std::int32_t TotalAxisCount() {
  const Header& h = Head();
  std::int32_t total = 0;
  for (std::int32_t s = 1; s <= h.nSystemCount && s <= kMaxSystems; ++s) total += h.anAxisCount[s - 1];
  return total;
}

// Spindles are numbered from kSpindleRowBase instead of after the other axes, so their row numbers
// do not depend on the axis counts. The count test keeps system 0 from passing as the spindle
// system when no systems are known.
std::int32_t ChannelRowAxis(std::int32_t system, std::int32_t axis) {
  const std::int32_t count = Head().nSystemCount;
  return count > 0 && system == count ? kSpindleRowBase + axis : SysAxToAllSerial(system, axis);
}

// Undoes ChannelRowAxis. The round trip relies on ordinary running numbers staying at or below
// kSpindleRowBase.
void ChannelRowToSysAx(std::int32_t row_axis, std::int32_t* system, std::int32_t* axis) {
  if (row_axis > kSpindleRowBase) {
    *system = Head().nSystemCount;
    *axis = row_axis - kSpindleRowBase;
    return;
  }
  AllSerialToSysAx(row_axis, system, axis);
}

// Returns the spindle number, or 0 when the row belongs to no spindle. A spindle is recognised
// both by a row above kSpindleRowBase and by a running number that falls in the last system.
std::int32_t SpindleOfRowAxis(std::int32_t row_axis) {
  const Header& h = Head();
  if (h.nSystemCount < 1 || row_axis < 1) return 0;
  std::int32_t system = 0, axis = 0;
  ChannelRowToSysAx(row_axis, &system, &axis);
  const std::int32_t spindles = h.nSystemCount <= kMaxSystems ? h.anAxisCount[h.nSystemCount - 1] : 0;
  // The axis range is tested again because a row above the base is split without looking at the
  // counts, and could name a spindle that does not exist.
  return system == h.nSystemCount && axis >= 1 && axis <= spindles && axis <= kMaxSpindles ? axis : 0;
}

// Adds the number of spindle C axes met before the wanted axis. If the third axis is one, serial 3
// counts axes 1 and 2, skips the third and matches the fourth: 3 + 1 = 4. A serial past the end is
// raised by all skipped axes.
std::int32_t SerialToAllSerial(ATS_HANDLE handle, std::int32_t serial) {
  const Header& h = Head();
  if (h.nSystemCount < 1) return serial;
  std::int32_t skipped = 0, counted = 0;
  for (std::int32_t s = 1; s <= h.nSystemCount && s <= kMaxSystems; ++s)
    for (std::int32_t a = 1; a <= h.anAxisCount[s - 1]; ++a) {
      if (atsifIsSPCAxis(handle, s, a) != 0) {
        ++skipped;
        continue;
      }
      if (++counted >= serial) return serial + skipped;
    }
  return serial + skipped;
}

std::int32_t DisplayAxisName(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, bool dollar,
                             char (&name)[32]) {
  // The zero fill also provides the end mark for the trimmed name, which is copied below without
  // one.
  std::memset(name, 0, sizeof name);
  const std::int32_t count = Head().nSystemCount;
  // PLC axes and spindles are named before the dollar switch is looked at, so their names are the
  // same in both forms.
  if (system == count - 1) {
    std::snprintf(name, sizeof name, "PLC%d", axis);
    return kAtsifOk;
  }
  if (system == count) {
    std::int32_t number = 1;
    // An axis whose display number cannot be read is shown as S1 instead of failing.
    if (CallNcOpCnvDispAx(handle, axis, &number) != 0) number = 1;
    std::snprintf(name, sizeof name, "S%d", number);
    return kAtsifOk;
  }
  if (!dollar) {
    // The NC's own display name, without its blanks.
    char own[32] = {};
    // A failed read or an all-blank name is no error: control falls through to the $ form.
    if (ReadItemText(handle, 135, system, axis, own) == 0) {
      std::string_view view(own, strnlen(own, sizeof own));
      const auto first = view.find_first_not_of(' ');
      if (first != std::string_view::npos) {
        // Only the outer blanks go; one between two characters stays.
        view = view.substr(first, view.find_last_not_of(' ') - first + 1);
        std::memcpy(name, view.data(), view.size());
        return kAtsifOk;
      }
    }
  }
  char axis_name[32] = {};
  const std::int32_t rc = atsifGetSVInfo(handle, system, axis, 107, axis_name, kAtsifOutText);
  if (rc != 0) return rc;
  // The cut at 28 characters makes the text fit: with a one-digit system, "$1-" and 28 characters
  // fill 31 bytes, leaving one for the end mark.
  std::snprintf(name, sizeof name, "$%d-%.28s", system, axis_name);
  return kAtsifOk;
}

}  // namespace atsif

extern "C" {

std::int32_t atsifCnvSrlAxToSysAx(ATS_HANDLE handle, std::int32_t serial, std::int32_t* system, std::int32_t* axis) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || system == nullptr || axis == nullptr) return kAtsifNull;
  // Two steps: the serial number first regains the skipped C axes, and the result is then split
  // into system and axis.
  AllSerialToSysAx(SerialToAllSerial(handle, serial), system, axis);
  return kAtsifOk;
}

std::int32_t atsifCnvAllSrlAxToSysAx(ATS_HANDLE handle, std::int32_t number, std::int32_t* system,
                                     std::int32_t* axis) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || system == nullptr || axis == nullptr) return kAtsifNull;
  AllSerialToSysAx(number, system, axis);
  return kAtsifOk;
}

std::int32_t atsifCnvSysAxToAllSrlAx(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                     std::int32_t* number) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || number == nullptr) return kAtsifNull;
  *number = SysAxToAllSerial(system, axis);
  return kAtsifOk;
}

std::int32_t atsifCnvSrlAxToAllSrlAx(ATS_HANDLE handle, std::int32_t serial, std::int32_t* number) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || number == nullptr) return kAtsifNull;
  *number = SerialToAllSerial(handle, serial);
  return kAtsifOk;
}

// Finds the spindle that shares its drive connection with the given axis. System and axis are
// input and output at once; they are overwritten only on a match, so any other outcome leaves the
// caller's pair as it was.
std::int32_t atsifCnvSPCNoToSPNo(ATS_HANDLE handle, std::int32_t* system, std::int32_t* axis) {
  atscLog(__FILE__, __LINE__, "atsifCnvSPCNoToSPNo()\n");
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || system == nullptr || axis == nullptr) return kAtsifNull;
  SetVariantForSystem(handle, *system);
  const std::int32_t plc_system = Head().nSystemCount - 1;
  char text[32] = {};
  // The PLC-axis system has its connection read under system 1, with the axis number unchanged.
  rc = ReadItemText(handle, 124, *system == plc_system ? 1 : *system, *axis, text);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  // An empty text or one without a number is no connection, never
  // connection 0: two units without one are no pair.
  const auto wanted = ParseHexText(text);
  if (!wanted) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  std::int32_t spindles = 0;
  if (atsifGetSPInfo(handle, 0, 0, &spindles, kAtsifOutLong) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  // The variant set above belongs to the caller's system; the spindle rows read in the loop need
  // this one instead.
  SetVariant(handle, 2);
  // Spindles come last in the running numbers: with 8 axes in total and 2 spindles the first is 7,
  // so i = 2 stands for number 8.
  const std::int32_t first = TotalAxisCount() + 1 - spindles;
  for (std::int32_t i = 1; i <= spindles; ++i) {
    std::int32_t s = 0, a = 0;
    AllSerialToSysAx(first + i - 1, &s, &a);
    // Spindle connections are addressed as system 0 with the spindle number as axis, not by the
    // pair s and a that is returned.
    rc = ReadItemText(handle, 124, 0, i, text);
    if (rc != 0) {
      ATSIF_CHECK_LOG(rc);
      return rc;
    }
    const auto value = ParseHexText(text);
    if (!value) {
      ATSIF_CHECK_LOG(1);
      return kAtsifFailed;
    }
    if (*value == *wanted) {
      *system = s;
      *axis = a;
      return kAtsifOk;
    }
  }
  // Every spindle was read and none shares the connection; nothing is logged.
  return 1;
}

std::int32_t atsifGetSysAxFromDispAxName(ATS_HANDLE handle, const char* name, std::int32_t* system,
                                         std::int32_t* axis) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || name == nullptr || system == nullptr || axis == nullptr) return kAtsifNull;
  if (std::strchr(name, ' ') != nullptr) return kAtsifNull;
  const Header& h = Head();
  if (h.nSystemCount < 1) return kAtsifFailed;
  // The first character decides which form of name is built for the comparison, so "$1-X" is
  // compared with $ names and "X" with the NC's own.
  const bool dollar = name[0] == '$';
  for (std::int32_t s = 1; s <= h.nSystemCount && s <= kMaxSystems; ++s) {
    // Building a name reads item rows of that system, so the variant has to follow the outer loop.
    SetVariantForSystem(handle, s);
    for (std::int32_t a = 1; a <= h.anAxisCount[s - 1]; ++a) {
      // A bare "S" means the first spindle. The test sits inside the axis loop, so it matches only
      // if the last system has an axis.
      if (s == h.nSystemCount && std::strcmp(name, "S") == 0) {
        *system = s;
        *axis = 1;
        return kAtsifOk;
      }
      char shown[32];
      // One name that cannot be built ends the whole search, even if a later axis would have
      // matched.
      if (DisplayAxisName(handle, s, a, dollar, shown) != 0) {
        ATSIF_CHECK_LOG(1);
        return kAtsifFailed;
      }
      if (std::strcmp(shown, name) == 0) {
        *system = s;
        *axis = a;
        return kAtsifOk;
      }
    }
  }
  return kAtsifFailed;
}

std::int32_t atsifGetDispAxNameFromSysAx(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, char* name) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || name == nullptr) return kAtsifNull;
  if (CheckSysAx(system, axis) != 0) return kAtsifBadSysAx;
  SetVariantForSystem(handle, system);
  char shown[32];
  if (DisplayAxisName(handle, system, axis, false, shown) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  // The buffer may need up to 32 bytes. The text can be in $ form when the NC has no name of its
  // own, and atsifGetSysAxFromDispAxName looks up that form too.
  std::memcpy(name, shown, std::strlen(shown) + 1);
  return kAtsifOk;
}

std::int32_t atsifSetTargetSysAx(ATS_HANDLE handle, const std::int32_t* system, const std::int32_t* axis) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || system == nullptr || axis == nullptr) return kAtsifNull;
  HandleData* data = DataOf(handle);
  std::int32_t number = 0;
  // The number is computed before either field is written, so a failure keeps the previous target.
  if (data == nullptr || atsifCnvSysAxToAllSrlAx(handle, *system, *axis, &number) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  data->nTargetSystem = static_cast<std::int16_t>(*system);
  // Holds the running number, not the axis within its system: with counts 3 and 2, system 2 axis 1
  // is stored as system 2 and axis 4.
  data->nTargetAxis = static_cast<std::int16_t>(number);
  return kAtsifOk;
}

}  // extern "C"
