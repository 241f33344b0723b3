// numpy recomputes, from the text this test writes, what kyr2-shell curves
// --format json gives for every conversion of the time graph: projtool puts
// the text into a node, the shell converts it, numpy differences and
// combines the same columns (relative 1e-9); a formula curve takes the
// channels as "%f" writes them.

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Checks figures that the command-line programs print against an independent computation in
// Python. Each test writes sampled data as text, makes a project from it with projtool, saves what
// the shell prints and hands data and output to an embedded script, so the C++ side never judges a
// number itself. The verdict comes back as the script's exit code and the word ok. The environment
// must be set before the first child process starts, and the order in which nodes are added fixes
// the numbers given to the shell.
constexpr int kPoints = 60;

// Columns: X, Y, Z positions [mm], two velocities [mm/min], a velocity in
// [inch/min], a word of bits and an angle [deg]; cycle exponent 4,
// multiplier 1 (8 ticks). Node 1 holds it on axis X, node 2 on the spindle
// S1, whose angle turns into revolutions per minute.
std::string DataText() {
  // The script skips four lines, so header, blank line, names and units must stay exactly four.
  // The 0.888889 is rounded: its relative error of about 1.25e-7 is far above the script's
  // tolerances, so the curves match only if the period comes from exponent and multiplier, 2^(4-1)
  // * 1 = 8 ticks of 1/9 ms.
  std::string text = "1," + std::to_string(kPoints) + ",8,0.888889,4,1,,0,0\n\nx,y,z,u,v,w,bits,s\n"
                     "mm,mm,mm,mm/min,mm/min,inch/min,none,deg\n";
  char line[512];
  for (int k = 0; k < kPoints; ++k) {
    const double t = k * 0.05;
    // Seventeen significant digits bring a double back unchanged, so shell and numpy start from
    // the same values. The column order is the one the script unpacks and kCases refers to by
    // number. 37 shares no factor with 64, so the 60 words of bits all differ; bit 3 is 0 for k =
    // 1 (37) and 1 for k = 2 (74 % 64 = 10).
    std::snprintf(line, sizeof line, "%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%d,%.17g\n", 3 * std::sin(t) + 0.1 * k,
                  2 * std::cos(1.3 * t), 0.5 * t * t, 1000 * std::cos(t), 700 * std::sin(2 * t), 40 * std::cos(t),
                  (k * 37) % 64, 360 * t * t + 7 * k);
    text += line;
  }
  return text;
}

