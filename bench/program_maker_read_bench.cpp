// The program maker's read-back of a 4 KiB program file (the text in the
// language's code page with CR LF line ends) against reading the same file
// into a std::string with std::ifstream, in the same run. The old road
// zeroed a 20 MiB scratch buffer for every read, five times for a
// lost-motion set.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "AdjustProgramMaker.h"

namespace {

const std::filesystem::path& ProgramFile() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kyr_prg_read_" + std::to_string(::getpid()) + ".PRG");
    std::string text = "(CIRCLE ERROR)\r\nG61.1\r\nG91G17\r\n";
    for (int n = 1; text.size() < 4096 - 8; ++n) text += "N" + std::to_string(n) + "G02X0Y0I10.F2000.\r\n";
    text.resize(4096 - 5);
    text += "M30\r\n";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }();
  return file;
}

void BM_ProgramMakerRead(benchmark::State& state) {
  const QString path = QString::fromStdString(ProgramFile().string());
  for (auto _ : state) {
    const QString text = AdjustProgramMaker::ReadProgramFile(path);
    if (text.size() != 4096) state.SkipWithError("short read");
    benchmark::DoNotOptimize(text.constData());
  }
}

void BM_IfstreamRead(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(ProgramFile(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    if (text.size() != 4096) state.SkipWithError("short read");
    benchmark::DoNotOptimize(text.data());
  }
}

struct RemoveFile {
  ~RemoveFile() { std::filesystem::remove(ProgramFile()); }
} g_remove;

}  // namespace

BENCHMARK(BM_IfstreamRead);
BENCHMARK(BM_ProgramMakerRead);
BENCHMARK_MAIN();
