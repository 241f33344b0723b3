// Structural transforms of state-space models: the real modal form and two
// models in series.

#include "buffer.h"
#include "guard.h"
#include "linalg.h"
#include "state_space.h"

namespace kvoservo {

namespace {

// Am and the transformation T (eigenvector columns, real and imaginary
// parts of a conjugate pair side by side); 13 when a complex eigenvalue is
// not followed by its conjugate.
int modal_blocks(const Eigen& e, Mat* am, Mat* t) {
  const int n = static_cast<int>(e.re.size());
  *am = Mat(n, n, false);
  *t = Mat(n, n, false);
  for (int i = 0; i < n; ++i) {
    if (e.im[i] == 0.0) {
      am->Re(i, i) = e.re[i];
      for (int k = 0; k < n; ++k) t->Re(k, i) = e.right.Re(k, i);
      continue;
    }
    if (i + 1 >= n || e.re[i + 1] != e.re[i] || e.im[i + 1] != -e.im[i]) return 13;
    am->Re(i, i) = e.re[i];
    am->Re(i + 1, i + 1) = e.re[i];
    am->Re(i, i + 1) = e.im[i];
    am->Re(i + 1, i) = e.im[i + 1];
    for (int k = 0; k < n; ++k) {
      t->Re(k, i) = e.right.Re(k, i);
      t->Re(k, i + 1) = e.right.Im(k, i);
    }
    ++i;
  }
  return 0;
}

int modal_form(double* Am, double* Bm, double* Cm, double* Dm, double* Tinv, double* A, double* B,
               double* C, double* D) {
  int n = 0;
  if (const int rc = check_ss(A, B, C, D, 2, &n)) return rc;
  if (n == 0) return 4;  // as eiglr answers for the empty matrix
  const Model in = read_model(A, B, C, D);
  Eigen e;
  if (const int rc = eigen(in.A, true, &e)) return rc;
  Model out;
  Mat t;
  if (const int rc = modal_blocks(e, &out.A, &t)) return rc;
  Mat t_inv;
  if (invert(t, &t_inv)) return 5;
  out.B = mat_mul(t_inv, in.B);
  out.C = mat_mul(in.C, t);
  out.D = in.D;
  write_model(out, Am, Bm, Cm, Dm);
  write_mat(t_inv, Tinv);
  return 0;
}

// [[A2, B2 C1], [0, A1]], [D1 B2; B1], [C2, D2 C1], D1 D2.
Model in_series(const Model& m1, int na, const Model& m2, int nb) {
  const int n = na + nb;
  const double d1 = m1.D.Re(0, 0);
  const double d2 = m2.D.Re(0, 0);
  Model out;
  out.A = Mat(n, n, false);
  out.B = Mat(n, n > 0 ? 1 : 0, false);
  out.C = Mat(n > 0 ? 1 : 0, n, false);
  out.D = Mat(1, 1, false);
  for (int i = 0; i < nb; ++i) {
    for (int j = 0; j < nb; ++j) out.A.Re(i, j) = m2.A.Re(i, j);
    for (int j = 0; j < na; ++j) out.A.Re(i, nb + j) = m2.B.Re(i, 0) * m1.C.Re(0, j);
    out.B.Re(i, 0) = d1 * m2.B.Re(i, 0);
    out.C.Re(0, i) = m2.C.Re(0, i);
  }
  for (int i = 0; i < na; ++i) {
    for (int j = 0; j < na; ++j) out.A.Re(nb + i, nb + j) = m1.A.Re(i, j);
    out.B.Re(nb + i, 0) = m1.B.Re(i, 0);
    out.C.Re(0, nb + i) = d2 * m1.C.Re(0, i);
  }
  out.D.Re(0, 0) = d1 * d2;
  return out;
}

}  // namespace

int ss_modal(double* Am, double* Bm, double* Cm, double* Dm, double* Tinv, double* A, double* B,
             double* C, double* D) {
  return guarded([&] { return modal_form(Am, Bm, Cm, Dm, Tinv, A, B, C, D); });
}

int ss_series(double* A, double* B, double* C, double* D, double* A1, double* B1, double* C1,
              double* D1, double* A2, double* B2, double* C2, double* D2) {
  return guarded([&] {
    int na = 0;
    int nb = 0;
    if (const int rc = check_ss(A1, B1, C1, D1, 4, &na)) return rc;
    if (const int rc = check_ss(A2, B2, C2, D2, 4, &nb)) return rc;
    const Model out = in_series(read_model(A1, B1, C1, D1), na, read_model(A2, B2, C2, D2), nb);
    write_model(out, A, B, C, D);
    return 0;
  });
}

}  // namespace kvoservo
