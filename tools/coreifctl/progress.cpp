/*
 * Prints a polled run's progress to stdout, flushing each line so that a reader on a pipe gets it
 * while the run goes on.
 */
#include "progress.h"

#include <cstdio>

#include "coreif/KYR2ViewCoreIF.h"

namespace coreifctl {

namespace {
constexpr int kWaitingStage = 2;
}  // namespace

void PrintProgress(const _stVGNAdjustProgress& p) {
  std::printf("percent %d stage %d\n", p.iPercent, p.iStage);
  std::fflush(stdout);
}

void CycleStartNotice::Poll(const _stVGNAdjustProgress& p) {
  const bool waiting = p.iStage == kWaitingStage;
  if (waiting && !waiting_) {
    std::printf("waiting for the cycle start\n");
    std::fflush(stdout);
  }
  // Stored on every poll, so stages 2, 2, 3, 2 print the notice twice: at the first and the last.
  waiting_ = waiting;
}

}  // namespace coreifctl
