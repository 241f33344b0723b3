// The model answering frames directly; the roads through NCLINK32 are
// tested with the library (ncbus/NCLINK32/tests).

#include "ncsim/model.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ncsim/item_layout.h"
#include "ncsim/motion.h"
#include "ncsim/nc_codes.h"
#include "data_requests.h"
#include "testsupport/test_support.h"

namespace {

using ncwire::ReadU32;
using ncwire::WriteU32;

ncsim::MachineDescription Demo() {
  std::string error;
  auto m = ncsim::LoadDescription(kyrtest::SourceDir() / "resources/machines/zk5-demo.ini", &error);
  EXPECT_TRUE(m) << error;
  return *m;
}

using ncsimtest::DataRequest;
using ncsimtest::Send;

class Model : public testing::Test {
 protected:
  kyrtest::TempDir dir_;
  // Declared after dir_ because its initializer calls dir_.path(); members are built in
  // declaration order and destroyed in reverse, so the directory also outlives the model.
  ncsim::Model model_{Demo(), dir_.path() / "fs"};
};

TEST_F(Model, ReadsSingleItemsAndArrays) {
  auto q = DataRequest(513, 0x01000100, ncsim::layout::kAxisCount, 0, 3, std::vector<std::uint8_t>(4));
  auto a = Send(model_, q);
  EXPECT_EQ(a.result, 0);
  ASSERT_EQ(a.blocks.size(), 1u);
  EXPECT_EQ(ReadU32(a.blocks[0].bytes.data()), 3u) << "X, Y, Z in system 1";

  // Three axis names of system 1 as an array of texts of capacity 4.
  std::vector<std::uint8_t> array(8 + 3 * 8, 0);
  // The array starts with an 8-byte header, the element type 16 and the count 3. Each element then
  // takes 8 bytes, a 4-byte capacity and room for 4 characters, so three need 8 + 3 * 8 = 32.
  WriteU32(array.data(), 16);
  WriteU32(array.data() + 4, 3);
  for (int i = 0; i < 3; ++i) WriteU32(array.data() + 8 + 8 * i, 4);
  // The selection is a bit mask with bit 0 for axis 1, so 0b111 asks for axes 1 to 3 and the count
  // in the array has to match it.
  a = Send(model_, DataRequest(513, 0x01000100, ncsim::layout::kAxisName, 0b111, 16, array));
  ASSERT_EQ(a.result, 0);
  const auto& b = a.blocks.at(0).bytes;
  EXPECT_EQ(ReadU32(b.data() + 4), 3u);
  EXPECT_EQ(ReadU32(b.data() + 8), 2u) << "\"X\" with its end mark";
  EXPECT_EQ(b[12], 'X');
  // The answer is packed to the real text lengths: X's length word is at 8 and its two bytes at
  // 12, so Y's length word follows at 14 and its text at 18.
  EXPECT_EQ(b[12 + 2 + 4], 'Y');

  a = Send(model_, DataRequest(513, 0x01000100, {9999, 1}, 0, 3, std::vector<std::uint8_t>(4)));
  EXPECT_EQ(a.result, ncsim::kDataReadFailed);
}

TEST_F(Model, WritesCheckTheItem) {
  // Low byte first: 0x012c is 300, sent as the two bytes that type 2 takes.
  std::vector<std::uint8_t> value{0x2c, 0x01};  // 300
  auto a = Send(model_, DataRequest(514, 0x01000000, {40, 4}, 1, 2, value));  // SV005 of serial axis 1
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(model_.Item({40, 4, 0, 1})->integer, 300);
  // A row that exists but can't be written and a row that doesn't exist are refused with different
  // codes.
  a = Send(model_, DataRequest(514, 0x01000000, ncsim::layout::kSystemCount, 0, 3, std::vector<std::uint8_t>(4)));
  EXPECT_EQ(a.result, ncsim::kDataWriteRefused);
  a = Send(model_, DataRequest(514, 0x01000000, {9999, 1}, 0, 3, std::vector<std::uint8_t>(4)));
  EXPECT_EQ(a.result, ncsim::kDataWriteSection);
}

// The trigger's common variable (item 106) takes only numbers of common
// variables, so that the engine can ask whether a variable exists.
TEST_F(Model, TheTriggersCommonVariableTakesOnlyCommonVariables) {
  const ncsim::layout::Row item106{ncsim::sampling::kSection, ncsim::sampling::Subsection(106)};
  const struct {
    std::uint32_t number;
    std::int32_t result;
  } cases[] = {{100, 0}, {199, 0}, {500, 0}, {999, 0}, {0, 0},
               {200, ncsim::kDataWriteValue}, {499, ncsim::kDataWriteValue}, {1000, ncsim::kDataWriteValue},
               {99, ncsim::kDataWriteValue}, {0xFFFFFFFF, ncsim::kDataWriteValue}};
  for (const auto& c : cases) {
    // Set afresh for each case, so that 777 afterwards proves a refused write left the old value
    // alone; no case writes 777 itself.
    model_.SetItem({item106.section, item106.subsection, 0, 0}, ncsim::ItemValue::Integer(3, 777));
    std::vector<std::uint8_t> value(4);
    WriteU32(value.data(), c.number);
    EXPECT_EQ(Send(model_, DataRequest(514, 0x01000000, item106, 0, 3, value)).result, c.result) << c.number;
    EXPECT_EQ(model_.Item({item106.section, item106.subsection, 0, 0})->integer, c.result == 0 ? c.number : 777);
  }
}

TEST_F(Model, FaultsAndCounters) {
  const auto q = DataRequest(513, 0x01000100, ncsim::layout::kAxisCount, 0, 3, std::vector<std::uint8_t>(4));
  model_.AddFault({513, -1, -1, ncsim::FaultMode::kRefuseOnce, static_cast<std::int32_t>(0x80040123u), 0});
  EXPECT_EQ(Send(model_, q).result, static_cast<std::int32_t>(0x80040123u));
  EXPECT_EQ(Send(model_, q).result, 0) << "once";
  model_.AddFault({0, -1, -1, ncsim::FaultMode::kDropOnce, 0, 0});
  // A dropped request gives an empty frame, so there is no answer to decode and the frame is
  // handed over directly.
  EXPECT_TRUE(model_.HandleFrame(ncwire::EncodeRequest(q)).empty());
  EXPECT_EQ(Send(model_, q).result, 0);
  // Refused and dropped requests count too: one refused, one answered, one dropped, one answered.
  EXPECT_EQ(model_.RequestCount(513), 4u);
  model_.ResetCounters();
  EXPECT_EQ(model_.RequestCount(513), 0u);
  EXPECT_TRUE(model_.HandleFrame(std::vector<std::uint8_t>{1, 2, 3}).empty()) << "no request";
}

TEST_F(Model, FilesOfTheDescriptionAreOnTheDrive) {
  // No request is sent before this: constructing the model in the fixture already puts the files
  // there.
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "fs/M01/PRG/USER/O1000"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "fs/M01/LOG"));
}

}  // namespace
