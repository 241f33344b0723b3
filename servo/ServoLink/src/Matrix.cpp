// CMatrix storage, error propagation and element access.

#include "ServoLink/Matrix.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace {

// The most cells one matrix may hold (16 GiB of doubles); a larger request
// is treated as an allocation failure rather than attempted.
constexpr std::int64_t kMaxCells = std::int64_t{1} << 31;

}  // namespace

CMatrix::CMatrix() {
  InitializeMembers();
  New(2, 25000);
}

CMatrix::CMatrix(int rows, int cols) {
  InitializeMembers();
  New(rows, cols);
}

// The members are reset first because MatCopy calls ReNew, which asks this object whether it holds
// storage. MatErrConfig runs last to act on the bits MatCopy stored, so a copy of an empty matrix
// carries the no-storage and no-rows bits even if its source has code 0.
CMatrix::CMatrix(const CMatrix& other) {
  InitializeMembers();
  MatCopy(this, other);
  MatErrConfig(other.err_);
}

CMatrix::~CMatrix() { DataFree(); }

// Self-assignment must skip MatCopy, whose ReNew would clear the source before it is read. For an
// empty source MatCopy leaves the old cells in place, and it is the MatErrConfig call that drops
// them. The result is the error code, not a reference, so assignments cannot be chained.
int CMatrix::operator=(const CMatrix& other) {
  if (this != &other) MatCopy(this, other);
  return MatErrConfig(other.err_);
}

// Returns 1 for a zero or negative size too: the matrix then has no storage, and err_ is left as
// it was. It does not clear err_ on success either; that is left to ReNew.
int CMatrix::New(int rows, int cols) {
  cells_.clear();
  table_.clear();
  rows_ = rows;
  cols_ = cols;
  if (rows <= 0 || cols <= 0) return 1;
  // Widened before multiplying, so two large int dimensions cannot overflow: 2^30 x 2^30 gives
  // 2^60, which the limit below rejects.
  const std::int64_t count = std::int64_t{rows} * cols;
  try {
    if (count > kMaxCells) throw std::bad_alloc();
    cells_.assign(static_cast<std::size_t>(count), 0.0);
    table_.resize(static_cast<std::size_t>(rows));
  } catch (const std::exception&) {
    // No exception leaves the library: the matrix comes back empty with
    // kErrNoMemory, and ReNew's callers see a result other than 1.
    cells_ = {};
    table_ = {};
    MatErrConfig(kErrNoMemory);
    return 0;
  }
  // The row pointers point into cells_, so they have to be rebuilt whenever cells_ is reallocated.
  for (int i = 0; i < rows; ++i) table_[i] = cells_.data() + std::int64_t{i} * cols;
  return 1;
}

// Old error bits go away only through DataFree. A matrix that has no storage but carries errors
// keeps them, and stays invalid after a successful New.
int CMatrix::ReNew(int rows, int cols) {
  if (HasStorage()) DataFree();
  return New(rows, cols);
}

void CMatrix::DataFree() {
  cells_ = {};
  table_ = {};
  InitializeMembers();
}

int CMatrix::InitializeMembers() {
  cells_.clear();
  table_.clear();
  rows_ = 0;
  cols_ = 0;
  dummy_ = -1.0;
  err_ = 0;
  return 0;
}

// Judges the present shape only and ignores err_. A matrix marked with a division error therefore
// still counts as usable here, and arithmetic goes on with its values.
int CMatrix::MatErrChk() const {
  int state = HasStorage() ? 0 : kErrNoStorage;
  if (rows_ <= 0 || cols_ <= 0) state |= kErrNoRows;
  return state;
}

int CMatrix::ValidIndex(int row, int col) const {
  return (row >= 0 && row < rows_ && col >= 0 && col < cols_) ? 1 : 0;
}

int CMatrix::MatErrConfig(int code) {
  // The old bits are merged in before the release below, because both DataFree and
  // InitializeMembers set err_ to 0. For the same reason err_ is stored last.
  code |= err_;
  if (code & kReleaseMask) {
    if (MatErrChk() == 0) {
      DataFree();
    } else {
      InitializeMembers();
    }
  }
  err_ = code;
  return code;
}

