#include "ncsim/nc_state_items.h"

#include <algorithm>
#include <utility>

#include "ncsim/model.h"

namespace ncsim::ncstate {

namespace {

// Rows of the ZK families and of YQ30.
struct Rows {
  std::int32_t state_section, state_subsection;  // item 4, per system
  std::int32_t mode_section, mode_subsection;    // item 5, per system
  ItemKey cycle_start, target_axis;              // items 34, 38 (system 0)
  std::int32_t start_section, start_subsection;  // item 37, per system
  ItemKey door;                                  // item 242
};

const Rows kZk{35, 10, 35, 11, {74, 70, 0, 0}, {74, 76, 0, 0}, 74, 75, {53, 11896, 0, 0}};
const Rows kYq30{23, 24, 23, 30, {1, 31170, 0, 0}, {1, 31176, 0, 0}, 1, 31175, {10025, 808, 0, 0}};

std::int64_t IntegerOf(const std::map<ItemKey, ItemValue>& items, const ItemKey& key) {
  const auto it = items.find(key);
  return it == items.end() ? 0 : it->second.integer;
}

// The ZK families' tuning words: item 113, the support word (bit 0: the NC
// takes the engine's tuning requests), and the request words the engine
// writes, item 35 (of the NC and per system) and item 120.
const ItemKey kZkTuningSupport{74, 81, 0, 0}, kZkTuningRequest{74, 82, 0, 0};
constexpr std::int32_t kZkSystemRequestSection = 74, kZkSystemRequestSubsection = 73;

// Per-system PLC signals of the ZK families: item 243 (door of system i),
// 244 (NC alarm) and 245 (emergency stop alarm) in section 53.
ItemKey ZkDoor(int i) { return {53, 12977 + 320 * i, 0, 0}; }
ItemKey ZkAlarm(int i) { return {53, 2908 + 320 * i, 0, 0}; }
ItemKey ZkStopAlarm(int i) { return {53, 2930 + 320 * i, 0, 0}; }
// YQ30: the second door (243) and the alarm byte of system i (244).
const ItemKey kYqDoor2{10025, 809, 0, 0};
ItemKey YqAlarm(int i) { return {10024, 1459 + 128 * i, 0, 0}; }

}  // namespace

NcState::NcState(std::string family, int systems)
    : family_(std::move(family)), yq30_(family_ == "YQ30"), shown_(static_cast<std::size_t>(systems)) {}

void NcState::Declare(std::map<ItemKey, ItemValue>& items) const {
  const Rows& r = yq30_ ? kYq30 : kZk;
  items.try_emplace(r.cycle_start, ItemValue::Integer(3, 1));
  items.try_emplace(r.target_axis, ItemValue::Integer(3, 0));
  items.try_emplace(r.door, ItemValue::Integer(2, 0));
  items.try_emplace(ItemKey{kSwitchSection, kEmergencyStop, 0, 0}, ItemValue::Integer(3, 0));
  if (yq30_) items.try_emplace(kYqDoor2, ItemValue::Integer(2, 0));
  // A ZK NC takes tuning requests unless its description says otherwise.
  if (!yq30_) {
    items.try_emplace(kZkTuningSupport, ItemValue::Integer(3, 1));
    items.try_emplace(kZkTuningRequest, ItemValue::Integer(3, 0));
    // The engine clears the request word of the NC as a whole (system 0)
    // when it gives the NC back.
    items.try_emplace(ItemKey{kZkSystemRequestSection, kZkSystemRequestSubsection, 0, 0}, ItemValue::Integer(3, 0));
  }
  // The mode: memory (automatic) operation. A ZK machine with tuning support
  // shows it as the text "MEM" at the same address.
  const bool mode_text = !yq30_ && (IntegerOf(items, kZkTuningSupport) & 1) != 0;
  for (int s = 1; s <= static_cast<int>(shown_.size()); ++s) {
    items.try_emplace(ItemKey{r.start_section, r.start_subsection, s, 0}, ItemValue::Integer(3, 0));
    if (!yq30_)
      items.try_emplace(ItemKey{kZkSystemRequestSection, kZkSystemRequestSubsection, s, 0}, ItemValue::Integer(3, 0));
    items.try_emplace(ItemKey{r.mode_section, r.mode_subsection, s, 0}, yq30_       ? ItemValue::Integer(2, 1, false)
                                                                        : mode_text ? ItemValue::Text("MEM")
                                                                                    : ItemValue::Integer(2, 0, false));
    if (yq30_) {
      items.try_emplace(ItemKey{r.state_section, r.state_subsection, s, 0}, ItemValue::Integer(2, 0x03, false));
      items.try_emplace(YqAlarm(s), ItemValue::Integer(1, 0));
    } else {
      items.try_emplace(ItemKey{r.state_section, r.state_subsection, s, 0}, ItemValue::Text("RDY"));
    }
  }
  // The PLC's door and alarm signals exist for every system the family
  // addresses (four on ZK3, eight on ZK5 and ZK5Y), not only the machine's.
  const int signal_systems = std::max(static_cast<int>(shown_.size()), family_ == "ZK3" ? 4 : 8);
  for (int s = 1; !yq30_ && s <= signal_systems; ++s) {
    items.try_emplace(ZkDoor(s), ItemValue::Integer(2, 0));
    items.try_emplace(ZkAlarm(s), ItemValue::Integer(2, 0));
    items.try_emplace(ZkStopAlarm(s), ItemValue::Integer(2, 0));
  }
}

bool NcState::IsCycleStart(const ItemKey& key, const ItemValue& value) {
  if (key != (yq30_ ? kYq30 : kZk).cycle_start || value.integer != 0) return false;
  start_pending_ = true;
  return true;
}

void NcState::TakeCycleStart(std::map<ItemKey, ItemValue>& items) {
  if (!std::exchange(start_pending_, false)) return;
  items[(yq30_ ? kYq30 : kZk).cycle_start] = ItemValue::Integer(3, 1);
}

ItemKey NcState::CycleStartKey() const { return (yq30_ ? kYq30 : kZk).cycle_start; }

bool NcState::IsProgramStartReset(const ItemKey& key, const ItemValue& value) const {
  const Rows& r = yq30_ ? kYq30 : kZk;
  return key.section == r.start_section && key.subsection == r.start_subsection && key.system >= 1 &&
         key.system <= static_cast<int>(shown_.size()) && key.axis == 0 && value.integer == 0;
}

std::int64_t NcState::TargetAxis(const std::map<ItemKey, ItemValue>& items) const {
  return IntegerOf(items, (yq30_ ? kYq30 : kZk).target_axis);
}

bool NcState::EmergencyStop(const std::map<ItemKey, ItemValue>& items) const {
  return IntegerOf(items, ItemKey{kSwitchSection, kEmergencyStop, 0, 0}) != 0;
}

bool NcState::DoorOpen(const std::map<ItemKey, ItemValue>& items) const {
  const Rows& r = yq30_ ? kYq30 : kZk;
  if (IntegerOf(items, r.door) == 1) return true;
  if (yq30_) return IntegerOf(items, kYqDoor2) == 1;
  for (int s = 1; s <= static_cast<int>(shown_.size()); ++s)
    if (IntegerOf(items, ZkDoor(s)) == 1) return true;
  return false;
}

bool NcState::Publish(std::map<ItemKey, ItemValue>& items, int system, Run run, std::int64_t started, bool emergency) {
  if (system < 1 || system > static_cast<int>(shown_.size())) return false;
  Shown& shown = shown_[static_cast<std::size_t>(system - 1)];
  if (shown.run == run && shown.started == started && shown.emergency == emergency) return false;
  shown = Shown{run, started, emergency};
  const Rows& r = yq30_ ? kYq30 : kZk;
  items[ItemKey{r.start_section, r.start_subsection, system, 0}] = ItemValue::Integer(3, started);
  const ItemKey state{r.state_section, r.state_subsection, system, 0};
  if (yq30_) {
    // Bits 0 and 1: ready (both clear in emergency stop); bit 2 automatic
    // operation; bit 4 feed hold (the run stopped at a block in error).
    const std::int64_t word =
        emergency ? 0 : 0x03 | (run == Run::kRunning ? 0x04 : 0) | (run == Run::kAlarm ? 0x10 : 0);
    items[state] = ItemValue::Integer(2, word, false);
    items[YqAlarm(system)] = ItemValue::Integer(1, emergency || run == Run::kAlarm ? 1 : 0);
  } else {
    items[state] = ItemValue::Text(emergency              ? "EMG"
                                   : run == Run::kRunning ? "AUT"
                                   : run == Run::kAlarm   ? "HLD"
                                                          : "RDY");
    items[ZkAlarm(system)] = ItemValue::Integer(2, run == Run::kAlarm ? 1 : 0);
    items[ZkStopAlarm(system)] = ItemValue::Integer(2, emergency ? 1 : 0);
  }
  return true;
}

std::optional<int> NcState::TriggerInputDevice(int system) const {
  if (system < 1) return std::nullopt;
  if (family_ == "ZK5Y") {
    static constexpr int kDevices[] = {0x1F2, 0x4F2, 0x852, 0x8F2};
    return system <= 4 ? std::optional<int>(kDevices[system - 1]) : std::nullopt;
  }
  if (yq30_) return system <= 7 ? std::optional<int>(0x612 + 0x80 * (system - 1)) : std::nullopt;
  const int last = family_ == "ZK5" ? 8 : 4;
  return system <= last ? std::optional<int>(0xC12 + 0x140 * (system - 1)) : std::nullopt;
}

}  // namespace ncsim::ncstate
