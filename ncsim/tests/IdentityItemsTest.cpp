// What the NC tells of what it is made of, at the rows the engine's item
// catalogue reads on the ZK families and on YQ30: a description with every
// key, the defaults, the tandem bits, the four layout machines, the machine
// compensation the engine switches off for an adjustment, and the
// description's refusals.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "data_requests.h"
#include "ncsim/description.h"
#include "ncsim/model.h"
#include "testsupport/test_support.h"

namespace {

using ncsim::ItemKey;

// The type codes ReadItem reports. Expect compares them next to the value, so a right number in
// the wrong width fails too.
constexpr std::int32_t kInt8 = 1, kInt16 = 2, kInt32 = 3, kText = 16;

// X and Y in system 1, Z and W (a tandem pair) in system 2, the PLC axis P1
// and the spindle S1: serial axes X 1, Y 2, Z 3, W 4, P1 5; the spindle's
// serial number for the rows read by serial axis is 6. The engine numbers
// the PLC-axis system 3 and the spindle system 4.
std::string EveryKey(const std::string& family) {
  // The values differ from the defaults wherever a default could hide a missing key: Ready is 0
  // where the default is 1, SamplingCycle is 6 where it is 7 or 1. The texts of X, P1 and S1
  // differ from each other, so an answer from the wrong unit shows. Just W names its partner,
  // which lets the tables check that Z still gets its tandem bit.
  return "[Machine]\nFamily=" + family +
         "\nSerial=KV-4711\nReady=0\nInfoByte=5\nSamplingCycle=6\nFirstGroupSystems=1\nSecondGroupSystems=2\n"
         "NameSuffixSwitch=11\n"
         "[System1]\nAxes=X,Y\nSpindles=S1\nGroup=3\n"
         "[System2]\nAxes=Z,W\n"
         "[PlcAxes]\nAxes=P1\n"
         "[Axis X]\nMotor=KVM-1\nDetector=KVE-1\nDriveVersion=KVD-V1\nIncrementName=U\nAxisType=0\nAxisCode=A\nDriveUnit=KVU-1\n"
         "PowerSupply=KVC-1\nDisplayName=X-LEFT\nNameSuffix=L\n"
         "[Axis Y]\nCounterClockwise=1\nDetached=1\n"
         "[Axis W]\nTandem=Z\n"
         "[PlcAxis P1]\nMotor=KVM-P\nDetector=KVE-P\nIncrementName=PU\nAxisType=1\nAxisCode=R\nDriveUnit=KVU-P\nPowerSupply=KVC-P\n"
         "DisplayName=PLC-P1\nCounterClockwise=1\nDetached=1\n"
         "[Spindle S1]\nMotor=KVP-9\nDetector=KVE-9\nDriveVersion=KVS-V9\nIncrementName=SU\nAxisType=1\n"
         "AxisCode=S\nDriveUnit=KVU-S\nPowerSupply=KVC-S\nDisplayName=MAIN\nCounterClockwise=1\nDetached=1\n"
         "TappingByte=4\nSpFlag=1\nGear=2\n";
}

// A refused description fails the test with the parser's reason, but the function still returns,
// with an empty description, because ASSERT can't be used in a function that returns a value.
ncsim::MachineDescription Parse(const std::string& text) {
  std::string error;
  auto m = ncsim::ParseDescription(text, &error);
  EXPECT_TRUE(m) << error;
  return m.value_or(ncsim::MachineDescription{});
}

// Reads a machine file from the source tree's resources, so the tests that use it hold those files
// to the expected rows. Like Parse it returns an empty description on failure, so a caller must
// check sizes before it indexes.
ncsim::MachineDescription Load(const std::string& name) {
  std::string error;
  auto m = ncsim::LoadDescription(kyrtest::SourceDir() / "resources/machines" / name, &error);
  EXPECT_TRUE(m) << error;
  return m.value_or(ncsim::MachineDescription{});
}

// An item as the engine reads it: at its row, system and axis, in the NC's
// type, with a number or a text.
struct Case {
  const char* what;
  // In the order section, subsection, system, axis: {127, 3, 1, 2} is row 127/3 at system 1, axis
  // 2. A system or axis of 0 addresses the NC as a whole or, at some rows, leaves the axis to be
  // counted serially or by spindle.
  ItemKey key;
  std::int32_t type;
  // The kind of literal in a table row decides the comparison: a number is checked against the
  // item's integer, a string against its text.
  std::variant<std::int64_t, const char*> value;
};

// An absent item ends this call through ASSERT, so the cases after it in the same table go
// unchecked, while the calling test goes on. An expected empty text or 0 still requires the item
// to exist.
void Expect(ncsim::Model& model, const std::vector<Case>& cases, const std::string& family) {
  for (const auto& c : cases) {
    // Names the family and the case in each failure below, since the line number is the same for
    // every row of a table.
    SCOPED_TRACE(family + ", " + c.what);
    const auto v = model.ReadItem(c.key);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, c.type);
    if (const auto* text = std::get_if<const char*>(&c.value)) EXPECT_EQ(v->text, *text);
    else EXPECT_EQ(v->integer, std::get<std::int64_t>(c.value));
  }
}

