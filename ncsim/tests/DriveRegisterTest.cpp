// Drive registers through the NC items (echo, read, the "no echo" fault) and
// an M-sequence run on X whose sampling file python3-scipy turns into a
// transfer estimate with the machine's resonances.

#include <gtest/gtest.h>

#include <cstring>

#include "demo_machine.h"
#include "drive_access.h"
#include "ncsim/model.h"
#include "ncsim/motion.h"
#include "testsupport/test_support.h"

namespace {

namespace smp = ncsim::sampling;
namespace drv = ncsim::drive;

using ncsimtest::DemoInTicks;

using ncsimtest::ReadRegister;
using ncsimtest::SetDrive;
using ncsimtest::WriteRegister;

TEST(DriveRegisters, WriteIsEchoedReadAnswersAndANoEchoDriveStaysSilent) {
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  EXPECT_EQ(model.Item({59, 209, 0, 1})->integer, 0);  // the conversion number comes 100 ms after power-on
  EXPECT_EQ(model.Item({59, 246, 0, 1})->integer | model.Item({59, 247, 0, 1})->integer << 16, 4194304);
  EXPECT_TRUE(WriteRegister(model, 2, drv::kLength, 12));
  EXPECT_EQ(ReadRegister(model, 2, drv::kLength), 12);
  EXPECT_EQ(ReadRegister(model, 1, drv::kLength), 0);  // registers are per axis
  SetDrive(model, drv::kNoEcho, 2, 1);
  EXPECT_FALSE(WriteRegister(model, 2, drv::kInitial, 5));
  SetDrive(model, drv::kNoEcho, 2, 0);
  EXPECT_TRUE(WriteRegister(model, 2, drv::kInitial, 5));
  model.Advance(900 - model.ticks() - 1);
  EXPECT_EQ(model.Item({59, 209, 0, 1})->integer, 0) << "one tick before 100 ms";
  model.Advance(1);
  // 65,536 x 0.01: the engine's x * 655 / 65,536 turns 0.01 % into %.
  EXPECT_EQ(model.Item({59, 209, 0, 1})->integer, 655);
  model.SetItem({40, 17, 0, 1}, ncsim::ItemValue::Integer(2, 5));  // SV018 PIT 5 mm: no position in it
  model.Advance(1);
  EXPECT_EQ(model.Item({59, 209, 0, 1})->integer, 655);
}

// The drive information the engine's drive table reads, through the 81-85
// exchange: 16-bit registers, 32-bit pairs low half first, floats in pairs.
TEST(DriveRegisters, DriveInformationReadsThroughTheExchange) {
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  struct Case { int reg; std::int64_t value; const char* what; };
  const Case kCases[] = {
      {4096, 1152, "drive cycle: 256 / 1152 = 2/9 ms"},
      {4098, 0, "speed time exponent"},
      {4105, 27, "speed scale"},
      {4100, 0x0000, "encoder pulses 2^22, low half"},
      {4101, 0x0040, "encoder pulses, high half"},
      {4102, 0x4240, "speed resolution 1,000,000, low half"},
      {4103, 0x000F, "speed resolution, high half"},
      {4108, 0, "lowest generation time exponent"},
      {4109, 8, "highest generation time exponent"},
      {4110, 5, "lowest register number"},
      {4111, 16, "highest register number"},
      {4144, 3000, "information kind 15"},
      {4149, 8, "information kind 19"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ReadRegister(model, 1, c.reg), c.value) << c.reg << " " << c.what;
  // The float pairs (information kinds 8, 10, 12, 13, 9, 14). The motor's
  // rating agrees with the demo's mechanics (6 N m rated, 1.2e-3 kg m^2):
  // stall current 4 A times the torque constant 1.5 N m/A is the rated
  // torque, the motor inertia 12 kg cm^2.
  struct FloatCase { int low; float value; };
  const FloatCase kFloats[] = {{4128, 4.0f}, {4130, 12.0f}, {4132, 0.85f}, {4134, 3.2f}, {4136, 1.5f}, {4138, 0.05f}};
  for (const auto& c : kFloats) {
    const auto bits = static_cast<std::uint32_t>(ReadRegister(model, 2, c.low) | (ReadRegister(model, 2, c.low + 1) << 16));
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    EXPECT_EQ(v, c.value) << c.low;
  }
  // Command 513 answers two registers at once: the second in item 85.
  SetDrive(model, drv::kWord, 1, std::int64_t{4110} << 16);
  SetDrive(model, drv::kSecondWord, 1, std::int64_t{4111} << 16);
  SetDrive(model, drv::kCommand, 1, drv::kRead);
  model.Advance(1);
  EXPECT_EQ(ncsimtest::DriveItem(model, drv::kEcho, 1), (std::int64_t{4110} << 16) | 5);
  EXPECT_EQ(ncsimtest::DriveItem(model, drv::kSecondEcho, 1), (std::int64_t{4111} << 16) | 16);
}

// The conversion number of a PLC axis is at its own row, by PLC axis number.
TEST(DriveRegisters, ConversionNumberOfAPlcAxis) {
  kyrtest::TempDir dir;
  auto d = DemoInTicks();
  ncsim::AxisDescription plc = d.systems.at(0).axes.at(0);
  plc.name = "P1";
  d.plc_axes.push_back(plc);
  std::int32_t part_axes = 0;
  for (const auto& system : d.systems) part_axes += static_cast<std::int32_t>(system.axes.size());
  ncsim::Model model(std::move(d), dir / "fs");
  model.Advance(900);
  const auto serial = model.Item({59, 209, 0, part_axes + 1});
  ASSERT_TRUE(serial.has_value());
  ASSERT_TRUE(model.Item({60, 209, 0, 1}).has_value());
  EXPECT_GE(model.Item({60, 209, 0, 1})->integer, 100);
  EXPECT_EQ(model.Item({60, 209, 0, 1})->integer, serial->integer);
  EXPECT_FALSE(model.Item({59, 10, 0, 1}).has_value()) << "the old row is gone";
}

TEST(DriveRegisters, MSequenceRunOnXShowsTheResonancesInItsSamplingFile) {
  KYR_REQUIRE_PYTHON("numpy", "scipy");
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  // 2^14 - 1 bits, each held one drive cycle (2 ticks), 20 % on the torque
  // command; sampled every tick over the whole sequence (32,768 records).
  for (const auto& [reg, value] : std::vector<std::pair<int, int>>{
           {drv::kGainLow, 2000}, {drv::kGainHigh, 0}, {drv::kLength, 14}, {drv::kInitial, 1}, {drv::kHold, 0},
           {drv::kPoint, 3}})
    ASSERT_TRUE(WriteRegister(model, 1, reg, value)) << reg;
  auto set = [&](int item, std::int64_t v, int k = 0) {
    model.SetItem({smp::kSection, smp::Subsection(item, k), 0, 0}, ncsim::ItemValue::Integer(3, v));
  };
  set(12, 0), set(13, 1), set(14, 2), set(20, 63), set(105, smp::kImmediate), set(22, smp::kImmediate);
  set(18, smp::Address(smp::kTorqueCommand, 1), 0);
  set(18, smp::Address(smp::kSpeedFeedback, 1), 1);
  // X feeds at F1000 through the run, so that friction is kinetic.
  auto feed = [&](int ticks) {
    for (int t = 0; t < ticks; ++t) {
      model.WithMotion([](ncsim::Motion& m) { m.axis(0).SetPositionCommand(m.axis(0).target() + 1000.0 / 540000); });
      model.Advance(1);
    }
  };
  feed(9000);
  set(12, 1);
  feed(32 * 1024 + 10);
  ASSERT_EQ(model.Item({smp::kSection, smp::Subsection(110), 0, 0})->integer, smp::kFinished);
  const auto r = kyrtest::RunPython(R"(
import sys, struct, numpy as np
from scipy import signal
raw = open(sys.argv[1], 'rb').read()
channels, = struct.unpack_from('<H', raw, 82)
d = np.frombuffer(raw[1250:], dtype='<i8').reshape(-1, channels) / 100.0
f, pxy = signal.csd(d[:, 0], d[:, 1], fs=9000.0, nperseg=4096)
f, pxx = signal.welch(d[:, 0], fs=9000.0, nperseg=4096)
band = (f > 300) & (f < 2500)
fb, hb = f[band], np.log(np.abs(pxy / pxx)[band])
peaks, props = signal.find_peaks(hb, prominence=0.5)
best = peaks[np.argsort(-props['prominences'])[:2]]
print(' '.join('%.1f' % fb[i] for i in sorted(best)))
)",
                                    {(dir / "fs/M01/LOG/NCSAMP.BIN").string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  double low = 0, high = 0;
  ASSERT_EQ(std::sscanf(r.output.c_str(), "%lf %lf", &low, &high), 2) << r.output;
  EXPECT_NEAR(low, 620, 620 * 0.03) << r.output;
  EXPECT_NEAR(high, 1450, 1450 * 0.03) << r.output;
}

// A generation B drive takes the engine's command words through the
// sampling section's items 68 and 70 and hands its signals in its own byte
// order; the register exchange of generation D gets no answer from it.
TEST(DriveRegisters, GenerationBTakesItsCommandWordsAndHandsItsSamplesInItsByteOrder) {
  KYR_REQUIRE_PYTHON("numpy");
  kyrtest::TempDir dir;
  auto description = DemoInTicks();
  description.systems[0].axes[0].mechanics["DriveGeneration"] = 2;
  ncsim::Model model(description, dir / "fs");
  EXPECT_EQ(model.Item({200, 221, 0, 1})->integer, 2);  // item 86, the drive generation
  EXPECT_EQ(model.Item({200, 221, 0, 2})->integer, 0);
  EXPECT_FALSE(WriteRegister(model, 1, drv::kLength, 11));
  EXPECT_TRUE(WriteRegister(model, 2, drv::kLength, 11));
  auto set = [&](int item, std::int64_t v, int k = 0, int system = 0, int axis = 0) {
    model.SetItem({smp::kSection, smp::Subsection(item, k), system, axis}, ncsim::ItemValue::Integer(3, v));
  };
  set(68, (2000 + 1) | 0x630000, 0, 1, 1);  // gain 20 %
  set(68, (2 + 1) | 0x640000, 0, 1, 1);     // at the torque command
  set(70, 1, 0, 1, 1), set(71, 272, 0, 1, 1);
  set(12, 0), set(13, 1), set(14, 8), set(20, 31), set(105, smp::kImmediate), set(22, smp::kImmediate);
  for (int i = 0; i < 8; ++i) set(18, 1 | (i << 16), i);
  set(12, 1);
  model.Advance(4200);
  ASSERT_EQ(model.Item({smp::kSection, smp::Subsection(110), 0, 0})->integer, smp::kFinished);
  const auto r = kyrtest::RunPython(R"(
import sys, numpy as np
raw = np.frombuffer(open(sys.argv[1], 'rb').read()[1250:], dtype='<u1').reshape(-1, 8, 8)
# The engine's decoder: bytes 3, 0, 1, 2 of the low word make the value.
v = raw[:, :, [3, 0, 1, 2]].copy().view('<i4')[:, :, 0]
inj = v[:, 5]
print(v.shape[0], sorted(set(inj.tolist())), bool((inj[:-2047] == inj[2047:]).all()), int((inj[:2047] > 0).sum()),
      bool((raw[:, :, 4:] == 0).all()), bool(np.corrcoef(inj, v[:, 2])[0, 1] > 0.5))
)",
                                    {(dir / "fs/M01/LOG/NCSAMP.BIN").string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output, "4096 [-2000, 2000] True 1024 True True\n");
}

}  // namespace
