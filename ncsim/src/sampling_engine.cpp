// The NC's sampling engine: runs configured through the sampling items,
// records of the NC's channels or of the drives' packed samples, triggers,
// and the sampling file when a run ends.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "motion_items.h"
#include "ncsim/drive_registers_b.h"
#include "ncsim/item_layout.h"
#include "ncsim/drive_sampling.h"

namespace ncsim {
namespace sampling {

std::int64_t NcUnits(Signal s, const AxisSignals& v) {
  auto r = [](double x) { return static_cast<std::int64_t>(std::llround(x)); };
  switch (s) {
    case kPositionCommand:
      return r(v.position_command * kPositionUnitsPerMm);
    case kPositionFeedback:
      return r(v.position_feedback * kPositionUnitsPerMm);
    case kMachinePosition:
      return r(v.machine_position * kPositionUnitsPerMm);
    case kDroop:
      return r(v.droop * kPositionUnitsPerMm);
    case kSpeedCommand:
      return r(v.speed_command * 100);
    case kSpeedFeedback:
      return r(v.speed_feedback * 100);
    case kTorqueCommand:
      return r(v.torque_command);
    case kCurrentFeedback:
      return r(v.current_feedback);
    case kInjected:
      return r(v.injected * 100);
  }
  return 0;
}

}  // namespace sampling

namespace {

using namespace motionitems;

// The start or end trigger of a run from the plain items (105 or 22, 106,
// 107, 108, the address triple 116-118) or the extended ones (141 or 143
// with the text of 142 or 144, or the triple 282-284 or 285-287).
// A ZK5 NC takes the plain trigger's variable and text in the extended
// text items (142 and 144).
Trigger ReadTrigger(const std::map<ItemKey, ItemValue>& items, bool end, bool extended, bool zk5) {
  auto text_of = [&](int item) {
    const auto it = items.find(ItemKey{kSection, Subsection(item), 0, 0});
    return it == items.end() ? std::string() : it->second.text;
  };
  Trigger t;
  t.kind = Get(items, extended ? (end ? 143 : 141) : (end ? 22 : 105));
  t.variable = Get(items, 106), t.value = Get(items, 108);
  std::string text = text_of(107);
  if (!extended && zk5) {
    text = text_of(end ? 144 : 142);
    if (t.kind == kCommonVariable) t.variable = std::strtoll(text.c_str(), nullptr, 10);
  }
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
  if (t.kind == kAddressEqual || t.kind == kAddressNotEqual) {
    const int first = extended ? (end ? 285 : 282) : 116;
    t.address = static_cast<std::uint32_t>(Get(items, first)), t.mask = static_cast<std::uint32_t>(Get(items, first + 1));
    t.value = static_cast<std::uint32_t>(Get(items, first + 2));
  }
  static const std::string kLetters = "XYMD";
  if (t.kind == kPlcDevice && text.size() > 1 && kLetters.find(text[0]) != std::string::npos) {
    t.plc_letter = static_cast<int>(kLetters.find(text[0])) + 1;
    // X and Y devices are numbered in hexadecimal, M and D in decimal.
    t.plc_number = static_cast<int>(std::strtol(text.c_str() + 1, nullptr, text[0] == 'X' || text[0] == 'Y' ? 16 : 10));
  }
  return t;
}

// The raw state (item 110) and the ROZ state of the tuning run (item 32:
// 1 waiting for the start trigger, 4 sampling, 0 otherwise).
void PutState(std::map<ItemKey, ItemValue>& items, std::int64_t state) {
  Put(items, 110, state);
  Put(items, 32, state == kArmed ? 1 : state == kSampling ? 4 : 0);
}

}  // namespace

std::int64_t Motion::CycleTicks(const std::map<ItemKey, ItemValue>& items) const {
  if (layout::IsYq30(family_)) return 1;
  const auto exponent =
      IntegerItem(items, layout::zk::kSamplingCycle.section, layout::zk::kSamplingCycle.subsection);
  return std::int64_t{1} << std::clamp<std::int64_t>(exponent - 3, 0, 16);
}

bool Motion::IsSpindlePositionWord(std::uint32_t word) const {
  const int spindle = static_cast<int>(word & 0xFFFF) - kSpindleAxisCode;
  return (word & 0xFFFF0000u) == kServoBase && spindle >= 1 && spindle <= static_cast<int>(spindles_.size());
}

SamplerChannel Motion::ChannelOf(std::uint32_t word, const std::map<ItemKey, ItemValue>& items) const {
  SamplerChannel c;
  c.word = word;
  const int axes = static_cast<int>(axes_.size());
  if ((word & 0xFF000000u) == kSelectorBase) {
    // The drive output group that the axis's drive command word (item 81,
    // the command of the register exchange) selects.
    const int serial = static_cast<int>(word & 0xFFFF);
    if (serial >= 1 && serial <= axes) {
      const ItemKey command = DriveKey(static_cast<std::size_t>(serial - 1), drive::kCommand);
      c.axis = serial - 1, c.selector = IntegerItem(items, command.section, command.subsection, command.system, command.axis);
    } else if (const int spindle = serial - kSpindleAxisCode;
               spindle >= 1 && spindle <= static_cast<int>(spindles_.size())) {
      c.spindle = spindle - 1;
      c.selector = IntegerItem(items, layout::kSpindleDriveCommand.section, layout::kSpindleDriveCommand.subsection, 0,
                               spindle);
    }
    return c;
  }
  if ((word >> 24) == 0) {  // a channel of a generation B drive
    const int serial = static_cast<int>(word & 0xFF);
    const auto signal = driveb::SignalOf(word);
    if (serial >= 1 && serial <= axes && signal && generation_[static_cast<std::size_t>(serial - 1)] == driveb::kGeneration)
      c.axis = serial - 1, c.signal = *signal, c.generation_b = true;
    return c;
  }
  if (drivesampling::IsDriveWord(word)) {
    const int serial = drivesampling::AxisOf(word);
    if (serial >= 1 && serial <= axes) c.axis = serial - 1;
    c.drive_signal = drivesampling::SignalOf(word), c.half = std::min(drivesampling::HalfOf(word), 1);
    return c;
  }
  const std::uint32_t base = word & 0xFFFF0000u;
  if (const int spindle = static_cast<int>(word & 0xFFFF) - kSpindleAxisCode;
      base == 0x1040000 && spindle >= 1 && spindle <= static_cast<int>(spindles_.size())) {
    // The speed command group of a spindle of the spindle system.
    c.spindle = spindle - 1, c.signal = kSpeedCommand;
    return c;
  }
  if (IsSpindlePositionWord(word)) {
    const int spindle = static_cast<int>(word & 0xFFFF) - kSpindleAxisCode;
    // The position group of a spindle of the spindle system (the engine's
    // word for its position feedback): the angle counted on over whole
    // turns, which a tapping measurement sets against the tapping axis.
    // The word is also our own position command of serial axis n, which
    // the position group 0x1000000 + n samples as well.
    c.spindle = spindle - 1, c.turned = true;
    return c;
  }
  c.signal = static_cast<Signal>((word >> 8) & 0xFF);
  const int serial = static_cast<int>(word & 0xFF);
  if (c.signal == 0) {
    // The engine's own addresses: a group base plus the serial axis.
    static const std::map<std::uint32_t, Signal> kGroups = {
        {kServoBase, kPositionCommand}, {kSpindleBase, kDroop}, {0x1030000, kTorqueCommand}, {0x1040000, kSpeedCommand}};
    const auto group = kGroups.find(base);
    if (group != kGroups.end() && serial >= 1 && serial <= axes) c.signal = group->second, c.axis = serial - 1;
  } else if (base == kServoBase && serial >= 1 && serial <= axes) {
    c.axis = serial - 1;
  } else if (base == kSpindleBase && serial >= 1 && serial <= static_cast<int>(spindles_.size())) {
    c.spindle = serial - 1;
  }
  return c;
}

SamplerChannel Motion::ChannelOf(const channels::Described& d, std::uint32_t word) const {
  SamplerChannel c;
  c.word = word;
  if (d.kind == channels::Described::kPlc) {
    c.plc_letter = d.plc_letter, c.plc_number = d.plc_number, c.plc_bytes = d.plc_bytes;
  } else if (d.kind == channels::Described::kIndex && d.serial_axis >= 1 &&
             d.serial_axis <= static_cast<int>(axes_.size())) {
    // The NC's signal bytes of an index code.
    static const std::map<int, Signal> kIndexSignals = {
        {0x00, kTorqueCommand},   {0x01, kCurrentFeedback}, {0x02, kSpeedCommand},  {0x03, kSpeedFeedback},
        {0x04, kPositionFeedback}, {0x05, kPositionCommand}, {0x06, kInjected},      {0xD0, kPositionCommand},
        {0xD1, kPositionFeedback}, {0xD2, kDroop},           {0xD3, kMachinePosition}, {0xE0, kSpeedFeedback},
        {0xE1, kSpeedCommand},    {0xE2, kDroop},           {0xF0, kCurrentFeedback}, {0xF1, kTorqueCommand},
        {0xF2, kInjected}};
    const auto signal = kIndexSignals.find(d.signal);
    if (signal != kIndexSignals.end()) c.signal = signal->second, c.axis = d.serial_axis - 1;
  } else if (d.kind == channels::Described::kIndex && d.spindle >= 1 &&
             d.spindle <= static_cast<int>(spindles_.size())) {
    // A spindle's index codes: 0 its position, 1 its speed.
    c.spindle = d.spindle - 1, c.signal = d.signal == 1 ? kSpeedFeedback : kPositionFeedback;
  }
  return c;  // an API text: the NC's own computed values are not modelled and sample 0
}

std::int64_t Motion::NcValue(const SamplerChannel& c, const std::map<ItemKey, ItemValue>& items) const {
  if (c.plc_bytes > 0) {
    if (c.plc_number < 0) return 0;
    const auto v = IntegerItem(items, kPlcDeviceSection, c.plc_number, c.plc_letter);
    if (c.plc_bytes == 1) return v != 0 ? 1 : 0;
    if (c.plc_bytes == 2) return static_cast<std::uint16_t>(v);
    // A double word: the device and the next one as its high word.
    const auto high = IntegerItem(items, kPlcDeviceSection, c.plc_number + 1, c.plc_letter);
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) | static_cast<std::uint16_t>(v));
  }
  if (c.spindle >= 0) {
    const auto& v = spindles_[static_cast<std::size_t>(c.spindle)]->signals();
    if (c.selector != 0) return SpindleSelectorItem(c.selector, v);
    // The NC's position unit of the spindle's letter "C": 2e4 a degree.
    if (c.turned) return static_cast<std::int64_t>(std::llround(v.turned * kPositionUnitsPerMm));
    const double x = c.signal == kPositionFeedback ? v.position * 1e4  // 0.0001 degree
                     : c.signal == kSpeedCommand   ? v.speed_command * 100
                     : c.signal == kSpeedFeedback  ? v.speed_feedback * 100
                     : c.signal == kTorqueCommand  ? v.torque * 100
                     : c.signal == kDroop          ? v.tapping_error * 1e4  // 0.0001 degree
                                                   : 0;
    return static_cast<std::int64_t>(std::llround(x));
  }
  if (c.axis < 0) return 0;
  const auto& signals = axes_[static_cast<std::size_t>(c.axis)]->signals();
  if (c.selector != 0) return SelectorItem(c.selector, signals);
  const std::int64_t v = NcUnits(c.signal, signals);
  return c.generation_b ? driveb::StoredItem(v) : v;
}

