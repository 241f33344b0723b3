/*
 * Holds the one Module that the whole process shares and lists the axes an adjustment touches.
 */
#include "lm3_module.h"

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"

namespace lm3opt {

Module& Lm3Module() {
  static Module module;
  return module;
}

Lm3PluginState* StateOf(ATS_HANDLE file) { return static_cast<Lm3PluginState*>(dvGetPluginData(file)); }

// Axis 1 and axis 2 take slots 0 and 1; `out` needs room for kMaxTargets entries.
int Targets(const Lm3PluginState& state, AxisRef* out) {
  int n = 0;
  for (int q = 0; q < kAxes; ++q) out[n++] = {state.system[q], state.axis[q], q};
  for (int q = 0; q < kAxes; ++q)
    if (state.sync[q] != 0) out[n++] = {state.partner_system[q], state.partner_axis[q], q};
  return n;
}

std::int32_t Converted(std::int32_t code) { return code == 0 ? 0 : atscConvertAtsifErr(code); }

}  // namespace lm3opt
