/*
 * Holds the library's single block of adjustment data in g_module and fills it from the settings
 * and the axis's motor kind. ResetModule, called by PluginInit, clears the block, has MotorTypeOf
 * work out the motor kind of system 1, axis 1, and passes it to ReadMotorSettings before reading
 * the remaining settings. The run words, the measurement steps and the parameter writes share this
 * block through Module(), while the state of one open comes from StateOf.
 */
#include "vla_module.h"

#include <algorithm>
#include <string>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_motor.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"

namespace vlaopt {

namespace {

constexpr std::int32_t kUnknownMotor = 9;
constexpr std::int32_t kResolutionItem = 14;

VlaModule g_module;

// Joins the motor kind and the setting name, so kind 9 with "Coef" gives "Vgn1Tuning.Motor9.Coef".
// Callers pass c_str() of the temporary straight into the reading call, where it lives long
// enough; a stored pointer would dangle.
std::string MotorKey(std::int32_t motor_type, const char* what) {
  return "Vgn1Tuning.Motor" + std::to_string(motor_type) + "." + what;
}

}  // namespace

VlaModule& Module() { return g_module; }

VlaPluginState* StateOf(ATS_HANDLE file) { return static_cast<VlaPluginState*>(dvGetPluginData(file)); }

double SettingReal(const char* key, double fallback) {
  double v = fallback;
  atscGetInitDoubleValue(kSection, key, &v, fallback);
  return v;
}

std::int32_t SettingLong(const char* key, std::int32_t fallback) {
  std::int32_t v = fallback;
  atscGetInitLongValue(kSection, key, &v, fallback);
  return v;
}

std::int32_t LogFailure(const char* source, int line, std::int32_t code) {
  atscErrorCheckLog(source, line, static_cast<std::uint32_t>(code));
  return code;
}

std::int32_t MotorTypeOf(ATS_HANDLE file, std::int32_t system, std::int32_t axis) {
  std::int32_t spec1 = 0, mtyp = 0, resolution = 0;
  if (atsifGetSVParam(file, system, axis, "SPEC1", &spec1) != 0) return kUnknownMotor;
  if (atsifGetSVParam(file, system, axis, "MTYP", &mtyp) != 0) return kUnknownMotor;
  if (atsifGetUnitCnvParam(file, system, axis, kResolutionItem, &resolution) != 0) return kUnknownMotor;
  return atscGetMotorType(file, system, axis, spec1, resolution, mtyp);
}

std::int32_t ConfiguredUpLimit(std::int32_t motor_type) {
  std::int32_t limit = SettingLong(MotorKey(motor_type, "UpLimit").c_str(), 100);
  std::int32_t lowest = 0, highest = 0;
  // The range applies when the lookup returns 1; otherwise the configured value stands. A
  // configured 100 with a range of 10 to 80 becomes 80.
  if (atscGetMotorVgn1Range(motor_type, &lowest, &highest) == 1) limit = std::clamp(limit, lowest, highest);
  return limit;
}

void ReadMotorSettings(std::int32_t motor_type) {
  VlaTuningSettings& s = g_module.settings;
  s.coef = SettingReal(MotorKey(motor_type, "Coef").c_str(), 0);
  s.inc = SettingLong(MotorKey(motor_type, "Inc").c_str(), 30);
  s.dec = SettingLong(MotorKey(motor_type, "Dec").c_str(), 5);
  s.up_limit = ConfiguredUpLimit(motor_type);
  g_module.run.motor_type = motor_type;
  // Replaces the limit in effect as well; StartVla may later override it with the limit set for
  // the axis's serial number.
  g_module.run.up_limit = s.up_limit;
}

void ResetModule(ATS_HANDLE file) {
  // Also marks both saved sets as not valid, so a write-back before the next ReadSet writes
  // nothing.
  g_module = VlaModule{};
  VlaTuningSettings& s = g_module.settings;
  s.gain_margin_ref = SettingReal("GainMarginReference", 8);
  s.phase_margin_ref = SettingReal("PhaseMarginReference", 30);
  s.peak_limit = SettingReal("PeakLimit", -10);
  ReadMotorSettings(MotorTypeOf(file, 1, 1));
  s.inc_step_pct = SettingReal("VelocityLoopIncStep%", 5);
  s.dec_step_pct = SettingReal("VelocityLoopDecStep%", 2);
  atscGetInitDoubleValue(kFreqSection, "FrequencyBandMin", &s.band_min, 10);
  atscGetInitDoubleValue(kFreqSection, "FrequencyBandMax", &s.band_max, 2250);
  s.shallow_min = SettingReal("ShallowNochFilterMin", 120);
  s.shallow_limit = SettingReal("ShallowNochFilterLimit", 60);
  s.table_range = SettingLong("NochFilterTableRange", 4);
  s.decide_coe = SettingReal("NochDecideFreqCoe", 1.35);
  s.depth = SettingLong("Depth", 5);
}

}  // namespace vlaopt
