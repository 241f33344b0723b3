// CURVCALC32 conversions on one 1,000,000-point recording (1 ms samples).
// Baseline: BM_CopyBaseline, one pass copying the positions. The
// arbitrary-path error's nearest search is also run as the direct window
// scan (1,000 samples per point) in the same run, for its speed-up. Every
// case runs in interleaved rounds and is printed as the median ratio
// against its baseline.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "CURVCALC32/curvcalc.h"
#include "median_reporter.h"
#include "nearest.h"

namespace {

constexpr int kPoints = 1000000;
constexpr double kPeriod = 1.0;  // ms

// A contouring recording: a rounded rectangle traced repeatedly with dwells,
// the measured path lagging the reference by a few samples.
struct Recording {
  std::vector<double> rx, ry, mx, my;
  Recording() : rx(kPoints), ry(kPoints), mx(kPoints), my(kPoints) {
    // The fixed seed gives the same noise on every run, so figures from different runs rest on the
    // same recording.
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 0.0005);
    for (int i = 0; i < kPoints; ++i) {
      // A lap takes 20,000 samples: t reaches 2 pi at sample 17,000, and the clamp in s holds the
      // last 3,000 at the end point. The million points thus make 50 laps.
      const double t = 2 * M_PI * (i % 20000) / 17000.0;  // one lap, then a dwell
      const double s = std::min(t, 2 * M_PI);
      // The integer division i / 20000 is the lap number, so x shifts by 0.002 a lap, up to 0.098
      // on lap 49, and successive laps do not lie exactly on each other.
      rx[i] = 40 * std::cos(s) + 0.3 * std::cos(3 * s) + 0.002 * (i / 20000);
      ry[i] = 25 * std::sin(s);
    }
    for (int i = 0; i < kPoints; ++i) {
      // The measured path trails by three samples: point 10 takes reference point 7. The clamp
      // makes points 0 to 2 use point 0 instead of a negative index.
      const int j = std::max(i - 3, 0);
      mx[i] = rx[j] + noise(random);
      my[i] = ry[j] + noise(random);
    }
  }
};

// Built on the first call and shared by the benchmarks from then on. main calls it ahead of the
// rounds, so that no timed loop pays for the construction.
const Recording& Data() {
  static const Recording recording;
  return recording;
}

void BM_CopyBaseline(benchmark::State& state) {
  // Allocated outside the timed loop, so the baseline is the copying pass alone, without the cost
  // of new memory.
  std::vector<double> out(kPoints);
  for (auto _ : state) {
    std::copy(Data().rx.begin(), Data().rx.end(), out.begin());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond);

using Derivative = int (*)(const double*, int, double*, int*, double);

// The conversion is a template argument, so one body serves the four functions that share this
// signature. Each registration sets a plain name, by which main looks up its result.
template <Derivative F>
void BM_Derivative(benchmark::State& state) {
  std::vector<double> out(kPoints);
  int count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(F(Data().rx.data(), kPoints, out.data(), &count, kPeriod));
}
BENCHMARK(BM_Derivative<grphConvertExtDataAcceleration>)->Name("BM_Acceleration")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Derivative<grphConvertExtDataAccelerationFromDist>)->Name("BM_AccelerationFromDist")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Derivative<grphConvertExtDataAccelerationFromVelForDeg>)->Name("BM_AccelerationFromVelForDeg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Derivative<grphConvertExtDataAccelerationFromVelForRpm>)->Name("BM_AccelerationFromVelForRpm")->Unit(benchmark::kMillisecond);

// This conversion takes one more int before the period, so it does not fit Derivative and needs a
// body of its own.
void BM_Velocity(benchmark::State& state) {
  std::vector<double> out(kPoints);
  int count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(grphConvertExtDataVelocity(Data().rx.data(), kPoints, out.data(), &count, 0, kPeriod));
}
BENCHMARK(BM_Velocity)->Unit(benchmark::kMillisecond);

void BM_ResultantVelocity(benchmark::State& state) {
  std::vector<double> out(kPoints);
  int count = 0;
  for (auto _ : state) {
    // Only x and y are given; the third component is null, unlike in the next benchmark, which
    // passes three arrays.
    benchmark::DoNotOptimize(grphConvertExtDataResultantVelocity(Data().rx.data(), Data().ry.data(), nullptr,
                                                                 kPoints, out.data(), &count, kPeriod));
  }
}
BENCHMARK(BM_ResultantVelocity)->Unit(benchmark::kMillisecond);

// The recorded positions stand in for velocities here; they serve only as a load of the right
// length.
void BM_ResultantVelocityFromVel(benchmark::State& state) {
  std::vector<double> out(kPoints);
  int count = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(grphConvertExtDataResultantVelocityFromVel(
        Data().rx.data(), Data().ry.data(), Data().mx.data(), kPoints, out.data(), &count, kPeriod));
  }
}
BENCHMARK(BM_ResultantVelocityFromVel)->Unit(benchmark::kMillisecond);

