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
inline constexpr Row kNcAxisCount{2, 2};         // int32 (item 2): the axes of all part systems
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
inline constexpr Row kAxisName{127, 1};          // text (item 51); spindles share the row (kSpindleName)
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
inline constexpr Row kConversionNumber{59, 209}; // int16 (item 10): below 100 not yet computed
inline constexpr Row kPlcConversionNumber{60, 209};  // the same of a PLC axis (axis = PLC axis number)
inline constexpr Row kUnitFlags{59, 122};        // int16 pair (items 122, 123), 0 unless described
// Unit letters: of an axis (item 55, system and axis; a spindle's 127.11
// of system 0 and the spindle, a PLC axis's 3.11 of system 0 and its
// number), of a spindle (item 96, system 0 and the spindle), of an axis for
// item 132 (126.7 of a part system's axis, 126.8 of a PLC axis by its
// number).
inline constexpr Row kUnitLetter{127, 11};       // text
inline constexpr Row kPlcUnitLetter{3, 11};      // text
inline constexpr Row kSpindleUnitLetter{97, 35}; // text
inline constexpr Row kAxisUnitLetter{126, 7};    // text
inline constexpr Row kPlcAxisUnitLetter{126, 8}; // text
inline constexpr Row kEncoderPulses{59, 246};    // int16 pair (items 246, 247): pulses per revolution
// Per spindle (system 0, axis = spindle number over all systems).
inline constexpr Row kSpindleName{127, 1};       // text
inline constexpr Row kSpindleDrive{63, 27};      // text (item 90)
inline constexpr Row kSpindleDriveVersion{63, 29};  // text (item 95)
inline constexpr Row kSpindleConnection{97, 31};    // text (item 124)
inline constexpr Row kSpindleOwnership{200, 1199};  // int32 (item 80)
inline constexpr Row kSpindleDriveCommand{200, 1200};  // int32 (item 81): the drive output group selected
inline constexpr Row kSpindleParameter{129, 0};  // int16, subsection base + SP number - 1
// NC parameters of a system (system s, axis 0): subsection = number.
inline constexpr std::int32_t kNcParameterSection = 1000;  // value as text
// PLC axes (system 0, axis = PLC axis number).
inline constexpr Row kPlcAxisName{3, 2};         // text
inline constexpr Row kPlcDriveType{60, 38};      // text (item 7)
inline constexpr Row kPlcSpindleFlag{130, 9};    // text (item 54): "0"
inline constexpr Row kPlcConnection{130, 10};    // text (item 124)
inline constexpr Row kPlcOwnership{200, 2199};   // int32 (item 80)

