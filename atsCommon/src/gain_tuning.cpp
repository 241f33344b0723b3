// The excitation gain search: short excitations with a rising gain until
// the current feedback passes the minimum amplitude of the adjustment
// level, the result kept per serial axis for the rest of the process so
// that later measurements of the axis at that level skip the search.

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_freq_rsps.h"
#include "atsCommon/atsc_log.h"
#include "atsif/atsif_sampling.h"
#include "excitation.h"
#include "freq_rsps_internal.h"
#include "freq_rsps_math.h"
#include "freq_rsps_matrices.h"
#include "freq_rsps_ncif.h"
#include "platform/numbers.h"

namespace tunecmn {
namespace {

constexpr int kAxes = 32;
// Both the sample count programmed for a round and the exact record count ReadRound accepts.
constexpr int kRoundData = 2048;
constexpr int kValuesPerRecord = 8;
constexpr double kTiny = 1e-16;
constexpr std::int32_t kVibrating = 24, kNoGainWithinRounds = 25, kWeakFeedback = 26, kGainOutOfRange = 34,
                       kNoResult = 30, kRepeatingData = 87;
constexpr std::int32_t kHighCycleKind = 6;

// Level -1 keeps an empty record from matching level 0 in atscIsSameLevel.
struct GainRecord {
  double pp1 = 0;
  std::int32_t pp2 = 0;  // not 0: the record holds a result
  std::int32_t gain = 0;
  double tuned = 0;
  std::int16_t level = -1;
};

// One record per serial axis for the process; the engine core is called
// from one thread at a time.
std::array<GainRecord, kAxes> g_records;

// Serial numbers start at 1, so 1 maps to index 0 and 32 to index 31; outside that range the
// result is null.
GainRecord* RecordOf(std::int32_t serial) {
  return serial >= 1 && serial <= kAxes ? &g_records[static_cast<std::size_t>(serial - 1)] : nullptr;
}

// Logs the value without its fraction as 32 unsigned bits (0.5 shows as 0, -1 as 4294967295) and
// hands the code back, so a caller can log and return in one statement.
std::int32_t Fail(std::int32_t line, std::int32_t code, double value) {
  atscErrorCheckLog(__FILE__, line, static_cast<std::uint32_t>(static_cast<std::int64_t>(value)));
  return code;
}

// The serial number of the file's axis, 14 outside 1-32.
std::int32_t SerialOfFile(ATS_HANDLE file, const PluginFields& f, std::int32_t* serial) {
  if (const std::int32_t rc = Nc(atsifCnvSysAxToAllSrlAx, file, f.nSystem, f.nAxis, serial); rc != 0) return Engine(rc);
  return RecordOf(*serial) == nullptr ? kAxisOutOfRange : ATS_OK;
}

std::int32_t ExcitationCount(double x) {
  // The limits apply before the cast, since converting a double outside the integer range is
  // undefined. The lower limit is one short of the type's minimum, so StartRound can negate any
  // count without overflow.
  return static_cast<std::int32_t>(std::fmax(std::fmin(x, 2147483647.0), -2147483647.0));
}

// Starts one round with the state's gain.
std::int32_t StartRound(ATS_HANDLE file, const PluginFields& f, const MeasureState& st) {
  // Turns the gain into counts, programs one axis or both, and starts the excitation only when all
  // programming succeeded.
  const bool pair = IsPair(f);
  std::int32_t own = 0, partner = 0;
  if (!pair) {
    // A single axis truncates but never drops below 1: gain 15 with dK * dP = 4 is 3.75 and gives
    // 3. A pair rounds instead, giving 4 for the same numbers.
    own = std::max(1, ExcitationCount(std::trunc(st.dGain / (st.dK * st.dP))));
  } else {
    own = ExcitationCount(RoundHalfAway(st.dGain / st.dK / st.dP));
    // The partner shares the measured axis's dK and differs only in its own last factor.
    partner = ExcitationCount(RoundHalfAway(st.dGain / st.dK / st.dPartnerP));
    // Only an answer of 0 flips the sign; the -1 of an unbound export leaves it as it is.
    if (Nc(atsifIsEqualCCW, file, f.nSystem, f.nAxis, f.nPartnerAxis) == 0) partner = -partner;
  }
  struct Axis {
    std::int32_t system, axis, count;
  };
  const Axis mine{f.nSystem, f.nAxis, own}, other{f.nPartnerSystem, f.nPartnerAxis, partner};
  // In tandem mode 2 the partner leads and takes channel 0, which moves the measured axis to
  // channel 2. ReadRound picks its columns by the same rule, so the two must change together.
  const Axis& lead = f.bTandemMode == 2 ? other : mine;
  const Axis& follow = f.bTandemMode == 2 ? mine : other;
  for (int k = 0; k < (pair ? 2 : 1); ++k) {
    const Axis& x = k == 0 ? lead : follow;
    const std::int32_t channel = k == 0 ? 0 : 2;
    const MsigProgram p{11, 1, 0, 0, kRoundData, x.count, 1, {16, 0}};
    atscLog(__FILE__, __LINE__, "atscFrsData.cpp(%ld): lSystemNumber(%d), lAxisNumber(%d), lTimeExp(%d)\n",
            static_cast<long>(__LINE__), x.system, x.axis, p.genTimeExp);
    atscLog(__FILE__, __LINE__, "atscFrsData.cpp(%ld): lSystemNumber(%d), lAxisNumber(%d), lMsigGain(%d)\n",
            static_cast<long>(__LINE__), x.system, x.axis, p.gain);
    for (int c = 0; c < 2; ++c)
      atscLog(__FILE__, __LINE__,
              "atscFrsData.cpp(%ld): lSystemNumber(%d), lAxisNumber(%d), lSamplingAddress(%d), lChannelInit(%d)\n",
              static_cast<long>(__LINE__), x.system, x.axis, p.smpAddress[c], channel);
    if (const std::int32_t rc = ProgramAxis(file, x.system, x.axis, p, channel, false); rc != 0) return rc;
  }
  // Stays 0 for a single axis; for a pair it names the following axis to StartExcitation.
  std::int32_t serial = 0;
  if (pair) {
    if (const std::int32_t rc = Nc(atsifCnvSysAxToAllSrlAx, file, follow.system, follow.axis, &serial); rc != 0)
      return Engine(rc);
  }
  return StartExcitation(file, lead.system, lead.axis, serial);
}

// The sampled round: values 1 and 2 of each record (3 and 4 when the
// partner leads). An engine code; 27 for any other count than 2,048.
std::int32_t ReadRound(ATS_HANDLE file, const PluginFields& f, std::vector<double> (&ch)[2], double* period) {
  std::int32_t smp = -1;
  if (const std::int32_t rc = Nc(atsifOpenSmpFile, file, &smp); rc != 0) return Engine(rc);
  AtsifSmpFileStat stat = {};
  // A failure here skips the loop but still reaches the close call below, so the opened sample
  // file is not left open.
  std::int32_t rc = Nc(atsifStatSmpFile, file, 0, &stat);
  const int first = f.bTandemMode == 2 ? 2 : 0;
  std::int32_t records = 0;
  // The bound lets one record too many through: a longer file stops at 2,049 and is refused by the
  // count check, instead of passing as a complete round.
  while (rc == 0 && records <= kRoundData) {
    double v[kValuesPerRecord] = {};
    std::int32_t count = 0;
    rc = Nc(atsifReadSmpFileDouble, file, smp, v, kValuesPerRecord, &count);
    if (rc != 0 || count == 0) break;
    ++records;
    // A record too short for the wanted pair is counted but not stored, so the size check below
    // rejects the round.
    if (count < first + 2) continue;
    ch[0].push_back(v[first]);
    ch[1].push_back(v[first + 1]);
  }
  // Closing comes before the error check, and its own result is ignored in favour of the read's.
  Nc(atsifCloseSmpFile, file, smp);
  if (rc != 0) return Engine(rc);
  if (records != kRoundData || static_cast<int>(ch[0].size()) != kRoundData)
    return Fail(__LINE__, kDataInvalid, records);
  *period = stat.dPeriod;
  return ATS_OK;
}

// A first round at the high sampling cycle must not repeat itself: windows
// of 8 values of channel 1 (as "%.13g" texts) against the 8 after them.
bool Repeats(const std::vector<double>& ch) {
  // Comparing texts of 13 significant digits makes values equal that differ only in their last
  // bits.
  auto text = [&ch](std::size_t i) { return platform::FormatC("%.13g", ch[i]); };
  std::size_t pos = 0;
  while (pos + 16 <= ch.size()) {
    bool equal = true;
    for (std::size_t i = 0; i < 8 && equal; ++i) equal = text(pos + i) == text(pos + 8 + i);
    if (!equal) {
      // Differences at positions 0, 8 and 16 are tolerated as a start-up phase; the first one at
      // 24 or later proves the signal is not repeating. If everything from 24 on matches, the loop
      // runs out and the answer is true.
      if (pos >= 24) return false;
      pos += 8;
    } else {
      // Both compared windows are used up, so the next pair starts behind them.
      pos += 16;
    }
  }
  return true;
}

// Reads the settings of the search, with the minimum amplitude of the level.
std::int32_t ReadSettings(const PluginFields& f, FreqRspsSettings* s) {
  // Level 0 reads "MinAmplitude1.Value" with default 60, level 2 reads "MinAmplitude3.Value" with
  // default 100.
  const std::string key = platform::FormatC("MinAmplitude%d.Value", f.nLevel + 1);
  s->nMinAmplitude = FreqRspsLong(key.c_str(), 60 + 20 * f.nLevel);
  s->dDeltaGain = FreqRspsReal("DeltaMSignalGain", 5);
  s->dCoefficientOfCurrentFB = FreqRspsReal("CoefficientOfCurrentFB", 0.5);
  s->nMaxJudgeCount = FreqRspsLong("MaxJudgeCountOfCurrentFB", 3);
  s->nMaxMeasureCount = FreqRspsLong("MaxMeasureCount", 20);
  s->dInitialGain = FreqRspsReal("InitialMSignalGain", 15);
  s->dVibrationCheck = FreqRspsReal("VibrationCheckValue", 4);
  // The step must be positive for the gain to rise from round to round; written this way the test
  // also refuses NaN.
  if (!(s->dDeltaGain > 0)) return Fail(__LINE__, ATS_ERR_FAILED, s->dDeltaGain);
  if (s->nMinAmplitude < 0) return Fail(__LINE__, ATS_ERR_FAILED, s->nMinAmplitude);
  return ATS_OK;
}

// The round passed: the result stored and the servo parameters restored.
std::int32_t Found(ATS_HANDLE file, PluginFields* f, MeasureState* st, std::int32_t serial) {
  std::int32_t vgn1 = 0;
  // Read before the restore at the end, so the product below uses the VGN1 in force while the
  // search is still active.
  if (const std::int32_t rc = Nc(atsifGetSVParam, file, f->nSystem, f->nAxis, "VGN1", &vgn1); rc != 0)
    return Engine(rc);
  // The same truncation and minimum as a single axis gets in StartRound: a count of 3 with VGN1 =
  // 200 stores 600.
  const double count = std::fmax(1, std::trunc(st->dGain / (st->dK * st->dP)));
  st->dTunedGain = count * vgn1;
  // The gain handed on is half the feedback's peak-to-peak: 130 gives 65, while 302 gives 151 and
  // is refused before anything is recorded.
  const double m = RoundHalfAway(st->nPp2 * 0.5);
  if (m < 1 || m > 150) return Fail(__LINE__, kGainOutOfRange, m);
  f->nMsigGain = static_cast<std::int32_t>(m);
  f->nTuningState = 3;
  // nMeasureCount has not yet counted the round that passed, hence the 1 added.
  f->nMeasureState = static_cast<std::int16_t>(st->nMeasureCount + 1);
  // Not null here: the caller has checked the serial number through SerialOfFile.
  GainRecord* r = RecordOf(serial);
  *r = GainRecord{st->dPp1, st->nPp2, f->nMsigGain, st->dTunedGain, f->nLevel};
  return atscSyncRestoreServoParams(file);
}

}  // namespace

}  // namespace tunecmn

