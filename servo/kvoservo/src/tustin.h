#pragma once
// Bilinear (Tustin) transforms of transfer functions, s = (2/T)(z - 1)/(z + 1).

namespace kvoservo {

// p (buffer with header; m coefficients in ascending powers) times the factor
// c0 + c1 x, in place; the buffer needs room for m + 1. 3 when m < 2.
int poly_mul_linear(double* p, const double* factor, int m);

// num/den in s to z (tf_c2d) and back (tf_d2c); both rows of n + 1
// coefficients, descending powers; results normalised to a leading
// denominator coefficient of 1.
int tf_c2d(double* numd, double* dend, double T, double* num, double* den);
int tf_d2c(double* numc, double* denc, double T, double* num, double* den);

}  // namespace kvoservo
