// Running the NC sampling that a set-up prepared: arming it for its start
// trigger, starting and ending it by hand, stopping it (with the drives'
// own sampling), its state, the ROZ state of a tuning run, its timer and
// the reset of the NC's record counter.

#include <cmath>
#include <cstdint>
#include <limits>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "atsif/atsif_sampling.h"
#include "drive_tables.h"
#include "internal.h"
#include "sampling_codes.h"

using namespace atsif;

namespace {
// Fifty polls have 49 pauses between them, so a wait lasts about half a second plus the time of
// the NC calls.
constexpr std::int32_t kPolls = 50;
constexpr std::uint32_t kPollMs = 10;
}  // namespace

namespace atsif {

// The first poll runs without a pause, so a state already reached returns at once. False means
// either a failed read or a timeout; the callers here report both as kNotReached.
bool WaitSmpState(ATS_HANDLE h, SmpTarget target) {
  for (std::int32_t poll = 0; poll < kPolls; ++poll) {
    if (poll > 0) atscWrapSleep(kPollMs);
    std::int32_t state = 0;
    if (CheckNcConnection(h) != 0 || CallNcOpGetSmpStatus(h, &state) != 0) {
      ATSIF_CHECK_LOG(1);
      return false;
    }
    // Stopped accepts states 0 and 3, started accepts 1 and 2, and armed accepts 1 alone.
    const bool accepted = target == SmpTarget::kStopped   ? state == 0 || state == 3
                          : target == SmpTarget::kStarted ? state == 1 || state == 2
                                                          : state == 1;
    if (accepted) return true;
  }
  return false;
}

}  // namespace atsif

namespace {

constexpr std::int32_t kNotReached = 43, kCounterNotReset = 4, kEmergency = 5, kNoPluginType = 9;
constexpr std::int32_t kCounterReads = 6;
constexpr std::int32_t kSmpPluginType = 4;
constexpr std::uint8_t kStateUnknown = 255;

// The log gets the item number rather than the NC's error, and the caller sees only success or
// kAtsifFailed.
std::int32_t Put(ATS_HANDLE h, std::int32_t item, std::int32_t value) {
  std::int32_t v = value;
  if (CallNcOpSetData(h, item, 0, 0, 0, &v) == 0) return kAtsifOk;
  ATSIF_CHECK_LOG(item);
  return kAtsifFailed;
}

std::int32_t Get(ATS_HANDLE h, std::int32_t item, std::int32_t* value) {
  *value = 0;
  return CallNcOpGetData(h, item, 0, 1, 0, 0, value) == 0 ? kAtsifOk : kAtsifFailed;
}

void Forget(ATS_HANDLE h) {
  // Marking the kept status unknown stops a value from before the start being taken for the
  // present one. A handle without data is passed over.
  if (HandleData* data = DataOf(h)) data->bKeptSmpStatus = kStateUnknown;
}

std::int32_t Begin(ATS_HANDLE h) {
  const std::int32_t rc = ExportConnect(h);
  if (rc != 0) return rc;
  return h == 0 ? kAtsifNull : kAtsifOk;
}

}  // namespace

extern "C" {

std::int32_t atsifSmpReadyToStart(ATS_HANDLE handle, double seconds) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  atscLog(__FILE__, __LINE__, "SamplingReadyToStart(%lf)\n", seconds);
  // For the kinds IsMsigKind accepts, nothing is written or awaited here; only the kept status is
  // dropped.
  if (!IsMsigKind(handle)) {
    // The arming time in ticks of 16/9 ms, at least one for any time at all
    // and no more than the NC's word holds.
    double ticks = seconds > 0 ? std::trunc(seconds * 1000 * 9 / 16) : 0;
    if (seconds > 0 && ticks < 1) ticks = 1;
    // The cap must come before the cast, because converting a double beyond the integer's range is
    // undefined. As examples of the conversion, 2 seconds give 1125 ticks, and 0.001 seconds would
    // truncate to 0 and is raised to 1.
    ticks = std::min<double>(ticks, std::numeric_limits<std::int32_t>::max());
    // The arming time is written before item 12 is set, and a failure there keeps item 12 from
    // being written.
    if (Put(handle, 33, static_cast<std::int32_t>(ticks)) != 0 || Put(handle, 12, 1) != 0) return kAtsifFailed;
    if (!WaitSmpState(handle, SmpTarget::kArmed)) return kNotReached;
  }
  Forget(handle);
  return kAtsifOk;
}

