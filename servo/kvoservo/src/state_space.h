#pragma once
// Single-input, single-output state-space models shared by the state-space
// routines: the model checks and the internal routines the mechanical-model
// analysis builds on.
//
// A model is four real buffers A (n x n), B (n x 1), C (1 x n), D (1 x 1);
// n = 0 (A, B, C the empty buffer [0, 0]) is the pure gain D.

#include "buffer.h"

namespace kvoservo {

struct Model {
  Mat A, B, C, D;
};

// 10 for a part of the wrong shape class (a complex part included), 4 for
// sizes that disagree; not_square is the code for a non-square A. n is the
// number of states.
int check_ss(double* A, double* B, double* C, double* D, int not_square, int* n);
Model read_model(double* A, double* B, double* C, double* D);
// Writes the model; a part without elements becomes the empty buffer.
void write_model(const Model& m, double* A, double* B, double* C, double* D);

// The complex row [-1, -m] of C (p_k I - A)^-1 B + D at the points of the
// complex row p (shape class -2; else 10); 5 at a point where p_k I - A is
// singular.
int ss_freqresp(double* out, double* A, double* B, double* C, double* D, double* points);

// The real modal form Am = Tinv A T (real eigenvalues on the diagonal, a
// conjugate pair as the block [[re, im], [-im, re]]), Bm = Tinv B, Cm = C T,
// Dm = D, and Tinv. 13 when a complex eigenvalue is not followed by its
// conjugate, 4 for the empty model.
int ss_modal(double* Am, double* Bm, double* Cm, double* Dm, double* Tinv, double* A, double* B,
             double* C, double* D);

// Model 1 followed by model 2, state vector [x2; x1].
int ss_series(double* A, double* B, double* C, double* D, double* A1, double* B1, double* C1,
              double* D1, double* A2, double* B2, double* C2, double* D2);

}  // namespace kvoservo
