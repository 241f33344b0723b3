#pragma once
// The progress lines of coreifctl's runs.

struct _stVGNAdjustProgress;

namespace coreifctl {

// "percent P stage S", flushed, for each poll of a run.
void PrintProgress(const _stVGNAdjustProgress& p);

// The adjustments' wait for the operator's cycle start (stage 2 of the
// velocity-loop and lost-motion progress: the plug-in's status 1): the
// line "waiting for the cycle start" once as a run enters it.
class CycleStartNotice {
 public:
  void Poll(const _stVGNAdjustProgress& p);

 private:
  bool waiting_ = false;
};

}  // namespace coreifctl
