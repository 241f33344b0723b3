// Element-wise and structural matrix operations.

#include <algorithm>
#include <cmath>

#include "buffer.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"

using namespace kvoservo;

namespace {

// The 1 x 1 operand spread over a whole matrix: real when its imaginary part is zero.
Mat broadcast(const Mat& scalar, int r, int c) {
  const Buffer filled = fill_matrix(r, c, scalar.re[0], scalar.complex ? scalar.im[0] : 0.0);
  return read_mat(filled.data());
}

// Multiplying by this matrix scales the other operand, so mult can use the ordinary matrix product
// for scalars.
Mat diagonal(const Mat& scalar, int n) {
  const Buffer d = diag_matrix(n, n, scalar.re[0], scalar.complex ? scalar.im[0] : 0.0);
  return read_mat(d.data());
}

int add_or_sub(double* out, double* a, double* b, double sign) {
  Size sa;
  Size sb;
  if (const int rc = get_size(a, &sa)) return rc;
  if (const int rc = get_size(b, &sb)) return rc;
  const Mat ma = read_mat(a);
  const Mat mb = read_mat(b);
  // Equal shapes come first, so two 1 x 1 operands are added directly without spreading either of
  // them.
  if (sa.r == sb.r && sa.c == sb.c) {
    write_mat(mat_add(ma, mb, sign), out);
  } else if (sa.r == 1 && sa.c == 1) {
    // The operands keep their order, which matters for subtraction: 5 - [1 2] gives [4 3].
    write_mat(mat_add(broadcast(ma, sb.r, sb.c), mb, sign), out);
  } else if (sb.r == 1 && sb.c == 1) {
    write_mat(mat_add(ma, broadcast(mb, sa.r, sa.c), sign), out);
  } else {
    return 4;
  }
  return 0;
}

// Copies each row of a real matrix into a buffer of its own with a [1, c] header. A row count
// other than wanted, or complex data, gives 4 before anything is written.
int split_rows(double* m, double** rows, int wanted) {
  Size s;
  if (const int rc = get_size(m, &s)) return rc;
  if (s.complex() || s.r != wanted) return 4;
  for (int i = 0; i < wanted; ++i) {
    write_header(rows[i], 1, s.c, 1);
    std::copy(m + 2 + static_cast<std::size_t>(i) * s.c, m + 2 + static_cast<std::size_t>(i + 1) * s.c,
              rows[i] + 2);
  }
  return 0;
}

}  // namespace

extern "C" {

int zeros(double* buffer, int rows, int cols) {
  // The header is written first so that get_size can validate the dimensions from it. A rejected
  // size therefore still leaves the header changed.
  write_header(buffer, rows, cols, 1);
  Size s;
  if (const int rc = get_size(buffer, &s)) return rc;
  std::fill(buffer + 2, buffer + buffer_length(s), 0.0);
  return 0;
}

int eye(double* buffer, int rows, int cols) {
  if (rows <= 0 || cols <= 0) return 4;
  write_header(buffer, rows, cols, 1);
  const std::size_t n = static_cast<std::size_t>(rows) * cols;
  std::fill(buffer + 2, buffer + 2 + n, 0.0);
  // Data is stored by rows, so the diagonal step is cols + 1. A 2 x 3 matrix gets ones at data
  // offsets 0 and 4.
  for (int i = 0; i < std::min(rows, cols); ++i) buffer[2 + static_cast<std::size_t>(i) * cols + i] = 1.0;
  return 0;
}

int copy(double* out, double* in) {
  Size s;
  if (const int rc = get_size(in, &s)) return rc;
  // The length includes the header, so shape and complex flag travel with the data.
  std::copy(in, in + buffer_length(s), out);
  return 0;
}

int transpose(double* out, double* in) {
  Size s;
  if (const int rc = get_size(in, &s)) return rc;
  return guarded([&] {
    const Mat m = read_mat(in);
    Mat t(m.c, m.r, m.complex);
    for (int i = 0; i < m.r; ++i) {
      // Complex entries are moved as they are, without conjugation.
      for (int j = 0; j < m.c; ++j) t.Set(j, i, m.At(i, j));
    }
    write_mat(t, out);
    return 0;
  });
}

int add(double* out, double* a, double* b) {
  return guarded([&] { return add_or_sub(out, a, b, 1.0); });
}

int sub(double* out, double* a, double* b) {
  return guarded([&] { return add_or_sub(out, a, b, -1.0); });
}

int mult(double* out, double* a, double* b) {
  return guarded([&] {
    Size sa;
    Size sb;
    if (const int rc = get_size(a, &sa)) return rc;
    if (const int rc = get_size(b, &sb)) return rc;
    const Mat ma = read_mat(a);
    const Mat mb = read_mat(b);
    // Matching inner dimensions win over the scalar case, so a 1 x 1 times a row is a plain
    // product. A 1 x 1 times a 3 x 2 matrix fails this test and becomes a 3 x 3 diagonal instead.
    if (sa.c == sb.r) {
      write_mat(mat_mul(ma, mb), out);
    } else if (sa.r == 1 && sa.c == 1) {
      write_mat(mat_mul(diagonal(ma, sb.r), mb), out);
    } else if (sb.r == 1 && sb.c == 1) {
      write_mat(mat_mul(ma, diagonal(mb, sa.c)), out);
    } else {
      return 4;
    }
    return 0;
  });
}

int logspace(double* out, double lo, double hi, int n) {
  // Below two points the step would divide by zero or by a negative number.
  if (n < 2) return 7;
  write_header(out, 1, n, 1);
  const double step = (hi - lo) / (n - 1);
  // lo and hi are exponents of ten: 0 and 2 with n = 3 give 1, 10, 100.
  for (int i = 0; i < n; ++i) out[2 + i] = std::pow(10.0, lo + i * step);
  return 0;
}

int divide_tf(double* tf, double* num, double* den) {
  double* rows[] = {num, den};
  return split_rows(tf, rows, 2);
}

int divide_freq(double* fr, double* row0, double* row1, double* row2) {
  double* rows[] = {row0, row1, row2};
  return split_rows(fr, rows, 3);
}

}  // extern "C"
