// Single-input, single-output state-space models: the model checks, the
// canonical form of a transfer function and the Tustin conversions.

#include "state_space.h"

#include <vector>

#include "guard.h"
#include "kvoservo/kvoservo.h"
#include "lapack.h"
#include "linalg.h"

namespace kvoservo {

namespace {

// True when the class of s is one of those listed; the callers turn a false result into code 10.
bool is_class(const Shape& s, std::initializer_list<int> classes) {
  for (const int c : classes) {
    if (s.cls == c) return true;
  }
  return false;
}

// Writes only the header [0, 0], so b needs room for no more than two values here.
void write_empty(double* b) { write_header(b, 0, 0, 1); }

}  // namespace

// The parts are tested in the order A, B, C, D, and each part's class comes before its size, so
// the first mismatch decides the code. An A classed as a row or column gives 10 and not
// not_square, since neither class is in its list. D must be a scalar even when A, B and C are
// empty. *n is set only on success.
int check_ss(double* A, double* B, double* C, double* D, int not_square, int* n) {
  Shape sa;
  Shape sb;
  Shape sc;
  Shape sd;
  if (get_shape(A, &sa) || !is_class(sa, {kEmpty, kScalar, kGeneral})) return 10;
  if (sa.r != sa.c) return not_square;
  if (get_shape(B, &sb) || !is_class(sb, {kEmpty, kScalar, kColumn})) return 10;
  if (sb.r != sa.r) return 4;
  if (get_shape(C, &sc) || !is_class(sc, {kEmpty, kScalar, kRow})) return 10;
  if (sc.c != sa.c) return 4;
  if (get_shape(D, &sd) || sd.cls != kScalar) return 10;
  *n = sa.r;
  return 0;
}

Model read_model(double* A, double* B, double* C, double* D) {
  return {read_mat(A), read_mat(B), read_mat(C), read_mat(D)};
}

// The three parts whose size depends on n may have no elements and then take the empty header. D
// is 1 x 1 in a checked model, so it is written directly.
void write_model(const Model& m, double* A, double* B, double* C, double* D) {
  for (auto [mat, out] : {std::pair{&m.A, A}, {&m.B, B}, {&m.C, C}}) {
    if (mat->re.empty()) {
      write_empty(out);
    } else {
      write_mat(*mat, out);
    }
  }
  write_mat(m.D, D);
}

}  // namespace kvoservo

using namespace kvoservo;

