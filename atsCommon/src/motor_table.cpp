// The motor table, the VGN1 ranges and the motor kind of an axis.
#include "motor_table.h"

#include <cstring>

#include "atsCommon/atsc_motor.h"
#include "atsif_calls.h"

namespace tunecmn {

namespace {

constexpr std::size_t kMotorRows = 171;

// Three rows of known detector key, motor code and value, then one row per
// servo motor of the simulated machines (resources/machines), all with
// invented names; the other rows are empty.
constexpr MotorRow kMotors[kMotorRows] = {
    {"KVD-SW-2201A", "KVD-A", "KVM-030", 4096, 8705, 30, {}},
    {"KVD-SW-2202A", "KVD-A", "KVM-060", 4096, 8706, 60, {}},
    {"KVD-SW-2213B", "KVD-B", "KVM-040H", 12288, 8723, 40, {}},
    {"KVD-SW-2206A", "KVD-A", "KVM-021", 4096, 8710, 80, {}},
    {"KVD-SW-2208A", "KVD-A", "KVM-052", 4096, 8712, 120, {}},
    {"KVD-SW-2210A", "KVD-A", "KVM-104", 4096, 8720, 150, {}},
    {"KVD-SW-2220B", "KVD-B", "KVM-204", 12288, 8736, 180, {}},
    {"QVD-SW-2238A", "QVD-A", "QVM-021", 4096, 8760, 80, {}},
    {"QVD-SW-2239A", "QVD-A", "QVM-052", 4096, 8762, 120, {}},
    {"QVD-SW-2240A", "QVD-A", "QVM-081", 4096, 8768, 140, {}},
    {"QVD-SW-2242A", "QVD-A", "QVM-104", 4096, 8770, 150, {}},
    {"QVD-SW-2250B", "QVD-B", "QVM-161", 12288, 8784, 160, {}},
    {"QVD-SW-2252B", "QVD-B", "QVM-204", 12288, 8786, 180, {}},
};

constexpr Vgn1Range kVgn1Ranges[] = {
    {0, 1, 500}, {1, 1, 600}, {2, 1, 800}, {3, 1, 150}, {4, 1, 500},
    {5, 1, 600}, {6, 1, 800}, {7, 1, 1500}, {8, 1, 9999}, {9, 1, 150},
};

// An empty row would otherwise answer a lookup of key 0 and code 0.
constexpr bool HoldsMotor(const MotorRow& row) {
  return row.szModel[0] != '\0' || row.nDetectorKey != 0 || row.nMotorCode != 0 || row.nValue != 0;
}

// A detector of 260,000 pulses: kind 3 when bits 4-7 of MTYP are 0xE, else 0.
int KindOf260k(std::int32_t motorTypeParam) { return (motorTypeParam >> 4 & 0xF) == 0xE ? 3 : 0; }

}  // namespace

std::span<const MotorRow> MotorTable() { return kMotors; }
std::span<const Vgn1Range> Vgn1Ranges() { return kVgn1Ranges; }

}  // namespace tunecmn

extern "C" int atscGetMotorInfo(std::int32_t detectorKey, std::int32_t motorCode, char* name, std::int32_t* value) {
  if (name == nullptr || value == nullptr) return 0;
  for (const tunecmn::MotorRow& row : tunecmn::kMotors) {
    if (!tunecmn::HoldsMotor(row) || row.nDetectorKey != detectorKey || row.nMotorCode != motorCode) continue;
    std::memcpy(name, row.szModel, sizeof row.szModel);
    *value = row.nValue;
    return 1;
  }
  return 0;
}

extern "C" int atscGetMotorType(ATS_HANDLE device, std::int32_t system, std::int32_t axis, std::int32_t spec1,
                                std::int32_t resolution, std::int32_t motorTypeParam) {
  constexpr int kUnknown = 9;
  switch (static_cast<std::uint32_t>(spec1) >> 12 & 0xF) {
    case 6:
    case 8: return 7;
    case 7:
    case 9: return 8;
    default: break;
  }
  if (resolution != 0) {
    switch (resolution) {
      case 16000000: return 2;
      case 67108864: return 6;
      case 4194304: return 5;
      case 1000000: return 1;
      case 1048576: return 4;
      case 260000: return tunecmn::KindOf260k(motorTypeParam);
      default: return kUnknown;
    }
  }
  // No resolution reported: the detector's from RNG2, in thousands of pulses.
  std::int32_t rng2 = 0;
  if (atsifGetSVParam == nullptr || atsifGetSVParam(device, system, axis, "RNG2", &rng2) != 0) return kUnknown;
  switch (rng2) {
    case 1000: return 1;
    case 16000: return 2;
    case 260: return tunecmn::KindOf260k(motorTypeParam);
    default: return kUnknown;
  }
}

extern "C" int atscGetMotorVgn1Range(std::int32_t kind, std::int32_t* lowest, std::int32_t* highest) {
  if (lowest == nullptr || highest == nullptr) return 0;
  for (const tunecmn::Vgn1Range& range : tunecmn::kVgn1Ranges) {
    if (range.kind != kind) continue;
    *lowest = range.lowest;
    *highest = range.highest;
    return 1;
  }
  return 0;
}
