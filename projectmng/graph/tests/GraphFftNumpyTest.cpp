// numpy recomputes the FFT graph that kyr2-shell curves --graph-type 4
// gives: the first 512 samples of two sines sampled every 2/9 ms, mean
// removed, the symmetric Hann window, the real transform, 20 log10 of
// 4 |X| / n at k / (n T).

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Checks the shell's spectrum of a known signal against numpy's. The text is put into a one-node
// project by projtool and read again by the script, which transforms it independently and compares
// frequencies, levels and the place of the peak with the shell's JSON. The 600 points exceed the
// 512 transformed, so the last 88 must have no influence.
constexpr int kPoints = 600;

// One column: 620 Hz plus 1450 Hz at a third of the amplitude and an
// offset; exponent 1, multiplier 2 (2 ticks, 2/9 ms).
std::string DataText() {
  std::string text = "1," + std::to_string(kPoints) + ",1,0.222222,1,2,,0,0\n\nx\nmm\n";
  char line[64];
  for (int k = 0; k < kPoints; ++k) {
    // Uses the unrounded 2/9 ms, in seconds; the header's 0.222222 would be too coarse for the
    // 1e-12 the script allows on the frequencies.
    const double t = k * 2.0 / 9.0 / 1000.0;
    // The bins are 4500 / 512 = 8.79 Hz apart, so 620 Hz falls between bin 70 (615.2 Hz) and bin
    // 71 (624.0 Hz), hence the script's margin of one bin for the peak.
    std::snprintf(line, sizeof line, "%.17g\n", 5 + std::sin(2 * M_PI * 620 * t) + std::sin(2 * M_PI * 1450 * t) / 3);
    text += line;
  }
  return text;
}

// The 4 is 2 for the mirrored half of the spectrum times 2 for the window's mean of about one
// half, so a sine of amplitude 1 on a bin comes out near 0 dB. The real transform gives 257
// values; the last, at 2250 Hz, is dropped. Bins below a millionth of the largest are not
// compared, as rounding noise would dominate their decibels.
const char kCheck[] = R"(
import json, sys
import numpy as np
text, shell = open(sys.argv[1]).read(), open(sys.argv[2]).read()
lines = text.split('\n')
x = np.array([float(l) for l in lines[4:] if l])[:512]
n, T = 512, 2 / 9 / 1000
w = np.hanning(n)
X = np.fft.rfft((x - x.mean()) * w) / n
amp = 4 * np.abs(X)
want = 20 * np.log10(np.maximum(amp, 1e-20))[:n // 2]
freq = np.arange(n // 2) / (n * T)
result = json.loads([l for l in shell.split('\n') if l.startswith('{')][0])
assert result['graph_type'] == 4, result['graph_type']
curve = result['curves'][0]
got, f = np.array(curve['y']), np.array(curve['x'])
assert len(got) == n // 2, len(got)
assert np.allclose(f, freq, rtol=1e-12), (f[:3], freq[:3])
mask = amp[:n // 2] > 1e-6 * amp.max()
assert mask.sum() > 100, mask.sum()  # most bins: the check is not vacuous
assert np.max(np.abs(got[mask] - want[mask])) < 1e-6, np.max(np.abs(got[mask] - want[mask]))
peak = f[np.argmax(got)]
assert abs(peak - 620) <= 1 / (n * T), peak
print('ok')
)";

TEST(GraphFftNumpy, ShellSpectrumMatchesNumpy) {
  KYR_REQUIRE_PYTHON("numpy");
  kyrtest::TempDir dir;
  const auto config = dir / "KYR2Config.ini";
  std::filesystem::copy_file(kyrtest::ProgramDir() / "KYR2Config.ini", config);
  const auto programs = kyrtest::LinkedProgramFolder(dir / "bin", {{"KYR2Config.ini", config}});
  kyrtest::ScopedEnv program{"KYR_PROGRAM_DIR"}, registry{"KYR_REGISTRY_DIR"}, data{"XDG_DATA_HOME"},
      runtime{"XDG_RUNTIME_DIR"}, ipc{"KYR_IPC_NAMESPACE"};
  setenv("KYR_PROGRAM_DIR", programs.c_str(), 1);
  std::filesystem::create_directories(dir / "registry");
  setenv("KYR_REGISTRY_DIR", (dir / "registry").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("graphfft").c_str(), 1);

  const std::string textFile = (dir / "data.csv").string();
  std::ofstream(textFile, std::ios::binary) << DataText();
  const std::string project = (dir / "f.kyr").string();
  ASSERT_EQ(kyrtest::RunProcess({KYR_PROJTOOL_PROGRAM, "new", project, "--nc-axes", "1"}).exit_code, 0);
  const auto added = kyrtest::RunProcess(
      {KYR_PROJTOOL_PROGRAM, "addnode", project, "--type", "106", "--time", "110304123456", "--data", textFile});
  ASSERT_EQ(added.exit_code, 0) << added.output;
  const auto run = kyrtest::RunProcess(
      {KYR_SHELL_PROGRAM, "open", project, "curves", "1", "--graph-type", "4", "--format", "json"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string shellFile = (dir / "shell.txt").string();
  std::ofstream(shellFile, std::ios::binary) << run.output;
  const auto check = kyrtest::RunPython(kCheck, {textFile, shellFile});
  EXPECT_EQ(check.exit_code, 0) << check.output;
  EXPECT_EQ(check.output, "ok\n");
}

}  // namespace
