// Reading the NC's sampling file after a run on a ZK5 NC: every record as
// doubles against the raw file, as text, positioned on a record, the
// channels described, the values of a record counted, and the failures that
// must give the NC back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "atsif/atsif_adjust.h"
#include "atsif/atsif_sampling.h"
#include "internal.h"
#include "sampling_fixture.h"
#include "unit_conversion.h"
#include "ncsim/motion.h"

namespace {

using atsiftest::kSampling;

// The demo machine, whose axes move as commanded.
class SmpFile : public atsiftest::SamplingFixture {
 protected:
  ncsim::MachineDescription Description() override { return atsiftest::Machine("zk5-demo.ini"); }

  // X's speed feedback and speed command (ROZ 7, 9) sampled by hand while X
  // feeds for `ticks`.
  ATS_HANDLE SampleX(std::uint64_t ticks) {
    const ATS_HANDLE h = OpenPlugin("NCDataSampling");
    AtsifSmpConfigMes c{};
    c.anSystem[0] = c.anSystem[1] = 1;
    c.anAxis[0] = c.anAxis[1] = 1;
    c.anRozCode[0] = 7, c.anRozCode[1] = 9;
    c.nCount = 2, c.nTime = 2, c.nInterval = 1;
    EXPECT_EQ(atsifSetSmpConfigForMesEx(h, &c), 0) << kyrtest::ReadText(log_);
    std::int32_t immediate = 0;
    EXPECT_EQ(atsif::CallNcOpSetData(h, 105, 0, 0, 0, &immediate), 0);
    EXPECT_EQ(atsifSmpManualStart(h), 0) << kyrtest::ReadText(log_);
    for (std::uint64_t t = 0; t < ticks; ++t) {
      model_->WithMotion([](ncsim::Motion& m) {
        auto& x = m.axis(0);
        x.SetPositionCommand(x.target() + 1000.0 / 60 * ncsim::kTickSeconds);
      });
      model_->Advance(1);
    }
    EXPECT_EQ(atsifSmpManualEnd(h), 0) << kyrtest::ReadText(log_);
    return h;
  }
  std::vector<std::uint8_t> RawFile() const {
    std::ifstream in(dir_.path() / "fs" / "M01" / "LOG" / "NCSAMP.BIN", std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static std::int64_t Item(const std::vector<std::uint8_t>& raw, std::size_t index) {
    std::int64_t v = 0;
    std::memcpy(&v, raw.data() + 1250 + 8 * index, 8);
    return v;
  }
  std::vector<std::vector<double>> ReadAll(ATS_HANDLE h, std::int32_t file) {
    std::vector<std::vector<double>> records;
    for (;;) {
      double v[8] = {};
      std::int32_t count = -1;
      EXPECT_EQ(atsifReadSmpFileDouble(h, file, v, 8, &count), 0) << kyrtest::ReadText(log_);
      if (count <= 0) break;
      records.emplace_back(v, v + count);
    }
    return records;
  }
  // The handle's sampling file opened and its first record read.
  void OpenAndReadOne(ATS_HANDLE h, std::int32_t* file) {
    ASSERT_EQ(atsifOpenSmpFile(h, file), 0) << kyrtest::ReadText(log_);
    double v[8] = {};
    std::int32_t count = 0;
    ASSERT_EQ(atsifReadSmpFileDouble(h, *file, v, 8, &count), 0);
    ASSERT_EQ(count, 2);
  }
  // The channels of `c` set up, sampled at once when the run is started.
  void SetUpChannels(ATS_HANDLE h, AtsifSmpConfigMes& c) {
    ASSERT_EQ(atsifCheckNcsSmpDataEx(h, &c), 0);
    ASSERT_EQ(atsifSetSmpConfigForMesEx(h, &c), 0) << kyrtest::ReadText(log_);
    std::int32_t immediate = 0;
    ASSERT_EQ(atsif::CallNcOpSetData(h, 105, 0, 0, 0, &immediate), 0);
  }
  // A run ended by hand: its file's records.
  std::vector<std::vector<double>> EndAndReadAll(ATS_HANDLE h) {
    EXPECT_EQ(atsifSmpManualEnd(h), 0);
    std::int32_t file = -1;
    EXPECT_EQ(atsifOpenSmpFile(h, &file), 0) << kyrtest::ReadText(log_);
    if (file < 0) return {};
    auto records = ReadAll(h, file);
    atsifCloseSmpFile(h, file);
    return records;
  }
  // The record period in ticks: the file's header word at 68 (0 without one).
  std::uint32_t RecordStride() const {
    const std::vector<std::uint8_t> raw = RawFile();
    std::uint32_t stride = 0;
    if (raw.size() > 72u) std::memcpy(&stride, raw.data() + 68, 4);
    return stride;
  }
  // The first tick below `starts` from which records `from` to `from` + 9
  // match the ticks a record period apart (`matches` of a record and its
  // tick; ticks from 0 to `ticks` - 1).
  static std::optional<std::size_t> FirstTick(std::size_t starts, std::size_t ticks, std::uint32_t stride,
                                               std::size_t from,
                                               const std::function<bool(std::size_t, std::size_t)>& matches) {
    for (std::size_t t0 = 0; t0 < starts; ++t0) {
      bool all = true;
      for (std::size_t k = from; k < from + 10 && all; ++k) {
        const std::size_t t = t0 + stride * k;
        all = t < ticks && matches(k, t);
      }
      if (all) return t0;
    }
    return std::nullopt;
  }
};

TEST_F(SmpFile, EveryRecordAsDoublesFromTheRawFile) {
  const ATS_HANDLE h = SampleX(9000);
  const std::vector<std::uint8_t> raw = RawFile();
  ASSERT_GT(raw.size(), 1250u);
  const std::size_t records = (raw.size() - 1250) / 16;
  std::int32_t file = -1;
  ASSERT_EQ(atsifOpenSmpFile(h, &file), 0) << kyrtest::ReadText(log_);
  const auto read = ReadAll(h, file);
  EXPECT_EQ(atsifCloseSmpFile(h, file), 0);
  ASSERT_EQ(read.size(), records);
  // Both speeds in 0.01 r/min in the low word of their items.
  auto low = [](std::int64_t item) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(item)); };
  for (std::size_t r = 0; r < records; ++r) {
    ASSERT_EQ(read[r].size(), 2u);
    EXPECT_EQ(read[r][0], low(Item(raw, 2 * r)) / 100.0) << r;
    EXPECT_EQ(read[r][1], low(Item(raw, 2 * r + 1)) / 100.0) << r;
  }
  // X has reached its feed: F1000 at 10 mm a turn is 100 r/min.
  EXPECT_NEAR(read.back()[0], 100, 3);
}

// The conversions of X's torque command and current feedback (NC codes 0,
// 1: left as the NC gives them, in %), speed command and feedback (16,
// 17: r/min), position command, feedback and droop (32, 33, 34: m, the
// unit letter C) against the simulated signals of the sampled ticks, within
// 0.1 % (and half the NC's step). Codes 17 and 33 take different drive
// selectors, so they are sampled in two runs.
TEST_F(SmpFile, ConversionsMatchTheSimulatedSignals) {
  struct Signal {
    std::int32_t roz;
    double (*of)(const ncsim::AxisSignals&);
    double step;  // the NC's resolution in the converted unit
  };
  const std::vector<std::vector<Signal>> runs = {
      {{12, [](const ncsim::AxisSignals& v) { return v.torque_command; }, 1},
       {11, [](const ncsim::AxisSignals& v) { return v.current_feedback; }, 1},
       {9, [](const ncsim::AxisSignals& v) { return v.speed_command; }, 0.01},
       {7, [](const ncsim::AxisSignals& v) { return v.speed_feedback; }, 0.01},
       {2, [](const ncsim::AxisSignals& v) { return v.position_command / 1000; }, 5e-8},
       {3, [](const ncsim::AxisSignals& v) { return v.droop / 1000; }, 5e-8}},
      {{1, [](const ncsim::AxisSignals& v) { return v.position_feedback / 1000; }, 5e-8},
       {2, [](const ncsim::AxisSignals& v) { return v.position_command / 1000; }, 5e-8}}};
  for (const auto& signals : runs) {
    const ATS_HANDLE h = OpenPlugin("NCDataSampling");
    AtsifSmpConfigMes c{};
    for (const Signal& sig : signals) {
      c.anSystem[c.nCount] = 1, c.anAxis[c.nCount] = 1, c.anRozCode[c.nCount] = sig.roz;
      ++c.nCount;
    }
    c.nTime = 1, c.nInterval = 1;
    ASSERT_NO_FATAL_FAILURE(SetUpChannels(h, c));
    ASSERT_EQ(atsifSmpManualStart(h), 0);
    // X feeds at F1000 (after its start, at a steady speed), the signals
    // of every tick kept.
    std::vector<ncsim::AxisSignals> ticks;
    for (int t = 0; t < 4500; ++t) {
      model_->WithMotion([&](ncsim::Motion& m) {
        auto& x = m.axis(0);
        x.SetPositionCommand(x.target() + 1000.0 / 60 * ncsim::kTickSeconds);
      });
      model_->Advance(1);
      model_->WithMotion([&](ncsim::Motion& m) { ticks.push_back(m.axis(0).signals()); });
    }
    const auto records = EndAndReadAll(h);
    ASSERT_GT(records.size(), 200u);
    AtsifSmpFileStat stat{};
    ASSERT_EQ(atsifStatSmpFile(h, 0, &stat), 0);
    for (std::size_t i = 0; i < signals.size(); ++i) EXPECT_EQ(stat.abConversion[i], 0) << signals[i].roz;
    // The records are a record period apart (the file's header word 68, in
    // ticks) from the tick that matches records 100-109 to the NC's step.
    const std::uint32_t stride = RecordStride();
    ASSERT_GT(stride, 0u);
    const std::size_t lead = signals.size() > 3 ? 3 : 0;
    const auto first = FirstTick(ticks.size(), ticks.size(), stride, 100, [&](std::size_t k, std::size_t t) {
      return std::abs(records[k][lead] - signals[lead].of(ticks[t])) <= signals[lead].step / 2 + 1e-12;
    });
    ASSERT_TRUE(first) << "no tick matches the records";
    std::size_t compared = 0;
    for (std::size_t k = 0; k < records.size(); ++k, ++compared) {
      const std::size_t t = *first + stride * k;
      if (t >= ticks.size()) break;
      for (std::size_t i = 0; i < signals.size(); ++i) {
        const double expected = signals[i].of(ticks[t]);
        EXPECT_NEAR(records[k][i], expected, 0.001 * std::abs(expected) + signals[i].step / 2 + 1e-12)
            << "ROZ " << signals[i].roz << " record " << k;
      }
    }
    EXPECT_GT(compared, 200u);
  }
}

// The spindle S1 of the spindle system, turned at 1,000 r/min by a program
// while its speed feedback and speed command (ROZ 7, 9) are sampled: every
// record reads the simulated speeds of its tick, and every record after
// the ramp 1,000 r/min within 1 %; no conversion is marked failed (the
// spindle's rows have entries of their own in the conversion cache).
TEST_F(SmpFile, ASpindlesSpeedReadsItsRevolutions) {
  kyrtest::WriteText(dir_.path() / "fs" / "M01" / "PRG" / "USER" / "O1100", "(SPINDLE)\nS1000M03\nG04X5.\nM30\n");
  const ATS_HANDLE h = OpenPlugin("NCDataSampling");
  std::int32_t system = 0, axis = 0;
  ASSERT_EQ(atsifGetSysAxFromDispAxName(h, "S1", &system, &axis), 0);
  ASSERT_EQ(system, 4);  // two part systems, the PLC axes, the spindles
  AtsifSmpConfigMes c{};
  for (const std::int32_t roz : {7, 9}) {
    c.anSystem[c.nCount] = system, c.anAxis[c.nCount] = axis, c.anRozCode[c.nCount] = roz;
    ++c.nCount;
  }
  c.nTime = 2, c.nInterval = 1;
  ASSERT_NO_FATAL_FAILURE(SetUpChannels(h, c));
  ASSERT_EQ(atsifSelectExecPrg(h, 1, "NCPRG/O1100"), 0) << kyrtest::ReadText(log_);
  ASSERT_EQ(atsifSmpManualStart(h), 0);
  ASSERT_EQ(atsifCycleStart(h), 0);
  std::vector<ncsim::SpindleSignals> ticks;
  for (int t = 0; t < 18000; ++t) {
    model_->Advance(1);
    model_->WithMotion([&](ncsim::Motion& m) { ticks.push_back(m.spindle(0).signals()); });
  }
  const auto records = EndAndReadAll(h);
  ASSERT_GT(records.size(), 500u);
  AtsifSmpFileStat stat{};
  ASSERT_EQ(atsifStatSmpFile(h, 0, &stat), 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(stat.abConversion[i], 0) << i;
    EXPECT_EQ(stat.anSystem[i], 4) << i;
    EXPECT_EQ(stat.anAxis[i], 1) << i;
    EXPECT_STREQ(stat.aszUnit[i], "rpm") << i;
  }
  // The records are a record period apart from the tick whose speeds match
  // records 600-609 to the NC's step of 0.01 r/min.
  const std::uint32_t stride = RecordStride();
  ASSERT_GT(stride, 0u);
  auto near = [](double a, double b) { return std::abs(a - b) <= 0.005 + 1e-9; };
  const auto first = FirstTick(stride, ticks.size(), stride, 600, [&](std::size_t k, std::size_t t) {
    return near(records[k][0], ticks[t].speed_feedback) && near(records[k][1], ticks[t].speed_command);
  });
  ASSERT_TRUE(first) << "no tick matches the records";
  // The ramp: up to 1,000 r/min and back out of its overshoot to within 1 %.
  bool reached = false, settled = false;
  std::size_t compared = 0;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const std::size_t t = *first + stride * k;
    if (t >= ticks.size()) break;
    EXPECT_TRUE(near(records[k][0], ticks[t].speed_feedback)) << "record " << k << ": " << records[k][0];
    EXPECT_TRUE(near(records[k][1], ticks[t].speed_command)) << "record " << k << ": " << records[k][1];
    reached = reached || records[k][0] >= 1000;
    settled = settled || (reached && std::abs(records[k][0] - 1000) <= 10);
    if (!settled) continue;
    EXPECT_NEAR(records[k][0], 1000, 10) << "record " << k;
    EXPECT_DOUBLE_EQ(records[k][1], 1000) << "record " << k;
    ++compared;
  }
  EXPECT_GT(compared, 400u);
}