void Motion::ShowChannel(std::map<ItemKey, ItemValue>& items, int k, std::uint32_t word) {
  auto& shown = shown_[static_cast<std::size_t>(k)];
  shown.reset();
  // The index code's signal byte of what the word samples, as the engine's
  // NC interface names it: 0x00 position feedback, 0x01 position command,
  // 0x02 speed feedback, 0x03 speed command, 0x04 current feedback, 0x05
  // current command, 0x06 droop. The engine's group words by the signal
  // the engine sets them up for. A load reads an index channel's item as
  // that one signal, so a drive output group is shown as the signal of its
  // low word: 4970 (speed feedback low, current high) as the speed
  // feedback, which a load reads right, not as the current, which it
  // would read from the speed's low bits.
  static const std::map<std::uint32_t, int> kGroupBytes = {
      {kServoBase, 0x00}, {kSpindleBase, 0x06}, {0x1030000, 0x04}, {0x1040000, 0x02}};
  static const std::map<std::int64_t, int> kSelectorBytes = {{4970, 0x02}, {5380, 0x01}};
  static const std::map<std::uint32_t, int> kSignalBytes = {
      {sampling::kPositionFeedback, 0x00}, {sampling::kPositionCommand, 0x01}, {sampling::kSpeedFeedback, 0x02},
      {sampling::kSpeedCommand, 0x03},     {sampling::kCurrentFeedback, 0x04}, {sampling::kTorqueCommand, 0x05},
      {sampling::kDroop, 0x06}};
  int serial = 0;
  std::optional<int> byte;
  if ((word & 0xFF000000u) == kSelectorBase) {
    serial = static_cast<int>(word & 0xFFFF);
    if (serial >= 1 && static_cast<std::size_t>(serial) <= part_axes_) {
      const ItemKey command = DriveKey(static_cast<std::size_t>(serial - 1), drive::kCommand);
      const auto it = kSelectorBytes.find(IntegerItem(items, command.section, command.subsection, command.system, command.axis));
      if (it != kSelectorBytes.end()) byte = it->second;
    }
  } else if ((word >> 24) == 1 && !IsSpindlePositionWord(word)) {
    serial = static_cast<int>(word & 0xFF);
    const std::uint32_t signal = (word >> 8) & 0xFF;
    const auto group = kGroupBytes.find(word & 0xFFFF0000u);
    const auto own = kSignalBytes.find(signal);
    if (signal == 0 && group != kGroupBytes.end()) byte = group->second;
    else if ((word & 0xFFFF0000u) == kServoBase && own != kSignalBytes.end()) byte = own->second;
  }
  if (!byte || serial < 1 || static_cast<std::size_t>(serial) > part_axes_) {
    // A word the NC cannot show (a machine-end position, say) leaves no rows
    // of an earlier run behind, which a later set-up would take as its own
    // description.
    channels::Unshow(items, k);
    return;
  }
  const auto [system, number] = SystemAxisOf(static_cast<std::size_t>(serial - 1));
  const std::string& name = axis_names_.systems[static_cast<std::size_t>(system - 1)][static_cast<std::size_t>(number - 1)];
  channels::Show(items, k, *byte, "$" + std::to_string(system) + "-" + name);
  shown = channels::Zk5Texts(items, k);
}

