#pragma once
// Linear solves and eigenvalues on LAPACK, shared by the routines that need
// an inverse or a spectrum inside their own computation.

#include "buffer.h"

namespace kvoservo {

// The inverse of a square matrix (DGESV or ZGESV); 5 when it is singular.
int invert(const Mat& in, Mat* out);

// Eigenvalues of a real square matrix (DGEEV), with the left and right
// eigenvectors as complex columns when asked; 13 when DGEEV fails.
struct Eigen {
  std::vector<double> re;
  std::vector<double> im;
  Mat left;
  Mat right;
};
int eigen(const Mat& in, bool vectors, Eigen* out);

// Writes eigenvalues as the complex column [-n, -1, re..., im...].
void write_values(const Eigen& e, double* out);

}  // namespace kvoservo
