// The lost-motion adjustment's model fit (processing step 5: nine start
// pairs, two simplex runs each, both axes, up to 180,000 objective
// evaluations) on the reversal windows recorded from a run on the
// simulated demo machine (data/lm3_windows_x.txt, _y.txt), against the
// same number of evaluations of a plain loop over the same rows held in
// flat arrays, in the same run.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lm3_fit.h"
#include "median_reporter.h"

namespace {

lm3opt::FitData g_fit;
std::int64_t g_evaluations = 0;

// The plain loop's copy of the windows: rows of 5 doubles one after the other.
struct Flat {
  std::vector<double> rows[4];
  double sign[4] = {};
  int reversal[4] = {};
  double d = 0, e = 0;
};
Flat g_flat[2];

bool Load(int q, const std::string& path) {
  std::ifstream in(path);
  double c = 0, d = 0, e = 0;
  if (!(in >> c >> d >> e)) return false;
  g_fit.coefficient[q][0] = d, g_fit.coefficient[q][1] = c, g_fit.coefficient[q][2] = e;
  g_flat[q].d = d, g_flat[q].e = e;
  for (int k = 0; k < 4; ++k) {
    double sign = 0;
    int reversal = 0, rows = 0;
    if (!(in >> sign >> reversal >> rows) || rows < 1) return false;
    CMatrix data(rows, 5);
    for (int r = 0; r < rows; ++r)
      for (int c5 = 0; c5 < 5; ++c5) {
        if (!(in >> data[r][c5])) return false;
        g_flat[q].rows[k].push_back(data[r][c5]);
      }
    g_flat[q].sign[k] = sign, g_flat[q].reversal[k] = reversal;
    if (!g_fit.optimizer[q].Install(k, data, sign, reversal)) return false;
  }
  return true;
}

// The objective as a plain loop over the flat rows.
double PlainObjective(const Flat& f, double a, double b, double c) {
  a = std::fabs(a), b = std::fabs(b), c = std::fabs(c);
  double sum = 0;
  for (int k = 0; k < 4; ++k) {
    const std::vector<double>& x = f.rows[k];
    const int n = static_cast<int>(x.size() / 5);
    bool reached = false;
    double squares = 0;
    for (int i = 0; i < n; ++i) {
      const double* row = &x[5 * static_cast<std::size_t>(i)];
      double lost = -c;
      if (i >= f.reversal[k] - 1) {
        if (!reached) {
          lost = b * std::fabs(row[2]) + a * std::fabs(row[1]) - c;
          if (lost >= c) reached = true, lost = c;
        } else {
          lost = c;
        }
      }
      const double r = f.d * row[4] + f.e * f.sign[k] - lost - row[3];
      squares += r * r;
    }
    sum += std::sqrt(squares / n);
  }
  return sum;
}

void BM_ModelFit(benchmark::State& state) {
  for (auto _ : state) {
    for (auto& o : g_fit.optimizer) o.evaluations = 0;
    if (lm3opt::ModelFit(g_fit) != 0) state.SkipWithError("fit failed");
    g_evaluations = g_fit.optimizer[0].evaluations + g_fit.optimizer[1].evaluations;
    benchmark::DoNotOptimize(g_fit.best[0].value);
  }
  state.counters["evaluations"] = static_cast<double>(g_evaluations);
}

void BM_PlainLoop(benchmark::State& state) {
  for (auto _ : state) {
    double total = 0;
    // The same count, spread over both axes as the fit spreads it, at
    // points that move as a simplex's do.
    for (std::int64_t n = 0; n < g_evaluations; ++n) {
      const double t = static_cast<double>(n % 5000) / 5000;
      total += PlainObjective(g_flat[n & 1], 1e4 * (1 + t), 1e3 * (1 - t / 2), 2 + t);
    }
    benchmark::DoNotOptimize(total);
  }
}

BENCHMARK(BM_ModelFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::string data = std::string(KYR_SOURCE_DIR) + "/bench/data/lm3_windows_";
  lm3opt::ResetFit(g_fit, 0, false);
  if (!Load(0, data + "x.txt") || !Load(1, data + "y.txt")) {
    std::fprintf(stderr, "lm3_fit: the recorded windows could not be read\n");
    return 1;
  }
  // The evaluation count of the fit, for the loop.
  lm3opt::ModelFit(g_fit);
  g_evaluations = g_fit.optimizer[0].evaluations + g_fit.optimizer[1].evaluations;
  std::printf("model fit: %lld objective evaluations\n", static_cast<long long>(g_evaluations));
  benchsupport::MedianReporter reporter;
  const bool ran = benchsupport::RunInRounds(argc, argv, &reporter);
  if (ran) reporter.PrintRatio("model fit / plain loop of as many evaluations (target 1.5)", "BM_ModelFit", "BM_PlainLoop");
  return ran ? 0 : 1;
}