// Absent means that ReadItem returns no value, which differs from a present item holding 0 or an
// empty text.
void ExpectAbsent(ncsim::Model& model, const std::vector<ItemKey>& keys, const std::string& family) {
  for (const auto& key : keys)
    EXPECT_FALSE(model.ReadItem(key)) << family << ": " << key.section << "/" << key.subsection << " @" << key.system
                                      << "." << key.axis;
}

// The ZK rows, the same on ZK3, ZK5 and ZK5Y except the tandem bits.
const std::vector<Case> kZkEveryKey = {
    {"item 2", {2, 2, 0, 0}, kInt32, 4},
    {"item 115", {67, 4, 0, 0}, kText, "KV-4711"},
    {"item 97", {2, 105, 0, 0}, kInt8, 6},
    {"item 102", {126, 1164, 0, 0}, kInt8, 0},
    {"item 121", {126, 1165, 0, 0}, kInt8, 5},
    {"item 272, system 1", {126, 12049, 1, 0}, kInt8, 3},
    {"item 272, system 2", {126, 12049, 2, 0}, kInt8, 0},
    {"item 273", {126, 1483, 0, 0}, kInt8, 1},
    {"item 274", {126, 1474, 0, 0}, kInt8, 2},
    {"item 281", {126, 401, 0, 0}, kText, "11"},
    {"item 51, X", {127, 1, 1, 1}, kText, "X"},
    {"item 51, W", {127, 1, 2, 2}, kText, "W"},
    {"item 51, P1", {3, 2, 3, 1}, kText, "P1"},
    {"item 51, S1", {127, 1, 4, 1}, kText, "S1"},
    {"item 52, X", {127, 3, 1, 1}, kText, "U"},
    {"item 52, P1", {3, 3, 3, 1}, kText, "PU"},
    {"item 52, S1", {127, 3, 4, 1}, kText, "SU"},
    {"item 53, X", {127, 5, 1, 1}, kText, "0"},
    {"item 53, P1", {3, 5, 3, 1}, kText, "1"},
    {"item 53, S1", {127, 5, 4, 1}, kText, "1"},
    {"item 104, X", {127, 7, 1, 1}, kText, "A"},
    {"item 104, P1", {3, 7, 3, 1}, kText, "R"},
    {"item 104, S1", {127, 7, 4, 1}, kText, "S"},
    {"item 93, X (serial axis 1)", {59, 42, 0, 1}, kText, "KVU-1"},
    {"item 93, P1", {60, 42, 3, 1}, kText, "KVU-P"},
    {"item 93, S1", {63, 30, 4, 1}, kText, "KVU-S"},
    {"item 128, X (serial axis 1)", {59, 43, 0, 1}, kText, "KVC-1"},
    {"item 128, P1", {60, 43, 3, 1}, kText, "KVC-P"},
    {"item 128, S1", {63, 31, 4, 1}, kText, "KVC-S"},
    {"item 94, X", {59, 41, 0, 1}, kText, "KVD-V1"},
    {"item 94, S1 (serial 6)", {59, 41, 0, 6}, kText, "KVS-V9"},
    {"item 95, S1", {63, 29, 4, 1}, kText, "KVS-V9"},
    {"item 9, S1 (serial 6)", {59, 39, 0, 6}, kText, "KVP-9"},
    {"item 8, S1 (serial 6)", {59, 40, 0, 6}, kText, "KVE-9"},
    {"item 99, X", {127, 20, 1, 1}, kInt32, 0},
    {"item 99, Z: named by W, names none", {127, 20, 2, 1}, kInt32, 0},
    {"item 99, W: Z is serial axis 3", {127, 20, 2, 2}, kInt32, 3},
    {"item 99, P1", {127, 20, 3, 1}, kInt32, 0},
    {"item 99, S1", {127, 20, 4, 1}, kInt32, 0},
    {"item 130, X", {127, 21, 1, 1}, kInt32, 0},
    {"item 130, Y", {127, 21, 1, 2}, kInt32, 1},
    {"item 130, P1", {3, 21, 3, 1}, kInt32, 1},
    {"item 130, S1", {127, 21, 4, 1}, kInt32, 1},
    {"item 131, Y", {127, 22, 1, 2}, kInt32, 1},
    {"item 131, P1", {3, 22, 3, 1}, kInt32, 1},
    {"item 131, S1", {127, 22, 4, 1}, kInt32, 1},
    {"item 135, X", {127, 23, 1, 1}, kText, "X-LEFT"},
    {"item 135, Y", {127, 23, 1, 2}, kText, ""},
    {"item 135, P1", {3, 23, 3, 1}, kText, "PLC-P1"},
    {"item 135, S1", {127, 23, 4, 1}, kText, "MAIN"},
    {"item 126, S1", {97, 33, 4, 1}, kInt8, 4},
    {"item 275, S1", {97, 3139, 4, 1}, kInt8, 1},
    {"item 276, S1", {97, 43001, 4, 1}, kInt8, 2},
    {"item 280, X", {127, 1601, 1, 1}, kText, "L"},
    {"item 280, Y", {127, 1601, 1, 2}, kText, ""},
};

