// The ZK families' channel descriptions (index codes, PLC devices, API
// texts) written and read through data requests, and what a run samples
// from them.

#include <gtest/gtest.h>

#include <cstring>

#include "demo_machine.h"
#include "ncsim/channel_setup.h"
#include "ncsim/model.h"
#include "ncsim/motion.h"
#include "testsupport/test_support.h"

namespace {

namespace smp = ncsim::sampling;
namespace ch = ncsim::channels;
using ncwire::ReadU32;
using ncwire::WriteU32;

class ChannelSetup : public testing::Test {
 protected:
  kyrtest::TempDir dir_;
  ncsim::Model model_{ncsimtest::DemoInTicks(), dir_.path() / "fs"};

  ncwire::Answer Send(std::uint32_t code, std::int32_t subsection, std::uint32_t wire, std::vector<std::uint8_t> data) {
    ncwire::Request q;
    q.code = code, q.address = 0x01000000;
    q.record.assign(24, 0);
    const std::uint32_t words[] = {0x01000000, 74, static_cast<std::uint32_t>(subsection), 0, wire, 1};
    for (int i = 0; i < 6; ++i) WriteU32(q.record.data() + 4 * i, words[i]);
    q.blocks.push_back({20, std::move(data), false});
    const auto answer = ncwire::DecodeAnswer(model_.HandleFrame(ncwire::EncodeRequest(q)));
    EXPECT_TRUE(answer);
    return answer.value_or(ncwire::Answer{});
  }
  void WriteText(std::int32_t subsection, const std::string& text) {
    std::vector<std::uint8_t> data(4 + text.size() + 1, 0);
    WriteU32(data.data(), static_cast<std::uint32_t>(text.size() + 1));
    std::memcpy(data.data() + 4, text.data(), text.size());
    EXPECT_EQ(Send(514, subsection, 16, data).result, 0) << text;
  }
  void WriteLong(std::int32_t subsection, std::uint32_t v) {
    std::vector<std::uint8_t> data(4);
    WriteU32(data.data(), v);
    EXPECT_EQ(Send(514, subsection, 3, data).result, 0);
  }
  std::string ReadText(std::int32_t subsection) {
    std::vector<std::uint8_t> data(4 + 32, 0);
    WriteU32(data.data(), 32);
    const auto a = Send(513, subsection, 16, data);
    if (a.result != 0 || a.blocks.empty()) return "(refused)";
    const auto& b = a.blocks[0].bytes;
    return std::string(reinterpret_cast<const char*>(b.data() + 4), strnlen(reinterpret_cast<const char*>(b.data() + 4), b.size() - 4));
  }
  std::int64_t ReadNumber(std::int32_t subsection, std::uint32_t wire) {
    const auto a = Send(513, subsection, wire, std::vector<std::uint8_t>(4, 0));
    if (a.result != 0 || a.blocks.empty()) return -1;
    const auto& b = a.blocks[0].bytes;
    return wire == 1 ? b[0] : static_cast<std::int32_t>(ReadU32(b.data()));
  }
  std::int64_t Get(int item) const {
    const auto v = model_.Item(ncsim::ItemKey{smp::kSection, smp::Subsection(item), 0, 0});
    return v ? v->integer : -1;
  }
  void Set(int item, std::int64_t value, int k = 0) {
    model_.SetItem({smp::kSection, smp::Subsection(item, k), 0, 0}, ncsim::ItemValue::Integer(3, value));
  }
};

TEST_F(ChannelSetup, DescriptionsReadBackAsTheNcShowsThem) {
  // ZK3: an index code written as a number reads back as its hexadecimal text.
  WriteLong(ch::kZk3Code, (1u << 8) | 0x03);
  EXPECT_EQ(ReadText(ch::kZk3Code), "103");
  EXPECT_EQ(ReadNumber(ch::kZk3Code, 3), 0x103);
  WriteText(ch::kZk3Code + 1, "/M120,S");
  EXPECT_EQ(ReadText(ch::kZk3Code + 1), "/M120,S");
  // ZK5: the kind, size and bit flag texts also read as numbers.
  const struct {
    std::int32_t subsection;
    const char* text;
    std::int64_t number;
  } cases[] = {{ch::kZk5Kind, "IDX", 1},  {ch::kZk5Kind + 1, "PLC", 3}, {ch::kZk5Kind + 2, "API", 4},
               {ch::kZk5Size + 1, "4", 4}, {ch::kZk5Size + 2, "2", 2},   {ch::kZk5BitFlag + 1, "1", 1}};
  for (const auto& c : cases) {
    WriteText(c.subsection, c.text);
    EXPECT_EQ(ReadText(c.subsection), c.text);
    EXPECT_EQ(ReadNumber(c.subsection, 1), c.number) << c.text;
  }
  // The clear word of channel 1 empties its description, and only its.
  Set(24, 0, 1);
  EXPECT_EQ(ReadText(ch::kZk3Code + 1), "");
  EXPECT_EQ(ReadNumber(ch::kZk5Kind + 1, 1), 0);
  EXPECT_EQ(ReadText(ch::kZk5Size + 1), "");
  EXPECT_EQ(ReadText(ch::kZk5Kind), "IDX");
  EXPECT_EQ(ReadText(ch::kZk3Code), "103");
}

TEST_F(ChannelSetup, ARunSamplesWhatTheDescriptionsName) {
  Set(12, 0), Set(13, 1), Set(14, 6), Set(20, 0);
  for (int k = 0; k < 6; ++k) Set(24, 0, k), Set(18, smp::Address(smp::kPositionFeedback, 3), k);  // Z unless described
  WriteLong(ch::kZk3Code + 0, (1u << 8) | 0x03);  // X speed feedback
  WriteText(ch::kZk3Code + 1, "/M120");           // a bit device
  WriteText(ch::kZk5Kind + 2, "IDX"), WriteText(ch::kZk5Text + 2, "E2"), WriteText(ch::kZk5Axis + 2, "$1-Y");
  WriteText(ch::kZk5Kind + 3, "PLC"), WriteText(ch::kZk5Text + 3, "D100"), WriteText(ch::kZk5Size + 3, "4");
  WriteText(ch::kZk5Kind + 4, "API"), WriteText(ch::kZk5Text + 4, "63/4");
  // Channel 5 stays on its address word.
  model_.SetItem({ncsim::kPlcDeviceSection, 120, 3, 0}, ncsim::ItemValue::Integer(3, 1));
  model_.SetItem({ncsim::kPlcDeviceSection, 100, 4, 0}, ncsim::ItemValue::Integer(3, 0x1234));
  model_.SetItem({ncsim::kPlcDeviceSection, 101, 4, 0}, ncsim::ItemValue::Integer(3, 2));
  Set(105, smp::kImmediate), Set(22, smp::kImmediate), Set(12, 1);
  ncsim::AxisSignals x, y, z;
  for (int t = 0; t < 100; ++t) {
    model_.WithMotion([](ncsim::Motion& m) {
      for (std::size_t a : {0u, 1u, 2u}) m.axis(a).SetPositionCommand(m.axis(a).target() + 1000.0 / 540000);
    });
    model_.Advance(1);
    model_.WithMotion([&](ncsim::Motion& m) { x = m.axis(0).signals(), y = m.axis(1).signals(), z = m.axis(2).signals(); });
  }
  Set(12, 9);
  model_.Advance(1);
  const auto raw = kyrtest::ReadText(dir_.path() / "fs/M01/LOG/NCSAMP.BIN");
  ASSERT_EQ(raw.size(), 1250u + 100 * 6 * 8);
  std::int64_t v[6];
  std::memcpy(v, raw.data() + raw.size() - sizeof v, sizeof v);
  EXPECT_EQ(v[0], smp::NcUnits(smp::kSpeedFeedback, x));
  EXPECT_NE(v[0], 0);
  EXPECT_EQ(v[1], 1);
  EXPECT_EQ(v[2], smp::NcUnits(smp::kDroop, y));
  EXPECT_EQ(v[3], 0x21234);
  EXPECT_EQ(v[4], 0);
  EXPECT_EQ(v[5], smp::NcUnits(smp::kPositionFeedback, z));
}

}  // namespace

