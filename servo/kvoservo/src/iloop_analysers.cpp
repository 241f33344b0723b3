// Current-loop analysers: the loop's frequency response from records of its
// command u and response y at one to three rates, its crossing frequency
// and the phase there (QVRMD_FRS_iloop, K4Z_QVR_FRS_iloop,
// R7K_IloopAnalyzer).

#include <algorithm>
#include <cmath>

#include "estimate.h"
#include "guard.h"
#include "iloop.h"
#include "kvoservo/kvoservo.h"

namespace kvoservo {

// Turns records of a current loop's command u and response y into a [3, n] response of gain, phase
// and frequency, then finds a threshold crossing in it. The analysers check their signals, period
// and mode, lay out a logarithmic frequency row, estimate gain and phase over it and pass the rows
// to write_response, which ends in FindCrossing. Two of them work from the fastest record to the
// slowest and carry a seam between the passes, so that order matters; the third crossfades two
// models. The exports run these bodies inside guarded.
void FindCrossing(const double* response, int units, double* freq, double* phase) {
  *freq = 0.0;
  *phase = 0.0;
  // Both outputs are already 0.0 here, so another units digit reads as no crossing.
  if (units != 0 && units != 1) return;
  const double threshold = units == 0 ? -3.0 : 0.0;
  const int n = static_cast<int>(response[1]);
  const double* g = response + 2;
  for (int i = 1; i < n; ++i) {
    // The strict test on the left and the inclusive one on the right count a sample exactly on the
    // threshold once: gains 1, 0, 0, -2 against 0 dB cross at i = 1 and not again at i = 3. A
    // later crossing overwrites an earlier one. The result is the grid point at or below the
    // threshold, without interpolation.
    if (g[i - 1] > threshold && g[i] <= threshold) {
      *freq = response[2 + 2 * static_cast<std::size_t>(n) + i];
      *phase = response[2 + static_cast<std::size_t>(n) + i] + 180.0;
    }
  }
}

}  // namespace kvoservo

using namespace kvoservo;

