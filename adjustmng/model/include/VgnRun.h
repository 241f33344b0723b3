#pragma once
// The velocity-loop gain (VGN) adjustment of one axis: the worker that
// writes the settings, starts the engine's run, polls it every 500 ms and
// stores the axis's node, the merge of synchronous pairs, and the progress
// record the worker hands the progress page.
//
// The worker touches no widget: it reaches the wizard and the progress page
// only by Send through the router, so their handlers run on the GUI thread
// while it waits. Every way out ends with WM_ADJUST_RESULT (or
// WM_ADJUST_CANCELLED after a stop), so the wizard never stays in its
// running step.

#include <cstdint>

#include "AdjustProgressInfo.h"
#include "platform/message_router.h"

namespace platform {
class Clock;
}

namespace adjustmng {

class CAdjustWizardModel;

// To the progress page: lParam the progress record; wParam the pass count.
inline constexpr std::uint32_t WM_ADJUST_PROGRESS = 0x4D4;
inline constexpr std::uint32_t WM_ADJUST_PASS_COUNT = 0x4D7;
// To the wizard: the worker saw the stop flag.
inline constexpr std::uint32_t WM_ADJUST_CANCELLED = 0x53A;
// To a waiting dialog: the worker ended.
inline constexpr std::uint32_t WM_ADJUST_THREAD_END = 0x514;
// To the wizard or a run dialog: lParam an error code to show (sent).
inline constexpr std::uint32_t WM_ADJUST_ERROR = 0x4FC;

// Where the worker's messages go (0: nowhere) and the clock of its polls.
struct VgnRunTargets {
  platform::WindowId wizard = 0;
  platform::WindowId page = 0;
  platform::WindowId waiting = 0;
  platform::Clock* clock = nullptr;  // null: the process's clock
};

inline constexpr int kVgnPollMs = 500;

// The worker body for the wizard's current axis, then WM_ADJUST_THREAD_END
// to the waiting dialog. Runs on the worker thread.
void RunVgnWorker(CAdjustWizardModel& wizard, const VgnRunTargets& targets);

// Joins the texts of each driven axis with its partner's ("own@@partner's")
// after the engine filled the records; false when a record is missing or
// the project does not know an axis.
bool MergeVgnSyncPairs(CAdjustWizardModel& wizard);

}  // namespace adjustmng
