#pragma once
// Bode responses of transfer functions, shared with the loop routines.

namespace kvoservo {

// The Bode result [3, n] of num/den at the n angular frequencies w, in s = jw
// (continuous) or z = e^(jwT) (discrete).
int bode_at(double* out, double* num, double* den, const double* w, int n, bool discrete, double T);

}  // namespace kvoservo
