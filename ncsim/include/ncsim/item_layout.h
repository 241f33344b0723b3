#pragma once
// Where the model keeps what the description says, as NC data items
// (section, subsection base). The rows the engine names are those of its
// item catalogue for the ZK families; the others are the simulator's own
// and are laid out here once (ncsim/README.md lists them).

#include <cstdint>

namespace ncsim::layout {

struct Row {
  std::int32_t section;
  std::int32_t subsection;
};

// NC as a whole (system 0, axis 0).
inline constexpr Row kSystemCount{2, 1};         // int32
inline constexpr Row kIdentity{67, 1};           // text: the model text
inline constexpr Row kSoftwareVersion{67, 2};    // text
inline constexpr Row kControllerType{67, 3};     // text: the family
inline constexpr Row kSerialNumber{67, 4};       // text
inline constexpr Row kProgramProtect{67, 292};   // int32: 1 programs protected
// Per system (system s, axis 0).
inline constexpr Row kAxisCount{1, 2};           // int32
inline constexpr Row kSpindleCount{1, 3};        // int32
// Per axis of a system (system s, axis a).
inline constexpr Row kAxisName{59, 1};           // text
// Per serial axis over all systems (system 0, axis = serial number).
inline constexpr Row kDriveType{59, 38};         // text
inline constexpr Row kMotorType{59, 39};         // text
inline constexpr Row kDetectorType{59, 40};      // text
inline constexpr Row kDriveVersion{59, 41};      // text
inline constexpr Row kServoParameter{40, 0};     // int16, subsection base + SV number - 1
inline constexpr Row kDriveGeneration{59, 86};   // int16: 0 generation D, 2 generation B
inline constexpr Row kConversionNumber{59, 10};  // int16 (item 10): below 100 not yet computed
inline constexpr Row kEncoderPulses{59, 246};    // int16 pair (items 246, 247): pulses per revolution
// Per spindle (system 0, axis = spindle number over all systems).
inline constexpr Row kSpindleName{127, 1};       // text
inline constexpr Row kSpindleDrive{127, 2};      // text
inline constexpr Row kSpindleParameter{129, 0};  // int16, subsection base + SP number - 1
// NC parameters of a system (system s, axis 0): subsection = number.
inline constexpr std::int32_t kNcParameterSection = 1000;  // value as text
// PLC axes (system 0, axis = PLC axis number).
inline constexpr Row kPlcAxisCount{3, 1};        // int32 (axis 0)
inline constexpr Row kPlcAxisName{3, 2};         // text

}  // namespace ncsim::layout