// Item 100: ZK3 and ZK5 one word per system at 102589 + 200 (s - 1), bits
// by axis; ZK5Y one word by serial axis.
const std::vector<Case> kPerSystemTandemBits = {
    {"item 100, system 1", {55, 102589, 0, 0}, kInt32, 0},
    {"item 100, system 2: Z and W", {55, 102789, 0, 0}, kInt32, 0b11},
};
// The bit is the serial axis less one: Z and W are serial axes 3 and 4, so bits 2 and 3 are set,
// 0b1100. In the per-system words the same pair is axes 1 and 2 of system 2, hence 0b11.
const std::vector<Case> kSerialTandemBits = {
    {"item 100: serial axes 3 and 4", {55, 110301, 0, 0}, kInt32, 0b1100},
};

// Runs one description through the three ZK families, so a row that is wrong in a single family
// shows by its name in the trace.
TEST(IdentityItems, EveryKeyAtTheZkRows) {
  for (const char* family : {"ZK3", "ZK5", "ZK5Y"}) {
    kyrtest::TempDir dir;
    // The directory is declared before the model and so outlives it; swapping the two would
    // destroy it while the model still exists.
    ncsim::Model model(Parse(EveryKey(family)), dir.path() / "fs");
    Expect(model, kZkEveryKey, family);
    const bool zk5y = std::string(family) == "ZK5Y";
    Expect(model, zk5y ? kSerialTandemBits : kPerSystemTandemBits, family);
    // The word of the other tandem layout must not exist. If both answered, a reader at the wrong
    // row would get a plausible value instead of no item.
    ExpectAbsent(model, {zk5y ? ItemKey{55, 102589, 0, 0} : ItemKey{55, 110301, 0, 0}}, family);
    // Item 281 is also extended basic parameter 2 (item 137): its number.
    std::int32_t rc = -1;
    // The same row that gives the text "11" above gives a number through a data request: its
    // base-2 digits make 0b11, which is 3. The return code starts at -1, so the 0 checked next
    // must have been set by the read.
    EXPECT_EQ(ncsimtest::ReadInt(model, {126, 401}, 0, 0, &rc), 0b11) << family;
    EXPECT_EQ(rc, 0);
  }
}

// The YQ30 keeps the axes of part systems in section 27 by serial axis, PLC axes in section 38 by
// system and axis, and spindles in section 26 by spindle number, so X is {.., 0, 1} in 27 and S1
// is {.., 0, 1} in 26. Item 99 is the exception: P1 and S1 are read in section 27 too, as serial 5
// and 6. Some types also differ from the ZK rows: item 97 is 32 bits here and 8 there.
const std::vector<Case> kYq30EveryKey = {
    {"item 2", {1, 20002, 0, 0}, kInt32, 4},
    {"item 115", {1, 40004, 0, 0}, kText, "KV-4711"},
    {"item 97", {1, 22000, 0, 0}, kInt32, 6},
    {"item 102", {1, 22002, 0, 0}, kInt8, 0},
    {"item 121", {1, 22001, 0, 0}, kInt8, 5},
    {"item 51, X (serial axis 1)", {27, 20201, 0, 1}, kText, "X"},
    {"item 51, W (serial axis 4)", {27, 20201, 0, 4}, kText, "W"},
    {"item 51, P1", {38, 20201, 3, 1}, kText, "P1"},
    {"item 51, S1", {26, 20201, 0, 1}, kText, "S1"},
    {"item 52, X", {27, 20202, 0, 1}, kText, "U"},
    {"item 52, P1", {38, 20202, 3, 1}, kText, "PU"},
    {"item 52, S1", {26, 20202, 0, 1}, kText, "SU"},
    {"item 53 (1017), X", {2, 41017, 1, 1}, kInt32, 0},
    {"item 53 (1017), P1", {38, 41017, 3, 1}, kInt32, 0},
    {"item 53 (1017), S1", {2, 41017, 0, 1}, kInt32, 0},
    {"item 104 (1019), W", {2, 41019, 2, 2}, kInt16, 0},
    {"item 104 (1019), P1", {38, 41019, 3, 1}, kInt16, 0},
    {"item 104 (1019), S1", {2, 41019, 0, 1}, kInt16, 0},
    {"item 93, X", {27, 20203, 0, 1}, kText, "KVU-1"},
    {"item 93, P1", {38, 20203, 3, 1}, kText, "KVU-P"},
    {"item 93, S1", {26, 20203, 0, 1}, kText, "KVU-S"},
    {"item 128, X", {27, 20206, 0, 1}, kText, "KVC-1"},
    {"item 128, P1", {38, 20206, 3, 1}, kText, "KVC-P"},
    {"item 128, S1", {26, 20206, 0, 1}, kText, "KVC-S"},
    {"item 99, X", {27, 20204, 0, 1}, kInt32, 0},
    {"item 99, Z (named by W)", {27, 20204, 0, 3}, kInt32, 0},
    {"item 99, W", {27, 20204, 0, 4}, kInt32, 3},
    {"item 99, P1 (serial 5)", {27, 20204, 0, 5}, kInt32, 0},
    {"item 99, S1 (serial 6)", {27, 20204, 0, 6}, kInt32, 0},
    {"item 100, system 1", {10218, 2432, 0, 0}, kInt32, 0},
    {"item 100, system 2: Z and W", {10218, 2532, 0, 0}, kInt32, 0b11},
    {"item 130, Y", {27, 20209, 0, 2}, kInt32, 1},
    {"item 130, P1", {38, 20209, 3, 1}, kInt32, 1},
    {"item 130, S1", {26, 20209, 0, 1}, kInt32, 1},
    {"item 131, X", {27, 20210, 0, 1}, kInt32, 0},
    {"item 131, P1", {38, 20210, 3, 1}, kInt32, 1},
    {"item 131, S1", {26, 20210, 0, 1}, kInt32, 1},
    {"item 135, X", {27, 20211, 0, 1}, kText, "X-LEFT"},
    {"item 135, P1", {38, 20211, 3, 1}, kText, "PLC-P1"},
    {"item 135, S1", {26, 20211, 0, 1}, kText, "MAIN"},
    {"item 126, S1", {26, 20205, 0, 1}, kInt8, 4},
    {"item 9, X", {27, 20212, 0, 1}, kText, "KVM-1"},
    {"item 9, P1", {38, 20212, 3, 1}, kText, "KVM-P"},
    {"item 9, S1", {26, 20212, 0, 1}, kText, "KVP-9"},
    {"item 8, X", {27, 20213, 0, 1}, kText, "KVE-1"},
    {"item 8, P1", {38, 20213, 3, 1}, kText, "KVE-P"},
    {"item 8, S1", {26, 20213, 0, 1}, kText, "KVE-9"},
};

