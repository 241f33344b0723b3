// The frequency-response measurement's state, its checks before an
// excitation, the timing values of its two phases, and the processing of a
// phase's sampled data into responses: band by band, each band filtered and
// thinned, identified and joined to the bands before it.

#include <cmath>
#include <cstring>
#include <vector>

#include "ServoLink/ServoLink.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_freq_rsps.h"
#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif_sampling.h"
#include "freq_rsps_internal.h"
#include "freq_rsps_filters.h"
#include "freq_rsps_math.h"
#include "freq_rsps_matrices.h"
#include "freq_rsps_ncif.h"

namespace tunecmn {
namespace {

constexpr int kDefaultSamplingNumber = 2048;
constexpr int kValuesPerRecord = 8;

// Default thinning factors of bands 1 to 3.
constexpr int kDecimation[3] = {1, 2, 4};

// DigitalFilter takes its coefficients as matrices, so the table row becomes a matrix of one row.
CMatrix RowOf(const double (&c)[kFilterTaps]) {
  CMatrix m(1, kFilterTaps);
  for (int i = 0; i < kFilterTaps; ++i) m[0][i] = c[i];
  return m;
}

// The rows filtered by the band's filter; the rows as they are for filter 0
// or when filtering fails.
CMatrix Filtered(const CServoLink& link, const CMatrix& rows, int filter) {
  // Filters count from 1 and the tables from 0, so filter 1 uses row 0. Any other index passes the
  // rows unchanged.
  if (filter < 1 || filter > 2) return rows;
  CMatrix b = RowOf(kFilterB[filter - 1]), a = RowOf(kFilterA[filter - 1]);
  CMatrix out(1, 1);
  // A result of another shape is dropped as well, since the steps after this one count on the same
  // rows and columns.
  if (link.DigitalFilter(&out, &b, &a, rows) != 0 || out.Row() != rows.Row() || out.Col() != rows.Col()) return rows;
  return out;
}

// Every n-th column from the first.
CMatrix Thinned(const CMatrix& rows, int n) {
  if (n <= 1) return rows;
  // Rounded up so that a last incomplete group still gives its first column: 5 columns with n = 2
  // give 3, taken from columns 0, 2 and 4.
  const int cols = (rows.Col() + n - 1) / n;
  CMatrix out(rows.Row(), cols);
  for (int r = 0; r < rows.Row(); ++r)
    for (int k = 0; k < cols; ++k) out[r][k] = rows[r][k * n];
  return out;
}

// The response of one set of rows over the phase's bands, joined band by
// band. `valid` false when band 1 lies below the band's lower limit. An
// engine code.
std::int32_t BandResponses(const CServoLink& link, const MeasureState& st, const PhaseSetting& ph,
                           const CMatrix& rows, CMatrix* joined, bool* valid) {
  // The file gives its period in ms; the band limits and the identification
  // count in seconds.
  const double t = ph.dSamplingValue / 1000;
  *valid = false;
  bool have = false;
  for (int b = 0; b < 3; ++b) {
    const int n = ph.anDecimation[b];
    // Half the sampling rate left after thinning must lie above the lower band limit, or the band
    // is skipped. With t = 0.001 and n = 4 that is 125 Hz, enough for the default limit of 10.
    // Written as a negation so that NaN is skipped too.
    if (n < 1 || t <= 0 || !(0.5 / (n * t) > st.stSettings.dBandMin)) continue;
    const CMatrix data = Thinned(Filtered(link, rows, ph.anFilter[b]), n);
    CMatrix response(1, 1);
    // The identification is given the period of the thinned data, n * t, not that of the file.
    const int rc = link.CalculateFrequencyResponse(&response, data, st.stSettings.dBandMin, st.stSettings.dBandMax,
                                                   n * t, ph.anArxA[b], ph.anArxB[b]);
    if (rc != 0) {
      atscLog(__FILE__, __LINE__,
              "atscFrsData.cpp(%ld): dFrequencyBandMin(%f), dFrequencyBandMax(%f), dActSamplingTime(%f), lArx(%d), "
              "lArs(%d)\n",
              static_cast<long>(__LINE__), st.stSettings.dBandMin, st.stSettings.dBandMax, n * t, ph.anArxA[b],
              ph.anArxB[b]);
      atscLog(__FILE__, __LINE__, "atscFrsData.cpp(%ld): lError(%d)\n", static_cast<long>(__LINE__), rc);
      // A failed identification in any band ends the whole phase, even when earlier bands are
      // already joined.
      return kDataInvalid;
    }
    // Band 1 starts the curve, and band b + 1 is spliced on with record b - 1. If band 1 was
    // skipped, later bands are still identified but have nothing to join, so `valid` stays false.
    // A later response without three rows or without columns is left out and the curve so far is
    // kept.
    if (b == 0) {
      *joined = response;
      *valid = have = true;
    } else if (have && response.Row() == 3 && response.Col() > 0) {
      *joined = SpliceResponses(link, *joined, response, ph.astSplice[b - 1]);
    }
  }
  return ATS_OK;
}

// The channels of an axis have `records` values each; the partner's rows stay empty for a single
// axis. The period is in ms.
struct SampledRows {
  std::vector<double> row[2][2];  // [axis][channel]
  std::int32_t records = 0;
  double period = 0;
};

// Reads the NC's sampling file of the phase: the first two values of each
// record for the axis and, for a pair, the next two for the partner (the
// other way round when the partner leads). An engine code.
std::int32_t ReadSampling(ATS_HANDLE file, const PluginFields& f, std::int32_t asked, SampledRows* out) {
  std::int32_t smp = -1;
  if (const std::int32_t rc = Nc(atsifOpenSmpFile, file, &smp); rc != 0) return Engine(rc);
  AtsifSmpFileStat stat = {};
  std::int32_t rc = Nc(atsifStatSmpFile, file, 0, &stat);
  const bool pair = IsPair(f);
  // Offsets of each axis's two values in a record: in mode 2 the partner comes first, so the axis
  // itself is read from values 2 and 3.
  const int own = f.bTandemMode == 2 ? 2 : 0, partner = f.bTandemMode == 2 ? 0 : 2;
  while (rc == 0) {
    double v[kValuesPerRecord] = {};
    std::int32_t count = 0;
    rc = Nc(atsifReadSmpFileDouble, file, smp, v, kValuesPerRecord, &count);
    // A count of 0 marks the end of the file. An error leaves the loop the same way and is
    // answered after the file is closed.
    if (rc != 0 || count == 0) break;
    // Tested before storing: with 2048 asked for, a 2049th record makes the data invalid, while
    // fewer records are accepted.
    if (out->records >= asked || count < (pair ? 4 : 2)) {
      // More records than the excitation asked for, or records without the
      // channels it sampled: not this measurement's data.
      atscErrorCheckLog(__FILE__, __LINE__, static_cast<std::uint32_t>(out->records));
      Nc(atsifCloseSmpFile, file, smp);
      return kDataInvalid;
    }
    for (int c = 0; c < 2; ++c) {
      out->row[0][c].push_back(v[own + c]);
      if (pair) out->row[1][c].push_back(v[partner + c]);
    }
    ++out->records;
  }
  Nc(atsifCloseSmpFile, file, smp);
  if (rc != 0) return Engine(rc);
  out->period = stat.dPeriod;
  return ATS_OK;
}

// The speed rows that the NC gives in its own unit kind 5, turned into the
// engine's with the ball-screw pitch of the first axis. An engine code.
std::int32_t ConvertUnits(ATS_HANDLE file, const MeasureState& st, SampledRows* rows) {
  for (int c = 0; c < 2; ++c) {
    const std::int32_t address = st.anSmpAddress[c];
    if ((address != 16 && address != 17) || st.anUnitKind[c] != 5) continue;
    std::int32_t pitch = 0;
    // The pitch is the divisor below, so 0 is refused along with a failed read.
    if (Nc(atsifGetSVParam, file, 1, 1, "PIT", &pitch) != 0 || pitch == 0) return ATS_ERR_FAILED;
    // The factor comes to 2000 * pi / pitch, so a pitch of 10000 turns 1 into about 0.628. The
    // partner's rows are scaled with the same pitch.
    for (auto& axis : rows->row)
      for (double& x : axis[c]) x = x * 3.14159265358979323846 / 30 * 60 * 1000 / pitch;
  }
  return ATS_OK;
}

// With `difference` the first row is channel 0 minus channel 1, otherwise channel 0 itself; the
// second row is channel 1 both times. The difference form leads to the response that JoinPhases
// takes as the open loop.
CMatrix RowsOf(const std::vector<double> (&row)[2], bool difference) {
  const int n = static_cast<int>(row[0].size());
  CMatrix m(2, n);
  for (int j = 0; j < n; ++j) {
    const double a = row[0][static_cast<std::size_t>(j)], b = row[1][static_cast<std::size_t>(j)];
    m[0][j] = difference ? a - b : a;
    m[1][j] = b;
  }
  return m;
}

}  // namespace

double FreqRspsReal(const char* key, double fallback) {
  double v = fallback;
  // An answer of 0 from the settings read means failure, and then whatever was written to v is
  // ignored.
  if (atscGetInitDoubleValue(kFreqRspsSection, key, &v, fallback) == 0) return fallback;
  return v;
}

std::int32_t FreqRspsLong(const char* key, std::int32_t fallback) {
  std::int32_t v = fallback;
  if (atscGetInitLongValue(kFreqRspsSection, key, &v, fallback) == 0) return fallback;
  return v;
}

std::int32_t SamplingNumber() {
  const std::int32_t n = FreqRspsLong("SamplingNumber", kDefaultSamplingNumber);
  return n >= 1 && n <= 65535 ? n : kDefaultSamplingNumber;
}

// Works only after atscInitializeVariable has set nValid and created the matrices. The sampled
// rows are converted, checked for enough movement and stored, then identified twice for each axis:
// from the difference rows for the response that is joined later, and from the rows as read for
// phaseRaw.
std::int32_t ProcessPhase(ATS_HANDLE file, int phase) {
  PluginFields* f = FieldsOf(file);
  MeasureState* st = StateOf(file);
  FileMatrices* m = MatricesOf(file, false);
  if (f == nullptr || st == nullptr || m == nullptr || st->nValid != 1 || phase < 1 || phase > 2)
    return ATS_ERR_HANDLE;
  PhaseSetting& ph = st->astPhase[phase - 1];
  SampledRows rows;
  if (const std::int32_t rc = ReadSampling(file, *f, ph.nNumOfData, &rows); rc != 0) return rc;
  ph.nRecords = rows.records;
  // Must be stored before the bands are worked on, as BandResponses takes its period from here.
  ph.dSamplingValue = rows.period;
  // A parameter that cannot be read becomes 0 and does not stop the measurement.
  for (int i = 0; i < 8; ++i)
    if (Nc(atsifGetSVParam, file, f->nSystem, f->nAxis, kResultServoParams[i], &st->anServo[i]) != 0)
      st->anServo[i] = 0;
  if (rows.records == 0) {
    atscLog(__FILE__, __LINE__, "atscFrsData.cpp(%ld): lSamplingNo(%d)\n", static_cast<long>(__LINE__), rows.records);
    return kAmplitudeTooSmall;
  }
  // Comes before the amplitude check, so that dMinAmplitude is compared with converted values.
  if (const std::int32_t rc = ConvertUnits(file, *st, &rows); rc != 0) return rc;
  const CServoLink link;
  for (int a = 0; a < (IsPair(*f) ? 2 : 1); ++a) {
    AxisMatrices& am = m->axis[static_cast<std::size_t>(a)];
    const CMatrix read = RowsOf(rows.row[a], false);
    const double high = read.GetMax(1), low = read.GetMin(1);
    // A swing just equal to the minimum is refused too, and the negated test also catches NaN.
    if (!(high - low > ph.dMinAmplitude)) {
      atscLog(__FILE__, __LINE__, "atscFrsData.cpp(%ld): dMinAmplitude(%f), dAmp(%f), dMaxValue(%f), dMinValue(%f)\n",
              static_cast<long>(__LINE__), ph.dMinAmplitude, high - low, high, low);
      return kAmplitudeTooSmall;
    }
    am.data[static_cast<std::size_t>(phase - 1)] = read;
    bool valid = false, raw_valid = false;
    CMatrix response(0, 0), raw(0, 0);
    if (const std::int32_t rc = BandResponses(link, *st, ph, RowsOf(rows.row[a], true), &response, &valid); rc != 0)
      return rc;
    if (const std::int32_t rc = BandResponses(link, *st, ph, read, &raw, &raw_valid); rc != 0) return rc;
    am.phase[static_cast<std::size_t>(phase - 1)] = response;
    am.phaseRaw[static_cast<std::size_t>(phase - 1)] = raw;
    // Recorded as a flag and not as an error: JoinPhases then refuses the axis if this is phase 1,
    // and does without the curve if it is phase 2.
    st->abPhaseValid[phase - 1][a] = valid ? 1 : 0;
  }
  return ATS_OK;
}

// Needs ProcessPhase to have run for the phases first, since it works only on the responses and
// validity flags stored there.
std::int32_t JoinPhases(ATS_HANDLE file) {
  const PluginFields* f = FieldsOf(file);
  MeasureState* st = StateOf(file);
  FileMatrices* m = MatricesOf(file, false);
  if (f == nullptr || st == nullptr || m == nullptr || st->nValid != 1) return ATS_ERR_HANDLE;
  const CServoLink link;
  for (int a = 0; a < (IsPair(*f) ? 2 : 1); ++a) {
    AxisMatrices& am = m->axis[static_cast<std::size_t>(a)];
    // Phase 1 is the base of the curve and cannot be missing; phase 2 only extends it.
    if (st->abPhaseValid[0][a] != 1) return kDataInvalid;
    CMatrix open = am.phase[0];
    if (st->nPhases >= 2 && st->abPhaseValid[1][a] == 1) open = SpliceResponses(link, am.phase[0], am.phase[1], st->stPhaseSplice);
    // The closed loop is derived from the joined curve before any phase is normalised; each of the
    // two curves is then normalised by itself.
    CMatrix closed = ClosedLoopOf(open);
    NormalisePhase(&open);
    NormalisePhase(&closed);
    am.open = open;
    am.closed = closed;
  }
  return ATS_OK;
}

}  // namespace tunecmn

