/*
 * Checks tick counts and turns them into periods in ms.
 */
#include "period.h"

namespace curvcalc {

bool ValidTicks(int ticks) { return ticks >= 1 && ticks <= 8192; }

// 14 gives 15 / 8 * 8 = 8, while 15 gives 16.
int EffectiveTicks(int ticks) { return ticks < 7 ? ticks : ((ticks + 1) / 8) * 8; }

double TickPeriod(int ticks) { return EffectiveTicks(ticks) * 0.1111111111111111; }

}  // namespace curvcalc