void Motion::SamplingCommands(std::map<ItemKey, ItemValue>& items, NcFileSystem& fs) {
  Sampler& s = *sampler_;
  for (const std::int64_t command : std::exchange(commands_, {})) {
    if (command == 0) {
      auto held = std::move(s.held);  // a file held back stays for when the switch clears
      s = Sampler{};
      s.held = std::move(held);
      StartInjection(false, items);
      PutState(items, kIdle), Put(items, 109, 0), Put(items, 36, 0);
    } else if (command == 1 && s.state != kArmed && s.state != kSampling) {
      const auto count = std::clamp<std::int64_t>(Get(items, 14), 1, kMaxChannels);
      s.channels.clear();
      // A run of the drive's packed samples takes channels 4-7 (the second
      // axis) from item 101.
      const bool drive = drivesampling::IsDriveWord(static_cast<std::uint32_t>(Get(items, 18, 0)));
      for (int k = 0; k < count; ++k) {
        const auto word = static_cast<std::uint32_t>(drive && k >= 4 ? Get(items, 101, k - 4) : Get(items, 18, k));
        auto described = drive ? std::nullopt : channels::Of(items, k, axis_names_);
        // What the NC showed of an address word itself leaves the channel on its word.
        if (described && shown_[static_cast<std::size_t>(k)] == channels::Zk5Texts(items, k)) described.reset();
        s.channels.push_back(described ? ChannelOf(*described, word) : ChannelOf(word, items));
        if (!drive && !described && Zk5()) ShowChannel(items, k, word);
      }
      s.drive = drive, s.drive_samples = 0, s.gathered.clear();
      // Item 13 counts the NC's sampling cycles: on the ZK families 2^e x
      // 125/9 us (e the cycle exponent), 2^(e - 3) ticks.
      s.period = std::max<std::int64_t>(1, Get(items, 13)) * CycleTicks(items);
      // The buffer holds (item 20 + 1) x 1,024 items, one value of one channel each.
      s.capacity = static_cast<std::size_t>(std::clamp<std::int64_t>(Get(items, 20), 0, kMaxBufferBlocks - 1) + 1) *
                   1024 / s.channels.size();
      // The plain kinds or the extended ones, whichever were written last.
      s.start = ReadTrigger(items, false, start_extended_, Zk5()), s.end = ReadTrigger(items, true, end_extended_, Zk5());
      s.start_address = ChannelOf(s.start.address, items), s.end_address = ChannelOf(s.end.address, items);
      // The pre-trigger records, within the buffer and within the 4 M ticks
      // the armed run keeps.
      s.pre = std::clamp<std::int64_t>(Get(items, 140), 0,
                                       std::min<std::int64_t>(static_cast<std::int64_t>(s.capacity), (4 << 20) / s.period));
      s.data.clear(), s.ring.clear(), s.probe_set = false, s.closed = false, s.end_level.reset();
      s.anchor = tick_;
      s.state = s.start.kind == kImmediate ? kSampling : kArmed;
      StartInjection(true, items);
      PutState(items, s.state), Put(items, 109, 0), Put(items, 36, 0);
      Put(items, 111, static_cast<std::int64_t>(s.capacity * s.channels.size()));
    } else if (command == 9 && (s.state == kArmed || s.state == kSampling)) {
      s.state = kFinished;
    }
  }
  if (s.held && (IntegerItem(items, kFileSwitch.section, kFileSwitch.subsection) & 1) == 0) {
    if (const auto path = fs.Resolve("M01:\\LOG\\NCSAMP.BIN")) WriteFile(fs, *path, *std::exchange(s.held, std::nullopt));
    // The run is finished now that its file is there (unless reset meanwhile).
    if (s.state == kFinished) ShowFinished(items);
  }
}

