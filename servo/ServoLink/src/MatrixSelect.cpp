// CMatrix sub-matrix selections and neighbour differences.

#include "ServoLink/Matrix.h"

namespace {

// Number of indices from start to end with step, or 0 when the step is zero
// or points away from the end.
int SelectionCount(int start, int step, int end) {
  if (end >= start) return step > 0 ? (end - start) / step + 1 : 0;
  return step < 0 ? (start - end) / (-step) + 1 : 0;
}

}  // namespace

CMatrix CMatrix::operator()(const int* rowSel, const int* colSel) const {
  CMatrix result(0, 0);
  int bits = MatErrChk();
  if (bits == 0) {
    // A negative index counts from the end: -1 is the last row or column.
    const int r0 = rowSel[0] < 0 ? rowSel[0] + rows_ : rowSel[0];
    const int r1 = rowSel[2] < 0 ? rowSel[2] + rows_ : rowSel[2];
    const int c0 = colSel[0] < 0 ? colSel[0] + cols_ : colSel[0];
    const int c1 = colSel[2] < 0 ? colSel[2] + cols_ : colSel[2];
    const int rowCount = SelectionCount(r0, rowSel[1], r1);
    const int colCount = SelectionCount(c0, colSel[1], c1);
    if (!ValidIndex(r0, c0) || !ValidIndex(r1, c1) || rowCount == 0 || colCount == 0) {
      bits = kErrSelect;
    } else if (result.New(rowCount, colCount) == 1) {
      const int rows[3] = {r0, rowSel[1], rowCount};
      const int cols[3] = {c0, colSel[1], colCount};
      result.MatValCopy(*this, rows, cols, 0, 0);
    }
  }
  result.MatErrConfig(err_ | bits);
  return result;
}

CMatrix CMatrix::operator()(int r0, int r1, int c0, int c1) const {
  const int rows[3] = {r0, 1, r1};
  const int cols[3] = {c0, 1, c1};
  return (*this)(rows, cols);
}

CMatrix CMatrix::operator()(int r0, int rstep, int r1, int c0, int cstep, int c1) const {
  const int rows[3] = {r0, rstep, r1};
  const int cols[3] = {c0, cstep, c1};
  return (*this)(rows, cols);
}

CMatrix CMatrix::RowVector(int row) const { return (*this)(row, row, 0, -1); }

CMatrix CMatrix::ColVector(int col) const { return (*this)(0, -1, col, col); }

CMatrix CMatrix::Diff() const {
  CMatrix result(0, 0);
  if (MatErrChk() != 0) {
    result.MatErrConfig(err_);
    return result;
  }
  int bits = 0;
  if (rows_ >= 2) {
    result = (*this)(1, -1, 0, -1) - (*this)(0, -2, 0, -1);
  } else if (cols_ >= 2) {
    result = (*this)(0, 0, 1, -1) - (*this)(0, 0, 0, -2);
  } else {
    result = *this;  // a single element has no neighbour
    bits = kErrSize;
  }
  result.MatErrConfig(err_ | bits);
  return result;
}
