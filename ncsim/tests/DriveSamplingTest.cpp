// The drive's packed M-sequence samples: four 16-bit samples an item, the
// register sets' signal, shift and sign, the drive sampling word, the second
// axis's channels; numpy recomputes every sample, scipy finds the resonances.

#include <gtest/gtest.h>

#include <fstream>

#include "demo_machine.h"
#include "drive_access.h"
#include "ncsim/drive_sampling.h"
#include "ncsim/model.h"
#include "ncsim/motion.h"
#include "platform/numbers.h"
#include "testsupport/test_support.h"

namespace {

namespace smp = ncsim::sampling;
namespace drv = ncsim::drive;
namespace ds = ncsim::drivesampling;

using ncsimtest::SetSampling;
using ncsimtest::WriteRegister;

// The M-sequence on X's torque command and X's two register sets.
void ProgramDrive(ncsim::Model& model, int bits, int kind0, int shift0, int kind1, int shift1, bool negate1) {
  // The second set's sign register gets 0xFFFF, which is -1 in 16 bits, to negate and 1 to keep
  // the sign. The mask registers at offsets 2 and 10 and the first set's sign at offset 3 are left
  // as the drive has them. A failed ASSERT leaves this helper, not the test that called it.
  for (const auto& [reg, value] : std::vector<std::pair<int, int>>{{drv::kGainLow, 2000},
                                                                   {drv::kGainHigh, 0},
                                                                   {drv::kLength, bits},
                                                                   {drv::kInitial, 1},
                                                                   {drv::kHold, 0},
                                                                   {drv::kPoint, 3},
                                                                   {ds::kRegisterSet, kind0},
                                                                   {ds::kRegisterSet + 1, shift0},
                                                                   {ds::kRegisterSet + 8, kind1},
                                                                   {ds::kRegisterSet + 9, shift1},
                                                                   {ds::kRegisterSet + 11, negate1 ? 0xFFFF : 1}})
    ASSERT_TRUE(WriteRegister(model, 1, reg, value)) << reg;
}

// The engine's channel words of one axis: signal 0 in channels 0-1, signal 1 in 2-3.
std::vector<std::uint32_t> Words(int serial) {
  // One record holds eight samples of a signal in two channels of four. The base word asks for
  // samples 1 to 4 and the word 0x10000 higher for 5 to 8, the two halves that ds::Pack makes with
  // index 0 and 1.
  return {ds::kSignal0 + serial, ds::kSignal0 + 0x10000 + serial, ds::kSignal1 + serial,
          ds::kSignal1 + 0x10000 + serial};
}

// Runs one tick at a feed of 1,000 mm/min: over 60 s and 9,000 ticks a second that is 1000 /
// 540000 mm a tick. The step is added to the axis's own target, so repeated calls make one
// continuous move.
void Feed(ncsim::Model& model) {
  model.WithMotion([](ncsim::Motion& m) { m.axis(0).SetPositionCommand(m.axis(0).target() + 1000.0 / 540000); });
  model.Advance(1);
}

TEST(DriveSampling, PackedSamplesOfBothSignalsReadBackByNumpyAndTheSecondAxisWithoutItsWordIsEmpty) {
  KYR_REQUIRE_PYTHON("numpy");
  kyrtest::TempDir dir;
  ncsim::Model model(ncsimtest::DemoInTicks(), dir / "fs");
  ProgramDrive(model, 11, 0, 0, 101, 3, true);  // torque command; speed feedback / 8, negated
  SetSampling(model, 12, 0), SetSampling(model, 13, 1), SetSampling(model, 14, 8);
  // As the engine writes them: with the system of the axis (system 1).
  for (int k = 0; k < 4; ++k) SetSampling(model, 18, Words(1)[k], k, 1), SetSampling(model, 101, Words(2)[k], k, 1);
  // 2,048 items over 8 channels give 256 records; with 8 samples of a signal in each, that is
  // 2,048 samples a signal.
  SetSampling(model, 20, 1);           // 2,048 items: 256 records of 8 channels
  SetSampling(model, 39, 2);           // a sample every 2 drive cycles: every 4 ticks
  SetSampling(model, 69, 1, 0, 1, 1);  // X (system 1, axis 1) samples; Y does not
  SetSampling(model, 105, smp::kImmediate), SetSampling(model, 22, smp::kImmediate);
  // A tenth of a second of motion before the start, so that the samples don't begin at standstill.
  for (int t = 0; t < 900; ++t) Feed(model);
  const auto first = model.ticks();
  SetSampling(model, 12, 1);
  std::ofstream signals(dir / "signals.csv");
  // The run needs about 8,192 ticks; the limit of 12,000 ends the loop if sampling never finishes,
  // and the ASSERT after it then reports that.
  while (ncsimtest::SamplingItem(model, 110) != smp::kFinished && model.ticks() < first + 12000) {
    Feed(model);
    // Feed has already advanced the clock, so the signals now held belong to the tick before
    // ticks(). Without the -1 the script's choice of ticks by whole multiples of the period would
    // pick the wrong rows.
    const auto tick = static_cast<unsigned long long>(model.ticks() - 1);
    model.WithMotion([&](ncsim::Motion& m) {
      const auto& s = m.axis(0).signals();
      // 17 significant digits bring a double back exactly, so numpy rounds the same values as the
      // model did and the difference can be required to be 0.
      signals << platform::FormatC("%llu,%.17g,%.17g\n", tick, s.torque_command, s.speed_feedback);
    });
  }
  // Closed before Python starts, so that the buffered last lines are in the file.
  signals.close();
  ASSERT_EQ(ncsimtest::SamplingItem(model, 110), smp::kFinished);
  // The script redoes the drive's arithmetic in its order: hundredths, rounding, shift, clipping,
  // then negation in 16 bits. A speed of 500 r/min becomes 50,000, shifted by 3 it is 6,250, and
  // negated -6,250. The last printed value asks for a spread above 1,000 in the torque samples, so
  // that an all-zero recording can't pass.
  const auto r = kyrtest::RunPython(
      R"(
import sys, struct, numpy as np
raw = open(sys.argv[1], 'rb').read()
items, = struct.unpack_from('<i', raw, 56)
channels, = struct.unpack_from('<H', raw, 82)
period, = struct.unpack_from('<i', raw, 68)
rec = np.frombuffer(raw[1250:], dtype='<i2').reshape(-1, channels * 4)
got0, got1 = rec[:, 0:8].ravel(), rec[:, 8:16].ravel()
m = np.loadtxt(sys.argv[2], delimiter=',')
# The drive samples on the ticks that are whole multiples of its period.
m = m[(m[:, 0] >= int(sys.argv[3])) & (m[:, 0] % period == 0)][:got0.size]
tq = np.clip(np.rint(m[:, 1] * 100).astype(np.int64), -32768, 32767)
sp = np.clip(np.rint(m[:, 2] * 100).astype(np.int64) >> 3, -32768, 32767)
sp = ((-sp) & 0xFFFF).astype(np.uint16).view(np.int16)
print(items, channels, period, rec.shape[0], int(np.abs(got0 - tq).max()), int(np.abs(got1 - sp).max()),
      int(np.abs(rec[:, 16:]).max()), int(np.ptp(got0)) > 1000)
)",
      {(dir / "fs/M01/LOG/NCSAMP.BIN").string(), (dir / "signals.csv").string(), std::to_string(first)});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output, "2048 8 4 256 0 0 0 True\n");
  // 2,048 samples a signal, one every 4 ticks: the last comes 2,047 x 4
  // ticks after the first, which comes within 4 ticks of the start.
  EXPECT_GE(model.ticks() - first, 2047u * 4 + 1);
  EXPECT_LE(model.ticks() - first, 2047u * 4 + 4);
}

