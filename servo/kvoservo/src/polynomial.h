#pragma once
// Polynomial helpers shared inside the toolbox.

namespace kvoservo {

// Orders a complex column [-n, -1, re..., im...] by ascending modulus into out
// (of a conjugate pair, the member with negative imaginary part first).
int sort_by_modulus(const double* in, double* out);

}  // namespace kvoservo
