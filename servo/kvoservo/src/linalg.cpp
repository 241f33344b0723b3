// Matrix inverse and eigenvalues (inv, eig, eiglr) on LAPACK.

#include "linalg.h"

#include <complex>

#include "guard.h"
#include "kvoservo/kvoservo.h"
#include "lapack.h"

namespace kvoservo {

namespace {

// Inverts matrices and finds eigenvalues by handing column-major copies to LAPACK and reading the
// results back into Mat. An inverse is the solution of A X = I, by a real or a complex solver
// according to the matrix's complex flag. Eigenvectors come back in LAPACK's packed real form and
// are expanded to complex columns. The exports check the shape first and write their outputs after
// the computation has succeeded.
std::vector<double> to_colmajor(const Mat& m) {
  std::vector<double> a(m.re.size());
  for (int i = 0; i < m.r; ++i) {
    for (int j = 0; j < m.c; ++j) a[static_cast<std::size_t>(j) * m.r + i] = m.Re(i, j);
  }
  return a;
}

std::vector<std::complex<double>> to_colmajor_cplx(const Mat& m) {
  std::vector<std::complex<double>> a(m.re.size());
  for (int i = 0; i < m.r; ++i) {
    for (int j = 0; j < m.c; ++j) a[static_cast<std::size_t>(j) * m.r + i] = m.At(i, j);
  }
  return a;
}

int invert_real(const Mat& in, Mat* out) {
  const int n = in.r;
  std::vector<double> a = to_colmajor(in);
  // DGESV overwrites this identity with the solution, which is the inverse, and overwrites a with
  // its LU factors.
  std::vector<double> b = to_colmajor(identity(n));
  std::vector<int> pivots(n);
  int info = 0;
  dgesv_(&n, &n, a.data(), &n, pivots.data(), b.data(), &n, &info);
  // A positive info means an exactly zero pivot. A nearly singular matrix passes and gives a
  // result with large errors.
  if (info != 0) return 5;
  *out = Mat(n, n, false);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) out->Re(i, j) = b[static_cast<std::size_t>(j) * n + i];
  }
  return 0;
}

int invert_complex(const Mat& in, Mat* out) {
  const int n = in.r;
  std::vector<std::complex<double>> a = to_colmajor_cplx(in);
  std::vector<std::complex<double>> b = to_colmajor_cplx(identity(n));
  std::vector<int> pivots(n);
  int info = 0;
  zgesv_(&n, &n, a.data(), &n, pivots.data(), b.data(), &n, &info);
  if (info != 0) return 5;
  *out = Mat(n, n, true);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) out->Set(i, j, b[static_cast<std::size_t>(j) * n + i]);
  }
  return 0;
}

// DGEEV's real eigenvector columns as complex columns: a conjugate pair j, j+1
// becomes v_j + i*v_(j+1) and v_j - i*v_(j+1).
Mat vectors_from_real(const std::vector<double>& v, const std::vector<double>& wi, int n) {
  Mat m(n, n, true);
  for (int j = 0; j < n; ++j) {
    const double* col = v.data() + static_cast<std::size_t>(j) * n;
    // A nonzero imaginary part marks the first column of a conjugate pair; DGEEV puts the value
    // with positive imaginary part first.
    if (wi[j] != 0.0 && j + 1 < n) {
      const double* next = col + n;
      for (int i = 0; i < n; ++i) {
        m.Set(i, j, {col[i], next[i]});
        m.Set(i, j + 1, {col[i], -next[i]});
      }
      // Skips the pair's second column, already written above. With imaginary parts 2, -2, 0, the
      // pass at j = 0 fills columns 0 and 1 and the next one handles column 2.
      ++j;
      continue;
    }
    for (int i = 0; i < n; ++i) m.Set(i, j, {col[i], 0.0});
  }
  return m;
}

}  // namespace

int invert(const Mat& in, Mat* out) {
  return in.complex ? invert_complex(in, out) : invert_real(in, out);
}

int eigen(const Mat& in, bool vectors, Eigen* out) {
  const int n = in.r;
  std::vector<double> a = to_colmajor(in);
  std::vector<double> wr(n);
  std::vector<double> wi(n);
  std::vector<double> vl(vectors ? static_cast<std::size_t>(n) * n : 1);
  std::vector<double> vr(vectors ? static_cast<std::size_t>(n) * n : 1);
  // DGEEV needs at least 4n of workspace when vectors are wanted and 3n otherwise, so this covers
  // both cases.
  const int lwork = 4 * n;
  std::vector<double> work(lwork);
  const char job = vectors ? 'V' : 'N';
  // The leading dimension must be at least 1 even when no vectors are computed.
  const int ldv = vectors ? n : 1;
  int info = 0;
  // DGEEV destroys a, which is a private copy. The two trailing 1s are the hidden lengths of the
  // job characters.
  dgeev_(&job, &job, &n, a.data(), &n, wr.data(), wi.data(), vl.data(), &ldv, vr.data(), &ldv,
         work.data(), &lwork, &info, 1, 1);
  if (info != 0) return 13;
  out->re = std::move(wr);
  out->im = std::move(wi);
  if (vectors) {
    // Reads the imaginary parts from out->im because wi has been moved from by now.
    out->left = vectors_from_real(vl, out->im, n);
    out->right = vectors_from_real(vr, out->im, n);
  }
  return 0;
}

void write_values(const Eigen& e, double* out) {
  const int n = static_cast<int>(e.re.size());
  // The values are written as complex even when they are all real, so out needs room for 2 + 2n
  // doubles.
  write_header(out, n, 1, -1);
  std::copy(e.re.begin(), e.re.end(), out + 2);
  std::copy(e.im.begin(), e.im.end(), out + 2 + n);
}

}  // namespace kvoservo

using namespace kvoservo;

namespace {

int check_eigen_input(double* in, Size* s) {
  if (const int rc = get_size(in, s)) return rc;
  // Shape is tested before type, so a complex matrix that is not square gives 2 rather than 9.
  if (s->r != s->c) return 2;
  if (s->complex()) return 9;
  return 0;
}

}  // namespace

extern "C" {

int inv(double* out, double* in) {
  Size s;
  if (const int rc = get_size(in, &s)) return rc;
  if (s.r != s.c) return 2;
  return guarded([&] {
    Mat result;
    // On failure out keeps its old contents.
    if (const int rc = invert(read_mat(in), &result)) return rc;
    write_mat(result, out);
    return 0;
  });
}

int eig(double* out, double* in) {
  Size s;
  if (const int rc = check_eigen_input(in, &s)) return rc;
  return guarded([&] {
    Eigen e;
    if (const int rc = eigen(read_mat(in), false, &e)) return rc;
    write_values(e, out);
    return 0;
  });
}

int eiglr(double* values, double* left, double* right, double* in) {
  Size s;
  if (const int rc = check_eigen_input(in, &s)) return rc;
  return guarded([&] {
    Eigen e;
    if (const int rc = eigen(read_mat(in), true, &e)) return rc;
    write_values(e, values);
    write_mat(e.left, left);
    write_mat(e.right, right);
    return 0;
  });
}

}  // extern "C"
