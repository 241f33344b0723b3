#pragma once
// The motor table and the motor kinds: what kind of servo motor drives an
// axis decides the range and the steps of its velocity loop gain (VGN1).

#include <cstdint>

#include "atsCommon/ats_types.h"

// Size of the model name atscGetMotorInfo writes.
inline constexpr int kAtscMotorNameSize = 12;

extern "C" {

// The first motor-table row with this detector key (servo parameter SPEC1)
// and motor code (servo parameter MTYP): its model name into name
// (kAtscMotorNameSize bytes) and its standard value into *value, 1. 0 when
// no row matches or an output is null (nothing written); rows without data
// never match.
int atscGetMotorInfo(std::int32_t detectorKey, std::int32_t motorCode, char* name, std::int32_t* value);

// The motor kind 0-9 of an axis from servo parameter SPEC1 (spec1), the detector resolution
// in pulses per revolution (0 when not known: the axis's servo parameter
// RNG2 is read through the engine NC interface, 9 when it cannot be) and
// MTYP (motorTypeParam).
int atscGetMotorType(ATS_HANDLE device, std::int32_t system, std::int32_t axis, std::int32_t spec1,
                     std::int32_t resolution, std::int32_t motorTypeParam);

// The VGN1 range of a motor kind into *lowest and *highest, 1; 0 for a kind
// outside 0-9 or a null output.
int atscGetMotorVgn1Range(std::int32_t kind, std::int32_t* lowest, std::int32_t* highest);

}  // extern "C"
