#pragma once
// The three ways the sampled data leave NCSMPX32: the text stream of its
// Read (a header, then one line per row, made on demand), the engine's
// sampling-data header and buffer (memory blocks 1 and 0), and the
// statistics of a range of rows or of one channel.

#include <cstddef>
#include <cstdint>

#include "atsCommon/ats_types.h"
#include "ncs_state.h"

namespace ncsmpx {

inline constexpr std::size_t kHeaderTextSize = 512;
inline constexpr std::size_t kLineSize = 256;  // 255 characters and the zero

// The stream header for `rows` rows to come: four lines, at most 512 bytes.
// False when a line does not fit.
bool BuildHeader(ATS_HANDLE file, NcsPluginState& state, std::int32_t rows, char* out);
// The text line of matrix row `row` into `out` (kLineSize bytes): its
// length, -1 for a failed conversion, -2 for a row the matrix lacks.
int DataLine(NcsPluginState& state, std::int32_t row, char* out);

// The Read of the stream: 1 with the bytes delivered (0 at the end of the
// data), 0 on a failure.
std::int32_t StreamRead(ATS_HANDLE file, NcsPluginState& state, char* buffer, std::int32_t size,
                        std::int32_t* count);
// Positions the stream on a row, from the first (origin 0) or the last (1).
// 1 when positioned, else 0 with the stream on row 0.
std::int32_t StreamSeek(NcsPluginState& state, std::int32_t offset, std::int32_t origin);
// Computes the size of the whole stream into the state's total text size,
// unless the stream runs (then the total is left as it is).
void ComputeTextSize(ATS_HANDLE file, NcsPluginState& state);

// The rows of `rows` that a sampling buffer of `buffer_size` bytes holds.
std::uint32_t SamplesInBuffer(std::int32_t rows, std::uint32_t buffer_size, std::uint32_t channels);
// Converts the sample matrix into the sampling-data header and buffer of
// the engine's memory manager. 0, or 51 without file statistics or rows.
std::int32_t ConvertToHeaderAndBuffer(ATS_HANDLE file, NcsPluginState& state);
// Clears the sampling-data header and the whole sampling buffer.
void ClearHeaderAndBuffer();

// Maximum, minimum and mean of the first `count` columns over rows
// `start`..`end` (from 1). An engine code.
std::int32_t RangeStatistics(const NcsPluginState& state, std::int32_t start, std::int32_t end, double* records,
                             std::int32_t count);

// The command words of the sampled data.
std::int32_t GetSmpDataInfo(ATS_HANDLE file, const char* input, char* output, char* error);  // ncs_statistics.cpp

}  // namespace ncsmpx
