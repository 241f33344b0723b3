/*
 * Puts test bytes into a file below a temporary directory, loads that file into an import line
 * table, and builds the parse description the import functions take.
 */
#pragma once
// Small import files in a private folder, and a table over them.

#include "dataimport/ImportLineTable.h"
#include "dataimport/ImportText.h"

#include <testsupport/test_support.h>

#include <memory>
#include <string>
#include <vector>

namespace importtest {

class ImportFiles {
 public:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = dir_ / name;
    kyrtest::WriteText(p, bytes);
    return p.string();
  }
  // Returns null when the load fails, so a test can assert on the pointer itself. Calls that keep
  // the default name write to the same path.
  std::unique_ptr<dataimport::CImportLineTable> Load(const std::string& bytes, const dataimport::ImportLimits& limits = {},
                                                    const std::string& name = "data.txt") {
    auto table = std::make_unique<dataimport::CImportLineTable>();
    if (!table->LoadImportFile(Write(name, bytes), limits)) return nullptr;
    return table;
  }
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  kyrtest::TempDir dir_;
};

// A parse of data columns 1..columns, all taken, titles "Data%d".
inline dataimport::ParseDataInfo AllColumns(int columns, const std::string& separators, int firstLine, int endLine,
                                            int nameLine = -1, int unitLine = -1) {
  dataimport::ParseDataInfo info;
  info.nFirstLine = firstLine;
  info.nEndLine = endLine;
  info.nNameLine = nameLine;
  info.nUnitLine = unitLine;
  info.separators = separators;
  // Flags are indexed by the column number counted from 1, so entry 0 stays 0. Three columns give
  // 0,1,1,1, while the title list starts at index 0 with "Data1".
  info.columnFlags.assign(static_cast<std::size_t>(columns) + 1, 1);
  info.columnFlags[0] = 0;
  for (int k = 1; k <= columns; ++k) info.columnTitles.append(QStringLiteral("Data%1").arg(k));
  return info;
}

}  // namespace importtest
