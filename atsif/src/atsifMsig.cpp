// The M-sequence settings of an axis's drive: the signal generator's
// register count, initial state, generation and sampling time exponents,
// the number of data, the gain and the injection point, each through the
// axis's drive table, and the kept settings of the handle.

#include <cstdio>

#include "atsCommon/atsc_log.h"
#include "atsif/atsif.h"
#include "drive_tables.h"
#include "entries.h"
#include "internal.h"
#include "channel_list.h"
#include "sampling_codes.h"
#include "unit_conversion.h"

using namespace atsif;

namespace atsif {

// Connects the handle, looks up its data and checks the system and axis, so each export can return
// at once on a nonzero answer. The data pointer is written before the range checks, so a nonzero
// answer does not mean it is still null. Axis 0 passes for a valid system.
std::int32_t BeginMsigExport(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, HandleData** data) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  *data = DataOf(handle);
  if (handle == 0 || *data == nullptr) return kAtsifNull;
  // System 0 is accepted here without a look at the axis. It has to leave before the range test,
  // where system - 1 would index the axis counts at -1.
  if (system == 0) return kAtsifOk;
  const Header& h = Head();
  // The tests run left to right: the system is bounded by the header's count and by kMaxSystems
  // before it indexes anAxisCount. With two systems in the header, system 3 is refused without its
  // axis count being read.
  if (system < 1 || system > h.nSystemCount || system > kMaxSystems ||
      (axis != 0 && (axis < 1 || axis > h.anAxisCount[system - 1]))) {
    ATSIF_CHECK_LOG(kAtsifBadSysAx);
    return kAtsifBadSysAx;
  }
  return kAtsifOk;
}

}  // namespace atsif