namespace {

// A ZK5 NC shows the channels a run was set up with by their address words
// (the engine's speed-feedback group and its current-command drive output,
// which shows as the speed feedback of its low word) as index channels of
// their axis, where the engine reads a sampling
// file's channels back; the channels stay on their words, so that a start
// without a new set-up samples the same; a clear word takes the showing
// away and a new word is shown anew.
TEST_F(ChannelSetup, AZk5NcShowsTheChannelsARunSetUpByAddressWords) {
  const ncsim::ItemKey x_command{ncsim::drive::kSection, ncsim::drive::kPartAxisRow + ncsim::drive::kCommand, 1, 1};
  model_.SetItem(x_command, ncsim::ItemValue::Integer(3, 4970));
  Set(12, 0), Set(13, 1), Set(14, 3), Set(20, 0);
  const std::uint32_t words[] = {0x1040000 + 1, 0x4000000 + 1, 0x1000000 + 2};
  for (int k = 0; k < 3; ++k) Set(24, 0, k), Set(18, words[k], k);
  Set(105, smp::kImmediate), Set(22, smp::kImmediate);
  ncsim::AxisSignals x;
  auto run = [&] {
    Set(12, 1);
    for (int t = 0; t < 50; ++t) {
      model_.WithMotion([](ncsim::Motion& m) { m.axis(0).SetPositionCommand(m.axis(0).target() + 2.0 / 540); });
      model_.Advance(1);
      model_.WithMotion([&](ncsim::Motion& m) { x = m.axis(0).signals(); });
    }
    Set(12, 9);
    model_.Advance(1);
    return kyrtest::ReadText(dir_.path() / "fs/M01/LOG/NCSAMP.BIN");
  };
  const std::string first = run();
  const struct {
    int k;
    const char *code, *axis;
  } kShown[] = {{0, "02", "$1-X"}, {1, "02", "$1-X"}, {2, "00", "$1-Y"}};
  for (const auto& c : kShown) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(ReadText(ch::kZk5Kind + c.k), "IDX");
    EXPECT_EQ(ReadNumber(ch::kZk5Kind + c.k, 1), 1);
    EXPECT_EQ(ReadText(ch::kZk5Text + c.k), c.code);
    EXPECT_EQ(ReadText(ch::kZk5Axis + c.k), c.axis);
  }
  EXPECT_EQ(ReadText(ch::kZk5Kind + 3), "");
  // The finished run's data stay present after the stop's manual end.
  EXPECT_EQ(Get(36), 50);
  Set(12, 9);
  model_.Advance(1);
  EXPECT_EQ(Get(36), 50);
  EXPECT_EQ(Get(110), smp::kFinished);

