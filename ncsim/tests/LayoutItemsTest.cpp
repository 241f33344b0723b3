// The engine's identity and layout items of the ZK families at the rows the
// engine reads them from, as data requests: the demo machine and a machine
// with PLC axes, two spindles and a spindle's C axis (layout-zk5.ini).

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>

#include "data_requests.h"
#include "demo_machine.h"
#include "ncsim/model.h"
#include "testsupport/test_support.h"

namespace {

using ncsim::layout::Row;
using ncsimtest::ReadInt;
using ncsimtest::ReadText;
using ncsimtest::WriteInt;

constexpr std::int32_t kNoSuchItem = static_cast<std::int32_t>(0x8004019Du);

ncsim::MachineDescription Load(const char* name) {
  std::string error;
  auto m = ncsim::LoadDescription(kyrtest::SourceDir() / "resources/machines" / name, &error);
  EXPECT_TRUE(m) << error;
  return m.value_or(ncsim::MachineDescription{});
}

struct IntCase {
  const char* what;
  Row row;
  std::uint32_t system, axis;
  std::int32_t value;
};
struct TextCase {
  const char* what;
  Row row;
  std::uint32_t system, axis;
  const char* text;
};

void ExpectInts(ncsim::Model& model, std::span<const IntCase> cases) {
  for (const auto& c : cases) {
    std::int32_t rc = -1;
    EXPECT_EQ(ReadInt(model, c.row, c.system, c.axis, &rc), c.value) << c.what;
    EXPECT_EQ(rc, 0) << c.what;
  }
}

void ExpectTexts(ncsim::Model& model, std::span<const TextCase> cases) {
  for (const auto& c : cases) {
    std::int32_t rc = -1;
    EXPECT_EQ(ReadText(model, c.row, c.system, c.axis, &rc), c.text) << c.what;
    EXPECT_EQ(rc, 0) << c.what;
  }
}

// The demo: X, Y, Z and spindle S1 in system 1, B in system 2, no PLC axes.
const IntCase kDemoInts[] = {
    {"item 0, system 1", {1, 2}, 1, 0, 3},
    {"item 0, system 2", {1, 2}, 2, 0, 1},
    {"item 1", {2, 1}, 0, 0, 2},
    {"item 3", {2, 5}, 0, 0, 0},
    {"item 91", {2, 4}, 0, 0, 1},
    {"item 86, serial axis 1", {200, 221}, 0, 1, 0},
    {"item 86, serial axis 4", {200, 221}, 0, 4, 0},
    {"item 80, system 1 axis 3", {200, 199}, 1, 3, 0},
    {"item 80, spindle 1", {200, 1199}, 0, 1, 0},
    {"item 271, system 1", {37, 2}, 1, 1, 1},
    {"item 271, system 2", {37, 2}, 2, 1, 1},
    {"item 113", {74, 81}, 0, 0, 1},
};
const TextCase kDemoTexts[] = {
    {"item 11", {67, 1}, 0, 0, "ZK5-2051K000-D0"},
    {"item 98", {67, 5}, 0, 0, "ZK5 demo machining centre"},
    {"item 7, serial axis 1", {59, 38}, 0, 1, "KVD-20A"},
    {"item 7, serial axis 4", {59, 38}, 0, 4, "KVD-10A"},
    {"item 90, spindle 1", {63, 27}, 0, 1, "KVS-55A"},
    {"item 95, spindle 1", {63, 29}, 0, 1, "KVS-C0210"},
    {"item 54 (ZK5: by serial axis), serial axis 3", {127, 9}, 0, 3, "0"},
    {"item 54 (ZK5: by serial axis), serial axis 4", {127, 9}, 0, 4, "0"},
    {"item 124, system 1 axis 1", {127, 10}, 1, 1, "1"},
    {"item 124, system 1 axis 3", {127, 10}, 1, 3, "3"},
    {"item 124, system 2 axis 1", {127, 10}, 2, 1, "4"},
    {"item 124, spindle 1", {97, 31}, 0, 1, "5"},
    {"mode with tuning support, system 2", {35, 11}, 2, 0, "MEM"},
};

// The layout machine: X, Y, C and spindles S1, S2 in system 1, X2 (a drive
// of generation B) and Z2 in system 2, PLC axis P1 (serial axis 6).
const IntCase kLayoutInts[] = {
    {"item 0, system 1", {1, 2}, 1, 0, 3},
    {"item 0, system 2", {1, 2}, 2, 0, 2},
    {"item 1", {2, 1}, 0, 0, 2},
    {"item 3", {2, 5}, 0, 0, 1},
    {"item 91", {2, 4}, 0, 0, 2},
    {"item 86, serial axis 3", {200, 221}, 0, 3, 0},
    {"item 86, serial axis 4", {200, 221}, 0, 4, 2},
    {"item 86, serial axis 6 (the PLC axis)", {200, 221}, 0, 6, 0},
    {"item 80, system 2 axis 2", {200, 199}, 2, 2, 0},
    {"item 80, PLC axis 1", {200, 2199}, 0, 1, 0},
    {"item 80, spindle 2", {200, 1199}, 0, 2, 0},
    {"item 271, system 1", {37, 2}, 1, 1, 1},
    {"item 271, system 2", {37, 2}, 2, 1, 1},
};
const TextCase kLayoutTexts[] = {
    {"item 11", {67, 1}, 0, 0, "ZK5-2052K000-D0"},
    {"item 98", {67, 5}, 0, 0, "ZK5 layout test machine"},
    {"item 7, serial axis 3", {59, 38}, 0, 3, "KVD-10A"},
    {"item 7, serial axis 5", {59, 38}, 0, 5, "KVD-35A"},
    {"item 7, PLC axis 1", {60, 38}, 0, 1, "KVD-05A"},
    {"item 90, spindle 2", {63, 27}, 0, 2, "KVS-37A"},
    {"item 95, spindle 2", {63, 29}, 0, 2, "KVS-C0220"},
    {"item 54 (ZK5: by serial axis), serial axis 1", {127, 9}, 0, 1, "0"},
    {"item 54 (ZK5: by serial axis), serial axis 3 (C axis)", {127, 9}, 0, 3, "1"},
    {"item 54 (ZK5: by serial axis), serial axis 5", {127, 9}, 0, 5, "0"},
    {"item 54, PLC axis 1", {130, 9}, 0, 1, "0"},
    {"item 124, system 1 axis 3 (C axis)", {127, 10}, 1, 3, "2A"},
    {"item 124, spindle 2", {97, 31}, 0, 2, "2A"},
};

TEST(LayoutItems, TheDemoMachineAtTheEnginesRows) {
  kyrtest::TempDir dir;
  ncsim::Model model(ncsimtest::Demo(), dir.path() / "fs");
  ExpectInts(model, kDemoInts);
  ExpectTexts(model, kDemoTexts);
}

TEST(LayoutItems, TheLayoutMachineAtTheEnginesRows) {
  kyrtest::TempDir dir;
  ncsim::Model model(Load("layout-zk5.ini"), dir.path() / "fs");
  ExpectInts(model, kLayoutInts);
  ExpectTexts(model, kLayoutTexts);
}

// The engine pairs a spindle with its C axis by their connection number:
// only those two may share one.
TEST(LayoutItems, OnlyTheCAxisSharesItsSpindlesConnectionNumber) {
  kyrtest::TempDir dir;
  ncsim::Model model(Load("layout-zk5.ini"), dir.path() / "fs");
  const TextCase units[] = {
      {"X", {127, 10}, 1, 1, ""},  {"Y", {127, 10}, 1, 2, ""},  {"C", {127, 10}, 1, 3, ""},
      {"X2", {127, 10}, 2, 1, ""}, {"Z2", {127, 10}, 2, 2, ""}, {"P1", {130, 10}, 0, 1, ""},
      {"S1", {97, 31}, 0, 1, ""},  {"S2", {97, 31}, 0, 2, ""},
  };
  std::map<std::string, std::string> owner;  // number -> unit
  for (const auto& u : units) {
    std::int32_t rc = -1;
    const std::string number = ReadText(model, u.row, u.system, u.axis, &rc);
    ASSERT_EQ(rc, 0) << u.what;
    EXPECT_EQ(number.find_first_not_of("0123456789ABCDEF"), std::string::npos) << u.what << ": " << number;
    const auto [it, fresh] = owner.emplace(number, u.what);
    if (!fresh) {
      EXPECT_EQ(it->second + "+" + u.what, "C+S2") << "share " << number;
    }
  }
  EXPECT_EQ(owner.size(), 7u);
}

// Item 80, the engine's ownership mark, is kept per axis, PLC axis and spindle.
TEST(LayoutItems, TheOwnershipMarkIsWrittenAndReadBackInEachRow) {
  kyrtest::TempDir dir;
  ncsim::Model model(Load("layout-zk5.ini"), dir.path() / "fs");
  const IntCase marks[] = {
      {"axis 2 of system 2", {200, 199}, 2, 2, 0x1234},
      {"PLC axis 1", {200, 2199}, 0, 1, 0x5678},
      {"spindle 2", {200, 1199}, 0, 2, -1},
  };
  for (const auto& m : marks) EXPECT_EQ(WriteInt(model, m.row, m.system, m.axis, m.value), 0) << m.what;
  ExpectInts(model, marks);
  const IntCase untouched[] = {
      {"axis 1 of system 2", {200, 199}, 2, 1, 0},
      {"axis 2 of system 1", {200, 199}, 1, 2, 0},
      {"spindle 1", {200, 1199}, 0, 1, 0},
  };
  ExpectInts(model, untouched);
}

// The NC ignores the system field of its NC-wide rows: the engine reads the
// rows of PLC axes and spindles with system 0, 1 or its own numbering.
TEST(LayoutItems, NcWideRowsAnswerWhateverSystemTheAddressCarries) {
  kyrtest::TempDir dir;
  ncsim::Model model(Load("layout-zk5.ini"), dir.path() / "fs");
  const TextCase plc_reads[] = {
      {"item 7 of PLC axis 1, system 1", {60, 38}, 1, 1, "KVD-05A"},
      {"item 7 of PLC axis 1, system 3", {60, 38}, 3, 1, "KVD-05A"},
      {"item 90 of spindle 2, system 4", {63, 27}, 4, 2, "KVS-37A"},
  };
  ExpectTexts(model, plc_reads);
  EXPECT_EQ(WriteInt(model, {200, 2199}, 3, 1, 77), 0);
  const IntCase written[] = {
      {"item 80 of PLC axis 1, system 0", {200, 2199}, 0, 1, 77},
      {"item 80 of PLC axis 1, system 1", {200, 2199}, 1, 1, 77},
      {"item 3, system 2", {2, 5}, 2, 0, 1},
  };
  ExpectInts(model, written);
  EXPECT_EQ(model.Item({200, 2199, 0, 1})->integer, 77) << "the one row the NC keeps";
  EXPECT_FALSE(model.Item({200, 2199, 3, 1}));
  // Rows of a system keep their system.
  const struct {
    const char* what;
    Row row;
    std::uint32_t system, axis;
  } missing[] = {
      {"item 0 of system 3", {1, 2}, 3, 0},
      {"item 271 of system 3", {37, 2}, 3, 1},
      {"item 80 of PLC axis 2", {200, 2199}, 1, 2},
  };
  for (const auto& m : missing) {
    std::int32_t rc = 0;
    ReadInt(model, m.row, m.system, m.axis, &rc);
    EXPECT_EQ(rc, kNoSuchItem) << m.what;
  }
}

TEST(LayoutItems, ASystemWithoutAxesHasNoItem271) {
  std::string error;
  auto m = ncsim::ParseDescription("[Machine]\nFamily=ZK3\n[System1]\nAxes=X\n[System2]\nAxes=\n", &error);
  ASSERT_TRUE(m) << error;
  kyrtest::TempDir dir;
  ncsim::Model model(*m, dir.path() / "fs");
  std::int32_t rc = -1;
  EXPECT_EQ(ReadInt(model, {37, 2}, 1, 1, &rc), 1);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(ReadInt(model, {1, 2}, 2, 0, &rc), 0) << "item 0: no axes";
  EXPECT_EQ(rc, 0);
  ReadInt(model, {37, 2}, 2, 1, &rc);
  EXPECT_EQ(rc, kNoSuchItem);
}

// The words the engine writes for its tuning requests take int32 values.
TEST(LayoutItems, TheTuningRequestWordsAreWritable) {
  kyrtest::TempDir dir;
  ncsim::Model model(ncsimtest::Demo(), dir.path() / "fs");
  const IntCase words[] = {
      {"item 35, system 1", {74, 73}, 1, 0, 3},
      {"item 35, system 2", {74, 73}, 2, 0, 4},
      {"item 120", {74, 82}, 0, 0, 5},
      {"item 38", {74, 76}, 0, 0, 2},
      {"item 37, system 2", {74, 75}, 2, 0, 0},
  };
  for (const auto& w : words) EXPECT_EQ(WriteInt(model, w.row, w.system, w.axis, w.value), 0) << w.what;
  ExpectInts(model, words);
}

TEST(LayoutItems, ADescriptionTurnsTuningSupportOff) {
  auto description = ncsimtest::Demo();
  description.items.push_back({74, 81, 0, 0, 3, "0"});
  kyrtest::TempDir dir;
  ncsim::Model model(description, dir.path() / "fs");
  const IntCase off[] = {
      {"item 113", {74, 81}, 0, 0, 0},
      {"mode of system 1, a number", {35, 11}, 1, 0, 0},
  };
  ExpectInts(model, off);
}

// Item 249 (whether programs are kept per system, base 2) and extended
// basic parameter 21 share row 126.420: the text reads as the engine's
// program selection reads it, the number as the extended parameters do, and
// an NC parameter 1285 of the description sets both.
TEST(LayoutItems, Item249IsATextAndExtendedBasicParameter21ItsNumber) {
  kyrtest::TempDir dir;
  ncsim::Model demo(ncsimtest::Demo(), dir.path() / "demo");
  const TextCase text[] = {{"item 249", {126, 420}, 0, 0, "0"}};
  const IntCase number[] = {{"item 137, parameter 21", {126, 420}, 0, 0, 0},
                            {"item 137, parameter 20", {126, 419}, 0, 0, 0}};
  ExpectTexts(demo, text);
  ExpectInts(demo, number);
  auto description = ncsimtest::Demo();
  description.systems[0].nc_parameters[1285] = "101";
  ncsim::Model set(description, dir.path() / "set");
  const TextCase set_text[] = {{"item 249, system 1", {126, 420}, 1, 0, "101"}};
  const IntCase set_number[] = {{"item 249, system 1, as a number", {126, 420}, 1, 0, 5}};
  ExpectTexts(set, set_text);
  ExpectInts(set, set_number);
}

// The rows the simulator first kept these at are gone on the ZK families;
// YQ30 keeps them (its engine rows are its own).
TEST(LayoutItems, TheFirstRowsAreGoneExceptOnYq30) {
  const struct {
    const char* what;
    Row row;
    std::uint32_t system, axis;
    bool on_yq30;
  } rows[] = {
      {"PLC axis count 3/1", {3, 1}, 0, 0, true},
      {"spindle count 1/3", {1, 3}, 1, 0, true},
      {"drive generation 59/86", {59, 86}, 0, 1, true},
      {"spindle drive 127/2", {127, 2}, 0, 1, true},
      {"item 91 2/4", {2, 4}, 0, 0, false},
      {"item 3 2/5", {2, 5}, 0, 0, false},
      {"item 86 200/221", {200, 221}, 0, 1, false},
      {"item 90 63/27", {63, 27}, 0, 1, false},
      {"item 98 67/5", {67, 5}, 0, 0, false},
  };
  kyrtest::TempDir dir;
  ncsim::Model zk(ncsimtest::Demo(), dir.path() / "zk");
  ncsim::Model yq(Load("yq30-demo.ini"), dir.path() / "yq");
  for (const auto& r : rows) {
    const ncsim::ItemKey key{r.row.section, r.row.subsection, static_cast<std::int32_t>(r.system),
                             static_cast<std::int32_t>(r.axis)};
    if (r.on_yq30) {
      EXPECT_FALSE(zk.Item(key)) << r.what;
    }
    EXPECT_EQ(yq.Item(key).has_value(), r.on_yq30) << r.what;
  }
  EXPECT_EQ(yq.Item({1, 3, 1, 0})->integer, 1);
  EXPECT_EQ(yq.Item({127, 2, 0, 1})->text, "QVS-37A");
}

}  // namespace
