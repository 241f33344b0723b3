// The start of an M-sequence run: the NC's sampling section set up for the
// drive's packed samples at the drive cycle, its trigger on the target
// system's trigger input, the injection started in the axis's drive and
// the run armed. A start that fails once the drive has been touched puts
// the drive's sampling words back as they were, so that no drive is left
// sampling for a run that never came.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "atsif/atsif_adjust.h"
#include "atsif/atsif_trigger.h"
#include "drive_tables.h"
#include "internal.h"

using namespace atsif;

namespace {

constexpr std::int32_t kNotArmed = 43;
constexpr std::uint32_t kSettleMs = 50;
// The drive cycle of 4,500 Hz in milliseconds: the period of the drive's samples.
constexpr double kDriveCycleMs = 1000.0 / 4500;
constexpr std::uint8_t kStateUnknown = 255;

std::int32_t Fail(std::int32_t rc) {
  ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t Put(ATS_HANDLE h, std::int32_t item, std::int32_t offset, std::int32_t value) {
  std::int32_t v = value;
  return CallNcOpSetData(h, item, offset, 0, 0, &v) == 0 ? kAtsifOk : Fail(kAtsifFailed);
}

std::int32_t Begin(ATS_HANDLE handle, std::int32_t system, std::int32_t axis) {
  HandleData* data = nullptr;
  return BeginMsigExport(handle, system, axis, &data);
}

// The buffer length (item 20) of the drive's samples: the data of the run
// in blocks of 2,048, stretched by the generation time and thinned by the
// sampling time, less one without a second axis; never below 0 and never
// beyond the NC's word. Exponents outside 0-31 give no length.
bool BufferLength(const HandleData& d, bool second, std::int32_t* length) {
  const std::int32_t gen = d.nMsigGenTimeExp, smp = d.nMsigSmpTimeExp;
  if (gen < 0 || gen > 31 || smp < 0 || smp > 31) return false;
  const std::int64_t data = std::max<std::int64_t>(0, d.nMsigNumOfData);
  const std::int64_t blocks = ((data * 4) >> 13 << gen) >> smp;
  const std::int64_t n = second ? blocks : blocks - 1;
  *length = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::int32_t>::max()));
  return true;
}

// The drive words a start changes, as they were before it.
struct KeptWord {
  std::int32_t item, offset, system, axis, value;
};

class DriveWords {
 public:
  explicit DriveWords(ATS_HANDLE h) : h_(h) {}

  // The sampling interval (39), the sampling word (69) and on a generation
  // B drive its sampling switch (70), where the axis's drive keeps them.
  std::int32_t Keep(std::int32_t system, std::int32_t axis) {
    SetVariantForSystem(h_, system);
    const std::int32_t count = Head().nSystemCount;
    const bool extra = system >= count - 1;
    if (DriveTableOf(system, axis) == &kDriveTableGenB) {
      if (Read(69, 10, system, axis) != 0 || Read(70, 0, system, axis) != 0) return kAtsifFailed;
    } else if (Read(69, 0, extra ? 0 : system, axis) != 0) {
      return kAtsifFailed;
    }
    return Read(39, 0, extra ? 1 : system, 0);
  }

  // Puts every kept word back; the first failure is logged, the rest still
  // written.
  void Restore(std::int32_t system) {
    SetVariantForSystem(h_, system);
    for (KeptWord& w : kept_)
      if (CallNcOpSetData(h_, w.item, w.offset, w.system, w.axis, &w.value) != 0) ATSIF_CHECK_LOG(w.item);
  }

 private:
  std::int32_t Read(std::int32_t item, std::int32_t offset, std::int32_t system, std::int32_t axis) {
    KeptWord w{item, offset, system, axis, 0};
    if (CallNcOpGetData(h_, item, offset, 1, system, axis, &w.value) != 0) return Fail(kAtsifFailed);
    kept_.push_back(w);
    return kAtsifOk;
  }

  ATS_HANDLE h_;
  std::vector<KeptWord> kept_;
};

// The steps of the start that write to the NC, from the set-up to the armed
// run; `commanded` tells whether the sampling command was given.
std::int32_t ArmRun(ATS_HANDLE h, std::int32_t system, std::int32_t axis, std::int32_t second,
                    std::int32_t period_code, std::int32_t length, bool* commanded) {
  HandleData& d = *DataOf(h);
  const std::int32_t channels = second != 0 ? 8 : 4;
  if (const std::int32_t rc = WriteSmpSetup(h, length, period_code, channels); rc != 0) return Fail(rc);
  if (atsifSetSmpTrigger(h, 0, 1, 0, nullptr, d.nTargetSystem) != 0) return Fail(kAtsifFailed);
  for (std::int32_t k = 0; k < channels; ++k)
    if (Put(h, 24, k, 0) != 0) return kAtsifFailed;
  if (Put(h, 33, 0, 0) != 0) return kAtsifFailed;
  if (const std::int32_t rc = DrvMsigAddStart(h, system, axis, second); rc != 0) return Fail(rc);
  atscWrapSleep(kSettleMs);
  *commanded = true;
  if (Put(h, 12, 0, 1) != 0) return kAtsifFailed;
  if (!WaitSmpState(h, SmpTarget::kArmed)) return Fail(kNotArmed);
  if (CallNcOpSetAtsRequest(h, 0, 0) != 0) return Fail(kAtsifFailed);
  return kAtsifOk;
}

}  // namespace

extern "C" {

std::int32_t atsifMsigAddStart(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t second,
                               std::int32_t* started) {
  if (const std::int32_t rc = Begin(handle, system, axis); rc != 0) return rc;
  if (started == nullptr) return kAtsifNull;
  atscLog(__FILE__, __LINE__, "MsigAddStart(System:%d, Axis:%d)\n", system, axis);
  HandleData& d = *DataOf(handle);
  d.nTargetSystem = static_cast<std::int16_t>(system >= Head().nSystemCount - 1 ? 1 : system);
  d.stSmp.dPeriodMs = kDriveCycleMs;
  d.stSmp.dDataPeriodMs = kDriveCycleMs;
  std::int32_t exponent = 0;
  if (const std::int32_t rc = CallNcOpGetAtsCycle(handle, &exponent); rc != 0) return Fail(rc);
  const std::int32_t period_code = exponent == 6 ? 2 : exponent == 7 || exponent == 8 ? 1 : 0;
  if (period_code == 0) return Fail(kAtsifFailed);
  std::int32_t length = 0;
  if (!BufferLength(d, second != 0, &length)) return Fail(kAtsifFailed);
  DriveWords words(handle);
  if (words.Keep(system, axis) != 0) return kAtsifFailed;
  bool commanded = false;
  std::int32_t rc = ArmRun(handle, system, axis, second, period_code, length, &commanded);
  if (rc == 0 && d.stSmp.bProgramStarted != 0) {
    *started = 0;
    rc = atsifCycleStart(handle);
  } else if (rc == 0) {
    // The first start of an adjustment leaves the program's start to the caller.
    *started = 1;
    d.stSmp.bProgramStarted = 1;
  }
  if (rc != 0) {
    // No run stays armed and no drive samples for a start that failed.
    if (commanded) Put(handle, 12, 0, 0);
    words.Restore(system);
    return rc;
  }
  d.bKeptSmpStatus = kStateUnknown;
  return kAtsifOk;
}

}  // extern "C"
