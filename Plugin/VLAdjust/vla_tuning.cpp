/*
 * Runs a velocity loop adjustment as a stage machine over the record that Module() returns.
 * StartStage checks the settings, reads the start values and settles the excitation gain; after
 * that each RunStep call does the work of the current stage. A gain pass has two measuring stages
 * and one evaluating stage. The evaluation changes a filter or VGN1, then goes back to measure
 * again or on to the next pass. The passes steer each other through flags of the run record:
 * params_changed, phase_done, skip, cross_check and cross_reached.
 */
#include "vla_tuning.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ServoLink/Matrix.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "atsif/atsif_adjust.h"
#include "vla_params.h"

namespace vlaopt {

namespace {

constexpr std::uint32_t kRepeatPauseMs = 500;
constexpr int kLastNotch = static_cast<int>(kNotchTable.size()) - 1;
constexpr double kLowestNotch = 100, kHighestNotch = 2250;
constexpr double kCrossingMin = 20, kCrossingMax = 2250;
constexpr std::int32_t kNoCrossing = 60;
constexpr std::int32_t kWriteAtLimit = 78;
constexpr std::int32_t kNoGainMargin = 81;
constexpr std::int32_t kGainAboveZero = 80;

// The crossover target keys of the axis kinds 0..7.
constexpr const char* kCrossKeys[] = {
    "PeripheralAxis1CrossFreq", "PeripheralAxis2CrossFreq", "PeripheralAxis3CrossFreq", "StandardAxis1CrossFreq",
    "StandardAxis2CrossFreq",   "StandardAxis3CrossFreq",   "AccurateAxis1CrossFreq",   "AccurateAxis2CrossFreq"};
// A default of -1 leaves the kind without a crossover target, since CrossTargetReached ignores
// negative values.
constexpr double kCrossDefaults[] = {60, 80, -1, 60, 80, 100, 120, -1};

// Indexed by stage, so a new stage needs an entry here and a wider range check in PercentOf. Stage
// 1, entered after the last pass, gives 95 and stage 2 gives 100.
constexpr std::int32_t kPercents[] = {0, 95, 100, 20, 40, 40, 40, 50, 50, 50, 60,
                                      70, 70, 70, 80, 80, 80, 90, 90, 90, 0};

// The clamp lets BandOf step past either end of the table: entry -1 yields entry 0.
double Notch(int i) { return kNotchTable[static_cast<std::size_t>(std::clamp(i, 0, kLastNotch))]; }

// While has_cross is false the three values stay 0 and mean nothing, so test it before comparing
// them with the references.
struct Margins {
  double gain = 0;
  double phase = 0;
  double cross = 0;
  bool has_cross = false;
};

// The margins of the notch and gain-up pass.
std::int32_t NotchPassMargins(const Results& r, Margins* m) {
  // With a gain crossover both margins must exist as well; a missing one ends the evaluation with
  // an error instead of counting as 0.
  if (HasValue(r.cross) && ValueOf(r.cross) > 0) {
    m->cross = ValueOf(r.cross);
    m->has_cross = true;
    if (!HasValue(r.phase_margin)) return LogFailure(kSrcTuning, __LINE__, 1);
    m->phase = ValueOf(r.phase_margin);
    if (!HasValue(r.gain_margin)) return LogFailure(kSrcTuning, __LINE__, kNoGainMargin);
    m->gain = ValueOf(r.gain_margin);
    return 0;
  }
  // Without a crossover a phase margin would contradict the measurement, so its presence is an
  // error.
  if (HasValue(r.phase_margin)) return LogFailure(kSrcTuning, __LINE__, 1);
  const CMatrix* response = r.response;
  // Row 1 of the last column must not be above 0 here. Otherwise the pass would go on raising VGN1
  // on a response that never came down.
  if (response != nullptr && response->Row() >= 2 && response->Col() > 0 && (*response)[1][response->Col() - 1] > 0)
    return LogFailure(kSrcTuning, __LINE__, kGainAboveZero);
  return 0;
}

// Mode 1 takes a percentage of the upper limit, cut to an integer but at least 1: a limit of 150
// at 5 % gives 7, a limit of 10 gives 1 instead of 0. Other modes use the fixed step.
std::int32_t StepOf(bool increase) {
  const VlaModule& m = Module();
  if (m.settings.step_mode != 1) return increase ? m.settings.inc : m.settings.dec;
  const double pct = increase ? m.settings.inc_step_pct : m.settings.dec_step_pct;
  return std::max(1, static_cast<std::int32_t>(m.run.up_limit * pct / 100));
}

// cross_check keeps the target out of the first round of passes; it is set on entering stage 11.
bool CrossTargetReached(double cross) {
  const VlaModule& m = Module();
  return m.run.cross_check && m.settings.cross_target >= 0 && m.settings.cross_target <= cross;
}

// Back to the pass's first stage when it changed something and goes on,
// else on to the next pass.
void NextStage(std::int32_t rc, std::int32_t back, std::int32_t on) {
  RunVariables& run = Module().run;
  // Repeating makes sense only if the evaluation changed a parameter. An error, an unchanged
  // parameter, phase_done or skip each lead on to the next pass.
  if (rc == 0 && run.params_changed && !run.phase_done && !run.skip) {
    atscWrapSleep(kRepeatPauseMs);
    run.stage = back;
    return;
  }
  run.stage = on;
}

void EnterNotchPass() {
  RunVariables& run = Module().run;
  // Peripheral axes start directly at stage 11, so they bypass stages 4 to 10 and with them the
  // shallow notch.
  if (run.peripheral) {
    run.stage = 11;
    run.cross_check = true;
    return;
  }
  run.stage = 4;
}

int FirstFreeSlot() {
  const CurrentValues& c = Module().current;
  // Frequency 0 is what marks a slot as free; the lowest free one is taken.
  for (int k = 0; k < kSlotCount; ++k)
    if (c.frequency[static_cast<std::size_t>(k)] == 0) return k;
  return -1;
}

// A covering slot's depth moved by "NochDepthState".
std::int32_t DeepenFilter(ATS_HANDLE file, int slot) {
  RunVariables& run = Module().run;
  const std::int32_t change = SettingLong("NochDepthState", -1);
  const std::int32_t index = Module().current.depth[static_cast<std::size_t>(slot)];
  std::int32_t next = index;
  // The default change of -1 lowers the index, and NewFilterDepth gives lower indexes to taller
  // peaks. At the end of the range, 0 or 7, nothing more can be done for this peak and the pass
  // ends.
  if (change <= 0) {
    if (index == 0) {
      run.phase_done = true;
      return 0;
    }
    // A change larger than the room left stops at the end: index 1 with change -3 becomes 0.
    next = std::max(index + change, 0);
  } else {
    if (index > 6) {
      run.phase_done = true;
      return 0;
    }
    next = std::min(index + change, 7);
  }
  if (next == index) return 0;
  if (WriteDepth(file, slot, next) != 0) return LogFailure(kSrcTuning, __LINE__, 1);
  return 0;
}

std::int32_t PlaceFilter(ATS_HANDLE file, int slot, const Peak& peak) {
  const std::int32_t depth = NewFilterDepth(peak);
  // The depth goes first because a nonzero frequency makes the slot count as occupied; if the
  // depth write fails, the frequency is not touched. Adding 0.5 rounds the peak frequency, so
  // 850.6 becomes 851.
  if (WriteDepth(file, slot, depth) != 0) return LogFailure(kSrcTuning, __LINE__, 1);
  if (WriteFrequency(file, slot, static_cast<std::int32_t>(peak.frequency + 0.5)) != 0)
    return LogFailure(kSrcTuning, __LINE__, 1);
  return 0;
}

// One call makes at most one kind of change, a filter or VGN1, so that the next measurement shows
// its effect alone. A peak above the limit is treated first; the gain is raised only once no peak
// exceeds it.
std::int32_t NotchAndGainUpPass(ATS_HANDLE file) {
  VlaModule& m = Module();
  RunVariables& run = m.run;
  if (run.skip || !run.params_changed) return 0;
  Results r;
  if (const std::int32_t rc = TakeResults(file, true, &r); rc != 0) return rc;
  Margins margins;
  if (const std::int32_t rc = NotchPassMargins(r, &margins); rc != 0) return rc;
  const Peak peak = DominantPeak(r.peaks);
  int target = -1;
  bool covering = false;
  // A slot already covering the peak is preferred to a free one, which avoids spending two slots
  // on one resonance.
  for (int k = 0; k < kSlotCount && target < 0; ++k) {
    const double f = m.current.frequency[static_cast<std::size_t>(k)];
    if (f != 0 && Covers(f, peak.frequency, m.settings.table_range, m.settings.decide_coe)) {
      target = k;
      covering = true;
    }
  }
  // With no free slot, or when the single-filter band is already occupied, phase_done is set but
  // the function goes on: a peak within the limit still allows one last gain change.
  if (target < 0) {
    const int free = FirstFreeSlot();
    if (free < 0) {
      run.phase_done = true;
    } else if (InSingleFilterBand(BandOf(peak.frequency, 1).centre)) {
      run.phase_done = true;
    } else {
      target = free;
    }
  }
  if (peak.gain > m.settings.peak_limit) {
    if (target < 0) return 0;
    return covering ? DeepenFilter(file, target) : PlaceFilter(file, target, peak);
  }
  std::int32_t value = 0;
  // Without a crossover there are no margins to scale by, so VGN1 grows by the plain step.
  if (!margins.has_cross) {
    value = m.current.vgn1 + StepOf(true);
  } else if (margins.gain <= m.settings.gain_margin_ref || margins.phase <= m.settings.phase_margin_ref) {
    run.phase_done = true;
    return 0;
  } else if (CrossTargetReached(margins.cross)) {
    run.cross_reached = true;
    run.phase_done = true;
    return 0;
  } else {
    // Here the peak is within its limit and both margins exceed their references, so the least
    // term in GainStep cannot be negative.
    value = GainStep(peak.gain, margins.gain, margins.phase, true);
  }
  return ApplyVgn1(file, value);
}

std::int32_t GainStepUpPass(ATS_HANDLE file) {
  VlaModule& m = Module();
  if (m.run.skip) return 0;
  Results r = FetchResults(file);
  // Only a changed parameter calls for fresh results through TakeResults; otherwise the fetched
  // ones are judged.
  if (m.run.params_changed) {
    if (const std::int32_t rc = TakeResults(file, false, &r); rc != 0) return rc;
  }
  const Peak peak = DominantPeak(r.peaks);
  const double gm = ValueOf(r.gain_margin), pm = ValueOf(r.phase_margin);
  // All three comparisons are strict, so a value exactly on its limit ends the pass with VGN1
  // unchanged.
  if (peak.gain < m.settings.peak_limit && gm > m.settings.gain_margin_ref && pm > m.settings.phase_margin_ref) {
    if (CrossTargetReached(ValueOf(r.cross))) {
      m.run.phase_done = true;
      return 0;
    }
    return ApplyVgn1(file, GainStep(peak.gain, gm, pm, true));
  }
  m.run.phase_done = true;
  return 0;
}

std::int32_t GainStepDownPass(ATS_HANDLE file) {
  VlaModule& m = Module();
  Results r = FetchResults(file);
  if (m.run.params_changed) {
    if (const std::int32_t rc = TakeResults(file, false, &r); rc != 0) return rc;
  }
  const Peak peak = DominantPeak(r.peaks);
  const double gm = ValueOf(r.gain_margin), pm = ValueOf(r.phase_margin);
  // One violated limit is enough to lower VGN1. The pass ends as soon as none is violated, and
  // equality counts as kept.
  if (gm < m.settings.gain_margin_ref || pm < m.settings.phase_margin_ref || peak.gain > m.settings.peak_limit)
    return ApplyVgn1(file, GainStep(peak.gain, gm, pm, false));
  m.run.phase_done = true;
  return 0;
}

// The first usable phase crossing of -180 degrees of the response; 0 when none.
double PhaseCrossing(const CMatrix* response) {
  // Rows 0 and 2 are read as frequency and phase, so fewer than three rows cannot be searched.
  if (response == nullptr || response->Row() < 3) return 0;
  for (int i = 1; i < response->Col(); ++i) {
    const double before = (*response)[2][i - 1], after = (*response)[2][i];
    // Cutting to whole degrees counts anything above -181 and up to -180 as -180. A step from
    // -179.5 to -180.4 becomes -179 to -180 and qualifies.
    const int a = static_cast<int>(before), b = static_cast<int>(after);
    if (!((a <= -180 && b >= -180) || (a >= -180 && b <= -180))) continue;
    // Of the two columns the one nearer to -180 supplies the frequency; in that example it is the
    // later one, 0.4 against 0.5 degrees away.
    const double f = std::abs(after + 180) <= std::abs(before + 180) ? (*response)[0][i] : (*response)[0][i - 1];
    // A crossing outside the usable range does not end the search; a later one may still fit.
    if (f < kCrossingMin || f > kCrossingMax) continue;
    return f;
  }
  return 0;
}

std::int32_t ShallowNotchPass(ATS_HANDLE file) {
  VlaModule& m = Module();
  if (m.run.skip) return 0;
  if (const int rc = Calls().get_measure_info(file); rc != 0) return rc;
  const Results r = FetchResults(file);
  const double u = PhaseCrossing(r.response);
  if (u <= 0) return LogFailure(kSrcTuning, __LINE__, kNoCrossing);
  const double f = ShallowNotchFor(ShallowTarget(ValueOf(r.gain_margin), ValueOf(r.phase_margin), u));
  // Having no suitable frequency, an occupied single-filter band or no free slot is not an error:
  // the run continues without a shallow notch.
  if (f <= 0 || InSingleFilterBand(f)) return 0;
  const int slot = FirstFreeSlot();
  if (slot < 0) return 0;
  if (const std::int32_t rc = WriteDepth(file, slot, m.settings.depth); rc != 0) return rc;
  return WriteFrequency(file, slot, static_cast<std::int32_t>(f));
}

std::int32_t CheckSettings() {
  VlaModule& m = Module();
  VlaTuningSettings& s = m.settings;
  s.step_mode = SettingLong("VgnStepExecMode", 0);
  // The clamp keeps an unexpected axis kind inside the two tables of eight entries.
  const auto kind = static_cast<std::size_t>(std::clamp(m.run.axis_kind, 0, 7));
  s.cross_target = SettingReal(kCrossKeys[kind], kCrossDefaults[kind]);
  if (s.gain_margin_ref < 0 || s.phase_margin_ref < 0 || s.coef < 0 || s.inc < 0 || s.dec < 0 || m.run.up_limit < 0)
    return LogFailure(kSrcTuning, __LINE__, 1);
  if (s.peak_limit > 0) return LogFailure(kSrcTuning, __LINE__, 1);
  // Step percentages out of range fall back to 5 and 2, whereas the other checks refuse the run.
  if (s.inc_step_pct < 0 || s.inc_step_pct > 100) s.inc_step_pct = 5;
  if (s.dec_step_pct < 0 || s.dec_step_pct > 100) s.dec_step_pct = 2;
  if (s.shallow_limit > 70 || s.shallow_limit >= s.shallow_min) return LogFailure(kSrcTuning, __LINE__, 1);
  if (s.table_range > 25) return LogFailure(kSrcTuning, __LINE__, 1);
  if (s.decide_coe <= 0 || s.band_min <= 0 || s.band_max <= 0 || s.band_min > s.band_max)
    return LogFailure(kSrcTuning, __LINE__, 1);
  if (s.depth < 2 || s.depth > 7) return LogFailure(kSrcTuning, __LINE__, 1);
  return 0;
}

// Both axes of a synchronous pair start with the adjusted axis's values.
std::int32_t CopyToPartner(ATS_HANDLE file, const VlaPluginState& state) {
  const VlaParamSet& a = Module().saved_axis;
  // Writing stops at the first failure, and ReadStartValues then calls WriteSavedSets.
  auto put = [&](const char* name, std::int32_t v) {
    return WriteParam(file, state.partner_system, state.partner_axis, name, v);
  };
  std::int32_t rc = put("VGN1", a.vgn1);
  for (int k = 0; k < kSlotCount && rc == 0; ++k)
    rc = put(kSlots[static_cast<std::size_t>(k)].frequency, a.frequency[static_cast<std::size_t>(k)]);
  if (rc == 0) rc = put("SSF2", a.ssf2);
  if (rc == 0) rc = put("SSF6", a.ssf6);
  return rc;
}

std::int32_t ReadStartValues(ATS_HANDLE file, const VlaPluginState& state) {
  VlaModule& m = Module();
  std::int32_t rc = ReadSet(file, state.system, state.axis, &m.saved_axis);
  const VlaParamSet& a = m.saved_axis;
  m.current = CurrentValues{a.vgn1, a.frequency, a.ssf2, a.ssf6, a.depth};
  // Set so that the first evaluation does not return at once; NotchAndGainUpPass does nothing
  // while no parameter has changed.
  m.run.params_changed = true;
  if (rc != 0 || state.synchronous == 0) return rc;
  rc = ReadSet(file, state.partner_system, state.partner_axis, &m.saved_partner);
  if (rc == 0) rc = CopyToPartner(file, state);
  if (rc != 0) WriteSavedSets(file);
  return rc;
}

}  // namespace

// The centre is the table entry at or below f, and low and high lie range entries to either side.
// Frequencies outside the lowest and highest notch get a one-sided band that starts or ends at
// that limit.
NotchBand BandOf(double f, std::int32_t range) {
  if (f < kLowestNotch) return {kLowestNotch, kLowestNotch, Notch(range)};
  if (f >= kHighestNotch) return {Notch(kLastNotch - range), kHighestNotch, kHighestNotch};
  int i = 1;
  while (i < kLastNotch && Notch(i) <= f) ++i;
  return {Notch(i - 1 - range), Notch(i - 1), Notch(i - 1 + range)};
}

// The filter must pass two tests: lie within the band of table entries and within the ratio of the
// centre. With centre 1000 and ratio 1.25 the second test accepts 800 to 1250.
bool Covers(double filter, double peak, std::int32_t range, double ratio) {
  if (range <= 0) return false;
  const NotchBand b = BandOf(peak, range);
  return b.low <= filter && filter <= b.high && b.centre / ratio <= filter && filter <= b.centre * ratio;
}

// True only if the frequency and an existing slot both lie in the band. With the default limits
// 120 and 300 and a slot at 200, 250 gives true and 310 false. A NochBandNum below 1 turns the
// rule off.
bool InSingleFilterBand(double frequency) {
  if (SettingLong("NochBandNum", 1) < 1) return false;
  const auto low = static_cast<std::int32_t>(SettingReal("NochBandMin0", 120));
  const auto high = static_cast<std::int32_t>(SettingReal("NochBandMax0", 300));
  if (frequency < low || frequency > high) return false;
  for (const std::int32_t f : Module().current.frequency)
    if (f >= low && f <= high) return true;
  return false;
}

// Picks the highest gain among peaks strictly above both minimums; on a tie the first stays. If
// none qualifies, the result keeps the default gain of -100 and frequency 0, so callers need no
// separate empty case.
Peak DominantPeak(const CMatrix* peaks) {
  Peak best;
  if (peaks == nullptr || peaks->Row() < 3) return best;
  const double min_frequency = SettingReal("NochFilterMin", 300);
  const double min_height = SettingReal("NochPeakMin", 5);
  bool found = false;
  for (int j = 0; j < peaks->Col(); ++j) {
    const Peak p{(*peaks)[0][j], (*peaks)[1][j], (*peaks)[2][j]};
    if (p.frequency <= min_frequency || p.height <= min_height) continue;
    if (!found || p.gain > best.gain) best = p;
    found = true;
  }
  return best;
}

// Taller peaks get lower indexes, then the frequency band shifts the result. With default settings
// a height of 10 at 500 gives 2 and then 1.
std::int32_t NewFilterDepth(const Peak& peak) {
  const double h = peak.height;
  std::int32_t depth = h > 18 ? 0 : h > 12 ? 1 : h > 9 ? 2 : h > 6 ? 3 : h > 4 ? 4 : 5;
  // At most two bands, as the arrays below hold two entries each. The first matching band decides;
  // a peak of 899.5 lies between the default bands and gets no shift.
  const std::int32_t bands = std::min(SettingLong("NochBandDepthNum", 2), 2);
  const double low[] = {SettingReal("NochBandDepthMin0", 300), SettingReal("NochBandDepthMin1", 900)};
  const double high[] = {SettingReal("NochBandDepthMax0", 899), SettingReal("NochBandDepthMax1", 2250)};
  const std::int32_t change[] = {SettingLong("NochBandSetDepthState0", -1), SettingLong("NochBandSetDepthState1", 0)};
  for (int b = 0; b < bands; ++b) {
    if (peak.frequency < low[b] || peak.frequency > high[b]) continue;
    depth += change[b];
    break;
  }
  return std::clamp(depth, 0, 7);
}

double ShallowNotchFor(double target) {
  const VlaTuningSettings& s = Module().settings;
  if (target < s.shallow_limit) return 0;
  if (target >= 300) return 300;
  // Takes the first table value above the target that also reaches shallow_min, so the notch never
  // lies below the target here.
  for (const double v : kShallowNotchTable)
    if (v >= s.shallow_min && v > target) return v;
  return 0;
}

double ShallowTarget(double gain_margin, double phase_margin, double u) {
  const VlaTuningSettings& s = Module().settings;
  const double G = s.gain_margin_ref, P = s.phase_margin_ref;
  // The phase shortfall is corrected by a share of 90 degrees that grows with the gain margin: 0
  // dB adds nothing, 6 dB adds about 44.9.
  const double x = P - (phase_margin - (1 - std::pow(10.0, gain_margin / -20)) * 90);
  const double k1 = 0.0010161 * G * G - 0.000047057 * G * G * G - 0.0099505 * G + 0.016302;
  const double k2 = 0.0032099 * G * G * G - 0.067424 * G * G + 0.59776 * G - 0.61436;
  // The clamp keeps the notch between half and nine tenths of the crossover. References 6 and 30
  // with measured margins 6 and 40 give x of about 34.9 and a factor near 0.65, so u = 200 yields
  // about 129.
  return std::clamp(x * k1 + k2, 0.5, 0.9) * u;
}

// The scarcest of the three reserves sets the change. With coef 2, reserves of 5, 4 and 15 give
// 10, 8 and 30, so VGN1 100 and step 10 become 118. When decreasing, violated limits make the term
// negative and the step is subtracted on top.
std::int32_t GainStep(double peak_gain, double gain_margin, double phase_margin, bool increase) {
  const VlaModule& m = Module();
  const double c = m.settings.coef;
  const auto a = static_cast<std::int32_t>(c * (m.settings.peak_limit - peak_gain));
  const auto b = static_cast<std::int32_t>(c * (gain_margin - m.settings.gain_margin_ref));
  const auto d = static_cast<std::int32_t>(c * (phase_margin - m.settings.phase_margin_ref));
  const std::int32_t least = std::min({a, b, d});
  const std::int32_t step = StepOf(increase);
  return increase ? m.current.vgn1 + least + step : m.current.vgn1 + least - step;
}

std::int32_t ApplyVgn1(ATS_HANDLE file, std::int32_t value) {
  RunVariables& run = Module().run;
  // The floor is the larger of an absolute minimum and a share of base_gain: with defaults, 200
  // gives 60.
  const std::int32_t lowest = std::max(SettingLong("VELOCITYLOOPTUNING_VGN1_MIN", 10),
                                       run.base_gain * SettingLong("VELOCITYLOOPTUNING_VGN1_MIN%", 30) / 100);
  if (value > run.up_limit) {
    if (WriteVgn1(file, run.up_limit) != 0) return LogFailure(kSrcTuning, __LINE__, kWriteAtLimit);
    // Reaching past the upper limit also sets skip, which turns the later notch, gain-up and
    // shallow notch passes into no-ops.
    run.skip = true;
    run.phase_done = true;
    return 0;
  }
  if (value >= lowest) {
    if (WriteVgn1(file, value) != 0) return LogFailure(kSrcTuning, __LINE__, 1);
    return 0;
  }
  // A value under the floor is replaced by the floor and ends this pass, but without skip, so
  // later passes still run.
  if (WriteVgn1(file, lowest) != 0) return LogFailure(kSrcTuning, __LINE__, kWriteAtLimit);
  run.phase_done = true;
  return 0;
}

std::int32_t NotchAndGainUp(ATS_HANDLE file) {
  // The same evaluation serves both rounds; the stage tells which one and thereby where to repeat
  // and where to continue.
  const bool first = Module().run.stage == 6;
  const std::int32_t rc = NotchAndGainUpPass(file);
  NextStage(rc, first ? 4 : 11, first ? 7 : 14);
  return rc;
}

std::int32_t GainStepUp(ATS_HANDLE file) {
  const bool first = Module().run.stage == 9;
  const std::int32_t rc = GainStepUpPass(file);
  NextStage(rc, first ? 7 : 14, first ? 10 : 17);
  return rc;
}

std::int32_t ShallowNotch(ATS_HANDLE file) {
  const std::int32_t rc = ShallowNotchPass(file);
  RunVariables& run = Module().run;
  // The second round starts whatever the result was, and from here on the crossover target counts.
  run.stage = 11;
  run.cross_check = true;
  return rc;
}

std::int32_t GainStepDown(ATS_HANDLE file) {
  const std::int32_t rc = GainStepDownPass(file);
  // Stage 1 follows the last pass. RunStep has no case for it, so the caller must handle it.
  NextStage(rc, 17, 1);
  return rc;
}

std::int32_t StartStage(ATS_HANDLE file) {
  VlaModule& m = Module();
  RunVariables& run = m.run;
  VlaPluginState* state = StateOf(file);
  if (state == nullptr) return 2;
  if (CheckSettings() != 0) {
    run.stage = 1;
    return 1;
  }
  if (const std::int32_t rc = ReadStartValues(file, *state); rc != 0) {
    run.stage = 1;
    return rc;
  }
  // Flags left from an earlier run would suppress passes or end them early.
  run.skip = run.cross_reached = run.cross_check = false;
  char stored = 0;
  // A stored gain is considered only while no gain is set and the level matches; otherwise stage 3
  // searches for one.
  if (state->msig_gain == 0 && Calls().same_level(file, state->system, state->axis, state->level) == 1) {
    if (const int rc = Calls().gain_configure(run.serial, &stored); rc != 0) return rc;
  }
  if (stored == 0) {
    const int rc = Calls().gain_main(file);
    run.stage = 3;
    return rc;
  }
  if (const int rc = Calls().gain_data(file); rc != 0) return rc;
  if (const std::int32_t rc = atsifAtsStartAdjust(file); rc != 0) return atscConvertAtsifErr(rc);
  // Records the gain as settled, as stage 3 expects after a search, and the first measuring step
  // follows in the same call.
  state->tuning_state = 3;
  EnterNotchPass();
  return FirstMeasureStep(file);
}

std::int32_t RunStep(ATS_HANDLE file) {
  RunVariables& run = Module().run;
  switch (run.stage) {
    case 3: {
      const VlaPluginState* state = StateOf(file);
      // Once the gain is settled this call only switches the stage; measuring begins with the next
      // call.
      if (state != nullptr && state->tuning_state == 3) {
        EnterNotchPass();
        return 0;
      }
      return Calls().gain_sampled(file);
    }
    case 14:
      // The target was already met in the notch pass, so the second gain-up pass is left out and
      // the run goes on to lowering.
      if (run.cross_reached) {
        run.stage = 17;
        return 0;
      }
      return FirstMeasureStep(file);
    case 4:
    case 7:
    case 11:
    case 17:
      return FirstMeasureStep(file);
    case 5:
    case 8:
    case 12:
    case 15:
    case 18:
      return SecondMeasureStep(file);
    case 6:
    case 13:
      return NotchAndGainUp(file);
    case 9:
    case 16:
      return GainStepUp(file);
    case 10:
      return ShallowNotch(file);
    case 19:
      return GainStepDown(file);
    default:
      return LogFailure(kSrcTuning, __LINE__, 1);
  }
}

std::int32_t PercentOf(std::int32_t stage) {
  if (stage < 0 || stage > 20) return 0;
  return kPercents[stage];
}

}  // namespace vlaopt
