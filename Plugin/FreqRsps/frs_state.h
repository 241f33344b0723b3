#pragma once
// FRSOPT32's state record at the start of the plug-in data block: laid out
// like the velocity-loop plug-in's (tunecmn::PluginFields), so that the
// common frequency-response routines find the measured axis, its partner,
// the level and their own fields in their places; the plug-in's own fields
// sit in the bytes those routines leave alone. Their 1,936 bytes follow.

#include <cstddef>
#include <cstdint>

#include "atsCommon/atsc_freq_rsps_fields.h"
#include "plugin_frame.h"

namespace frsopt {

struct FrsPluginState {
  std::int32_t system;  // 0
  std::int32_t axis;    // 4
  std::int32_t msig_gain;  // 8: the excitation gain M
  std::int16_t level;      // 12: shake level 0..3
  std::int16_t progress_width;
  std::int16_t measure_step;  // 16
  std::int16_t tuning_state;  // 18: 3 when the gain search is done
  std::int32_t amplitude;     // 20: shake amplitude 1..150; 0 or -1: the gain search's
  tunecmn::SavedServoParams saved;  // 24
  std::int32_t stage;               // 44: 0 idle, 1 gain search, 2 and 3 the phases, 5 finished
  tunecmn::SavedServoParams partner_saved;  // 48
  std::int32_t set;                         // 68: 1 once SET_FRS_SETTING chose the axis
  std::int32_t partner_system;              // 72
  std::int32_t partner_axis;                // 76
  std::uint8_t reserved80[4];
  std::uint8_t tandem_mode;  // 84
  std::uint8_t reserved85;
  std::uint8_t cleared86;
  std::uint8_t tandem_checked;
  std::int32_t cleared88;
  std::uint8_t lock_held;  // 92
  std::uint8_t roz_mode;   // 93
  std::uint8_t reserved94[2];
  std::uint8_t read_state;  // 96
  std::uint8_t reserved97;
  std::uint16_t next_row;
  std::int32_t result_size;  // 100
  char result_text[tunecmn::kResultTextSize];
  kyrplugin::StreamSlot file;  // 1128: the converted ROZ file
};
static_assert(sizeof(FrsPluginState) == tunecmn::kPluginFieldsSize);
static_assert(offsetof(FrsPluginState, msig_gain) == offsetof(tunecmn::PluginFields, nMsigGain));
static_assert(offsetof(FrsPluginState, level) == offsetof(tunecmn::PluginFields, nLevel));
static_assert(offsetof(FrsPluginState, tuning_state) == offsetof(tunecmn::PluginFields, nTuningState));
static_assert(offsetof(FrsPluginState, amplitude) == offsetof(tunecmn::PluginFields, abReserved20));
static_assert(offsetof(FrsPluginState, saved) == offsetof(tunecmn::PluginFields, stSaved));
static_assert(offsetof(FrsPluginState, stage) == offsetof(tunecmn::PluginFields, abReserved44));
static_assert(offsetof(FrsPluginState, partner_saved) == offsetof(tunecmn::PluginFields, stPartnerSaved));
static_assert(offsetof(FrsPluginState, set) == offsetof(tunecmn::PluginFields, abReserved68));
static_assert(offsetof(FrsPluginState, partner_system) == offsetof(tunecmn::PluginFields, nPartnerSystem));
static_assert(offsetof(FrsPluginState, tandem_mode) == offsetof(tunecmn::PluginFields, bTandemMode));
static_assert(offsetof(FrsPluginState, lock_held) == offsetof(tunecmn::PluginFields, abReserved92));
static_assert(offsetof(FrsPluginState, result_size) == offsetof(tunecmn::PluginFields, nOutSize));
static_assert(offsetof(FrsPluginState, file) == offsetof(tunecmn::PluginFields, abReserved1128));

}  // namespace frsopt
