// The project tree pane's logic (no widgets) opening a project as the main
// frame does: every node of the project added under its function node, then
// the nodes sorted by their time stamps (the sort the frame asks for on
// open). 2,000 and 20,000 nodes over four kinds. The cost per node must stay flat
// (O(n log n) in all): the program prints the per-node ratio of 20,000 to
// 2,000 (goal at most 1.3) and fails only past a bound no load reaches (a
// walk of the tree per comparison makes it about 100).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include <cstdio>

#include "median_reporter.h"
#include "navigator/NavigatorTypes.h"
#include "navigator/ProjectPaneLogic.h"

namespace {

using namespace navigator;

constexpr int kKinds[] = {NODEKIND_TIME, NODEKIND_CIRCLE, NODEKIND_RANDOM_PATH, NODEKIND_TAP};

// Node names as a project keeps them: a base name with its number and the
// time it was taken; the times run against the order of adding, as after
// an import, so that the sort has work to do.
QString NodeName(int i, int n) {
  const int t = (n - i) * 7;
  return QStringLiteral("NODE_%1 (26-12-%2 %3:%4:%5)")
      .arg(i, 5, 10, QChar(u'0'))
      .arg(1 + t / 86400 % 28, 2, 10, QChar(u'0'))
      .arg(t / 3600 % 24, 2, 10, QChar(u'0'))
      .arg(t / 60 % 60, 2, 10, QChar(u'0'))
      .arg(t % 60, 2, 10, QChar(u'0'));
}

void BM_OpenAndSort(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CProjectPaneLogic pane;
    pane.AddProject(QStringLiteral("bench"), 1);
    for (int i = 0; i < n; ++i) pane.AddDataNode(NodeName(i, n), kKinds[i % 4], 1, 1);
    pane.SetNodeSort(ID_SORT_TIME_UP, 1);
    benchmark::DoNotOptimize(pane.Model().GetRootItem());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OpenAndSort)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchsupport::MedianReporter r;
  if (!benchsupport::RunInRounds(argc, argv, &r, [] {})) return 1;
  const double per_node = r.Ratio("BM_OpenAndSort/20000", "BM_OpenAndSort/2000") / 10.0;
  if (per_node == 0) return 1;
  std::printf("  %-58s %10.3f   (goal at most 1.3)\n", "open and sort, per node, 20,000 / 2,000", per_node);
  if (per_node > 10) return std::printf("FAILED: 20,000 nodes cost %.1f times as much per node\n", per_node), 1;
  return 0;
}
