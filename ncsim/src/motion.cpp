/*
 * Runs the simulated machine's motion one tick at a time, with a shared map of items as its
 * interface to the outside. The constructor builds the axes, spindles, interpreters and PLC axes
 * from a machine description, and Declare puts their items in the map. Written reacts to an item
 * write mostly by queueing work: cycle starts, sampling commands and drive register requests. Tick
 * then empties those queues, steps the programs, feeds the drive excitation and moves the
 * dynamics, in an order the steps depend on. Axes live in one serial list, part systems first and
 * PLC axes after them, and key helpers such as SystemAxisOf and DriveAxisOf translate between that
 * index and item addresses.
 */
#include "ncsim/motion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <utility>

#include "motion_items.h"
#include "ncsim/drive_registers_b.h"
#include "ncsim/drive_sampling.h"
#include "ncsim/item_layout.h"
#include "ncsim/model.h"
#include "ncsim/nc_codes.h"
#include "ncsim/plc_axis.h"

namespace ncsim {

using namespace motionitems;

// Each System records axes_.size() as its first index before its own axes are added, so the order
// of the loops below fixes the serial numbering. Part systems of 3 and 2 axes get first = 0 and 3,
// and part_axes_ becomes 5. The per-axis vectors at the end are sized once all axes exist.
Motion::Motion(const MachineDescription& description, std::uint64_t seed)
    : sampler_(std::make_unique<Sampler>()),
      nc_state_(std::make_unique<ncstate::NcState>(description.family, static_cast<int>(description.systems.size()))) {
  family_ = description.family;
  for (const auto& system : description.systems) {
    axis_names_.systems.emplace_back();
    for (const auto& axis : system.axes) axis_names_.systems.back().push_back(axis.name);
  }
  axis_names_.plc_axes = static_cast<int>(description.plc_axes.size());
  std::uint64_t n = 0;
  for (const auto& system : description.systems) {
    std::vector<char> letters;
    // The interpreter knows an axis by the first letter of its name alone; an empty name becomes
    // '?' so that the letters still line up with the axis indices.
    for (const auto& axis : system.axes) letters.push_back(axis.name.empty() ? '?' : axis.name[0]);
    systems_.push_back(
        System{axes_.size(),
               std::make_unique<Interpreter>(letters, kRapidFeed, kAccelerationTime, kPositionLoopTicks * kTickSeconds,
                                             static_cast<int>(systems_.size() + 1)),
               {},
               5,
               0,
               false,
               false,
               0,
               0});
    for (const auto& spindle : system.spindles) {
      // A system keeps indices into the shared spindles_ list. Its first entry is the one Programs
      // and Tapping command.
      systems_.back().spindles.push_back(spindles_.size());
      spindles_.push_back(std::make_unique<SpindleDynamics>(spindle.mechanics));
      std::array<std::int16_t, 256> table{};
      // Parameter numbers count from 1, so number 1 lands in table[0]. Numbers the description
      // leaves out stay 0.
      for (const auto& [number, value] : spindle.spindle_parameters)
        table[number - 1] = static_cast<std::int16_t>(value);
      spindles_.back()->SetParameters(SpindleParameters::FromTable(table));
    }
    // n keeps counting through the PLC axes below, so each axis gets a seed of its own: seed + 1,
    // seed + 2 and so on.
    for (const auto& axis : system.axes) AddAxis(axis, seed + ++n);
  }
  // PLC axes follow the part systems' axes in the serial numbering.
  part_axes_ = axes_.size();
  for (const auto& axis : description.plc_axes) {
    AddAxis(axis, seed + ++n);
    // The PLC axis is handed the axis object itself. Since axes_ holds pointers, later growth of
    // the vector does not move that object.
    plc_axes_.push_back(std::make_unique<PlcAxis>(static_cast<int>(plc_axes_.size() + 1), *axes_.back(), kRapidFeed,
                                                  kAccelerationTime));
  }
  registers_.resize(axes_.size());
  for (std::size_t a = 0; a < axes_.size(); ++a) {
    auto& r = registers_[a];
    r = DriveInformation(axes_[a]->mechanics());
    // Two register sets lie 8 registers apart; in each, offset 2 starts at 0xFFFF and offset 3 at
    // 1. Registers that are never set are simply absent from the map and read as 0.
    for (int k = 0; k < 2; ++k)
      r[drivesampling::kRegisterSet + 8 * k + 2] = 0xFFFF, r[drivesampling::kRegisterSet + 8 * k + 3] = 1;
  }
  msequences_.resize(axes_.size());
  injection_.resize(axes_.size());
  command_b_.resize(axes_.size());
}

// Builds the registers a drive holds from the start, as a sparse map from register number to
// 16-bit value. The constructor copies it for each axis, and register writes later change that
// copy.
std::map<int, std::uint16_t> DriveInformation(const Mechanics& mechanics) {
  std::map<int, std::uint16_t> r;
  // For example 1000000 (0xF4240) at 4100 puts 0x4240 in register 4100 and 0x000F in 4101.
  auto pair = [&r](int low, std::uint32_t v) {  // a 32-bit value in two registers, low half first
    r[low] = static_cast<std::uint16_t>(v & 0xFFFF), r[low + 1] = static_cast<std::uint16_t>(v >> 16);
  };
  // The float's bits are copied unchanged and then split like an integer: 0.85f is 0x3F59999A, so
  // the low register gets 0x999A and the high one 0x3F59.
  auto real = [&pair](int low, float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    pair(low, bits);
  };
  // The formula takes nine ticks as one millisecond: a drive cycle of 9 ticks would give 256, one
  // of 18 ticks 128. It is integer arithmetic, so a remainder is dropped.
  r[4096] = static_cast<std::uint16_t>(256 * 9 / kDriveCycleTicks);  // 256 / the drive cycle in ms
  r[4098] = drive::kSpeedTimeExponent;
  r[4105] = drive::kSpeedScale;
  pair(4100, static_cast<std::uint32_t>(mechanics.encoder_pulses));
  pair(4102, drive::kSpeedResolution);
  r[4108] = 0, r[4109] = 8;   // generation time exponent
  r[4110] = 5, r[4111] = 16;  // register number
  // The motor's rating from the mechanics: stall current (information
  // kind 8), motor inertia (10) and torque constant (9), the engine's drive
  // information items 9, 11 and 10; the other float pairs (kinds 12, 13,
  // 14) and 4144-4149 (kinds 15-19) are invented.
  const auto stall = static_cast<float>(mechanics.rated_torque / drive::kTorqueConstant);
  const auto inertia = static_cast<float>(mechanics.motor_inertia * drive::kInertiaRegisterScale);
  real(4128, stall), real(4130, inertia), real(4132, 0.85f), real(4134, 3.2f),
      real(4136, static_cast<float>(drive::kTorqueConstant)), real(4138, 0.05f);
  r[4144] = 3000, r[4146] = 6000, r[4147] = 200, r[4148] = 4, r[4149] = 8;
  return r;
}

// Serves the register requests that Written queued, leaving the queue empty. Command and words are
// read from the items here, at the tick, not when they were written, so the word must be in place
// before the tick that serves its command.
void Motion::DriveRegisters(std::map<ItemKey, ItemValue>& items) {
  for (const std::size_t a : std::exchange(register_requests_, {})) {
    if (generation_[a] == driveb::kGeneration) continue;  // no register exchange
    auto item = [&](std::int32_t offset) {
      const auto key = DriveKey(a, offset);
      return IntegerItem(items, key.section, key.subsection, key.system, key.axis);
    };
    auto put = [&](std::int32_t offset, std::int64_t v) { items[DriveKey(a, offset)] = ItemValue::Integer(3, v); };
    auto& regs = registers_[a];
    // The upper half of a word is the register number and the lower half its value. Asking with
    // 0x10040000 for register 4100 holding 0x4240 answers 0x10044240; a register that is absent
    // answers with value 0.
    auto read = [&regs](std::uint32_t word) {
      const auto reg = static_cast<int>(word >> 16);
      const auto it = regs.find(reg);
      return (static_cast<std::uint32_t>(reg) << 16) | (it == regs.end() ? 0u : it->second);
    };
    // A drive without an answer still takes a write.
    const bool answers = item(drive::kNoEcho) != 1;
    const auto word = static_cast<std::uint32_t>(item(drive::kWord));
    // A write takes the value from the low half, so 0x20050001 puts 1 in register 8197, and the
    // echo is the whole word unchanged.
    if (item(drive::kCommand) == drive::kWrite) {
      regs[static_cast<int>(word >> 16)] = static_cast<std::uint16_t>(word & 0xFFFF);
      if (answers) put(drive::kEcho, word);
    } else if (item(drive::kCommand) == drive::kRead && answers) {
      // A read answers two words at once. When the drive does not answer, neither echo is touched
      // and both keep their former values.
      put(drive::kEcho, read(word));
      put(drive::kSecondEcho, read(static_cast<std::uint32_t>(item(drive::kSecondWord))));
    }
  }
}

// Gives the item address of one exchange word of an axis; DriveAxisOf is the reverse. PLC axes
// have a row of their own under system 1, unlike in SystemAxisOf, where they form the system after
// the part systems. With 5 part axes, index 6 is system 1, axis 2 in the PLC row.
ItemKey Motion::DriveKey(std::size_t a, std::int32_t offset) const {
  if (a >= part_axes_)
    return ItemKey{drive::kSection, drive::kPlcAxisRow + offset, 1, static_cast<std::int32_t>(a - part_axes_ + 1)};
  const auto [system, axis] = SystemAxisOf(a);
  return ItemKey{drive::kSection, drive::kPartAxisRow + offset, system, axis};
}

// Returns the serial index of the axis whose exchange word at this offset the key addresses, or
// nothing for any other key, including axis numbers the system does not have.
std::optional<std::size_t> Motion::DriveAxisOf(const ItemKey& key, std::int32_t offset) const {
  if (key.section != drive::kSection || key.axis < 1) return std::nullopt;
  const auto axis = static_cast<std::size_t>(key.axis);
  if (key.subsection == drive::kPlcAxisRow + offset && key.system == 1 && part_axes_ + axis <= axes_.size())
    return part_axes_ + axis - 1;
  if (key.subsection != drive::kPartAxisRow + offset || key.system < 1 ||
      static_cast<std::size_t>(key.system) > systems_.size())
    return std::nullopt;
  const auto s = static_cast<std::size_t>(key.system - 1);
  // The system's axes end where the next system's begin, or at part_axes_ for the last one. With
  // first = 0 and 3, system 2 axis 1 is index 3, while system 1 axis 4 is turned away because 0 +
  // 4 > 3.
  const std::size_t end = s + 1 < systems_.size() ? systems_[s + 1].first : part_axes_;
  if (systems_[s].first + axis > end) return std::nullopt;
  return systems_[s].first + axis - 1;
}

// Reloads gain and addition point for each axis and, when on, starts a fresh sequence on those set
// up for excitation. With on false no sequence is left and the injection of each axis is cleared.
// Later changes to registers or command words have no effect on the excitation until this runs
// again, since Tick uses the copies in injection_.
void Motion::StartInjection(bool on, const std::map<ItemKey, ItemValue>& items) {
  for (std::size_t a = 0; a < axes_.size(); ++a) {
    auto& regs = registers_[a];
    auto reg = [&](int r) { const auto it = regs.find(r); return it == regs.end() ? 0 : static_cast<int>(it->second); };
    msequences_[a].reset();
    auto& [gain, point] = injection_[a];
    if (generation_[a] == driveb::kGeneration) {
      const auto [system, number] = SystemAxisOf(a);
      // Its command word names the addition position itself (0 none), as
      // register 8197 names the position + 1.
      gain = command_b_[a].gain / 100.0, point = command_b_[a].point > 0 ? command_b_[a].point + 1 : 0;
      // These drives also need their switch item to be 1 at the moment of the start; it is read
      // here once and not followed afterwards.
      if (on && point != 0 && IntegerItem(items, kSection, Subsection(driveb::kSwitchItem), system, number) == 1)
        msequences_[a] = std::make_unique<MSequence>(driveb::kSequenceBits, 1u, 1u);
    } else {
      point = reg(drive::kPoint);
      // The two halves are joined and then taken as signed, so 0xFFFF in both is -1. The unit
      // depends on where the signal is added, which is why the point is read first.
      gain = static_cast<std::int32_t>(reg(drive::kGainLow) | (reg(drive::kGainHigh) << 16)) *
             (point == drive::kSpeedCommandPoint ? drive::kMsigCurrentGainUnit : drive::kMsigTorqueGainUnit);
      // The hold register is an exponent: 3 gives 8. Clamping it to 0..16 keeps the shift defined
      // whatever was written to the register.
      if (on && point != 0)
        msequences_[a] =
            std::make_unique<MSequence>(reg(drive::kLength), static_cast<std::uint32_t>(reg(drive::kInitial)),
                                        1u << std::clamp(reg(drive::kHold), 0, 16));
    }
    // Axes with a sequence get their injection from Tick instead.
    if (!msequences_[a]) axes_[a]->SetInjection(Injection::kNone, 0);
  }
}

// Defined in the source file because deleting through unique_ptr needs the complete types of the
// objects held.
Motion::~Motion() = default;

// Appends to axes_ and generation_ together, so one serial index serves both. The constructor
// sizes registers_, msequences_, injection_ and command_b_ after its last call here; an axis added
// later would have no entry in them.
void Motion::AddAxis(const AxisDescription& axis, std::uint64_t seed) {
  std::array<std::int16_t, 256> table{};
  for (const auto& [number, value] : axis.servo_parameters) table[number - 1] = static_cast<std::int16_t>(value);
  axes_.push_back(std::make_unique<AxisDynamics>(Mechanics::FromDescription(axis.mechanics),
                                                 ServoParameters::FromTable(table), seed));
  axes_.back()->Home(0);
  const auto generation = axis.mechanics.find("DriveGeneration");
  // A description that names no generation gives 0.
  generation_.push_back(generation == axis.mechanics.end() ? 0 : static_cast<int>(generation->second));
}

// Creates the items with their starting values. The entries made directly here use try_emplace, so
// an item already in the map keeps its value and overlapping loops do no harm.
void Motion::Declare(std::map<ItemKey, ItemValue>& items) const {
  for (const int item : {12, 13, 14, 15, 16, 19, 20, 21, 22, 23, 32, 33, 36, 39, 105, 106, 108, 109, 110, 111, 140})
    items.try_emplace(ItemKey{kSection, Subsection(item), 0, 0}, ItemValue::Integer(3, item == 13 ? 1 : 0));
  for (int k = 0; k < kMaxChannels; ++k)
    for (const int item : {17, 18, 24})  // item 17 of the ZK families is their described channel row (channel_setup.h)
      if (item != 17 || family_ == "YQ30") items.try_emplace(ItemKey{kSection, Subsection(item, k), 0, 0}, ItemValue::Integer(3, 0));
  for (int k = 0; k < 4; ++k) items.try_emplace(ItemKey{kSection, Subsection(101, k), 0, 0}, ItemValue::Integer(3, 0));
  // The channel words may also be written with the system and axis of their
  // channel; the NC keeps one word a channel (Written copies it).
  for (std::size_t sys = 0; sys < systems_.size(); ++sys) {
    const std::size_t last = sys + 1 < systems_.size() ? systems_[sys + 1].first : part_axes_;
    // Axis 0 addresses the system as a whole. A first system with 3 axes adds seven keys for each
    // channel word: axes 0 to 3 under its own number and 1 to 3 under system 0. System 0 with axis
    // 0 is skipped because it is the shared word, declared above.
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
    const layout::Row generation = layout::IsYq30(family_) ? layout::yq30::kDriveGeneration : layout::kDriveGeneration;
    items.try_emplace(ItemKey{generation.section, generation.subsection, 0, serial},
                      ItemValue::Integer(2, generation_[a], false));
    // The conversion number is not there until the drive has computed it;
    // items 246/247 give the encoder's pulses per revolution (low, high half).
    for (const auto& key : ConversionKeys(a)) items.try_emplace(key, ItemValue::Integer(2, 0, false));
    if (!layout::IsYq30(family_)) UnitItems(a, items);
    const auto pulses = static_cast<std::uint32_t>(axes_[a]->mechanics().encoder_pulses);
    items.try_emplace(ItemKey{layout::kEncoderPulses.section, layout::kEncoderPulses.subsection, 0, serial},
                      ItemValue::Integer(2, pulses & 0xFFFF, false));
    items.try_emplace(ItemKey{layout::kEncoderPulses.section, layout::kEncoderPulses.subsection + 1, 0, serial},
                      ItemValue::Integer(2, pulses >> 16, false));
  }
  // A spindle's drive has the sampling words too, in the spindle system
  // that follows the part systems and the PLC's; the engine switches them
  // off when it stops sampling.
  const auto spindle_system = static_cast<std::int32_t>(systems_.size()) + 2;
  for (std::size_t n = 0; n < spindles_.size(); ++n)
    for (const int item : {69, driveb::kCommandItem, driveb::kSwitchItem, driveb::kCodeItem})
      items.try_emplace(ItemKey{kSection, Subsection(item), spindle_system, static_cast<std::int32_t>(n + 1)},
                        ItemValue::Integer(3, 0));
  items.try_emplace(ItemKey{kSection, Subsection(107), 0, 0}, ItemValue::Text("", true));
  if (!layout::IsYq30(family_))
    for (std::size_t n = 0; n < spindles_.size(); ++n) {  // items 96 and 55 of a spindle
      const auto spindle = static_cast<std::int32_t>(n + 1);
      const auto letter = ItemValue::Text(std::string(1, kUnitLetter), false);
      items.try_emplace(
          ItemKey{layout::kSpindleUnitLetter.section, layout::kSpindleUnitLetter.subsection, 0, spindle}, letter);
      items.try_emplace(ItemKey{layout::kUnitLetter.section, layout::kUnitLetter.subsection, 0, spindle}, letter);
    }
  // The ZK5 set-up start writes item 139 (16 bits) with 140.
  if (!layout::IsYq30(family_)) items.try_emplace(ItemKey{kSection, Subsection(139), 0, 0}, ItemValue::Integer(2, 0));
  // The unit texts of the sampling channels (empty: the NC's units).
  if (!layout::IsYq30(family_))
    for (std::int32_t k = 0; k < kMaxChannels; ++k)
      for (const std::int32_t row : {kChannelUnitText, kZk5ChannelUnitText})
        items.try_emplace(ItemKey{kSection, row + k, 0, 0}, ItemValue::Text("", true));
  // ZK5 keeps the sampling request's low byte in a byte of its own (the
  // engine's item 269, which it reads and writes for item 23).
  if (family_ == "ZK5" || family_ == "ZK5Y")
    items.try_emplace(ItemKey{kSection, kZk5SamplingRequest, 0, 0}, ItemValue::Integer(1, 0));
  for (const int item : {116, 117, 118, 141, 143, 282, 283, 284, 285, 286, 287})
    items.try_emplace(ItemKey{kSection, Subsection(item), 0, 0}, ItemValue::Integer(3, 0));
  for (const int item : {142, 144})
    items.try_emplace(ItemKey{kSection, Subsection(item), 0, 0}, ItemValue::Text("", true));
  nc_state_->Declare(items);
  channels::Declare(items, family_);
  for (const auto& plc : plc_axes_) plc->Declare(items);
  // Common variables and PLC devices, read and written like any item (a
  // program sets common variables, the PLC its trigger inputs).
  for (int n = 100; n <= 999; ++n)
    if (IsCommonVariable(n)) items.try_emplace(ItemKey{kCommonVariableSection, n, 0, 0}, ItemValue::Real(0));
  // The device letter's code takes the place of the system in the key. Code 1 is the one under
  // which Programs and ExcitationTriggers raise the trigger inputs.
  for (const auto& [letter, count] : {std::pair{1, 0x1000}, {2, 0x1000}, {3, 10000}, {4, 10000}})
    for (int n = 0; n < count; ++n)
      items.try_emplace(ItemKey{kPlcDeviceSection, n, letter, 0}, ItemValue::Integer(3, 0));
  items.try_emplace(ItemKey{kFileSwitch.section, kFileSwitch.subsection, 0, 0}, ItemValue::Integer(3, 0));
  // Drives that take no register exchange get these words too; DriveRegisters drops their
  // requests.
  for (std::size_t a = 0; a < axes_.size(); ++a)
    for (const std::int32_t offset :
         {drive::kCommand, drive::kWord, drive::kSecondWord, drive::kEcho, drive::kSecondEcho, drive::kNoEcho})
      items.try_emplace(DriveKey(a, offset), ItemValue::Integer(3, 0));
  for (std::size_t s = 0; s < systems_.size(); ++s) {
    const auto system = static_cast<std::int32_t>(s + 1);
    for (const int item : {run::kBlock, run::kState, run::kCycleStart, run::kStarted})
      items.try_emplace(ItemKey{kBlockSection, item, system, 0}, ItemValue::Integer(3, 0));
    items.try_emplace(ItemKey{kBlockSection, run::kAlarm, system, 0}, ItemValue::Text(""));
  }
}

namespace {

// The system is not looked at, so a command addressed to any system counts; a key with an axis
// does not.
bool IsSamplingCommand(const ItemKey& key) {
  return key.section == kSection && key.subsection == Subsection(12) && key.axis == 0;
}

// A sampling command as a number: a real's integer part, or nothing when the
// real is not finite or its integer part lies outside the 32-bit word the NC
// keeps the command in (a value from the wire is never converted unchecked).
std::optional<std::int64_t> SamplingCommandOf(const ItemValue& value) {
  // Type 5 is a real. Other types hand over their integer field as it stands, without the range
  // test below.
  if (value.type != 5) return value.integer;
  if (!std::isfinite(value.real)) return std::nullopt;
  // Truncating before the comparison lets 2147483647.5 through as 2147483647, while 2147483648 is
  // turned down.
  const double whole = std::trunc(value.real);
  if (whole < -2147483648.0 || whole > 2147483647.0) return std::nullopt;
  return static_cast<std::int64_t>(whole);
}

}  // namespace

// Judges a write without changing anything: 0 accepts it, another value is the error to return.
// Sampling commands must convert to a number, and item 106 must name an existing common variable,
// or 0 for none.
std::int32_t Motion::Refuses(const ItemKey& key, const ItemValue& value) const {
  if (IsSamplingCommand(key) && !SamplingCommandOf(value)) return kDataWriteValue;
  if (key == ItemKey{kSection, Subsection(106), 0, 0}) {
    const auto n = value.type == 5 ? static_cast<std::int64_t>(std::llround(value.real)) : value.integer;
    // The clamp comes before the narrowing to int: 4294967396 would otherwise wrap to 100 and pass
    // for a variable number.
    if (n != 0 && !IsCommonVariable(static_cast<int>(std::clamp<std::int64_t>(n, -1, 100000)))) return kDataWriteValue;
  }
  return 0;
}

// Carries out the consequences of an item write. Most of it is queued for the next Tick; run
// state, copied channel words and the shown sampling state change at once, so that a client
// polling right away sees them. The tests are independent of each other, and one key may match
// several. Tick calls this as well, for the operator's own cycle start.
void Motion::Written(const ItemKey& key, const ItemValue& value, std::map<ItemKey, ItemValue>& items) {
  if (key.section == kBlockSection && key.subsection == run::kCycleStart && key.axis == 0) {
    // Zero is queued too, as Programs takes it for a stop. The system number is checked there, not
    // here.
    cycle_starts_.emplace_back(key.system, value.integer);
    if (operator_ && value.integer != 0) operator_->CycleStart();
    // The NC takes the start at once: a poll right after it sees the run.
    if (value.integer != 0) items[ItemKey{kBlockSection, run::kState, key.system, 0}] = ItemValue::Integer(3, run::kRunning);
  }
  for (auto& plc : plc_axes_) plc->Written(key, value);
  channels::Written(key, items, Subsection(24));
  if (key.section == kSection && key.system == 0 && key.axis == 0) {
    // start_extended_ tells which of items 105 and 141 was written last, and end_extended_ does
    // the same for 22 and 143; the later write wins.
    if (key.subsection == Subsection(105)) start_extended_ = false;
    if (key.subsection == Subsection(141)) start_extended_ = true;
    if (key.subsection == Subsection(22)) end_extended_ = false;
    if (key.subsection == Subsection(143)) end_extended_ = true;
  }
  // The copy goes one way, from an addressed word to the shared one. Writing the shared word
  // leaves the addressed words as they were.
  if (key.section == kSection && (key.system != 0 || key.axis != 0) &&
      ((key.subsection >= Subsection(18) && key.subsection < Subsection(18, kMaxChannels)) ||
       (key.subsection >= Subsection(101) && key.subsection < Subsection(101, 4))))
    items[ItemKey{kSection, key.subsection, 0, 0}] = value;
  if (operator_ && nc_state_->IsProgramStartReset(key, value)) operator_->ProgramStartReset();
  if (nc_state_->IsCycleStart(key, value)) {
    if (operator_) operator_->CycleStart();
    // The engine's cycle start runs the system of the axis it named in item 38.
    const auto target = nc_state_->TargetAxis(items);
    // System 1 is the fallback when the target is 0, a PLC axis or out of range. Targets count
    // serially from 1: with first = 0 and 3, target 4 is index 3 and so starts system 2.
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
      // A word may carry a gain, a point or neither; what it does not carry keeps its last value.
      // Both wait in command_b_ until StartInjection reads them.
      if (command.gain) command_b_[a].gain = *command.gain;
      if (command.point) command_b_[a].point = *command.point;
    }
  }
  // Only the command word asks for an exchange. Writes to the other exchange words queue nothing,
  // so the command has to come last.
  if (const auto a = DriveAxisOf(key, drive::kCommand)) register_requests_.push_back(*a);
  // A command the wire could not give (a control's item set) is not carried out.
  if (IsSamplingCommand(key)) {
    if (const auto command = SamplingCommandOf(value)) {
      commands_.push_back(*command);
      if (operator_) operator_->SamplingCommand(*command);
      ShowCommandedState(items);
    }
  }
}