TEST(DriveSampling, MSequenceRunInThePackedFormatShowsTheResonances) {
  KYR_REQUIRE_PYTHON("numpy", "scipy");
  kyrtest::TempDir dir;
  ncsim::Model model(ncsimtest::DemoInTicks(), dir / "fs");
  // Neither shift nor negation, so the script gets both signals back by dividing by 100.
  ProgramDrive(model, 14, 0, 0, 101, 0, false);
  SetSampling(model, 12, 0), SetSampling(model, 13, 1), SetSampling(model, 14, 4);
  for (int k = 0; k < 4; ++k) SetSampling(model, 18, Words(1)[k], k);
  SetSampling(model, 20, 7);  // 8,192 items: 2,048 records, 16,384 samples a signal
  SetSampling(model, 39, 1), SetSampling(model, 69, 1, 0, 1, 1);
  SetSampling(model, 105, smp::kImmediate), SetSampling(model, 22, smp::kImmediate);
  // One second of excitation before the start, so that the transient of its onset has died down.
  for (int t = 0; t < 9000; ++t) Feed(model);
  SetSampling(model, 12, 1);
  const auto first = model.ticks();
  // A sample every drive cycle of 2 ticks: the last of 16,384 comes 16,383
  // cycles after the first.
  while (ncsimtest::SamplingItem(model, 110) != smp::kFinished && model.ticks() < first + 40000) Feed(model);
  ASSERT_EQ(ncsimtest::SamplingItem(model, 110), smp::kFinished);
  EXPECT_GE(model.ticks() - first, 16383u * 2 + 1);
  EXPECT_LE(model.ticks() - first, 16383u * 2 + 2);
  // The gain from torque to speed is the cross spectrum over the input's own spectrum. Segments of
  // 4,096 samples at 4,500 Hz resolve about 1.1 Hz. The band ends at 0.95 x 2,250 = 2,137.5 Hz,
  // below half the sample rate, and of the peaks in it the two most prominent are printed in
  // rising frequency.
  const auto r = kyrtest::RunPython(R"(
import sys, struct, numpy as np
from scipy import signal
raw = open(sys.argv[1], 'rb').read()
fs = 9000.0 / struct.unpack_from('<i', raw, 68)[0]  # the drive's sample rate
rec = np.frombuffer(raw[1250:], dtype='<i2').reshape(-1, 16)
u, y = rec[:, 0:8].ravel() / 100.0, rec[:, 8:16].ravel() / 100.0
f, pxy = signal.csd(u, y, fs=fs, nperseg=4096)
f, pxx = signal.welch(u, fs=fs, nperseg=4096)
band = (f > 300) & (f < min(2500, 0.95 * fs / 2))
fb, hb = f[band], np.log(np.abs(pxy / pxx)[band])
peaks, props = signal.find_peaks(hb, prominence=0.5)
best = peaks[np.argsort(-props['prominences'])[:2]]
print(u.size, '%.0f' % fs, ' '.join('%.1f' % fb[i] for i in sorted(best)))
)",
                                    {(dir / "fs/M01/LOG/NCSAMP.BIN").string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  unsigned samples = 0, rate = 0;
  double low = 0, high = 0;
  // With fewer than two peaks found the output has fewer than four numbers, and the test stops
  // here instead of comparing zeros.
  ASSERT_EQ(std::sscanf(r.output.c_str(), "%u %u %lf %lf", &samples, &rate, &low, &high), 4) << r.output;
  EXPECT_EQ(samples, 16384u);
  EXPECT_EQ(rate, 4500u) << "a sample every drive cycle";
  EXPECT_NEAR(low, 620, 620 * 0.03) << r.output;
  EXPECT_NEAR(high, 1450, 1450 * 0.03) << r.output;
}

TEST(DriveSampling, SampleKindsScaleAndWrapAsTheRegistersSay) {
  ncsim::AxisSignals v;
  v.speed_feedback = 500, v.torque_command = -12.345, v.position_feedback = 10.0;  // 10 mm: one turn at PIT 10
  std::map<int, std::uint16_t> r{{8208, 101}, {8209, 0}, {8210, 0xFFFF}, {8211, 1},
                                 {8216, 0},   {8217, 2}, {8218, 0xFFFF}, {8219, 0xFFFF}};
  EXPECT_EQ(ds::Sample(r, 0, v, 4194304, 10), 32767);  // 50,000 saturates
  // The shift rounds down: -1,235 / 4 is -308.75 and gives -309. A division that truncates would
  // give 308 after the negation.
  EXPECT_EQ(ds::Sample(r, 1, v, 4194304, 10), 309);    // -1,235 >> 2 = -309, negated
  // Position wraps where speed saturates: 2^22 >> 4 is 2^18, whose low 16 bits are 0, not 32,767.
  r[8208] = 201, r[8209] = 4;                          // 2^22 pulses >> 4 keep their low 16 bits
  EXPECT_EQ(ds::Sample(r, 0, v, 4194304, 10), 0);
  r[8210] = 0x00FF, r[8208] = 101, r[8209] = 9;  // 50,000 >> 9 = 97 = 0x61 under the mask
  EXPECT_EQ(ds::Sample(r, 0, v, 4194304, 10), 0x61);
  r[8208] = 77;  // no such signal
  EXPECT_EQ(ds::Sample(r, 0, v, 4194304, 10), 0);
  // The earliest sample sits in the lowest 16 bits, so in a little-endian file the samples follow
  // each other in time, as the scripts read them. Index 1 takes samples 5 to 8, and -1 keeps its
  // bit pattern 0xFFFF.
  EXPECT_EQ(ds::Pack({1, 2, 3, 4, 5, 6, 7, -1}, 0), 0x0004000300020001ull);
  EXPECT_EQ(ds::Pack({1, 2, 3, 4, 5, 6, 7, -1}, 1), 0xFFFF000700060005ull);
}

}  // namespace