void Motion::ShowCommandedState(std::map<ItemKey, ItemValue>& items) const {
  std::int64_t state = sampler_->state;
  bool changed = false;
  for (const std::int64_t command : commands_) {
    if (command == 0) {
      state = kIdle, changed = true;
    } else if (command == 1 && state != kArmed && state != kSampling) {
      state = ReadTrigger(items, false, start_extended_, Zk5()).kind == kImmediate ? kSampling : kArmed, changed = true;
    }
  }
  if (changed) PutState(items, state), Put(items, 109, 0), Put(items, 36, 0);
}

void Motion::SamplingStep(std::map<ItemKey, ItemValue>& items, NcFileSystem& fs, const std::string& family) {
  Sampler& s = *sampler_;
  std::optional<std::vector<std::int64_t>> taken;
  if (s.state == kArmed || s.state == kSampling) taken = s.drive ? DriveRecord(items) : NcRecord(items);
  if (taken) {
    std::vector<std::int64_t>& record = *taken;
    auto fires = [&](const Trigger& t) {
      switch (t.kind) {
        case kProgramBlock:
          return IntegerItem(items, kBlockSection, run::kBlock, t.system) == t.value;
        case kPlcDevice: {
          const bool on = t.plc_number >= 0 && IntegerItem(items, kPlcDeviceSection, t.plc_number, t.plc_letter) != 0;
          if (&t == &s.start) return on;
          // An end trigger on a device is its change since sampling began:
          // a run started and ended by a system's trigger input (which the
          // PLC holds on while the program runs) lasts as long as the program.
          if (!s.end_level) s.end_level = on;
          return on != *s.end_level;
        }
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
        case kAddressEqual:
        case kAddressNotEqual: {
          // The low 32 bits of the address word's signal under the mask.
          const auto& channel = &t == &s.start ? s.start_address : s.end_address;
          const auto v = static_cast<std::uint32_t>(NcValue(channel, items)) & t.mask;
          return (v == (static_cast<std::uint32_t>(t.value) & t.mask)) == (t.kind == kAddressEqual);
        }
        default:
          return false;
      }
    };
    if (s.state == kArmed) {
      // The drive's records come on their own grid; the NC's every tick,
      // of which the pre-trigger records are a period apart.
      const std::size_t spacing = s.drive ? 1 : static_cast<std::size_t>(s.period);
      s.ring.push_back(record);
      if (s.ring.size() > static_cast<std::size_t>(s.pre) * spacing + 1) s.ring.pop_front();
      if (fires(s.start)) {
        s.state = kSampling;
        s.probe_set = false;
        s.anchor = tick_ - 1;  // this tick's record is the first of the grid
        const std::size_t last = s.ring.size() - 1;
        for (std::size_t back = (last / spacing) * spacing + spacing; back >= spacing; back -= spacing) {
          const auto& r = s.ring[last - (back - spacing)];
          s.data.insert(s.data.end(), r.begin(), r.end());
        }
        s.ring.clear();
      }
    } else {
      s.data.insert(s.data.end(), record.begin(), record.end());
      if (s.end.kind != kImmediate && fires(s.end)) s.state = kFinished;
    }
    if (s.data.size() >= s.capacity * s.channels.size()) s.state = kFinished;
    Put(items, 109, static_cast<std::int64_t>(s.data.size()));
    if (s.state == kFinished) FinishRun(items, fs, family);
    else PutState(items, s.state);
  } else if (s.state == kFinished && !s.closed) {
    FinishRun(items, fs, family);  // ended by hand
  }
}

