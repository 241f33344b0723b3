/*
 * Lets the PLC position one axis through items. Written queues each value written to the axis's
 * start item, and Step later works through the queue, running each accepted start as a one-line
 * program whose output becomes the axis's position command. The state item is rewritten only when
 * the state changes.
 */
#include "ncsim/plc_axis.h"

#include <utility>

#include "ncsim/model.h"
#include "platform/numbers.h"

namespace ncsim {

PlcAxis::PlcAxis(int number, AxisDynamics& axis, double rapid_mm_min, double acceleration_time_s)
    : number_(number),
      axis_(axis),
      positioning_({'X'}, rapid_mm_min, acceleration_time_s, kPositionLoopTicks * kTickSeconds) {}

void PlcAxis::Declare(std::map<ItemKey, ItemValue>& items) const {
  // try_emplace keeps a value that is already in the map.
  for (const int n : {plcaxis::kTarget, plcaxis::kFeed, plcaxis::kStart})
    items.try_emplace(ItemKey{plcaxis::kSection, n, 0, number_}, ItemValue::Integer(3, 0));
  items.try_emplace(ItemKey{plcaxis::kSection, plcaxis::kState, 0, number_},
                    ItemValue::Integer(3, plcaxis::kIdle, false));
}

void PlcAxis::Written(const ItemKey& key, const ItemValue& value) {
  // Queued rather than overwritten, so a 0 and then a 1 written between two steps both take
  // effect, in order.
  if (key.section == plcaxis::kSection && key.subsection == plcaxis::kStart && key.system == 0 && key.axis == number_)
    starts_.push_back(value.integer);
}

void PlcAxis::Step(std::map<ItemKey, ItemValue>& items) {
  // A missing item reads as 0, so a missing feed refuses the start. A target of 12345 is sent as
  // X12.345.
  auto get = [&](int n) {
    const auto it = items.find(ItemKey{plcaxis::kSection, n, 0, number_});
    return it == items.end() ? 0 : it->second.integer;
  };
  // A negative shown_ means no state has been published, so the comparison at the end writes the
  // item even when idle.
  std::int64_t state = shown_ < 0 ? plcaxis::kIdle : shown_;
  for (const auto start : std::exchange(starts_, {})) {
    if (start == 0) {
      positioning_.Stop();
      state = plcaxis::kIdle;
      continue;
    }
    if (get(plcaxis::kFeed) <= 0) {
      state = plcaxis::kRefused;
      continue;
    }
    // One linear move, as the PLC's positioning command makes it.
    positioning_.Start(platform::FormatC("G90 G01 X%.3f F%lld", static_cast<double>(get(plcaxis::kTarget)) / 1000,
                                         static_cast<long long>(get(plcaxis::kFeed))),
                       {axis_.target()}, {});
    state = plcaxis::kMoving;
  }
  if (positioning_.state() == Interpreter::State::kRunning) {
    std::vector<double> target{axis_.target()};
    positioning_.Step(target);
    axis_.SetPositionCommand(target[0]);
    if (positioning_.state() == Interpreter::State::kFinished) state = plcaxis::kArrived;
  }
  if (state != shown_) {
    shown_ = state;
    items[ItemKey{plcaxis::kSection, plcaxis::kState, 0, number_}] = ItemValue::Integer(3, state, false);
  }
}

}  // namespace ncsim
