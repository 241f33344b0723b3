#pragma once
// What the load inertia estimate's tests share: the demo machine in the
// test process (Y turning counter-clockwise, two PLC axes after it, P2 a
// rotary one), file statistics records made by hand, and sample matrices
// of a motion whose torque follows the fit's model exactly at the rows the
// decimation keeps.

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ServoLink/Matrix.h"
#include "atsif/atsif.h"
#include "ncs_inertia.h"
#include "sampling_fixture.h"

namespace inertiatest {

inline constexpr double kTwoPi = 6.283185307179586;

struct Channel {
  std::int16_t system, axis, code;
  const char* unit;
};

// The record as the plug-in prepares it: period, and per channel its
// system, axis, data code and unit text.
inline AtsifSmpFileStat Stat(double period, std::initializer_list<Channel> channels) {
  AtsifSmpFileStat stat{};
  stat.dPeriod = period;
  int c = 0;
  for (const Channel& ch : channels) {
    stat.anSystem[c] = ch.system, stat.anAxis[c] = ch.axis, stat.anCode[c] = ch.code;
    std::snprintf(stat.aszUnit[c], sizeof stat.aszUnit[c], "%s", ch.unit);
    ++c;
  }
  return stat;
}

// The motor's speed (rad/s) and torque (N m) at the fit's rows: torque[k]
// = J (w[k+1] - w[k]) / dt + C sign(w[k]) + O + D w[k]; the last torque is
// never used.
struct SyntheticMotion {
  std::vector<double> speed, torque;
};
inline SyntheticMotion MotionOf(std::vector<double> speed, double dt, const ncsmpx::InertiaFit& f) {
  SyntheticMotion m;
  m.speed = std::move(speed);
  const int rows = static_cast<int>(m.speed.size());
  for (int k = 0; k < rows; ++k) {
    const double w = m.speed[k];
    const double a = k + 1 < rows ? (m.speed[k + 1] - w) / dt : 0;
    m.torque.push_back(f.inertia * a + f.coulomb * (w > 0 ? 1 : w < 0 ? -1 : 0) + f.offset + f.viscous * w);
  }
  return m;
}
// Two sines that turn either way, `rows` of them.
inline SyntheticMotion MakeMotion(int rows, double dt, const ncsmpx::InertiaFit& f) {
  std::vector<double> speed;
  for (int k = 0; k < rows; ++k) speed.push_back(40 * std::sin(kTwoPi * k / 50) + 15 * std::sin(kTwoPi * k / 17 + 0.3) + 2);
  return MotionOf(std::move(speed), dt, f);
}

// The motion sampled every `step`-th row, `pairs` times side by side
// (velocity column 2p + 1, current 2p + 2): the velocity in r/min times
// `per_rpm` (the channel's unit), the current in percent of `full_torque`.
// The rows between hold values far off the motion, which only a wrong
// decimation takes.
inline CMatrix Samples(const SyntheticMotion& m, int step, double per_rpm, double full_torque, int pairs = 1) {
  const int rows = step * (static_cast<int>(m.speed.size()) - 1) + 1;
  CMatrix samples(rows, 2 * pairs);
  for (int r = 0; r < rows; ++r) {
    const bool kept = r % step == 0;
    const std::size_t k = static_cast<std::size_t>(r / step);
    for (int p = 0; p < pairs; ++p) {
      samples[r][2 * p] = kept ? m.speed[k] * 60 / kTwoPi * per_rpm : 5000.0 * (r % 2 ? 1 : -1);
      samples[r][2 * p + 1] = kept ? m.torque[k] / full_torque * 100 : 250.0 * (r % 3 - 1);
    }
  }
  return samples;
}

inline double Relative(double got, double want) { return std::abs(got - want) / std::abs(want); }

// The demo machine, with a counter-clockwise Y, a linear PLC axis P1 and a
// rotary PLC axis P2 (both with X's drive and mechanics); with
// `long_names` B is linear and X, Y, Z and B show display names of 31
// characters.
inline ncsim::MachineDescription InertiaMachine(bool long_names) {
  ncsim::MachineDescription m = atsiftest::Machine("zk5-demo.ini");
  auto& axes = m.systems.at(0).axes;
  axes.at(1).identity.counter_clockwise = 1;
  ncsim::AxisDescription plc = axes.at(0);
  plc.name = "P1";
  m.plc_axes.push_back(plc);
  plc.name = "P2";
  plc.identity.axis_type = "1";
  m.plc_axes.push_back(plc);
  if (long_names) {
    const char* names[] = {"AXIS-X-OF-THE-DEMO-MACHINE-0001", "AXIS-Y-OF-THE-DEMO-MACHINE-0002",
                           "AXIS-Z-OF-THE-DEMO-MACHINE-0003"};
    for (std::size_t a = 0; a < 3; ++a) axes.at(a).identity.display_name = names[a];
    auto& b = m.systems.at(1).axes.at(0);
    b.identity.axis_type = "0";
    b.identity.display_name = "AXIS-B-OF-THE-DEMO-MACHINE-0004";
  }
  return m;
}

// The NC on the test's clock, the NC data sampling file opened on it.
class InertiaFixture : public atsiftest::SamplingFixture {
 protected:
  ncsim::MachineDescription Description() override { return InertiaMachine(long_names_); }
  void SetUp() override {
    SamplingFixture::SetUp();
    if (HasFatalFailure()) return;
    file_ = OpenPlugin("NCDataSampling");
  }
  // 100 % current as the axis's drive tells it: stall current x torque constant.
  double FullTorque(std::int16_t system, std::int16_t axis) {
    double stall = 0, kt = 0;
    EXPECT_EQ(atsifGetSVDrvInfo(file_, system, axis, 9, &stall, kAtsifOutDouble), 0);
    EXPECT_EQ(atsifGetSVDrvInfo(file_, system, axis, 10, &kt, kAtsifOutDouble), 0);
    return stall * kt;
  }
  std::string Log() const { return kyrtest::ReadText(log_); }

  bool long_names_ = false;
  ATS_HANDLE file_ = 0;
};

}  // namespace inertiatest
