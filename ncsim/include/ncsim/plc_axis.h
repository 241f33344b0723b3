#pragma once
// PLC axes in motion: an axis of its own (dynamics, SV parameters, sampling
// and drive registers under the serial numbers after the part systems'
// axes), without interpolation with other axes: the PLC moves it to a target
// at a feed, accelerating and decelerating over the NC's time constant.
//
// Items of PLC axis p (from 1) at (1400, n, 0, p): 1 target in 0.001 mm,
// 2 feed in mm/min, 3 start (write 1 to move to the target, 0 to stop),
// 4 state (0 idle, 1 moving, 2 at the target, 3 refused: no feed).

#include <cstdint>
#include <map>
#include <memory>

#include "ncsim/axis_dynamics.h"
#include "ncsim/interpreter.h"

namespace ncsim {

struct ItemKey;
struct ItemValue;

namespace plcaxis {
inline constexpr std::int32_t kSection = 1400;
inline constexpr std::int32_t kTarget = 1, kFeed = 2, kStart = 3, kState = 4;
inline constexpr std::int64_t kIdle = 0, kMoving = 1, kArrived = 2, kRefused = 3;
}  // namespace plcaxis

class PlcAxis {
 public:
  PlcAxis(int number, AxisDynamics& axis, double rapid_mm_min, double acceleration_time_s);

  void Declare(std::map<ItemKey, ItemValue>& items) const;
  // A write of the start item, in order between two ticks.
  void Written(const ItemKey& key, const ItemValue& value);
  // On every position-loop tick: carries out the starts and moves the command.
  void Step(std::map<ItemKey, ItemValue>& items);

 private:
  int number_;
  AxisDynamics& axis_;
  Interpreter positioning_;
  std::vector<std::int64_t> starts_;
  std::int64_t shown_ = -1;
};

}  // namespace ncsim