// Each difference loses one value, so a velocity from positions has 59 and an acceleration from
// positions 58; the last value is repeated up to 60. acc divides mm/min by ms and by 60, which
// gives m/s2: a rise of 60 mm/min in 1 ms is 1. Only the three names in units have their unit
// checked, as the others are compared with themselves. The absolute tolerance, scaled by the
// largest expected value, covers points near zero.
const char kCheck[] = R"(
import json, sys
import numpy as np
text, shell = open(sys.argv[1]).read(), open(sys.argv[2]).read().split('\n')
lines = text.split('\n')
data = np.array([[float(f) for f in l.split(',')] for l in lines[4:] if l])
n = len(data)
t = 8 / 9  # ms of 8 ticks
cols = [data[:, j] for j in range(data.shape[1])]
x, y, z, u, v, w, bits, s = cols
def vel(p): return np.diff(p) / (t / 60000)
def fixed6(a): return np.array([float('%f' % v) for v in a])  # a value as the formula takes it
def acc(q): return np.diff(q) / t / 60
def res(*p): return np.sqrt(sum(np.diff(a) ** 2 for a in p)) / (t / 60000)
expect = {
  'velocity': vel(x),
  'spindle velocity': vel(s) / 360,
  'angle velocity': vel(s),
  'acceleration mm/min': acc(u),
  'acceleration inch/min': acc(w * 1000),
  'acceleration mm': (x[2:] - 2 * x[1:-1] + x[:-2]) / (t / 1000) ** 2 / 1000,
  'resultant': res(x, y, z),
  'resultant of velocities': np.sqrt(u ** 2 + v ** 2),
  'combined': acc(np.sqrt(u ** 2 + v ** 2)),
  'combined from positions': acc(res(x, y)),
  'difference': 2 * x - 0.5 * y,
  'tapping': (240 * x - y) - (240 * x[0] - y[0]),
  'loop-back': np.fmod(x, 2),
  'bits': ((np.trunc(bits + 0.01).astype(np.int64) >> 3) & 1).astype(float),
  'angle': np.degrees(np.arctan(np.diff(y) / np.diff(x))),
  'projection 45': np.cos(np.pi / 4) * ((x - min(x.min(), y.min())) + (y - min(x.min(), y.min()))),
  'formula': fixed6(x) * 2 - fixed6(y),
}
units = {'velocity': 'mm/min', 'spindle velocity': 'r/min', 'angle velocity': 'deg/min'}
results = [json.loads(l) for l in shell if l.startswith('{')]
names = [l[len('case '):] for l in shell if l.startswith('case ')]
assert len(results) == len(names) == len(expect), (len(results), len(names))
for name, result in zip(names, results):
  want = expect[name]
  want = np.concatenate([want, np.repeat(want[-1:], n - len(want))])  # the builder's pad
  curve = result['curves'][0]
  assert curve is not None, name
  assert curve['vert_unit'] == units.get(name, curve['vert_unit']), (name, curve['vert_unit'])
  got = np.array(curve['y'])
  assert len(got) == n, (name, len(got))
  assert np.allclose(got, want, rtol=1e-9, atol=1e-9 * np.abs(want).max()), (name, got[:4], want[:4])
  assert np.allclose(curve['x'], np.arange(n) * 8 / 9000, rtol=1e-12), name
print('ok')
)";

struct Case {
  const char* node;
  // Written after the word case in the collected output and looked up in expect, so it has to
  // match a key there letter for letter.
  const char* name;
  const char* deal;
  // Column numbers counted from 0 and separated by commas: 7 is the angle s.
  const char* channels;
  // Null leaves the option off the command line altogether.
  const char* scale;
  const char* formula = nullptr;
};

// The script demands as many runs as expect has entries, so a new row needs a new entry there. The
// scales reappear in the expected expressions: 2:0.5 gives 2x - 0.5y, 1.5 gives the factor 360 /
// 1.5 = 240, and 2 is the divisor of the loop-back remainder. In the formula @a stands for the
// first channel listed and @B for the second.
const Case kCases[] = {
    {"1", "velocity", "18955", "0", nullptr},
    {"2", "spindle velocity", "18955", "7", nullptr},
    {"1", "angle velocity", "18955", "7", nullptr},
    {"1", "acceleration mm/min", "18956", "3", nullptr},
    {"1", "acceleration inch/min", "18956", "5", nullptr},
    {"1", "acceleration mm", "18956", "0", nullptr},
    {"1", "resultant", "18998", "0,1,2", nullptr},
    {"1", "resultant of velocities", "18954", "3,4", nullptr},
    {"1", "combined", "17722", "3,4", nullptr},
    {"1", "combined from positions", "17725", "0,1", nullptr},
    {"1", "difference", "18953", "0,1", "2:0.5"},
    {"1", "tapping", "18957", "0,1", "1.5"},
    {"1", "loop-back", "18990", "0", "2"},
    {"1", "bits", "18961", "6", nullptr},
    {"1", "angle", "18999", "0,1", nullptr},
    {"1", "projection 45", "17682", "0,1", nullptr},
    {"1", "formula", "2147483647", "0,1", nullptr, "@a*2-@B"},
};