// The spindle S1 turned up to 1,000 r/min and held there while X feeds one
// way and back: S1's current feedback and current command (ROZ 12, 11,
// both from its drive output group) read the spindle's own torque of every
// record's tick, large while it accelerates and the friction's 1 % at its
// speed; X's current feedback (ROZ 12) in the same run stays X's own.
TEST_F(SmpFile, ASpindlesCurrentIsItsOwnBesideAnAxis) {
  kyrtest::WriteText(dir_.path() / "fs" / "M01" / "PRG" / "USER" / "O1100", "(SPINDLE)\nS1000M03\nG04X5.\nM30\n");
  const ATS_HANDLE h = OpenPlugin("NCDataSampling");
  std::int32_t system = 0, axis = 0;
  ASSERT_EQ(atsifGetSysAxFromDispAxName(h, "S1", &system, &axis), 0);
  AtsifSmpConfigMes c{};
  const std::int32_t channels[][3] = {{1, 1, 12}, {system, axis, 12}, {system, axis, 11}, {system, axis, 7}};
  for (const auto& ch : channels) {
    c.anSystem[c.nCount] = ch[0], c.anAxis[c.nCount] = ch[1], c.anRozCode[c.nCount] = ch[2];
    ++c.nCount;
  }
  c.nTime = 2, c.nInterval = 1;
  ASSERT_NO_FATAL_FAILURE(SetUpChannels(h, c));
  ASSERT_EQ(atsifSelectExecPrg(h, 1, "NCPRG/O1100"), 0) << kyrtest::ReadText(log_);
  ASSERT_EQ(atsifSmpManualStart(h), 0);
  ASSERT_EQ(atsifCycleStart(h), 0);
  std::vector<ncsim::SpindleSignals> spindle;
  std::vector<ncsim::AxisSignals> x;
  for (int t = 0; t < 18000; ++t) {
    model_->WithMotion([&](ncsim::Motion& m) {
      auto& a = m.axis(0);
      a.SetPositionCommand(a.target() + (t % 4000 < 2000 ? 1000.0 : -600.0) / 60 * ncsim::kTickSeconds);
    });
    model_->Advance(1);
    model_->WithMotion([&](ncsim::Motion& m) { spindle.push_back(m.spindle(0).signals()); x.push_back(m.axis(0).signals()); });
  }
  const auto records = EndAndReadAll(h);
  ASSERT_GT(records.size(), 500u);
  const std::uint32_t stride = RecordStride();
  ASSERT_GT(stride, 0u);
  const auto first = FirstTick(stride, spindle.size(), stride, 300, [&](std::size_t k, std::size_t t) {
    return std::abs(records[k][3] - spindle[t].speed_feedback) <= 0.005 + 1e-9;
  });
  ASSERT_TRUE(first) << "no tick matches the records";
  double accelerating = 0, held = 0, axis_moved = 0;
  std::size_t compared = 0;
  for (std::size_t k = 0; k < records.size(); ++k, ++compared) {
    const std::size_t t = *first + stride * k;
    if (t >= spindle.size()) break;
    const double torque = std::round(spindle[t].torque);
    EXPECT_EQ(records[k][1], torque) << "S1 current feedback, record " << k;
    EXPECT_EQ(records[k][2], torque) << "S1 current command, record " << k;
    EXPECT_EQ(records[k][0], std::round(x[t].torque_command)) << "X, record " << k;
    if (spindle[t].speed_feedback < 900) accelerating = std::max(accelerating, records[k][1]);
    if (t > 9000) held = std::max(held, std::abs(records[k][1]));
    axis_moved = std::max(axis_moved, std::abs(records[k][0]));
  }
  EXPECT_GT(compared, 500u);
  EXPECT_GE(accelerating, 100) << "% while S1 accelerates";
  EXPECT_LE(held, 2) << "% at its speed";
  EXPECT_GT(axis_moved, 5) << "% of X";
}

