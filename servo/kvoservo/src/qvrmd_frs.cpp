// QVRMD_FRS: the drive's velocity-loop measurement at 9 kHz, 1.125 kHz and
// 140.625 Hz joined into one response over 0.1 Hz to 4.5 kHz, with the
// mechanical resonance picked from it.

#include <cmath>

#include "estimate.h"
#include "fft.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"
#include "resonance.h"

using namespace kvoservo;

namespace {

constexpr double kLowest = 0.6283185307179586;     // 0.1 Hz
constexpr double kHighest = 28274.333885135573;    // 4500 Hz
// Fewer points than this are refused with 7.
constexpr int kMinFrequencies = 100;

struct Record {
  int orders[5];
  double T;
  int kind;
};
// Ordered from the fastest record to the slowest, each period eight times the one before. The last
// order of the third row is 0 because kind 2 returns before the quarter-rate model would use it.
constexpr Record kRecords[3] = {
    {{1, 3, 25, 40, 35}, 0.0001111111111, 0},
    {{1, 3, 30, 30, 30}, 0.0008888888888, 1},
    {{1, 2, 30, 25, 0}, 0.0071111111111, 2},
};

int check_signal(double* x, int length) {
  Size s;
  if (const int rc = get_size(x, &s)) return rc;
  if (s.complex()) return 9;
  if (s.r != 1 || s.c != length) return 4;
  return 0;
}

int estimate(double* response, double* res, double* anti, double* const* u, double* const* y, int d) {
  // Signals in argument order u3, u2, u1, y3, y2, y1.
  const int lengths[6] = {512, 1024, 1024, 512, 1024, 1024};
  // All six signals are checked before any estimation starts, so a wrong length is reported before
  // the response is written.
  double* const signals[6] = {u[2], u[1], u[0], y[2], y[1], y[0]};
  for (int k = 0; k < 6; ++k) {
    if (const int rc = check_signal(signals[k], lengths[k])) return rc;
  }
  if (d < kMinFrequencies) return 7;
  Buffer freq = log_row(kLowest, kHighest, d);
  Buffer gain(2 + static_cast<std::size_t>(d), 0.0);
  Buffer phase(2 + static_cast<std::size_t>(d), 0.0);
  // d + 1 is the last position of the row, so the first record fills it up to the top; each call
  // then hands its lower seam to the next.
  int seam = d + 1;
  // The order matters: records 1 and 2 blend into values that the faster record has already placed
  // around the seam.
  for (int r = 0; r < 3; ++r) {
    Buffer centred(2 + static_cast<std::size_t>(lengths[2 - r]));
    // lengths lists the slowest signal first while r counts from the fastest, hence 2 - r. The
    // mean is removed from the input u only; y is passed on as it came.
    if (const int rc = remove_mean(centred.data(), u[r])) return rc;
    int orders[5];
    std::copy(kRecords[r].orders, kRecords[r].orders + 5, orders);
    if (const int rc = estimate_bands(gain.data(), phase.data(), freq.data(), centred.data(), y[r], orders, &seam, d,
                                      kRecords[r].T, kRecords[r].kind, false)) {
      return rc;
    }
  }
  // The three rows are gain, phase and frequency, and PickResonance reads them from this finished
  // matrix.
  write_header(response, 3, d, 1);
  std::copy(gain.begin() + 2, gain.end(), response + 2);
  std::copy(phase.begin() + 2, phase.end(), response + 2 + d);
  std::copy(freq.begin() + 2, freq.begin() + 2 + d, response + 2 + 2 * static_cast<std::size_t>(d));
  return PickResonance(res, anti, response);
}

}  // namespace

extern "C" int QVRMD_FRS(double* response, double* res, double* anti, double* u3, double* u2, double* u1, double* y3,
                         double* y2, double* y1, int d) {
  // Index 0 is the fastest record, the reverse of the argument order.
  double* const u[3] = {u1, u2, u3};
  double* const y[3] = {y1, y2, y3};
  return guarded([&] { return estimate(response, res, anti, u, y, d); });
}