TEST(GraphDataNumpy, ShellCurvesMatchNumpy) {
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
  setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("graphnumpy").c_str(), 1);

  const std::string text = DataText();
  const std::string textFile = (dir / "data.csv").string();
  // The unnamed stream is closed at the end of the statement, so the file is complete before
  // projtool reads it.
  std::ofstream(textFile, std::ios::binary) << text;
  const std::string project = (dir / "g.kyr").string();
  ASSERT_EQ(kyrtest::RunProcess({KYR_PROJTOOL_PROGRAM, "new", project, "--nc-axes", "3"}).exit_code, 0);
  // Node 1 on axis X, node 2 (a second later) on the spindle.
  const auto added = kyrtest::RunProcess(
      {KYR_PROJTOOL_PROGRAM, "addnode", project, "--type", "106", "--time", "110304123456", "--data", textFile});
  ASSERT_EQ(added.exit_code, 0) << added.output;
  // The same text goes in again, so spindle velocity and angle velocity apply the same deal to the
  // same column 7 and differ only by node. It must be added second, as kCases calls it node 2.
  const auto spindle = kyrtest::RunProcess(
      {KYR_PROJTOOL_PROGRAM, "addnode", project, "--type", "106", "--axis", "S1", "--time", "110304123457", "--data", textFile});
  ASSERT_EQ(spindle.exit_code, 0) << spindle.output;

  std::string outputs;
  for (const Case& c : kCases) {
    std::vector<std::string> args = {KYR_SHELL_PROGRAM, "open", project, "curves", c.node, "--format", "json",
                                     "--deal", c.deal, "--channels", c.channels};
    if (c.scale) args.insert(args.end(), {"--scale", c.scale});
    if (c.formula) args.insert(args.end(), {"--formula", c.formula});
    const auto run = kyrtest::RunProcess(args);
    ASSERT_EQ(run.exit_code, 0) << c.name << "\n" << run.output;
    // The script finds markers and results by how a line begins and pairs them in order. The
    // newline after the output keeps the next marker at the start of a line even if the shell's
    // text ends without one.
    outputs += std::string("case ") + c.name + "\n" + run.output + "\n";
  }
  const std::string shellFile = (dir / "shell.txt").string();
  std::ofstream(shellFile, std::ios::binary) << outputs;
  const auto check = kyrtest::RunPython(kCheck, {textFile, shellFile});
  EXPECT_EQ(check.exit_code, 0) << check.output;
  // The script prints ok after its last assertion, so this also catches one that ends early with
  // exit code 0.
  EXPECT_EQ(check.output, "ok\n");
}

// A lost-motion node of one 10 mm circle with a three-lobed deviation of
// 3.5 um over 1.2 turns (so that the trimmed circle still holds a whole
// turn): numpy finds the centre from the extents, the mean radius and the
// largest deviation from it, and the automatic division (a third of it,
// rounded up to whole micrometres) that kyr2-shell scales prints, in
// thousandths of an inch with the inch display unit.
const char kCircleCheck[] = R"(
import math, sys
import numpy as np
lines = open(sys.argv[1]).read().split('\n')
d = np.array([[float(f) for f in l.split(',')] for l in lines[4:] if l])
x, y = d[:, 0], d[:, 1]
h, i0 = (x.max() + x.min()) / 2, (y.max() + y.min()) / 2
k = ((y.max() - y.min()) / 2 + (x.max() - x.min()) / 2) / 2
dev = np.abs(np.hypot(x - h, y - i0) - k).max()
division = math.ceil(dev * 1000 / 3)
got = {}
for name, text in (('metric', sys.argv[2]), ('inch', sys.argv[3])):
  got[name] = float([l for l in open(text).read().split('\n') if l.startswith('circle-init\t')][0].split('\t')[1])
assert got['metric'] == division, (got, division, dev)
assert abs(got['inch'] - division / 25.4) <= 1e-12 * division, (got, division)
print('ok')
)";

