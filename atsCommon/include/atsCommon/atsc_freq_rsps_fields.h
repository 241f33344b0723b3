#pragma once
// The fields of the velocity-loop plug-in's part of a plug-in data block
// (its first 1,136 bytes) that the frequency-response measurement reads and
// writes: the measured axis and its tandem partner, the excitation level and
// gain, the measurement's and the gain search's state, the saved servo
// parameters and the result stream's read-out. The block lives in shared
// memory: fixed-width fields, no pointer.

#include <cstddef>
#include <cstdint>

namespace tunecmn {

inline constexpr int kPluginFieldsSize = 1136;
inline constexpr int kMeasureStateSize = 1936;
inline constexpr int kResultTextSize = 1024;

// One axis's servo parameters as the excitation saves them: the saved flag,
// then "FFC", "PGN1", "PGN2", "SHGC".
struct SavedServoParams {
  std::int32_t nSaved;
  std::int32_t anValue[4];
};
static_assert(sizeof(SavedServoParams) == 20);

struct PluginFields {
  std::int32_t nSystem;          // 0
  std::int32_t nAxis;            // 4
  std::int32_t nMsigGain;        // 8: excitation gain M, 0 when not yet known
  std::int16_t nLevel;           // 12: adjustment level, 0-based
  std::int16_t nProgressWidth;   // 14
  std::int16_t nMeasureState;    // 16: 2 excitation running, 3 ended; the round number while tuning
  std::int16_t nTuningState;     // 18: 3 when the excitation gain is found
  std::uint8_t abReserved20[4];
  SavedServoParams stSaved;      // 24
  std::uint8_t abReserved44[4];
  SavedServoParams stPartnerSaved;  // 48
  std::uint8_t abReserved68[4];
  std::int32_t nPartnerSystem;   // 72: -1 when none
  std::int32_t nPartnerAxis;     // 76: -1 when none
  std::uint8_t abReserved80[4];
  std::uint8_t bTandemMode;      // 84: 0 single axis, 1 the axis leads, 2 the partner leads
  std::uint8_t bReserved85;
  std::uint8_t bCleared86;       // 86
  std::uint8_t bTandemChecked;   // 87: the pair passed the drive comparison
  std::int32_t nCleared88;       // 88
  std::uint8_t abReserved92[4];
  std::uint8_t bReadState;       // 96: result stream 0 start ... 5 done
  std::uint8_t bReserved97;
  std::uint16_t nNextRow;        // 98
  std::int32_t nOutSize;         // 100
  char szText[kResultTextSize];  // 104: the axis's text, then what a read left over
  std::uint8_t abReserved1128[8];
};
static_assert(sizeof(PluginFields) == kPluginFieldsSize);
static_assert(offsetof(PluginFields, nLevel) == 12 && offsetof(PluginFields, nTuningState) == 18 &&
              offsetof(PluginFields, stSaved) == 24 && offsetof(PluginFields, stPartnerSaved) == 48 &&
              offsetof(PluginFields, nPartnerSystem) == 72 && offsetof(PluginFields, bTandemMode) == 84 &&
              offsetof(PluginFields, bTandemChecked) == 87 && offsetof(PluginFields, nCleared88) == 88 &&
              offsetof(PluginFields, bReadState) == 96 && offsetof(PluginFields, nNextRow) == 98 &&
              offsetof(PluginFields, nOutSize) == 100 && offsetof(PluginFields, szText) == 104);

}  // namespace tunecmn
