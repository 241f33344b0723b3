// The adjustment run control of TUNEIF32: the start of an adjustment, the
// start of its program (the ROZ program start words, and the cycle start
// from the second start of an adjustment on), the cycle start with the
// NC's emergency stop, the selection of the program the NC runs, and the
// machine compensation switched off for a measurement and written back
// after it.

#include "atsif/atsif_adjust.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_run_journal.h"
#include "atsif/atsif.h"
#include "internal.h"

using namespace atsif;

namespace {

// The run state NcOpGetNcState gives for an emergency stop.
constexpr std::int32_t kStateEmergency = 1;
// The program name as the family entries take it: 639 characters and the end.
constexpr std::size_t kProgramNameBuffer = 640;

// The NC data items of the run control and the machine compensation.
constexpr std::int32_t kCycleStart = 34, kProgramStart = 37, kStartAxis = 38;
constexpr std::int32_t kComp6 = 6, kComp41 = 41, kComp63 = 63, kComp64 = 64;
// The slot-25 kinds that give the subsection offsets of items 41 and 6.
constexpr std::int32_t kKindComp41 = 0, kKindComp6 = 1;

HandleData* AdjustData(ATS_HANDLE handle) {
  HandleData* data = DataOf(handle);
  if (data == nullptr) ATSIF_CHECK_LOG(1);
  return data;
}

// The system whose program start words a start for target system t writes:
// the programs of the PLC-axis and spindle systems run in system 1.
std::int32_t StartSystemOf(std::int32_t target) {
  const std::int32_t count = Head().nSystemCount;
  return target == count - 1 || target == count ? 1 : target;
}

std::int32_t SelectProgram(ATS_HANDLE handle, std::int32_t system, std::int32_t sequence, std::int32_t block,
                           const char* name, bool own_code) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || name == nullptr) return kAtsifNull;
  if (system != 0 && (system < 1 || system > Head().nSystemCount)) {
    ATSIF_CHECK_LOG(system);
    return kAtsifBadSysAx;
  }
  // A longer name would reach the NC cut short and select another program.
  const std::size_t length = strnlen(name, kProgramNameBuffer);
  if (length >= kProgramNameBuffer) {
    ATSIF_CHECK_LOG(length);
    return kAtsifNull;
  }
  char program[kProgramNameBuffer] = {};
  std::memcpy(program, name, length);
  const std::int32_t selected = CallNcOpSelectExecPrg(handle, system, program, sequence, block);
  if (selected != 0) {
    ATSIF_CHECK_LOG(selected);
    return own_code ? selected : kAtsifFailed;
  }
  atscLog(__FILE__, __LINE__, "NcLoadProgram -> %s\n", program);
  return kAtsifOk;
}

// The machine compensation. The values are kept in the handle's save area
// in the order the NC is read (item 41 by index, items 63 and 64 by NC
// axis, item 6 by index) and written in that order.

// One compensation value of the NC (system 0) and its entry in the save
// area: 16-bit but for item 6.
struct CompValue {
  std::int32_t item, offset, axis;
  std::int16_t* narrow;
  std::int32_t* wide;
};

