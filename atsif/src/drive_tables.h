#pragma once
// The servo drive tables: the functions that program an axis's drive by its
// generation (table D: 16-bit registers reached through the NC's register
// exchange; table B: command words through NC items), chosen for every axis
// at a new connection (SrvDrv.cpp). A call through an axis without a table
// or through an empty slot writes an error-check line and gives 2.

#include <cstdint>

#include "atsCommon/ats_types.h"
#include "record_decoders.h"

namespace atsif {

// What a drive's information slot gives for one kind: an integer (also as
// a double), a double, or nothing.
struct DriveInfo {
  bool given = false;
  bool integer = false;
  std::int32_t i = 0;
  double d = 0;
};

// A measurement channel as the set-up registers it with its axis's drive.
struct MesChannel {
  std::int32_t system, axis, channel;
  std::int32_t code;  // the NC code, mapped for the address mode
  const char* device;
  std::uint8_t bytes[4];
};

// One drive table: a slot per drive function, null for an empty slot.
struct DriveTable {
  std::int32_t (*set_smp_address)(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t code);
  std::int32_t (*msig_set_smp_address)(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t first);
  std::int32_t (*register_unit_channel)(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t code,
                                        std::int32_t channel, const char* device);
  std::int32_t (*register_mes_channel)(ATS_HANDLE, const MesChannel& channel);
  std::int32_t (*register_unit_channel_ex)(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t code,
                                           std::int32_t channel);
  // The drive's own sampling: stopped, and whether it is still busy.
  std::int32_t (*smp_stop)(ATS_HANDLE, std::int32_t system, std::int32_t axis);
  std::int32_t (*get_smp_busy)(ATS_HANDLE, std::int32_t system, std::int32_t axis);
  // The M-sequence injection and the drive's sampling of it started on the
  // axis (and on a second axis of its system, 0 none).
  std::int32_t (*msig_add_start)(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t second);
  std::int32_t (*msig_set_reg_num)(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t value);
  std::int32_t (*msig_set_init_reg_state)(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t value);
  std::int32_t (*msig_set_gen_time_exp)(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t value);
  std::int32_t (*msig_set_smp_time_exp)(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t value);
  std::int32_t (*msig_get_param_limit)(ATS_HANDLE, std::int32_t system, std::int32_t axis, const char* name,
                                       std::int32_t* max, std::int32_t* min);
  std::int32_t (*msig_set_add_pos)(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t value);
  std::int32_t (*get_conv_factor)(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t flag,
                                  double* factor);
  std::int32_t (*msig_set_gain)(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t gain);
  std::int32_t (*get_sv_drv_info)(ATS_HANDLE, std::int32_t system, std::int32_t axis, std::int32_t kind,
                                  DriveInfo* out);
  // One sampling-file record's items into the 8 value blocks (record_decoders.h).
  std::int32_t (*decode_record)(ATS_HANDLE, std::int32_t system, std::int32_t axis, const std::int64_t* items,
                                std::int32_t n, DecodedRecord* out);
  std::int32_t (*decode_record_ex)(ATS_HANDLE, std::int32_t system, std::int32_t axis, const std::int64_t* items,
                                   std::int32_t n, std::int32_t flag, DecodedRecord* out);
};
extern const DriveTable kDriveTableGenD;
extern const DriveTable kDriveTableGenB;

// The drive table of an axis; null (with an error-check line) for none.
const DriveTable* DriveTableOf(std::int32_t system, std::int32_t axis);
// The table of a measurement slot (registration, the NC sampling kind's
// decoder): table D for a spindle of the spindle system.
const DriveTable* MeasurementTableOf(std::int32_t system, std::int32_t axis);

// Generation D registers: a write waits for the drive's echo (101 reads
// 10 ms apart on the process clock, else 4); a read is the register
// exchange of slot 37.
std::int32_t WriteDriveRegister(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t reg,
                                std::int32_t value);
std::int32_t ReadDriveRegister(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t reg,
                               std::uint16_t* value);

// The registering slots of the tables (drive_registration.cpp).
std::int32_t RegisterRowsD(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t code);
std::int32_t RegisterRowsB(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t code);
std::int32_t MsigSmpAddressD(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t first);
std::int32_t MsigSmpAddressB(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t first);
std::int32_t RegisterUnitChannelD(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t code,
                                  std::int32_t channel, const char* device);
std::int32_t RegisterMesChannelD(ATS_HANDLE h, const MesChannel& channel);
std::int32_t RegisterUnitChannelExD(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t code,
                                    std::int32_t channel);
// The spindle table's channel of a spindle (codes 48 and 49).
std::int32_t SpDrvRegisterChannel(ATS_HANDLE h, std::int32_t spindle, std::int32_t code);
// The sampling kind of a handle: true for the M-sequence kind (the
// velocity-loop and frequency-response plug-ins, or a type that cannot be
// read).
bool IsMsigKind(ATS_HANDLE h);

// The connection check and the range check of the M-sequence exports:
// system 0 passes, any other system must exist and the axis be 0 or one of
// its (atsifMsig.cpp).
std::int32_t BeginMsigExport(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, HandleData** data);

// The dispatchers of the slots, by the axis's table.
std::int32_t DrvSetSmpAddress(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t code);
std::int32_t DrvMsigSetSmpAddress(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t first);
std::int32_t DrvRegisterUnitChannel(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t code,
                                    std::int32_t channel, const char* device);
std::int32_t DrvRegisterMesChannel(ATS_HANDLE h, const MesChannel& channel);
std::int32_t DrvRegisterUnitChannelEx(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t code,
                                      std::int32_t channel);
std::int32_t DrvSmpStop(ATS_HANDLE h, std::int32_t system, std::int32_t axis);
std::int32_t DrvDecodeRecord(ATS_HANDLE h, std::int32_t system, std::int32_t axis, const std::int64_t* items,
                             std::int32_t n, DecodedRecord* out);
std::int32_t DrvDecodeRecordEx(ATS_HANDLE h, std::int32_t system, std::int32_t axis, const std::int64_t* items,
                               std::int32_t n, std::int32_t flag, DecodedRecord* out);
std::int32_t DrvGetSmpBusy(ATS_HANDLE h, std::int32_t system, std::int32_t axis);
std::int32_t DrvMsigAddStart(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t second);
std::int32_t DrvMsigSetRegNum(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t value);
std::int32_t DrvMsigSetInitRegState(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t value);
std::int32_t DrvMsigSetGenTimeExp(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t value);
std::int32_t DrvMsigSetSmpTimeExp(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t value);
std::int32_t DrvMsigGetParamLimit(ATS_HANDLE h, std::int32_t system, std::int32_t axis, const char* name,
                                  std::int32_t* max, std::int32_t* min);
std::int32_t DrvMsigSetAddPos(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t value);
std::int32_t DrvGetConvFactor(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t flag,
                              double* factor);
std::int32_t DrvMsigSetGain(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t gain);
std::int32_t DrvGetSvDrvInfo(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t kind,
                             DriveInfo* out);

// The conversion factor of an all-serial axis from the unit conversion
// cache (atsUnitCnvParam.cpp): 0, or the failing code.
std::int32_t GetConvFactorOfAxis(ATS_HANDLE h, std::int32_t all_serial, std::int32_t* factor);

}  // namespace atsif