// Both passes read one project under different display units, so the two divisions must describe
// the same length: 2 um is 2 / 25.4 = 0.0787 thousandths of an inch.
TEST(GraphDataNumpy, CircleScaleMatchesNumpy) {
  KYR_REQUIRE_PYTHON("numpy");
  kyrtest::TempDir dir;
  const std::string shipped = kyrtest::ReadText(kyrtest::ProgramDir() / "KYR2Config.ini");
  const std::size_t common = shipped.find("[COMMON]\r\n");
  // Without this stop, npos + 10 would wrap round to 9 and the key would land at that offset of
  // the file.
  ASSERT_NE(common, std::string::npos);
  const auto metric = dir / "metric.ini", inch = dir / "inch.ini";
  kyrtest::WriteText(metric, shipped);
  std::string withInch = shipped;
  // Ten is the length of [COMMON] with its CR and LF, so the key becomes the first line of that
  // section.
  withInch.insert(common + 10, "DISPLAYUNIT=1\r\n");
  kyrtest::WriteText(inch, withInch);
  kyrtest::ScopedEnv program{"KYR_PROGRAM_DIR"}, registry{"KYR_REGISTRY_DIR"}, data{"XDG_DATA_HOME"},
      runtime{"XDG_RUNTIME_DIR"}, ipc{"KYR_IPC_NAMESPACE"}, config{"XDG_CONFIG_HOME"};
  std::filesystem::create_directories(dir / "registry");
  setenv("KYR_REGISTRY_DIR", (dir / "registry").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("circlenumpy").c_str(), 1);

  std::string text = "1,900,2,X,1,9,,0,0\n\nx,y\nmm,mm\n";
  char line[128];
  for (int k = 0; k < 900; ++k) {
    // The lobes lower the top and the bottom of the circle by 3.5 um each, so the centre found
    // from the extents lies that much below 2. Measured from there the largest deviation is about
    // 5.4 um, not 3.5; a third of it is 1.8, rounded up to a division of 2.
    const double a = 2.4 * M_PI * k / 900, r = 10 + 0.0035 * std::sin(3 * a);
    std::snprintf(line, sizeof line, "%.17g,%.17g\n", 1 + r * std::cos(a), 2 + r * std::sin(a));
    text += line;
  }
  const std::string textFile = (dir / "circle.csv").string();
  std::ofstream(textFile, std::ios::binary) << text;
  const std::string project = (dir / "c.kyr").string();
  std::vector<std::string> outputs;
  for (const auto& [name, ini] : {std::pair{"metric", metric}, {"inch", inch}}) {
    const auto programs = kyrtest::LinkedProgramFolder(dir / name, {{"KYR2Config.ini", ini}});
    setenv("KYR_PROGRAM_DIR", programs.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / (std::string(name) + "-config")).c_str(), 1);
    // True in the first pass only: the inch pass reuses the project made under the metric
    // configuration.
    if (outputs.empty()) {
      ASSERT_EQ(kyrtest::RunProcess({KYR_PROJTOOL_PROGRAM, "new", project, "--nc-axes", "3"}).exit_code, 0);
      const auto added = kyrtest::RunProcess({KYR_PROJTOOL_PROGRAM, "addnode", project, "--type", "102", "--data", textFile});
      ASSERT_EQ(added.exit_code, 0) << added.output;
    }
    const auto run = kyrtest::RunProcess({KYR_SHELL_PROGRAM, "open", project, "scales", "1"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string file = (dir / (std::string(name) + ".txt")).string();
    std::ofstream(file, std::ios::binary) << run.output;
    // The path is kept, not the text; metric has to come first, because the script takes its
    // second argument as metric.
    outputs.push_back(file);
  }
  const auto check = kyrtest::RunPython(kCircleCheck, {textFile, outputs[0], outputs[1]});
  EXPECT_EQ(check.exit_code, 0) << check.output;
  EXPECT_EQ(check.output, "ok\n");
}

}  // namespace