std::int32_t atsifSmpManualStart(ATS_HANDLE handle) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  if (Put(handle, 12, 1) != 0) return kAtsifFailed;
  // Unlike arming, a manual start also accepts state 2, so a run that has already moved past state
  // 1 counts as started.
  if (!WaitSmpState(handle, SmpTarget::kStarted)) return kNotReached;
  Forget(handle);
  return kAtsifOk;
}

std::int32_t atsifSmpManualEnd(ATS_HANDLE handle) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  // An error from this call goes back as the NC gave it; only a stop that is not seen in time
  // becomes kNotReached.
  if (const std::int32_t rc = CallNcOpSmpManualEnd(handle); rc != 0) return rc;
  return WaitSmpState(handle, SmpTarget::kStopped) ? kAtsifOk : kNotReached;
}

std::int32_t atsifInitSmpTrigger(ATS_HANDLE handle) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  // This writes the opposite of the 1 that arming and manual start put in item 12, then waits for
  // the stopped states.
  if (Put(handle, 12, 0) != 0) return kAtsifFailed;
  return WaitSmpState(handle, SmpTarget::kStopped) ? kAtsifOk : kNotReached;
}

std::int32_t atsifGetSmpStatus(ATS_HANDLE handle, std::int32_t* state) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  if (state == nullptr) return kAtsifNull;
  return CallNcOpGetSmpStatus(handle, state);
}

std::int32_t atsifSmpStop(ATS_HANDLE handle) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  std::int32_t error = 0;
  const std::int32_t type = dvGetPluginType(handle, &error);
  if (error != 0) {
    ATSIF_CHECK_LOG(error);
    return kNoPluginType;
  }
  // Plug-in type 4 skips the manual end and goes straight to the drives. For other types a failed
  // end returns here, before any drive is stopped.
  if (type != kSmpPluginType) {
    if (const std::int32_t rc = atsifSmpManualEnd(handle); rc != 0) return rc;
  }
  const Header& head = Head();
  if (IsMsigKind(handle)) {
    if (const std::int32_t rc = Put(handle, 39, 0); rc != 0) return rc;
    // The drives' sampling words off, of the axes that sample in a drive.
    for (std::int32_t s = 1; s < head.nSystemCount && s <= kMaxSystems; ++s) {
      // The system before the last is handled as the PLC's. With nSystemCount 4, systems 1 and 2
      // are ordinary, 3 is this one, and 4 is outside this loop.
      const bool plc = s == head.nSystemCount - 1;
      if (plc && head.bPlcAvailable == 0) continue;
      SetVariantForSystem(handle, s);
      for (std::int32_t a = 1; a <= head.anAxisCount[s - 1]; ++a) {
        std::int32_t without = 0;
        IsAxisWithoutDrive(handle, s, a, &without);
        // Axes without a drive and SPC axes have no sampling word to clear here.
        if (without != 0 || atsifIsSPCAxis(handle, s, a) != 0) continue;
        std::int32_t zero = 0;
        // The PLC system's axes are written under system number 1, after the variant for their
        // real system has been set.
        if (CallNcOpSetData(handle, 69, 0, plc ? 1 : s, a, &zero) != 0) {
          ATSIF_CHECK_LOG(69);
          return kAtsifFailed;
        }
      }
    }
  }
  // This pass runs for all NC kinds and includes the last system. The first drive that fails to
  // stop ends it with that drive's result.
  for (std::int32_t s = 1; s <= head.nSystemCount && s <= kMaxSystems; ++s)
    for (std::int32_t a = 1; a <= head.anAxisCount[s - 1]; ++a)
      if (const std::int32_t rc = DrvSmpStop(handle, s, a); rc != 0) return rc;
  return kAtsifOk;
}

