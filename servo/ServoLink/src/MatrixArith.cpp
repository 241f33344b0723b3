// CMatrix arithmetic: scalar and element-wise operations, product,
// concatenation, transpose and absolute values. Each result ends with one
// MatErrConfig carrying the operands' error codes and the operation's bits.

#include <cmath>

#include "ServoLink/Matrix.h"

namespace {

// Below this magnitude a divisor is treated as zero.
constexpr double kTinyDivisor = 1e-16;

}  // namespace

int CMatrix::operator*=(const double& x) {
  const int state = MatErrChk();
  if (state == 0) {
    for (double& v : cells_) v *= x;
  }
  return MatErrConfig(state);
}

// A divisor below the threshold records kErrDivide and skips the loop. That bit is not a releasing
// one, so later operations still compute with the values while passing the bit on. The closing
// MatErrConfig merges state and returns the accumulated code.
int CMatrix::operator/=(const double& x) {
  const int state = MatErrChk();
  if (state == 0) {
    if (std::fabs(x) < kTinyDivisor) {
      MatErrConfig(kErrDivide);  // the values stay as they were
    } else {
      for (double& v : cells_) v /= x;
    }
  }
  return MatErrConfig(state);
}

// Shared by += and -=, with sign 1.0 or -1.0. The shapes must match exactly. A mismatch sets
// kErrSize, for which MatErrConfig empties this matrix, so the left operand's values are lost and
// not just left unchanged.
int CMatrix::AddScaled(const CMatrix& other, double sign) {
  int bits = other.MatErrChk() | MatErrChk();
  if (bits == 0) {
    if (rows_ == other.rows_ && cols_ == other.cols_) {
      for (std::size_t i = 0; i < cells_.size(); ++i) cells_[i] += sign * other.cells_[i];
    } else {
      bits = kErrSize;
    }
  }
  return MatErrConfig(bits | other.err_);
}

int CMatrix::operator+=(const CMatrix& other) { return AddScaled(other, 1.0); }

int CMatrix::operator-=(const CMatrix& other) { return AddScaled(other, -1.0); }

CMatrix CMatrix::operator*(const double& x) const {
  CMatrix result(*this);
  result *= x;
  return result;
}

CMatrix CMatrix::operator/(const double& x) const {
  CMatrix result(*this);
  result /= x;
  return result;
}

// Works on a copy, so a size mismatch empties only the result, and the copy brings along the error
// bits of this operand.
CMatrix CMatrix::operator+(const CMatrix& other) const {
  CMatrix result(*this);
  result += other;
  return result;
}

CMatrix CMatrix::operator-(const CMatrix& other) const {
  CMatrix result(*this);
  result -= other;
  return result;
}

// Needs as many columns here as other has rows: 2x3 times 3x2 gives 2x2, while 2x3 times 2x3 gives
// an empty result with kErrSize. If New fails, its memory bit is already in the result and the
// final MatErrConfig merges the rest into it.
CMatrix CMatrix::operator*(const CMatrix& other) const {
  CMatrix result(0, 0);
  int bits = MatErrChk() | other.MatErrChk();
  if (bits == 0) {
    if (other.rows_ == cols_) {
      if (result.New(rows_, other.cols_) == 1) result.MatMult(*this, other);
    } else {
      bits = kErrSize;
    }
  }
  result.MatErrConfig(other.err_ | err_ | bits);
  return result;
}

// Places other to the right of this matrix, so the row counts must agree. With two columns on the
// left, {{1, 2}, {3, 4}} & {{9}, {10}} copies the right part to column 2 and gives {{1, 2, 9}, {3,
// 4, 10}}.
CMatrix CMatrix::operator&(const CMatrix& other) const {
  CMatrix result(0, 0);
  int bits = MatErrChk() | other.MatErrChk();
  if (bits == 0) {
    if (other.rows_ == rows_) {
      if (result.New(rows_, cols_ + other.cols_) == 1) {
        const int rows[3] = {0, 1, rows_};
        const int leftCols[3] = {0, 1, cols_};
        const int rightCols[3] = {0, 1, other.cols_};
        result.MatValCopy(*this, rows, leftCols, 0, 0);
        result.MatValCopy(other, rows, rightCols, 0, cols_);
      }
    } else {
      bits = kErrSize;
    }
  }
  result.MatErrConfig(other.err_ | err_ | bits);
  return result;
}

// The result is allocated with the dimensions swapped before any element is copied. An empty
// operand skips the loop and passes its shape bits on.
CMatrix CMatrix::operator~() const {
  CMatrix result(0, 0);
  const int state = MatErrChk();
  if (state == 0 && result.New(cols_, rows_) == 1) {
    for (int i = 0; i < cols_; ++i) {
      for (int j = 0; j < rows_; ++j) result.table_[i][j] = table_[j][i];
    }
  }
  result.MatErrConfig(err_ | state);
  return result;
}

CMatrix CMatrix::Abs() const {
  CMatrix result(0, 0);
  const int state = MatErrChk();
  if (state == 0 && result.New(rows_, cols_) == 1) {
    for (std::size_t i = 0; i < cells_.size(); ++i) result.cells_[i] = std::fabs(cells_[i]);
  }
  result.MatErrConfig(err_ | state);
  return result;
}