std::optional<std::vector<std::int64_t>> Motion::NcRecord(const std::map<ItemKey, ItemValue>& items) {
  Sampler& s = *sampler_;
  // While armed every tick is kept (the trigger may come at any tick);
  // sampling takes the ticks of the grid from the start or the trigger.
  const auto period = s.state == kArmed ? std::uint64_t{1} : static_cast<std::uint64_t>(s.period);
  const auto phase = (tick_ - 1 - s.anchor) % period;
  auto voltages = [&](const Sampler::Channel& c) { return c.selector == kVoltageGroup && c.axis >= 0; };
  if (period >= 2 && phase == period / 2)
    for (auto& c : s.channels)
      if (voltages(c)) c.earlier = VoltageWord(axes_[static_cast<std::size_t>(c.axis)]->signals());
  if (phase != 0) return std::nullopt;
  std::vector<std::int64_t> record;
  for (auto& c : s.channels) {
    if (!voltages(c)) {
      record.push_back(NcValue(c, items));
      continue;
    }
    // The drive computes its voltages twice a record: half a record earlier
    // (bits 0-31; the record's own values on the first record or at a
    // period of one tick) and now (bits 32-63).
    const std::uint32_t now = VoltageWord(axes_[static_cast<std::size_t>(c.axis)]->signals());
    record.push_back(static_cast<std::int64_t>((static_cast<std::uint64_t>(now) << 32) | std::exchange(c.earlier, std::nullopt).value_or(now)));
  }
  return record;
}