// Takes the same description text as the ZK test with another family name, so differences in the
// answers come from the family's rows alone.
TEST(IdentityItems, EveryKeyAtTheYq30Rows) {
  kyrtest::TempDir dir;
  ncsim::Model model(Parse(EveryKey("YQ30")), dir.path() / "fs");
  Expect(model, kYq30EveryKey, "YQ30");
  // The ZK families' rows are not the YQ30's; its items 53 and 104 are NC
  // parameters 1017 and 1019, whatever the axis type says.
  ExpectAbsent(model,
               {{127, 3, 1, 1}, {127, 23, 1, 1}, {127, 20, 2, 1}, {55, 102789, 0, 0}, {126, 401, 0, 0},
                {126, 1164, 0, 0}, {2, 105, 0, 0}, {97, 33, 0, 1}, {127, 1601, 1, 1}, {59, 42, 0, 1}},
               "YQ30");
}

// A description that names none of the keys.
TEST(IdentityItems, Defaults) {
  // A single part system with one axis, a spindle and a PLC axis: enough for each kind of unit to
  // have its rows, with no unit section that could set a value.
  const std::string axes = "[System1]\nAxes=X\nSpindles=S1\n[PlcAxes]\nAxes=P1\n";
  // Not every default is zero or empty: Ready is 1 and the sampling cycle 7. Texts without a key
  // are still present as empty items, while the axis type and the suffix switch read "0".
  const std::vector<Case> zk = {
      {"item 97", {2, 105, 0, 0}, kInt8, 7},      {"item 102", {126, 1164, 0, 0}, kInt8, 1},
      {"item 121", {126, 1165, 0, 0}, kInt8, 0},  {"item 272", {126, 12049, 1, 0}, kInt8, 0},
      {"item 273", {126, 1483, 0, 0}, kInt8, 0},  {"item 274", {126, 1474, 0, 0}, kInt8, 0},
      {"item 281", {126, 401, 0, 0}, kText, "0"}, {"item 52", {127, 3, 1, 1}, kText, ""},
      {"item 53", {127, 5, 1, 1}, kText, "0"},    {"item 53, P1", {3, 5, 3, 1}, kText, "0"},
      {"item 104", {127, 7, 1, 1}, kText, ""},    {"item 93", {59, 42, 0, 1}, kText, ""},
      {"item 128", {63, 31, 0, 1}, kText, ""},    {"item 99", {127, 20, 1, 1}, kInt32, 0},
      {"item 130", {127, 21, 1, 1}, kInt32, 0},
      {"item 131", {3, 22, 0, 1}, kInt32, 0},     {"item 135", {127, 23, 1, 1}, kText, ""},
      {"item 126", {97, 33, 0, 1}, kInt8, 0},     {"item 275", {97, 3139, 0, 1}, kInt8, 0},
      {"item 276", {97, 43001, 0, 1}, kInt8, 0},  {"item 280", {127, 1601, 1, 1}, kText, ""},
  };
  // The sampling cycle defaults to 1 here, not to the ZK families' 7. Item 130 of P1 is read at
  // system 2, one past the only part system; with the two part systems of EveryKey the PLC axes
  // are at system 3.
  const std::vector<Case> yq30 = {
      {"item 97", {1, 22000, 0, 0}, kInt32, 1},     {"item 102", {1, 22002, 0, 0}, kInt8, 1},
      {"item 121", {1, 22001, 0, 0}, kInt8, 0},     {"item 52", {27, 20202, 0, 1}, kText, ""},
      {"item 99", {27, 20204, 0, 1}, kInt32, 0},    {"item 130", {38, 20209, 2, 1}, kInt32, 0},
      {"item 135", {26, 20211, 0, 1}, kText, ""},
      {"item 126", {26, 20205, 0, 1}, kInt8, 0},
  };
  for (const char* family : {"ZK3", "ZK5", "ZK5Y", "YQ30"}) {
    kyrtest::TempDir dir;
    ncsim::Model model(Parse(std::string("[Machine]\nFamily=") + family + "\n" + axes), dir.path() / "fs");
    const std::string name = family;
    Expect(model, name == "YQ30" ? yq30 : zk, family);
    // The tandem word sits at a different row in each layout. It must be there and 0 even when no
    // axis names a partner, so that a reader can tell "no pairs" from "no such item".
    const ItemKey tandem = name == "YQ30" ? ItemKey{10218, 2432, 0, 0}
                           : name == "ZK5Y" ? ItemKey{55, 110301, 0, 0}
                                            : ItemKey{55, 102589, 0, 0};
    Expect(model, {{"item 100", tandem, kInt32, 0}}, family);
  }
}

