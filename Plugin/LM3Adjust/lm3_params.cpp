/*
 * Moves parameter values between the NC, the saved copy in Module and the fit. SaveParams has to
 * run first: the write-back and CompensationOff loop over what it saved, and the journal takes its
 * restore values from there. ParameterValues turns the fit into limited integers that WriteResults
 * sends out, while StepLmc1 and EvaluateSpread try LMC1 values around that base, pass by pass.
 * Changes to the NC go through Write.
 */
#include "lm3_params.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "atsCommon/atsc_run_journal.h"
#include "atsif/atsif.h"
#include "lm3_module.h"

namespace lm3opt {

namespace {

constexpr std::int32_t kSsf1Kept = 0xFCFF;  // bits 0-7 and 10-15
constexpr std::int32_t kSsf5Kept = 0xFFFC;  // bits 2-15
constexpr std::int32_t kType3Bit = 1 << 1;

// The refinement's offsets of LMC1 for passes 0..4.
constexpr std::int32_t kPassOffset[] = {0, 1, -1, 2, -2};

constexpr std::int32_t kNotJournaled = 1;

// The value a target's parameter had before the run: the saved one, else
// the NC's own.
std::int32_t ValueBefore(ATS_HANDLE file, const AxisRef& a, const char* name) {
  const Module& m = Lm3Module();
  for (int t = 0; t < m.saved_count; ++t) {
    if (m.saved_axis[t].system != a.system || m.saved_axis[t].axis != a.axis) continue;
    for (int p = 0; p < kParams; ++p)
      if (std::strcmp(kParamNames[p], name) == 0) return m.saved[t][p];
  }
  std::int32_t now = 0;
  atsifGetSVParam(file, a.system, a.axis, name, &now);
  return now;
}

// Every write is journaled first, so that a killed run's values are put
// back by the next engine start on the NC.
std::int32_t Write(ATS_HANDLE file, const AxisRef& a, const char* name, std::int32_t value) {
  if (!tunecmn::JournalParamWrite(file, a.system, a.axis, name, ValueBefore(file, a, name), value))
    return kNotJournaled;
  return Converted(atsifSetSVParam(file, a.system, a.axis, name, value));
}

std::int32_t Truncated(double v) {
  // The negated test also catches NaN, which becomes INT32_MAX. The cast below drops the fraction,
  // so 12.9 becomes 12 and -12.9 becomes -12.
  if (!(std::fabs(v) < 2147483647.0)) return v < 0 ? INT32_MIN : INT32_MAX;
  return static_cast<std::int32_t>(v);
}

std::int32_t Limited(ATS_HANDLE file, const char* name, double v, std::int32_t* out) {
  std::int32_t low = 0, high = 0, format = 0;
  if (const std::int32_t code = atsifGetSVLimit(file, name, &low, &high, &format); code != 0)
    return Converted(code);
  const std::int32_t t = Truncated(v);
  *out = t < low ? low : t > high ? high : t;
  return 0;
}

}  // namespace

std::int32_t SaveParams(ATS_HANDLE file, Lm3PluginState& state) {
  Module& m = Lm3Module();
  AxisRef targets[kMaxTargets];
  const int count = Targets(state, targets);
  // Filled completely before Module is touched, so that a failed read leaves the earlier saved
  // values whole.
  std::int32_t values[kMaxTargets][kParams] = {};
  for (int t = 0; t < count; ++t)
    for (int p = 0; p < kParams; ++p)
      if (const std::int32_t code =
              atsifGetSVParam(file, targets[t].system, targets[t].axis, kParamNames[p], &values[t][p]);
          code != 0)
        return Converted(code);
  for (int t = 0; t < count; ++t) {
    m.saved_axis[t] = targets[t];
    for (int p = 0; p < kParams; ++p) m.saved[t][p] = values[t][p];
  }
  m.saved_count = count;
  state.saved = 1;
  return 0;
}

std::int32_t WriteBackParams(ATS_HANDLE file, const Lm3PluginState& state) {
  if (state.saved != 1) return 0;
  const Module& m = Lm3Module();
  bool failed = false;
  for (int t = 0; t < m.saved_count; ++t)
    for (int p = 0; p < kParams; ++p) failed |= Write(file, m.saved_axis[t], kParamNames[p], m.saved[t][p]) != 0;
  if (failed) return 1;
  // Reached after a complete write-back; after a failure the journal entries stay, so the
  // originals can still be put back.
  tunecmn::ForgetParamWrites(file);
  return 0;
}

std::int32_t CompensationOff(ATS_HANDLE file, const Lm3PluginState& /*state*/) {
  const Module& m = Lm3Module();
  for (int t = 0; t < m.saved_count; ++t) {
    // A partner gets the values of its axis.
    const int q = m.saved_axis[t].owner;
    // Slots 0 and 1 hold axis 1 and axis 2, so the owner indexes `saved` directly. Masking the
    // saved value instead of the current one gives the same result on a repeated call: 0x0312
    // becomes 0x0012.
    if (const std::int32_t code = Write(file, m.saved_axis[t], "SSF1", m.saved[q][kSsf1] & kSsf1Kept); code != 0)
      return code;
    if (const std::int32_t code = Write(file, m.saved_axis[t], "SSF5", m.saved[q][kSsf5] & kSsf5Kept); code != 0)
      return code;
  }
  return 0;
}

std::int32_t ReadResults(ATS_HANDLE file, Lm3PluginState& state) {
  for (int q = 0; q < kAxes; ++q)
    for (int p = 0; p < kParams; ++p)
      if (const std::int32_t code =
              atsifGetSVParam(file, state.system[q], state.axis[q], kParamNames[p], &state.results[q][p]);
          code != 0)
        return Converted(code);
  return 0;
}

std::int32_t ParameterValues(ATS_HANDLE file) {
  Module& m = Lm3Module();
  std::int32_t low = 0, high = 0, format = 0;
  if (const std::int32_t code = atsifGetSVLimit(file, "LMC1", &low, &high, &format); code != 0)
    return Converted(code);
  m.lmc1_min = low, m.lmc1_max = high;
  for (int q = 0; q < kAxes; ++q) {
    const SimplexResult& best = m.fit.best[q];
    // The model steps from -|c| to +|c|, hence the factor 2 for LMC1: a third parameter of -40.7
    // gives 81.4, stored as 81 if the limits allow. A first parameter of 2005000 gives 200.5,
    // stored as 200.
    const double wanted[4] = {2 * std::fabs(best.point[2]), std::fabs(best.point[0]) * 0.0001,
                              std::fabs(best.point[1]) * 0.1, m.fit.coefficient[q][2]};
    static constexpr const char* kNames[4] = {"LMC1", "LMCk", "LMCc", "TOF"};
    for (int k = 0; k < 4; ++k)
      if (const std::int32_t code = Limited(file, kNames[k], wanted[k], &m.value[q][k]); code != 0) return code;
    m.base_lmc1[q] = m.tried_lmc1[q] = m.value[q][0];
  }
  return 0;
}

std::int32_t WriteResults(ATS_HANDLE file, const Lm3PluginState& state) {
  Module& m = Lm3Module();
  AxisRef targets[kMaxTargets];
  const int count = Targets(state, targets);
  for (int t = 0; t < count; ++t) {
    const AxisRef& a = targets[t];
    const std::int32_t* v = m.value[a.owner];
    std::int32_t ssf5 = 0;
    if (const std::int32_t code = atsifGetSVParam(file, a.system, a.axis, "SSF5", &ssf5); code != 0)
      return Converted(code);
    for (int k = 0; k < 3; ++k)
      if (const std::int32_t code = Write(file, a, kParamNames[kLmc1 + k], v[k]); code != 0) return code;
    if (state.write_tof == 1) {
      if (const std::int32_t code = Write(file, a, "TOF", v[3]); code != 0) return code;
    }
    // Comes last, so that the compensation is switched on with its values already in place. The
    // target's own SSF5 was read above, which keeps its other bits.
    if (const std::int32_t code = Write(file, a, "SSF5", ssf5 | kType3Bit); code != 0) return code;
  }
  return 0;
}

// A base of 100 gives 100, 101, 99, 102 and 98. At a limit a pass can repeat a value, and a pass
// outside 0..4 takes the nearest end of the table.
std::int32_t PassLmc1(std::int32_t base, int pass, std::int32_t low, std::int32_t high) {
  const std::int32_t v = base + kPassOffset[pass < 0 ? 0 : pass > 4 ? 4 : pass];
  return v < low ? low : v > high ? high : v;
}

std::int32_t StepLmc1(ATS_HANDLE file, const Lm3PluginState& state) {
  Module& m = Lm3Module();
  // Steps from the base, not from the last value tried, so the offsets do not add up.
  // EvaluateSpread later credits the measured spread to tried_lmc1.
  for (int q = 0; q < kAxes; ++q) m.tried_lmc1[q] = PassLmc1(m.base_lmc1[q], state.pass, m.lmc1_min, m.lmc1_max);
  AxisRef targets[kMaxTargets];
  const int count = Targets(state, targets);
  for (int t = 0; t < count; ++t)
    if (const std::int32_t code = Write(file, targets[t], "LMC1", m.tried_lmc1[targets[t].owner]); code != 0)
      return code;
  return 0;
}

void EvaluateSpread(const Lm3PluginState& state) {
  Module& m = Lm3Module();
  for (int q = 0; q < kAxes; ++q) {
    const double spread = RadiusSpread(m.fit, q);
    // Pass 0 sets the mark, and a later tie keeps the earlier LMC1. The axes are judged
    // separately, so they may settle on different passes.
    if (state.pass == 0 || spread < m.best_spread[q]) {
      m.best_spread[q] = spread;
      m.value[q][0] = m.tried_lmc1[q];
    }
  }
}

}  // namespace lm3opt
