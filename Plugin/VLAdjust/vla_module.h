#pragma once
// VLAOPT32's module-wide data: the adjustment settings of ROZ.ini, the
// seven adjusted NC parameters and the four notch filter slots, the current
// values and saved sets of the adjusted axis and its partner, the run
// variables of the stage machine and the per-axis VGN1 upper limits. They
// live as long as the library and are set up again at every Init, so one
// adjustment runs at a time per process.

#include <array>
#include <cstdint>

#include "atsCommon/ats_types.h"
#include "vla_state.h"

namespace vlaopt {

inline constexpr char kSection[] = "VelocityLoopAdjust";
inline constexpr char kFreqSection[] = "FreqRsps";

// The seven NC parameters the adjustment changes, in this order.
inline constexpr int kParamCount = 7;
inline constexpr std::array<std::int32_t, kParamCount> kParamNumbers = {2205, 2233, 2238, 2246, 2283, 2287, 2288};

inline constexpr int kSlotCount = 4;
inline constexpr int kDepthCount = 8;

// A notch filter slot: its frequency parameter and the three-bit depth field
// inside a filter-setting parameter.
struct NotchFilterSlot {
  const char* frequency;
  const char* setting;
  std::int32_t keep_mask;  // bits of the setting kept when the depth is written
  std::array<std::int32_t, kDepthCount> codes;
};
inline constexpr std::array<NotchFilterSlot, kSlotCount> kSlots = {{
    {"FHz1", "SSF2", ~0x0E, {0, 2, 4, 6, 8, 10, 12, 14}},
    {"FHz2", "SSF2", ~0xE0, {0, 32, 64, 96, 128, 160, 192, 224}},
    {"FHz4", "SSF6", ~0x0E, {0, 2, 4, 6, 8, 10, 12, 14}},
    {"FHz5", "SSF6", ~0xE0, {0, 32, 64, 96, 128, 160, 192, 224}},
}};

// The notch frequencies (Hz) a peak's band is taken from.
inline constexpr std::array<double, 52> kNotchTable = {
    100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200,  212,  225,  237,  250,  262,  275,  287,
    300, 320, 340, 360, 380, 400, 425, 450, 475, 500, 530,  560,  600,  630,  660,  690,  720,  750,
    800, 850, 900, 950, 1000, 1125, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000, 2250};
// The frequencies (Hz) a shallow notch at the phase crossover may take.
inline constexpr std::array<double, 22> kShallowNotchTable = {70,  80,  90,  100, 110, 120, 130, 140,
                                                              150, 160, 170, 180, 190, 200, 212, 225,
                                                              237, 250, 262, 275, 287, 300};

// The adjustment settings read at Init (the motor's again for the chosen
// axis), the references SET_VLA_ADJUST_PARAM may change, and what the run
// reads at its start.
struct VlaTuningSettings {
  double gain_margin_ref = 8;
  double phase_margin_ref = 30;
  double peak_limit = -10;
  double coef = 0;
  std::int32_t inc = 30;
  std::int32_t dec = 5;
  std::int32_t up_limit = 100;
  double inc_step_pct = 5;
  double dec_step_pct = 2;
  double band_min = 10;
  double band_max = 2250;
  double shallow_min = 120;
  double shallow_limit = 60;
  std::int32_t table_range = 4;
  double decide_coe = 1.35;
  std::int32_t depth = 5;
  std::int32_t step_mode = 0;    // read at the run's start
  double cross_target = -1;      // of the axis kind, at the run's start
};

// Fields of a saved set, as bits of its read mask.
enum SetField : std::uint32_t {
  kReadVgn1 = 1u << 0,
  kReadFrequency0 = 1u << 1,  // + slot
  kReadSsf2 = 1u << 5,
  kReadSsf6 = 1u << 6,
};

// An axis's adjusted parameters as taken from the NC. Only the fields whose
// bit is in `read` came from the NC; a write-back puts back only those.
struct VlaParamSet {
  std::int32_t vgn1 = 0;
  std::array<std::int32_t, kSlotCount> frequency = {};
  std::int32_t ssf2 = 0;
  std::int32_t ssf6 = 0;
  std::array<std::int32_t, kSlotCount> depth = {};
  std::uint32_t read = 0;
  bool valid = false;
};

// The adjusted axis's values as last read from or written to the NC.
struct CurrentValues {
  std::int32_t vgn1 = 0;
  std::array<std::int32_t, kSlotCount> frequency = {};
  std::int32_t ssf2 = 0;
  std::int32_t ssf6 = 0;
  std::array<std::int32_t, kSlotCount> depth = {};
};

inline constexpr int kSerialAxes = 32;

struct RunVariables {
  std::int32_t stage = 0;
  bool skip = false;
  bool cross_reached = false;
  bool phase_done = false;
  bool cross_check = false;
  bool params_changed = false;
  std::int32_t up_limit = 100;  // in effect
  std::int32_t motor_type = 9;
  std::int32_t axis_kind = 0;
  bool peripheral = true;
  std::int32_t base_gain = 40;
  std::int32_t serial = 0;  // the adjusted axis's serial number, at the run's start
  std::array<std::int32_t, kSerialAxes> serial_limits = {};  // 0: not set
};

struct VlaModule {
  VlaTuningSettings settings;
  CurrentValues current;
  VlaParamSet saved_axis;
  VlaParamSet saved_partner;
  RunVariables run;
};

// The one instance of the library.
VlaModule& Module();
VlaPluginState* StateOf(ATS_HANDLE file);

// Resets the module data for a new open and reads the Init settings, with
// the motor keys of system 1, axis 1.
void ResetModule(ATS_HANDLE file);
// The motor kind of an axis from SPEC1, the detector resolution and MTYP;
// 9 when one of them cannot be read.
std::int32_t MotorTypeOf(ATS_HANDLE file, std::int32_t system, std::int32_t axis);
// Reads the four "Vgn1Tuning.Motor%d" keys of a motor kind into the settings.
void ReadMotorSettings(std::int32_t motor_type);
// The motor kind's configured upper limit ("UpLimit", default 100), kept
// within its VGN1 range whatever ROZ.ini says.
std::int32_t ConfiguredUpLimit(std::int32_t motor_type);

// Settings read each time they are used.
double SettingReal(const char* key, double fallback);
std::int32_t SettingLong(const char* key, std::int32_t fallback);

// Engine log of an internal failure under the source name; gives `code`.
std::int32_t LogFailure(const char* source, int line, std::int32_t code);

inline constexpr char kSrcPlugin[] = "vlaPlugin";
inline constexpr char kSrcCommand[] = "vlaCtlCmd";
inline constexpr char kSrcMeasure[] = "vlaMeasure";
inline constexpr char kSrcTuning[] = "vlaTuning";

}  // namespace vlaopt
