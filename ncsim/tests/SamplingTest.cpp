// The NC's sampling engine: configuration through its items, triggers, the
// sampling file read back by python3 (struct, numpy), determinism.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "data_requests.h"
#include "demo_machine.h"
#include "drive_access.h"
#include "ncsim/model.h"
#include "ncsim/motion.h"
#include "ncsim/nc_codes.h"
#include "platform/numbers.h"
#include "testsupport/test_support.h"

namespace {

namespace smp = ncsim::sampling;

using ncsimtest::DemoInTicks;

void Set(ncsim::Model& model, int item, std::int64_t value, int k = 0) {
  model.SetItem(ncsim::ItemKey{smp::kSection, smp::Subsection(item, k), 0, 0}, ncsim::ItemValue::Integer(3, value));
}

// A plain trigger's variable or device text as a ZK5 engine writes it: into
// both extended text items (142 and 144).
void PlainText(ncsim::Model& model, const char* text) {
  for (const int item : {142, 144})
    model.SetItem({smp::kSection, smp::Subsection(item), 0, 0}, ncsim::ItemValue::Text(text, true));
}

std::int64_t Get(const ncsim::Model& model, int item) {
  const auto v = model.Item(ncsim::ItemKey{smp::kSection, smp::Subsection(item), 0, 0});
  return v ? v->integer : -1;
}

// Channels on X (serial axis 1): speed feedback, torque command, position feedback.
const std::vector<smp::Signal> kSignals = {smp::kSpeedFeedback, smp::kTorqueCommand, smp::kPositionFeedback};

void Configure(ncsim::Model& model, std::int64_t period, std::int64_t start_kind, std::int64_t end_kind = 0) {
  Set(model, 12, 0);
  Set(model, 13, period);
  Set(model, 14, static_cast<std::int64_t>(kSignals.size()));
  for (std::size_t k = 0; k < kSignals.size(); ++k) Set(model, 18, smp::Address(kSignals[k], 1), static_cast<int>(k));
  Set(model, 20, 2);  // 3 x 1,024 items: 1,024 records of the three channels
  Set(model, 105, start_kind);
  Set(model, 22, end_kind);
}

// Moves X along at F1000 for `ticks`, one tick at a time; `each` sees X's signals.
template <typename Each>
void Move(ncsim::Model& model, std::uint64_t ticks, Each each) {
  for (std::uint64_t t = 0; t < ticks; ++t) {
    model.WithMotion([](ncsim::Motion& m) {
      auto& x = m.axis(0);
      x.SetPositionCommand(x.target() + 1000.0 / 60 * ncsim::kTickSeconds);
    });
    model.Advance(1);
    model.WithMotion([&](ncsim::Motion& m) { each(m.axis(0).signals()); });
  }
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Sampling, FileHeaderAndValuesReadBackByPython) {
  KYR_REQUIRE_PYTHON("numpy");
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  Configure(model, 2, smp::kImmediate);
  Set(model, 12, 1);
  std::ofstream signals(dir / "signals.csv");
  std::uint64_t tick = 0;
  Move(model, 2 * 1024, [&](const ncsim::AxisSignals& s) {
    if (tick++ % 2 == 0)
      signals << platform::FormatC("%.17g,%.17g,%.17g\n", s.speed_feedback, s.torque_command, s.position_feedback);
  });
  signals.close();
  EXPECT_EQ(Get(model, 110), smp::kFinished);
  EXPECT_EQ(Get(model, 109), 3 * 1024);
  EXPECT_EQ(Get(model, 36), 1024);
  const auto r = kyrtest::RunPython(R"(
import sys, struct, numpy as np
raw = open(sys.argv[1], 'rb').read()
items, first, last, period = struct.unpack_from('<iiii', raw, 56)
channels, = struct.unpack_from('<H', raw, 82)
words = struct.unpack_from('<%dI' % channels, raw, 100)
data = np.frombuffer(raw[1250:], dtype='<i8').reshape(-1, channels)
model = np.loadtxt(sys.argv[2], delimiter=',')
expect = np.rint(model * np.array([100.0, 1.0, 2e4])).astype(np.int64)
print(items, first // channels + 1, last // channels + 1, period, channels, ' '.join(hex(w) for w in words),
      data.shape[0], int(np.abs(data - expect).max()))
)",
                                    {(dir / "fs/M01/LOG/NCSAMP.BIN").string(), (dir / "signals.csv").string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output, "3072 1 1024 2 3 0x1001101 0x1002001 0x1000301 1024 0\n");
}

// Item 13 counts the NC's sampling cycles (16 ticks at the demo's exponent
// 7), and a trigger starts the records' grid: its records and the
// pre-trigger ones lie a period apart, ending at the trigger's tick.
TEST(Sampling, ThePeriodCountsSamplingCyclesFromTheTrigger) {
  kyrtest::TempDir dir;
  ncsim::Model model(ncsimtest::Demo(), dir / "fs");
  Configure(model, 2, smp::kCommonVariable);
  Set(model, 14, 1), Set(model, 18, smp::Address(smp::kPositionFeedback, 1)), Set(model, 20, 0);
  PlainText(model, "501"), Set(model, 108, 0), Set(model, 140, 3);
  Set(model, 12, 1);
  std::vector<double> positions;  // X's position feedback every tick
  const auto keep = [&](const ncsim::AxisSignals& s) { positions.push_back(s.position_feedback); };
  Move(model, 777, keep);
  model.SetItem({ncsim::kCommonVariableSection, 501, 0, 0}, ncsim::ItemValue::Integer(3, 1));
  const std::size_t fired = positions.size();
  Move(model, 40000, keep);
  ASSERT_EQ(Get(model, 110), smp::kFinished);
  const std::string raw = ReadFile(dir / "fs/M01/LOG/NCSAMP.BIN");
  std::uint32_t period = 0;
  std::memcpy(&period, raw.data() + 68, 4);
  EXPECT_EQ(period, 32u);
  ASSERT_EQ(raw.size(), 1250u + 1024 * 8);
  // The variable is seen at the next tick: records 0-2 before it, 3 there.
  for (std::size_t k = 0; k < 1024; ++k) {
    std::int64_t item = 0;
    std::memcpy(&item, raw.data() + 1250 + 8 * k, 8);
    const std::size_t tick = fired + 32 * k - 3 * 32;  // index into positions of the record's tick
    ASSERT_LT(tick, positions.size());
    EXPECT_EQ(item, std::llround(positions[tick] * 2e4)) << k;
  }
}

// The addresses the engine composes, a group base plus the serial axis:
// 0x1000000 position command, 0x1010000 droop, 0x1030000 torque command,
// 0x1040000 speed command.
TEST(Sampling, TheEnginesGroupAddressesSampleTheirSignals) {
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  Set(model, 12, 0), Set(model, 13, 1), Set(model, 14, 4), Set(model, 20, 0);
  const std::uint32_t words[] = {0x1000001, 0x1010001, 0x1030001, 0x1040001};
  for (int k = 0; k < 4; ++k) Set(model, 18, words[k], k);
  Set(model, 105, smp::kImmediate), Set(model, 22, smp::kImmediate), Set(model, 12, 1);
  ncsim::AxisSignals last;
  Move(model, 200, [&](const ncsim::AxisSignals& s) { last = s; });
  Set(model, 12, 9);  // end by hand
  model.Advance(1);
  const auto raw = ReadFile(dir / "fs/M01/LOG/NCSAMP.BIN");
  ASSERT_EQ(raw.size(), 1250u + 200 * 4 * 8);
  std::int64_t v[4];
  std::memcpy(v, raw.data() + raw.size() - 32, 32);
  EXPECT_EQ(v[0], smp::NcUnits(smp::kPositionCommand, last));
  EXPECT_EQ(v[1], smp::NcUnits(smp::kDroop, last));
  EXPECT_EQ(v[2], smp::NcUnits(smp::kTorqueCommand, last));
  EXPECT_EQ(v[3], smp::NcUnits(smp::kSpeedCommand, last));
  EXPECT_NE(v[3], 0);
}

// Selector channels, 0x4000000 + serial axis: item 81 of the axis chooses
// the drive's output group, two 32-bit signals or one 64-bit signal.
TEST(Sampling, SelectorChannelsTakeTheGroupOfItem81) {
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  Set(model, 12, 0), Set(model, 13, 1), Set(model, 14, 2), Set(model, 20, 0);
  Set(model, 18, 0x4000001, 0), Set(model, 18, 0x4000002, 1);
  model.SetItem({ncsim::drive::kSection, ncsim::drive::kPartAxisRow + ncsim::drive::kCommand, 1, 1}, ncsim::ItemValue::Integer(3, 4970));  // X
  model.SetItem({ncsim::drive::kSection, ncsim::drive::kPartAxisRow + ncsim::drive::kCommand, 1, 2}, ncsim::ItemValue::Integer(3, 5380));  // Y
  Set(model, 105, smp::kImmediate), Set(model, 22, smp::kImmediate), Set(model, 12, 1);
  ncsim::AxisSignals x, y;
  for (int t = 0; t < 100; ++t) {
    model.WithMotion([](ncsim::Motion& m) {
      for (std::size_t a : {0u, 1u}) m.axis(a).SetPositionCommand(m.axis(a).target() + 1000.0 / 540000);
    });
    model.Advance(1);
    model.WithMotion([&](ncsim::Motion& m) { x = m.axis(0).signals(), y = m.axis(1).signals(); });
  }
  Set(model, 12, 9);
  model.Advance(1);
  const auto raw = ReadFile(dir / "fs/M01/LOG/NCSAMP.BIN");
  ASSERT_EQ(raw.size(), 1250u + 100 * 2 * 8);
  std::int32_t words[2];
  std::int64_t position = 0;
  std::memcpy(words, raw.data() + raw.size() - 16, 8);
  std::memcpy(&position, raw.data() + raw.size() - 8, 8);
  EXPECT_EQ(words[0], smp::NcUnits(smp::kSpeedFeedback, x));
  EXPECT_EQ(words[1], smp::NcUnits(smp::kCurrentFeedback, x));
  EXPECT_EQ(position, smp::NcUnits(smp::kPositionFeedback, y));
  EXPECT_GT(words[0], 1000);  // X speeds up
}

// The voltage group (selector 4990): the q and d voltage commands in
// 0.1 V, bits 0-15 and 16-31, half a record before the record's tick; the
// pair at the record's tick in bits 32-63.
TEST(Sampling, TheVoltageGroupGivesTheQAndDVoltagesTwiceARecord) {
  auto q = [](const ncsim::AxisSignals& x) { return 10 * (200 * x.speed_feedback / 3000 + 0.2 * x.current_feedback); };
  auto d = [](const ncsim::AxisSignals& x) { return -10 * 0.5 * x.speed_feedback / 3000 * x.current_feedback; };
  for (const std::int64_t period : {1, 4}) {
    SCOPED_TRACE(period);
    kyrtest::TempDir dir;
    ncsim::Model model(DemoInTicks(), dir / "fs");
    Set(model, 12, 0), Set(model, 13, period), Set(model, 14, 1), Set(model, 20, 0);
    Set(model, 18, 0x4000001, 0);
    model.SetItem({ncsim::drive::kSection, ncsim::drive::kPartAxisRow + ncsim::drive::kCommand, 1, 1}, ncsim::ItemValue::Integer(3, 4990));
    Set(model, 105, smp::kImmediate), Set(model, 22, smp::kImmediate), Set(model, 12, 1);
    std::vector<ncsim::AxisSignals> x;  // of ticks 1, 2, ...: records at ticks 1, 1 + period, ...
    Move(model, 300, [&](const ncsim::AxisSignals& s) { x.push_back(s); });
    Set(model, 12, 9);
    model.Advance(1);
    const auto raw = ReadFile(dir / "fs/M01/LOG/NCSAMP.BIN");
    const std::size_t records = (300 + period - 1) / period;
    ASSERT_EQ(raw.size(), 1250u + records * 8);
    // Every record from its two ticks; while X speeds up the two halves
    // differ, which shows that they are of different ticks.
    std::size_t differing = 0;
    for (std::size_t r = 1; r < records; ++r) {
      std::int16_t v[4];
      std::memcpy(v, raw.data() + 1250 + 8 * r, 8);
      const std::size_t now = r * period, earlier = period == 1 ? now : now - period / 2;
      EXPECT_NEAR(v[0], q(x[earlier]), 0.51) << r;
      EXPECT_NEAR(v[1], d(x[earlier]), 0.51) << r;
      EXPECT_NEAR(v[2], q(x[now]), 0.51) << r;
      EXPECT_NEAR(v[3], d(x[now]), 0.51) << r;
      if (std::abs(q(x[now]) - q(x[earlier])) > 1.5) ++differing;
      if (r == records - 1) {
        EXPECT_GT(v[2], 10);  // X moves at 1,000 mm/min
      }
    }
    if (period > 1) {
      EXPECT_GT(differing, 0u);
    }
  }
}

TEST(Sampling, SameSeedSameFileOtherSeedOtherFile) {
  auto run = [](std::uint64_t seed, const kyrtest::TempDir& dir) {
    ncsim::Model model(DemoInTicks(), dir / "fs", seed);
    Configure(model, 1, smp::kImmediate);
    Set(model, 18, smp::Address(smp::kCurrentFeedback, 1), 1);
    Set(model, 12, 1);
    Move(model, 1100, [](const auto&) {});
    return ReadFile(dir / "fs/M01/LOG/NCSAMP.BIN");
  };
  kyrtest::TempDir a, b, c;
  const auto first = run(5, a);
  ASSERT_GT(first.size(), 1250u + 1024 * 24 - 1);
  EXPECT_EQ(first, run(5, b));
  EXPECT_NE(first, run(6, c));
}

// Every start trigger kind, plain or extended: armed until its condition,
// sampling after it.
TEST(Sampling, EachTriggerKindStartsARun) {
  auto text = [](ncsim::Model& m, int item, const char* t) {
    m.SetItem({smp::kSection, smp::Subsection(item), 0, 0}, ncsim::ItemValue::Text(t, true));
  };
  struct Case {
    const char* name;
    std::int64_t kind;
    std::function<void(ncsim::Model&)> setup, fire;
  };
  const std::vector<Case> cases = {
      {"program block", smp::kProgramBlock, [](auto& m) { Set(m, 108, 40); },
       [](auto& m) {
         m.SetItem({ncsim::kBlockSection, 1, 1, 0}, ncsim::ItemValue::Integer(3, 40));
       }},
      {"PLC device", smp::kPlcDevice,
       [](auto& m) { PlainText(m, "M120"); },
       [](auto& m) {
         m.SetItem({ncsim::kPlcDeviceSection, 120, 3, 0}, ncsim::ItemValue::Integer(3, 1));
       }},
      {"common variable", smp::kCommonVariable, [](auto& m) { PlainText(m, "500"), Set(m, 108, 7); },
       [](auto& m) {
         m.SetItem({ncsim::kCommonVariableSection, 500, 0, 0}, ncsim::ItemValue::Real(7));
       }},
      // The first channel (X speed feedback) rising through 50 r/min: X starts moving.
      {"value", smp::kValue, [](auto& m) { Set(m, 108, 5000); }, [](auto&) {}},
      // The extended kinds in item 141 with their texts in 142; whichever of
      // the plain and the extended kind was written last holds.
      {"extended program block of system 2", smp::kImmediate,
       [&](auto& m) { Set(m, 141, smp::kProgramBlock), text(m, 142, "$2$N40"); },
       [](auto& m) {
         m.SetItem({ncsim::kBlockSection, 1, 1, 0}, ncsim::ItemValue::Integer(3, 40));  // system 1: not it
         m.Advance(50);
         EXPECT_EQ(Get(m, 110), smp::kArmed);
         m.SetItem({ncsim::kBlockSection, 1, 2, 0}, ncsim::ItemValue::Integer(3, 40));
       }},
      {"extended value 0x1388", smp::kImmediate, [&](auto& m) { Set(m, 141, smp::kValue), text(m, 142, "1388"); },
       [](auto&) {}},
      {"extended common variable set to anything", smp::kImmediate,
       [&](auto& m) { Set(m, 141, smp::kCommonVariable), text(m, 142, "500"), Set(m, 108, 0); },
       [](auto& m) {
         m.SetItem({ncsim::kCommonVariableSection, 500, 0, 0}, ncsim::ItemValue::Real(2));
       }},
      // Address triples (address word, mask, value) on X's position command,
      // which leaves 0 when X starts moving: 3 equal under the mask, 4 not equal.
      // The command steps 296 units (0.05 µm) a position-loop tick, so the
      // window under the mask is 512 units wide.
      {"address equal", smp::kAddressEqual,
       [](auto& m) { Set(m, 116, smp::Address(smp::kPositionCommand, 1)), Set(m, 117, 0xFFFFFE00), Set(m, 118, 0x200); },
       [](auto&) {}},
      {"address not equal", smp::kAddressNotEqual,
       [](auto& m) { Set(m, 116, smp::Address(smp::kPositionCommand, 1)), Set(m, 117, -1), Set(m, 118, 0); },
       [](auto&) {}},
      {"extended address equal", smp::kImmediate,
       [](auto& m) {
         Set(m, 141, smp::kAddressEqual), Set(m, 282, smp::Address(smp::kPositionCommand, 1));
         Set(m, 283, 0xFFFFFE00), Set(m, 284, 0x200);
       },
       [](auto&) {}},
      {"plain written after extended", smp::kImmediate,
       [&](auto& m) { Set(m, 141, smp::kProgramBlock), Set(m, 105, smp::kPlcDevice), PlainText(m, "XC12"); },
       [](auto& m) {
         m.SetItem({ncsim::kPlcDeviceSection, 0xC12, 1, 0}, ncsim::ItemValue::Integer(3, 1));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kyrtest::TempDir dir;
    ncsim::Model model(DemoInTicks(), dir / "fs");
    Configure(model, 1, c.kind);
    Set(model, 140, 10);  // pre-trigger records
    c.setup(model);
    Set(model, 12, 1);
    model.Advance(100);
    EXPECT_EQ(Get(model, 110), smp::kArmed);
    c.fire(model);
    Move(model, 400, [](const auto&) {});
    EXPECT_EQ(Get(model, 110), smp::kSampling);
    EXPECT_GT(Get(model, 109), 3 * 10);
  }
}

TEST(Sampling, AnEndTriggerEndsTheRunAndARunThatNeverTriggersEndsByHand) {
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  Configure(model, 1, smp::kImmediate, smp::kCommonVariable);
  PlainText(model, "501"), Set(model, 108, 1);
  Set(model, 12, 1);
  model.Advance(300);
  model.SetItem({ncsim::kCommonVariableSection, 501, 0, 0}, ncsim::ItemValue::Integer(3, 1));
  model.Advance(5);
  EXPECT_EQ(Get(model, 110), smp::kFinished);
  EXPECT_EQ(Get(model, 36), 301);

  Configure(model, 1, smp::kPlcDevice);
  PlainText(model, "X7");
  Set(model, 12, 1);
  model.Advance(5000);
  EXPECT_EQ(Get(model, 110), smp::kArmed);
  Set(model, 12, 9);
  model.Advance(1);
  EXPECT_EQ(Get(model, 110), smp::kFinished);
  EXPECT_EQ(Get(model, 36), 0);
  EXPECT_EQ(ReadFile(dir / "fs/M01/LOG/NCSAMP.BIN").size(), 1250u);

  // The extended end trigger's own triple (285-287): X leaving its position.
  Configure(model, 1, smp::kImmediate);
  Set(model, 143, smp::kAddressNotEqual), Set(model, 285, smp::Address(smp::kPositionCommand, 1));
  Set(model, 286, -1), Set(model, 287, 0);
  Set(model, 12, 1);
  model.Advance(200);
  EXPECT_EQ(Get(model, 110), smp::kSampling);
  Move(model, 20, [](const auto&) {});  // the command steps every interpolation cycle (8 ticks)
  EXPECT_EQ(Get(model, 110), smp::kFinished);
  EXPECT_GT(Get(model, 36), 200);
  EXPECT_LE(Get(model, 36), 209);
}

// Start and end on one PLC device (a system's trigger input, as the
// engine's lost-motion measurement sets both): the run starts when the
// device comes on and ends when it goes off again, not at once.
TEST(Sampling, ADeviceEndTriggerEndsTheRunWhenTheDeviceChanges) {
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  Configure(model, 1, smp::kPlcDevice, smp::kPlcDevice);
  PlainText(model, "M120");
  Set(model, 12, 1);
  model.Advance(50);
  EXPECT_EQ(Get(model, 110), smp::kArmed);
  const ncsim::ItemKey device{ncsim::kPlcDeviceSection, 120, 3, 0};
  model.SetItem(device, ncsim::ItemValue::Integer(3, 1));
  model.Advance(200);
  EXPECT_EQ(Get(model, 110), smp::kSampling);
  EXPECT_GE(Get(model, 109), 3 * 199);
  model.SetItem(device, ncsim::ItemValue::Integer(3, 0));
  model.Advance(5);
  EXPECT_EQ(Get(model, 110), smp::kFinished);
  EXPECT_GE(Get(model, 36), 199);
  EXPECT_LE(Get(model, 36), 202);
}

TEST(Sampling, TheYq30FamilyWritesItsFileAsText) {
  std::string error;
  auto d = ncsim::ParseDescription("[Machine]\nFamily=YQ30\n[System1]\nAxes=X\n[Axis X]\nSV003=33\nSV005=150\n"
                                   "SV008=1364\nSV009=4096\nSV011=768\nSV018=10\nSV037=300\nSV060=500\n",
                                   &error);
  ASSERT_TRUE(d) << error;
  kyrtest::TempDir dir;
  ncsim::Model model(*d, dir / "fs");
  Configure(model, 1, smp::kImmediate);
  Set(model, 12, 1);
  Move(model, 1030, [](const auto&) {});
  EXPECT_EQ(Get(model, 110), smp::kFinished);
  const auto text = ReadFile(dir / "fs/M01/LOG/NCSAMP.CSV");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1024);
  EXPECT_EQ(text.find_first_not_of("0123456789-,\n"), std::string::npos);
  EXPECT_EQ(text.substr(0, text.find('\n')).find_first_of(",") != std::string::npos, true);
  EXPECT_FALSE(std::filesystem::exists(dir / "fs/M01/LOG/NCSAMP.BIN"));
}

// While the sampling-file switch (item 103 bit 0) is set, the file being
// read stays as it is; the NC writes the new run's file once it is clear,
// and only then reports the run finished.
TEST(Sampling, TheFileSwitchHoldsTheNewFileBackUntilItIsCleared) {
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  const auto file = dir / "fs/M01/LOG/NCSAMP.BIN";
  auto run = [&](std::uint64_t ticks) {
    Configure(model, 1, smp::kImmediate);
    Set(model, 12, 1);
    Move(model, ticks, [](const auto&) {});
  };
  run(1100);
  const auto first = ReadFile(file);
  ASSERT_FALSE(first.empty());
  model.SetItem({126, 307, 0, 0}, ncsim::ItemValue::Integer(3, 1));
  run(1100);
  EXPECT_EQ(Get(model, 110), smp::kSampling);
  EXPECT_EQ(Get(model, 36), 0);
  EXPECT_EQ(ReadFile(file), first);
  model.SetItem({126, 307, 0, 0}, ncsim::ItemValue::Integer(3, 0));
  model.Advance(1);
  EXPECT_EQ(Get(model, 110), smp::kFinished);
  EXPECT_EQ(Get(model, 36), 1024);
  const auto second = ReadFile(file);
  EXPECT_EQ(second.size(), first.size());
  EXPECT_NE(second, first);
}

// A start takes effect for the reads that follow it, before the next tick:
// a reader polling for the end never sees the previous run's "finished". A
// reset shows idle at once, a start of a run already going changes nothing.
// A sampling command kept as a real (as a control or a description can set
// item 12) and written from the wire as one: a value that is not a finite
// number of 32 bits is refused, changes nothing, and a sound one still starts.
TEST(Sampling, ARealSamplingCommandOutsideItsWordIsRefused) {
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  Configure(model, 1, smp::kImmediate);
  model.SetItem({smp::kSection, smp::Subsection(12), 0, 0}, ncsim::ItemValue::Real(0));
  auto write = [&](double command) {
    std::vector<std::uint8_t> data(8);
    std::memcpy(data.data(), &command, 8);
    return ncsimtest::Send(model, ncsimtest::DataRequest(514, ncsimtest::Address(0), {smp::kSection, smp::Subsection(12)},
                                                         0, 5, data))
        .result;
  };
  for (const double bad : {1e300, -1e300, 2147483648.0, -2147483649.0, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_EQ(write(bad), ncsim::kDataWriteValue) << bad;
    EXPECT_EQ(Get(model, 110), smp::kIdle) << bad;
    model.Advance(1);
    EXPECT_EQ(Get(model, 110), smp::kIdle) << bad;
  }
  EXPECT_EQ(model.Item({smp::kSection, smp::Subsection(12), 0, 0})->real, 0.0);
  // A control's item set is not refused; an unusable command is just not carried out.
  model.SetItem({smp::kSection, smp::Subsection(12), 0, 0}, ncsim::ItemValue::Real(std::nan("")));
  model.Advance(1);
  EXPECT_EQ(Get(model, 110), smp::kIdle);
  EXPECT_EQ(write(1.75), 0);
  EXPECT_EQ(Get(model, 110), smp::kSampling);
}

TEST(Sampling, AStartIsSeenAtOnceAndTheEndOnlyWithItsFile) {
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  Configure(model, 1, smp::kImmediate);
  Set(model, 12, 1);
  Move(model, 1100, [](const auto&) {});
  ASSERT_EQ(Get(model, 110), smp::kFinished);
  const auto first = ReadFile(dir / "fs/M01/LOG/NCSAMP.BIN");
  Set(model, 12, 1);  // a new run of the same set-up, no tick in between
  EXPECT_EQ(Get(model, 110), smp::kSampling);
  EXPECT_EQ(Get(model, 36), 0);
  Set(model, 12, 1);
  EXPECT_EQ(Get(model, 110), smp::kSampling);
  Set(model, 12, 0);
  EXPECT_EQ(Get(model, 110), smp::kIdle);
  Set(model, 105, smp::kCommonVariable);
  Set(model, 12, 1);
  EXPECT_EQ(Get(model, 110), smp::kArmed);
  Set(model, 12, 9);  // ended by hand: finished once the file is written, at the next tick
  EXPECT_EQ(Get(model, 110), smp::kArmed);
  model.Advance(1);
  EXPECT_EQ(Get(model, 110), smp::kFinished);
  EXPECT_NE(ReadFile(dir / "fs/M01/LOG/NCSAMP.BIN"), first);
  EXPECT_FALSE(std::filesystem::exists(dir / "fs/M01/LOG/NCSAMP.BIN.partial"));
}

}  // namespace

namespace {

// A run whose file cannot be written leaves no file behind that a reader
// could take for its own (the previous run's is removed).
TEST(Sampling, ARunWhoseFileCannotBeWrittenLeavesNoOldFile) {
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  const auto file = dir / "fs/M01/LOG/NCSAMP.BIN";
  Configure(model, 1, smp::kImmediate);
  Set(model, 12, 1);
  Move(model, 1100, [](const auto&) {});
  ASSERT_TRUE(std::filesystem::exists(file));
  std::filesystem::create_directory(dir / "fs/M01/LOG/NCSAMP.BIN.partial");  // in the way of the new file
  Set(model, 12, 1);
  Move(model, 1100, [](const auto&) {});
  EXPECT_EQ(Get(model, 110), smp::kFinished);
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace

namespace conversions {

// The engine's unit conversions, as it applies them to a file's raw values.
// Speed (type 4): x / (4105) / (2^4098 x 256 / 4096 ms / 1000) / (4102/4103) x 60 r/min.
double SpeedRpm(double x, double scale, double exponent, double cycle_register, double resolution) {
  const double k0 = std::pow(2.0, exponent) * (256.0 / cycle_register) / 1000;
  return x / scale / k0 / resolution * 60;
}
// Position of a drive sample (type 6 with the encoder's pulses D): x x PIT / D / 1000 m.
double PositionM(double x, double pit_mm, double pulses) { return x * pit_mm / pulses / 1000; }

}  // namespace conversions

// A run on X, the NC's speed feedback (selector 4970, low word) and the
// drive's position samples, converted with the registers the drive reports,
// gives the simulated signal in r/min and m.
TEST(Sampling, FileValuesConvertToTheSimulatedSignalWithTheDrivesInformation) {
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  auto reg = [&](int r) { return static_cast<double>(ncsimtest::ReadRegister(model, 1, r)); };
  const double cycle = reg(4096), exponent = reg(4098), scale = reg(4105);
  const double resolution = reg(4102) + reg(4103) * 65536;
  const double pulses = reg(4100) + reg(4101) * 65536;
  ASSERT_GT(cycle * scale * resolution * pulses, 0);

  Set(model, 12, 0), Set(model, 13, 1), Set(model, 14, 1), Set(model, 20, 0);
  Set(model, 18, 0x4000001, 0);
  model.SetItem({ncsim::drive::kSection, ncsim::drive::kPartAxisRow + ncsim::drive::kCommand, 1, 1}, ncsim::ItemValue::Integer(3, 4970));
  Set(model, 105, smp::kImmediate), Set(model, 22, smp::kImmediate), Set(model, 12, 1);
  double rpm = 0;
  Move(model, 300, [&](const ncsim::AxisSignals& s) { rpm = s.speed_feedback; });
  Set(model, 12, 9);
  model.Advance(1);
  const auto raw = ReadFile(dir / "fs/M01/LOG/NCSAMP.BIN");
  ASSERT_GE(raw.size(), 1250u + 8);
  std::int64_t last = 0;
  std::memcpy(&last, raw.data() + raw.size() - 8, 8);
  const double converted =
      conversions::SpeedRpm(static_cast<std::int32_t>(last & 0xFFFFFFFF), scale, exponent, cycle, resolution);
  ASSERT_GT(std::abs(rpm), 10.0) << "X moves";
  EXPECT_NEAR(converted, rpm, std::abs(rpm) * 1e-3);

  // The drive's position feedback samples (register set kind 201, in pulses).
  ASSERT_TRUE(ncsimtest::WriteRegister(model, 1, 8208, 201));
  ASSERT_TRUE(ncsimtest::WriteRegister(model, 1, 8209, 0));
  Set(model, 12, 0), Set(model, 14, 4), Set(model, 20, 0), Set(model, 39, 1);
  for (int k = 0; k < 4; ++k) Set(model, 18, 0x2000001 + (k % 2 << 16) + (k / 2 << 24), k);
  model.SetItem({smp::kSection, smp::Subsection(69), 1, 1}, ncsim::ItemValue::Integer(3, 1));
  Set(model, 12, 1);
  std::vector<double> positions;
  Move(model, 64, [&](const ncsim::AxisSignals& s) { positions.push_back(s.position_feedback); });
  Set(model, 12, 9);
  model.Advance(1);
  const auto samples = ReadFile(dir / "fs/M01/LOG/NCSAMP.BIN");
  ASSERT_GE(samples.size(), 1250u + 32);
  std::uint64_t item = 0;
  std::memcpy(&item, samples.data() + samples.size() - 32 + 8, 8);  // samples 4-7 of signal 0
  // A sample keeps the low 16 bits of the pulses; the engine unwraps them
  // against the run's start, as the test does against the simulated position.
  // The last sample is of one of the last two ticks (a drive cycle).
  const auto low = static_cast<std::int16_t>(item >> 48);
  double best = 1e9, mm = 0;
  for (std::size_t t = positions.size() - 2; t < positions.size(); ++t) {
    const double whole = std::round(positions[t] / 10 * pulses);
    const auto wrapped = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int64_t>(whole) & 0xFFFF));
    const double error = std::abs(conversions::PositionM(whole - wrapped + low, 10, pulses) - positions[t] / 1000);
    if (error < best) best = error, mm = positions[t];
  }
  ASSERT_GT(std::abs(mm), 0.1) << "X moved";
  EXPECT_LT(best, std::abs(mm / 1000) * 1e-3);
}

// The NC's position and torque channels of X converted as the engine
// converts them: a position by the factor of item 55's unit letter ("C" 2e7
// a metre, type 7) gives metres, the NC's torque is in % of rated as it
// stands (type 0); the lost-motion drive group (5377, the torque in its low
// word) gives the drive's 0.01 %, which item 10's x * number / 65,536
// (types 1, 2) turns into %.
TEST(Sampling, NcPositionsAndTorquesConvertByTheUnitLetterAndTheConversionNumber) {
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  Configure(model, 1, smp::kImmediate);
  Set(model, 14, 4), Set(model, 20, 3);  // a fourth channel: X's drive output group
  Set(model, 18, 0x4000001, 3);
  model.SetItem({ncsim::drive::kSection, ncsim::drive::kPartAxisRow + ncsim::drive::kCommand, 1, 1},
                ncsim::ItemValue::Integer(3, 5377));
  Set(model, 12, 1);
  double mm = 0, torque = 0;
  Move(model, 1000, [&](const ncsim::AxisSignals& s) { mm = s.position_feedback, torque = s.torque_command; });
  Set(model, 12, 9);
  model.Advance(1);
  const auto letter = model.Item({127, 11, 1, 1});
  const auto number = model.Item({59, 209, 0, 1});
  ASSERT_TRUE(letter && number);
  ASSERT_EQ(letter->text, "C");
  const double per_metre = 2e7;  // the engine's factor of "C"
  const auto raw = ReadFile(dir / "fs/M01/LOG/NCSAMP.BIN");
  ASSERT_GE(raw.size(), 1250u + 32);
  std::int64_t last[4] = {};
  std::memcpy(last, raw.data() + raw.size() - 32, 32);
  ASSERT_GT(mm, 1.0) << "X moved";
  EXPECT_NEAR(static_cast<double>(last[2]) / per_metre, mm / 1000, 0.5 / per_metre);
  ASSERT_GT(std::abs(torque), 1.0);
  EXPECT_NEAR(static_cast<double>(last[1]), torque, 0.5);
  const auto drive_torque = static_cast<std::int32_t>(static_cast<std::uint32_t>(last[3]));
  EXPECT_NEAR(drive_torque * static_cast<double>(number->integer) / 65536, torque, std::abs(torque) * 1e-3 + 0.01);
}
