/*
 * Delivers the measurement of a finished run as a text stream without ever holding the whole text.
 * The stream is cut into pieces (a header or one data line), and the state record keeps only which
 * piece is next and how many of its bytes are already read. ReadText makes the present piece again
 * on each call, copies what fits and lets Advance move on. The pieces come from the sets in
 * Lm3Module, so those must stay unchanged between the reads of one text. TextSize goes through the
 * same pieces to add up their length.
 */
#include "lm3_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "atsCommon/atsc_smp_head.h"
#include "atsif/atsif.h"
#include "lm3_module.h"

namespace lm3opt {

namespace {

constexpr int kHeaderSize = 1280;
constexpr char kSeparator[] = "@@\n";

const char* Enabled(bool on) { return on ? "enable" : "disable"; }

// The adjusted values as the header's comment line carries them.
void ResultText(const Lm3PluginState& state, char* out, std::size_t size) {
  const auto& r = state.results;
  // LMC type 2 is read from bit 9 of SSF1 and type 3 from bit 1 of SSF5: an SSF1 of 512 prints
  // "enable", one of 256 "disable".
  std::snprintf(out, size,
                "TOF:%d,%d;LMC type2:%s,%s;LMC type3:%s,%s;LMC1:%d,%d;LMCk:%d,%d;LMCc:%d,%d;", r[0][kTof],
                r[1][kTof], Enabled((r[0][kSsf1] & (1 << 9)) != 0), Enabled((r[1][kSsf1] & (1 << 9)) != 0),
                Enabled((r[0][kSsf5] & (1 << 1)) != 0), Enabled((r[1][kSsf5] & (1 << 1)) != 0), r[0][kLmc1],
                r[1][kLmc1], r[0][kLmck], r[1][kLmck], r[0][kLmcc], r[1][kLmcc]);
}

// The header of set s into out; its length, or 0 when it cannot be made.
int Header(ATS_HANDLE file, const Lm3PluginState& state, int s, char* out) {
  _stAtscSmpChInfo description{};
  const double period = state.set[s].period_ms;
  description.dPeriod = period;
  for (int q = 0; q < 2; ++q) {
    description.anSystem[q] = state.system[q];
    description.anAxis[q] = state.axis[q];
    description.anCode[q] = 2;
    std::memcpy(description.aszUnit[q], "mm", 3);
  }
  const std::int32_t cycle = atsifGetAtsCycle(file);
  // The interval is the period in units of 2^(cycle - 1) / 9 ms, rounded to the nearest and at
  // least 1. Cycle 3 gives a unit of 0.444 ms, so a period of 1.778 ms becomes 4.
  const double unit = static_cast<double>(1 << (cycle > 0 ? cycle - 1 : 0)) / 9;
  const auto interval = static_cast<std::int16_t>(period >= unit ? static_cast<int>(period / unit + 0.5) : 1);
  char result[256] = {};
  ResultText(state, result, sizeof result);
  std::memset(out, 0, kHeaderSize);
  if (atscWriteSmpHeadInfo(file, 2, state.set[s].lines, &description, result, nullptr, cycle, interval, out,
                           kHeaderSize) != 1)
    return 0;
  return static_cast<int>(std::strlen(out));
}

// One data line of set s: positions of axis 1 and axis 2 in µm.
int DataLine(int s, std::int32_t line, char* out) {
  const CMatrix& set = Lm3Module().sets[s];
  int used = 0;
  for (int row : {1, 4}) {
    if (row == 4) out[used++] = ',', out[used++] = ' ';
    // std::to_chars writes a decimal point whatever the locale, which matters beside a comma as
    // separator. Positions 12.3456 and -0.02 give "12345.6, -20".
    const auto [end, ec] = std::to_chars(out + used, out + 60, set[row][line] * 1000, std::chars_format::general, 13);
    used = ec == std::errc() ? static_cast<int>(end - out) : used;
  }
  out[used++] = '\n';
  out[used] = '\0';
  return used;
}

// The smaller of the stored count and the matrix width, so DataLine is never asked for a column
// that is not there.
std::int32_t Lines(int s, const Lm3PluginState& state) {
  const std::int32_t columns = Lm3Module().sets[s].Col();
  return state.set[s].lines < columns ? state.set[s].lines : columns;
}

// The text of the stream's present piece (a header with what precedes it,
// or a data line); 0 at the end.
int Piece(ATS_HANDLE file, const Lm3PluginState& state, char* out) {
  switch (state.read_state) {
    case 1: return Header(file, state, 0, out);
    case 2: return DataLine(0, state.line_index, out);
    case 3: {
      // The separator is copied with its end mark, which the header then overwrites from byte 3
      // on; the four spare bytes of the callers' buffers leave room for this.
      std::memcpy(out, kSeparator, sizeof kSeparator);
      const int n = Header(file, state, 1, out + 3);
      return n == 0 ? 0 : n + 3;
    }
    case 4: return DataLine(1, state.line_index, out);
    default: return 0;
  }
}

// Moves the stream to the next piece.
void Advance(Lm3PluginState& state) {
  state.pending_at = 0;
  // Taken before read_state moves, so the check below still looks at the set whose header or line
  // was just finished. A set without lines is passed over at once.
  const int s = state.read_state <= 2 ? 0 : 1;
  if (state.read_state == 1 || state.read_state == 3) {
    state.line_index = 0;
    ++state.read_state;
  } else {
    ++state.line_index;
  }
  if ((state.read_state == 2 || state.read_state == 4) && state.line_index >= Lines(s, state)) {
    state.line_index = 0;
    ++state.read_state;
  }
}

}  // namespace

std::int32_t TextSize(ATS_HANDLE file, const Lm3PluginState& state) {
  char header[kHeaderSize + 4];
  // Begins with the three bytes of the separator between the sets.
  std::int64_t size = 3;
  char line[64];
  for (int s = 0; s < 2; ++s) {
    const int n = Header(file, state, s, header);
    if (n == 0) return 0;
    size += n;
    for (std::int32_t i = 0; i < Lines(s, state); ++i) size += DataLine(s, i, line);
  }
  return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(size);
}

std::int32_t ReadText(ATS_HANDLE file, Lm3PluginState& state, char* buffer, std::int32_t size, std::int32_t* count) {
  *count = 0;
  if (state.phase != 5 || state.status != kFinished) return 0;
  if (state.read_state == 0) {
    state.read_state = 1;
    state.pending_at = 0;
  }
  char piece[kHeaderSize + 4];
  std::int32_t used = 0;
  // A piece may be spread over several reads: a 900 byte header with room for 512 leaves
  // pending_at at 512, and the next call delivers the other 388 before the first data line. State
  // 5 stays until a new start, so further reads deliver 0 bytes.
  while (used < size && state.read_state < 5) {
    const int n = Piece(file, state, piece);
    if (n == 0) {
      state.read_state = 5;
      break;
    }
    const int from = state.pending_at;
    const int take = std::min<int>(n - from, size - used);
    std::memcpy(buffer + used, piece + from, static_cast<std::size_t>(take));
    used += take;
    state.pending_at = static_cast<std::int16_t>(from + take);
    if (state.pending_at >= n) Advance(state);
  }
  *count = used;
  return 1;
}

}  // namespace lm3opt
