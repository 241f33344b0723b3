// libFuzzer target for the data import's file reading: any bytes as a text
// or CSV file, read through the line table with small bounds (so the cap and
// the truncation are reached), cut into fields, counted into columns,
// parsed into the import text, and read as an NC sampling header and
// checked. The first input byte picks the separators and the decimal
// symbol; nothing may read outside a line or write outside the text.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <iterator>
#include <string_view>

#include "OffLineNCSAMPInfo.h"
#include "dataimport/ImportLineTable.h"
#include "dataimport/ImportText.h"
#include "dataimport/NcSampFile.h"
#include "platform/folders.h"

namespace {

constexpr std::string_view kSeparators[] = {",", ";", "\t", " ", ",;\t ", ";\t"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t pick = data[0];
  ++data;
  --size;
  auto file = platform::CreateTempFile("import-fuzz-");
  if (!file) return 0;
  const bool written = write(file->fd, data, size) == static_cast<ssize_t>(size);
  close(file->fd);
  if (written) {
    dataimport::ImportLimits limits;
    limits.nMaxFileBytes = 4096;
    limits.nMaxLines = 64;
    limits.nDefaultPreviewRows = 8;
    dataimport::CImportLineTable table;
    if (table.LoadImportFile(file->path.string(), limits)) {
      const std::string_view separators = kSeparators[pick % std::size(kSeparators)];
      const char decimal = (pick & 0x40) ? ',' : '.';
      dataimport::LineFields fields;
      for (int line = 0; line <= table.GetLineCount(); ++line) {
        if (table.GetLineData(line, separators, fields) > dataimport::kMaxFields) __builtin_trap();
      }
      const int columns = table.GetImportDataColCount(separators);
      if (columns > dataimport::kMaxFields) __builtin_trap();

      dataimport::ParseDataInfo info;
      info.nNameLine = (pick & 0x80) ? 0 : -1;
      info.nUnitLine = (pick & 0x80) ? 1 : -1;
      info.nFirstLine = (pick & 0x80) ? 2 : 0;
      info.nEndLine = table.GetLineCount();
      info.separators = std::string(separators);
      info.columnFlags.assign(static_cast<std::size_t>(columns > 0 ? columns : 0) + 1, 1);
      info.columnFlags[0] = 0;
      std::string text;
      int failed = -1;
      dataimport::ParseAllData(table, info, decimal, text, &failed);

      _stOffLineNCSAMPInfo header{};
      if (dataimport::GetNCSAMPInfo(table, header)) {
        int detail = 0;
        dataimport::IsNCSAMPFileValid(header, detail);
      }
    }
    table.ReleaseFlie();
  }
  unlink(file->path.c_str());
  return 0;
}