// The first system's command type and absolute/incremental setting are
// also the NC's own, where the engine asks the NC as a whole.
TEST(IdentityItems, TheFirstSystemsCommandTypeIsTheNcs) {
  // Systems 1 and 2 get different command types, 4 and 9, so the NC-wide answer shows which system
  // it came from.
  kyrtest::TempDir dir;
  ncsim::Model model(Parse("[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[System2]\nAxes=Y\n"
                           "[NcParameters 1]\n1037=4\n1076=1\n[NcParameters 2]\n1037=9\n"),
                     dir.path() / "fs");
  // System 0 stands for the NC as a whole and must give system 1's value; the next line checks
  // that system 2 still answers with its own 9.
  EXPECT_EQ(model.Item({126, 20, 0, 0})->integer, 4);
  EXPECT_EQ(model.Item({126, 20, 2, 0})->integer, 9);
  EXPECT_EQ(model.Item({126, 76, 0, 0})->integer, 1);
}

// The axis name lives at 127/1 per system and axis on every family; the
// first row 59/1 is gone.
TEST(IdentityItems, TheAxisNameMovedTo127Slash1) {
  // YQ30 is included because it also serves the name by serial axis at 27/20201; the row 127/1
  // must work beside that one.
  for (const char* family : {"ZK5", "YQ30"}) {
    kyrtest::TempDir dir;
    ncsim::Model model(Parse(EveryKey(family)), dir.path() / "fs");
    // Z is system 2, axis 1 and Y is system 1, axis 2. With the two indexes swapped each would
    // return the other's name, so the pair catches a mix-up that X at 1, 1 would hide.
    Expect(model, {{"Z", {127, 1, 2, 1}, kText, "Z"}, {"Y", {127, 1, 1, 2}, kText, "Y"}}, family);
    ExpectAbsent(model, {{59, 1, 1, 1}, {59, 1, 2, 2}}, family);
  }
}

