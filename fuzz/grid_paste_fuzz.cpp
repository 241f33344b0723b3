// PasteFieldsOf on random text: every field lands inside the grid and off
// read-only cells, however the text is cut.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "GridClipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CGridModel* grid = [] {
    auto* model = new CGridModel;
    model->SetRowCount(6);
    model->SetColumnCount(4);
    model->SetItemState(2, 2, GVIS_READONLY);
    return model;
  }();
  const int row = size > 0 ? data[0] % 7 : 0;
  const int col = size > 1 ? data[1] % 5 : 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const PasteField& field : PasteFieldsOf(*grid, CCellID(row, col), text)) {
    if (!grid->IsValid(field.row, field.col) || (grid->GetItemState(field.row, field.col) & GVIS_READONLY)) std::abort();
  }
  return 0;
}