std::optional<std::vector<std::int64_t>> Motion::DriveRecord(const std::map<ItemKey, ItemValue>& items) {
  Sampler& s = *sampler_;
  // Item 39 = s + 1: a sample every 2^s drive cycles; 0: the drives do not sample.
  const auto exponent = Get(items, 39) - 1;
  if (exponent < 0 || (tick_ - 1) % (kDriveCycleTicks << std::min<std::int64_t>(exponent, 16)) != 0)
    return std::nullopt;
  for (const auto& c : s.channels) {
    if (c.axis < 0 || s.gathered.count(c.axis)) continue;
    s.gathered[c.axis] = {};
  }
  // A drive samples while its sampling word (item 69 of its system and
  // axis) is set, or the word of the run's first drive (channel 0): the
  // second axis of a pair (channels 4-7) samples with the first.
  auto word_on = [&](int axis) {
    const auto [system, number] = SystemAxisOf(static_cast<std::size_t>(axis));
    return IntegerItem(items, kSection, Subsection(69), system, number) != 0;
  };
  const bool first_on = !s.channels.empty() && s.channels[0].axis >= 0 && s.channels[0].drive_signal >= 0 &&
                        word_on(s.channels[0].axis);
  for (auto& [axis, samples] : s.gathered) {
    if (!first_on && !word_on(axis)) continue;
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
    record.push_back(it == s.gathered.end()
                         ? 0
                         : static_cast<std::int64_t>(drivesampling::Pack(it->second[c.drive_signal], c.half)));
  }
  for (auto& [axis, samples] : s.gathered) samples = {};
  return record;
}