int CMatrix::MatCopy(CMatrix* dest, const CMatrix& src) const {
  int lost = 0;
  if (src.MatErrChk() == 0) {
    if (dest->ReNew(src.rows_, src.cols_) == 1) {
      std::copy(src.cells_.begin(), src.cells_.end(), dest->cells_.begin());
    } else {
      lost = kErrNoMemory;
    }
  }
  // Overwrites the target's earlier bits instead of merging them. An allocation failure has to be
  // added through lost, since the bit New stored in err_ is replaced here.
  dest->err_ = src.MatErrChk() | src.err_ | lost;
  return 0;
}

// Both selections are {start, step, count}, unlike operator(), whose third entry is the end index.
// A colSel of {2, -1, 3} reads columns 2, 1, 0. Nothing is range-checked, so callers validate the
// indices and size the target first.
int CMatrix::MatValCopy(const CMatrix& src, const int* rowSel, const int* colSel, int destRow,
                        int destCol) {
  for (int i = 0; i < rowSel[2]; ++i) {
    const double* from = src.table_[rowSel[0] + i * rowSel[1]];
    double* to = table_[destRow + i] + destCol;
    for (int j = 0; j < colSel[2]; ++j) to[j] = from[colSel[0] + j * colSel[1]];
  }
  return 0;
}

// The target must already be a.rows_ x b.cols_ and must be neither a nor b, as its rows are zeroed
// while the operands are still being read. For {1, 2} times {{5, 6}, {7, 8}} the row grows from
// {5, 6} to {19, 22}.
int CMatrix::MatMult(const CMatrix& a, const CMatrix& b) {
  // Row by row with the inner index in the middle, so both b and the
  // result are read along their rows.
  for (int i = 0; i < a.rows_; ++i) {
    double* out = table_[i];
    std::fill(out, out + b.cols_, 0.0);
    for (int k = 0; k < a.cols_; ++k) {
      const double aik = a.table_[i][k];
      const double* brow = b.table_[k];
      for (int j = 0; j < b.cols_; ++j) out[j] += aik * brow[j];
    }
  }
  return 0;
}

int CMatrix::IsValid() const { return (HasStorage() && rows_ > 0 && cols_ > 0 && err_ == 0) ? 1 : 0; }

double** CMatrix::ValPtr() { return HasStorage() ? table_.data() : nullptr; }

const double* const* CMatrix::ValPtr() const { return HasStorage() ? table_.data() : nullptr; }

double* CMatrix::ValPtr(int row) { return ValidIndex(row, 0) ? table_[row] : nullptr; }

const double* CMatrix::ValPtr(int row) const { return ValidIndex(row, 0) ? table_[row] : nullptr; }

// An empty matrix gives 0.0, which cannot be told apart from a real maximum of 0; callers that
// care must check the shape first.
double CMatrix::Max() const {
  if (MatErrChk() != 0) return 0.0;
  return *std::max_element(cells_.begin(), cells_.end());
}

double CMatrix::Min() const {
  if (MatErrChk() != 0) return 0.0;
  return *std::min_element(cells_.begin(), cells_.end());
}

double CMatrix::GetMax(int row) const {
  if (!ValidIndex(row, 0)) return 0.0;
  return *std::max_element(table_[row], table_[row] + cols_);
}

double CMatrix::GetMin(int row) const {
  if (!ValidIndex(row, 0)) return 0.0;
  return *std::min_element(table_[row], table_[row] + cols_);
}

// A bad row, or a matrix without storage, yields a null row of width 0 backed by the dummy cell.
// The proxy holds pointers into this matrix, so it must not be used after a resize or release.
CMatRowVector CMatrix::operator[](int row) {
  if (MatErrChk() == 0 && row >= 0 && row < rows_) return {table_[row], &dummy_, cols_};
  return {nullptr, &dummy_, 0};
}

CMatRowVectorConst CMatrix::operator[](int row) const {
  if (MatErrChk() == 0 && row >= 0 && row < rows_) return {table_[row], &dummy_, cols_};
  return {nullptr, &dummy_, 0};
}
