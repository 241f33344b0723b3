#pragma once
// The constant motor table and the VGN1 range of each motor kind.

#include <cstdint>
#include <span>

namespace tunecmn {

// One row of the motor table; a row of zeros holds no motor.
struct MotorRow {
  char szSoftware[32];  // the drive's servo software number
  char szSeries[8];     // the drive series
  char szModel[12];     // the motor model name
  std::int32_t nDetectorKey;
  std::int32_t nMotorCode;
  std::int32_t nValue;  // the standard value: the base VGN1 of the velocity loop adjustment
  std::int32_t anReserved[6];
};
static_assert(sizeof(MotorRow) == 88);

struct Vgn1Range {
  std::int32_t kind, lowest, highest;
};

std::span<const MotorRow> MotorTable();
std::span<const Vgn1Range> Vgn1Ranges();

}  // namespace tunecmn
