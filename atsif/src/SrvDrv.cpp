// The servo drive records: at every new connection each axis of every
// system is given the drive table of its drive generation (D for 0, B for
// 2, none for another); the slots are called through the axis's table.
// The spindles of the spindle system, whose table is B (the generation the
// NC gives both extra systems), take the measurement slots from table D,
// whose registration rules hold the spindle system's cases (positions by
// its unit letter, the drive output selector of its speeds and torques)
// and whose decoder takes their items as they come: without them no
// spindle channel could be measured.

#include "drive_tables.h"
#include "internal.h"

namespace atsif {

// Relies on the header counts being filled for this connection, since the loops below take the
// systems and their axes from them. The result is all or nothing only for the caller's return
// code: the records are written one by one as the generations come in.
std::int32_t SetUpServoDriveTables(ATS_HANDLE handle) {
  SharedState* s = State();
  // Every record is cleared, not just those in use now. Otherwise an axis that an earlier
  // connection had and this one lacks would keep its old table.
  for (auto& system : s->astServo)
    for (DriveRecord& record : system) record = DriveRecord{0, 1, kDriveTableNone};
  const Header& h = Head();
  // System and axis numbers count from 1 while the records count from 0, so system 2, axis 3 is
  // kept in astServo[1][2]. The second half of each condition keeps the index inside the array
  // when the NC reports more than it holds.
  for (std::int32_t system = 1; system <= h.nSystemCount && system <= kMaxSystems; ++system) {
    for (std::int32_t axis = 1; axis <= h.anAxisCount[system - 1] && axis <= kMaxAxes; ++axis) {
      std::int16_t generation = 0;
      // A failed query ends the whole set-up. Axes done before it keep their tables and the rest
      // stay at kDriveTableNone, so later slot calls on them are refused.
      if (CallNcOpGetDriveGen(handle, system, axis, &generation) != 0) {
        ATSIF_CHECK_LOG(1);
        return kAtsifFailed;
      }
      DriveRecord& record = s->astServo[system - 1][axis - 1];
      record.nGeneration = generation;
      record.nTable = generation == 0 ? kDriveTableD : generation == 2 ? kDriveTableB : kDriveTableNone;
    }
  }
  return kAtsifOk;
}

// Accepts any numbers: an index out of range and an axis without a table both end in the log line
// and a null pointer, which the caller must test before using a slot.
const DriveTable* DriveTableOf(std::int32_t system, std::int32_t axis) {
  const SharedState* s = State();
  if (system >= 1 && system <= kMaxSystems && axis >= 1 && axis <= kMaxAxes) {
    const std::int32_t table = s->astServo[system - 1][axis - 1].nTable;
    if (table == kDriveTableD) return &kDriveTableGenD;
    if (table == kDriveTableB) return &kDriveTableGenB;
  }
  ATSIF_CHECK_LOG(kAtsifFailed);
  return nullptr;
}

// Only the last system is redirected, and only if its own table is B. With nSystemCount 4, an axis
// of system 4 on table B gets D, while one of system 3 keeps B, whose measurement slots are empty.
// A null from DriveTableOf equals neither table and is passed on.
const DriveTable* MeasurementTableOf(std::int32_t system, std::int32_t axis) {
  const DriveTable* table = DriveTableOf(system, axis);
  return table == &kDriveTableGenB && system == Head().nSystemCount ? &kDriveTableGenD : table;
}

namespace {

// Calls a slot of the axis's table; 2 with an error-check line for an axis
// without a table or an empty slot.
template <typename Slot, typename... Args>
std::int32_t CallSlotOf(const DriveTable* table, Slot DriveTable::*slot, std::int32_t system, std::int32_t axis,
                        ATS_HANDLE h, Args... args) {
  // No log line here, because DriveTableOf has already written one when it gave no table.
  if (table == nullptr) return kAtsifFailed;
  if (table->*slot == nullptr) {
    ATSIF_CHECK_LOG(kAtsifFailed);
    return kAtsifFailed;
  }
  // The slots take the handle first, then system and axis, then their own arguments. Output
  // pointers pass through unchanged, so the slot writes straight into the caller's variables.
  return (table->*slot)(h, system, axis, args...);
}

// For settings and control of the drive itself, which must follow the axis's real generation even
// in the spindle system.
template <typename Slot, typename... Args>
std::int32_t CallDriveSlot(Slot DriveTable::*slot, std::int32_t system, std::int32_t axis, ATS_HANDLE h,
                           Args... args) {
  return CallSlotOf(DriveTableOf(system, axis), slot, system, axis, h, args...);
}

// For the slots that table B leaves empty. Moving one of them to CallDriveSlot would make it fail
// for the spindles on table B.
template <typename Slot, typename... Args>
std::int32_t CallMeasurementSlot(Slot DriveTable::*slot, std::int32_t system, std::int32_t axis, ATS_HANDLE h,
                                 Args... args) {
  return CallSlotOf(MeasurementTableOf(system, axis), slot, system, axis, h, args...);
}

}  // namespace

std::int32_t DrvSetSmpAddress(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t code) {
  return CallDriveSlot(&DriveTable::set_smp_address, s, a, h, code);
}
std::int32_t DrvMsigSetSmpAddress(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t first) {
  return CallDriveSlot(&DriveTable::msig_set_smp_address, s, a, h, first);
}
std::int32_t DrvRegisterUnitChannel(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t code,
                                    std::int32_t channel, const char* device) {
  return CallMeasurementSlot(&DriveTable::register_unit_channel, s, a, h, code, channel, device);
}
// The slot takes the channel record alone, with system and axis inside it, so it does not fit
// CallSlotOf and the same two checks are made here.
std::int32_t DrvRegisterMesChannel(ATS_HANDLE h, const MesChannel& channel) {
  const DriveTable* table = MeasurementTableOf(channel.system, channel.axis);
  if (table == nullptr) return kAtsifFailed;
  if (table->register_mes_channel == nullptr) {
    ATSIF_CHECK_LOG(kAtsifFailed);
    return kAtsifFailed;
  }
  return table->register_mes_channel(h, channel);
}
std::int32_t DrvRegisterUnitChannelEx(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t code,
                                      std::int32_t channel) {
  return CallMeasurementSlot(&DriveTable::register_unit_channel_ex, s, a, h, code, channel);
}
std::int32_t DrvSmpStop(ATS_HANDLE h, std::int32_t s, std::int32_t a) { return CallDriveSlot(&DriveTable::smp_stop, s, a, h); }
// Uses the axis's own table, so a spindle on table B is decoded by B here but by D in
// DrvDecodeRecordEx.
std::int32_t DrvDecodeRecord(ATS_HANDLE h, std::int32_t s, std::int32_t a, const std::int64_t* items, std::int32_t n,
                             DecodedRecord* out) {
  return CallDriveSlot(&DriveTable::decode_record, s, a, h, items, n, out);
}
// Looks up the table the same way as the channel registration, so that records are decoded by the
// table that registered their channels.
std::int32_t DrvDecodeRecordEx(ATS_HANDLE h, std::int32_t s, std::int32_t a, const std::int64_t* items,
                               std::int32_t n, std::int32_t flag, DecodedRecord* out) {
  return CallMeasurementSlot(&DriveTable::decode_record_ex, s, a, h, items, n, flag, out);
}
std::int32_t DrvGetSmpBusy(ATS_HANDLE h, std::int32_t s, std::int32_t a) {
  return CallDriveSlot(&DriveTable::get_smp_busy, s, a, h);
}
// The second axis is given by its all-serial number, 0 for none; table B ignores it.
std::int32_t DrvMsigAddStart(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t second) {
  return CallDriveSlot(&DriveTable::msig_add_start, s, a, h, second);
}
std::int32_t DrvMsigSetRegNum(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t v) {
  return CallDriveSlot(&DriveTable::msig_set_reg_num, s, a, h, v);
}
std::int32_t DrvMsigSetInitRegState(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t v) {
  return CallDriveSlot(&DriveTable::msig_set_init_reg_state, s, a, h, v);
}
std::int32_t DrvMsigSetGenTimeExp(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t v) {
  return CallDriveSlot(&DriveTable::msig_set_gen_time_exp, s, a, h, v);
}
std::int32_t DrvMsigSetSmpTimeExp(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t v) {
  return CallDriveSlot(&DriveTable::msig_set_smp_time_exp, s, a, h, v);
}
// Table B returns success without touching max or min, so the caller should set both before the
// call.
std::int32_t DrvMsigGetParamLimit(ATS_HANDLE h, std::int32_t s, std::int32_t a, const char* name, std::int32_t* max,
                                  std::int32_t* min) {
  return CallDriveSlot(&DriveTable::msig_get_param_limit, s, a, h, name, max, min);
}
std::int32_t DrvMsigSetAddPos(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t v) {
  return CallDriveSlot(&DriveTable::msig_set_add_pos, s, a, h, v);
}
// Table D ignores the flag. Table B returns success for a nonzero flag without writing the factor.
std::int32_t DrvGetConvFactor(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t flag, double* factor) {
  return CallDriveSlot(&DriveTable::get_conv_factor, s, a, h, flag, factor);
}
std::int32_t DrvMsigSetGain(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t gain) {
  return CallDriveSlot(&DriveTable::msig_set_gain, s, a, h, gain);
}
// Both tables write to out at once without testing it, so it must not be null.
std::int32_t DrvGetSvDrvInfo(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t kind, DriveInfo* out) {
  return CallDriveSlot(&DriveTable::get_sv_drv_info, s, a, h, kind, out);
}

}  // namespace atsif
