#include "ncsim/motion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <utility>

#include "ncsim/drive_registers_b.h"
#include "ncsim/drive_sampling.h"
#include "ncsim/item_layout.h"
#include "ncsim/model.h"
#include "ncsim/plc_axis.h"

namespace ncsim {
namespace sampling {

std::int64_t NcUnits(Signal s, const AxisSignals& v) {
  auto r = [](double x) { return static_cast<std::int64_t>(std::llround(x)); };
  switch (s) {
    case kPositionCommand: return r(v.position_command * 1e4);
    case kPositionFeedback: return r(v.position_feedback * 1e4);
    case kMachinePosition: return r(v.machine_position * 1e4);
    case kDroop: return r(v.droop * 1e4);
    case kSpeedCommand: return r(v.speed_command * 100);
    case kSpeedFeedback: return r(v.speed_feedback * 100);
    case kTorqueCommand: return r(v.torque_command * 100);
    case kCurrentFeedback: return r(v.current_feedback * 100);
    case kInjected: return r(v.injected * 100);
  }
  return 0;
}

}  // namespace sampling

namespace {

using namespace sampling;
constexpr std::size_t kHeaderBytes = 1250;
constexpr int kMaxChannels = 8;
constexpr std::int64_t kMaxBufferBlocks = 1280;  // 1,310,720 items
constexpr std::uint64_t kConversionTicks = 900;  // the drives have their conversion numbers 100 ms after power-on
// Item 103, the NC information word whose bit 0 is the sampling-file switch.
constexpr struct { std::int32_t section, subsection; } kFileSwitch{126, 307};
constexpr double kRapidFeed = 10000;      // mm/min
constexpr double kAccelerationTime = 0.05;  // s to the feed

std::int64_t IntegerItem(const std::map<ItemKey, ItemValue>& items, int section, int subsection, int system = 0,
                         int axis = 0) {
  const auto it = items.find(ItemKey{section, subsection, system, axis});
  if (it == items.end()) return 0;
  return it->second.type == 5 ? static_cast<std::int64_t>(std::llround(it->second.real)) : it->second.integer;
}

std::int64_t Get(const std::map<ItemKey, ItemValue>& items, int item, int k = 0) {
  return IntegerItem(items, kSection, Subsection(item, k));
}

void Put(std::map<ItemKey, ItemValue>& items, int item, std::int64_t value) {
  items[ItemKey{kSection, Subsection(item), 0, 0}] = ItemValue::Integer(3, value);
}

void PutLe(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A start or end trigger: its kind and what it waits for.
struct Trigger {
  std::int64_t kind = kImmediate;
  std::int64_t variable = 0, value = 0;  // common variable number; the block number or value compared
  int system = 1;                         // of a program block
  int plc_letter = 0, plc_number = -1;
};

// The start or end trigger of a run from the plain items (105 or 22, 106,
// 107, 108) or the extended ones (141 or 143 with the text of 142 or 144).
Trigger ReadTrigger(const std::map<ItemKey, ItemValue>& items, bool end, bool extended) {
  auto text_of = [&](int item) {
    const auto it = items.find(ItemKey{kSection, Subsection(item), 0, 0});
    return it == items.end() ? std::string() : it->second.text;
  };
  Trigger t;
  t.kind = Get(items, extended ? (end ? 143 : 141) : (end ? 22 : 105));
  t.variable = Get(items, 106), t.value = Get(items, 108);
  std::string text = text_of(107);
  if (extended) {
    text = text_of(end ? 144 : 142);
    if (t.kind == kCommonVariable) t.variable = std::strtoll(text.c_str(), nullptr, 10);
    if (t.kind == kValue) t.value = std::strtoll(text.c_str(), nullptr, 16);
    if (t.kind == kProgramBlock && text.size() > 2 && text[0] == '$') {
      // "$s$" and the block: its sequence number in system s.
      const auto close = text.find('$', 1);
      t.system = std::atoi(text.c_str() + 1);
      std::string block = close == std::string::npos ? std::string() : text.substr(close + 1);
      if (!block.empty() && (block[0] == 'N' || block[0] == 'n')) block.erase(0, 1);
      t.value = block.empty() ? -1 : std::strtoll(block.c_str(), nullptr, 10);
    }
  }
  static const std::string kLetters = "XYMD";
  if (t.kind == kPlcDevice && text.size() > 1 && kLetters.find(text[0]) != std::string::npos) {
    t.plc_letter = static_cast<int>(kLetters.find(text[0])) + 1;
    // X and Y devices are numbered in hexadecimal, M and D in decimal.
    t.plc_number = static_cast<int>(std::strtol(text.c_str() + 1, nullptr, text[0] == 'X' || text[0] == 'Y' ? 16 : 10));
  }
  return t;
}

}  // namespace

struct Motion::Sampler {
  struct Channel {
    Signal signal = kPositionFeedback;
    int axis = -1;     // serial index; -1: no such axis (samples 0)
    int spindle = -1;  // spindle index for a spindle channel
    int drive_signal = -1, half = 0;  // packed drive samples (drive_sampling.h)
    std::uint32_t word = 0;           // the channel's address word
    bool generation_b = false;        // a signal of a generation B drive, in its byte order
  };
  bool drive = false;  // an M-sequence run: the drive's packed samples
  int drive_samples = 0;  // samples of the record being gathered
  std::map<int, std::array<std::array<std::int16_t, 8>, 2>> gathered;  // per serial index, per drive signal
  std::int64_t state = kIdle;
  std::int64_t period = 1, pre = 0;
  Trigger start, end;
  std::vector<Channel> channels;
  std::size_t capacity = 0;  // records
  std::deque<std::vector<std::int64_t>> ring;  // pre-trigger records while armed
  std::vector<std::int64_t> data;              // records x channels
  std::optional<std::vector<std::uint8_t>> held;  // a binary file the NC holds back while item 103 bit 0 is set
  std::int64_t last_probe = 0;
  bool probe_set = false;
};

Motion::Motion(const MachineDescription& description, std::uint64_t seed)
    : sampler_(std::make_unique<Sampler>()),
      nc_state_(std::make_unique<ncstate::NcState>(description.family, static_cast<int>(description.systems.size()))) {
  std::uint64_t n = 0;
  for (const auto& system : description.systems) {
    std::vector<char> letters;
    for (const auto& axis : system.axes) letters.push_back(axis.name.empty() ? '?' : axis.name[0]);
    systems_.push_back(System{axes_.size(), std::make_unique<Interpreter>(letters, kRapidFeed, kAccelerationTime,
                                                                          kPositionLoopTicks * kTickSeconds),
                             {}, 5, 0, false, false, 0, 0});
    for (const auto& spindle : system.spindles) {
      systems_.back().spindles.push_back(spindles_.size());
      spindles_.push_back(std::make_unique<SpindleDynamics>(spindle.mechanics));
      std::array<std::int16_t, 256> table{};
      for (const auto& [number, value] : spindle.spindle_parameters) table[number - 1] = static_cast<std::int16_t>(value);
      spindles_.back()->SetParameters(SpindleParameters::FromTable(table));
    }
    for (const auto& axis : system.axes) AddAxis(axis, seed + ++n);
  }
  // PLC axes follow the part systems' axes in the serial numbering.
  part_axes_ = axes_.size();
  for (const auto& axis : description.plc_axes) {
    AddAxis(axis, seed + ++n);
    plc_axes_.push_back(std::make_unique<PlcAxis>(static_cast<int>(plc_axes_.size() + 1), *axes_.back(), kRapidFeed,
                                                  kAccelerationTime));
  }
  // Drive information the engine reads: the drive cycle (256 / cycle in ms),
  // the limits of the generation time exponent and the register length.
  // The encoder's pulses per revolution (4100/4101, a 32-bit pair, low half
  // first); the sampling register sets keep every bit of a sample, unsigned.
  registers_.resize(axes_.size(), {{4096, 2304}, {4108, 0}, {4109, 8}, {4110, 5}, {4111, 16}});
  for (std::size_t a = 0; a < axes_.size(); ++a) {
    const auto pulses = static_cast<std::uint32_t>(axes_[a]->mechanics().encoder_pulses);
    auto& r = registers_[a];
    r[4100] = static_cast<std::uint16_t>(pulses & 0xFFFF), r[4101] = static_cast<std::uint16_t>(pulses >> 16);
    for (int k = 0; k < 2; ++k) r[drivesampling::kRegisterSet + 8 * k + 2] = 0xFFFF, r[drivesampling::kRegisterSet + 8 * k + 3] = 1;
  }
  msequences_.resize(axes_.size());
  injection_.resize(axes_.size());
  command_b_.resize(axes_.size());
}

void Motion::DriveRegisters(std::map<ItemKey, ItemValue>& items) {
  for (const int serial : std::exchange(register_requests_, {})) {
    if (serial < 1 || serial > static_cast<int>(axes_.size())) continue;
    if (generation_[static_cast<std::size_t>(serial - 1)] == driveb::kGeneration) continue;  // no register exchange
    auto item = [&](int n) { return IntegerItem(items, drive::kSection, n, 0, serial); };
    auto put = [&](int n, std::int64_t v) { items[ItemKey{drive::kSection, n, 0, serial}] = ItemValue::Integer(3, v); };
    const auto word = static_cast<std::uint32_t>(item(drive::kWord));
    const int reg = static_cast<int>(word >> 16);
    auto& regs = registers_[serial - 1];
    std::uint32_t answer = 0;
    if (item(drive::kCommand) == drive::kWrite) {
      regs[reg] = static_cast<std::uint16_t>(word & 0xFFFF);
      answer = word;
    } else if (item(drive::kCommand) == drive::kRead) {
      const auto it = regs.find(reg);
      const std::uint16_t v = it == regs.end() ? 0 : it->second;
      answer = (static_cast<std::uint32_t>(reg) << 16) | v;
      put(drive::kValue, v);
    } else {
      continue;
    }
    if (item(drive::kNoEcho) != 1) put(drive::kEcho, answer);
  }
}

void Motion::StartInjection(bool on, const std::map<ItemKey, ItemValue>& items) {
  for (std::size_t a = 0; a < axes_.size(); ++a) {
    auto& regs = registers_[a];
    auto reg = [&](int r) { const auto it = regs.find(r); return it == regs.end() ? 0 : static_cast<int>(it->second); };
    msequences_[a].reset();
    auto& [gain, point] = injection_[a];
    if (generation_[a] == driveb::kGeneration) {
      const auto [system, number] = SystemAxisOf(a);
      gain = command_b_[a].gain / 100.0, point = command_b_[a].point;
      if (on && point != 0 && IntegerItem(items, kSection, Subsection(driveb::kSwitchItem), system, number) == 1)
        msequences_[a] = std::make_unique<MSequence>(driveb::kSequenceBits, 1u, 1u);
    } else {
      gain = static_cast<std::int32_t>(reg(drive::kGainLow) | (reg(drive::kGainHigh) << 16)) / 100.0;
      point = reg(drive::kPoint);
      if (on && point != 0)
        msequences_[a] = std::make_unique<MSequence>(reg(drive::kLength), static_cast<std::uint32_t>(reg(drive::kInitial)),
                                                    1u << std::clamp(reg(drive::kHold), 0, 16));
    }
    if (!msequences_[a]) axes_[a]->SetInjection(Injection::kNone, 0);
  }
}

Motion::~Motion() = default;

void Motion::AddAxis(const AxisDescription& axis, std::uint64_t seed) {
  std::array<std::int16_t, 256> table{};
  for (const auto& [number, value] : axis.servo_parameters) table[number - 1] = static_cast<std::int16_t>(value);
  axes_.push_back(std::make_unique<AxisDynamics>(Mechanics::FromDescription(axis.mechanics),
                                                 ServoParameters::FromTable(table), seed));
  axes_.back()->Home(0);
  const auto generation = axis.mechanics.find("DriveGeneration");
  generation_.push_back(generation == axis.mechanics.end() ? 0 : static_cast<int>(generation->second));
}

void Motion::Declare(std::map<ItemKey, ItemValue>& items) const {
  for (const int item : {12, 13, 14, 15, 16, 19, 20, 21, 22, 23, 32, 33, 36, 39, 105, 106, 108, 109, 110, 111, 140})
    items.try_emplace(ItemKey{kSection, Subsection(item), 0, 0}, ItemValue::Integer(3, item == 13 ? 1 : 0));
  for (int k = 0; k < kMaxChannels; ++k)
    for (const int item : {17, 18, 24}) items.try_emplace(ItemKey{kSection, Subsection(item, k), 0, 0}, ItemValue::Integer(3, 0));
  for (int k = 0; k < 4; ++k) items.try_emplace(ItemKey{kSection, Subsection(101, k), 0, 0}, ItemValue::Integer(3, 0));
  // The channel words may also be written with the system and axis of their
  // channel; the NC keeps one word a channel (Written copies it).
  for (std::size_t sys = 0; sys < systems_.size(); ++sys) {
    const std::size_t last = sys + 1 < systems_.size() ? systems_[sys + 1].first : part_axes_;
    for (std::int32_t axis = 0; axis <= static_cast<std::int32_t>(last - systems_[sys].first); ++axis)
      for (std::int32_t system : {0, static_cast<std::int32_t>(sys + 1)}) {
        if (system == 0 && axis == 0) continue;
        for (int k = 0; k < kMaxChannels; ++k)
          items.try_emplace(ItemKey{kSection, Subsection(18, k), system, axis}, ItemValue::Integer(3, 0));
        for (int k = 0; k < 4; ++k)
          items.try_emplace(ItemKey{kSection, Subsection(101, k), system, axis}, ItemValue::Integer(3, 0));
      }
  }
  for (std::size_t a = 0; a < axes_.size(); ++a) {  // the drive sampling words of every axis, its generation
    const auto [system, number] = SystemAxisOf(a);
    for (const int item : {69, driveb::kCommandItem, driveb::kSwitchItem, driveb::kCodeItem})
      items.try_emplace(ItemKey{kSection, Subsection(item), system, number}, ItemValue::Integer(3, 0));
    items.try_emplace(ItemKey{kSection, Subsection(69, 10), system, number}, ItemValue::Integer(3, 0));
    const auto serial = static_cast<std::int32_t>(a + 1);
    items.try_emplace(ItemKey{layout::kDriveGeneration.section, layout::kDriveGeneration.subsection, 0, serial},
                      ItemValue::Integer(2, generation_[a], false));
    // The conversion number is not there until the drive has computed it;
    // items 246/247 give the encoder's pulses per revolution (low, high half).
    items.try_emplace(ItemKey{layout::kConversionNumber.section, layout::kConversionNumber.subsection, 0, serial},
                      ItemValue::Integer(2, 0, false));
    const auto pulses = static_cast<std::uint32_t>(axes_[a]->mechanics().encoder_pulses);
    items.try_emplace(ItemKey{layout::kEncoderPulses.section, layout::kEncoderPulses.subsection, 0, serial},
                      ItemValue::Integer(2, pulses & 0xFFFF, false));
    items.try_emplace(ItemKey{layout::kEncoderPulses.section, layout::kEncoderPulses.subsection + 1, 0, serial},
                      ItemValue::Integer(2, pulses >> 16, false));
  }
  items.try_emplace(ItemKey{kSection, Subsection(107), 0, 0}, ItemValue::Text("", true));
  for (const int item : {141, 143}) items.try_emplace(ItemKey{kSection, Subsection(item), 0, 0}, ItemValue::Integer(3, 0));
  for (const int item : {142, 144}) items.try_emplace(ItemKey{kSection, Subsection(item), 0, 0}, ItemValue::Text("", true));
  nc_state_->Declare(items);
  for (const auto& plc : plc_axes_) plc->Declare(items);
  // Common variables and PLC devices, read and written like any item (a
  // program sets common variables, the PLC its trigger inputs).
  for (int n = 100; n <= 999; ++n)
    if (IsCommonVariable(n)) items.try_emplace(ItemKey{kCommonVariableSection, n, 0, 0}, ItemValue::Real(0));
  for (const auto& [letter, count] : {std::pair{1, 0x1000}, {2, 0x1000}, {3, 10000}, {4, 10000}})
    for (int n = 0; n < count; ++n) items.try_emplace(ItemKey{kPlcDeviceSection, n, letter, 0}, ItemValue::Integer(3, 0));
  items.try_emplace(ItemKey{kFileSwitch.section, kFileSwitch.subsection, 0, 0}, ItemValue::Integer(3, 0));
  for (std::size_t a = 0; a < axes_.size(); ++a)
    for (const int item : {81, 82, 83, 84, 85, drive::kNoEcho})
      items.try_emplace(ItemKey{drive::kSection, item, 0, static_cast<std::int32_t>(a + 1)}, ItemValue::Integer(3, 0));
  for (std::size_t s = 0; s < systems_.size(); ++s) {
    const auto system = static_cast<std::int32_t>(s + 1);
    for (const int item : {run::kBlock, run::kState, run::kCycleStart, run::kStarted})
      items.try_emplace(ItemKey{kBlockSection, item, system, 0}, ItemValue::Integer(3, 0));
    items.try_emplace(ItemKey{kBlockSection, run::kAlarm, system, 0}, ItemValue::Text(""));
  }
}

void Motion::Written(const ItemKey& key, const ItemValue& value, std::map<ItemKey, ItemValue>& items) {
  if (key.section == kBlockSection && key.subsection == run::kCycleStart && key.axis == 0) {
    cycle_starts_.emplace_back(key.system, value.integer);
    // The NC takes the start at once: a poll right after it sees the run.
    if (value.integer != 0) items[ItemKey{kBlockSection, run::kState, key.system, 0}] = ItemValue::Integer(3, run::kRunning);
  }
  for (auto& plc : plc_axes_) plc->Written(key, value);
  if (key.section == kSection && key.system == 0 && key.axis == 0) {
    if (key.subsection == Subsection(105)) start_extended_ = false;
    if (key.subsection == Subsection(141)) start_extended_ = true;
    if (key.subsection == Subsection(22)) end_extended_ = false;
    if (key.subsection == Subsection(143)) end_extended_ = true;
  }
  if (key.section == kSection && (key.system != 0 || key.axis != 0) &&
      ((key.subsection >= Subsection(18) && key.subsection < Subsection(18, kMaxChannels)) ||
       (key.subsection >= Subsection(101) && key.subsection < Subsection(101, 4))))
    items[ItemKey{kSection, key.subsection, 0, 0}] = value;
  if (nc_state_->IsCycleStart(key, value)) {
    // The engine's cycle start runs the system of the axis it named in item 38.
    const auto target = nc_state_->TargetAxis(items);
    int system = 1;
    if (target >= 1 && target <= static_cast<std::int64_t>(part_axes_))
      system = SystemAxisOf(static_cast<std::size_t>(target - 1)).first;
    cycle_starts_.emplace_back(system, 1);
    items[ItemKey{kBlockSection, run::kState, system, 0}] = ItemValue::Integer(3, run::kRunning);
  }
  if (key.section == kSection && key.subsection == Subsection(driveb::kCommandItem) && key.system >= 1) {
    // A command word of a generation B drive, for the axis of that system and number.
    const std::size_t s = static_cast<std::size_t>(key.system - 1);
    const std::size_t last = s + 1 < systems_.size() ? systems_[s + 1].first : part_axes_;
    if (s < systems_.size() && key.axis >= 1 && systems_[s].first + static_cast<std::size_t>(key.axis) - 1 < last) {
      const auto a = systems_[s].first + static_cast<std::size_t>(key.axis) - 1;
      const auto command = driveb::Decode(value.integer);
      if (command.gain) command_b_[a].gain = *command.gain;
      if (command.point) command_b_[a].point = *command.point;
    }
  }
  if (key.section == drive::kSection && key.subsection == drive::kCommand && key.system == 0)
    register_requests_.push_back(key.axis);
  if (key.section == kSection && key.subsection == Subsection(12) && key.axis == 0)
    commands_.push_back(value.type == 5 ? static_cast<std::int64_t>(value.real) : value.integer);
}

void Motion::ConversionNumbers(std::map<ItemKey, ItemValue>& items) const {
  // 65,536 x the NC units (0.1 µm) of one encoder pulse.
  for (std::size_t a = 0; a < axes_.size(); ++a) {
    const auto& axis = *axes_[a];
    const double number = 65536.0 * axis.parameters().pit * 1e4 / axis.mechanics().encoder_pulses;
    items[ItemKey{layout::kConversionNumber.section, layout::kConversionNumber.subsection, 0,
                  static_cast<std::int32_t>(a + 1)}] =
        ItemValue::Integer(2, std::clamp<std::int64_t>(std::llround(number), 1, 32767), false);
  }
}

void Motion::LoadParameters(std::map<ItemKey, ItemValue>& items) {
  for (std::size_t a = 0; a < axes_.size(); ++a) {
    std::array<std::int16_t, 256> table{};
    const auto serial = static_cast<std::int32_t>(a + 1);
    auto it = items.lower_bound(ItemKey{layout::kServoParameter.section, 0, 0, serial});
    for (; it != items.end() && it->first.section == layout::kServoParameter.section; ++it) {
      if (it->first.system != 0 || it->first.axis != serial) continue;
      const int index = it->first.subsection - layout::kServoParameter.subsection;
      if (index >= 0 && index < 256) table[index] = static_cast<std::int16_t>(it->second.integer);
    }
    const auto p = ServoParameters::FromTable(table);
    if (std::memcmp(&p, &axes_[a]->parameters(), sizeof p) != 0) axes_[a]->SetParameters(p);
  }
  for (std::size_t n = 0; n < spindles_.size(); ++n) {
    std::array<std::int16_t, 256> table{};
    const auto number = static_cast<std::int32_t>(n + 1);
    for (int i = 0; i < 256; ++i) {
      const auto it = items.find(ItemKey{layout::kSpindleParameter.section, layout::kSpindleParameter.subsection + i, 0, number});
      if (it != items.end()) table[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(it->second.integer);
    }
    const auto p = SpindleParameters::FromTable(table);
    if (!(p == spindles_[n]->parameters())) spindles_[n]->SetParameters(p);
  }
}

void Motion::Programs(std::map<ItemKey, ItemValue>& items, NcFileSystem& fs,
                      const std::map<std::int32_t, std::string>& selected) {
  auto put = [&](int n, int system, ItemValue v) { items[ItemKey{kBlockSection, n, system, 0}] = std::move(v); };
  // The emergency stop halts every program and spindle; it and an open door
  // refuse a cycle start.
  // The NC looks at its switches on every position-loop tick (and at a start).
  const bool loop = tick_ % kPositionLoopTicks == 0;
  nc_state_->TakeCycleStart(items);
  if (loop || !cycle_starts_.empty()) {
    emergency_ = nc_state_->EmergencyStop(items);
    interlocked_ = emergency_ || nc_state_->DoorOpen(items);
  }
  const bool emergency = emergency_, interlocked = interlocked_;
  if (emergency)
    for (auto& sys : systems_)
      if (sys.interpreter->state() == Interpreter::State::kRunning) {
        sys.interpreter->Stop();
        for (const auto index : sys.spindles) spindles_[index]->SetSpeed(0);
      }
  for (const auto& [system, value] : std::exchange(cycle_starts_, {})) {
    if (system < 1 || system > static_cast<int>(systems_.size())) continue;
    auto& interpreter = *systems_[system - 1].interpreter;
    if (value == 0) {
      interpreter.Stop();
      continue;
    }
    if (interlocked) continue;
    auto read = [&fs](const std::string& nc_path) -> std::optional<std::string> {
      const auto path = fs.Resolve(nc_path);
      std::ifstream in(path ? *path : std::filesystem::path(), std::ios::binary);
      if (!path || !in) return std::nullopt;
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto it = selected.find(system);
    const auto text = it == selected.end() ? std::nullopt : read(it->second);
    std::vector<double> position;
    const std::size_t first = systems_[system - 1].first;
    for (std::size_t a = first; a < part_axes_ && a < first + 16; ++a) position.push_back(axes_[a]->target());
    std::string folder = it == selected.end() ? std::string() : it->second.substr(0, it->second.find_last_of('\\') + 1);
    interpreter.Start(text.value_or(""), position, [read, folder](const std::string& name) { return read(folder + name); });
    if (!text) put(run::kAlarm, system, ItemValue::Text("no program selected"));
    put(run::kStarted, system, ItemValue::Integer(3, 1));
  }
  for (std::size_t s = 0; s < systems_.size(); ++s) {
    auto& interpreter = *systems_[s].interpreter;
    const int system = static_cast<int>(s + 1);
    if (loop && interpreter.state() == Interpreter::State::kRunning) {
      const std::size_t first = systems_[s].first;
      const std::size_t last = s + 1 < systems_.size() ? systems_[s + 1].first : part_axes_;
      std::vector<double> targets;
      for (std::size_t a = first; a < last; ++a) targets.push_back(axes_[a]->target());
      interpreter.Step(targets);
      for (const auto& [number, value] : interpreter.TakeVariableWrites())
        items[ItemKey{kCommonVariableSection, number, 0, 0}] = ItemValue::Real(value);
      for (std::size_t a = first; a < last; ++a) axes_[a]->SetPositionCommand(targets[a - first]);
      put(run::kBlock, system, ItemValue::Integer(3, interpreter.block()));
      auto& sys = systems_[s];
      if (!sys.spindles.empty()) Tapping(sys, targets);
      if (!sys.spindles.empty() && !sys.tapping &&
          (interpreter.spindle_mode() != sys.spindle_mode || interpreter.spindle_speed() != sys.spindle_speed)) {
        sys.spindle_mode = interpreter.spindle_mode(), sys.spindle_speed = interpreter.spindle_speed();
        auto& spindle = *spindles_[sys.spindles[0]];
        if (sys.spindle_mode == 19) spindle.Orient(0);
        else spindle.SetSpeed(sys.spindle_mode == 3 ? sys.spindle_speed : sys.spindle_mode == 4 ? -sys.spindle_speed : 0);
      }
      if (interpreter.state() == Interpreter::State::kFinished) put(run::kStarted, system, ItemValue::Integer(3, 2));
      if (interpreter.state() == Interpreter::State::kAlarm) put(run::kAlarm, system, ItemValue::Text(interpreter.alarm()));
    }
    std::int64_t state = run::kIdle;
    switch (interpreter.state()) {
      case Interpreter::State::kRunning: state = run::kRunning; break;
      case Interpreter::State::kFinished: state = run::kFinished; break;
      case Interpreter::State::kAlarm: state = run::kAlarmed; break;
      default: break;
    }
    put(run::kState, system, ItemValue::Integer(3, state));
    const auto run = state == run::kRunning ? ncstate::Run::kRunning
                     : state == run::kAlarmed ? ncstate::Run::kAlarm
                                              : ncstate::Run::kReady;
    if (loop && nc_state_->Publish(items, system, run, IntegerItem(items, kBlockSection, run::kStarted, system), emergency))
      // The PLC holds the system's trigger input on while its program runs.
      if (const auto device = nc_state_->TriggerInputDevice(system))
        items[ItemKey{kPlcDeviceSection, *device, 1, 0}] = ItemValue::Integer(3, run == ncstate::Run::kRunning ? 1 : 0);
  }
}

void Motion::Tapping(System& sys, const std::vector<double>& targets) {
  auto& spindle = *spindles_[sys.spindles[0]];
  const auto tap = sys.interpreter->tapping();
  if (!tap) {
    if (std::exchange(sys.tapping, false)) sys.spindle_mode = -1;  // back to the program's spindle mode
    return;
  }
  if (!std::exchange(sys.tapping, true)) sys.tap_base_set = false;
  if (!sys.tap_base_set && !tap->stroke) {
    // Towards R the spindle comes to rest; the cycle waits for it.
    spindle.SetSpeed(0);
    sys.interpreter->SetSpindleAtRest(std::abs(spindle.signals().speed_feedback) < 1);
    return;
  }
  if (!std::exchange(sys.tap_base_set, true)) sys.tap_base = sys.tap_prev = spindle.turned();
  // The spindle's angle that a position of the tapping axis asks for.
  auto angle = [&](double mm) {
    return tap->stroke ? sys.tap_base + tap->hand * (mm - tap->origin) * tap->depth_sign / tap->pitch * 360 : sys.tap_base;
  };
  const auto axis = sys.first + static_cast<std::size_t>(tap->axis);
  const double command = angle(targets[static_cast<std::size_t>(tap->axis)]);
  // The spindle's loop takes the axis's feed-forward share, so that both lag alike.
  const double rpm = (command - sys.tap_prev) / 360 / (kPositionLoopTicks * kTickSeconds) * 60 *
                     axes_[axis]->parameters().ffc / 100;
  sys.tap_prev = command;
  spindle.Track(command, rpm, tap->stroke ? spindle.turned() - angle(axes_[axis]->signals().position_feedback) : 0);
}

void Motion::Tick(std::map<ItemKey, ItemValue>& items, std::uint64_t writes, NcFileSystem& fs,
                  const std::string& family, const std::map<std::int32_t, std::string>& selected) {
  Sampler& s = *sampler_;
  if (writes != seen_writes_) {
    seen_writes_ = writes;
    LoadParameters(items);
    if (tick_ >= kConversionTicks) ConversionNumbers(items);
  }
  if (tick_ == kConversionTicks) ConversionNumbers(items);
  for (const std::int64_t command : std::exchange(commands_, {})) {
    if (command == 0) {
      auto held = std::move(s.held);  // a file held back stays for when the switch clears
      s = Sampler{};
      s.held = std::move(held);
      StartInjection(false, items);
      Put(items, 110, kIdle), Put(items, 109, 0), Put(items, 36, 0);
    } else if (command == 1 && s.state != kArmed && s.state != kSampling) {
      const auto count = std::clamp<std::int64_t>(Get(items, 14), 1, kMaxChannels);
      s.channels.clear();
      // A run of the drive's packed samples takes channels 4-7 (the second
      // axis) from item 101.
      const bool drive = drivesampling::IsDriveWord(static_cast<std::uint32_t>(Get(items, 18, 0)));
      for (int k = 0; k < count; ++k) {
        const auto word = static_cast<std::uint32_t>(drive && k >= 4 ? Get(items, 101, k - 4) : Get(items, 18, k));
        Sampler::Channel c;
        c.word = word;
        if ((word >> 24) == 0) {  // a channel of a generation B drive
          const int serial = static_cast<int>(word & 0xFF);
          const auto signal = driveb::SignalOf(word);
          if (serial >= 1 && serial <= static_cast<int>(axes_.size()) && signal &&
              generation_[static_cast<std::size_t>(serial - 1)] == driveb::kGeneration)
            c.axis = serial - 1, c.signal = *signal, c.generation_b = true;
          s.channels.push_back(c);
          continue;
        }
        if (drivesampling::IsDriveWord(word)) {
          const int serial = drivesampling::AxisOf(word);
          if (serial >= 1 && serial <= static_cast<int>(axes_.size())) c.axis = serial - 1;
          c.drive_signal = drivesampling::SignalOf(word), c.half = std::min(drivesampling::HalfOf(word), 1);
          s.channels.push_back(c);
          continue;
        }
        c.signal = static_cast<Signal>((word >> 8) & 0xFF);
        const int serial = static_cast<int>(word & 0xFF);
        const std::uint32_t base = word & 0xFFFF0000u;
        if (c.signal == 0) {
          // The engine's own addresses: a group base plus the serial axis.
          static const std::map<std::uint32_t, Signal> kGroups = {
              {kServoBase, kPositionCommand}, {kSpindleBase, kDroop}, {0x1030000, kTorqueCommand}, {0x1040000, kSpeedCommand}};
          const auto group = kGroups.find(base);
          if (group != kGroups.end() && serial >= 1 && serial <= static_cast<int>(axes_.size()))
            c.signal = group->second, c.axis = serial - 1;
        } else if (base == kServoBase && serial >= 1 && serial <= static_cast<int>(axes_.size())) {
          c.axis = serial - 1;
        } else if (base == kSpindleBase && serial >= 1 && serial <= static_cast<int>(spindles_.size())) {
          c.spindle = serial - 1;
        }
        s.channels.push_back(c);
      }
      s.drive = drive, s.drive_samples = 0, s.gathered.clear();
      s.period = std::max<std::int64_t>(1, Get(items, 13));
      // The buffer holds (item 20 + 1) x 1,024 items, one value of one channel each.
      s.capacity = static_cast<std::size_t>(std::clamp<std::int64_t>(Get(items, 20), 0, kMaxBufferBlocks - 1) + 1) * 1024 /
                   s.channels.size();
      // The plain kinds or the extended ones, whichever were written last.
      s.start = ReadTrigger(items, false, start_extended_), s.end = ReadTrigger(items, true, end_extended_);
      s.pre = std::clamp<std::int64_t>(Get(items, 140), 0, static_cast<std::int64_t>(s.capacity));
      s.data.clear(), s.ring.clear(), s.probe_set = false;
      s.state = s.start.kind == kImmediate ? kSampling : kArmed;
      StartInjection(true, items);
      Put(items, 110, s.state), Put(items, 109, 0), Put(items, 36, 0);
      Put(items, 111, static_cast<std::int64_t>(s.capacity * s.channels.size()));
    } else if (command == 9 && (s.state == kArmed || s.state == kSampling)) {
      s.state = kFinished;
    }
  }
  if (s.held && (IntegerItem(items, kFileSwitch.section, kFileSwitch.subsection) & 1) == 0)
    if (const auto path = fs.Resolve("M01:\\LOG\\NCSAMP.BIN")) WriteFile(*path, *std::exchange(s.held, std::nullopt));
  DriveRegisters(items);
  Programs(items, fs, selected);
  for (std::size_t a = 0; a < axes_.size(); ++a) {
    if (!msequences_[a]) continue;
    const auto [gain, point] = injection_[a];
    axes_[a]->SetInjection(point == 1 ? Injection::kSpeedCommand : Injection::kTorqueCommand, gain * msequences_[a]->Next());
  }
  const bool loop = tick_ % kPositionLoopTicks == 0;
  if (loop)
    for (auto& plc : plc_axes_) plc->Step(items);
  for (auto& axis : axes_) axis->Tick(loop);
  for (auto& spindle : spindles_) spindle->Tick(loop);
  ++tick_;

  std::optional<std::vector<std::int64_t>> taken;
  if (s.state == kArmed || s.state == kSampling) taken = s.drive ? DriveRecord(items) : NcRecord();
  if (taken) {
    std::vector<std::int64_t>& record = *taken;
    auto fires = [&](const Trigger& t) {
      switch (t.kind) {
        case kProgramBlock: return IntegerItem(items, kBlockSection, run::kBlock, t.system) == t.value;
        case kPlcDevice:
          return t.plc_number >= 0 && IntegerItem(items, kPlcDeviceSection, t.plc_number, t.plc_letter) != 0;
        case kCommonVariable: {
          // The variable set: to the trigger value, or to anything but 0 when that is 0.
          const auto v = IntegerItem(items, kCommonVariableSection, static_cast<int>(t.variable));
          return t.value == 0 ? v != 0 : v == t.value;
        }
        case kValue: {
          // A rising crossing of the trigger value by the first channel.
          const bool crossed = s.probe_set && s.last_probe < t.value && record[0] >= t.value;
          s.last_probe = record[0], s.probe_set = true;
          return crossed;
        }
        default: return false;
      }
    };
    if (s.state == kArmed) {
      s.ring.push_back(record);
      if (static_cast<std::int64_t>(s.ring.size()) > s.pre + 1) s.ring.pop_front();
      if (fires(s.start)) {
        s.state = kSampling;
        s.probe_set = false;
        for (const auto& r : s.ring) s.data.insert(s.data.end(), r.begin(), r.end());
        s.ring.clear();
      }
    } else {
      s.data.insert(s.data.end(), record.begin(), record.end());
      if (s.end.kind != kImmediate && fires(s.end)) s.state = kFinished;
    }
    if (s.data.size() >= s.capacity * s.channels.size()) s.state = kFinished;
    Put(items, 109, static_cast<std::int64_t>(s.data.size()));
    Put(items, 110, s.state);
    if (s.state == kFinished) FinishRun(items, fs, family);
  } else if (s.state == kFinished && Get(items, 110) != kFinished) {
    FinishRun(items, fs, family);  // ended by hand
  }
}

std::optional<std::vector<std::int64_t>> Motion::NcRecord() {
  const Sampler& s = *sampler_;
  if ((tick_ - 1) % static_cast<std::uint64_t>(s.period) != 0) return std::nullopt;
  std::vector<std::int64_t> record;
  for (const auto& c : s.channels) {
    if (c.spindle >= 0) {
      const auto& v = spindles_[c.spindle]->signals();
      const double x = c.signal == kPositionFeedback ? v.position * 1e4  // 0.0001 degree
                       : c.signal == kSpeedCommand   ? v.speed_command * 100
                       : c.signal == kSpeedFeedback  ? v.speed_feedback * 100
                       : c.signal == kTorqueCommand  ? v.torque * 100
                       : c.signal == kDroop          ? v.tapping_error * 1e4  // 0.0001 degree
                                                     : 0;
      record.push_back(static_cast<std::int64_t>(std::llround(x)));
    } else {
      const std::int64_t v = c.axis < 0 ? 0 : NcUnits(c.signal, axes_[c.axis]->signals());
      record.push_back(c.generation_b ? driveb::StoredItem(v) : v);
    }
  }
  return record;
}

std::optional<std::vector<std::int64_t>> Motion::DriveRecord(const std::map<ItemKey, ItemValue>& items) {
  Sampler& s = *sampler_;
  // Item 39 = s + 1: a sample every 2^s drive cycles; 0: the drives do not sample.
  const auto exponent = Get(items, 39) - 1;
  if (exponent < 0 || (tick_ - 1) % (1ull << std::min<std::int64_t>(exponent, 16)) != 0) return std::nullopt;
  for (const auto& c : s.channels) {
    if (c.axis < 0 || s.gathered.count(c.axis)) continue;
    s.gathered[c.axis] = {};
  }
  for (auto& [axis, samples] : s.gathered) {
    // A drive samples while its sampling word (item 69 of its system and axis) is set.
    const auto [system, number] = SystemAxisOf(static_cast<std::size_t>(axis));
    if (IntegerItem(items, kSection, Subsection(69), system, number) == 0) continue;
    const auto& a = *axes_[static_cast<std::size_t>(axis)];
    for (int k = 0; k < 2; ++k)
      samples[k][static_cast<std::size_t>(s.drive_samples)] = drivesampling::Sample(
          registers_[static_cast<std::size_t>(axis)], k, a.signals(), a.mechanics().encoder_pulses, a.parameters().pit);
  }
  if (++s.drive_samples < 8) return std::nullopt;
  s.drive_samples = 0;
  std::vector<std::int64_t> record;
  for (const auto& c : s.channels) {
    const auto it = c.axis < 0 || c.drive_signal < 0 ? s.gathered.end() : s.gathered.find(c.axis);
    record.push_back(it == s.gathered.end() ? 0
                                            : static_cast<std::int64_t>(drivesampling::Pack(it->second[c.drive_signal], c.half)));
  }
  for (auto& [axis, samples] : s.gathered) samples = {};
  return record;
}

std::pair<std::int32_t, std::int32_t> Motion::SystemAxisOf(std::size_t serial_index) const {
  // PLC axes make the system after the part systems.
  if (serial_index >= part_axes_)
    return {static_cast<std::int32_t>(systems_.size() + 1), static_cast<std::int32_t>(serial_index - part_axes_ + 1)};
  std::size_t s = 0;
  while (s + 1 < systems_.size() && systems_[s + 1].first <= serial_index) ++s;
  return {static_cast<std::int32_t>(s + 1), static_cast<std::int32_t>(serial_index - systems_[s].first + 1)};
}

void Motion::WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Motion::FinishRun(std::map<ItemKey, ItemValue>& items, NcFileSystem& fs, const std::string& family) {
  Sampler& s = *sampler_;
  const std::size_t channels = s.channels.size();
  const std::size_t records = channels ? s.data.size() / channels : 0;
  if (family == "YQ30") {
    if (const auto path = fs.Resolve("M01:\\LOG\\NCSAMP.CSV")) {
      std::ofstream out(*path, std::ios::binary | std::ios::trunc);
      for (std::size_t r = 0; r < records; ++r)
        for (std::size_t c = 0; c < channels; ++c)
          out << s.data[r * channels + c] << (c + 1 == channels ? '\n' : ',');
    }
  } else if (const auto path = fs.Resolve("M01:\\LOG\\NCSAMP.BIN")) {
    std::vector<std::uint8_t> bytes(kHeaderBytes + s.data.size() * 8, 0);
    const auto items_total = static_cast<std::uint64_t>(records * channels);
    PutLe(bytes, 56, items_total, 4);                                       // items in the file
    PutLe(bytes, 60, 0, 4);                                                 // first item
    PutLe(bytes, 64, items_total >= channels ? items_total - channels : 0, 4);  // first item of the last record
    // The period in ticks: of the records, or of the drive's samples.
    const auto period = s.drive ? 1ull << std::clamp<std::int64_t>(Get(items, 39) - 1, 0, 16) : s.period;
    PutLe(bytes, 68, static_cast<std::uint64_t>(period), 4);
    PutLe(bytes, 82, channels, 2);                                          // channels
    for (std::size_t c = 0; c < channels; ++c) PutLe(bytes, 100 + 4 * c, s.channels[c].word, 4);
    PutLe(bytes, 196, 0, 4);
    for (std::size_t i = 0; i < s.data.size(); ++i)
      PutLe(bytes, kHeaderBytes + 8 * i, static_cast<std::uint64_t>(s.data[i]), 8);
    // While the engine reads the file (item 103 bit 0, the sampling-file
    // switch) the NC keeps it and writes the new one once the bit is clear.
    if (IntegerItem(items, kFileSwitch.section, kFileSwitch.subsection) & 1) s.held = std::move(bytes);
    else WriteFile(*path, bytes);
  }
  s.state = kFinished;
  StartInjection(false, items);
  Put(items, 110, kFinished);
  Put(items, 109, static_cast<std::int64_t>(s.data.size()));
  Put(items, 36, static_cast<std::int64_t>(records));
}

}  // namespace ncsim