void Motion::WriteFile(const NcFileSystem& fs, const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Written beside and renamed over the old file once closed: a reader sees
  // the previous file or the whole new one, never a part. When it cannot be
  // written, no file stays that a reader could take for this run's.
  auto partial = path;
  partial += ".partial";
  bool written = false;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    written = static_cast<bool>(out);
  }
  std::error_code ec;
  if (written) fs.Stamp(partial), std::filesystem::rename(partial, path, ec);
  if (!written || ec) {
    std::filesystem::remove(partial, ec);
    std::filesystem::remove(path, ec);
  }
}

void Motion::ShowFinished(std::map<ItemKey, ItemValue>& items) const {
  const Sampler& s = *sampler_;
  const std::size_t channels = s.channels.size();
  PutState(items, kFinished);
  Put(items, 109, static_cast<std::int64_t>(s.data.size()));
  Put(items, 36, static_cast<std::int64_t>(channels ? s.data.size() / channels : 0));
}

void Motion::FinishRun(std::map<ItemKey, ItemValue>& items, NcFileSystem& fs, const std::string& family) {
  Sampler& s = *sampler_;
  const std::size_t channels = s.channels.size();
  const std::size_t records = channels ? s.data.size() / channels : 0;
  // The text file: YQ30's sampling file, and a ZK5 NC's file of the drive's
  // packed samples (besides the binary file).
  if (family == "YQ30" || (family == "ZK5" && s.drive)) {
    if (const auto path = fs.Resolve("M01:\\LOG\\NCSAMP.CSV")) {
      std::string text;
      for (std::size_t r = 0; r < records; ++r)
        for (std::size_t c = 0; c < channels; ++c)
          text += std::to_string(s.data[r * channels + c]) + (c + 1 == channels ? '\n' : ',');
      WriteFile(fs, *path, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
  }
  if (family != "YQ30") {
    const auto path = fs.Resolve("M01:\\LOG\\NCSAMP.BIN");
    // Only a ZK5 NC's file begins with the header; the other ZK families'
    // files hold the records alone.
    const std::size_t header = family == "ZK5" ? kHeaderBytes : 0;
    std::vector<std::uint8_t> bytes(header + s.data.size() * 8, 0);
    if (header > 0) {
      const auto items_total = static_cast<std::uint64_t>(records * channels);
      PutLe(bytes, 56, items_total, 4);                                           // items in the file
      PutLe(bytes, 60, 0, 4);                                                     // first item
      PutLe(bytes, 64, items_total >= channels ? items_total - channels : 0, 4);  // first item of the last record
      // The period in ticks: of the records, or of the drive's samples.
      const auto period = s.drive ? kDriveCycleTicks << std::clamp<std::int64_t>(Get(items, 39) - 1, 0, 16) : s.period;
      PutLe(bytes, 68, static_cast<std::uint64_t>(period), 4);
      PutLe(bytes, 82, channels, 2);  // channels
      for (std::size_t c = 0; c < channels; ++c) PutLe(bytes, 100 + 4 * c, s.channels[c].word, 4);
      PutLe(bytes, 196, 0, 4);
    }
    for (std::size_t i = 0; i < s.data.size(); ++i)
      PutLe(bytes, header + 8 * i, static_cast<std::uint64_t>(s.data[i]), 8);
    // While the engine reads the file (item 103 bit 0, the sampling-file
    // switch) the NC keeps it and writes the new one once the bit is clear.
    if (IntegerItem(items, kFileSwitch.section, kFileSwitch.subsection) & 1)
      s.held = std::move(bytes);
    else if (path)
      WriteFile(fs, *path, bytes);
  }
  s.state = kFinished;
  s.closed = true;
  StartInjection(false, items);
  // A file held back is not there yet: the run shows as sampling until it is.
  if (s.held) PutState(items, kSampling), Put(items, 109, static_cast<std::int64_t>(s.data.size()));
  else ShowFinished(items);
}

}  // namespace ncsim
