#pragma once
// The matrix buffer of the toolbox and the small helpers every routine
// shares: header reading, vector and polynomial forms, complex scalars.

#include <complex>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <vector>

namespace kvoservo {

using Buffer = std::vector<double>;

// Counts of a buffer header, both positive, and its kind (+1 real, -1 complex).
struct Size {
  int r = 0;
  int c = 0;
  int kind = 1;
  bool complex() const { return kind < 0; }
  std::size_t count() const { return static_cast<std::size_t>(r) * static_cast<std::size_t>(c); }
};

// Shape classes: 0 empty, 1 scalar, 2 row, 3 column, 4 other; negated for complex.
enum ShapeClass { kEmpty = 0, kScalar = 1, kRow = 2, kColumn = 3, kGeneral = 4 };

struct Shape {
  int r = 0;
  int c = 0;
  int kind = 1;
  int cls = kEmpty;
};

// Largest element count a header may announce; a larger one is refused with 4
// so that no index arithmetic can overflow.
constexpr long long kMaxElements = 1LL << 28;

int get_size(const double* b, Size* size);
int get_vector(double* b, int* n, int* kind);
int trim_poly(double* b, int* n, int* kind);
int get_shape(const double* b, Shape* shape);
// Rows of one real or complex length, as a split response (gain, phase,
// frequency) or a list of them: the header's code, 10 for anything but a
// row, 4 for rows of different lengths; *n is the common length.
int check_rows(std::initializer_list<const double*> rows, int* n);

// Doubles a buffer with this header occupies (2 + r*c, or 2 + 2*r*c complex).
std::size_t buffer_length(const Size& size);
void write_header(double* b, int r, int c, int kind);

Buffer new_scalar(double re, double im);
// (a + ib)/(c + id) by Smith's method; false when c and d are both zero.
bool complex_div(double a, double b, double c, double d, double* re, double* im);
double complex_abs(double re, double im);
double complex_arg(double re, double im);
std::optional<Buffer> mat_abs(const double* b);
std::optional<Buffer> mat_arg(const double* b);
Buffer fill_matrix(int r, int c, double re, double im);
Buffer diag_matrix(int r, int c, double re, double im);

// A matrix lifted out of a buffer, for routines that compute on whole matrices.
struct Mat {
  int r = 0;
  int c = 0;
  bool complex = false;
  std::vector<double> re;
  std::vector<double> im;  // r*c zeros for a real matrix

  Mat() = default;
  Mat(int rows, int cols, bool is_complex);
  double& Re(int i, int j) { return re[static_cast<std::size_t>(i) * c + j]; }
  double& Im(int i, int j) { return im[static_cast<std::size_t>(i) * c + j]; }
  double Re(int i, int j) const { return re[static_cast<std::size_t>(i) * c + j]; }
  double Im(int i, int j) const { return im[static_cast<std::size_t>(i) * c + j]; }
  std::complex<double> At(int i, int j) const { return {Re(i, j), Im(i, j)}; }
  void Set(int i, int j, std::complex<double> v) {
    Re(i, j) = v.real();
    Im(i, j) = v.imag();
  }
};

// Reads a buffer whose header get_size accepted; the empty header gives 0 x 0.
Mat read_mat(const double* b);
void write_mat(const Mat& m, double* out);
Mat identity(int n);

// Matrix product, sum and difference with the routines' term rules
// (an imaginary term is computed only where an operand is complex).
Mat mat_mul(const Mat& a, const Mat& b);
Mat mat_add(const Mat& a, const Mat& b, double sign);
Mat mat_scale(const Mat& a, double factor);

}  // namespace kvoservo