// Switching on twice keeps the present operator and its state; switching off discards both.
void Motion::SetOperator(bool on) {
  if (on && !operator_) operator_.emplace();
  if (!on) operator_.reset();
}

// Replaces the zeros that Declare put in. Tick calls it a single time, when the start-up delay has
// run out.
void Motion::ConversionNumbers(std::map<ItemKey, ItemValue>& items) const {
  const auto value = ItemValue::Integer(2, drive::kConversionNumber, false);
  for (std::size_t a = 0; a < axes_.size(); ++a)
    for (const auto& key : ConversionKeys(a)) items[key] = value;
}

// A PLC axis has its number in two places: with 5 part axes, index 5 appears under serial number 6
// and, in the PLC row, under 1.
std::vector<ItemKey> Motion::ConversionKeys(std::size_t a) const {
  std::vector<ItemKey> keys{
      {layout::kConversionNumber.section, layout::kConversionNumber.subsection, 0, static_cast<std::int32_t>(a + 1)}};
  if (a >= part_axes_)
    keys.push_back({layout::kPlcConversionNumber.section, layout::kPlcConversionNumber.subsection, 0,
                    static_cast<std::int32_t>(a - part_axes_ + 1)});
  return keys;
}

// Declares the unit flags by serial number and the unit letters by system and axis. PLC axes use
// rows of their own with system 0 and return early, so they never get the part system rows.
void Motion::UnitItems(std::size_t a, std::map<ItemKey, ItemValue>& items) const {
  const auto serial = static_cast<std::int32_t>(a + 1);
  const auto [system, number] = SystemAxisOf(a);
  for (int k = 0; k < 2; ++k)
    items.try_emplace(ItemKey{layout::kUnitFlags.section, layout::kUnitFlags.subsection + k, 0, serial},
                      ItemValue::Integer(2, 0, false));
  const auto letter = ItemValue::Text(std::string(1, kUnitLetter), false);
  if (a >= part_axes_) {
    items.try_emplace(ItemKey{layout::kPlcUnitLetter.section, layout::kPlcUnitLetter.subsection, 0, number}, letter);
    items.try_emplace(ItemKey{layout::kPlcAxisUnitLetter.section, layout::kPlcAxisUnitLetter.subsection, 0, number}, letter);
    return;
  }
  items.try_emplace(ItemKey{layout::kUnitLetter.section, layout::kUnitLetter.subsection, system, number}, letter);
  items.try_emplace(ItemKey{layout::kAxisUnitLetter.section, layout::kAxisUnitLetter.subsection, system, number}, letter);
}