std::int32_t OffsetOf(ATS_HANDLE h, std::int32_t kind, std::int32_t index, std::int32_t* offset) {
  *offset = -1;
  if (CallNcOpGetSvParamAddr(h, kind, index, offset) != 0) {
    ATSIF_CHECK_LOG(kind);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

std::int32_t ReadComp(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t axis, void* entry) {
  return CallNcOpGetData(h, item, offset, 1, 0, axis, entry);
}

std::int32_t WriteComp(ATS_HANDLE h, const CompValue& v, bool off) {
  std::int16_t narrow = off || v.narrow == nullptr ? 0 : *v.narrow;
  std::int32_t wide = off || v.wide == nullptr ? 0 : *v.wide;
  void* value = v.wide != nullptr ? static_cast<void*>(&wide) : static_cast<void*>(&narrow);
  const std::int32_t rc = CallNcOpSetData(h, v.item, v.offset, 0, v.axis, value);
  if (rc != 0) ATSIF_CHECK_LOG(v.item);
  return rc;
}

// Item 41 at the offsets of indexes 1-28 or item 6 at those of 0-31 into
// the save area (entry index - first): a read that fails ends the list,
// whose count is the indexes passed before it.
template <typename T, std::size_t N>
std::int32_t KeepIndexed(ATS_HANDLE h, std::int32_t kind, std::int32_t first, T (&entries)[N], std::int16_t* kept) {
  const std::int32_t item = kind == kKindComp41 ? kComp41 : kComp6;
  const auto count = static_cast<std::int32_t>(N);
  *kept = static_cast<std::int16_t>(count);
  for (std::int32_t n = 0; n < count; ++n) {
    std::int32_t offset = -1;
    if (OffsetOf(h, kind, first + n, &offset) != 0) return kAtsifFailed;
    if (offset == -1) continue;
    if (ReadComp(h, item, offset, 0, &entries[n]) != 0) {
      *kept = static_cast<std::int16_t>(n);
      break;
    }
  }
  return kAtsifOk;
}

std::int32_t KeepValues(ATS_HANDLE h, std::int32_t axes, MachineCompSave& save) {
  if (KeepIndexed(h, kKindComp41, 1, save.anItem41, &save.nItem41Count) != 0) return kAtsifFailed;
  for (std::int32_t i = 1; i <= axes; ++i) {
    if (ReadComp(h, kComp63, 0, i, &save.anItem63[i - 1]) != 0 ||
        ReadComp(h, kComp64, 0, i, &save.anItem64[i - 1]) != 0) {
      ATSIF_CHECK_LOG(i);
      return kAtsifFailed;
    }
  }
  return KeepIndexed(h, kKindComp6, 0, save.anItem6, &save.nItem6Count);
}

// The kept values in their order, with their offsets asked again.
std::int32_t KeptValues(ATS_HANDLE h, std::int32_t axes, MachineCompSave& save, std::vector<CompValue>* values) {
  values->clear();
  const std::int32_t count41 = std::clamp<std::int32_t>(save.nItem41Count, 0, kCompItem41);
  for (std::int32_t k = 1; k <= count41; ++k) {
    std::int32_t offset = -1;
    if (OffsetOf(h, kKindComp41, k, &offset) != 0) return kAtsifFailed;
    if (offset != -1) values->push_back({kComp41, offset, 0, &save.anItem41[k - 1], nullptr});
  }
  for (std::int32_t i = 1; i <= axes; ++i) {
    values->push_back({kComp63, 0, i, &save.anItem63[i - 1], nullptr});
    values->push_back({kComp64, 0, i, &save.anItem64[i - 1], nullptr});
  }
  const std::int32_t count6 = std::clamp<std::int32_t>(save.nItem6Count, 0, kCompItem6);
  for (std::int32_t j = 0; j < count6; ++j) {
    std::int32_t offset = -1;
    if (OffsetOf(h, kKindComp6, j, &offset) != 0) return kAtsifFailed;
    if (offset != -1) values->push_back({kComp6, offset, 0, nullptr, &save.anItem6[j]});
  }
  return kAtsifOk;
}

void Forget(MachineCompSave& save) {
  save.nItem6Count = 0;
  save.nItem41Count = 0;
  save.bKept = 0;
}

bool IsCompItem(std::int32_t item) {
  return item == kComp6 || item == kComp41 || item == kComp63 || item == kComp64;
}

std::int32_t SwitchOff(ATS_HANDLE h, std::int32_t axes, MachineCompSave& save) {
  std::vector<CompValue> values;
  if (KeepValues(h, axes, save) != 0 || KeptValues(h, axes, save, &values) != 0) return kAtsifFailed;
  // The kept values go into the run's journal before any is switched off,
  // so that the next engine start puts back what a killed run left off.
  for (const CompValue& v : values) {
    const std::int32_t kept = v.wide != nullptr ? *v.wide : *v.narrow;
    if (!tunecmn::JournalCompWrite(h, v.item, v.offset, v.axis, kept, 0)) {
      ATSIF_CHECK_LOG(v.item);
      Forget(save);
      return kAtsifFailed;
    }
  }
  for (std::size_t n = 0; n < values.size(); ++n) {
    if (WriteComp(h, values[n], true) == 0) continue;
    // A measurement must not leave the machine half compensated: what was
    // switched off is switched on again, each value tried; what cannot be
    // written back stays kept for status 1.
    bool restored = true;
    for (std::size_t m = 0; m < n; ++m) restored = WriteComp(h, values[m], false) == 0 && restored;
    if (restored) {
      Forget(save);
      tunecmn::ForgetCompWrites(h);
    } else {
      save.bKept = 1;
    }
    return kAtsifFailed;
  }
  save.bKept = 1;
  return kAtsifOk;
}

std::int32_t Restore(ATS_HANDLE h, std::int32_t axes, MachineCompSave& save) {
  std::vector<CompValue> values;
  if (KeptValues(h, axes, save, &values) != 0) return kAtsifFailed;
  for (const CompValue& v : values)
    if (WriteComp(h, v, false) != 0) return kAtsifFailed;
  Forget(save);
  tunecmn::ForgetCompWrites(h);
  return kAtsifOk;
}

}  // namespace

extern "C" {

std::int32_t atsifAtsStartAdjust(ATS_HANDLE handle) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  HandleData* data = AdjustData(handle);
  if (data == nullptr) return kAtsifFailed;
  data->stSmp.bProgramStarted = 0;
  return kAtsifOk;
}

std::int32_t atsifNcProgramStart(ATS_HANDLE handle, std::int32_t* started) {
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || started == nullptr) return kAtsifNull;
  HandleData* data = AdjustData(handle);
  if (data == nullptr) return kAtsifFailed;
  const std::int32_t target = data->nTargetSystem;
  SetVariantForSystem(handle, target);
  const std::int32_t system = StartSystemOf(target);
  if (CallNcOpSetAtsRequest(handle, system, 0) != 0) {
    ATSIF_CHECK_LOG(system);
    return kAtsifFailed;
  }
  std::int32_t zero = 0;
  if (CallNcOpSetData(handle, kProgramStart, 0, system, 0, &zero) != 0) {
    ATSIF_CHECK_LOG(kProgramStart);
    return kAtsifFailed;
  }
  std::int32_t axis = data->nTargetAxis;
  if (CallNcOpSetData(handle, kStartAxis, 0, 0, 0, &axis) != 0) {
    ATSIF_CHECK_LOG(kStartAxis);
    return kAtsifFailed;
  }
  if (data->stSmp.bProgramStarted == 0) {
    // The first start of an adjustment leaves the cycle start to the caller.
    *started = 1;
    data->stSmp.bProgramStarted = 1;
    return kAtsifOk;
  }
  *started = 0;
  rc = atsifCycleStart(handle);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t atsifCycleStart(ATS_HANDLE handle) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  std::int32_t zero = 0;
  if (CallNcOpSetData(handle, kCycleStart, 0, 0, 0, &zero) != 0) {
    ATSIF_CHECK_LOG(kCycleStart);
    return kAtsifFailed;
  }
  const HandleData* data = DataOf(handle);
  const std::int32_t target = data != nullptr ? data->nTargetSystem : 0;
  const std::int32_t system = target >= 1 && target <= Head().nSystemCount - 2 ? target : 1;
  std::int32_t state = 0;
  if (CallNcOpGetNcState(handle, system, &state) != 0) {
    ATSIF_CHECK_LOG(system);
    return kAtsifFailed;
  }
  if (state == kStateEmergency) {
    ATSIF_CHECK_LOG(state);
    return kAtsifEmergencyStop;
  }
  return kAtsifOk;
}

