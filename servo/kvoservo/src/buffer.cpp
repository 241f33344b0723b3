/*
 * Reads, checks and writes the library's flat matrix buffers and supplies the complex and matrix
 * arithmetic built on them. Headers are decoded in two ways: get_size refuses empty matrices,
 * while get_shape admits zero counts and sorts the buffer into a class. get_vector and trim_poly
 * normalise the caller's buffer in place, so the original layout is gone afterwards. For matrix
 * work, read_mat splits a buffer into separate real and imaginary arrays, the arithmetic returns
 * new Mat objects, and write_mat flattens the result again.
 */
#include "buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kvoservo {

namespace {

// Lies outside the range of int, so it cannot be mistaken for a count that read_count accepted.
constexpr long long kBadCount = 1LL << 40;

// Header counts are whole numbers stored as doubles, read by truncation; a
// NaN or a count beyond int is never a valid header.
long long read_count(double v) {
  // Written as a negated "less than" so that NaN, which fails every comparison, is rejected too.
  // Truncation then makes 3.9 a 3 and -0.5 a 0.
  if (!(std::fabs(v) < 2147483648.0)) return kBadCount;
  return static_cast<long long>(std::trunc(v));
}

}  // namespace

int get_size(const double* b, Size* size) {
  const long long r = read_count(b[0]);
  const long long c = read_count(b[1]);
  if (r == kBadCount || c == kBadCount) return 4;
  if (r == 0) return 4;
  // Two negative counts give a positive product and pass as complex; mixed signs or a zero column
  // count answer 1. Both counts are below 2^31 in size, so the product fits in long long.
  if (r * c <= 0) return 1;
  if (r * c > kMaxElements) return 4;
  size->r = static_cast<int>(std::llabs(r));
  size->c = static_cast<int>(std::llabs(c));
  size->kind = r < 0 ? -1 : 1;
  return 0;
}

// Rows and columns store their elements in the same order, so only the header has to change to
// make a column a row.
int get_vector(double* b, int* n, int* kind) {
  Size s;
  if (const int rc = get_size(b, &s)) return rc;
  if (s.r != 1 && s.c != 1) return 3;
  *n = s.r == 1 ? s.c : s.r;
  *kind = s.kind;
  write_header(b, 1, *n, s.kind);
  return 0;
}

int trim_poly(double* b, int* n, int* kind) {
  int count = 0;
  int k = 1;
  if (const int rc = get_vector(b, &count, &k)) return rc;
  const bool cplx = k < 0;
  // Stops at the last coefficient, so an all-zero polynomial becomes the single coefficient 0. A
  // complex coefficient is dropped only if both its parts are zero. Example: [1, 4, 0, 0, 3, 5]
  // has lead 2 and becomes [1, 2, 3, 5].
  int lead = 0;
  while (lead < count - 1 && b[2 + lead] == 0.0 && (!cplx || b[2 + count + lead] == 0.0)) ++lead;
  const int kept = count - lead;
  if (lead > 0) {
    // The real parts must move first: their new place ends before the imaginary parts begin,
    // whereas the imaginary parts may land on old real ones. With count 4 and lead 1, the
    // imaginary parts move from index 7 to 5. Source and target can overlap, hence memmove.
    std::memmove(b + 2, b + 2 + lead, sizeof(double) * kept);
    if (cplx) std::memmove(b + 2 + kept, b + 2 + count + lead, sizeof(double) * kept);
  }
  write_header(b, 1, kept, k);
  *n = kept;
  *kind = k;
  return 0;
}

int get_shape(const double* b, Shape* shape) {
  const long long r = read_count(b[0]);
  const long long c = read_count(b[1]);
  if (r == kBadCount || c == kBadCount) return 4;
  if (r * c < 0) return 1;
  if (std::llabs(r * c) > kMaxElements) return 4;
  shape->r = static_cast<int>(std::llabs(r));
  shape->c = static_cast<int>(std::llabs(c));
  // One negative count is enough, because a header such as [-3, 0] has a zero product and passes
  // the sign test above.
  shape->kind = (r < 0 || c < 0) ? -1 : 1;
  int cls = kGeneral;
  if (shape->r == 0 && shape->c == 0) cls = kEmpty;
  else if (shape->r == 1 && shape->c == 1) cls = kScalar;
  else if (shape->r == 1 && shape->c > 1) cls = kRow;
  else if (shape->r > 1 && shape->c == 1) cls = kColumn;
  // A complex buffer gets the negated class, so comparing with kRow alone accepts real rows only.
  shape->cls = cls * shape->kind;
  return 0;
}

