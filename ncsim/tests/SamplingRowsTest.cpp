// Where the sampling items the engine's set-ups write lie (the rows of the
// engine's item catalogue, on the ZK families and through YQ30's rows), the
// unit items, and the drive cycle of the M-sequence.

#include <gtest/gtest.h>

#include <set>

#include "data_requests.h"
#include "demo_machine.h"
#include "drive_access.h"
#include "ncsim/model.h"
#include "ncsim/motion.h"
#include "testsupport/test_support.h"

namespace {

using ncsimtest::DemoInTicks;

ncsim::MachineDescription Machine(const char* file) {
  std::string error;
  auto m = ncsim::LoadDescription(kyrtest::SourceDir() / "resources/machines" / file, &error);
  EXPECT_TRUE(m) << error;
  return m.value_or(ncsim::MachineDescription{});
}

struct RowCase {
  int item;
  std::int32_t subsection;  // of section 74
};
const RowCase kZkRows[] = {
    {12, 1}, {14, 3}, {15, 4}, {16, 5}, {19, 50}, {23, 60}, {36, 74}, {106, 55}, {110, 110}, {139, 83}, {140, 200},
};

TEST(SamplingRows, TheSetUpWordsAreAtTheEnginesRowsOnTheZkFamilies) {
  for (const char* file : {"zk5-demo.ini", "layout-zk3.ini"}) {
    kyrtest::TempDir dir;
    ncsim::Model model(Machine(file), dir / "fs");
    for (const auto& c : kZkRows) {
      EXPECT_EQ(ncsim::sampling::Subsection(c.item), c.subsection) << c.item;
      std::int32_t rc = -1;
      EXPECT_EQ(ncsimtest::WriteInt(model, {74, c.subsection}, 0, 0, 0), 0) << file << " item " << c.item;
      ncsimtest::ReadInt(model, {74, c.subsection}, 0, 0, &rc);
      EXPECT_EQ(rc, 0) << file << " item " << c.item;
    }
    std::int32_t rc = -1;
    EXPECT_EQ(ncsimtest::ReadText(model, {74, 56}, 0, 0, &rc), "") << file;  // item 107, the trigger device
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(model.Item({74, 79, 0, 0}).has_value()) << "item 127: no high-cycle sampling unless described";
    // The old rows of our own numbering are gone.
    EXPECT_FALSE(model.Item({74, 10000 + 16 * 12, 0, 0}).has_value());
    EXPECT_FALSE(model.Item({74, 10000 + 16 * 110, 0, 0}).has_value());

    // A start at 74.1 runs the engine: 74.110 shows it at once, 74.74 the records.
    ASSERT_EQ(ncsimtest::WriteInt(model, {74, 10000 + 16 * 13}, 0, 0, 1), 0);            // period
    ASSERT_EQ(ncsimtest::WriteInt(model, {74, 3}, 0, 0, 1), 0);                          // one channel
    ASSERT_EQ(ncsimtest::WriteInt(model, {74, 10000 + 16 * 18}, 0, 0, 0x1000001), 0);    // X's position command
    ASSERT_EQ(ncsimtest::WriteInt(model, {74, 10000 + 16 * 20}, 0, 0, 0), 0);            // 1,024 records
    ASSERT_EQ(ncsimtest::WriteInt(model, {74, 1}, 0, 0, 1), 0);
    EXPECT_EQ(ncsimtest::ReadInt(model, {74, 110}, 0, 0, &rc), ncsim::sampling::kSampling) << file;
    model.Advance(16 * 1024 + 100);  // a record a sampling cycle: 16 ticks at the machines' exponent 7
    EXPECT_EQ(ncsimtest::ReadInt(model, {74, 110}, 0, 0, &rc), ncsim::sampling::kFinished) << file;
    EXPECT_EQ(ncsimtest::ReadInt(model, {74, 74}, 0, 0, &rc), 1024) << file;
  }
}

TEST(SamplingRows, Yq30RowsShowTheSamplingItems) {
  kyrtest::TempDir dir;
  ncsim::Model model(Machine("yq30-demo.ini"), dir / "fs");
  struct Case { std::int32_t section, subsection; int item; };
  const Case kCases[] = {{1, 31100, 12}, {1, 31160, 23}, {1, 31174, 36}, {1, 31210, 110}};
  std::int64_t n = 0;
  for (const auto& c : kCases) {
    const auto row = ncsim::sampling::Subsection(c.item);
    model.SetItem({74, row, 0, 0}, ncsim::ItemValue::Integer(3, ++n));
    std::int32_t rc = -1;
    EXPECT_EQ(ncsimtest::ReadInt(model, {c.section, c.subsection}, 0, 0, &rc), n) << c.item;
    EXPECT_EQ(rc, 0);
  }
}

// Items 55, 96 and 132 give the unit letter "C" at the engine's rows of a
// part system's axis, a PLC axis and a spindle; 122 and 123 read 0.
TEST(SamplingRows, UnitItemsOfTheDemo) {
  kyrtest::TempDir dir;
  auto d = DemoInTicks();
  ncsim::AxisDescription plc = d.systems.at(0).axes.at(0);
  plc.name = "P1";
  d.plc_axes.push_back(plc);
  std::uint32_t plc_serial = 1;
  for (const auto& system : d.systems) plc_serial += static_cast<std::uint32_t>(system.axes.size());
  ncsim::Model model(std::move(d), dir / "fs");
  struct Case { ncsim::layout::Row row; std::uint32_t system, axis; const char* what; };
  const Case kCases[] = {
      {{127, 11}, 1, 1, "item 55 of X"},           {{126, 7}, 1, 2, "item 132 of Y"},
      {{3, 11}, 0, 1, "item 55 of PLC axis 1"},     {{126, 8}, 0, 1, "item 132 of PLC axis 1"},
      {{127, 11}, 0, 1, "item 55 of spindle 1"},    {{97, 35}, 0, 1, "item 96 of spindle 1"},
  };
  for (const auto& c : kCases) {
    std::int32_t rc = -1;
    EXPECT_EQ(ncsimtest::ReadText(model, c.row, c.system, c.axis, &rc), "C") << c.what;
    EXPECT_EQ(rc, 0) << c.what;
  }
  for (const std::int32_t row : {122, 123})
    for (const std::uint32_t serial : {1u, plc_serial}) {  // X and the PLC axis
      std::int32_t rc = -1;
      EXPECT_EQ(ncsimtest::ReadInt(model, {59, row}, 0, serial, &rc), 0);
      EXPECT_EQ(rc, 0) << row << " " << serial;
    }
}

// The drive steps its M-sequence once a drive cycle of 2/9 ms: with each
// bit held one cycle the injected signal changes only every second tick.
TEST(SamplingRows, MSequenceBitsChangeOnceADriveCycle) {
  kyrtest::TempDir dir;
  ncsim::Model model(DemoInTicks(), dir / "fs");
  namespace drv = ncsim::drive;
  for (const auto& [reg, value] : std::vector<std::pair<int, int>>{
           {drv::kGainLow, 1000}, {drv::kGainHigh, 0}, {drv::kLength, 11}, {drv::kInitial, 1}, {drv::kHold, 0},
           {drv::kPoint, 3}})
    ASSERT_TRUE(ncsimtest::WriteRegister(model, 1, reg, value)) << reg;
  ncsimtest::SetSampling(model, 12, 0), ncsimtest::SetSampling(model, 13, 1), ncsimtest::SetSampling(model, 14, 1);
  ncsimtest::SetSampling(model, 18, 0x1000001), ncsimtest::SetSampling(model, 20, 0);
  ncsimtest::SetSampling(model, 12, 1);
  model.Advance(2);
  std::vector<double> injected;
  for (int t = 0; t < 400; ++t) {
    model.Advance(1);
    model.WithMotion([&](ncsim::Motion& m) { injected.push_back(m.axis(0).signals().injected); });
  }
  std::set<std::size_t> changes;
  for (std::size_t t = 1; t < injected.size(); ++t)
    if (injected[t] != injected[t - 1]) changes.insert(t);
  ASSERT_GT(changes.size(), 50u) << "the sequence runs";
  const std::size_t phase = *changes.begin() % 2;
  for (const auto t : changes) EXPECT_EQ(t % 2, phase) << "a change between two drive cycles at tick " << t;
}

}  // namespace
