#pragma once
// The progress of an adjustment run as the pages get it: percent and stage
// (from the engine's poll), the axes or planes to run and the 1-based one
// running; all -1 before a run.

struct _stAdjustProgressInfo {
  int Percent = -1;
  int Stage = -1;
  int AxisCount = -1;
  int CurrentAxis = -1;
  int Spare = -1;
};
