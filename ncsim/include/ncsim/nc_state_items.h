#pragma once
// The NC's own state items as the engine polls them, where each family keeps
// them: run state (item 4), mode (5), cycle start (34), the program-start
// words (37, 38), door (242, 243) and alarm (244, 245) PLC signals, the ZK
// families' tuning support word (113) and tuning request words (35, 120), and
// the trigger input device of each system. `Motion` tells it the run of every
// system; it writes the family's items when something changed.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ncsim {

struct ItemKey;
struct ItemValue;

namespace ncstate {

// The simulator's own switches, set through the control interface: the
// emergency stop button of the whole NC at (1300, 10, 0, 0) (1 pressed).
inline constexpr std::int32_t kSwitchSection = 1300, kEmergencyStop = 10;

// What a system is doing, as the NC shows it.
enum class Run { kReady, kRunning, kAlarm };

class NcState {
 public:
  NcState(std::string family, int systems);

  // The items with their values at power-on.
  void Declare(std::map<ItemKey, ItemValue>& items) const;

  // The engine's cycle-start request (item 34 written 0) and the target axis
  // it named in item 38 (a serial axis; 0 or 1 also when it gave the NC lock back).
  bool IsCycleStart(const ItemKey& key, const ItemValue& value);
  // At the tick after a cycle-start request: item 34 reads 1 again.
  void TakeCycleStart(std::map<ItemKey, ItemValue>& items);
  // The row of item 34, where a cycle start is written.
  ItemKey CycleStartKey() const;
  // The engine's start of a program: a system's program-start word (item
  // 37) written 0.
  bool IsProgramStartReset(const ItemKey& key, const ItemValue& value) const;
  std::int64_t TargetAxis(const std::map<ItemKey, ItemValue>& items) const;

  bool EmergencyStop(const std::map<ItemKey, ItemValue>& items) const;
  bool DoorOpen(const std::map<ItemKey, ItemValue>& items) const;

  // Publishes the run of system `system` (from 1) with its program-start
  // word (0, 1 started, 2 run to its end); true when it changed.
  bool Publish(std::map<ItemKey, ItemValue>& items, int system, Run run, std::int64_t started, bool emergency);

  // The PLC input device number (an X device) of the measurement trigger of
  // a system, as the family numbers them; none for a system it has none for.
  std::optional<int> TriggerInputDevice(int system) const;

 private:
  struct Shown {
    Run run = Run::kReady;
    std::int64_t started = -1;
    bool emergency = false;
  };
  std::string family_;
  bool yq30_;
  bool start_pending_ = false;
  std::vector<Shown> shown_;
};

}  // namespace ncstate
}  // namespace ncsim
