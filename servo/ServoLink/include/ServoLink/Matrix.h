#pragma once
// CMatrix: the dense double matrix that the engine, its plug-ins and the
// servo analysis wrapper pass to one another. It never throws: misuse is
// recorded in an error code of bits that travels from operands to results,
// a serious error releases the storage, and an element index outside the
// matrix reads or writes a per-matrix dummy cell instead of failing.

#include <vector>

// One row of a matrix as returned by CMatrix::operator[]: index j inside the
// row yields element j, any other j the owning matrix's dummy cell.
class CMatRowVector {
 public:
  CMatRowVector(double* row, double* dummy, int cols) : row_(row), dummy_(dummy), cols_(cols) {}
  double& operator[](int j) const { return (j >= 0 && j < cols_) ? row_[j] : *dummy_; }

 private:
  double* row_;
  double* dummy_;
  int cols_;
};

// The read-only row of a const matrix.
class CMatRowVectorConst {
 public:
  CMatRowVectorConst(const double* row, const double* dummy, int cols)
      : row_(row), dummy_(dummy), cols_(cols) {}
  const double& operator[](int j) const { return (j >= 0 && j < cols_) ? row_[j] : *dummy_; }

 private:
  const double* row_;
  const double* dummy_;
  int cols_;
};

class CMatrix {
 public:
  // Error bits. kErrNoMemory marks storage that could not be allocated (or a
  // size too large to hold); it releases like the others.
  enum : int {
    kErrSize = 0x01,
    kErrDivide = 0x02,
    kErrSelect = 0x04,
    kErrNoRows = 0x10,
    kErrNoStorage = 0x20,
    kErrNoMemory = 0x40,
    kReleaseMask = 0x75,
  };

  CMatrix();  // 2 x 25000 zeros, as the engine's callers expect
  CMatrix(int rows, int cols);
  CMatrix(const CMatrix& other);
  ~CMatrix();
  int operator=(const CMatrix& other);  // yields the error code, not a reference

  int New(int rows, int cols);
  int ReNew(int rows, int cols);
  void DataFree();

  int Row() const { return rows_; }
  int Col() const { return cols_; }
  int ErrCode() const { return err_; }
  int IsValid() const;
  double** ValPtr();
  const double* const* ValPtr() const;
  double* ValPtr(int row);
  const double* ValPtr(int row) const;
  double Max() const;
  double Min() const;
  double GetMax(int row) const;
  double GetMin(int row) const;
  CMatRowVector operator[](int row);
  CMatRowVectorConst operator[](int row) const;

  CMatrix operator*(const double& x) const;
  CMatrix operator/(const double& x) const;
  CMatrix operator+(const CMatrix& other) const;
  CMatrix operator-(const CMatrix& other) const;
  CMatrix operator*(const CMatrix& other) const;
  CMatrix operator&(const CMatrix& other) const;  // columns of other appended on the right
  CMatrix operator~() const;                      // transpose
  CMatrix Abs() const;
  CMatrix Diff() const;
  CMatrix operator()(int r0, int r1, int c0, int c1) const;
  CMatrix operator()(int r0, int rstep, int r1, int c0, int cstep, int c1) const;
  CMatrix RowVector(int row) const;
  CMatrix ColVector(int col) const;
  int operator/=(const double& x);

 protected:
  int InitializeMembers();
  int MatErrChk() const;
  int ValidIndex(int row, int col) const;
  int MatErrConfig(int code);
  int MatCopy(CMatrix* dest, const CMatrix& src) const;
  int MatValCopy(const CMatrix& src, const int* rowSel, const int* colSel, int destRow, int destCol);
  int MatMult(const CMatrix& a, const CMatrix& b);

 private:
  int operator*=(const double& x);
  int operator+=(const CMatrix& other);
  int operator-=(const CMatrix& other);
  CMatrix operator()(const int* rowSel, const int* colSel) const;

  bool HasStorage() const { return !table_.empty(); }
  int AddScaled(const CMatrix& other, double sign);

  // One zero-filled block of rows x cols doubles and a table of row pointers
  // into it; the table is empty when the matrix holds no storage.
  std::vector<double> cells_;
  std::vector<double*> table_;
  int rows_ = 0;
  int cols_ = 0;
  double dummy_ = -1.0;
  int err_ = 0;
};
