// Drive table B: drives of generation B, which have no register exchange;
// the NC passes the engine's command words on through the axis's items 68
// (command), 70 (sampling switch) and 71 (drive code).

#include "drive_tables.h"
#include "entries.h"
#include "internal.h"

namespace atsif {
namespace {

constexpr std::uint32_t kSetAddPos = 0x640000, kSetGain = 0x630000;

std::int32_t WriteItem(ATS_HANDLE h, std::int32_t item, std::int32_t system, std::int32_t axis, std::int32_t value) {
  SetVariantForSystem(h, system);
  return CallNcOpSetData(h, item, 0, system, axis, &value) == 0 ? kAtsifOk : kAtsifFailed;
}

// The drive's sampling switch (item 70) off.
std::int32_t SwitchOff(ATS_HANDLE h, std::int32_t s, std::int32_t a) { return WriteItem(h, 70, s, a, 0); }

std::int32_t Nothing(ATS_HANDLE, std::int32_t, std::int32_t, std::int32_t) { return kAtsifOk; }

std::int32_t NoLimit(ATS_HANDLE, std::int32_t, std::int32_t, const char*, std::int32_t*, std::int32_t*) {
  return kAtsifOk;
}

std::int32_t SetAddPos(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t v) {
  return WriteItem(h, 68, s, a, static_cast<std::int32_t>(static_cast<std::uint32_t>(v + 1) | kSetAddPos));
}

std::int32_t SetGain(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t gain) {
  return WriteItem(h, 68, s, a, static_cast<std::int32_t>(static_cast<std::uint32_t>(gain + 1) | kSetGain));
}

// The drive's code of the run from the channel list (speed command 272, a
// lone current channel 275, else the axis), the drive's sampling switch on
// with that code, the NC's eight channels on the axis, and the sampling
// word on.
std::int32_t MsigAddStart(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t) {
  const auto serial = static_cast<std::uint32_t>(SysAxToAllSerial(s, a));
  std::int32_t code = static_cast<std::int32_t>(serial);
  if (const HandleData* data = DataOf(h); data != nullptr) {
    const SmpSetup& setup = data->stSmp;
    if (setup.nRowCount == 2 && setup.astRow[0].nCode == 16) code = 272;
    if (setup.nRowCount == 1 && setup.astRow[0].nCode == 1) code = 275;
  }
  if (WriteItem(h, 70, s, a, 1) != 0 || WriteItem(h, 71, s, a, code) != 0) return kAtsifFailed;
  for (std::uint32_t i = 0; i < 8; ++i) {
    std::int32_t w = static_cast<std::int32_t>(serial | (i << 16));
    if (CallNcOpSetData(h, 18, static_cast<std::int32_t>(i), s, a, &w) != 0) return kAtsifFailed;
  }
  std::int32_t on = 1;
  return CallNcOpSetData(h, 69, 10, s, a, &on) == 0 ? kAtsifOk : kAtsifFailed;
}

// The drive answers no conversion number: its factor is 1, asked for with
// the sampling switch on and the code 2.
std::int32_t GetConvFactor(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t flag, double* factor) {
  if (flag != 0) return kAtsifOk;
  if (factor == nullptr) return kAtsifNull;
  if (WriteItem(h, 70, s, a, 1) != 0 || WriteItem(h, 71, s, a, 2) != 0) return kAtsifFailed;
  *factor = 1;
  return WriteItem(h, 70, s, a, 0);
}

std::int32_t GetSvDrvInfo(ATS_HANDLE, std::int32_t, std::int32_t, std::int32_t kind, DriveInfo* out) {
  *out = DriveInfo{};
  if (kind == 1) *out = DriveInfo{true, false, 0, 16.0 / 18.0};
  if (kind >= 2 && kind <= 7) *out = DriveInfo{true, true, 0, 0};
  if (kind >= 8 && kind <= 10) *out = DriveInfo{true, false, 0, 0};
  return kAtsifOk;
}

std::int32_t DecodeRecord(ATS_HANDLE, std::int32_t, std::int32_t, const std::int64_t* items, std::int32_t n,
                          DecodedRecord* out) {
  if (out == nullptr) return kAtsifNull;
  DecodeRecordB(items, n, *out);
  return kAtsifOk;
}

}  // namespace

const DriveTable kDriveTableGenB = {
    .set_smp_address = RegisterRowsB,
    .msig_set_smp_address = MsigSmpAddressB,
    .register_unit_channel = nullptr,
    .register_mes_channel = nullptr,
    .register_unit_channel_ex = nullptr,
    .smp_stop = SwitchOff,
    .get_smp_busy = SwitchOff,
    .msig_add_start = MsigAddStart,
    .msig_set_reg_num = Nothing,
    .msig_set_init_reg_state = Nothing,
    .msig_set_gen_time_exp = Nothing,
    .msig_set_smp_time_exp = Nothing,
    .msig_get_param_limit = NoLimit,
    .msig_set_add_pos = SetAddPos,
    .get_conv_factor = GetConvFactor,
    .msig_set_gain = SetGain,
    .get_sv_drv_info = GetSvDrvInfo,
    .decode_record = DecodeRecord,
    .decode_record_ex = nullptr,
};

}  // namespace atsif