std::int32_t atsifSelectExecPrg(ATS_HANDLE handle, std::int32_t system, const char* name) {
  return SelectProgram(handle, system, 0, 0, name, false);
}

std::int32_t atsifSelectExecPrgEx(ATS_HANDLE handle, std::int32_t system, std::int32_t sequence,
                                  std::int32_t block, const char* name) {
  return SelectProgram(handle, system, sequence, block, name, true);
}

std::int32_t atsifSetMachineCompSts(ATS_HANDLE handle, std::int32_t status) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  if (status != 0 && status != 1) return kAtsifOk;
  // YQ30 keeps no compensation items for the engine: refused before any
  // request, never written elsewhere.
  std::int32_t family = 0;
  if (GetNcFamily(handle, &family) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  if (family == kFamilyYq30) {
    ATSIF_CHECK_LOG(family);
    return kAtsifNoMachineCompSwitch;
  }
  HandleData* data = AdjustData(handle);
  if (data == nullptr) return kAtsifFailed;
  MachineCompSave& save = data->stMachineComp;
  // Values already kept are the machine's own: a second switch-off would
  // keep the zeros it wrote in their place.
  if (status == 0 && save.bKept == 1) return kAtsifOk;
  if (status == 1 && save.bKept != 1) return kAtsifOk;
  // The work runs on a copy: a failed data call that the call layer
  // repairs by reconnecting clears the handle's data, and with it a save
  // area filled or read in the middle of the switch.
  MachineCompSave work = save;
  auto keep = [&](std::int32_t result) {
    if (HandleData* after = AdjustData(handle)) after->stMachineComp = work;
    return result;
  };
  std::int32_t axes = 0;
  if (atsifGetSVInfo(handle, 0, 0, 1, &axes, kAtsifOutLong) != 0) {
    ATSIF_CHECK_LOG(1);
    return keep(kAtsifFailed);
  }
  // The save area holds 32 NC axes; the NC's axis mask addresses no more.
  if (axes > kCompAxes) {
    ATSIF_CHECK_LOG(axes);
    return keep(kAtsifFailed);
  }
  SetVariant(handle, 0);
  return keep(status == 0 ? SwitchOff(handle, axes, work) : Restore(handle, axes, work));
}

