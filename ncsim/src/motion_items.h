#pragma once
// What the machine in motion's parts share inside the library: reading and
// writing its items, and the sampling engine's state.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "ncsim/model.h"
#include "ncsim/motion.h"

namespace ncsim::motionitems {

using namespace sampling;
inline constexpr std::size_t kHeaderBytes = 1250;
inline constexpr int kMaxChannels = 8;
inline constexpr std::int64_t kMaxBufferBlocks = 1280;  // 1,310,720 items
inline constexpr std::uint64_t kConversionTicks =
    900;  // the drives have their conversion numbers 100 ms after power-on
// Item 103, the NC information word whose bit 0 is the sampling-file switch.
inline constexpr struct { std::int32_t section, subsection; } kFileSwitch{126, 307};
inline constexpr double kRapidFeed = 10000;        // mm/min
inline constexpr double kAccelerationTime = 0.05;  // s to the feed

inline std::int64_t IntegerItem(const std::map<ItemKey, ItemValue>& items, int section, int subsection, int system = 0,
                                int axis = 0) {
  const auto it = items.find(ItemKey{section, subsection, system, axis});
  if (it == items.end()) return 0;
  return it->second.type == 5 ? static_cast<std::int64_t>(std::llround(it->second.real)) : it->second.integer;
}

inline std::int64_t Get(const std::map<ItemKey, ItemValue>& items, int item, int k = 0) {
  return IntegerItem(items, kSection, Subsection(item, k));
}

inline void Put(std::map<ItemKey, ItemValue>& items, int item, std::int64_t value) {
  items[ItemKey{kSection, Subsection(item), 0, 0}] = ItemValue::Integer(3, value);
}

// The drive output groups of the selector channels: 4970 speed feedback
// (low 32 bits) with the current feedback (high 32 bits), 5380 the position
// feedback, 5381 the machine-end position (low) with the droop (high), 4960
// the position command, 4990 the voltage commands, 5377 the lost-motion
// group: the torque command (low 32 bits) with the speed feedback (high).
// The lost-motion group gives the torque in the drive's own 0.01 % of rated,
// which the engine converts by the drive's conversion number (item 10);
// every other group gives the NC's units.
inline constexpr std::uint32_t kSelectorBase = 0x4000000;
// The engine's axis code of a spindle of the spindle system in an address
// word: 256 + the spindle number.
inline constexpr int kSpindleAxisCode = 256;
// The motor's voltage commands in 0.1 V, saturated at 16 bits: q axis the
// back EMF (200 V at 3,000 r/min) and the winding's drop (0.2 V per % of
// rated current), d axis the inductance's share against the speed
// (-0.5 V per % of rated current at 3,000 r/min).
inline std::pair<std::int16_t, std::int16_t> Voltages(const AxisSignals& v) {
  auto tenths = [](double volts) {
    return static_cast<std::int16_t>(std::clamp<long long>(std::llround(volts * 10), -32768, 32767));
  };
  const double speed = v.speed_feedback / 3000;
  return {tenths(200 * speed + 0.2 * v.current_feedback), tenths(-0.5 * speed * v.current_feedback)};
}
inline constexpr std::int64_t kVoltageGroup = 4990;
// The q voltage (bits 0-15) and the d voltage (16-31) as one word.
inline std::uint32_t VoltageWord(const AxisSignals& v) {
  const auto [q, d] = Voltages(v);
  return static_cast<std::uint16_t>(q) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(d)) << 16);
}
inline std::int64_t SelectorItem(std::int64_t selector, const AxisSignals& v) {
  auto pair = [](std::int64_t low, std::int64_t high) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | (static_cast<std::uint64_t>(low) & 0xFFFFFFFFu));
  };
  if (selector == kVoltageGroup) return pair(VoltageWord(v), VoltageWord(v));  // see NcRecord
  switch (selector) {
    case 4970: return pair(NcUnits(kSpeedFeedback, v), NcUnits(kCurrentFeedback, v));
    case 5380: return NcUnits(kPositionFeedback, v);
    case 5377: return pair(std::llround(v.torque_command * 100), NcUnits(kSpeedFeedback, v));
    case 5381: return pair(NcUnits(kMachinePosition, v), NcUnits(kDroop, v));
    case 4960: return NcUnits(kPositionCommand, v);
    default: return 0;
  }
}