void BM_AccelerationLerp(benchmark::State& state) {
  std::vector<double> held(kPoints), out(kPoints);
  // Each run of four samples repeats its first value, a staircase for the interpolation to work
  // on: samples 4 to 7 all hold rx[4].
  for (int i = 0; i < kPoints; ++i) held[i] = Data().rx[i - i % 4];
  int count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(grphConvertAccelerationLerp(held.data(), kPoints, 8, out.data(), &count));
}
BENCHMARK(BM_AccelerationLerp)->Unit(benchmark::kMillisecond);

void BM_DifferenceOffsetLoopBackBit(benchmark::State& state) {
  std::vector<double> out(kPoints);
  std::vector<uint32_t> words(kPoints), bits(kPoints);
  // The int index is converted to unsigned, so the product wraps modulo 2^32 with no signed
  // overflow, and the odd multiplier gives each index a different word.
  for (int i = 0; i < kPoints; ++i) words[i] = static_cast<uint32_t>(i * 2654435761u);
  int count = 0;
  for (auto _ : state) {
    grphConvertDifference(Data().rx.data(), Data().mx.data(), kPoints, 1.0, 1.0, out.data(), &count);
    // Works in place on the difference just computed, shifting it by its own first value, so it
    // must follow that call. The loop-back then overwrites out from the recording. The four
    // conversions are timed together as one figure.
    grphConvertOffset(out.data(), kPoints, out[0], out.data());
    grphConvertLoopBack(Data().rx.data(), kPoints, 360.0, out.data(), &count);
    benchmark::DoNotOptimize(grphConvertBit(words.data(), kPoints, 7, bits.data(), &count));
  }
}
BENCHMARK(BM_DifferenceOffsetLoopBackBit)->Unit(benchmark::kMillisecond);

void BM_CircularError(benchmark::State& state) {
  std::vector<double> x(kPoints), y(kPoints), px(kPoints), py(kPoints);
  for (int j = 0; j < kPoints; ++j) {
    // The path runs 1.05 turns: the circle closes near j = 952,381 and the remaining 5% retraces
    // its start. The slightly larger x radius and the fourth harmonic keep it from being a perfect
    // circle.
    const double t = 2 * M_PI * 1.05 * j / kPoints;
    x[j] = 50.002 * std::cos(t) + 0.001 * std::cos(4 * t);
    y[j] = 50.0 * std::sin(t);
  }
  for (auto _ : state) {
    // Both structures are rebuilt in each iteration, so every call starts from the same input and
    // zeroed result fields.
    _stConvertData in{x.data(), y.data(), kPoints, 1, 1, 10.0, 50.0, 14.0, 0, 1.0, 0.0, 0.0};
    _stConvertedResult out{px.data(), py.data(), 0, 0, 0, 0, 0, 0, 0};
    benchmark::DoNotOptimize(grphConvertCircularError(&in, &out));
  }
}
BENCHMARK(BM_CircularError)->Unit(benchmark::kMillisecond);

void BM_Spectrum(benchmark::State& state) {
  // 2^19 is 524,288; the next power, 1,048,576, would read past the 1,000,000 points.
  const int n = 1 << 19;  // the largest power of two within the recording
  std::vector<double> freq(n), amp(n);
  // The structure wants a non-const pointer, but the recording is const and shared, so the cast
  // relies on the conversion only reading it.
  const _stFFTConvData in{const_cast<double*>(Data().rx.data()), n, kPeriod};
  _stFFTConvResult out{freq.data(), amp.data(), 0};
  grphConvertExtDataFFT(&in, &out);  // the length's plan is made once, before the rounds
  for (auto _ : state) benchmark::DoNotOptimize(grphConvertExtDataFFT(&in, &out));
}
BENCHMARK(BM_Spectrum)->Unit(benchmark::kMillisecond);

void BM_Overshoot(benchmark::State& state) {
  std::vector<double> ref(kPoints), resp(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    // Four stretches of 2,000 samples form a cycle of 0, 1, 0 and -1: sample 3,000 is in phase 1
    // and sample 7,000 in phase 3. The recording holds 125 cycles, hence 125 positive and 125
    // negative excursions.
    const int phase = (i / 2000) % 4;
    ref[i] = phase == 1 ? 1.0 : phase == 3 ? -1.0 : 0.0;
    // The response starts each excursion 10% beyond the reference, 1.1 for 1.0, and the excess
    // decays with a constant of 50 samples. Where the reference is 0 the response is 0 too.
    resp[i] = ref[i] * (1.0 + 0.1 * std::exp(-(i % 2000) / 50.0));
  }
  // The call below is given the same 125 as a literal, so the two must change together.
  std::vector<_stOvershootInfo> records(125);
  for (auto _ : state) {
    benchmark::DoNotOptimize(grphGetExtDataOvershootInfo(ref.data(), resp.data(), kPoints, records.data(),
                                                         125, nullptr, kPeriod));
  }
}
BENCHMARK(BM_Overshoot)->Unit(benchmark::kMillisecond);