std::int32_t atsifGetMachineCompValue(ATS_HANDLE handle, std::int32_t item, std::int32_t offset, std::int32_t axis,
                                      std::int32_t* value) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || value == nullptr || !IsCompItem(item)) return kAtsifNull;
  SetVariant(handle, 0);
  std::int16_t narrow = 0;
  std::int32_t wide = 0;
  const bool is_wide = item == kComp6;
  if (ReadComp(handle, item, offset, axis, is_wide ? static_cast<void*>(&wide) : static_cast<void*>(&narrow)) != 0)
    return kAtsifFailed;
  *value = is_wide ? wide : narrow;
  return kAtsifOk;
}

std::int32_t atsifSetMachineCompValue(ATS_HANDLE handle, std::int32_t item, std::int32_t offset, std::int32_t axis,
                                      std::int32_t value) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || !IsCompItem(item)) return kAtsifNull;
  if (item != kComp6 && (value < INT16_MIN || value > INT16_MAX)) return kAtsifNull;
  SetVariant(handle, 0);
  std::int16_t narrow = static_cast<std::int16_t>(value);
  std::int32_t wide = value;
  const CompValue v{item, offset, axis, item == kComp6 ? nullptr : &narrow, item == kComp6 ? &wide : nullptr};
  return WriteComp(handle, v, false) == 0 ? kAtsifOk : kAtsifFailed;
}

}  // extern "C"