// Accepts real rows of one common length. A 1 x 1 buffer is classed as a scalar, so a single
// sample is answered with 10.
int check_rows(std::initializer_list<const double*> rows, int* n) {
  int length = -1;
  for (const double* row : rows) {
    Shape s;
    if (const int rc = get_shape(row, &s)) return rc;
    if (s.cls != kRow) return 10;
    if (length >= 0 && s.c != length) return 4;
    length = s.c;
  }
  *n = length;
  return 0;
}

std::size_t buffer_length(const Size& size) {
  return 2 + size.count() * (size.complex() ? 2 : 1);
}

void write_header(double* b, int r, int c, int kind) {
  b[0] = static_cast<double>(kind * r);
  b[1] = static_cast<double>(kind * c);
}

Buffer new_scalar(double re, double im) {
  if (im == 0.0) return {1.0, 1.0, re};
  return {-1.0, -1.0, re, im};
}

// Scales by the larger part of the divisor, which avoids the overflow that c*c + d*d could cause.
// For (1 + 2i)/(3 + 4i), ratio is 0.75 and den 6.25, giving 0.44 + 0.08i. A zero divisor returns
// false and leaves re and im unwritten.
bool complex_div(double a, double b, double c, double d, double* re, double* im) {
  if (c == 0.0 && d == 0.0) return false;
  if (std::fabs(c) >= std::fabs(d)) {
    const double ratio = d / c;
    const double den = c + d * ratio;
    *re = (a + b * ratio) / den;
    *im = (b - a * ratio) / den;
  } else {
    const double ratio = c / d;
    const double den = c * ratio + d;
    *re = (a * ratio + b) / den;
    *im = (b * ratio - a) / den;
  }
  return true;
}

// Factors out the larger part so that no square overflows: for 3 + 4i, big is 4, ratio 0.75 and
// the result 4 * 1.25 = 5.
double complex_abs(double re, double im) {
  const double x = std::fabs(re);
  const double y = std::fabs(im);
  if (im == 0.0) return x;
  const double big = std::max(x, y);
  const double small = std::min(x, y);
  if (big == 0.0) return 0.0;
  const double ratio = small / big;
  return big * std::sqrt(1.0 + ratio * ratio);
}

double complex_arg(double re, double im) {
  if (re == 0.0 && im == 0.0) return 0.0;
  // atan2 would return -pi for an imaginary part of -0.0, and a negative real value would then
  // jump by 360 degrees depending on the sign of its zero.
  if (im == 0.0 && re < 0.0) return M_PI;  // never -pi for a negative zero part
  return std::atan2(im, re);
}

namespace {

// Applies f to each (re, im) pair and returns a real matrix of the same shape; a real input passes
// 0.0 as the imaginary part. A header that get_size refuses gives nullopt instead of a code.
template <typename F>
std::optional<Buffer> element_wise(const double* b, F f) {
  Size s;
  if (get_size(b, &s)) return std::nullopt;
  const std::size_t n = s.count();
  Buffer out(2 + n);
  write_header(out.data(), s.r, s.c, 1);
  for (std::size_t i = 0; i < n; ++i) {
    out[2 + i] = f(b[2 + i], s.complex() ? b[2 + n + i] : 0.0);
  }
  return out;
}

}  // namespace

std::optional<Buffer> mat_abs(const double* b) { return element_wise(b, complex_abs); }
std::optional<Buffer> mat_arg(const double* b) { return element_wise(b, complex_arg); }