namespace {

constexpr double kLowest = 0.6283185307179586;      // 0.1 Hz
constexpr double kHighest = 28274.33388230814;      // 4500 Hz
constexpr double kK4zHighest = 14137.16694115407;   // 2250 Hz
// Seconds. At 1000 Hz this is 0.209 rad, or 12 degrees of phase.
constexpr double kR7kDeadTime = 3.3333333333333335e-05;
constexpr int kMinFrequencies = 100;

struct Mode {
  int units = 0;
  int records = 1;
};

// Units digit: response kind; tens digit: records to use (0 counts as 1).
bool read_mode(int mode, int max_units, int max_tens, Mode* m) {
  // Negative modes must go first: -1 % 10 is -1 in C++, which would pass the upper bound below.
  // Mode 31 gives units 1 and three records, mode 1 gives units 1 and one record.
  if (mode < 0) return false;
  const int units = mode % 10;
  const int tens = mode / 10;
  if (units > max_units || tens > max_tens) return false;
  m->units = units;
  m->records = std::max(tens, 1);
  return true;
}

// A length of 0 accepts a row of either 512 or 1024 samples; a positive length must match exactly.
// Complex input gives 9, a wrong shape 4.
int check_signal(double* x, int length) {
  Size s;
  if (const int rc = get_size(x, &s)) return rc;
  if (s.complex()) return 9;
  if (s.r != 1 || (length > 0 && s.c != length)) return 4;
  if (length == 0 && s.c != 512 && s.c != 1024) return 4;
  return 0;
}

// The first signal that fails sets the return code, so the order of the array decides which error
// a caller sees.
int check_signals(double* const* signals, const int* lengths) {
  for (int k = 0; k < 6; ++k) {
    if (const int rc = check_signal(signals[k], lengths[k])) return rc;
  }
  return 0;
}

// The three rows joined into [3, n], then the crossing of the mode's threshold.
void write_response(double* response, double* cross, double* cross_phase, const Buffer& gain, const Buffer& phase,
                    const Buffer& freq, int n, int units) {
  write_header(response, 3, n, 1);
  std::copy(gain.begin() + 2, gain.begin() + 2 + n, response + 2);
  std::copy(phase.begin() + 2, phase.begin() + 2 + n, response + 2 + n);
  std::copy(freq.begin() + 2, freq.begin() + 2 + n, response + 2 + 2 * static_cast<std::size_t>(n));
  // The crossing search reads the finished response, so the header and all three rows must be in
  // place before it.
  FindCrossing(response, units, cross, cross_phase);
}

// The loop's input of each record: u itself, or the error u - y for the open loop.
int loop_input(double* u, double* y, int units, Buffer* out) {
  Size s;
  if (const int rc = get_size(u, &s)) return rc;
  // buffer_length already counts the two header words, as copy relies on, so this leaves two
  // spare.
  out->assign(buffer_length(s) + 2, 0.0);
  if (units == 0) return copy(out->data(), u);
  // With y = L (u - y), the model of y over u - y is the open loop L itself, so no later
  // conversion is needed.
  return sub(out->data(), u, y);
}

int frs_iloop(double* response, double* cross, double* cross_phase, double* const* u, double* const* y, double T,
              int mode, int n) {
  // Slowest record first, as in the export's argument list, while u and y are indexed fastest
  // first. All six signals are checked even when the mode uses fewer records.
  double* const signals[6] = {u[2], u[1], u[0], y[2], y[1], y[0]};
  const int lengths[6] = {512, 1024, 1024, 512, 1024, 1024};
  if (const int rc = check_signals(signals, lengths)) return rc;
  // A negative period would give no frequency row either.
  if (!(T > 0.0)) return 11;
  Mode m;
  if (!read_mode(mode, 1, 3, &m)) return 11;
  if (n < kMinFrequencies) return 7;
  // The row stops at the fastest record's Nyquist frequency pi / T or at kHighest, whichever is
  // lower. T = 0.000125 gives 25133 rad/s, while T = 0.0001 would give 31416 and is cut to 28274.
  const Buffer freq = log_row(kLowest, std::min(M_PI / T, kHighest), n);
  Buffer f = freq;
  Buffer gain(2 + static_cast<std::size_t>(n), 0.0);
  Buffer phase(2 + static_cast<std::size_t>(n), 0.0);
  // Row data sits at positions 2 to n + 1, so the seam starts on the last one. estimate_bands
  // receives it by address, which carries it from record to record.
  int seam = n + 1;
  const double periods[3] = {T, 8.0 * T, 64.0 * T};
  for (int r = 0; r < m.records; ++r) {
    Buffer in;
    if (const int rc = loop_input(u[r], y[r], m.units, &in)) return rc;
    int orders[5] = {1, 3, 7, 7, 7};
    if (const int rc = estimate_bands(gain.data(), phase.data(), f.data(), in.data(), y[r], orders, &seam, n,
                                      periods[r], r, true)) {
      return rc;
    }
  }
  write_response(response, cross, cross_phase, gain, phase, freq, n, m.units);
  return 0;
}

// The model of y over the input, both orders 7, split into numerator and denominator.
int model(double* y, double* in, Buffer* num, Buffer* den) {
  // Two header words and two rows of 8 coefficients, since order 7 has 8 coefficients per
  // polynomial.
  Buffer tf(2 + 2 * 8);
  if (const int rc = arx(tf.data(), y, in, 7, 7)) return rc;
  num->assign(2 + 8, 0.0);
  den->assign(2 + 8, 0.0);
  return divide_tf(tf.data(), num->data(), den->data());
}

int response_rows(Buffer& num, Buffer& den, const double* w, int count, double T, Buffer* gain, Buffer* phase) {
  // The frequencies need a header of their own with this count, because w points into a longer row
  // whose header says n.
  Buffer row(2 + static_cast<std::size_t>(std::max(count, 1)));
  write_header(row.data(), 1, count, 1);
  std::copy(w, w + count, row.begin() + 2);
  Buffer out(2 + 3 * static_cast<std::size_t>(count));
  if (const int rc = dbode2(out.data(), num.data(), den.data(), row.data(), T)) return rc;
  gain->assign(2 + static_cast<std::size_t>(count), 0.0);
  phase->assign(2 + static_cast<std::size_t>(count), 0.0);
  // divide_freq needs three destinations; the frequency row it returns here is dropped.
  Buffer f(2 + static_cast<std::size_t>(count));
  return divide_freq(out.data(), gain->data(), phase->data(), f.data());
}

int k4z_iloop(double* response, double* cross, double* cross_phase, double* s1, double* u2, double* u1, double* s2,
              double* y2, double* y1, double T, int mode, int n) {
  for (double* x : {u1, u2, s1, y1, y2, s2}) {
    Shape s;
    if (const int rc = get_shape(x, &s)) return rc;
    if (s.cls != kRow) return 10;
    if (s.c != 256) return 4;
  }
  if (n < kMinFrequencies) return 7;
  if (T == 0.0 || std::isnan(T)) return 11;
  Mode m;
  // With a tens limit of 0, modes 0 and 1 are the ones accepted.
  if (!read_mode(mode, 1, 0, &m)) return 11;
  Buffer in2;
  Buffer in1;
  if (const int rc = loop_input(u2, y2, m.units, &in2)) return rc;
  if (const int rc = loop_input(u1, y1, m.units, &in1)) return rc;
  Buffer slow_num, slow_den, fast_num, fast_den;
  if (const int rc = model(y2, in2.data(), &slow_num, &slow_den)) return rc;
  if (const int rc = model(y1, in1.data(), &fast_num, &fast_den)) return rc;

  const Buffer freq = log_row(kLowest, kK4zHighest, n);
  const double* w = freq.data() + 2;
  // Nyquist frequency of the slow record, whose period is 8T. The grid ascends, so the points
  // below h form a prefix of length below, and the slow model is evaluated on that prefix alone.
  const double h = M_PI / (8.0 * T);
  int below = 0;
  while (below < n && w[below] < h) ++below;
  Buffer sg, sp, fg, fp;
  if (below > 0) {
    if (const int rc = response_rows(slow_num, slow_den, freq.data() + 2, below, 8.0 * T, &sg, &sp)) return rc;
  }
  if (const int rc = response_rows(fast_num, fast_den, freq.data() + 2, n, T, &fg, &fp)) return rc;

  // Crossfade from the slow to the fast model between 2 pi / 64T and 2 pi / 32T.
  const double v = 2.0 * M_PI / (64.0 * T);
  // wf is half of h, so the slow model's weight has reached zero before its rows end. For T =
  // 0.0001, v is 982, wf 1963 and h 3927 rad/s. Raising wf above h would blend in the zeros that
  // stand for absent slow values.
  const double wf = 2.0 * M_PI / (32.0 * T);
  Buffer gain(2 + static_cast<std::size_t>(n), 0.0);
  Buffer phase(2 + static_cast<std::size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    // The weight is linear in frequency, not in its logarithm: with v = 982 and wf = 1963, a point
    // at 1473 rad/s takes about half of each model.
    const double fast = w[i] < v ? 0.0 : (w[i] < wf ? (w[i] - v) / (wf - v) : 1.0);
    // Past the prefix sg and sp have no entries, and they are empty when below is 0, so the index
    // test must come before the read.
    const double slow_g = i < below ? sg[2 + i] : 0.0;
    const double slow_p = i < below ? sp[2 + i] : 0.0;
    gain[2 + i] = (1.0 - fast) * slow_g + fast * fg[2 + i];
    phase[2 + i] = (1.0 - fast) * slow_p + fast * fp[2 + i];
  }
  write_response(response, cross, cross_phase, gain, phase, freq, n, m.units);
  return 0;
}

int r7k_iloop(double* response, double* cross, double* cross_phase, double* const* u, double* const* y, double T,
              int mode, int n) {
  double* const signals[6] = {u[2], u[1], u[0], y[2], y[1], y[0]};
  const int lengths[6] = {0, 0, 0, 0, 0, 0};  // 512 or 1024 each
  if (const int rc = check_signals(signals, lengths)) return rc;
  if (!(T > 0.0)) return 11;
  Mode m;
  if (!read_mode(mode, 1, 3, &m)) return 11;
  if (n < kMinFrequencies) return 7;
  const Buffer freq = log_row(kLowest, std::min(M_PI / T, kHighest), n);
  Buffer f = freq;
  Buffer gain(2 + static_cast<std::size_t>(n), 0.0);
  Buffer phase(2 + static_cast<std::size_t>(n), 0.0);
  // The seam starts at the last position, so the first record fills the whole row. The previous
  // seam of 0 is replaced by EstimateRecordBand before a ramp uses it.
  SeamRecord seam{{1, 2, n + 1, 0}};
  const double periods[3] = {T, 2.0 * T, 4.0 * T};
  for (int r = 0; r < m.records; ++r) {
    // The record index doubles as the kind: 0 fills the row, 1 and 2 ramp into what the earlier
    // passes left.
    if (const int rc = EstimateRecordBand(gain.data(), phase.data(), f.data(), u[r], y[r], 11, &seam, n, periods[r],
                                          r)) {
      return rc;
    }
  }
  if (m.units == 1) {
    Buffer w = freq;
    // The records are always modelled as y over u, and the open loop is derived here. Gain and
    // phase are both input and output, so the conversion has to work in place. The -1.0 selects q
    // = -1, which gives X / (1 - X).
    if (const int rc = ClosedToOpenLoop(gain.data(), phase.data(), w.data(), gain.data(), phase.data(), f.data(), T,
                                        kR7kDeadTime, -1.0)) {
      return rc;
    }
  }
  write_response(response, cross, cross_phase, gain, phase, freq, n, m.units);
  return 0;
}

}  // namespace

extern "C" {

int QVRMD_FRS_iloop(double* response, double* cross, double* phase, double* u3, double* u2, double* u1, double* y3,
                    double* y2, double* y1, double T, int mode, int n) {
  // The arguments arrive slowest first; the arrays are reversed so that index 0 is the record at
  // period T.
  double* const u[3] = {u1, u2, u3};
  double* const y[3] = {y1, y2, y3};
  return guarded([&] { return frs_iloop(response, cross, phase, u, y, T, mode, n); });
}

int K4Z_QVR_FRS_iloop(double* response, double* cross, double* phase, double* s1, double* u2, double* u1, double* s2,
                      double* y2, double* y1, double T, int mode, int n) {
  return guarded([&] { return k4z_iloop(response, cross, phase, s1, u2, u1, s2, y2, y1, T, mode, n); });
}

int R7K_IloopAnalyzer(double* response, double* cross, double* phase, double* u3, double* u2, double* u1, double* y3,
                      double* y2, double* y1, double T, int mode, int n) {
  double* const u[3] = {u1, u2, u3};
  double* const y[3] = {y1, y2, y3};
  return guarded([&] { return r7k_iloop(response, cross, phase, u, y, T, mode, n); });
}

}  // extern "C"
