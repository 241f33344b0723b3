#pragma once
// CMatrix to and from nested vectors, for tables of test cases.

#include <vector>

#include "ServoLink/Matrix.h"

namespace servolinktest {

using Rows = std::vector<std::vector<double>>;

inline CMatrix Make(const Rows& rows) {
  CMatrix m(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
  for (int i = 0; i < m.Row(); ++i) {
    for (int j = 0; j < m.Col(); ++j) m[i][j] = rows[i][j];
  }
  return m;
}

inline Rows Values(const CMatrix& m) {
  Rows rows(m.Row(), std::vector<double>(m.Col()));
  for (int i = 0; i < m.Row(); ++i) {
    for (int j = 0; j < m.Col(); ++j) rows[i][j] = m[i][j];
  }
  return rows;
}

}  // namespace servolinktest