// A spindle's row (32 + its number) has a cache entry of its own with what
// a spindle has; a conversion needing a servo parameter hands the NC's
// value on unchanged; a number past the spindles has no entry.
TEST_F(SmpFile, ASpindlesRowConvertsWithWhatASpindleHas) {
  const std::int32_t row = atsif::ChannelRowAxis(4, 1);
  ASSERT_EQ(row, 33);
  double factor = 0;
  ASSERT_EQ(atsif::GetUnitCnvParam(device_, row, 4, &factor, kAtsifOutDouble), 0) << kyrtest::ReadText(log_);
  EXPECT_GT(factor, 0);
  std::int32_t n = 0;
  EXPECT_EQ(atsif::GetUnitCnvParam(device_, row, 5, &n, kAtsifOutLong), 46);  // a servo parameter
  const auto speed = atsif::ConvertValue(device_, row, 1, 65536);
  EXPECT_EQ(speed.failure, 0);
  EXPECT_DOUBLE_EQ(speed.value, factor);
  for (const std::int32_t type : {3, 4, 6, 13}) {
    EXPECT_TRUE(atsif::ConvertsInNcUnit(row, type)) << type;
    const auto passed = atsif::ConvertValue(device_, row, type, 1234);
    EXPECT_EQ(passed.failure, 0) << type;
    EXPECT_DOUBLE_EQ(passed.value, 1234) << type;
  }
  EXPECT_FALSE(atsif::ConvertsInNcUnit(row, 1));
  EXPECT_FALSE(atsif::ConvertsInNcUnit(1, 3));  // X converts with its servo parameters
  EXPECT_EQ(atsif::ConvertValue(device_, atsif::ChannelRowAxis(4, 2), 1, 100).failure, kAtsifNull);
}