// The four layout machines: part system 1 with X, Y and C (the C axis of
// spindle 2), part system 2 with the tandem pair X2 and Z2 (serial axes 4
// and 5), the PLC axis P1 and the spindles S1 and S2.
struct LayoutCase {
  // A file name under resources/machines, used both to load the description here and to start the
  // simulator program on it further down.
  const char* file;
  // The rows particular to this machine's family; what the three ZK machines share is in
  // kZkLayoutRows.
  std::vector<Case> rows;
};
// The tandem pair X2 and Z2 is axes 1 and 2 of system 2, so the per-system word is 3, but serial
// axes 4 and 5, so the ZK5Y word has bits 3 and 4 set: 0b11000. C is the third axis of system 1
// and also serial axis 3, so layout-zk5 can read item 54 by serial axis with the same axis number.
const LayoutCase kLayouts[] = {
    {"layout-zk3.ini",
     {{"item 54 of C", {127, 9, 1, 3}, kText, "1"},
      {"item 100, system 2", {55, 102789, 0, 0}, kInt32, 3}}},
    {"layout-zk5.ini",
     {{"item 54 of C, by serial axis", {127, 9, 0, 3}, kText, "1"},
      {"item 100, system 2", {55, 102789, 0, 0}, kInt32, 3}}},
    {"layout-zk5y.ini",
     {{"item 54 of C", {127, 9, 1, 3}, kText, "1"},
      {"item 100: serial axes 4 and 5", {55, 110301, 0, 0}, kInt32, 0b11000}}},
    {"layout-yq30.ini",
     {{"item 0, system 1", {1, 20000, 1, 0}, kInt32, 3},
      {"item 0, system 2", {1, 20000, 2, 0}, kInt32, 2},
      {"item 1", {1, 20001, 0, 0}, kInt32, 2},
      {"item 2", {1, 20002, 0, 0}, kInt32, 5},
      {"item 3", {1, 20004, 0, 0}, kInt32, 1},
      {"item 91", {1, 20005, 0, 0}, kInt32, 2},
      {"item 54 of C", {2, 41020, 1, 3}, kInt16, 1},
      {"item 124 of C", {2, 41021, 1, 3}, kInt32, 0x2A},
      {"item 124 of S2", {2, 43031, 0, 2}, kInt16, 0x2A},
      {"item 135 of C", {27, 20211, 0, 3}, kText, "C-S2"},
      {"item 99 of X2 (named by Z2)", {27, 20204, 0, 4}, kInt32, 0},
      {"item 99 of Z2", {27, 20204, 0, 5}, kInt32, 4},
      {"item 100, system 2", {10218, 2532, 0, 0}, kInt32, 3}}},
};
// Item 2 counts the axes of both part systems, 3 + 2 = 5, and leaves the PLC axis to item 3 and
// the spindles to item 91. Item 124 is the hexadecimal text "2A" on these families, where the YQ30
// gives the number 0x2A. Item 99 of Z2 is 4, the serial number of its partner X2.
const std::vector<Case> kZkLayoutRows = {
    {"item 0, system 1", {1, 2, 1, 0}, kInt32, 3},
    {"item 0, system 2", {1, 2, 2, 0}, kInt32, 2},
    {"item 1", {2, 1, 0, 0}, kInt32, 2},
    {"item 2", {2, 2, 0, 0}, kInt32, 5},
    {"item 3", {2, 5, 0, 0}, kInt32, 1},
    {"item 91", {2, 4, 0, 0}, kInt32, 2},
    {"item 124 of C", {127, 10, 1, 3}, kText, "2A"},
    {"item 124 of S2", {97, 31, 0, 2}, kText, "2A"},
    {"item 135 of C", {127, 23, 1, 3}, kText, "C-S2"},
    {"item 99 of X2 (named by Z2)", {127, 20, 2, 1}, kInt32, 0},
    {"item 99 of Z2", {127, 20, 2, 2}, kInt32, 4},
};

TEST(IdentityItems, TheLayoutMachines) {
  for (const auto& layout : kLayouts) {
    const auto d = Load(layout.file);
    // ASSERT rather than EXPECT, because the next lines index both systems and a file that failed
    // to load comes back without them.
    ASSERT_EQ(d.systems.size(), 2u) << layout.file;
    EXPECT_EQ(d.systems[0].axes.size(), 3u) << layout.file;
    EXPECT_EQ(d.systems[1].axes.size(), 2u) << layout.file;
    // Summed over both systems, so the check holds wherever a file places its two spindles.
    EXPECT_EQ(d.systems[0].spindles.size() + d.systems[1].spindles.size(), 2u) << layout.file;
    EXPECT_EQ(d.plc_axes.size(), 1u) << layout.file;
    kyrtest::TempDir dir;
    ncsim::Model model(d, dir.path() / "fs");
    Expect(model, layout.rows, layout.file);
    // The YQ30 has none of these ZK rows to share, so its list in kLayouts carries the counts as
    // well.
    if (d.family != "YQ30") Expect(model, kZkLayoutRows, layout.file);
  }
}

