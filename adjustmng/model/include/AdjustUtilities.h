#pragma once
// Small functions the adjustment wizard and its pages share: the count of
// part systems in a mask, the OS version code the curve container's
// placement asks for, and the digit string an ALL.PRM node keeps of the
// name the project pane gave it.

#include <QString>

namespace adjustmng {

// The number of bit positions 0 .. n - 1 set in `mask`; 0 for n <= 0.
int CountSetBits(int n, unsigned int mask);

// The code of the first {major, minor} row of the version table; 0 when none
// matches.
int OSVersionKind(int major, int minor);

// Reduces a pane's ALL.PRM node name to the text kept with the record: the
// part after the first "(" (the whole name without one), less every ")",
// "-", " " and ":". With `cutAtSecond` (Finish's variant) the part after the
// second "(" is taken when the name holds two.
QString ReduceAllPrmName(const QString& name, bool cutAtSecond = false);

}  // namespace adjustmng

// The OS version code of this system: no Windows version here, so 0.
int GetOSVersionKind();
int CountSetBits(int n, unsigned int mask);
