#pragma once
// VLAOPT32's state record at the start of the plug-in data block (1,136
// bytes). Its first fields are the measurement header that the common
// frequency-response routines read and write (tunecmn::PluginFields, same
// places); the plug-in's own fields sit in bytes that the measurement
// leaves alone. The measurement's own state (1,936 bytes) follows at byte
// 1,136.

#include <cstddef>
#include <cstdint>

#include "atsCommon/atsc_freq_rsps_fields.h"
#include "plugin_frame.h"

namespace vlaopt {

struct VlaPluginState {
  std::int32_t system;        // 0: part system of the adjusted axis
  std::int32_t axis;          // 4: axis within it
  std::int32_t msig_gain;     // 8: excitation gain; while 0 a stored gain search result may be reused
  std::int16_t level;         // 12: excitation level 0..5
  std::int16_t progress_width;
  std::int16_t measure_step;  // 16: 3 when the measurement ended
  std::int16_t tuning_state;  // 18: 3 when the excitation gain is settled
  std::uint8_t reserved20[4];
  tunecmn::SavedServoParams saved;  // 24: the excitation's FFC, PGN1, PGN2, SHGC
  std::uint8_t reserved44[4];
  tunecmn::SavedServoParams partner_saved;  // 48
  std::uint8_t reserved68[4];
  std::int32_t partner_system;  // 72: -1 when none
  std::int32_t partner_axis;    // 76
  std::int32_t last_percent;    // 80: the percent last reported by GET_VLA_STATUS
  std::uint8_t synchronous;     // 84: 0 single; 1 the axis comes first; other: the partner comes first
  std::uint8_t reserved85;
  std::uint8_t cleared86;
  std::uint8_t tandem_checked;  // 87
  std::int32_t cleared88;
  std::uint8_t lock_held;     // 92: this open took the NC lock
  std::uint8_t roz_mode;      // 93: the slot holds the open ROZ stream
  std::uint8_t idle;          // 94: no adjustment started since Init or the last idle SET_VLA_SETTING
  std::uint8_t stop_request;  // 95: 5 after STOP_VLA
  std::uint8_t read_state;    // 96
  std::uint8_t reserved97;
  std::uint16_t next_row;     // 98
  std::int32_t result_size;   // 100: size of the result text
  char result_text[tunecmn::kResultTextSize];  // 104: the common routines' working buffer
  kyrplugin::StreamSlot file;  // 1128: the converted ROZ file
};
static_assert(sizeof(VlaPluginState) == tunecmn::kPluginFieldsSize);
static_assert(offsetof(VlaPluginState, msig_gain) == offsetof(tunecmn::PluginFields, nMsigGain));
static_assert(offsetof(VlaPluginState, level) == offsetof(tunecmn::PluginFields, nLevel));
static_assert(offsetof(VlaPluginState, measure_step) == offsetof(tunecmn::PluginFields, nMeasureState));
static_assert(offsetof(VlaPluginState, tuning_state) == offsetof(tunecmn::PluginFields, nTuningState));
static_assert(offsetof(VlaPluginState, saved) == offsetof(tunecmn::PluginFields, stSaved));
static_assert(offsetof(VlaPluginState, partner_saved) == offsetof(tunecmn::PluginFields, stPartnerSaved));
static_assert(offsetof(VlaPluginState, partner_system) == offsetof(tunecmn::PluginFields, nPartnerSystem));
static_assert(offsetof(VlaPluginState, partner_axis) == offsetof(tunecmn::PluginFields, nPartnerAxis));
static_assert(offsetof(VlaPluginState, last_percent) == offsetof(tunecmn::PluginFields, abReserved80));
static_assert(offsetof(VlaPluginState, synchronous) == offsetof(tunecmn::PluginFields, bTandemMode));
static_assert(offsetof(VlaPluginState, tandem_checked) == offsetof(tunecmn::PluginFields, bTandemChecked));
static_assert(offsetof(VlaPluginState, lock_held) == offsetof(tunecmn::PluginFields, abReserved92));
static_assert(offsetof(VlaPluginState, read_state) == offsetof(tunecmn::PluginFields, bReadState));
static_assert(offsetof(VlaPluginState, result_size) == offsetof(tunecmn::PluginFields, nOutSize));
static_assert(offsetof(VlaPluginState, result_text) == offsetof(tunecmn::PluginFields, szText));
static_assert(offsetof(VlaPluginState, file) == offsetof(tunecmn::PluginFields, abReserved1128));

}  // namespace vlaopt
