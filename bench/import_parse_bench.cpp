// The text import's parse: ParseAllData of 1,000,000 lines of 8 columns
// from a file (positioned reads over the line table, every field checked to
// be one number, joined by ",") against a same-run yardstick that reads the
// same bytes, splits them into lines and fields and joins them with ","
// (ratio parse-vs-split, target at most 3).

#include "dataimport/ImportText.h"
#include "median_reporter.h"

#include "testsupport/test_support.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1000000;
constexpr int kColumns = 8;

const std::string& File() {
  static kyrtest::TempDir dir;
  static const std::string path = [] {
    std::string t;
    t.reserve(static_cast<std::size_t>(kLines) * kColumns * 11);
    std::mt19937 random(13111);
    std::uniform_real_distribution<double> value(-500.0, 500.0);
    char buffer[64];
    for (int i = 0; i < kLines; ++i) {
      for (int j = 0; j < kColumns; ++j) {
        const int n = std::snprintf(buffer, sizeof buffer, "%.4f", value(random));
        if (j) t += ';';
        t.append(buffer, static_cast<std::size_t>(n));
      }
      t += "\r\n";
    }
    const std::string file = (dir / "import.csv").string();
    kyrtest::WriteText(file, t);
    return file;
  }();
  return path;
}

dataimport::CImportLineTable& Table() {
  static dataimport::CImportLineTable table;
  static const bool loaded = table.LoadImportFile(File());
  (void)loaded;
  return table;
}

void BM_ParseAllData(benchmark::State& state) {
  dataimport::CImportLineTable& table = Table();
  dataimport::ParseDataInfo info;
  info.nEndLine = table.GetLineCount();
  info.separators = ";";
  info.columnFlags.assign(kColumns + 1, 1);
  info.columnFlags[0] = 0;
  for (auto _ : state) {
    std::string out;
    const dataimport::ParseResult r = dataimport::ParseAllData(table, info, 0, out);
    if (r != dataimport::ParseResult::kParsed) state.SkipWithError("the parse failed");
    benchmark::DoNotOptimize(out.data());
  }
}

// The yardstick: the same bytes read, cut at line breaks and separators, and
// the fields joined with ",".
void BM_SplitAndJoin(benchmark::State& state) {
  const int fd = ::open(File().c_str(), O_RDONLY | O_CLOEXEC);
  const off_t size = ::lseek(fd, 0, SEEK_END);
  for (auto _ : state) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (::pread(fd, bytes.data(), bytes.size(), 0) != size) state.SkipWithError("short read");
    std::string out;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
      const char* line = p;
      while (p < end && *p != '\n') ++p;
      const char* stop = p;
      while (stop > line && (stop[-1] == '\r' || stop[-1] == '\n')) --stop;
      for (const char* f = line; f < stop; ++f) out += *f == ';' ? ',' : *f;
      out += '\n';
      ++p;
    }
    benchmark::DoNotOptimize(out.data());
  }
  ::close(fd);
}

BENCHMARK(BM_ParseAllData)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_SplitAndJoin)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  if (!benchsupport::InitializeInterleaved(&argc, argv, &args)) return 1;
  Table();
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ratio = reporter.Ratio("BM_ParseAllData", "BM_SplitAndJoin");
  if (ratio > 0) std::printf("ratio parse-vs-split %.2f (target at most 3)\n", ratio);
  return 0;
}
