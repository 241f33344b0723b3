#pragma once
// Where the model keeps what the description says, as NC data items
// (section, subsection base). The rows the engine names are those of its
// item catalogue for the ZK families; the others are the simulator's own
// and are laid out here once (ncsim/README.md lists them).

#include <cstdint>
#include <string_view>

namespace ncsim::layout {

struct Row {
  std::int32_t section;
  std::int32_t subsection;
};

// NC as a whole (system 0, axis 0).
inline constexpr Row kSystemCount{2, 1};         // int32 (item 1)
inline constexpr Row kSpindleCount{2, 4};        // int32 (item 91): spindles of the whole NC
inline constexpr Row kPlcAxisCount{2, 5};        // int32 (item 3)
inline constexpr Row kIdentity{67, 1};           // text (item 11): the model text
inline constexpr Row kSoftwareVersion{67, 2};    // text
inline constexpr Row kControllerType{67, 3};     // text: the family
inline constexpr Row kSerialNumber{67, 4};       // text
inline constexpr Row kMachineName{67, 5};        // text (item 98): the engine reads it to see the NC answers
inline constexpr Row kProgramProtect{35, 102};   // int32 (item 292): 1 programs protected
inline constexpr Row kSystemPrograms{126, 420};  // text (item 249), base 2: bit 0 programs kept per system
inline constexpr Row kSystemProgramsByte{126, 43};  // int8 (item 250): 1, 3, 5, 7 programs kept per system
inline constexpr Row kBasicParamExt{126, 400};   // int32 (item 137): extended basic parameter k at 400 + k - 1
inline constexpr std::int32_t kBasicParamExtCount = 36;
// Per system (system s, axis 0): NC parameters the ZK families keep in rows
// of their own.
inline constexpr Row kCommandType{126, 20};      // int8 (item 87): NC parameter 1037
inline constexpr Row kAbsInc{126, 76};           // int32 (item 88): NC parameter 1076
// Per system (system s, axis 0).
inline constexpr Row kAxisCount{1, 2};           // int32 (item 0)
// Per system with axes (system s, axis 1).
inline constexpr Row kHasAxes{37, 2};            // int32 (item 271): 1; absent for a system without axes
// Per axis of a system (system s, axis a).
inline constexpr Row kAxisName{59, 1};           // text
inline constexpr Row kSpindleFlag{127, 9};       // text (item 54): "1" for a spindle's C axis, else "0"
inline constexpr Row kConnection{127, 10};       // text (item 124): drive connection number, hexadecimal
inline constexpr Row kOwnership{200, 199};       // int32 (item 80): the engine's mark, writable
// Per serial axis over all systems (system 0, axis = serial number).
inline constexpr Row kDriveType{59, 38};         // text (item 7)
inline constexpr Row kMotorType{59, 39};         // text
inline constexpr Row kDetectorType{59, 40};      // text
inline constexpr Row kDriveVersion{59, 41};      // text
inline constexpr Row kServoParameter{40, 0};     // int16, subsection base + SV number - 1
inline constexpr Row kDriveGeneration{200, 221}; // int16 (item 86): 0 generation D, 2 generation B
inline constexpr Row kConversionNumber{59, 10};  // int16 (item 10): below 100 not yet computed
inline constexpr Row kEncoderPulses{59, 246};    // int16 pair (items 246, 247): pulses per revolution
// Per spindle (system 0, axis = spindle number over all systems).
inline constexpr Row kSpindleName{127, 1};       // text
inline constexpr Row kSpindleDrive{63, 27};      // text (item 90)
inline constexpr Row kSpindleDriveVersion{63, 29};  // text (item 95)
inline constexpr Row kSpindleConnection{97, 31};    // text (item 124)
inline constexpr Row kSpindleOwnership{200, 1199};  // int32 (item 80)
inline constexpr Row kSpindleParameter{129, 0};  // int16, subsection base + SP number - 1
// NC parameters of a system (system s, axis 0): subsection = number.
inline constexpr std::int32_t kNcParameterSection = 1000;  // value as text
// PLC axes (system 0, axis = PLC axis number).
inline constexpr Row kPlcAxisName{3, 2};         // text
inline constexpr Row kPlcDriveType{60, 38};      // text (item 7)
inline constexpr Row kPlcSpindleFlag{130, 9};    // text (item 54): "0"
inline constexpr Row kPlcConnection{130, 10};    // text (item 124)
inline constexpr Row kPlcOwnership{200, 2199};   // int32 (item 80)

// YQ30 keeps these at the simulator's first rows: its engine reads them at
// rows of its own, and its NC answers as it did.
namespace yq30 {
inline constexpr Row kSpindleCount{1, 3};        // int32, per system (system s, axis 0)
inline constexpr Row kPlcAxisCount{3, 1};        // int32
inline constexpr Row kDriveGeneration{59, 86};   // int16, per serial axis
inline constexpr Row kSpindleDrive{127, 2};      // text, per spindle
}  // namespace yq30

inline bool IsYq30(std::string_view family) { return family == "YQ30"; }

}  // namespace ncsim::layout
