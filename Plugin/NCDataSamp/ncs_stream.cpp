// The text stream of NCSMPX32's Read: a header of four lines, then one line
// of "%.13g" values per matrix row, made row by row on demand so that any
// request size works with at most 512 bytes of pending text.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "atsif/atsif.h"
#include "ncs_data.h"
#include "ncs_inertia.h"
#include "ncs_outputs.h"

namespace ncsmpx {

namespace {

// Appends a formatted piece to a header of kHeaderTextSize bytes; false
// when it does not fit.
class HeaderText {
 public:
  // The whole buffer is zeroed first because Add copies no terminator; the zeros behind the last
  // piece end the text.
  explicit HeaderText(char* out) : out_(out) { std::memset(out_, 0, kHeaderTextSize); }
  bool Add(const std::string& piece) {
    // A piece goes in whole or not at all, and ">=" keeps the last byte free for the terminator.
    if (used_ + piece.size() >= kHeaderTextSize) return false;
    std::memcpy(out_ + used_, piece.data(), piece.size());
    used_ += piece.size();
    return true;
  }

 private:
  char* out_;
  std::size_t used_ = 0;
};

std::string Format(const char* format, auto... args) {
  char text[kLineSize * 2];
  // snprintf returns the length the full text would have had, so it is capped at what the buffer
  // holds; a negative result gives an empty string.
  const int n = std::snprintf(text, sizeof text, format, args...);
  return std::string(text, n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
}

// The label of a column in the name line.
std::string StreamLabel(ATS_HANDLE file, const AtsifSmpFileStat& stat, int c) {
  const std::int32_t code = stat.anCode[c];
  // The field may be filled to its whole width without a terminator, so its length is bounded by
  // its size.
  if (IsPlcCode(code)) return std::string(stat.aszDevice[c], strnlen(stat.aszDevice[c], sizeof stat.aszDevice[c]));
  if (code == 91 || code == 92) return {};
  char name[64] = {};
  atsifGetDispAxNameFromSysAx(file, stat.anSystem[c], stat.anAxis[c], name);
  return std::string(name, strnlen(name, sizeof name - 1));
}

// The period cut to one decimal, towards zero, without losing a tenth
// that the binary value falls just short of.
double OneDecimal(double period) {
  // The tiny push is away from zero, before the cut: tenths of 17.9999999999 become 18.0000000009
  // and give 1.8, while 1.77 still gives 1.7 and -1.77 gives -1.7.
  const double tenths = period * 10;
  return std::trunc(tenths + (tenths >= 0 ? 1e-9 : -1e-9)) / 10;
}

}  // namespace

// FileStat must be current, so both callers run PrepareFileStat first. `rows` is the count the
// header announces: StreamRead passes the rows still to come, ComputeTextSize all of them. After
// false, `out` may hold the lines that did fit.
bool BuildHeader(ATS_HANDLE file, NcsPluginState& state, std::int32_t rows, char* out) {
  const AtsifSmpFileStat& stat = FileStat();
  const CMatrix& matrix = SampleMatrix();
  const int columns = matrix.Col();
  HeaderText header(out);
  const std::int32_t cycle = state.buffer.cycle != 0 ? state.buffer.cycle : atsifGetAtsCycle(file);
  if (!header.Add(Format("%d, %d, %d, %.1lf, %d, %d, , %d, %d\n", 1, static_cast<int>(rows), columns,
                         OneDecimal(stat.dPeriod), static_cast<int>(cycle), static_cast<int>(state.buffer.interval),
                         static_cast<int>(state.header.nFirst), static_cast<int>(state.header.nLast))))
    return false;

  char inertia[kLineSize] = {};
  InertiaLine(file, stat, columns, matrix, inertia, sizeof inertia);
  if (!header.Add(inertia)) return false;

  const NcsChannelSetting* channels[kChannels];
  ColumnChannels(state, channels);
  std::string names;
  for (int c = 0; c < columns && c < kChannels; ++c) {
    char name[96] = {};
    ChannelName(stat.anCode[c], channels[c] != nullptr ? channels[c]->address_text : "", name, sizeof name);
    // The space between label and name is written even when the label is empty, as it is for codes
    // 91 and 92.
    names += Format(c == 0 ? "%s %s" : ", %s %s", StreamLabel(file, stat, c).c_str(), name);
  }
  if (!header.Add(names + "\n")) return false;

  std::string units;
  for (int c = 0; c < columns && c < kChannels; ++c) {
    if (c > 0) units += ", ";
    // Either sign of a failed conversion, the one in the file statistics or the plugin's own,
    // replaces the unit with "Error".
    const bool error = stat.abConversion[c] == 1 || state.unit_conversion[c].kind == kConvertUnavailable;
    units += error ? "Error" : std::string(stat.aszUnit[c], strnlen(stat.aszUnit[c], sizeof stat.aszUnit[c]));
  }
  return header.Add(units + "\n");
}

// Returns the length including the line feed, -1 when a channel's expression fails, or -2 when the
// matrix has no such row. `out` must hold kLineSize bytes.
int DataLine(NcsPluginState& state, std::int32_t row, char* out) {
  const CMatrix& matrix = SampleMatrix();
  const double* values = matrix.ValPtr(row);
  if (values == nullptr) return -2;
  const NcsChannelSetting* channels[kChannels];
  ColumnChannels(state, channels);
  const int columns = std::min(matrix.Col(), kChannels);
  constexpr int kLast = static_cast<int>(kLineSize) - 1;  // room for the line feed within 255
  int used = 0;
  for (int c = 0; c < columns; ++c) {
    double v = values[c];
    if (!ApplyExpression(state, channels[c], c, &v)) return -1;
    char text[40];
    // to_chars in the general form with 13 digits writes what "%.13g" does.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 13);
    const int length = ec == std::errc() ? static_cast<int>(end - text) : 0;
    const int need = length + (c > 0 ? 1 : 0);
    // A value that does not fit is dropped whole together with those after it. `used` thus stays
    // at most kLineSize - 2, which leaves room for the line feed and the terminator.
    if (used + need >= kLast) break;
    if (c > 0) out[used++] = ',';
    std::memcpy(out + used, text, static_cast<std::size_t>(length));
    used += length;
  }
  out[used++] = '\n';
  out[used] = '\0';
  return used;
}

// Returns 1 with `count` bytes, where a count of 0 also marks the end, and 0 on failure with the
// count left at 0.
std::int32_t StreamRead(ATS_HANDLE file, NcsPluginState& state, char* buffer, std::int32_t size,
                        std::int32_t* count) {
  *count = 0;
  const CMatrix& matrix = SampleMatrix();
  // Nothing read from the NC yet: no text, not even a header.
  if (state.end_of_data != 0 || matrix.Col() == 0) return 1;
  if (state.stream_started == 0) {
    state.stream_started = 1;
    state.text_size = 0;
    // After a seek to row 10 of 100 the header announces 90 rows. On failure the started mark is
    // taken back, so the next call builds the header anew.
    if (PrepareFileStat(file, state) != 0 || !BuildHeader(file, state, matrix.Row() - state.row, state.pending)) {
      state.stream_started = 0;
      return 0;
    }
  }
  std::int32_t delivered = 0;
  // Hands out as much of `text` as the request takes; the rest becomes the
  // pending text.
  auto deliver = [&](const char* text, std::size_t length) {
    const std::size_t take = std::min<std::size_t>(length, static_cast<std::size_t>(size - delivered));
    std::memcpy(buffer + delivered, text, take);
    delivered += static_cast<std::int32_t>(take);
    // `text` can be state.pending itself, so the tail goes through a local copy before pending is
    // overwritten. The zeros around it also wipe older text, which strnlen relies on in the next
    // call.
    char rest[kHeaderTextSize] = {};
    std::memcpy(rest, text + take, length - take);
    std::memcpy(state.pending, rest, sizeof state.pending);
  };
  const std::size_t pending = strnlen(state.pending, sizeof state.pending);
  if (pending > 0) deliver(state.pending, pending);
  while (delivered < size) {
    // The loop is entered only with room left, which means pending is already empty, so no text is
    // lost here. Later reads deliver nothing until StreamSeek clears end_of_data.
    if (state.row >= matrix.Row()) {
      state.end_of_data = 1;
      state.stream_started = 0;
      break;
    }
    char line[kLineSize];
    const int length = DataLine(state, state.row, line);
    if (length < 0) {
      state.stream_started = 0;
      if (length == -2) state.text_size = 0;
      return 0;
    }
    // The row counts as done even if only part of its line fits, since deliver keeps the remainder
    // for the next call.
    ++state.row;
    deliver(line, static_cast<std::size_t>(length));
  }
  *count = delivered;
  state.text_size += static_cast<std::uint32_t>(delivered);
  return 1;
}

std::int32_t StreamSeek(NcsPluginState& state, std::int32_t offset, std::int32_t origin) {
  // The reset comes before the checks: a refused seek still leaves the stream at row 0, with its
  // header to be sent again.
  std::memset(state.pending, 0, sizeof state.pending);
  state.text_size = 0;
  state.row = 0;
  state.stream_started = 0;
  state.end_of_data = 0;
  const bool no_data = state.loaded_from_nc == 0 && state.idle == 1;
  const std::int64_t rows = SampleMatrix().Row();
  std::int64_t target = -1;
  // Origin 0 counts from the first row, origin 1 from the last: with 100 rows, offset 0 gives row
  // 99 and offset -1 row 98.
  if (origin == 0)
    target = offset;
  else if (origin == 1)
    target = rows + offset - 1;
  else
    return 0;
  if (no_data || target < 0 || target >= rows) return 0;
  state.row = static_cast<std::int32_t>(target);
  return 1;
}

void ComputeTextSize(ATS_HANDLE file, NcsPluginState& state) {
  // While a stream is being read, pending and text_size belong to it and must not be overwritten.
  if (state.stream_started != 0) return;
  state.stream_started = 1;
  const CMatrix& matrix = SampleMatrix();
  std::uint64_t total = 0;
  bool ok = matrix.Col() != 0 && PrepareFileStat(file, state) == 0;
  // Each row is formatted just to learn its length, so the total matches what a read from row 0
  // delivers. One failing row makes the size 0.
  for (std::int32_t r = 0; ok && r < matrix.Row(); ++r) {
    char line[kLineSize];
    const int length = DataLine(state, r, line);
    if (length < 0)
      ok = false;
    else
      total += static_cast<std::uint64_t>(length);
  }
  if (ok && BuildHeader(file, state, matrix.Row(), state.pending))
    total += strnlen(state.pending, sizeof state.pending);
  else
    total = 0;
  // The sum is kept in 64 bits and capped here instead of wrapping round. The header left in
  // pending is rebuilt by the next read that starts the stream, as stream_started goes back to 0.
  state.text_size = total > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(total);
  state.stream_started = 0;
}

}  // namespace ncsmpx
