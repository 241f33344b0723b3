#pragma once
// What LM3OPT32 keeps for the process while the library is loaded: the two
// sampled sets, the parameters saved before the adjustment, the fit and
// the values it gives. One adjustment runs at a time.

#include <cstdint>

#include "ServoLink/Matrix.h"
#include "atsCommon/ats_types.h"
#include "lm3_fit.h"
#include "lm3_state.h"

namespace lm3opt {

// The adjusted parameters in the order they are saved and written back.
inline constexpr int kParams = 6;
inline constexpr const char* kParamNames[kParams] = {"SSF1", "SSF5", "LMC1", "LMCk", "LMCc", "TOF"};
enum ParamIndex { kSsf1 = 0, kSsf5, kLmc1, kLmck, kLmcc, kTof };

// An axis of the adjustment: axis 1, axis 2 and their partners.
struct AxisRef {
  std::int32_t system = 0, axis = 0;
  std::int32_t owner = 0;  // 0 axis 1 or its partner, 1 axis 2 or its partner
};
inline constexpr int kMaxTargets = 4;

struct Module {
  CMatrix sets[kSetCount];
  AxisRef saved_axis[kMaxTargets];
  std::int32_t saved[kMaxTargets][kParams] = {};
  std::int32_t saved_count = 0;
  FitData fit;
  // Per axis: LMC1, LMCk, LMCc, TOF as written, and LMC1's limits.
  std::int32_t value[kAxes][4] = {};
  std::int32_t lmc1_min = 0, lmc1_max = 0;
  // The refinement: LMC1 of pass 0, the LMC1 tried and the best spread.
  std::int32_t base_lmc1[kAxes] = {}, tried_lmc1[kAxes] = {};
  double best_spread[kAxes] = {};
};

Module& Lm3Module();

Lm3PluginState* StateOf(ATS_HANDLE file);

// The axes the adjustment writes: axis 1, axis 2, then the partner of each
// synchronous axis; returns their number.
int Targets(const Lm3PluginState& state, AxisRef* out);

std::int32_t Converted(std::int32_t code);

}  // namespace lm3opt