namespace {

// (M)^-1 of a square real matrix after an LU factorisation check: 13 when
// DGETRF fails or finds M singular, 5 when the inverse does not exist.
int factor_and_invert(const Mat& m, Mat* out) {
  const int n = m.r;
  std::vector<double> a(m.re.size());
  for (int i = 0; i < n; ++i) {
    // LAPACK stores by columns, so element (i, j) goes to j * n + i; with n = 2, element (0, 1)
    // lands at index 2.
    for (int j = 0; j < n; ++j) a[static_cast<std::size_t>(j) * n + i] = m.Re(i, j);
  }
  std::vector<int> pivots(n);
  int info = 0;
  // Only info is used: the factors overwrite the copy a and are dropped, and the inverse below
  // starts again from m. A positive info means an exactly zero pivot, a negative one a bad
  // argument.
  dgetrf_(&n, &n, a.data(), &n, pivots.data(), &info);
  if (info != 0) return 13;
  return invert(m, out) ? 5 : 0;
}

// With H = A T/2 and M = (I - H)^-1 the result is M(I + H), M B, T C M and D + (T/2) C M B. For A
// = -1, B = C = 1, D = 0 and T = 2, H is -1 and M is 0.5, which gives A = 0, B = 0.5, C = 1, D =
// 0.5.
int to_discrete(const Model& in, double T, Model* out) {
  const int n = in.A.r;
  // Without states the model is a pure gain, which is the same in s and z.
  if (n == 0) {
    *out = in;
    return 0;
  }
  const Mat h = mat_scale(in.A, T / 2.0);
  Mat m;
  if (const int rc = factor_and_invert(mat_add(identity(n), h, -1.0), &m)) return rc;
  out->A = mat_mul(m, mat_add(identity(n), h, 1.0));
  out->B = mat_mul(m, in.B);
  out->C = mat_scale(mat_mul(in.C, m), T);
  // out->C already carries the factor T, so 0.5 completes T/2; this line has to follow the one
  // that sets out->C.
  out->D = mat_add(in.D, mat_scale(mat_mul(out->C, in.B), 0.5), 1.0);
  return 0;
}

int to_continuous(const Model& in, double T, Model* out) {
  const int n = in.A.r;
  if (n == 0) {
    *out = in;
    return 0;
  }
  Mat nm;
  if (const int rc = factor_and_invert(mat_add(in.A, identity(n), 1.0), &nm)) return rc;
  out->A = mat_scale(mat_mul(nm, mat_add(in.A, identity(n), -1.0)), 2.0 / T);
  out->B = mat_scale(mat_mul(nm, in.B), 2.0);
  out->C = mat_scale(mat_mul(in.C, nm), 2.0 / T);
  out->D = mat_add(in.D, mat_mul(mat_mul(in.C, nm), in.B), -1.0);
  return 0;
}

int convert(double* Ao, double* Bo, double* Co, double* Do, double* A, double* B, double* C, double* D,
            double T, bool discrete) {
  int n = 0;
  if (const int rc = check_ss(A, B, C, D, 2, &n)) return rc;
  Model out;
  const Model in = read_model(A, B, C, D);
  // The outputs are written only after the conversion has succeeded; an error code leaves them as
  // they were.
  if (const int rc = discrete ? to_discrete(in, T, &out) : to_continuous(in, T, &out)) return rc;
  write_model(out, Ao, Bo, Co, Do);
  return 0;
}

// Controllable canonical form. For num [1, 3] and den [1, 2], D is 1, A is -2, B is 1 and C is 3 -
// 1 * 2 = 1, that is 1 + 1/(s + 2).
int canonical_form(double* A, double* B, double* C, double* D, double* num, double* den) {
  Shape sn;
  Shape sd;
  if (get_shape(num, &sn) || !is_class(sn, {kEmpty, kScalar, kRow})) return 10;
  if (get_shape(den, &sd) || !is_class(sd, {kEmpty, kScalar, kRow})) return 10;
  // Both rows empty is accepted and writes nothing. An empty num alone becomes a zero numerator,
  // an empty den alone ends in 13 below.
  if (sn.cls == kEmpty && sd.cls == kEmpty) return 0;
  std::vector<double> a(den + 2, den + 2 + sd.c);
  // Leading zeros are dropped so that a[0], the divisor below, is nonzero: [0, 2, 4] becomes [2,
  // 4].
  std::size_t lead = 0;
  while (lead < a.size() && a[lead] == 0.0) ++lead;
  a.erase(a.begin(), a.begin() + static_cast<long>(lead));
  // A denominator of zeros only has no canonical form.
  if (a.empty()) return 13;
  const int d = static_cast<int>(a.size());
  std::vector<double> b(num + 2, num + 2 + sn.c);
  while (static_cast<int>(b.size()) > d && b.front() == 0.0) b.erase(b.begin());
  // A numerator of higher degree than the denominator has no state-space form of this kind.
  if (static_cast<int>(b.size()) > d) return 13;
  // Zeros in front line both rows up by power. Only b is then divided by a[0]; a keeps its scale,
  // hence the a[k + 1] / a[0] further down.
  b.insert(b.begin(), d - b.size(), 0.0);
  for (double& v : b) v /= a[0];

  // This precedes the exit for d == 1, where the result is a pure gain; for a higher degree the
  // three buffers are written again below.
  write_empty(A);
  write_empty(B);
  write_empty(C);
  D[0] = 1.0;
  D[1] = 1.0;
  D[2] = b[0];
  if (d == 1) return 0;
  const int n = d - 1;
  Mat am(n, n, false);
  Mat bm(n, 1, false);
  Mat cm(1, n, false);
  for (int k = 0; k < n; ++k) {
    am.Re(0, k) = -a[k + 1] / a[0];
    cm.Re(0, k) = b[k + 1] - b[0] * a[k + 1] / a[0];
  }
  for (int i = 1; i < n; ++i) am.Re(i, i - 1) = 1.0;
  bm.Re(0, 0) = 1.0;
  write_mat(am, A);
  write_mat(bm, B);
  write_mat(cm, C);
  return 0;
}

}  // namespace

extern "C" {

int tf2ss(double* A, double* B, double* C, double* D, double* num, double* den) {
  return guarded([&] { return canonical_form(A, B, C, D, num, den); });
}

int ss_c2d(double* Ad, double* Bd, double* Cd, double* Dd, double* A, double* B, double* C, double* D,
           double T) {
  return guarded([&] { return convert(Ad, Bd, Cd, Dd, A, B, C, D, T, true); });
}

int ss_d2c(double* Ac, double* Bc, double* Cc, double* Dc, double* A, double* B, double* C, double* D,
           double T) {
  return guarded([&] { return convert(Ac, Bc, Cc, Dc, A, B, C, D, T, false); });
}

}  // extern "C"