// The same record as text, cut where the caller's text ends.
TEST_F(SmpFile, ARecordAsText) {
  const ATS_HANDLE h = SampleX(900);
  std::int32_t file = -1;
  ASSERT_EQ(atsifOpenSmpFile(h, &file), 0) << kyrtest::ReadText(log_);
  double first[8] = {};
  std::int32_t count = 0;
  ASSERT_EQ(atsifReadSmpFileDouble(h, file, first, 8, &count), 0);
  ASSERT_EQ(atsifSeekSmpFile(h, &file, 0), 1);
  char text[64] = {};
  std::int32_t length = 0;
  ASSERT_EQ(atsifReadSmpFileChar(h, file, text, sizeof text, &length, &count), 0);
  char expected[64];
  std::snprintf(expected, sizeof expected, "%lf,%lf", first[0], first[1]);
  EXPECT_STREQ(text, expected);
  EXPECT_EQ(length, static_cast<std::int32_t>(std::strlen(expected)));
  EXPECT_EQ(count, 2);
  // Room for the first value only.
  ASSERT_EQ(atsifSeekSmpFile(h, &file, 0), 1);
  char short_text[12] = {};
  ASSERT_EQ(atsifReadSmpFileChar(h, file, short_text, sizeof short_text, &length, &count), 0);
  std::snprintf(expected, sizeof expected, "%lf", first[0]);
  EXPECT_STREQ(short_text, expected);
  EXPECT_EQ(atsifCloseSmpFile(h, file), 0);
}