  // Started again as set up: the drive output's pair of X's speed and
  // current feedback, as the first run took it.
  const std::string again = run();
  ASSERT_EQ(again.size(), first.size());
  std::int64_t last[3];
  std::memcpy(last, again.data() + again.size() - sizeof last, sizeof last);
  EXPECT_EQ(static_cast<std::int32_t>(last[1] & 0xFFFFFFFF), smp::NcUnits(smp::kSpeedFeedback, x));
  EXPECT_EQ(last[1] >> 32, smp::NcUnits(smp::kCurrentFeedback, x));
  EXPECT_NE(smp::NcUnits(smp::kSpeedFeedback, x), 0);

  Set(24, 0, 2);
  EXPECT_EQ(ReadText(ch::kZk5Kind + 2), "");
  Set(18, 0x1010000 + 3, 2);
  run();
  EXPECT_EQ(ReadText(ch::kZk5Text + 2), "06");
  EXPECT_EQ(ReadText(ch::kZk5Axis + 2), "$1-Z");
}

}  // namespace

namespace {

// A word the NC cannot show (the machine-end position) after a run whose
// channels it showed: the rows of the earlier run are gone, so neither of
// two machine-end runs in a row takes them as a description and each
// samples the machine-end positions.
TEST_F(ChannelSetup, MachineEndRunsAfterAShownRunSampleTheMachineEnd) {
  Set(12, 0), Set(13, 1), Set(20, 0);
  Set(105, smp::kImmediate), Set(22, smp::kImmediate);
  ncsim::AxisSignals x, y;
  auto run = [&](const std::vector<std::uint32_t>& words) {
    Set(14, static_cast<std::int64_t>(words.size()));
    for (std::size_t k = 0; k < words.size(); ++k) Set(18, words[k], static_cast<int>(k));
    Set(12, 1);
    for (int t = 0; t < 50; ++t) {
      model_.WithMotion([](ncsim::Motion& m) {
        m.axis(0).SetPositionCommand(m.axis(0).target() + 2.0 / 540);
        m.axis(1).SetPositionCommand(m.axis(1).target() - 1.0 / 540);
      });
      model_.Advance(1);
      model_.WithMotion([&](ncsim::Motion& m) { x = m.axis(0).signals(), y = m.axis(1).signals(); });
    }
    Set(12, 9);
    model_.Advance(1);
    const auto raw = kyrtest::ReadText(dir_.path() / "fs/M01/LOG/NCSAMP.BIN");
    std::vector<std::int64_t> last(words.size());
    EXPECT_GE(raw.size(), 1250u + last.size() * 8);
    if (raw.size() >= 1250u + last.size() * 8)
      std::memcpy(last.data(), raw.data() + raw.size() - last.size() * 8, last.size() * 8);
    Set(12, 0);
    model_.Advance(1);
    return last;
  };
  const auto shown = run({0x1000001, 0x1000301});  // X's position command (its group word) and feedback
  EXPECT_EQ(shown[0], smp::NcUnits(smp::kPositionCommand, x));
  EXPECT_EQ(shown[1], smp::NcUnits(smp::kPositionFeedback, x));
  EXPECT_EQ(ReadText(ch::kZk5Kind), "IDX");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const auto machine = run({0x1000401, 0x1000402});  // X's and Y's machine-end positions
    EXPECT_EQ(machine[0], smp::NcUnits(smp::kMachinePosition, x));
    EXPECT_EQ(machine[1], smp::NcUnits(smp::kMachinePosition, y));
    EXPECT_NE(machine[0], machine[1]);
    EXPECT_NE(machine[0], smp::NcUnits(smp::kTorqueCommand, x));
    EXPECT_EQ(ReadText(ch::kZk5Kind), "") << "nothing shown of a machine-end word";
  }
}

}  // namespace
