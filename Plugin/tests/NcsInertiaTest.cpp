#include <cmath>
#include <cstdio>
#include "ServoLink/Matrix.h"
#include "ncs_inertia.h"
#include "ncsim/motion.h"
#include "sampling_fixture.h"

namespace {
class Inertia : public atsiftest::SamplingFixture {
 protected:
  std::vector<ncsim::AxisSignals> ticks_;
  ncsim::MachineDescription Description() override { return atsiftest::Machine("zk5-demo.ini"); }
};

TEST_F(Inertia, Experiment) {
  if (std::getenv("VGN")) model_->SetItem(ncsim::ItemKey{40, 4, 0, 1}, ncsim::ItemValue::Integer(2, std::atoi(std::getenv("VGN"))));
  if (std::getenv("E")) Cycle(std::atoi(std::getenv("E")));
  const ATS_HANDLE h = OpenPlugin("NCDataSampling");
  AtsifSmpConfigMes c{};
  c.anSystem[0] = c.anSystem[1] = 1;
  c.anAxis[0] = c.anAxis[1] = 1;
  c.anRozCode[0] = std::getenv("V") ? std::atoi(std::getenv("V")) : 10, c.anRozCode[1] = std::getenv("C") ? std::atoi(std::getenv("C")) : 11;
  c.nCount = 2, c.nTime = 4, c.nInterval = std::getenv("I") ? std::atoi(std::getenv("I")) : 1; c.nPeriodCode = std::getenv("P") ? std::atoi(std::getenv("P")) : 0;
  ASSERT_EQ(atsifSetSmpConfigForMesEx(h, &c), 0) << kyrtest::ReadText(log_);
  if (std::getenv("PH")) model_->Advance(std::atoi(std::getenv("PH")));
  ASSERT_EQ(atsifSmpManualStart(h), 0) << kyrtest::ReadText(log_);
  const double f = std::getenv("F") ? std::atof(std::getenv("F")) : 2.0;
  const double amp = std::getenv("A") ? std::atof(std::getenv("A")) : 5.0;
  const int ticks = 27000;
  double x0 = 0;
  model_->WithMotion([&](ncsim::Motion& m) { x0 = m.axis(0).target(); });
  for (int t = 0; t < ticks; ++t) {
    model_->WithMotion([&](ncsim::Motion& m) {
      m.axis(0).SetPositionCommand(x0 + amp * std::sin(2 * M_PI * f * t * ncsim::kTickSeconds));
    });
    model_->Advance(1);
    model_->WithMotion([&](ncsim::Motion& m) { ticks_.push_back(m.axis(0).signals()); });
  }
  if (FILE* out = std::fopen("/tmp/inertia_exp/ticks.txt", "w")) {
    for (auto& s : ticks_) std::fprintf(out, "%.17g %.17g %.17g %.17g\n", s.speed_feedback, s.current_feedback, s.torque_command, s.speed_command);
    std::fclose(out);
  }
  ASSERT_EQ(atsifSmpManualEnd(h), 0);
  std::int32_t file = -1;
  ASSERT_EQ(atsifOpenSmpFile(h, &file), 0);
  std::vector<std::array<double, 2>> rows;
  for (;;) {
    double v[8] = {};
    std::int32_t count = 0;
    ASSERT_EQ(atsifReadSmpFileDouble(h, file, v, 8, &count), 0);
    if (count <= 0) break;
    rows.push_back({v[0], v[1]});
  }
  atsifCloseSmpFile(h, file);
  AtsifSmpFileStat stat{};
  ASSERT_EQ(atsifStatSmpFile(h, 0, &stat), 0);
  printf("rows %zu period %g units %s %s\n", rows.size(), stat.dPeriod, stat.aszUnit[0], stat.aszUnit[1]);
  double maxv = 0, maxc = 0;
  for (auto& r : rows) maxv = std::max(maxv, std::abs(r[0])), maxc = std::max(maxc, std::abs(r[1]));
  printf("max v %g max c %g\n", maxv, maxc);
  double is = 0, kt = 0, jm = 0;
  atsifGetSVDrvInfo(h, 1, 1, 9, &is, kAtsifOutDouble);
  atsifGetSVDrvInfo(h, 1, 1, 10, &kt, kAtsifOutDouble);
  atsifGetSVDrvInfo(h, 1, 1, 11, &jm, kAtsifOutDouble);
  std::int32_t pit = 0, pc1 = 0, pc2 = 0;
  atsifGetUnitCnvParam(h, 1, 1, 7, &pit);
  atsifGetUnitCnvParam(h, 1, 1, 5, &pc1);
  atsifGetUnitCnvParam(h, 1, 1, 6, &pc2);
  char name[64] = {};
  atsifGetDispAxNameFromSysAx(h, 1, 1, name);
  std::int32_t sp = 0, plc = 0;
  atsifGetSPInfo(h, 0, 7, &sp, kAtsifOutLong);
  atsifGetPLCInfo(h, 0, 1, &plc, kAtsifOutLong);
  printf("Is %g Kt %g Jm %g pit %d pc1 %d pc2 %d name '%s' sp %d plc %d\n", is, kt, jm, pit, pc1, pc2, name, sp, plc);
  if (FILE* out = std::fopen("/tmp/inertia_exp/rows.txt", "w")) {
    for (auto& r : rows) std::fprintf(out, "%.17g %.17g\n", r[0], r[1]);
    std::fclose(out);
  }
  CMatrix samples(static_cast<int>(rows.size()), 2);
  for (std::size_t r = 0; r < rows.size(); ++r) samples[r][0] = rows[r][0], samples[r][1] = rows[r][1] / 100;
  stat.anCode[0] = 10, stat.anCode[1] = 11;
  std::snprintf(stat.aszUnit[0], 32, "r/min");
  std::snprintf(stat.aszUnit[1], 32, "%%");
  char line[256] = {};
  ncsmpx::InertiaLine(h, stat, 2, samples, line, sizeof line);
  printf("line: %s", line);
  ncsmpx::InertiaTarget t{1, 1, 1, 2, -1};
  auto e = ncsmpx::EstimateInertia(h, stat, samples, t);
  printf("code %d J %g C %g O %g D %g ratio %g\n", e.code, e.fit.inertia, e.fit.coulomb, e.fit.offset, e.fit.viscous, e.fit.inertia / jm * 100);
}
}  // namespace
