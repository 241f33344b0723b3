#pragma once
// The sampling period of the tick form, and the checks every conversion shares.

namespace curvcalc {

// Below this a period in ms is rejected.
constexpr double kMinPeriod = 1e-16;

bool ValidTicks(int ticks);

// b' of the tick count: b below 7, else ((b + 1) / 8) * 8.
int EffectiveTicks(int ticks);

// The period in ms of a valid tick count: b' / 9 ms.
double TickPeriod(int ticks);

// An output count: n - drop, never below 0.
inline int CountLess(int n, int drop) { return n > drop ? n - drop : 0; }

}  // namespace curvcalc