// The machine compensation the engine switches off for an adjustment, at
// the offsets of its slot 25 (item 41: 141 + k; item 6: 105700 + 2 j, ZK5Y
// 100560 + j) and per serial axis (items 63, 64): 0 unless described,
// written and read back through the NC's data requests.
TEST(IdentityItems, TheMachineCompensationAtTheEnginesRows) {
  // The serial axes are X 1, Y 2, Z 3 and P1 4. Z is in the second system, so reading it as axis 3
  // proves that items 63 and 64 count across systems; axis 4 is the PLC axis, which has no such
  // row.
  const std::string axes = "[System1]\nAxes=X,Y\n[System2]\nAxes=Z\n[PlcAxes]\nAxes=P1\n";
  for (const char* family : {"ZK3", "ZK5", "ZK5Y"}) {
    kyrtest::TempDir dir;
    ncsim::Model model(Parse(std::string("[Machine]\nFamily=") + family + "\n" + axes), dir.path() / "fs");
    const bool zk5y = std::string(family) == "ZK5Y";
    std::vector<Case> zeros = {
        {"item 41, index 1", {53, 142, 0, 0}, kInt16, 0},  {"item 41, index 28", {53, 169, 0, 0}, kInt16, 0},
        {"item 63, axis 1", {59, 63, 0, 1}, kInt16, 0},    {"item 63, axis 3 (Z)", {59, 63, 0, 3}, kInt16, 0},
        {"item 64, axis 1", {59, 64, 0, 1}, kInt16, 0},    {"item 64, axis 3 (Z)", {59, 64, 0, 3}, kInt16, 0},
    };
    // The ZK5Y holds 16 values one apart, 100560 to 100575. The other two families hold 32 values
    // two apart, the last at 105700 + 2 x 31 = 105762. First and last index are checked to fix
    // both ends of the range.
    if (zk5y) {
      zeros.push_back({"item 6, index 0", {55, 100560, 0, 0}, kInt32, 0});
      zeros.push_back({"item 6, index 15", {55, 100575, 0, 0}, kInt32, 0});
    } else {
      zeros.push_back({"item 6, index 0", {55, 105700, 0, 0}, kInt32, 0});
      zeros.push_back({"item 6, index 31", {55, 105762, 0, 0}, kInt32, 0});
    }
    Expect(model, zeros, family);
    // No index 0 or 29 of item 41, no row between item 6's, no PLC axis.
    std::vector<ItemKey> absent = {{53, 141, 0, 0}, {53, 170, 0, 0}, {59, 63, 0, 4}, {59, 64, 0, 4}};
    // For the ZK5Y the first row past its end and the other families' first row; for the others
    // the gap after index 0 and the first row past their end.
    if (zk5y) absent.insert(absent.end(), {{55, 100576, 0, 0}, {55, 105700, 0, 0}});
    else absent.insert(absent.end(), {{55, 105701, 0, 0}, {55, 105764, 0, 0}});
    ExpectAbsent(model, absent, family);

    // Index 1 of item 6 in either spacing: 100560 + 1 or 105700 + 2. Index 0 would not show
    // whether the spacing is applied to writes.
    const ncsim::layout::Row row6 = zk5y ? ncsim::layout::Row{55, 100561} : ncsim::layout::Row{55, 105702};
    const struct {
      ncsim::layout::Row row;
      std::uint32_t axis;
      std::int32_t value;
    } writes[] = {{{53, 146}, 0, -12}, {row6, 0, 70000}, {{59, 63}, 2, 9}, {{59, 64}, 3, -4}};
    // The negative values show that the sign survives the way there and back, and 70,000, too
    // large for 16 bits, that item 6 is kept in 32. Axis 0 is used for the rows that belong to the
    // NC as a whole.
    for (const auto& w : writes) {
      SCOPED_TRACE(std::string(family) + ", " + std::to_string(w.row.section) + "." + std::to_string(w.row.subsection));
      // Write and read both go through the data requests, as opposed to the ReadItem calls above,
      // and both must report 0. The read's code starts at -1 so that an untouched one fails.
      EXPECT_EQ(ncsimtest::WriteInt(model, w.row, 0, w.axis, w.value), 0);
      std::int32_t rc = -1;
      EXPECT_EQ(ncsimtest::ReadInt(model, w.row, 0, w.axis, &rc), w.value);
      EXPECT_EQ(rc, 0);
    }
  }
  kyrtest::TempDir dir;
  ncsim::Model yq30(Parse("[Machine]\nFamily=YQ30\n" + axes), dir.path() / "fs");
  // One row of each of the four items is enough here: the YQ30 must offer none of them, even as a
  // zero.
  ExpectAbsent(yq30, {{53, 142, 0, 0}, {55, 105700, 0, 0}, {59, 63, 0, 1}, {59, 64, 0, 1}}, "YQ30");
}

// The demo machine has compensation values for the engine to switch off.
TEST(IdentityItems, TheDemoMachinesCompensation) {
  kyrtest::TempDir dir;
  ncsim::Model model(Load("zk5-demo.ini"), dir.path() / "fs");
  // Indexes the file gives no compensation, such as item 41's 7 and item 6's 4, must read 0 beside
  // their neighbours that have values, which shows a shifted table. The machine is a ZK5, so item
  // 6's index 2 is at 105700 + 2 x 2 = 105704. B is serial axis 4.
  Expect(model,
         {{"item 41, index 1", {53, 142, 0, 0}, kInt16, 12},
          {"item 41, index 5", {53, 146, 0, 0}, kInt16, 18},
          {"item 41, index 6", {53, 147, 0, 0}, kInt16, -3},
          {"item 41, index 7", {53, 148, 0, 0}, kInt16, 0},
          {"item 6, index 0", {55, 105700, 0, 0}, kInt32, 1200},
          {"item 6, index 2", {55, 105704, 0, 0}, kInt32, 70000},
          {"item 6, index 4", {55, 105708, 0, 0}, kInt32, 0},
          {"item 63, X", {59, 63, 0, 1}, kInt16, 4},
          {"item 63, B", {59, 63, 0, 4}, kInt16, 2},
          {"item 64, Y", {59, 64, 0, 2}, kInt16, -15},
          {"item 64, B", {59, 64, 0, 4}, kInt16, 8}},
         "zk5-demo.ini");
}

