// The preview grid's scrolling over a file of millions of lines: a line-down
// and a page-down step of CKYR2GridCtrl, with its parent rewriting the ten
// data rows, over a line table of 2,620,416 lines against one of 100 lines
// in the same run. The steps cost no cell and no allocation per line of the
// file, so the ratio stays near 1 (target at most 1.2).

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "LinePreview.h"
#include "median_reporter.h"

namespace {

struct Preview {
  explicit Preview(long long lines) {
    QByteArray text;
    text.reserve(lines * 8);
    for (long long i = 1; i <= lines; ++i) text += QByteArray::number(i) + '\n';
    table.SetText(std::move(text));
    preview = std::make_unique<CLinePreview>(table, 1);
    preview->GetGrid().SetFocusCell(1, 1);
  }
  CLineTable table;
  std::unique_ptr<CLinePreview> preview;
};

Preview& Of(long long lines) {
  static Preview small(100);
  static Preview large(2620416);
  return lines == 100 ? small : large;
}

// Steps down from the top until the stop, then starts again.
void Step(benchmark::State& state, int key) {
  CKYR2GridCtrl& grid = Of(state.range(0)).preview->GetGrid();
  grid.SetScrollPos(SB_VERT, 0);
  for (auto _ : state) {
    const int before = grid.GetScrollPos(SB_VERT);
    grid.OnKeyDown(key, Qt::NoModifier);
    if (grid.GetScrollPos(SB_VERT) == before) grid.SetScrollPos(SB_VERT, 0);
    benchmark::DoNotOptimize(grid.GetItemText(2, 1));
  }
}

void BM_LineDown(benchmark::State& state) { Step(state, Qt::Key_Down); }
void BM_PageDown(benchmark::State& state) { Step(state, Qt::Key_PageDown); }
BENCHMARK(BM_LineDown)->Arg(100)->Arg(2620416);
BENCHMARK(BM_PageDown)->Arg(100)->Arg(2620416);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  std::vector<char*> args;
  if (!benchsupport::InitializeInterleaved(&argc, argv, &args)) return 2;
  Of(100);
  Of(2620416);
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("line down, 2,620,416 over 100 lines", "BM_LineDown/2620416", "BM_LineDown/100");
  reporter.PrintRatio("page down, 2,620,416 over 100 lines", "BM_PageDown/2620416", "BM_PageDown/100");
  benchmark::Shutdown();
  return 0;
}