// The result is complex only if im is not 0.0, so the buffer's length depends on that value as
// well as on r and c.
Buffer fill_matrix(int r, int c, double re, double im) {
  const std::size_t n = static_cast<std::size_t>(r) * c;
  const bool cplx = im != 0.0;
  Buffer out(2 + n * (cplx ? 2 : 1), 0.0);
  write_header(out.data(), r, c, cplx ? -1 : 1);
  std::fill(out.begin() + 2, out.begin() + 2 + n, re);
  if (cplx) std::fill(out.begin() + 2 + n, out.end(), im);
  return out;
}

Buffer diag_matrix(int r, int c, double re, double im) {
  const std::size_t n = static_cast<std::size_t>(r) * c;
  const bool cplx = im != 0.0;
  Buffer out(2 + n * (cplx ? 2 : 1), 0.0);
  write_header(out.data(), r, c, cplx ? -1 : 1);
  // Elements lie row by row, so the diagonal is at i * c + i, and a matrix that is not square
  // stops at its shorter side.
  for (int i = 0; i < std::min(r, c); ++i) {
    out[2 + static_cast<std::size_t>(i) * c + i] = re;
    if (cplx) out[2 + n + static_cast<std::size_t>(i) * c + i] = im;
  }
  return out;
}

// The imaginary array is allocated for real matrices too, which lets mat_add and mat_scale run
// over it without testing the flag.
Mat::Mat(int rows, int cols, bool is_complex)
    : r(rows),
      c(cols),
      complex(is_complex),
      re(static_cast<std::size_t>(rows) * cols, 0.0),
      im(static_cast<std::size_t>(rows) * cols, 0.0) {}

// A bad header yields a default Mat and no error code, so a caller that has to report the reason
// must check the header itself.
Mat read_mat(const double* b) {
  Shape s;
  if (get_shape(b, &s) != 0) return {};
  Mat m(s.r, s.c, s.kind < 0);
  const std::size_t n = m.re.size();
  std::copy(b + 2, b + 2 + n, m.re.begin());
  if (m.complex) std::copy(b + 2 + n, b + 2 + 2 * n, m.im.begin());
  return m;
}

// The complex flag alone decides whether imaginary parts are written; out then needs 2 + 2 * r * c
// elements instead of 2 + r * c.
void write_mat(const Mat& m, double* out) {
  write_header(out, m.r, m.c, m.complex ? -1 : 1);
  std::copy(m.re.begin(), m.re.end(), out + 2);
  if (m.complex) std::copy(m.im.begin(), m.im.end(), out + 2 + m.re.size());
}

Mat identity(int n) {
  Mat m(n, n, false);
  for (int i = 0; i < n; ++i) m.Re(i, i) = 1.0;
  return m;
}

// Requires a.c to equal b.r, which is not checked here. The result is flagged complex if either
// factor is, even if its imaginary parts come out as zero.
Mat mat_mul(const Mat& a, const Mat& b) {
  Mat out(a.r, b.c, a.complex || b.complex);
  for (int i = 0; i < a.r; ++i) {
    for (int j = 0; j < b.c; ++j) {
      double re = 0.0;
      double im = 0.0;
      for (int k = 0; k < a.c; ++k) {
        re += a.Re(i, k) * b.Re(k, j);
        if (a.complex && b.complex) re -= a.Im(i, k) * b.Im(k, j);
        if (a.complex) im += a.Im(i, k) * b.Re(k, j);
        if (b.complex) im += a.Re(i, k) * b.Im(k, j);
      }
      out.Re(i, j) = re;
      out.Im(i, j) = im;
    }
  }
  return out;
}

// Computes a + sign * b, so -1.0 subtracts. The loop follows a's size, so b must have the same
// shape.
Mat mat_add(const Mat& a, const Mat& b, double sign) {
  Mat out(a.r, a.c, a.complex || b.complex);
  for (std::size_t i = 0; i < out.re.size(); ++i) {
    out.re[i] = a.re[i] + sign * b.re[i];
    out.im[i] = a.im[i] + sign * b.im[i];
  }
  return out;
}

Mat mat_scale(const Mat& a, double factor) {
  Mat out = a;
  for (double& v : out.re) v *= factor;
  for (double& v : out.im) v *= factor;
  return out;
}

}  // namespace kvoservo
