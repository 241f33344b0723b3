#pragma once
// Phase rules shared by the frequency-response routines.

namespace kvoservo {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Removes jumps of more than 180 degrees between neighbours by shifting the
// rest of the row by 360 degrees.
void unwrap_phase(double* p, int n);

// Brings a split response's phase row into the band -225 .. 135 degrees
// below the threshold frequency (rad/s); 10 or 4 for rows of the wrong form.
int wrap_phase(double* phase, double* freq, double threshold);

}  // namespace kvoservo