std::int32_t atsifGetATSmpStatus(ATS_HANDLE handle, std::int32_t* state) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  if (state == nullptr) return kAtsifNull;
  atscLog(__FILE__, __LINE__, "atsifGetATSmpStatus(0x%X)\n", static_cast<unsigned>(*state));
  const HandleData* data = DataOf(handle);
  const std::int32_t target = data != nullptr ? data->nTargetSystem : 0;
  // A target from the second last system upwards is asked about as system 1: with nSystemCount 4,
  // targets 3 and 4 become 1. A handle without data asks for system 0.
  const std::int32_t system = target >= Head().nSystemCount - 1 ? 1 : target;
  std::int32_t run = 0;
  if (CallNcOpGetNcState(handle, system, &run) != 0) {
    *state = 0;
    return kAtsifFailed;
  }
  // Run states 1 and 2 end the query before the ROZ state is read, with state 0 and the emergency
  // result.
  if (run == 1 || run == 2) {
    *state = 0;
    return kEmergency;
  }
  std::int32_t roz = 0;
  if (Get(handle, 32, &roz) != 0 || roz < 0 || roz > 4) {
    *state = 0;
    return kAtsifFailed;
  }
  // ROZ states 2 and 3 are told apart for the caller by the operation mode: 4 if its low byte is
  // not 0, else 3, also when the mode cannot be read. Below, ROZ state 4 becomes 2, while 0 and 1
  // stay.
  if (roz == 2 || roz == 3) {
    std::int32_t mode = 0;
    *state = CallNcOpGetOpMode(handle, system, &mode) == 0 && (mode & 0xFF) != 0 ? 4 : 3;
    return kAtsifOk;
  }
  *state = roz == 4 ? 2 : roz;
  if (*state != 0) return kAtsifOk;
  // Idle as the NC sees it: still busy while a drive samples.
  const Header& head = Head();
  for (std::int32_t s = 1; s < head.nSystemCount && s <= kMaxSystems; ++s)
    for (std::int32_t a = 1; a <= head.anAxisCount[s - 1]; ++a)
      if (DrvGetSmpBusy(handle, s, a) != 0) return kAtsifOk;
  // The spindle table's busy slot answers 0 for every spindle: only the
  // count is read.
  std::int32_t spindles = 0;
  if (atsifGetSPInfo(handle, 0, 0, &spindles, kAtsifOutLong) != 0) return kAtsifFailed;
  return kAtsifOk;
}

std::int32_t atsifGetSmpTimer(ATS_HANDLE handle, std::int32_t* elapsed, std::int32_t* remaining) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  if (elapsed == nullptr || remaining == nullptr) return kAtsifNull;
  std::int32_t p = 0, e = 0, n = 0, total = 0, done = 0;
  // The channel count is tested before it is used as a divisor, and a count of 0 fails the call.
  if (Get(handle, 13, &p) != 0 || CallNcOpGetAtsCycle(handle, &e) != 0 || Get(handle, 14, &n) != 0 || n == 0 ||
      Get(handle, 111, &total) != 0 || Get(handle, 109, &done) != 0)
    return kAtsifFailed;
  const double per_record = SmpRateMs(e) / 1000 * p;
  // Both record counts are divided as integers, so incomplete record sets do not count. Elapsed
  // rounds down and the whole rounds up: at 0.001 s per record, 2 channels, 5000 in total and 3000
  // done, 1.5 becomes 1 elapsed and 2.5 becomes 3, leaving 2 remaining.
  const double whole = per_record * (total / n);
  *elapsed = static_cast<std::int32_t>(std::floor(per_record * (done / n)));
  *remaining = static_cast<std::int32_t>(std::ceil(whole)) - *elapsed;
  return kAtsifOk;
}

std::int32_t atsifResetSmpCounter(ATS_HANDLE handle) {
  if (const std::int32_t rc = Begin(handle); rc != 0) return rc;
  std::int32_t mode = 0;
  if (Get(handle, 21, &mode) != 0) return kAtsifFailed;
  // The mode word changed and back restarts the NC's record counter.
  const std::int32_t other = mode == 0 ? 2 : 0;
  if (Put(handle, 21, other) != 0) return kAtsifFailed;
  bool seen = false;
  // Up to six reads, 10 ms apart, wait until the NC shows the other value; the old mode is written
  // back only after that.
  for (std::int32_t read = 0; read < kCounterReads && !seen; ++read) {
    if (read > 0) atscWrapSleep(kPollMs);
    std::int32_t now = 0;
    if (Get(handle, 21, &now) != 0) return kAtsifFailed;
    seen = now == other;
  }
  if (!seen) return kCounterNotReset;
  return Put(handle, 21, mode);
}

}  // extern "C"
