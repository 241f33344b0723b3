// "GET_NCS_SMPDATA_INFO": the row count, maximum, minimum and mean of one
// channel over the whole sampling file, from the statistics cache, which
// is completed from the NC's file when it does not cover every row.

#include <cstdio>
#include <cstring>

#include "atsCommon/atsc_param.h"
#include "atsif/atsif_sampling.h"
#include "ncs_data.h"
#include "ncs_inputs.h"
#include "ncs_outputs.h"
#include "ncs_settings.h"

namespace ncsmpx {

namespace {

// The column of channel `index` (0-based): the used channels before it.
int ColumnOfChannel(const NcsPluginState& state, int index) {
  int column = 0;
  for (int i = 0; i < index; ++i) column += state.channel[i].used != 0 && state.channel[i].code != 0 ? 1 : 0;
  return column;
}

// Reads the rows the cache does not cover from the NC's sampling file,
// then puts the stream back on its row. False when there is no data or
// the file cannot be read.
bool CompleteCache(ATS_HANDLE file, NcsPluginState& state, std::int32_t rows) {
  const std::int32_t row = state.row;
  if (StreamSeek(state, 0, 0) == 0) return false;
  const bool was_open = state.file.nc_file != -1;
  // The file is read from its first record: a handle left open is opened
  // again so that its position is known.
  if (was_open) atsifCloseSmpFile(file, state.file.nc_file);
  std::int32_t handle = -1;
  bool ok = atsifOpenSmpFile(file, &handle) == 0;
  state.file.nc_file = ok ? handle : -1;
  const int columns = ColumnCount(state);
  const NcsStatisticsCache covered = state.statistics;
  for (std::int32_t r = 1; ok && r <= rows; ++r) {
    double values[kChannels] = {};
    std::int32_t count = 0;
    if (atsifReadSmpFileDouble(file, state.file.nc_file, values, kChannels, &count) != 0) {
      ok = false;
      break;
    }
    if (count <= 0) break;
    if (covered.first != 0 && r >= covered.first && r <= covered.last) continue;
    for (int c = 0; c < count && c < columns; ++c) FoldStatistics(file, state, c, r, values[c]);
  }
  if (!ok) std::memset(&state.statistics, 0, sizeof state.statistics);
  if (!was_open && state.file.nc_file != -1) {
    atsifCloseSmpFile(file, state.file.nc_file);
    state.file.nc_file = -1;
  }
  StreamSeek(state, row, 0);
  return ok;
}

}  // namespace

std::int32_t GetSmpDataInfo(ATS_HANDLE file, const char* input, char* output, char* /*error*/) {
  NcsPluginState* state = StateOf(file);
  if (state == nullptr) return kNoState;
  if (input == nullptr || output == nullptr) return kWordError;
  WordInputs in;
  if (!in.Read(input, 1)) return kWordError;
  std::uint32_t number = 0;
  if (KeyNumber(in, 1, 1, kChannels, &number) != 0 || number < 1) return kNoData;
  const int index = static_cast<int>(number) - 1;
  if (state->channel[index].used == 0 || state->channel[index].code == 0) return kNoData;
  const int column = ColumnOfChannel(*state, index);

  std::int32_t rows = state->statistics.total;
  if (state->statistics.first == 0) {
    if (PrepareFileStat(file, *state) != 0 || atsifCalcCnvVal(file) != 0) return 1;
    rows = RowCount(file, *state);
    if (rows == 0) return kNoData;
  }
  const NcsStatisticsCache& cache = state->statistics;
  if (cache.first != 1 || cache.last < rows) {
    if (!CompleteCache(file, *state, rows)) return kNoData;
  }
  if (rows <= 0) return kNoData;
  const NcsChannelStatistics s = state->statistics.channel[column];
  const NcsChannelSetting* channel = &state->channel[index];
  double values[3] = {s.max, s.min, s.sum};
  for (double& v : values) {
    v = ConvertUnit(state->unit_conversion[column], v);
    if (!ApplyExpression(*state, channel, column, &v)) return 1;
  }
  std::snprintf(output, kAtscErrorTextSize, "PO1=%d&PO2=%.13f&PO3=%.13f&PO4=%.13f", static_cast<int>(rows),
                values[0], values[1], values[2] / rows);
  return 0;
}

}  // namespace ncsmpx