// Brings the axes and spindles in line with the parameter items. The tables start at zero, so a
// parameter without an item counts as 0 whatever the description said.
void Motion::LoadParameters(std::map<ItemKey, ItemValue>& items) {
  // One walk over the servo parameter section fills every axis's table.
  std::vector<std::array<std::int16_t, 256>> tables(axes_.size());
  // Starting at lower_bound and stopping at the first other section relies on the map being
  // ordered by section first.
  auto it = items.lower_bound(ItemKey{layout::kServoParameter.section, 0, 0, 0});
  for (; it != items.end() && it->first.section == layout::kServoParameter.section; ++it) {
    const ItemKey& key = it->first;
    // Servo parameters are addressed with system 0 and the serial axis number; other keys in the
    // section are passed over.
    if (key.system != 0 || key.axis < 1 || static_cast<std::size_t>(key.axis) > axes_.size()) continue;
    const int index = key.subsection - layout::kServoParameter.subsection;
    if (index >= 0 && index < 256)
      tables[static_cast<std::size_t>(key.axis - 1)][static_cast<std::size_t>(index)] =
          static_cast<std::int16_t>(it->second.integer);
  }
  for (std::size_t a = 0; a < axes_.size(); ++a) {
    const auto p = ServoParameters::FromTable(tables[a]);
    // Tick gets here after a write to any item, so parameters are handed over only when they
    // differ and an unrelated write leaves the axis alone.
    if (std::memcmp(&p, &axes_[a]->parameters(), sizeof p) != 0) axes_[a]->SetParameters(p);
  }
  for (std::size_t n = 0; n < spindles_.size(); ++n) {
    std::array<std::int16_t, 256> table{};
    const auto number = static_cast<std::int32_t>(n + 1);
    for (int i = 0; i < 256; ++i) {
      const auto it =
          items.find(ItemKey{layout::kSpindleParameter.section, layout::kSpindleParameter.subsection + i, 0, number});
      if (it != items.end()) table[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(it->second.integer);
    }
    const auto p = SpindleParameters::FromTable(table);
    if (!(p == spindles_[n]->parameters())) spindles_[n]->SetParameters(p);
  }
}

// Handles one tick of the programs: halt on emergency stop, serve the queued starts and stops,
// step the running interpreters, then publish their state. Because the emergency stop is looked at
// first, a start queued for the same tick is already refused.
void Motion::Programs(std::map<ItemKey, ItemValue>& items, NcFileSystem& fs,
                      const std::map<std::int32_t, std::string>& selected) {
  auto put = [&](int n, int system, ItemValue v) { items[ItemKey{kBlockSection, n, system, 0}] = std::move(v); };
  // The emergency stop halts every program and spindle; it and an open door
  // refuse a cycle start.
  // The NC looks at its switches on every position-loop tick (and at a start).
  const bool loop = tick_ % kPositionLoopTicks == 0;
  nc_state_->TakeCycleStart(items);
  // Between looks at the switches, the members hold the last result. A queued start forces a fresh
  // look, so it is never judged by an old one.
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
  // The queue is emptied whatever comes of its entries, so a start refused by the interlock is
  // dropped and not tried again once the door closes.
  for (const auto& [system, value] : std::exchange(cycle_starts_, {})) {
    if (system < 1 || system > static_cast<int>(systems_.size())) continue;
    auto& interpreter = *systems_[system - 1].interpreter;
    // Stops are handled before the interlock test and therefore work with the door open.
    if (value == 0) {
      interpreter.Stop();
      continue;
    }
    if (interlocked) continue;
    // Nothing is returned when the path does not resolve or the file does not open; an empty file
    // gives an empty text, which still counts as a program. The function refers to fs, so the copy
    // given to the interpreter is valid only while fs exists.
    auto read = [&fs](const std::string& nc_path) -> std::optional<std::string> {
      const auto path = fs.Resolve(nc_path);
      std::ifstream in(path ? *path : std::filesystem::path(), std::ios::binary);
      if (!path || !in) return std::nullopt;
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto it = selected.find(system);
    const auto text = it == selected.end() ? std::nullopt : read(it->second);
    if (!text && sampler_->drive && sampler_->state == sampling::kArmed) {
      // The operator's start of an excitation on an axis at rest: no
      // program runs, the PLC raises the trigger input of the system of
      // each excited axis (the start itself names no system).
      for (std::size_t a = 0; a < part_axes_ && a < msequences_.size(); ++a) {
        const int excited = SystemAxisOf(a).first;
        // Two excited axes in the same system enter it once.
        if (msequences_[a] && std::find(excitation_starts_.begin(), excitation_starts_.end(), excited) ==
                                  excitation_starts_.end())
          excitation_starts_.push_back(excited);
      }
      continue;
    }
    std::vector<double> position;
    const std::size_t first = systems_[system - 1].first;
    // The program starts from the commanded positions, not from the measured ones.
    for (std::size_t a = first; a < part_axes_ && a < first + 16; ++a) position.push_back(axes_[a]->target());
    // Subprograms are looked up beside the main program: DIR\MAIN gives the folder DIR\, so SUB is
    // read as DIR\SUB. Without a backslash find_last_of returns npos, and adding 1 wraps to 0,
    // which leaves the folder empty.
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
      // The interpreter moves the targets on in place; they go back to the axes below as the new
      // position commands.
      interpreter.Step(targets);
      for (const auto& [number, value] : interpreter.TakeVariableWrites())
        items[ItemKey{kCommonVariableSection, number, 0, 0}] = ItemValue::Real(value);
      for (std::size_t a = first; a < last; ++a) axes_[a]->SetPositionCommand(targets[a - first]);
      put(run::kBlock, system, ItemValue::Integer(3, interpreter.block()));
      auto& sys = systems_[s];
      // Tapping runs before the ordinary spindle command, since it decides through sys.tapping
      // whether that command applies, and on leaving a cycle it forces one.
      if (!sys.spindles.empty()) Tapping(sys, targets);
      if (!sys.spindles.empty() && !sys.tapping &&
          (interpreter.spindle_mode() != sys.spindle_mode || interpreter.spindle_speed() != sys.spindle_speed)) {
        // Remembering mode and speed means the spindle is commanded when one of them changes, not
        // on each loop.
        sys.spindle_mode = interpreter.spindle_mode(), sys.spindle_speed = interpreter.spindle_speed();
        auto& spindle = *spindles_[sys.spindles[0]];
        // At speed 1500, mode 3 commands 1500 and mode 4 commands -1500. Mode 19 turns the spindle
        // to angle 0, and other modes stop it.
        if (sys.spindle_mode == 19) spindle.Orient(0);
        else spindle.SetSpeed(sys.spindle_mode == 3 ? sys.spindle_speed : sys.spindle_mode == 4 ? -sys.spindle_speed : 0);
      }
      // The started word goes from 1, set at the start, to 2 when the program has run to its end.
      if (interpreter.state() == Interpreter::State::kFinished) put(run::kStarted, system, ItemValue::Integer(3, 2));
      if (interpreter.state() == Interpreter::State::kAlarm) put(run::kAlarm, system, ItemValue::Text(interpreter.alarm()));
    }
    // Published on each tick, not just on loop ticks. This also corrects the running state that
    // Written shows at once when the start was then refused.
    std::int64_t state = run::kIdle;
    switch (interpreter.state()) {
      case Interpreter::State::kRunning: state = run::kRunning; break;
      case Interpreter::State::kFinished: state = run::kFinished; break;
      case Interpreter::State::kAlarm: state = run::kAlarmed; break;
      default: break;
    }
    put(run::kState, system, ItemValue::Integer(3, state));
    // Idle and finished both count as ready.
    const auto run = state == run::kRunning   ? ncstate::Run::kRunning
                     : state == run::kAlarmed ? ncstate::Run::kAlarm
                                              : ncstate::Run::kReady;
    if (loop &&
        nc_state_->Publish(items, system, run, IntegerItem(items, kBlockSection, run::kStarted, system), emergency))
      // The PLC holds the system's trigger input on while its program runs.
      if (const auto device = nc_state_->TriggerInputDevice(system))
        items[ItemKey{kPlcDeviceSection, *device, 1, 0}] = ItemValue::Integer(3, run == ncstate::Run::kRunning ? 1 : 0);
  }
}

// Keeps the trigger inputs on while the drive sampling is armed or under way. Once it is over they
// are written 0 one time and the list is cleared. It has to run after Programs, which may write 0
// to the same device because no program is running there.
void Motion::ExcitationTriggers(std::map<ItemKey, ItemValue>& items) {
  const bool running = sampler_->drive && (sampler_->state == sampling::kArmed || sampler_->state == sampling::kSampling);
  for (const int system : excitation_starts_)
    if (const auto device = nc_state_->TriggerInputDevice(system))
      items[ItemKey{kPlcDeviceSection, *device, 1, 0}] = ItemValue::Integer(3, running ? 1 : 0);
  if (!running) excitation_starts_.clear();
}

// Ties the system's first spindle to the tapping axis. On the way towards R it brings the spindle
// to rest; from the first stroke it records a base angle and makes the spindle follow the axis,
// and after the stroke it holds that base until the cycle ends. It is called with the new targets
// of a loop, after the interpreter has stepped.
void Motion::Tapping(System& sys, const std::vector<double>& targets) {
  auto& spindle = *spindles_[sys.spindles[0]];
  const auto tap = sys.interpreter->tapping();
  if (!tap) {
    // A mode of -1 differs from the program's, so the check in Programs sends the program's
    // spindle command again.
    if (std::exchange(sys.tapping, false)) sys.spindle_mode = -1;  // back to the program's spindle mode
    return;
  }
  // The first pass of a cycle drops the base angle of the previous one.
  if (!std::exchange(sys.tapping, true)) sys.tap_base_set = false;
  if (!sys.tap_base_set && !tap->stroke) {
    // Towards R the spindle comes to rest; the cycle waits for it.
    spindle.SetSpeed(0);
    // A speed feedback below 1 in either direction counts as at rest.
    sys.interpreter->SetSpindleAtRest(std::abs(spindle.signals().speed_feedback) < 1);
    return;
  }
  // The base is taken once, on the first stroke pass. Setting tap_prev to it as well keeps the
  // first speed below from jumping.
  if (!std::exchange(sys.tap_base_set, true)) sys.tap_base = sys.tap_prev = spindle.turned();
  // The spindle's angle that a position of the tapping axis asks for.
  auto angle = [&](double mm) {
    return tap->stroke ? sys.tap_base + tap->hand * (mm - tap->origin) * tap->depth_sign / tap->pitch * 360
                       : sys.tap_base;
  };
  const auto axis = sys.first + static_cast<std::size_t>(tap->axis);
  // The speed comes from how far this angle moved since the last loop. If a loop were 1 ms, a step
  // of 36 degrees would be 6000 rpm, and an ffc of 70 would pass on 4200 of it.
  const double command = angle(targets[static_cast<std::size_t>(tap->axis)]);
  // The spindle's loop takes the axis's feed-forward share, so that both lag alike.
  const double rpm =
      (command - sys.tap_prev) / 360 / (kPositionLoopTicks * kTickSeconds) * 60 * axes_[axis]->parameters().ffc / 100;
  sys.tap_prev = command;
  // The third argument is the synchronism error: the spindle's actual angle less the angle the
  // axis's actual position asks for. Outside the stroke it is 0.
  spindle.Track(command, rpm, tap->stroke ? spindle.turned() - angle(axes_[axis]->signals().position_feedback) : 0);
}

// Advances the machine by one tick. Changed parameters and queued requests come first, then the
// programs and the excitation set the commands, then the dynamics move on them, and sampling comes
// last so that it sees the result of this tick.
void Motion::Tick(std::map<ItemKey, ItemValue>& items, std::uint64_t writes, NcFileSystem& fs,
                  const std::string& family, const std::map<std::int32_t, std::string>& selected) {
  // Reading the parameter items means walking whole tables, so it is done only when the write
  // count has changed.
  if (writes != seen_writes_) {
    seen_writes_ = writes;
    LoadParameters(items);
  }
  // Sampling commands go before Programs, which treats a cycle start differently when the sampler
  // is armed.
  SamplingCommands(items, fs);
  DriveRegisters(items);
  if (operator_ && operator_->Press(tick_, sampler_->drive && sampler_->state == sampling::kArmed)) {
    // The operator's cycle start, as the engine writes it.
    const ItemKey key = nc_state_->CycleStartKey();
    items[key] = ItemValue::Integer(3, 0);
    // Going through Written gives the operator's start the same path as a client's, and doing so
    // before Programs lets it take effect in this tick.
    Written(key, items[key], items);
  }
  Programs(items, fs, selected);
  ExcitationTriggers(items);
  for (std::size_t a = 0; a < axes_.size(); ++a) {
    if (!msequences_[a]) continue;
    // A drive of generation D steps its sequence once a drive cycle.
    if (generation_[a] != driveb::kGeneration && tick_ % kDriveCycleTicks != 0) continue;
    const auto [gain, point] = injection_[a];
    if (point == drive::kSpeedCommandPoint) {
      // The current the gain asks for, as a speed through the velocity gain.
      const double kv = axes_[a]->VelocityGainPerRpm();
      // The gain is divided by the velocity gain: gain 2 with kv 4 injects half the sequence
      // value. With kv at 0 or below nothing is injected, which avoids the division; the sequence
      // does not advance then either.
      axes_[a]->SetInjection(Injection::kSpeedCommand, kv > 0 ? gain / kv * msequences_[a]->Next() : 0);
    } else {
      axes_[a]->SetInjection(Injection::kTorqueCommand, gain * msequences_[a]->Next());
    }
  }
  // tick_ has not been advanced yet, so this agrees with the loop test in Programs. PLC axes step
  // before the dynamics so that their commands count in the same loop.
  const bool loop = tick_ % kPositionLoopTicks == 0;
  if (loop)
    for (auto& plc : plc_axes_) plc->Step(items);
  for (auto& axis : axes_) axis->Tick(loop);
  for (auto& spindle : spindles_) spindle->Tick(loop);
  // Counted up before sampling, so tick_ is the number of ticks completed when SamplingStep runs.
  // The equality test below holds for one tick only.
  ++tick_;
  // The drives have computed their conversion numbers once 100 ms have run.
  if (tick_ == kConversionTicks) ConversionNumbers(items);

  SamplingStep(items, fs, family);
}

// Turns a serial index into system and axis numbers, both counted from 1. With first = 0 and 3 and
// part_axes_ = 5, index 4 is system 2 axis 2, and index 5, the first PLC axis, is system 3 axis 1.
std::pair<std::int32_t, std::int32_t> Motion::SystemAxisOf(std::size_t serial_index) const {
  // PLC axes make the system after the part systems.
  if (serial_index >= part_axes_)
    return {static_cast<std::int32_t>(systems_.size() + 1), static_cast<std::int32_t>(serial_index - part_axes_ + 1)};
  // The search stops at the last system whose first axis is not past the index. A system without
  // axes shares its first index with the next one and is stepped over.
  std::size_t s = 0;
  while (s + 1 < systems_.size() && systems_[s + 1].first <= serial_index) ++s;
  return {static_cast<std::int32_t>(s + 1), static_cast<std::int32_t>(serial_index - systems_[s].first + 1)};
}

}  // namespace ncsim