using namespace tunecmn;

extern "C" {

// Prepares the search and starts its first round; atscGainTuningGetSampledData evaluates that
// round and starts the following ones.
int atscGainTuningMain(ATS_HANDLE file) {
  PluginFields* f = FieldsOf(file);
  MeasureState* st = StateOf(file);
  if (f == nullptr || st == nullptr) return ATS_ERR_HANDLE;
  std::int32_t serial = 0;
  if (const std::int32_t rc = SerialOfFile(file, *f, &serial); rc != 0) return rc;
  // State and record are cleared before the steps that can fail below, so an aborted search leaves
  // no earlier result to be taken for its own.
  st->dGain = st->dTunedGain = 0;
  st->nJudgeCount = st->nMeasureCount = 0;
  st->dK = st->dP = st->dPartnerP = 0;
  st->nPp2 = 0;
  st->dPp1 = 0;
  f->nTuningState = 0;
  *RecordOf(serial) = GainRecord{};
  FreqRspsSettings& s = st->stSettings;
  const std::string key = platform::FormatC("MinAmplitude%d.Value", f->nLevel + 1);
  s.nMinAmplitude = FreqRspsLong(key.c_str(), 60 + 20 * f->nLevel);
  if (const std::int32_t rc = Nc(atsifAtsStartAdjust, file); rc != 0) return Engine(rc);
  // Saved before any round is programmed, because Found restores these parameters at the end.
  if (const std::int32_t rc = atscSyncSaveServoParams(file); rc != 0) return rc;
  if (const std::int32_t rc = ReadSettings(*f, &s); rc != 0) return rc;
  if (const std::int32_t rc = ConversionFactors(file, f->nSystem, f->nAxis, &st->dK, &st->dP); rc != 0) return rc;
  // dP and dK are divisors in StartRound, and the initial gain becomes the divisor of the
  // vibration check, so none of them may be zero.
  if (!(st->dP > 0)) return Fail(__LINE__, kDataInvalid, st->dP);
  if (std::fabs(st->dK) < kTiny) return Fail(__LINE__, ATS_ERR_FAILED, st->dK);
  if (std::fabs(s.dInitialGain) < kTiny) return Fail(__LINE__, ATS_ERR_FAILED, s.dInitialGain);
  if (IsPair(*f)) {
    // The partner's first factor is dropped, since StartRound uses the measured axis's dK for
    // both.
    double k = 0;
    if (const std::int32_t rc = ConversionFactors(file, f->nPartnerSystem, f->nPartnerAxis, &k, &st->dPartnerP); rc != 0)
      return rc;
  }
  st->dGain = s.dInitialGain;
  return StartRound(file, *f, *st);
}

// Evaluates one sampled round and either finishes the search or starts the next round. Both return
// ATS_OK when they succeed; nTuningState = 3 tells that the gain was found. The file's matrices
// must already exist, as none are created here.
int atscGainTuningGetSampledData(ATS_HANDLE file) {
  PluginFields* f = FieldsOf(file);
  MeasureState* st = StateOf(file);
  FileMatrices* m = MatricesOf(file, false);
  if (f == nullptr || st == nullptr || m == nullptr) return ATS_ERR_HANDLE;
  std::int32_t serial = 0;
  if (const std::int32_t rc = SerialOfFile(file, *f, &serial); rc != 0) return rc;
  std::vector<double> ch[2];
  double period = 0;
  if (const std::int32_t rc = ReadRound(file, *f, ch, &period); rc != 0) return rc;
  // Checked on the first round only, and only for this cycle kind.
  if (st->nMeasureCount == 0 && Nc(atsifGetAtsCycle, file) == kHighCycleKind && Repeats(ch[0]))
    return Fail(__LINE__, kRepeatingData, 0);
  CMatrix& sampled = m->sampled;
  sampled.ReNew(3, kRoundData);
  for (int j = 0; j < kRoundData; ++j) {
    sampled[0][j] = j * period;
    sampled[1][j] = ch[0][static_cast<std::size_t>(j)];
    sampled[2][j] = ch[1][static_cast<std::size_t>(j)];
  }
  const FreqRspsSettings& s = st->stSettings;
  const double pp2 = PeakToPeak(sampled, 2);
  // Must run before nPp2 is overwritten, as it still holds the first round's value. With 20, then
  // 30, and a minimum of 60, n = 40 / 10 = 4 and the width is 30 / 4, stored as 7.
  if (st->nMeasureCount == 1) {
    // The rounds still to come at the rise of the first two, for the progress.
    const double p0 = st->nPp2;
    if (pp2 > p0) {
      const double n = RoundHalfAway((s.nMinAmplitude - p0) / (pp2 - p0));
      if (n != 0) f->nProgressWidth = static_cast<std::int16_t>(30 / n);
    }
  }
  st->nPp2 = static_cast<std::int32_t>(std::fmin(std::trunc(pp2), 2147483647.0));
  // Anything below 1 truncates to 0 and is refused, as 0 in a record means that it holds no
  // result.
  if (st->nPp2 == 0) return Fail(__LINE__, kDataInvalid, 0);
  st->dPp1 = PeakToPeak(sampled, 1);
  // Tested before the pass below, so a vibrating round cannot be accepted. At gain 15 and limit 4
  // it trips from a peak-to-peak of 120; a limit of 0 or less turns it off.
  if (s.dVibrationCheck > 0 && s.dVibrationCheck <= pp2 / st->dGain * 0.5) return Fail(__LINE__, kVibrating, pp2);
  // Strictly greater: a round that just equals the minimum goes on searching.
  if (s.nMinAmplitude < pp2) return Found(file, f, st, serial);
  // Counts weak rounds in a row, and one strong enough resets it. With coefficient 0.5 and gain
  // 15, a peak-to-peak below 15 is weak.
  st->nJudgeCount = pp2 < s.dCoefficientOfCurrentFB * st->dGain * 2 ? st->nJudgeCount + 1 : 0;
  if (st->nJudgeCount >= s.nMaxJudgeCount) return Fail(__LINE__, kWeakFeedback, st->nJudgeCount);
  ++st->nMeasureCount;
  f->nMeasureState = static_cast<std::int16_t>(st->nMeasureCount);
  // Compared after counting, so a maximum of 20 allows exactly 20 rounds; from 15 in steps of 5
  // the last one runs at gain 110.
  if (st->nMeasureCount >= s.nMaxMeasureCount) return Fail(__LINE__, kNoGainWithinRounds, st->nMeasureCount);
  st->dGain += s.dDeltaGain;
  return StartRound(file, *f, *st);
}

int atscGetGainTuningData(ATS_HANDLE file) {
  PluginFields* f = FieldsOf(file);
  MeasureState* st = StateOf(file);
  if (f == nullptr || st == nullptr) return ATS_ERR_HANDLE;
  std::int32_t serial = 0;
  if (const std::int32_t rc = Nc(atsifCnvSysAxToAllSrlAx, file, f->nSystem, f->nAxis, &serial); rc != 0)
    return Engine(rc);
  // Numbers below 1 fail with a log entry, those above 32 get the range code further down.
  if (serial < 1) return Fail(__LINE__, ATS_ERR_FAILED, serial);
  const GainRecord* r = RecordOf(serial);
  if (r == nullptr) return kAxisOutOfRange;
  if (r->pp2 == 0) return kNoResult;
  st->dTunedGain = r->tuned;
  st->nPp2 = r->pp2;
  st->dPp1 = r->pp1;
  // A gain already set for the file is kept; the record fills in only a 0.
  if (f->nMsigGain == 0) f->nMsigGain = r->gain;
  return ATS_OK;
}

int atscGetGainTuningConfigure(std::int32_t serialAxis, char* flag) {
  if (flag == nullptr) return ATS_ERR_PARAM;
  const GainRecord* r = RecordOf(serialAxis);
  if (r == nullptr) return kAxisOutOfRange;
  *flag = r->pp2 != 0 ? 1 : 0;
  return ATS_OK;
}

// Writes 0 for a serial number out of range as well, unlike the two queries around it, which leave
// their output untouched on that error.
int atscGetLastMsigGain(std::int32_t serialAxis, std::int32_t* gain) {
  if (gain == nullptr) return ATS_ERR_PARAM;
  const GainRecord* r = RecordOf(serialAxis);
  *gain = r == nullptr ? 0 : r->gain;
  return r == nullptr ? kAxisOutOfRange : ATS_OK;
}

// An axis without a result reports level -1.
int atscGetLastMsigGainLevel(std::int32_t serialAxis, std::int16_t* level) {
  if (level == nullptr) return ATS_ERR_PARAM;
  const GainRecord* r = RecordOf(serialAxis);
  if (r == nullptr) return kAxisOutOfRange;
  *level = r->level;
  return ATS_OK;
}

int atscIsSameLevel(ATS_HANDLE file, std::int32_t system, std::int32_t axis, std::int16_t level) {
  std::int32_t serial = 0;
  // A failed conversion answers 0, the same as a different level.
  if (Nc(atsifCnvSysAxToAllSrlAx, file, system, axis, &serial) != 0) return 0;
  const GainRecord* r = RecordOf(serial);
  return r != nullptr && r->level == level ? 1 : 0;
}

void atscInitGainTuningAxisData(std::int32_t serialAxis) {
  // Numbers outside 1-32 are ignored without an error.
  if (GainRecord* r = RecordOf(serialAxis)) *r = GainRecord{};
}

void atscInitGainTuningData() { g_records.fill(GainRecord{}); }

// Drops the results of all axes, so atscGetGainTuningData answers kNoResult until an axis is
// searched again.
int atscInitPluginData() {
  atscInitGainTuningData();
  return ATS_OK;
}

}  // extern "C"
