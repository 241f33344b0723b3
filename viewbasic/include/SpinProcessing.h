#pragma once
// The spin edit's processing of the list control's popup edit: a value
// stepped by the up-down clicks, clamped into its limits, snapped to a
// multiple of the step and shown with a fixed number of decimals (cut, not
// rounded).

#include <QString>

// Spin settings of one cell.
struct stSpinEditConfigInfo {
  double dUpper = 0;   // both limits 0: no limit
  double dLower = 0;
  double dStep = 0;    // per click
  int nDecimals = 0;   // negative: the value shows as an empty text
  int nSnap = 0;       // 1: moved to a multiple of the step
  int nProcess = 0;    // 0: neither stepped nor reformatted
};

// What the popup edit holds before a spin cell loads its settings.
inline stSpinEditConfigInfo PopupEditStartSpinInfo() { return {0, 0, 0, -1, -1, 0}; }

// The value as the edit shows it: |value| <= 2.220446e-16 is 0; "%f" (more
// digits when decimals is above 6), cut to `decimals` (the integer part for
// 0); empty for a negative count.
QString ShowSpinValue(double value, int decimals);

// The processed text of `text` after `clicks` steps (negative: down); the
// text itself when processing is off.
QString ProcessSpinText(const stSpinEditConfigInfo& info, const QString& text, int clicks);

// The snap of a value: the multiple of |step| at or just above |value| as
// shown, with the value's sign; the value itself when it cannot be snapped
// (step 0, not finite, |value| / |step| above 2^53).
double SnapSpinValue(double value, double step, int decimals);