// Starts the simulator program itself on each layout file, where TheLayoutMachines builds the
// model inside the test. It checks that the program comes up with the file; the rows are left to
// the other test.
TEST(IdentityItems, KyrNcsimServesTheLayoutMachines) {
  for (const auto& layout : kLayouts) {
    kyrtest::BackgroundProcess nc({KYR_NCSIM_PROGRAM, "--machine",
                                   (kyrtest::SourceDir() / "resources/machines" / layout.file).string(),
                                   "--discovery-port", "0", "--print-endpoints"},
                                  "ncwire ");
    EXPECT_TRUE(nc.ok()) << layout.file;
  }
}

// Each case adds one bad line to a description that is otherwise the same, so the refusal can be
// traced to that line.
TEST(IdentityItems, TheDescriptionRefusesWithAReason) {
  const struct {
    const char* machine;  // lines of [Machine]
    const char* system2;  // lines of [System2]
    const char* units;    // unit sections
    // A part of the expected message, searched for with find, so the parser may add the section or
    // other detail around it.
    const char* reason;
  } cases[] = {
      {"", "", "[Axis X]\nTandem=Q\n", "no other axis of the system"},
      {"", "", "[Axis X]\nTandem=X\n", "no other axis of the system"},
      {"", "", "[Axis X]\nTandem=Z\n", "no other axis of the system"},
      {"", "", "[PlcAxis P1]\nTandem=X\n", "Tandem is a key of the axes of a part system"},
      {"", "", "[Spindle S1]\nNameSuffix=A\n", "NameSuffix is a key of the axes of a part system"},
      {"", "", "[Axis X]\nTappingByte=4\n", "TappingByte is a key of the spindles"},
      {"", "", "[Axis X]\nCounterClockwise=2\n", "CounterClockwise must be a number from 0 to 1"},
      {"", "", "[Axis X]\nDetached=yes\n", "Detached must be a number from 0 to 1"},
      {"", "", "[Spindle S1]\nGear=256\n", "Gear must be a number from 0 to 255"},
      {"Ready=-1\n", "", "", "Ready must be a number from 0 to 255"},
      {"SamplingCycle=seven\n", "", "", "SamplingCycle must be a number from 0 to 255"},
      {"NameSuffixSwitch=12\n", "", "", "NameSuffixSwitch must be a base-2 number"},
      {"NameSuffixSwitch=\n", "", "", "NameSuffixSwitch must be a base-2 number"},
      {"", "Group=300\n", "", "Group must be a number from 0 to 255"},
  };
  // X and Y are in system 1 and Z in system 2. The tandem cases thus cover a name that doesn't
  // exist, the axis itself, and an axis that exists but in another system.
  for (const auto& c : cases) {
    // The order of the pieces matters: a line belongs to the section above it, so the [Machine]
    // lines must come before [System1] and the [System2] lines right after Axes=Z. The unit
    // sections bring their own headings and go last.
    const std::string text = std::string("[Machine]\nFamily=ZK5\n") + c.machine +
                             "[System1]\nAxes=X,Y\nSpindles=S1\n[System2]\nAxes=Z\n" + c.system2 +
                             "[PlcAxes]\nAxes=P1\n" + c.units;
    std::string error;
    EXPECT_FALSE(ncsim::ParseDescription(text, &error)) << text;
    // The refusal alone isn't enough: a description turned down for a different reason would
    // otherwise pass.
    EXPECT_NE(error.find(c.reason), std::string::npos) << text << ": " << error;
  }
  // Each axis is in one pair at most; a pair may be named from both sides.
  std::string error;
  const std::string three = "[Machine]\nFamily=ZK5\n[System1]\nAxes=X,Y,V\n";
  // X and Y are a pair already when V names Y as well. In the accepted text below X and Y name
  // each other, which is one pair stated twice.
  EXPECT_FALSE(ncsim::ParseDescription(three + "[Axis X]\nTandem=Y\n[Axis V]\nTandem=Y\n", &error));
  EXPECT_NE(error.find("already in another pair"), std::string::npos) << error;
  EXPECT_TRUE(ncsim::ParseDescription(three + "[Axis X]\nTandem=Y\n[Axis Y]\nTandem=X\n", &error)) << error;
  // A ZK5Y keeps the bits of its first 32 serial axes.
  std::string axes;
  // Builds "A1,A2,...,A16"; the comma goes before each name but the first.
  for (int a = 1; a <= 16; ++a) axes += (a > 1 ? ",A" : "A") + std::to_string(a);
  // Two systems of 16 axes use up serial axes 1 to 32, so B1 and B2 are 33 and 34. Their bits
  // would be 32 and 33, past the end of the single 32-bit word that the ZK5Y has for tandem pairs.
  const std::string wide = "[Machine]\nFamily=ZK5Y\n[System1]\nAxes=" + axes + "\n[System2]\nAxes=" + axes +
                           "\n[System3]\nAxes=B1,B2\n[Axis B2]\nTandem=B1\n";
  EXPECT_FALSE(ncsim::ParseDescription(wide, &error));
  EXPECT_NE(error.find("first 32 axes"), std::string::npos) << error;
}

}  // namespace