void BM_ArbitErr(benchmark::State& state) {
  std::vector<double> x(kPoints), y(kPoints);
  const Recording& r = Data();
  for (auto _ : state) {
    // The casts only satisfy the structure's pointer types; the shared recording must stay
    // unchanged for the other benchmarks.
    const _stArbitErrConvData in{const_cast<double*>(r.rx.data()), const_cast<double*>(r.ry.data()),
                                 const_cast<double*>(r.mx.data()), const_cast<double*>(r.my.data()),
                                 kPoints, 1, kPeriod, 10.0};
    _stArbitErrConvResult out{x.data(), y.data(), 0, 0, 0, 0, 0, 0};
    benchmark::DoNotOptimize(grphConvertExtDataArbitErr(&in, &out));
  }
}
BENCHMARK(BM_ArbitErr)->Unit(benchmark::kMillisecond);

// Both variants get the same path, window and output array, so the ratio of their times is the
// speed-up of the search alone.
template <bool kDirect>
void BM_NearestSearch(benchmark::State& state) {
  const Recording& r = Data();
  const curvcalc::PathPoints path{r.rx.data(), r.ry.data(), r.mx.data(), r.my.data(), kPoints};
  const int window = static_cast<int>(state.range(0));  // samples in one second
  std::vector<int> nearest(kPoints);
  for (auto _ : state) {
    if (kDirect) {
      curvcalc::NearestReferenceIndicesDirect(path, window, nearest.data());
    } else {
      curvcalc::NearestReferenceIndices(path, window, nearest.data());
    }
    benchmark::DoNotOptimize(nearest.data());
  }
}
// 1,000 samples per second at 1 ms; 9,000 at one tick (1/9 ms).
BENCHMARK(BM_NearestSearch<false>)->Name("BM_NearestSearchTrees")->Arg(1000)->Arg(9000)->Unit(benchmark::kMillisecond);
// The iterations are fixed at two because the scan's work grows with points times window: about
// 10^9 distances at 1,000 samples and 9 x 10^9 at 9,000.
BENCHMARK(BM_NearestSearch<true>)->Name("BM_NearestSearchDirect")->Arg(1000)->Arg(9000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter r;
  // The recording is made before the first round, not inside it.
  if (!benchsupport::RunInRounds(argc, argv, &r, [] { Data(); })) return 1;
  const char* copy = "BM_CopyBaseline";
  // Each name must match a registered benchmark, and a new case needs an entry here to have its
  // ratio printed. The label is only the printed text.
  const struct {
    const char* label;
    const char* name;
  } cases[] = {
      {"velocity / copy", "BM_Velocity"},
      {"acceleration / copy", "BM_Acceleration"},
      {"acceleration from positions / copy", "BM_AccelerationFromDist"},
      {"acceleration from velocities, deg / copy", "BM_AccelerationFromVelForDeg"},
      {"acceleration from velocities, rpm / copy", "BM_AccelerationFromVelForRpm"},
      {"resultant velocity / copy", "BM_ResultantVelocity"},
      {"resultant velocity from velocities / copy", "BM_ResultantVelocityFromVel"},
      {"interpolated acceleration (8 ticks) / copy", "BM_AccelerationLerp"},
      {"difference, offset, loop-back and bit / copy", "BM_DifferenceOffsetLoopBackBit"},
      {"circle test / copy", "BM_CircularError"},
      {"spectrum of 2^19 points / copy", "BM_Spectrum"},
      {"overshoot (250 excursions) / copy", "BM_Overshoot"},
      {"arbitrary-path error / copy", "BM_ArbitErr"},
  };
  for (const auto& c : cases) r.PrintRatio(c.label, c.name, copy);
  // Here the slower method is on top, so a figure above 1 says how many times faster the trees
  // are, while in the table above a lower figure is better.
  r.PrintRatio("nearest search, 1,000 samples a second: direct / trees", "BM_NearestSearchDirect/1000",
               "BM_NearestSearchTrees/1000");
  r.PrintRatio("nearest search, 9,000 samples a second: direct / trees", "BM_NearestSearchDirect/9000",
               "BM_NearestSearchTrees/9000");
  // The ratios are only reported: however high they are the exit code stays 0, and 1 is returned
  // only when the rounds fail to run.
  return 0;
}
