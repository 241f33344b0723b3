#pragma once
// NCSMPX32's sampled data: the module-wide sample matrix read from the NC's
// sampling file, the file statistics record and each column's unit
// conversion, the conversion expressions of the channels, the statistics
// cache, and the sampling-data header of the engine's memory block 1.

#include <cstddef>
#include <cstdint>

#include "ServoLink/Matrix.h"
#include "atsCommon/ats_types.h"
#include "atsif/atsif_sampling.h"
#include "ncs_state.h"

namespace ncsmpx {

inline constexpr std::int32_t kNoData = 51;          // no sampling data, no statistics, no matrix row
inline constexpr std::int32_t kMaxRows = 9999999;    // the most rows a run can hold
inline constexpr std::int32_t kDivideByZero = 68;    // conversion error 1
inline constexpr std::int32_t kOutOfFloatRange = 69; // conversion error 2

// The sampling-data header of memory block 1, read by the engine's callers
// byte for byte: little-endian, fixed offsets.
struct NcsSmpDataHeader {
  std::uint32_t count;     // rows held in the sampling buffer, 0 = no valid data
  std::uint32_t channels;
  double period;           // ms, from the file statistics record
  std::uint8_t code[kChannels];  // low 8 bits of each channel's data code
  std::uint8_t unit[kChannels];  // unit index, UnitIndex()
  char label[kChannels][32];
  std::uint32_t first;  // the sampling file's header values, 0 beyond the count
  std::uint32_t second;
};
static_assert(sizeof(NcsSmpDataHeader) == 296);
static_assert(offsetof(NcsSmpDataHeader, label) == 32);
static_assert(offsetof(NcsSmpDataHeader, first) == 288);

// The module's sample matrix (rows in time order, one column a channel,
// values in their units without the conversion expression) and the file
// statistics record of the last preparation. Shared by every open
// NCDataSampling file of the process.
CMatrix& SampleMatrix();
AtsifSmpFileStat& FileStat();

// Index of a unit text in the header's table, 0 for one not in it.
int UnitIndex(const char* unit);
// The unit text of a data code on an angular or a linear axis.
const char* UnitText(std::int32_t code, bool angular);
// The channel's name in the stream's name line.
void ChannelName(std::int32_t code, const char* address_text, char* out, std::size_t size);

// The channel record of matrix column `column` (0-based): the column-th
// used channel, as the configuration packs them. Null beyond them.
const NcsChannelSetting* ChannelOfColumn(const NcsPluginState& state, int column);
// The channel record of every column, null beyond the used channels.
void ColumnChannels(const NcsPluginState& state, const NcsChannelSetting* out[kChannels]);
// Used channels, or the loaded data's channel count when that is smaller.
int ColumnCount(const NcsPluginState& state);
// The rows of the NC's sampling file: its header's count when the NC keeps
// it there, else the NC interface's count; never more than kMaxRows.
std::int32_t RowCount(ATS_HANDLE file, const NcsPluginState& state);

// Fills the file statistics record (codes and unit texts of the columns)
// and each column's unit conversion. 0, or nonzero on a failed read.
std::int32_t PrepareFileStat(ATS_HANDLE file, NcsPluginState& state);
// A raw value in its unit.
double ConvertUnit(const NcsUnitConversion& conversion, double raw);
// The column's conversion expression applied to `value`. False on a
// division by zero or a result outside the float range, noted in the
// state's conversion error and logged.
bool ApplyExpression(NcsPluginState& state, const NcsChannelSetting* channel, int column, double* value);
// Folds a raw value of row `row` (from 1) into the statistics cache.
void FoldStatistics(ATS_HANDLE file, NcsPluginState& state, int column, std::int32_t row, double raw);

// Reads the NC's sampling file into the sample matrix, the statistics
// cache on the way. 0, 1 (no statistics, no conversion factors, no memory)
// or a converted NC interface code, which leaves no matrix.
std::int32_t ReadNcFile(ATS_HANDLE file, NcsPluginState& state);

}  // namespace ncsmpx