// A spindle's drive output group: 4970 its speed feedback (0.01 r/min) in
// bits 0-31, its torque command in bits 32-47 and its load current in bits
// 48-63, both signed 16-bit whole % of rated (the model's one torque: the
// spindle's current follows its command at once). The engine reads a
// spindle's current feedback from bits 48-63 and its current command from
// bits 32-47, each as a 16-bit value.
inline std::int64_t SpindleSelectorItem(std::int64_t selector, const SpindleSignals& v) {
  if (selector != 4970) return 0;
  auto percent = [](double x) {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(std::clamp<long long>(std::llround(x), -32768, 32767)));
  };
  const auto speed = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::llround(v.speed_feedback * 100)));
  return static_cast<std::int64_t>(percent(v.torque) << 48 | percent(v.torque) << 32 | speed);
}

inline void PutLe(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A start or end trigger: its kind and what it waits for.
struct Trigger {
  std::int64_t kind = kImmediate;
  std::int64_t variable = 0, value = 0;  // common variable number; the block number or value compared
  int system = 1;                        // of a program block
  int plc_letter = 0, plc_number = -1;
  std::uint32_t address = 0, mask = 0;  // the address kinds: the channel word and the mask of the value
};

}  // namespace ncsim::motionitems

namespace ncsim {

// One NC channel of a run: what its address word names.
struct SamplerChannel {
  sampling::Signal signal = sampling::kPositionFeedback;
  int axis = -1;                    // serial index; -1: no such axis (samples 0)
  int spindle = -1;                 // spindle index for a spindle channel
  bool turned = false;              // a spindle's angle counted on over whole turns
  int drive_signal = -1, half = 0;  // packed drive samples (drive_sampling.h)
  std::uint32_t word = 0;           // the channel's address word
  bool generation_b = false;        // a signal of a generation B drive, in its byte order
  std::int64_t selector = 0;        // a drive output group of item 81 (0x4000000 + serial axis)
  int plc_letter = 0, plc_number = -1, plc_bytes = 0;  // a PLC device channel (channel_setup.h)
  std::optional<std::uint32_t> earlier;               // the voltage group's word half a record earlier
};

struct Motion::Sampler {
  using Channel = SamplerChannel;
  bool drive = false;                                                  // an M-sequence run: the drive's packed samples
  int drive_samples = 0;                                               // samples of the record being gathered
  std::map<int, std::array<std::array<std::int16_t, 8>, 2>> gathered;  // per serial index, per drive signal
  std::int64_t state = sampling::kIdle;
  std::int64_t period = 1, pre = 0;  // ticks a record; pre-trigger records
  std::uint64_t anchor = 0;          // the tick the records' grid starts at (the start, or the trigger)
  motionitems::Trigger start, end;
  std::vector<Channel> channels;
  std::size_t capacity = 0;                       // records
  std::deque<std::vector<std::int64_t>> ring;     // every tick's record while armed, for the pre-trigger records
  std::vector<std::int64_t> data;                 // records x channels
  std::optional<std::vector<std::uint8_t>> held;  // a binary file the NC holds back while item 103 bit 0 is set
  bool closed = false;  // the run's end is written (or held back)
  std::int64_t last_probe = 0;
  bool probe_set = false;
  // A PLC device end trigger: the device's level when sampling began; the
  // run ends when the level changes.
  std::optional<bool> end_level;
  Channel start_address, end_address;  // the channels of address triggers
};

}  // namespace ncsim