using namespace tunecmn;

extern "C" {

// The size of the whole reserved part, which atscInitializeVariable clears. MeasureState may be
// smaller but never larger, as its static_assert ensures.
int atscGetPluginDataSize() { return kMeasureStateSize; }

// Answers 1 or 0, not an engine code. The memset clears nValid and only the last step sets it, so
// after an early failure ProcessPhase and JoinPhases answer ATS_ERR_HANDLE instead of using
// half-set values.
int atscInitializeVariable(ATS_HANDLE file) {
  PluginFields* f = FieldsOf(file);
  MeasureState* st = StateOf(file);
  if (f == nullptr || st == nullptr) return 0;
  std::memset(st, 0, kMeasureStateSize);
  f->nMsigGain = 0;
  f->nLevel = 1;
  f->nProgressWidth = 0;
  f->nMeasureState = 0;
  f->nTuningState = 0;
  // Saved servo parameters not yet written back stay saved, so that the
  // plug-in's close still restores them.
  f->nPartnerSystem = -1;
  f->nPartnerAxis = -1;
  f->bTandemMode = 0;
  f->bCleared86 = 0;
  f->bTandemChecked = 0;
  f->nCleared88 = 0;
  f->bReadState = 0;
  f->nNextRow = 0;
  f->nOutSize = 0;
  std::memset(f->szText, 0, sizeof f->szText);
  // Creates the matrices when needed; ProcessPhase, JoinPhases and atscGetMatrixData only look
  // them up.
  if (MatricesOf(file, true) == nullptr) return 0;
  // These two addresses are the ones ConvertUnits recognises. The unit kinds stay 0 from the
  // memset, so nothing is converted until one is set to 5.
  st->anSmpAddress[0] = 17;
  st->anSmpAddress[1] = 16;
  st->nPhases = 2;
  // Read once, so that both phases ask for the same number of records.
  const std::int32_t data = SamplingNumber();
  for (int p = 0; p < 2; ++p) {
    PhaseSetting& ph = st->astPhase[p];
    ph.nRegNum = 11;
    ph.nInitRegState = 1;
    // The exponent 3 of phase 2 goes with its base value in atscSetFreqParams, which is an eighth
    // (2 to the power of 3) of phase 1's.
    ph.nGenTimeExp = ph.nSmpTimeExp = p == 0 ? 0 : 3;
    ph.nAddPos = 1;
    ph.nNumOfData = data;
    for (int b = 0; b < 3; ++b) {
      ph.anArxA[b] = ph.anArxB[b] = 20;
      ph.anDecimation[b] = kDecimation[b];
      // The filter index follows the thinning factor: band 1 is unfiltered at 1, band 2 has filter
      // 1 at 2, band 3 has filter 2 at 4.
      ph.anFilter[b] = b;
    }
    // Only the exponents are set here. The cross-over and limits stay 0 until atscSetFreqParams
    // fills them, so it has to run before a phase is processed.
    for (SpliceRecord& s : ph.astSplice) s.dLowerExp = s.dUpperExp = 0.5;
  }
  st->stPhaseSplice.dLowerExp = st->stPhaseSplice.dUpperExp = 0.5;
  st->stSettings.dBandMin = FreqRspsReal("FrequencyBandMin", 10);
  st->stSettings.dBandMax = FreqRspsReal("FrequencyBandMax", 2250);
  st->stSettings.dVibrationCheck = FreqRspsReal("VibrationCheckValue", 4);
  st->nValid = 1;
  return 1;
}

void atscDeleteFreqRspsMatrixData(ATS_HANDLE file) { DeleteMatrices(file); }

// The checks run in a fixed order and the first refusal is answered with its own code. A failed NC
// call ends them too, with the code that Engine makes of it.
int atscPreCheckMeasureStart(ATS_HANDLE file) {
  PluginFields* f = FieldsOf(file);
  if (f == nullptr) return ATS_ERR_HANDLE;
  const std::int32_t s = f->nSystem, a = f->nAxis;
  std::int32_t door = 0;
  if (const std::int32_t rc = Nc(atsifGetDoorOpenState, file, &door); rc != 0) return Engine(rc);
  if (door == 1) return 55;
  // The ready flag is the first character of the NC's answer (a byte 0 or 1).
  char ready = 0;
  // The last argument of these info calls goes with the type of the variable: 0 for a char, 1 for
  // 16 bits, 2 for 32 bits, 3 for a double, 4 for text. Change both together.
  if (const std::int32_t rc = Nc(atsifGetNcInfo, file, 0, 5, &ready, 0); rc != 0) return Engine(rc);
  if (ready == 0 || ready == '0') return 38;
  std::int32_t own = 0;
  if (const std::int32_t rc = Nc(atsifGetNcInfo, file, s, 12, &own, 2); rc != 0) return Engine(rc);
  // Only when this value is not 1 is the NC asked whether tuning may run.
  if (own != 1) {
    std::int32_t refused = 0;
    if (const std::int32_t rc = Nc(atsifChkTuningExecReady, file, s, &refused); rc != 0) return Engine(rc);
    if (refused != 0) return 17;
  }
  std::int16_t support = 0;
  if (const std::int32_t rc = Nc(atsifGetSupportStatus, file, 4, &support); rc != 0) return Engine(rc);
  // Item 6 is asked for only where the NC reports support for it.
  if (support == 1) {
    std::int16_t refused = 0;
    if (const std::int32_t rc = Nc(atsifGetSVInfo, file, s, a, 6, &refused, 1); rc != 0) return Engine(rc);
    if (refused == 1) return 37;
  }
  std::int32_t refused = 0;
  if (const std::int32_t rc = Nc(atsifGetSVInfo, file, s, a, 7, &refused, 2); rc != 0) return Engine(rc);
  if (refused == 1) return 19;
  std::int32_t busy = 0;
  if (const std::int32_t rc = Nc(atsifGetNcInfo, file, s, 8, &busy, 2); rc != 0) return Engine(rc);
  if (busy != 0) return 18;
  std::int16_t alarm = 0;
  if (const std::int32_t rc = Nc(atsifGetNCAlarmState, file, s, &alarm); rc != 0) return Engine(rc);
  if (alarm == 1) return 56;
  if (alarm == 2) return 57;
  // A single axis is finished here. For a pair, a passed comparison is remembered and not repeated
  // until atscInitializeVariable clears the flag; a mismatch leaves it 0, so the next call
  // compares again.
  if (!IsPair(*f) || f->bTandemChecked == 1) return ATS_OK;
  // Both drives of a tandem pair must be alike.
  for (const std::int32_t item : {103, 104}) {
    char mine[32] = {}, partner[32] = {};
    if (const std::int32_t rc = Nc(atsifGetSVInfo, file, s, a, item, mine, 4); rc != 0) return Engine(rc);
    if (const std::int32_t rc = Nc(atsifGetSVInfo, file, f->nPartnerSystem, f->nPartnerAxis, item, partner, 4); rc != 0)
      return Engine(rc);
    // Bounded by the buffer size, so the comparison stays inside both arrays even if an answer
    // fills all 32 bytes.
    if (std::strncmp(mine, partner, sizeof mine) != 0) {
      f->bTandemChecked = 0;
      return 64;
    }
  }
  f->bTandemChecked = 1;
  return ATS_OK;
}

// Derives the cross-over frequencies of every splice from one drive value. Answers 1 or 0, not an
// engine code.
int atscSetFreqParams(ATS_HANDLE file) {
  const PluginFields* f = FieldsOf(file);
  MeasureState* st = StateOf(file);
  if (f == nullptr || st == nullptr) return 0;
  double v = 0;
  // Zero, negative and NaN values are all refused, because the base value is inverted below.
  if (Nc(atsifGetSVDrvInfo, file, f->nSystem, f->nAxis, 1, &v, 3) != 0 || !(v > 0)) return 0;
  const double w = v / 8;
  for (int p = 0; p < 2; ++p) {
    PhaseSetting& ph = st->astPhase[p];
    const double b = p == 0 ? v : w;
    ph.nGenTimeExp = ph.nSmpTimeExp = p == 0 ? 0 : 3;
    ph.dBase = b;
    ph.dBaseInverse = 1 / b;
    // Each splice blends from half to twice its cross-over. With v = 8000, phase 1 joins bands 1
    // and 2 at 500 (250 to 1000) and band 3 at 250 (125 to 500); phase 2 works from 1000 and has
    // an eighth of these values.
    ph.astSplice[0] = {b / 16, b / 32, b / 8, 0.5, 0.5};
    ph.astSplice[1] = {b / 32, b / 64, b / 16, 0.5, 0.5};
  }
  // With v = 8000, w is 1000 and the two phases join at 125, blended from 62.5 to 250.
  st->stPhaseSplice = {w / 8, w / 16, w / 4, 0.5, 0.5};
  return 1;
}

// Gives a pointer into the stored matrices of the file's own axis, not a copy, so the caller must
// not free it. The partner's matrices are not reachable here. Null for an unknown kind or when the
// file has no matrices.
CMatrix* atscGetMatrixData(ATS_HANDLE file, int kind) {
  FileMatrices* m = MatricesOf(file, false);
  if (m == nullptr) return nullptr;
  AxisMatrices& a = m->axis[0];
  switch (kind) {
    case kAtscMatrixOpenLoop: return &a.open;
    case kAtscMatrixClosedLoop: return &a.closed;
    case kAtscMatrixVibPeaks: return &a.vib;
    case kAtscMatrixAntiVibPeaks: return &a.antiVib;
    case kAtscMatrixGainMargin: return &a.gainMargin;
    case kAtscMatrixPhaseMargin: return &a.phaseMargin;
    case kAtscMatrixCrossOver: return &a.crossOver;
    default: return nullptr;
  }
}

}  // extern "C"
