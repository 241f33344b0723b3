// CMatrix: storage, the dummy cell, error bits and their propagation,
// arithmetic, selections and differences.

#include <gtest/gtest.h>

#include <vector>

#include "ServoLink/Matrix.h"
#include "matrix_rows.h"

namespace {

using servolinktest::Make;
using servolinktest::Rows;
using servolinktest::Values;

TEST(Matrix, DefaultIsTwoRowsOfZeros) {
  const CMatrix m;
  EXPECT_EQ(m.Row(), 2);
  EXPECT_EQ(m.Col(), 25000);
  EXPECT_EQ(m.ErrCode(), 0);
  EXPECT_EQ(m.IsValid(), 1);
  EXPECT_EQ(m.Max(), 0.0);
  EXPECT_EQ(m.Min(), 0.0);
}

// An empty matrix built by size has code 0, since New does not treat that as an error. Copying or
// assigning it records the missing storage and missing rows, which together make 48.
TEST(Matrix, EmptyMatrixAndItsCopies) {
  CMatrix empty(0, 0);
  EXPECT_EQ(empty.Row(), 0);
  EXPECT_EQ(empty.Col(), 0);
  EXPECT_EQ(empty.ErrCode(), 0);
  EXPECT_EQ(empty.IsValid(), 0);
  EXPECT_EQ(empty.Max(), 0.0);
  EXPECT_EQ(empty.ValPtr(), nullptr);

  const CMatrix copy(empty);
  EXPECT_EQ(copy.ErrCode(), 48);

  // Assigning an empty matrix releases the target's storage.
  CMatrix target = Make({{1, 2}});
  EXPECT_EQ(target = empty, 48);
  EXPECT_EQ(target.Row(), 0);
  EXPECT_EQ(target.ValPtr(), nullptr);
}

TEST(Matrix, OutOfRangeAccessUsesTheDummyCell) {
  CMatrix m = Make({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(m[5][7], -1.0);
  EXPECT_EQ(m[0][-1], -1.0);
  // The write lands in the matrix's one dummy cell, not in row 1. From then on every out-of-range
  // read of this matrix returns 4, whatever the index, until ReNew or DataFree sets the cell back
  // to -1.
  m[0][3] = 4.0;
  EXPECT_EQ(Values(m), (Rows{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(m[9][0], 4.0);
  EXPECT_EQ(m[1][3], 4.0);
  const CMatrix& cm = m;
  EXPECT_EQ(cm[-1][0], 4.0);
  EXPECT_EQ(m.ValPtr(2), nullptr);
  EXPECT_EQ(m.GetMax(2), 0.0);
  EXPECT_EQ(m.GetMax(1), 6.0);
  EXPECT_EQ(m.GetMin(0), 1.0);

  m.ReNew(2, 3);
  EXPECT_EQ(m[5][7], -1.0);
  m[0][3] = 4.0;
  m.DataFree();
  EXPECT_EQ(m[0][0], -1.0);
}

// Row pointers copied along with the cells would still lead to the source, so writes through b and
// c check that both have tables of their own.
TEST(Matrix, CopiesAreDeep) {
  CMatrix a = Make({{1, 2}});
  CMatrix b(a);
  CMatrix c(1, 1);
  EXPECT_EQ(c = a, 0);
  b[0][0] = 9;
  c[0][1] = 8;
  EXPECT_EQ(Values(a), (Rows{{1, 2}}));
  EXPECT_EQ(Values(b), (Rows{{9, 2}}));
  EXPECT_EQ(Values(c), (Rows{{1, 8}}));
}

// a is 2x3 and b is 3x2, so the sums fail on shape, the concatenation on 2 against 3 rows, and a *
// a on 3 columns against 2 rows.
TEST(Matrix, SizeMismatchEmptiesTheResult) {
  const CMatrix a = Make({{1, 2, 3}, {4, 5, 6}});
  const CMatrix b = Make({{1, 2}, {3, 4}, {5, 6}});
  const CMatrix sum = a + b;
  EXPECT_EQ(sum.ErrCode(), 1);
  EXPECT_EQ(sum.Row(), 0);
  EXPECT_EQ((a - b).ErrCode(), 1);
  EXPECT_EQ((a & b).ErrCode(), 1);
  EXPECT_EQ((a * a).ErrCode(), 1);

  // Errors are sticky: anything computed from a faulty matrix carries them.
  const CMatrix later = sum * 2.0;
  // Masked because copying the emptied sum also adds the no-storage and no-rows bits to the code.
  EXPECT_EQ(later.ErrCode() & 1, 1);
  EXPECT_EQ(later.Row(), 0);
}

// The division error is the kind that keeps the data: IsValid turns 0, yet later operations still
// compute from the values, and their results carry bit 2 as well.
TEST(Matrix, DivisionByTinyScalarKeepsValuesAndAddsBitTwo) {
  CMatrix m = Make({{1, -2}});
  EXPECT_EQ(m /= 1e-17, 2);
  EXPECT_EQ(Values(m), (Rows{{1, -2}}));
  EXPECT_EQ(m.IsValid(), 0);
  const CMatrix doubled = m * 2.0;
  EXPECT_EQ(Values(doubled), (Rows{{2, -4}}));
  EXPECT_EQ(doubled.ErrCode(), 2);
  EXPECT_EQ(Values(m / 2.0), (Rows{{0.5, -1}}));
}

TEST(Matrix, Arithmetic) {
  const CMatrix a = Make({{1, 2}, {3, 4}});
  const CMatrix b = Make({{5, 6}, {7, 8}});
  EXPECT_EQ(Values(a + b), (Rows{{6, 8}, {10, 12}}));
  EXPECT_EQ(Values(b - a), (Rows{{4, 4}, {4, 4}}));
  EXPECT_EQ(Values(a * b), (Rows{{19, 22}, {43, 50}}));
  EXPECT_EQ(Values(a & Make({{9}, {10}})), (Rows{{1, 2, 9}, {3, 4, 10}}));
  EXPECT_EQ(Values(~Make({{1, 2, 3}})), (Rows{{1}, {2}, {3}}));
  EXPECT_EQ(Values(Make({{-1, 2}, {0, -3.5}}).Abs()), (Rows{{1, 2}, {0, 3.5}}));
  EXPECT_EQ(Values(Make({{1, 2, 3}}) * Make({{1}, {1}, {1}})), (Rows{{6}}));
  EXPECT_EQ(a.Max(), 4.0);
  EXPECT_EQ(a.Min(), 1.0);
}

// Four numbers are first and last row, then first and last column, with step 1. Six numbers add a
// step between each first and last. The last index is included.
struct SelectCase {
  std::vector<int> args;  // four or six ints
  Rows expected;          // empty: the selection fails with bit 4
};

// The table has 3 rows and 2 columns. {2, -1, 0, 0, 1, 0} walks rows 2, 1, 0 of column 0, while
// {2, 0, 0, 0} fails because the implied step of 1 leads away from row 0. Negative indices get the
// size added once: -3 becomes row 0, but -4 becomes -1 and is out of range.
const SelectCase kSelectCases[] = {
    {{0, -1, 0, -1}, {{1, 2}, {3, 4}, {5, 6}}},
    {{2, -1, 0, 0, 1, 0}, {{5}, {3}, {1}}},
    {{2, 0, 0, 0}, {}},
    {{0, 2, 2, 0, 1, 0}, {{1}, {5}}},
    {{0, 3, 0, 0}, {}},
    {{1, 1, 0, 1}, {{3, 4}}},
    {{0, 0, 2, 0, 1, 1}, {}},     // zero step
    {{0, -1, 2, 0, 1, 1}, {}},    // step pointing away from the end
    {{-3, -2, -1, -1}, {{2}, {4}}},
    {{-4, 0, 0, 0}, {}},
};

TEST(Matrix, SelectionTable) {
  const CMatrix m = Make({{1, 2}, {3, 4}, {5, 6}});
  for (const auto& c : kSelectCases) {
    const auto& a = c.args;
    const CMatrix s = a.size() == 4 ? m(a[0], a[1], a[2], a[3]) : m(a[0], a[1], a[2], a[3], a[4], a[5]);
    SCOPED_TRACE(::testing::PrintToString(a));
    if (c.expected.empty()) {
      EXPECT_EQ(s.ErrCode(), 4);
      EXPECT_EQ(s.Row(), 0);
    } else {
      EXPECT_EQ(s.ErrCode(), 0);
      EXPECT_EQ(Values(s), c.expected);
    }
  }
  EXPECT_EQ(Values(m.RowVector(1)), (Rows{{3, 4}}));
  EXPECT_EQ(Values(m.ColVector(-1)), (Rows{{2}, {4}, {6}}));
}

// With two or more rows, neighbouring rows are subtracted, so {1, 2} and {4, 6} give {3, 4}. Only
// a single row is differenced along its columns. A single element has neither, and its result is
// emptied with the size bit.
TEST(Matrix, Diff) {
  EXPECT_EQ(Values(Make({{1, 4, 9, 16}}).Diff()), (Rows{{3, 5, 7}}));
  EXPECT_EQ(Values(Make({{1, 2}, {4, 6}, {9, 7}}).Diff()), (Rows{{3, 4}, {5, 1}}));
  const CMatrix single = Make({{5}}).Diff();
  EXPECT_EQ(single.ErrCode(), 1);
  EXPECT_EQ(single.Row(), 0);
}

// ReNew resets the code through DataFree, which it calls only if there is storage to drop. The
// second half needs a copy of the empty matrix, because the original still has code 0. The copy
// gets its new cells but stays invalid with code 48.
TEST(Matrix, ReNewClearsErrorsOnlyWhenStorageIsHeld) {
  CMatrix m = Make({{1}});
  m /= 0.0;
  EXPECT_EQ(m.ErrCode(), 2);
  EXPECT_EQ(m.ReNew(2, 2), 1);
  EXPECT_EQ(m.ErrCode(), 0);
  EXPECT_EQ(Values(m), (Rows{{0, 0}, {0, 0}}));

  const CMatrix empty(0, 0);
  CMatrix copy(empty);
  EXPECT_EQ(copy.ReNew(1, 2), 1);
  EXPECT_EQ(copy.ErrCode(), 48);
  EXPECT_EQ(copy.Col(), 2);
  EXPECT_EQ(copy.IsValid(), 0);
}

// The 2^60 cells exceed the limit of 2^31, so the request is refused before any allocation is
// tried. The failure also sets the dimensions back to 0.
TEST(Matrix, HugeSizeFailsWithoutThrowing) {
  CMatrix m(0, 0);
  EXPECT_EQ(m.ReNew(1 << 30, 1 << 30), 0);
  EXPECT_EQ(m.ErrCode(), CMatrix::kErrNoMemory);
  EXPECT_EQ(m.Row(), 0);
  EXPECT_EQ(m.ValPtr(), nullptr);
}

}  // namespace
