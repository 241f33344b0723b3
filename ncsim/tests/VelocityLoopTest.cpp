// X's velocity loop as a servo engineer measures it, through the NC's
// sampling file and numpy: the open loop estimated from an M-sequence at
// the speed command (gain and phase margins), and the load inertia from a
// sampled speed and torque (least squares), against the description.

#include <gtest/gtest.h>

#include <cstdio>

#include "demo_machine.h"
#include "drive_access.h"
#include "ncsim/model.h"
#include "ncsim/motion.h"
#include "testsupport/test_support.h"

namespace {

namespace smp = ncsim::sampling;
namespace drv = ncsim::drive;

using ncsimtest::SetSampling;
using ncsimtest::WriteRegister;

// SV parameter n of serial axis 1 (X).
void SetServo(ncsim::Model& model, int number, int value) {
  model.SetItem({40, number - 1, 0, 1}, ncsim::ItemValue::Integer(2, value));
}

// Samples `channels` of X every `period` ticks into a buffer of `blocks` x
// 1,024 items while `command` (mm, by tick) moves it; returns when the run
// ends.
template <typename Command>
void SampleX(ncsim::Model& model, const std::vector<smp::Signal>& channels, int blocks, Command command,
             std::int64_t period = 1) {
  SetSampling(model, 12, 0), SetSampling(model, 13, period),
      SetSampling(model, 14, static_cast<std::int64_t>(channels.size()));
  for (std::size_t k = 0; k < channels.size(); ++k)
    SetSampling(model, 18, smp::Address(channels[k], 1), static_cast<int>(k));
  SetSampling(model, 20, blocks - 1), SetSampling(model, 105, smp::kImmediate), SetSampling(model, 22, smp::kImmediate);
  std::uint64_t tick = 0;
  auto step = [&] {
    model.WithMotion([&](ncsim::Motion& m) { m.axis(0).SetPositionCommand(command(tick)); });
    model.Advance(1);
    ++tick;
  };
  for (int t = 0; t < 9000; ++t) step();  // one second to settle into the motion
  SetSampling(model, 12, 1);
  for (int t = 0; t < 1000000 && ncsimtest::SamplingItem(model, 110) != smp::kFinished; ++t) step();
  ASSERT_EQ(ncsimtest::SamplingItem(model, 110), smp::kFinished);
}

// The velocity open loop of X from the cross spectra of the injected
// sequence with the speed error and with the speed feedback, averaged over
// whole periods of the sequence (argument 2: its length in records; the
// sample rate is the file's, word 68 its period in ticks): "GM PM" in dB and
// degrees, the gain margin the least over the phase crossings of -180
// degrees from 10 Hz to 3 kHz or the Nyquist frequency, the phase margin at
// the first gain crossover.
const char* const kMarginScript = R"(
import sys, struct, numpy as np
raw = open(sys.argv[1], 'rb').read()
channels, = struct.unpack_from('<H', raw, 82)
fs = 9000.0 / struct.unpack_from('<i', raw, 68)[0]
d = np.frombuffer(raw[1250:], dtype='<i8').reshape(-1, channels) / 100.0
n = int(sys.argv[2])
periods = d.shape[0] // n
r, vcmd, vfb = (d[n:periods * n, k].reshape(-1, n) for k in range(3))
R, E, V = (np.fft.rfft(x, axis=1) for x in (r, vcmd - vfb, vfb))
f = np.fft.rfftfreq(n, 1 / fs)
# The sequence's bits held 2 ticks leave no signal at 4,500 Hz: outside the band.
band = (f >= 10) & (f <= min(3000, 0.95 * fs / 2))
L = (np.conj(R) * V).mean(0)[band] / (np.conj(R) * E).mean(0)[band]
f = f[band]
mag, phase = 20 * np.log10(np.abs(L)), np.unwrap(np.angle(L)) * 180 / np.pi
gm = []
for i in range(len(f) - 1):
    for k in range(-4, 4):
        a, b = phase[i] + 180 - 360 * k, phase[i + 1] + 180 - 360 * k
        if a * b < 0:
            gm.append(-(mag[i] + (mag[i + 1] - mag[i]) * a / (a - b)))
down = np.nonzero((mag[:-1] >= 0) & (mag[1:] < 0))[0][0]
pm = 180 + phase[down] + (phase[down + 1] - phase[down]) * mag[down] / (mag[down] - mag[down + 1])
print('%.2f %.1f' % (min(gm), ((pm + 180) % 360) - 180))
)";

struct Margins {
  double gain_db = 0, phase_deg = 0;
};