namespace {

constexpr std::uint32_t kPercentGainBit = 0x80;

std::int32_t Begin(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, HandleData** data) {
  return BeginMsigExport(handle, system, axis, data);
}

// Logs a nonzero code and hands it back unchanged. Failures of Begin bypass it, as a bad system or
// axis has already been logged there.
std::int32_t Done(std::int32_t rc) {
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

}  // namespace

extern "C" {

std::int32_t atsifMsigSetAddPos(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t point) {
  HandleData* data = nullptr;
  if (const std::int32_t rc = Begin(handle, system, axis, &data); rc != 0) return rc;
  return Done(DrvMsigSetAddPos(handle, system, axis, point));
}

std::int32_t atsifMsigSetGain(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t gain,
                              std::int32_t percent) {
  HandleData* data = nullptr;
  if (const std::int32_t rc = Begin(handle, system, axis, &data); rc != 0) return rc;
  // Only percent 1 asks the drive for SSF7. With any other value the gain goes on as given.
  if (percent == 1) {
    // A drive that takes its gain in 0.01 % of rated torque: the engine's
    // gain is in 0.0001 %.
    std::int32_t ssf7 = 0;
    if (const std::int32_t rc = atsifGetSVParam(handle, system, axis, "SSF7", &ssf7); rc != 0) return Done(rc);
    // The integer division drops the remainder: 12345 becomes 123, and anything between -99 and 99
    // becomes 0.
    if ((static_cast<std::uint32_t>(ssf7) & kPercentGainBit) != 0) gain /= 100;
  }
  // The handle keeps the gain after scaling, the same number the drive is given, and keeps it
  // before the drive has answered.
  data->nMsigGain = gain;
  return Done(DrvMsigSetGain(handle, system, axis, gain));
}

std::int32_t atsifMsigSetRegNum(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t count) {
  HandleData* data = nullptr;
  if (const std::int32_t rc = Begin(handle, system, axis, &data); rc != 0) return rc;
  atscLog(__FILE__, __LINE__, "MsigSetRegNum(System:%d, Axis:%d, NumOfRegs:%d)\n", system, axis, count);
  return Done(DrvMsigSetRegNum(handle, system, axis, count));
}

std::int32_t atsifMsigSetInitRegState(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                      std::int32_t state) {
  HandleData* data = nullptr;
  if (const std::int32_t rc = Begin(handle, system, axis, &data); rc != 0) return rc;
  atscLog(__FILE__, __LINE__, "MsigSetInitialRegState(System:%d, Axis:%d, InitialRegsState:%#08x)\n", system, axis,
          static_cast<unsigned>(state));
  return Done(DrvMsigSetInitRegState(handle, system, axis, state));
}

std::int32_t atsifMsigSetGenTimeExp(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                    std::int32_t exponent) {
  HandleData* data = nullptr;
  if (const std::int32_t rc = Begin(handle, system, axis, &data); rc != 0) return rc;
  atscLog(__FILE__, __LINE__, "MsigSetGenTimeExponent(System:%d, Axis:%d, GenTimeExponent:%d)\n", system, axis,
          exponent);
  // The handle's copy is 16 bits wide, while the drive call gets the full argument. The copy is
  // set first, so it stays even if the drive call fails.
  data->nMsigGenTimeExp = static_cast<std::int16_t>(exponent);
  return Done(DrvMsigSetGenTimeExp(handle, system, axis, exponent));
}

std::int32_t atsifMsigSetSmpTimeExp(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                    std::int32_t exponent) {
  HandleData* data = nullptr;
  if (const std::int32_t rc = Begin(handle, system, axis, &data); rc != 0) return rc;
  atscLog(__FILE__, __LINE__, "MsigSetSamplingTimeExponent(System:%d, Axis:%d, SmpTimeExponent:%d)\n", system,
          axis, exponent);
  data->nMsigSmpTimeExp = static_cast<std::int16_t>(exponent);
  return Done(DrvMsigSetSmpTimeExp(handle, system, axis, exponent));
}

// Nothing is sent to the drive here: the count is only kept in the handle. The system and axis are
// checked and logged but do not select where it is stored, so a later call for another axis
// replaces it.
std::int32_t atsifMsigSetNumOfData(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t count) {
  HandleData* data = nullptr;
  if (const std::int32_t rc = Begin(handle, system, axis, &data); rc != 0) return rc;
  atscLog(__FILE__, __LINE__, "MsigSetNumberOfData(System:%d, Axis:%d, NumberOfData:%d)\n", system, axis, count);
  data->nMsigNumOfData = count;
  return kAtsifOk;
}

// Hands over the sampling codes one by one and then closes with the M-sequence address call. A
// first of 0 starts a new channel list, and 2 goes on with the one already there. Other values are
// refused before the connection is touched.
std::int32_t atsifMsigSetSmpAddress(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                    const std::int32_t* codes, std::int32_t count, std::int32_t first) {
  if (handle == 0 || codes == nullptr || (first != 0 && first != 2)) return kAtsifNull;
  HandleData* data = nullptr;
  if (const std::int32_t rc = Begin(handle, system, axis, &data); rc != 0) return rc;
  // The first code is read only when count is positive, so an empty list logs 0.
  atscLog(__FILE__, __LINE__, "MsigSetSamplingAddress(System:%d, Axis:%d, SamplingAddress:%#08x, NumOfTarget:%d)\n",
          system, axis, static_cast<unsigned>(count > 0 ? codes[0] : 0), count);
  // The drive's sampling goes through the NC only while the NC is ready for it.
  char ready[32] = {};
  // The answer is compared as a byte with the value 1, not with the character '1'. This test comes
  // before the reset, so a refusal leaves the channel list as it was.
  if (atsifGetNcInfo(handle, 0, 5, ready, kAtsifOutChar) != 0 || ready[0] != 1) return Done(kAtsifFailed);
  if (first == 0) {
    ResetChannelList(&data->stSmp);
    RetryFailedConversions();
  }
  // Each code is mapped by the handle's address mode before it is handed over. The first failure
  // ends the call, with the earlier codes already handed over. A count of 0 or less skips the loop
  // but still makes the closing call.
  for (std::int32_t i = 0; i < count; ++i)
    if (const std::int32_t rc =
            DrvSetSmpAddress(handle, system, axis, MapAtModeCode(codes[i], data->stSmp.bAddressMode));
        rc != 0)
      return Done(rc);
  return Done(DrvMsigSetSmpAddress(handle, system, axis, first));
}

std::int32_t atsifMsigGetParamLimit(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, const char* name,
                                    std::int32_t* max, std::int32_t* min) {
  HandleData* data = nullptr;
  if (const std::int32_t rc = Begin(handle, system, axis, &data); rc != 0) return rc;
  // All three pointers must be valid before the drive call, because the log line below reads them
  // whatever the result.
  if (name == nullptr || max == nullptr || min == nullptr) return kAtsifNull;
  const std::int32_t rc = DrvMsigGetParamLimit(handle, system, axis, name, max, min);
  atscLog(__FILE__, __LINE__, "MsigGetParameterLimit(System:%d, Axis:%d, ParameterName:[%s], MAX:%#08x, MIN:%#08x)\n",
          system, axis, name, static_cast<unsigned>(*max), static_cast<unsigned>(*min));
  return Done(rc);
}

}  // extern "C"
