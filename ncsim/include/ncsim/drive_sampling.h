#pragma once
// The drive-side sampling of an M-sequence run. The drive takes a 16-bit
// sample of two signals every 2^s drive cycles (item 39 = s + 1) and hands
// them to the NC packed four to a 64-bit item: channel word 0x2000000 +
// (half << 16) + serial axis carries samples 4 x half .. 4 x half + 3 of the
// drive's signal 0, 0x3000000 + ... those of signal 1, the first sample in
// the lowest 16 bits. One NC record of four such channels holds eight
// samples of each signal.
//
// Which signal and how it is scaled comes from the drive's sampling register
// set k (signal 0: k = 0, signal 1: k = 1): 8208 + 8k the signal kind,
// 8209 + 8k the shift h (the sample is the value divided by 2^h), 8210 + 8k
// the mask of the sample's bits, 8211 + 8k the sign word (0xFFFF: the sample
// is negated, so that the response of a negative gain reads as that of a
// positive one). Kinds, as the engine's signal codes map to them: 0 torque
// (current) command (code 1), 1 injected signal (code 2), 2 current feedback
// (code 0) in 0.01 % of rated torque (the injected signal in 0.01 r/min at
// the speed command); 100 speed command (17), 101 speed feedback (16), 102
// speed error (18) in 0.01 r/min; 200 position command (33), 201 position
// feedback (32), 202 droop (34) in encoder pulses, their low 16 bits.

#include <array>
#include <cstdint>
#include <map>

#include "ncsim/axis_dynamics.h"

namespace ncsim::drivesampling {

inline constexpr int kRegisterSet = 8208;  // + 8k
inline constexpr std::uint32_t kSignal0 = 0x2000000, kSignal1 = 0x3000000;

// True for a channel word of the drive's packed samples.
constexpr bool IsDriveWord(std::uint32_t word) { return (word >> 24) == 2 || (word >> 24) == 3; }
// The drive signal (0 or 1), the half (0: samples 0-3, 1: samples 4-7) and the serial axis of a word.
constexpr int SignalOf(std::uint32_t word) { return static_cast<int>(word >> 24) - 2; }
constexpr int HalfOf(std::uint32_t word) { return static_cast<int>((word >> 16) & 0xFF); }
constexpr int AxisOf(std::uint32_t word) { return static_cast<int>(word & 0xFF); }

// The drive's 16-bit sample of signal `k` by its register set.
std::int16_t Sample(const std::map<int, std::uint16_t>& registers, int k, const AxisSignals& v, double encoder_pulses,
                    double mm_per_revolution);

// Packs eight samples into the two items of one signal: item `half` holds
// samples 4 x half .. 4 x half + 3 from the lowest bits up.
std::uint64_t Pack(const std::array<std::int16_t, 8>& samples, int half);

}  // namespace ncsim::drivesampling
