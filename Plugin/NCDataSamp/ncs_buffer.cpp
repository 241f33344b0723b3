// The sampled data for the engine's other libraries: the sampling-data
// header (memory block 1) and the sampling buffer (block 0) that the
// control library hands out, filled from the sample matrix.

#include <cstdio>
#include <cstring>

#include "tunemm/tunemm32.h"
#include "atsif/atsif.h"
#include "ncs_data.h"
#include "ncs_outputs.h"

namespace ncsmpx {

namespace {

// The label of a loaded channel in the sampling-data header.
void HeaderLabel(ATS_HANDLE file, const AtsifSmpFileStat& stat, int c, char* out) {
  // The label depends on the data code, and the 31-character limits leave room for the terminator
  // in the 32-byte field. A numbered axis on system 1, axis 2 reads "1/2".
  const std::int32_t code = stat.anCode[c];
  if (IsPlcCode(code)) {
    std::snprintf(out, 32, "%.31s", stat.aszDevice[c]);
  } else if (code == 91) {
    out[0] = '\0';
  } else if (code == kNumberedAxisCode) {
    std::snprintf(out, 32, "%d/%d", static_cast<int>(stat.anSystem[c]), static_cast<int>(stat.anAxis[c]));
  } else {
    char name[64] = {};
    atsifGetDispAxNameFromSysAx(file, stat.anSystem[c], stat.anAxis[c], name);
    std::snprintf(out, 32, "%.31s", name);
  }
}

}  // namespace

std::uint32_t SamplesInBuffer(std::int32_t rows, std::uint32_t buffer_size, std::uint32_t channels) {
  if (rows <= 0 || channels == 0) return 0;
  // Dividing twice avoids the product 8 * channels, which could overflow. A buffer of 80000 bytes
  // with 8 channels fits 1250 rows, and a partial row is not counted.
  const std::uint32_t fit = buffer_size / 8 / channels;
  return static_cast<std::uint32_t>(rows) < fit ? static_cast<std::uint32_t>(rows) : fit;
}

void ClearHeaderAndBuffer() {
  // A zeroed header has count 0, which readers take as no valid data.
  if (void* header = tmGetBlock(1)) std::memset(header, 0, sizeof(NcsSmpDataHeader));
  const std::uint32_t size = tmGetSmpBuffSize();
  if (void* buffer = tmGetBlock(0); buffer != nullptr && size != 0) std::memset(buffer, 0, size);
}

std::int32_t ConvertToHeaderAndBuffer(ATS_HANDLE file, NcsPluginState& state) {
  const std::uint32_t size = tmGetSmpBuffSize();
  void* header_block = tmGetBlock(1);
  auto* buffer = static_cast<double*>(tmGetBlock(0));
  // Without a sampling buffer the engine has nowhere to take the data.
  if (size == 0 || header_block == nullptr || buffer == nullptr) return 0;
  // Codes and unit texts must be refreshed before the header fields below are taken from the
  // record. A failure here is reported as kNoData, not by its own code.
  if (PrepareFileStat(file, state) != 0) return kNoData;
  const AtsifSmpFileStat& stat = FileStat();
  const CMatrix& matrix = SampleMatrix();
  if (matrix.Row() <= 0) return kNoData;

  // Filled locally and copied to block 1 only after the rows are in place, so an early return
  // leaves the header block as it was.
  NcsSmpDataHeader header{};
  header.channels = state.loaded_channels;
  header.period = stat.dPeriod;
  for (std::uint32_t c = 0; c < header.channels && c < static_cast<std::uint32_t>(kChannels); ++c) {
    header.code[c] = static_cast<std::uint8_t>(stat.anCode[c] & 0xFF);
    header.unit[c] = static_cast<std::uint8_t>(UnitIndex(stat.aszUnit[c]));
    HeaderLabel(file, stat, static_cast<int>(c), header.label[c]);
  }
  header.count = SamplesInBuffer(matrix.Row(), size, header.channels);
  // Keeps a value only if it lies within the rows that fit: with a count of 1250, 1250 stays,
  // while 1300 or -1 becomes 0.
  const auto within = [&](std::int32_t value) {
    return value >= 0 && static_cast<std::uint32_t>(value) <= header.count ? static_cast<std::uint32_t>(value) : 0u;
  };
  header.first = within(state.header.nFirst);
  header.second = within(state.header.nLast);

  // Each row takes the channel count of doubles; columns the matrix lacks
  // keep what the buffer holds.
  const std::uint32_t columns =
      static_cast<std::uint32_t>(matrix.Col()) < header.channels ? static_cast<std::uint32_t>(matrix.Col())
                                                                 : header.channels;
  for (std::uint32_t r = 0; r < header.count; ++r) {
    const double* row = matrix.ValPtr(static_cast<int>(r));
    if (row == nullptr) return kNoData;
    // The row stride is the header's channel count even when fewer columns are copied, so row r
    // starts at r * channels.
    std::memcpy(buffer + static_cast<std::size_t>(r) * header.channels, row, sizeof(double) * columns);
  }
  std::memcpy(header_block, &header, sizeof header);
  return 0;
}

// Rows start to end count from 1 and are both included. Each channel yields three doubles, max,
// min and mean: values 1, 2 and 6 give 6, 1 and 3.
std::int32_t RangeStatistics(const NcsPluginState& state, std::int32_t start, std::int32_t end, double* records,
                             std::int32_t count) {
  const CMatrix& matrix = SampleMatrix();
  if (state.load_state != kConverted || matrix.Row() <= 0 || matrix.Col() <= 0) return kNoData;
  if (end > matrix.Row()) return 4;
  NcsChannelStatistics column[kChannels] = {};
  for (std::int32_t r = start; r <= end; ++r) {
    const double* row = matrix.ValPtr(r - 1);
    if (row == nullptr) return kNoData;
    for (int c = 0; c < matrix.Col() && c < kChannels; ++c) {
      NcsChannelStatistics& s = column[c];
      // Seeding from the first row keeps the initial zeros out of the result; otherwise a column
      // of negative values would report a maximum of 0.
      if (r == start) {
        s.max = s.min = s.sum = row[c];
      } else {
        if (row[c] > s.max) s.max = row[c];
        if (row[c] < s.min) s.min = row[c];
        s.sum += row[c];
      }
    }
  }
  const double rows = static_cast<double>(end - start + 1);
  for (std::int32_t c = 0; c < count; ++c) {
    const NcsChannelStatistics& s = column[c];
    records[3 * c] = s.max;
    records[3 * c + 1] = s.min;
    // A constant column returns its value directly, free of rounding from the sum and the
    // division.
    records[3 * c + 2] = s.max == s.min ? s.max : s.sum != 0 ? s.sum / rows : 0.0;
  }
  return 0;
}

}  // namespace ncsmpx