// What the NC is made of, on the ZK families (ncsim/README.md; YQ30 keeps
// these at rows of its own, identity_items.cpp). The rows of an axis of a
// part system take (system s, axis a) unless they say serial axis; those
// of a PLC axis and a spindle take (system 0, its number).
namespace zk {
// NC as a whole (system 0, axis 0).
inline constexpr Row kSamplingCycle{2, 105};        // int8 (item 97): the sampling cycle exponent
inline constexpr Row kReady{126, 1164};             // int8 (item 102)
inline constexpr Row kInfoByte{126, 1165};          // int8 (item 121)
inline constexpr Row kFirstGroupSystems{126, 1483};   // int8 (item 273)
inline constexpr Row kSecondGroupSystems{126, 1474};  // int8 (item 274)
inline constexpr Row kNameSuffixSwitch{126, 401};   // text, base 2 (item 281); also extended basic parameter 2
inline constexpr Row kSystemGroup{126, 12049};      // int8 (item 272), per system (system s, axis 0)
// Tandem bits: ZK3 and ZK5 one word per system s at + 200 (s - 1), bit
// a - 1 for axis a; ZK5Y one word for all systems, bit k - 1 for serial axis k.
inline constexpr Row kTandemBits{55, 102589};       // int32 (item 100)
inline constexpr Row kZk5yTandemBits{55, 110301};   // int32 (item 100)
// A part-system axis (PLC axis; spindle).
inline constexpr Row kIncrementName{127, 3};        // text (item 52); PLC axis 3.3; spindle 127.3
inline constexpr Row kAxisType{127, 5};             // text (item 53); 3.5; 127.5
inline constexpr Row kAxisCode{127, 7};             // text (item 104); 3.7; 127.7
inline constexpr Row kCounterClockwise{127, 21};    // int32 (item 130); 3.21; 127.21
inline constexpr Row kDetached{127, 22};            // int32 (item 131); 3.22; 127.22
inline constexpr Row kDisplayName{127, 23};         // text (item 135); 3.23; 127.23
inline constexpr Row kDriveUnit{59, 42};            // text (item 93), serial axis; 60.42; 63.30
inline constexpr Row kPowerSupply{59, 43};          // text (item 128), serial axis; 60.43; 63.31
inline constexpr Row kTandemPartner{127, 20};       // int32 (item 99): the partner's serial axis, 0 none
inline constexpr Row kNameSuffix{127, 1601};        // text (item 280)
inline constexpr Row kPlcIncrementName{3, 3};
inline constexpr Row kPlcAxisType{3, 5};
inline constexpr Row kPlcAxisCode{3, 7};
inline constexpr Row kPlcCounterClockwise{3, 21};
inline constexpr Row kPlcDetached{3, 22};
inline constexpr Row kPlcDisplayName{3, 23};
inline constexpr Row kPlcDriveUnit{60, 42};
inline constexpr Row kPlcPowerSupply{60, 43};
inline constexpr Row kSpindleDriveUnit{63, 30};
inline constexpr Row kSpindlePowerSupply{63, 31};
// The machine compensation the engine keeps and switches off for an
// adjustment, at its slot-25 offsets: item 41 of index k (1-28) at 53.(141 +
// k), item 6 of index j at 55.(105700 + 2 j), j 0-31 (ZK5Y 55.(100560 + j),
// j 0-15), both of the NC (system 0); items 63 and 64 of serial axis i
// (system 0, axis i).
inline constexpr Row kCompensation41{53, 141};      // int16 (item 41), + index
inline constexpr Row kCompensation6{55, 105700};    // int32 (item 6), + 2 x index
inline constexpr Row kZk5yCompensation6{55, 100560};  // int32 (item 6 as item 248), + index
inline constexpr std::int32_t kCompensation41Count = 28, kCompensation6Count = 32, kZk5yCompensation6Count = 16;
inline constexpr Row kCompensation63{59, 63};       // int16 (item 63), serial axis
inline constexpr Row kCompensation64{59, 64};       // int16 (item 64), serial axis
// A spindle only.
inline constexpr Row kTapping{97, 33};              // int8 (item 126)
inline constexpr Row kSpFlag{97, 3139};             // int8 (item 275)
inline constexpr Row kGear{97, 43001};              // int8 (item 276)
}  // namespace zk

// YQ30 keeps these at the simulator's first rows: its engine reads them at
// rows of its own, and its NC answers as it did.
namespace yq30 {
inline constexpr Row kSpindleCount{1, 3};        // int32, per system (system s, axis 0)
inline constexpr Row kPlcAxisCount{3, 1};        // int32
inline constexpr Row kDriveGeneration{59, 86};   // int16, per serial axis
inline constexpr Row kSpindleDrive{127, 2};      // text, per spindle
// The engine's YQ30 rows of the motor (item 9) and detector (item 8) texts,
// beside its drive row (27.20200): by serial axis in area 27 (showing
// kMotorType and kDetectorType), by the PLC-axis system and PLC axis in 38,
// by system 0 and spindle in 26.
inline constexpr std::int32_t kPartAxisArea = 27, kPlcAxisArea = 38, kSpindleArea = 26;
inline constexpr std::int32_t kMotorText = 20212, kDetectorText = 20213;
}  // namespace yq30

inline bool IsYq30(std::string_view family) { return family == "YQ30"; }

}  // namespace ncsim::layout
