// Drive table D: drives of generation D, programmed through their 16-bit
// registers, which the NC's register exchange reads and writes (items
// 81-85 of the axis).

#include <cmath>
#include <cstring>

#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_settings.h"
#include "drive_tables.h"
#include "entries.h"
#include "internal.h"

namespace atsif {
namespace {

// A wait follows each read that does not match, so a write gives up after about 101 x 10 ms,
// roughly one second.
constexpr int kEchoReads = 101;
constexpr std::uint32_t kEchoWaitMs = 10, kConversionWaitMs = 1000;
// A conversion number below this counts as not computed yet.
constexpr std::int32_t kConversionReady = 100;
constexpr std::int32_t kNotComputed = 39;

// Registers of the drive: information, limits and the M-sequence settings.
constexpr std::int32_t kCycle = 4096, kLowGenExp = 4108, kHighGenExp = 4109, kLowRegNum = 4110, kHighRegNum = 4111;
constexpr std::int32_t kGainLow = 8192, kGainHigh = 8193, kRegNum = 8194, kInitState = 8195, kGenExp = 8196,
                       kAddPos = 8197;

// The register is widened without sign, so 0xFFFF comes back as 65535 and not as -1. The value is
// also assigned when the read failed, so the result code has to be tested first.
std::int32_t Read(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t reg, std::int32_t* value) {
  std::uint16_t v = 0;
  const std::int32_t rc = ReadDriveRegister(h, system, axis, reg, &v);
  *value = v;
  return rc;
}

// Two registers as one 32-bit word, the first in the low half.
std::int32_t ReadPair(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t first, std::uint32_t* word) {
  std::uint16_t low = 0, high = 0;
  // The word is assigned only after both reads succeeded. A low half of 0x1234 and a high half of
  // 0x0001 give 0x00011234.
  if (const std::int32_t rc = ReadDriveRegister(h, system, axis, first, &low); rc != 0) return rc;
  if (const std::int32_t rc = ReadDriveRegister(h, system, axis, first + 1, &high); rc != 0) return rc;
  *word = static_cast<std::uint32_t>(low) | static_cast<std::uint32_t>(high) << 16;
  return kAtsifOk;
}

std::int32_t ReadFloat(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t first, double* value) {
  std::uint32_t word = 0;
  if (const std::int32_t rc = ReadPair(h, system, axis, first, &word); rc != 0) return rc;
  float f = 0;
  // The 32 bits are the float itself and not a number to convert, hence the copy. Registers 0x0000
  // and 0x3F80 form 0x3F800000, which is 1.0.
  std::memcpy(&f, &word, sizeof f);
  *value = f;
  return kAtsifOk;
}

// A value the drive takes only within the limits its two registers give.
std::int32_t WriteWithin(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t reg, std::int32_t value,
                         std::int32_t low_reg, std::int32_t high_reg) {
  // The limits are read from the drive at each call, so a write costs two reads before it.
  std::int32_t low = 0, high = 0;
  if (const std::int32_t rc = Read(h, system, axis, low_reg, &low); rc != 0) return rc;
  if (const std::int32_t rc = Read(h, system, axis, high_reg, &high); rc != 0) return rc;
  // Both limits are themselves allowed: with 3 and 10, the value 10 is written and 11 is refused
  // before anything reaches the drive. Since Read never gives a negative limit, a negative value
  // is refused too.
  if (value < low || value > high) return kAtsifFailed;
  return WriteDriveRegister(h, system, axis, reg, value);
}

// A drive of generation D keeps no sampling of its own beyond the run.
std::int32_t NoDriveSampling(ATS_HANDLE, std::int32_t, std::int32_t) { return kAtsifOk; }

// Decoding depends on the handle's sampling setup and on whether its run is of the M-sequence
// kind, so a handle without data cannot be decoded.
std::int32_t DecodeRecord(ATS_HANDLE h, std::int32_t, std::int32_t, const std::int64_t* items, std::int32_t n,
                          DecodedRecord* out) {
  const HandleData* data = DataOf(h);
  if (data == nullptr || out == nullptr) return kAtsifNull;
  return DecodeRecordD(data->stSmp, IsMsigKind(h), items, n, *out);
}

// Needs the handle's setup as DecodeRecord does, but passes the caller's flag on in place of the
// M-sequence kind.
std::int32_t DecodeRecordExD(ATS_HANDLE h, std::int32_t, std::int32_t, const std::int64_t* items, std::int32_t n,
                             std::int32_t flag, DecodedRecord* out) {
  const HandleData* data = DataOf(h);
  if (data == nullptr || out == nullptr) return kAtsifNull;
  return DecodeRecordEx(data->stSmp, items, n, flag, *out);
}

// The NC's channels 0-3 take the drive's packed samples of the axis (signal
// 0 then 1, two halves each), channels 4-7 those of a second axis (by its
// all-serial number); then the
// drive's sampling word goes on. The two extra systems are addressed as
// system 0.
std::int32_t MsigAddStart(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t second) {
  // With nSystemCount 4, systems 3 and 4 become 0, while 1 and 2 stay as they are. The variant
  // below and the all-serial number still take the real system.
  const std::int32_t ws = s >= Head().nSystemCount - 1 ? 0 : s;
  SetVariantForSystem(h, s);
  auto words = [&](std::int32_t item, std::int32_t all_serial) {
    const auto serial = static_cast<std::uint32_t>(all_serial);
    for (std::uint32_t k = 0; k < 4; ++k) {
      // The upper half selects signal and half, the lower half holds the axis. For serial 5 the
      // four words are 0x02000005, 0x02010005, 0x03000005 and 0x03010005.
      std::int32_t w = static_cast<std::int32_t>(serial | ((k < 2 ? 0x200 + k : 0x300 + k - 2) << 16));
      if (CallNcOpSetData(h, item, static_cast<std::int32_t>(k), ws, a, &w) != 0) return kAtsifFailed;
    }
    return kAtsifOk;
  };
  // The second axis comes as its all-serial number (a tandem partner may
  // sit in another system).
  if (words(18, SysAxToAllSerial(s, a)) != 0) return kAtsifFailed;
  // The words are still sent to the first axis; the second appears only as the serial inside them.
  // Item 101 takes the place of 18, with the same indexes 0 to 3.
  if (second != 0 && words(101, second) != 0) return kAtsifFailed;
  std::int32_t on = 1;
  // Switched on last, so that the drive's sampling does not start before its channels are
  // assigned. Any failure above returns without reaching this.
  return CallNcOpSetData(h, 69, 0, ws, a, &on) == 0 ? kAtsifOk : kAtsifFailed;
}

// The drive's own limits decide, so a refused value and a failed write can both come back as
// kAtsifFailed.
std::int32_t SetRegNum(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t v) {
  return WriteWithin(h, s, a, kRegNum, v, kLowRegNum, kHighRegNum);
}

// Written without a limit check; WriteDriveRegister keeps only the low 16 bits of v.
std::int32_t SetInitRegState(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t v) {
  return WriteDriveRegister(h, s, a, kInitState, v);
}

std::int32_t SetGenTimeExp(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t v) {
  return WriteWithin(h, s, a, kGenExp, v, kLowGenExp, kHighGenExp);
}

// The NC's drive sampling interval (item 39 of the system).
std::int32_t SetSmpTimeExp(ATS_HANDLE h, std::int32_t s, std::int32_t, std::int32_t v) {
  SetVariantForSystem(h, s);
  // The item holds the exponent plus one, so 0 is sent as 1. It is written for axis 0 of the
  // system, which means the axis given by the caller plays no part.
  std::int32_t value = v + 1;
  // The two extra systems go to system 1 here, unlike in MsigAddStart, where they go to 0.
  return CallNcOpSetData(h, 39, 0, s >= Head().nSystemCount - 1 ? 1 : s, 0, &value) == 0 ? kAtsifOk
                                                                                        : kAtsifFailed;
}

std::int32_t GetParamLimit(ATS_HANDLE h, std::int32_t s, std::int32_t a, const char* name, std::int32_t* max,
                           std::int32_t* min) {
  if (name == nullptr || max == nullptr || min == nullptr) return kAtsifNull;
  std::int32_t first = 0, second = 0;
  // This name has fixed bounds and needs no access to the drive.
  if (std::strcmp(name, "SMP_TIME_EXPONENT") == 0) {
    first = 0, second = 0xFFFF;
  } else {
    const bool gen = std::strcmp(name, "GEN_TIME_EXPONENT") == 0;
    // An unknown name gives the same result as a null pointer.
    if (!gen && std::strcmp(name, "REG_NUM") != 0) return kAtsifNull;
    // Both registers are read into locals first, so a failed read leaves the caller's two values
    // unchanged.
    if (const std::int32_t rc = Read(h, s, a, gen ? kLowGenExp : kLowRegNum, &first); rc != 0) return rc;
    if (const std::int32_t rc = Read(h, s, a, gen ? kHighGenExp : kHighRegNum, &second); rc != 0) return rc;
  }
  *max = first;
  *min = second;
  return kAtsifOk;
}

std::int32_t SetAddPos(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t v) {
  // Stored one higher than given, so position 0 is written as 1. Table B adds the same one in its
  // command word.
  return WriteDriveRegister(h, s, a, kAddPos, v + 1);
}

std::int32_t SetGain(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t gain) {
  const auto word = static_cast<std::uint32_t>(gain);
  // The gain is wider than a register and goes out in two writes: 70000 (0x11170) becomes 4464 in
  // the low register and 1 in the high one. If the second write fails, the low half has already
  // been replaced.
  if (const std::int32_t rc = WriteDriveRegister(h, s, a, kGainLow, static_cast<std::int32_t>(word & 0xFFFF)); rc != 0)
    return rc;
  return WriteDriveRegister(h, s, a, kGainHigh, static_cast<std::int32_t>(word >> 16));
}

// The drive's conversion number (the axis word of item 10). A drive that
// has not computed it yet is given a second, after the encoder's pulse
// count was read.
std::int32_t GetConvFactor(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t, double* factor) {
  if (factor == nullptr) return kAtsifNull;
  std::int16_t number = 0;
  if (const std::int32_t rc = CallNcOpGetAxisData10(h, s, a, &number); rc != 0) return rc;
  // A number that is ready skips the whole block, so the one-second wait is met only by drives
  // that are not.
  if (number < kConversionReady) {
    atscLog(__FILE__, __LINE__, "STLCnvNum:(%ld)\n", static_cast<long>(number));
    char motor[32] = {};
    // The wait is made only if this text can be read and is not empty. Otherwise the number is
    // used as it stands: 40 gives a factor of 40, and 0 gives 1.
    if (atsifGetSVInfo(h, s, a, 103, motor, kAtsifOutText) == 0 && motor[0] != '\0') {
      std::int16_t pulses = 0;
      // The values themselves are not used afterwards; what counts is that both items are read
      // before the wait. A failed read ends the call.
      for (const std::int32_t item : {246, 247})
        if (const std::int32_t rc = CallNcOpGetData(h, item, 0, 1, s, a, &pulses); rc != 0) return rc;
      atscWrapSleep(kConversionWaitMs);
      const std::int16_t first = number;
      // One second try only. If the number is still too low, the caller gets kNotComputed and the
      // factor is left unwritten.
      if (const std::int32_t rc = CallNcOpGetAxisData10(h, s, a, &number); rc != 0) return rc;
      if (number < kConversionReady) {
        atscLog(__FILE__, __LINE__, "return:(%ld) STLCnvNum:(%ld)\n", static_cast<long>(first),
                static_cast<long>(number));
        return kNotComputed;
      }
    }
  }
  *factor = number == 0 ? 1 : number;
  return kAtsifOk;
}

std::int32_t GetSvDrvInfo(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t kind, DriveInfo* out) {
  *out = DriveInfo{};
  // The record is filled even when the read failed, so it holds an answer only together with a
  // result of 0.
  auto integer = [&](std::int32_t reg) {
    std::int32_t v = 0;
    const std::int32_t rc = Read(h, s, a, reg, &v);
    *out = DriveInfo{true, true, v, static_cast<double>(v)};
    return rc;
  };
  auto real = [&](double v) { *out = DriveInfo{true, false, 0, v}; };
  switch (kind) {
    case 1: {
      std::int32_t cycle = 0;
      if (const std::int32_t rc = Read(h, s, a, kCycle, &cycle); rc != 0) return rc;
      // A drive that reports no cycle has no information of kind 1.
      if (cycle == 0) return kAtsifFailed;
      // A cycle of 512 gives 0.5. The test above also keeps a zero out of this division.
      real(256.0 / cycle);
      return kAtsifOk;
    }
    case 2: return integer(4099);
    case 3: return integer(4098);
    case 4: return integer(4097);
    case 5:
    case 6:
    // These three kinds share one register, so they give the same answer.
    case 7: return integer(4107);
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
    case 14: {
      // Each number is the first of two neighbouring registers that together hold a float, so kind
      // 8 reads 4128 and 4129.
      const std::int32_t first = kind == 8 ? 4128 : kind == 9 ? 4136 : kind == 10 ? 4130 : kind == 12 ? 4132
                                 : kind == 13                    ? 4134
                                                                 : 4138;
      double v = 0;
      if (const std::int32_t rc = ReadFloat(h, s, a, first, &v); rc != 0) return rc;
      // Kind 10 alone is scaled: a stored 25000 is reported as 2.5.
      real(kind == 10 ? v / 10000 : v);
      return kAtsifOk;
    }
    case 15: return integer(4144);
    case 16:
    case 17:
    case 18:
    // Consecutive registers, from 4146 for kind 16 up to 4149 for kind 19.
    case 19: return integer(4146 + kind - 16);
    case 20:
    case 21: {
      std::int32_t factor = 0;
      // Kind 20 is this factor itself and kind 21 is built on it, so both fail if it cannot be
      // had.
      if (const std::int32_t rc = GetConvFactorOfAxis(h, SysAxToAllSerial(s, a), &factor); rc != 0) return rc;
      if (kind == 20) {
        *out = DriveInfo{true, true, factor, static_cast<double>(factor)};
        return kAtsifOk;
      }
      std::int32_t reg = 0;
      if (const std::int32_t rc = Read(h, s, a, 4106, &reg); rc != 0) return rc;
      // The register is a fraction of the factor in steps of 1/65536: 32768 with a factor of 200
      // gives 100. The cast makes the product a double, so it cannot overflow an integer.
      real(reg * static_cast<double>(factor) / 65536);
      return kAtsifOk;
    }
    case 22:
    case 24: {
      std::uint32_t word = 0;
      if (const std::int32_t rc = ReadPair(h, s, a, kind == 22 ? 4102 : 4100, &word); rc != 0) return rc;
      // Unlike the single registers, the pair is taken as signed: 0xFFFFFFFF is reported as -1.
      const auto v = static_cast<std::int32_t>(word);
      *out = DriveInfo{true, true, v, static_cast<double>(v)};
      return kAtsifOk;
    }
    case 23: return integer(4105);
    // A kind not listed, such as 11, is no error: it returns success with the empty record set at
    // the top.
    default: return kAtsifOk;
  }
}

}  // namespace

// Unlike table B, it fills the measurement slots as well, which is why the spindle system can
// borrow them. MeasurementTableOf hands out the address of this one object.
const DriveTable kDriveTableGenD = {
    .set_smp_address = RegisterRowsD,
    .msig_set_smp_address = MsigSmpAddressD,
    .register_unit_channel = RegisterUnitChannelD,
    .register_mes_channel = RegisterMesChannelD,
    .register_unit_channel_ex = RegisterUnitChannelExD,
    .smp_stop = NoDriveSampling,
    .get_smp_busy = NoDriveSampling,
    .msig_add_start = MsigAddStart,
    .msig_set_reg_num = SetRegNum,
    .msig_set_init_reg_state = SetInitRegState,
    .msig_set_gen_time_exp = SetGenTimeExp,
    .msig_set_smp_time_exp = SetSmpTimeExp,
    .msig_get_param_limit = GetParamLimit,
    .msig_set_add_pos = SetAddPos,
    .get_conv_factor = GetConvFactor,
    .msig_set_gain = SetGain,
    .get_sv_drv_info = GetSvDrvInfo,
    .decode_record = DecodeRecord,
    .decode_record_ex = DecodeRecordExD,
};

// Succeeds only when the drive has echoed the word, so a caller may rely on the register being
// taken when it returns kAtsifOk. It blocks while waiting for that.
std::int32_t WriteDriveRegister(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t reg,
                                std::int32_t value) {
  SetVariantForSystem(h, system);
  const std::int32_t count = Head().nSystemCount;
  // Only the last but one system is redirected: with nSystemCount 4, system 3 is addressed as 1
  // and system 4 stays 4.
  const std::int32_t target = system == count - 1 ? 1 : system;
  // Register in the upper half, value in the lower: register 8194 with 5 gives 0x20020005. The
  // mask keeps the sign bits of a negative value from spilling into the register number.
  const std::int32_t word = static_cast<std::int32_t>(static_cast<std::uint32_t>(reg) << 16 |
                                                      (static_cast<std::uint32_t>(value) & 0xFFFF));
  std::int32_t w = word, zero = 0, command = kDriveWrite;
  // The command goes last, once the word it acts on is in place. The first write that fails skips
  // the others.
  if (CallNcOpSetData(h, 82, 0, target, axis, &w) != 0 || CallNcOpSetData(h, 83, 0, target, axis, &zero) != 0 ||
      CallNcOpSetData(h, 81, 0, target, axis, &command) != 0)
    return kAtsifFailed;
  for (int i = 0; i < kEchoReads; ++i) {
    std::int32_t echo = 0;
    if (CallNcOpGetData(h, 84, 0, 1, target, axis, &echo) != 0) return kAtsifFailed;
    // The whole word is compared, register number included, so an echo left from a write to
    // another register is not taken for this one.
    if (echo == word) return kAtsifOk;
    atscWrapSleep(kEchoWaitMs);
  }
  // Kept apart from kAtsifFailed: the NC accepted every call, but the echo did not come in time.
  return kAtsifDriveTimeout;
}

// The system number is passed on as it is, without the redirection made for writes.
std::int32_t ReadDriveRegister(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t reg,
                               std::uint16_t* value) {
  return CallNcOpDriveDataCheck(h, system, axis, reg, value);
}

}  // namespace atsif
