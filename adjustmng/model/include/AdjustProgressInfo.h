#pragma once
// The progress of an adjustment run as the pages get it: percent and stage
// (from the engine's poll), the axes or planes to run and the 1-based one
// running; all -1 before a run.

#include <cstdint>

struct _stAdjustProgressInfo {
  int Percent = -1;
  int Stage = -1;
  int AxisCount = -1;
  int CurrentAxis = -1;
  int Spare = -1;
};

namespace adjustmng {

// To the travel-all progress page (also the torque run's): lParam the
// progress record.
inline constexpr std::uint32_t WM_TRAVEL_PROGRESS = 0x4E3;

// The axis bar of a progress page: 0 to 10 x the axes to run; half a step
// below the current axis while the run prepares it, at it afterwards.
struct AxisBarPosition {
  int maximum = 0;
  int position = 0;
};
inline AxisBarPosition AxisBarOf(const _stAdjustProgressInfo& progress, bool preparing) {
  return {10 * progress.AxisCount, preparing ? 10 * progress.CurrentAxis - 5 : 10 * progress.CurrentAxis};
}

}  // namespace adjustmng