// X moving at F1000 (friction kinetic throughout) with a sequence of 2^12
// - 1 bits at its speed command (75,000 counts: 30 % of current, 10 r/min at
// the default VGN1, a third of that at three times VGN1), each bit held one drive cycle
// (2 ticks), sampled every tick (9,000 Hz, two samples a bit): 12 periods of
// 8,190 records. Sampled once a drive cycle (4,500 Hz) the speed feedback's
// content above 2,250 Hz folds into the band and the estimate of the same
// loop comes out 2.4 dB low.
Margins MeasureMargins(double gain_factor, int fhz1, int fhz2) {
  kyrtest::TempDir dir;
  ncsim::Model model(ncsimtest::DemoInTicks(), dir / "fs");
  SetServo(model, 5, static_cast<int>(150 * gain_factor));
  SetServo(model, 38, fhz1);
  SetServo(model, 46, fhz2);
  for (const auto& [reg, value] : std::vector<std::pair<int, int>>{
           {drv::kGainLow, 75000 & 0xFFFF}, {drv::kGainHigh, 75000 >> 16}, {drv::kLength, 12}, {drv::kInitial, 1},
           {drv::kHold, 0}, {drv::kPoint, drv::kSpeedCommandPoint}})
    EXPECT_TRUE(WriteRegister(model, 1, reg, value)) << reg;
  // 3 channels x 8,190 x 12 records.
  constexpr std::int64_t kPeriod = 1;
  SampleX(
      model, {smp::kInjected, smp::kSpeedCommand, smp::kSpeedFeedback}, 288,
      [](std::uint64_t tick) { return 1000.0 / 60 * tick * ncsim::kTickSeconds; }, kPeriod);
  const auto records = 4095 * static_cast<std::int64_t>(ncsim::kDriveCycleTicks) / kPeriod;
  const auto r = kyrtest::RunPython(kMarginScript,
                                    {(dir / "fs/M01/LOG/NCSAMP.BIN").string(), std::to_string(records)});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  Margins m;
  EXPECT_EQ(std::sscanf(r.output.c_str(), "%lf %lf", &m.gain_db, &m.phase_deg), 2) << r.output;
  return m;
}

// At the default gains 6 dB and 45 degrees at least; at three times VGN1
// with notches on both modes still 3 dB. The model's margins beside each.
TEST(VelocityLoop, MarginsEstimatedFromAnMSequenceRun) {
  KYR_REQUIRE_PYTHON("numpy");
  const auto standard = MeasureMargins(1, 0, 0);  // measured 7.9 dB, 71 degrees
  EXPECT_GE(standard.gain_db, 6.0);
  EXPECT_GE(standard.phase_deg, 45.0);
  const auto notched = MeasureMargins(3, 620, 1450);  // measured 6.5 dB
  EXPECT_GE(notched.gain_db, 3.0);
  std::printf("default: %.2f dB, %.1f degrees; 3 x VGN1 with notches at 620 and 1,450 Hz: %.2f dB, %.1f degrees\n",
              standard.gain_db, standard.phase_deg, notched.gain_db, notched.phase_deg);
}

// The inertia the drive is told (JL, % of the motor's) is the one a least
// squares fit of torque on acceleration, friction and speed finds in a
// back-and-forth run: within 2 %.
TEST(VelocityLoop, LoadInertiaEstimateFindsTheDescriptionsJl) {
  KYR_REQUIRE_PYTHON("numpy", "scipy");
  kyrtest::TempDir dir;
  const auto description = ncsimtest::DemoInTicks();
  ncsim::Model model(description, dir / "fs");
  // 5 mm out and back at 2 Hz: up to 380 r/min and 500 rad/s^2.
  const double omega = 2 * 3.14159265358979 * 2;
  SampleX(model, {smp::kSpeedFeedback, smp::kCurrentFeedback}, 18, [&](std::uint64_t tick) {
    return 5 * (1 - std::cos(omega * static_cast<double>(tick) * ncsim::kTickSeconds));
  });
  double motor_inertia = 0, rated_torque = 0;
  model.WithMotion([&](ncsim::Motion& m) {
    motor_inertia = m.axis(0).mechanics().motor_inertia, rated_torque = m.axis(0).mechanics().rated_torque;
  });
  const auto r = kyrtest::RunPython(R"(
import sys, struct, numpy as np
from scipy import signal
raw = open(sys.argv[1], 'rb').read()
channels, = struct.unpack_from('<H', raw, 82)
d = np.frombuffer(raw[1250:], dtype='<i8').reshape(-1, channels) / np.array([100.0, 1.0])  # r/min, %
jm, rated = float(sys.argv[2]), float(sys.argv[3])
b, a = signal.butter(2, 40, fs=9000.0)
w = signal.filtfilt(b, a, d[:, 0] * 2 * np.pi / 60)           # rad/s
torque = signal.filtfilt(b, a, d[:, 1]) / 100 * rated       # N m
alpha = np.gradient(w, 1 / 9000.0)
moving = np.abs(w) > 2.0
A = np.column_stack([alpha, np.sign(w), w])[moving]
x, *_ = np.linalg.lstsq(A, torque[moving], rcond=None)
print('%.2f' % (100 * x[0] / jm))
)",
                                    {(dir / "fs/M01/LOG/NCSAMP.BIN").string(), std::to_string(motor_inertia),
                                     std::to_string(rated_torque)});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const double jl = std::stod(r.output);
  EXPECT_NEAR(jl, 300, 300 * 0.02) << r.output;  // SV037 of X; measured 298.1
  std::printf("estimated JL %.2f %%\n", jl);
}

}  // namespace