// Positioned on a record, forwards and back (the file opened again), the
// next read gives that record.
TEST_F(SmpFile, SeekToARecord) {
  const ATS_HANDLE h = SampleX(9000);
  std::int32_t file = -1;
  ASSERT_EQ(atsifOpenSmpFile(h, &file), 0) << kyrtest::ReadText(log_);
  const auto all = ReadAll(h, file);
  ASSERT_GT(all.size(), 520u);  // a record every 16 ticks
  for (const std::int32_t r : {500, 0, 310, 311, 1}) {
    SCOPED_TRACE(r);
    ASSERT_EQ(atsifSeekSmpFile(h, &file, r), 1);
    double v[8] = {};
    std::int32_t count = 0;
    ASSERT_EQ(atsifReadSmpFileDouble(h, file, v, 8, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(v[0], all[static_cast<std::size_t>(r)][0]);
    EXPECT_EQ(v[1], all[static_cast<std::size_t>(r)][1]);
  }
  // Beyond the end: not positioned.
  EXPECT_EQ(atsifSeekSmpFile(h, &file, 1000000), 0);
  EXPECT_EQ(atsifCloseSmpFile(h, file), 0);
}

// Two reads with a disconnect between them: the second never answers from
// what the first found. The engine's own disconnect makes the next read set
// the connection up again, which clears the handle's set-up, so no record
// comes (2).
TEST_F(SmpFile, AnEngineDisconnectBetweenTwoReadsIsSeen) {
  const ATS_HANDLE h = SampleX(900);
  std::int32_t file = -1;
  ASSERT_NO_FATAL_FAILURE(OpenAndReadOne(h, &file));
  double v[8] = {};
  std::int32_t count = 0;
  ASSERT_EQ(atsifNcQuit(device_), 0);
  seen_.clear();
  EXPECT_EQ(atsifReadSmpFileDouble(h, file, v, 8, &count), kAtsifFailed);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Count(atsiftest::kReqIoctl), 1u);  // the connection target sent again
  EXPECT_STREQ(atsif::Head().szConnected, "127.0.0.1");
}

// A device closed and opened again between two reads (DEVHUB32's
// disconnect and reconnect): the connected name is still the device's, but
// the old handle is dead (9).
TEST_F(SmpFile, ADeviceReconnectedBetweenTwoReadsLeavesTheOldHandleDead) {
  const ATS_HANDLE h = SampleX(900);
  std::int32_t file = -1;
  ASSERT_NO_FATAL_FAILURE(OpenAndReadOne(h, &file));
  double v[8] = {};
  std::int32_t count = 0;
  ASSERT_EQ(dvCloseDevice(device_), 0);
  OpenDevice("ZK500W");
  EXPECT_STREQ(atsif::Head().szConnected, "127.0.0.1");
  count = -1;
  EXPECT_EQ(atsifReadSmpFileDouble(h, file, v, 8, &count), kAtsifBadHandle);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(atsifNcInit(device_), 0) << kyrtest::ReadText(log_);
}

// Records converted ahead with the rest of their block follow a set-up
// changed between two reads: after the change to X's speed feedback alone
// the reads give what a read of the file from the same record with that
// set-up gives.
TEST_F(SmpFile, ARecordReadAfterASetUpChangeTakesTheNewSetUp) {
  const ATS_HANDLE h = SampleX(9000);
  AtsifSmpConfigMes two{};
  two.anSystem[0] = two.anSystem[1] = 1;
  two.anAxis[0] = two.anAxis[1] = 1;
  two.anRozCode[0] = 7, two.anRozCode[1] = 9;
  two.nCount = 2, two.nTime = 2, two.nInterval = 1;
  AtsifSmpConfigMes one = two;
  one.nCount = 1;
  std::int32_t file = -1;
  ASSERT_EQ(atsifSetSmpUnitData(h, &one), 0) << kyrtest::ReadText(log_);
  ASSERT_EQ(atsifOpenSmpFile(h, &file), 0) << kyrtest::ReadText(log_);
  ASSERT_EQ(atsifSeekSmpFile(h, &file, 3), 1);
  const auto expected = ReadAll(h, file);
  ASSERT_EQ(atsifCloseSmpFile(h, file), 0);
  ASSERT_GT(expected.size(), 400u);
  ASSERT_EQ(expected[0].size(), 1u);

  ASSERT_EQ(atsifSetSmpUnitData(h, &two), 0);
  ASSERT_EQ(atsifOpenSmpFile(h, &file), 0);
  double v[8] = {};
  std::int32_t count = 0;
  for (int r = 0; r < 3; ++r) {
    ASSERT_EQ(atsifReadSmpFileDouble(h, file, v, 8, &count), 0);
    ASSERT_EQ(count, 2);
  }
  ASSERT_EQ(atsifSetSmpUnitData(h, &one), 0);
  const auto rest = ReadAll(h, file);
  EXPECT_EQ(atsifCloseSmpFile(h, file), 0);
  EXPECT_EQ(rest, expected);
}

// Another export between every two reads: each record is then read and
// converted on its own, and the records are those of a read without them.
TEST_F(SmpFile, OtherExportsBetweenTheReadsLeaveTheRecords) {
  const ATS_HANDLE h = SampleX(9000);
  std::int32_t file = -1;
  ASSERT_EQ(atsifOpenSmpFile(h, &file), 0) << kyrtest::ReadText(log_);
  const auto all = ReadAll(h, file);
  ASSERT_EQ(atsifCloseSmpFile(h, file), 0);
  ASSERT_GT(all.size(), 400u);
  ASSERT_EQ(atsifOpenSmpFile(h, &file), 0);
  std::vector<std::vector<double>> between;
  for (;;) {
    AtsifSmpFileStat stat{};
    ASSERT_EQ(atsifStatSmpFile(h, 0, &stat), 0);
    double v[8] = {};
    std::int32_t count = -1;
    ASSERT_EQ(atsifReadSmpFileDouble(h, file, v, 8, &count), 0);
    if (count <= 0) break;
    between.emplace_back(v, v + count);
  }
  EXPECT_EQ(atsifCloseSmpFile(h, file), 0);
  EXPECT_EQ(between, all);
}

// Records converted with the rest of their block (a row at a time for all
// of them) are bit for bit those each read converts on its own (another
// export between every two reads), for set-ups of every conversion the
// demo's drives give: X's torque, current, speeds, positions and droop,
// X's position feedback with its command, and the spindle's speeds.
TEST_F(SmpFile, RecordsConvertedByTheBlockAreThoseReadOneByOne) {
  kyrtest::WriteText(dir_.path() / "fs" / "M01" / "PRG" / "USER" / "O1100", "(SPINDLE)\nS1000M03\nG04X5.\nM30\n");
  struct Run {
    const char* axis;
    std::vector<std::int32_t> roz;
    bool at = false;  // by the drives' AT addresses
  };
  // The spindle's run first: it ramps up in it.
  const std::vector<Run> runs = {
      {"S1", {7, 9}}, {"X", {12, 11, 9, 7, 2, 3}}, {"X", {1, 2}}, {"X", {3}}, {"X", {7, 2}, true}};
  // The NC is not ready for the drives' own sampling, so AT addresses may be used.
  model_->SetItem(ncsim::ItemKey{126, 1164, 0, 0}, ncsim::ItemValue::Integer(1, 0));
  for (const Run& run : runs) {
    SCOPED_TRACE(testing::Message() << run.axis << " " << testing::PrintToString(run.roz) << (run.at ? " AT" : ""));
    const ATS_HANDLE h = OpenPlugin("NCDataSampling");
    std::int32_t system = 1, axis = 1;
    if (std::strcmp(run.axis, "X") != 0) {
      ASSERT_EQ(atsifGetSysAxFromDispAxName(h, run.axis, &system, &axis), 0);
    }
    AtsifSmpConfigMes c{};
    for (const std::int32_t roz : run.roz) {
      c.anSystem[c.nCount] = system, c.anAxis[c.nCount] = axis, c.anRozCode[c.nCount] = roz;
      ++c.nCount;
    }
    c.nTime = 1, c.nInterval = 1;
    c.nAtFlag = run.at ? 1 : 0;
    ASSERT_NO_FATAL_FAILURE(SetUpChannels(h, c));
    ASSERT_EQ(atsifSelectExecPrg(h, 1, "NCPRG/O1100"), 0) << kyrtest::ReadText(log_);
    ASSERT_EQ(atsifSmpManualStart(h), 0);
    ASSERT_EQ(atsifCycleStart(h), 0);
    // X feeds one way and back while the spindle turns up (the program
    // dwells for longer than all runs), so that every signal changes.
    for (int t = 0; t < 18000; ++t) {
      model_->WithMotion([&](ncsim::Motion& m) {
        auto& x = m.axis(0);
        x.SetPositionCommand(x.target() + (t % 4000 < 2000 ? 1000.0 : -600.0) / 60 * ncsim::kTickSeconds);
      });
      model_->Advance(1);
    }
    const auto straight = EndAndReadAll(h);
    ASSERT_GT(straight.size(), 625u);  // more than a block's records
    std::int32_t file = -1;
    ASSERT_EQ(atsifOpenSmpFile(h, &file), 0);
    std::vector<std::vector<double>> one_by_one;
    for (;;) {
      AtsifSmpFileStat stat{};
      ASSERT_EQ(atsifStatSmpFile(h, 0, &stat), 0);
      double v[8] = {};
      std::int32_t count = -1;
      ASSERT_EQ(atsifReadSmpFileDouble(h, file, v, 8, &count), 0);
      if (count <= 0) break;
      one_by_one.emplace_back(v, v + count);
    }
    EXPECT_EQ(atsifCloseSmpFile(h, file), 0);
    ASSERT_EQ(one_by_one.size(), straight.size());
    std::size_t differ = 0;
    for (std::size_t k = 0; k < straight.size(); ++k) {
      ASSERT_EQ(straight[k].size(), run.roz.size());
      if (std::memcmp(straight[k].data(), one_by_one[k].data(), sizeof(double) * straight[k].size()) != 0 &&
          ++differ <= 3)
        ADD_FAILURE() << "record " << k << ": " << testing::PrintToString(straight[k]) << " against "
                      << testing::PrintToString(one_by_one[k]);
    }
    EXPECT_EQ(differ, 0u);
    // The first signal changes over the run.
    std::set<double> values;
    for (const auto& record : straight) values.insert(record[0]);
    EXPECT_GT(values.size(), 20u);
  }
}

TEST_F(SmpFile, TheChannelsOfTheFile) {
  const ATS_HANDLE h = SampleX(90);
  AtsifSmpFileStat stat{};
  ASSERT_EQ(atsifStatSmpFile(h, 0, &stat), 0) << kyrtest::ReadText(log_);
  EXPECT_NEAR(stat.dPeriod, atsif::DataOf(h)->stSmp.dDataPeriodMs, 1e-12);
  EXPECT_GT(stat.dPeriod, 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(stat.anSystem[i], 1);
    EXPECT_EQ(stat.anAxis[i], 1);
    EXPECT_STREQ(stat.aszUnit[i], "rpm");
    EXPECT_EQ(stat.abConversion[i], 0);
  }
  EXPECT_EQ(stat.anCode[0], 7);
  EXPECT_EQ(stat.anCode[1], 9);
  EXPECT_EQ(stat.anCode[2], 0);
}

// The value count of slot 68 on ZK5: the first record of the binary file
// holds one item per channel; the file is closed again and gives the NC its
// sampling request byte (74/84) back.
TEST_F(SmpFile, TheFirstRecordHoldsAValuePerChannel) {
  const ATS_HANDLE h = SampleX(90);
  model_->SetItem(ncsim::ItemKey{kSampling, 84, 0, 0}, ncsim::ItemValue::Integer(1, 3));
  std::int32_t count = -1;
  ASSERT_EQ(atsif::CallNcOpCountSmpRecords(h, &count), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ItemValue(kSampling, 84, 0, 0), 3);
}

// A file that cannot be opened gives the NC back what its preparation took
// away (the sampling request byte, 74/84).
TEST_F(SmpFile, AFileThatCannotBeOpenedGivesTheNcBack) {
  const ATS_HANDLE h = SampleX(90);
  std::filesystem::remove(dir_.path() / "fs" / "M01" / "LOG" / "NCSAMP.BIN");
  model_->SetItem(ncsim::ItemKey{kSampling, 84, 0, 0}, ncsim::ItemValue::Integer(1, 3));
  std::int32_t file = -1;
  EXPECT_EQ(atsifOpenSmpFile(h, &file), 47);
  EXPECT_EQ(file, -1);
  EXPECT_EQ(ItemValue(kSampling, 84, 0, 0), 3);
  double v[8];
  std::int32_t count = 0;
  EXPECT_EQ(atsifReadSmpFileDouble(h, file, v, 1, &count), kAtsifNull);  // no room for the two channels
}

}  // namespace
