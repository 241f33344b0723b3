// The velocity loop gain adjustment's parameters and settings against the
// scripted engine: parameter maps and their request orders, the NC values
// read and written, the up limit and the settings of one axis.

#include <gtest/gtest.h>

#include "VgnTestSupport.h"

namespace coreiftest {
namespace {

// Follows the gain adjustment's parameters from the map that fixes their order, through the
// request text, to the engine and back into the axis record. Answers carry no parameter numbers,
// only positions, so the order of the map has to be the same for building a request and for
// storing its answer. NC parameters go through atcmIoctlDevice, while limits and settings go
// through atpnIoctlFile on a function file that is opened when first needed. The map and request
// tests need no engine; the later ones run on an open scripted NC.
constexpr const char* kAllOfS1A2 =
    "PI1=\"2205/S1/A2\"&PI2=\"2288/S1/A2\"&PI3=\"2243/S1/A2\"&PI4=\"2233/S1/A2\"&PI5=\"2246/S1/A2\"&"
    "PI6=\"2244/S1/A2\"&PI7=\"2287/S1/A2\"&PI8=\"2237/S1/A2\"&PI9=\"2238/S1/A2\"&PI10=\"2283/S1/A2\"";
// The answer values in request order: 2205, 2288, 2243, 2233, 2246, 2244, 2287, 2237, 2238, 2283.
constexpr const char* kAllValues =
    "PO1=120&PO2=1400&PO3=0&PO4=0016&PO5=900&PO6=0&PO7=0&PO8=3&PO9=620&PO10=0020";

// Sets only the identity of an axis. The two numbers become the "/S1/A2" part of a parameter
// request, while system and name become the "$1-Y" text of the function file words.
_stVGNAxisInfo Axis(int system, int axis, const char* name) {
  _stVGNAxisInfo a;
  a.SystemNo1 = system;
  a.AxisNo1 = axis;
  a.AxisName1 = name;
  return a;
}

// Sets the NC value text of a parameter.
void SetValue(_stVGNAxisInfo& axis, int number, const char* value) {
  // The table gives each number its index in NCCurrentValues. A number missing from the table
  // changes nothing.
  for (const coreif::VgnParam& row : coreif::kVgnParams)
    if (row.number == number) axis.NCCurrentValues[row.current] = value;
}

// Keeps the order of the map, because the order is what the tests compare.
std::vector<std::string> Numbers(const coreif::ParamMap& map) {
  std::vector<std::string> numbers;
  for (const coreif::ParamEntry& e : map) numbers.push_back(e.number);
  return numbers;
}

TEST(VgnParamMaps, BitsOfNumbersAndRequestOrders) {
  // Each known number has one bit of its own: 2205 has bit 3, so 8, and 2288 has bit 9, so 512.
  // Unknown numbers and texts give 0.
  EXPECT_EQ(VgnCoreIF::GetParamMapID(2205), 8);
  EXPECT_EQ(VgnCoreIF::GetParamMapID(2288), 512);
  EXPECT_EQ(VgnCoreIF::GetParamMapID(2200), 0);
  EXPECT_EQ(VgnCoreIF::GetParamMapID(std::string("2246")), 64);
  EXPECT_EQ(VgnCoreIF::GetParamMapID(std::string("x")), 0);
  const struct {
    int kind, withBase;
    std::vector<std::string> order;
  } cases[] = {
      {1, 1, {"2205", "2288", "2243", "2233", "2246", "2244", "2287", "2237", "2238", "2283"}},
      {2, 1, {"2205", "2243", "2244", "2237"}},
      {2, 0, {"2205"}},
      {3, 0, {"2205", "2288", "2233", "2246", "2287", "2238", "2283"}},
      {9, 0, {"2243", "2244", "2237"}},
  };
  // Kind 1 with base gives all ten numbers, kind 2 the gain with or without the three base values,
  // and kind 3 the seven others without them. Kind 9 falls through to the base values 2243, 2244
  // and 2237 alone, as kind 0 does in AdjustParamsRequest.
  for (const auto& c : cases) {
    // The stale entry has to be gone afterwards: GetVGNParams replaces the content of the map and
    // does not append to it.
    coreif::ParamMap map{{1, "stale"}};
    EXPECT_EQ(VgnCoreIF::GetVGNParams(map, c.kind, c.withBase), 0u);
    EXPECT_EQ(Numbers(map), c.order) << "kind " << c.kind << " withBase " << c.withBase;
    for (const coreif::ParamEntry& e : map) EXPECT_EQ(e.id, VgnCoreIF::GetParamMapID(e.number));
  }
}

TEST(VgnParamMaps, RequestsWithAndWithoutAddressAndValues) {
  coreif::ParamMap all;
  VgnCoreIF::GetVGNParams(all, 1, 1);
  char out[coreif::kWordTextSize] = {};
  _stVGNAxisInfo axis = Axis(1, 2, "Y");
  ASSERT_EQ(VgnCoreIF::BuildVGNParams(&axis, &all, 0, out), 1);
  EXPECT_STREQ(out, kAllOfS1A2);

  char bare[coreif::kWordTextSize] = {};
  // With axis number -1 the request names the parameters without the "/S1/A2" part.
  _stVGNAxisInfo unset = Axis(1, -1, "Y");
  ASSERT_EQ(VgnCoreIF::BuildVGNParams(&unset, &all, 0, bare), 1);
  // Two items of 11 characters, each with its "&", and the 5 characters of PI3=" make 27, enough
  // to show that no address follows a number.
  EXPECT_EQ(std::string(bare).substr(0, 27), "PI1=\"2205\"&PI2=\"2288\"&PI3=\"");

  // NC values (mode 1) or adjusted values (mode 2), the pair's part cut off.
  coreif::ParamMap gain;
  VgnCoreIF::GetVGNParams(gain, 2, 0);
  // A synchronised pair keeps both values in one text, the axis's own before "@@" and the
  // partner's behind it.
  SetValue(axis, 2205, "120@@130");
  // Differs from the NC value 120 so that the two modes can be told apart in the output.
  axis.CommonParam.SV005Adjusted = "160";
  char current[coreif::kWordTextSize] = {}, adjusted[coreif::kWordTextSize] = {};
  ASSERT_EQ(VgnCoreIF::BuildVGNParams(&axis, &gain, 1, current), 1);
  ASSERT_EQ(VgnCoreIF::BuildVGNParams(&axis, &gain, 2, adjusted), 1);
  EXPECT_STREQ(current, "PI1=\"2205/S1/A2,120\"");
  EXPECT_STREQ(adjusted, "PI1=\"2205/S1/A2,160\"");
  EXPECT_EQ(VgnCoreIF::GetParamValue(8, &axis, 1), "120");
  // The last argument is not the mode of BuildVGNParams: here 1 picks the NC value and 0 the
  // adjusted one, whereas the builder uses 1 and 2.
  EXPECT_EQ(VgnCoreIF::GetParamValue(8, &axis, 0), "160");
  // The id must be the bit of one parameter; 3 has two bits set and gives an empty text.
  EXPECT_EQ(VgnCoreIF::GetParamValue(3, &axis, 1), "");
  EXPECT_EQ(VgnCoreIF::GetParamValue(8, nullptr, 1), "");
  EXPECT_EQ(VgnCoreIF::BuildVGNParams(nullptr, &gain, 0, out), 0);
  EXPECT_EQ(VgnCoreIF::BuildVGNParams(&axis, nullptr, 0, out), 0);

  // A request that does not fit the engine's 256 bytes writes nothing.
  _stVGNAxisInfo far = Axis(1000000000, 1000000000, "Y");
  char untouched[coreif::kWordTextSize] = {};
  EXPECT_EQ(VgnCoreIF::BuildVGNParams(&far, &all, 0, untouched), 0);
  EXPECT_EQ(untouched[0], '\0');
}

TEST(VgnParamMaps, AdjustParamsRequest) {
  coreif::ParamMap map;
  VgnCoreIF::GetVGNParams(map, 0, 0);
  char out[coreif::kWordTextSize] = {};
  ASSERT_EQ(VgnCoreIF::BuildAdjustParams(1, 2, &map, 0, out), 1);
  EXPECT_STREQ(out, "PI1=\"2243/S1/A2\"&PI2=\"2244/S1/A2\"&PI3=\"2237/S1/A2\"");
  char untouched[coreif::kWordTextSize] = {};
  // A system number of 0 and an axis number of -1 are refused. BuildVGNParams differs here: it
  // accepts axis -1 and leaves the address out.
  EXPECT_EQ(VgnCoreIF::BuildAdjustParams(0, 2, &map, 0, untouched), 0);
  EXPECT_EQ(VgnCoreIF::BuildAdjustParams(1, -1, &map, 0, untouched), 0);
  EXPECT_EQ(VgnCoreIF::BuildAdjustParams(1, 2, nullptr, 0, untouched), 0);
  EXPECT_EQ(VgnCoreIF::BuildAdjustParams(1, 2, &map, 0, nullptr), 0);
  // Twenty items with their addresses would need 350 characters, more than the 256 bytes of a
  // request, and again nothing is written.
  coreif::ParamMap many(20, {1, "2202"});
  EXPECT_EQ(VgnCoreIF::BuildAdjustParams(1, 2, &many, 0, untouched), 0);
  EXPECT_EQ(untouched[0], '\0');
}

using VgnParams = OpenNc;

TEST_F(VgnParams, ReadsAllTenIntoTheAxisRecord) {
  // The values are matched by position: PO1=120 belongs to 2205, which is requested first but
  // stored at index 3 of the record.
  DeviceWord(std::string("GET_NC_PARAMS ") + kAllOfS1A2, kAllValues);
  _stVGNAxisInfo axis = Axis(1, 2, "Y");
  ASSERT_EQ(core_.ReadVGNParams(&axis), 0u);
  const QString* v = axis.NCCurrentValues;
  // 2237, 2243, 2244, 2205, -, 2233, 2238, 2246, 2283, 2287, 2288
  const char* expected[] = {"3", "0", "0", "120", "", "0016", "620", "900", "0020", "0", "1400"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(v[i], expected[i]) << i;
  // The second texts of the seven adjusted parameters.
  const char* second[] = {"120", "0016", "620", "900", "0020", "0", "1400"};
  // The copies start at index 20 and run in rising order of parameter number. Leading zeros as in
  // 0016 survive because the values stay text.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(v[20 + i], second[i]) << i;
  EXPECT_EQ(LogLines("atcmIoctlDevice:GET_NC_PARAMS, cInputParam:").size(), 1u);

  // An answer short of values stores nothing.
  _stVGNAxisInfo fresh = Axis(1, 2, "Y");
  DeviceWord(std::string("GET_NC_PARAMS ") + kAllOfS1A2, "PO1=120&PO2=1400");
  // Two usable values are present, but the record is filled with all ten or with none, so a short
  // answer cannot mix new values with old ones.
  EXPECT_EQ(core_.ReadVGNParams(&fresh), 4u);
  for (const QString& value : fresh.NCCurrentValues) EXPECT_TRUE(value.isEmpty());
  DeviceWord(std::string("GET_NC_PARAMS ") + kAllOfS1A2, "", 26);
  EXPECT_EQ(core_.ReadVGNParams(&fresh), 26u);
  EXPECT_EQ(core_.ReadVGNParams(nullptr), 2u);
}

TEST_F(VgnParams, WritesGainAloneOrWithBaseAndOnlyDecimalValues) {
  // Scripted under the word alone, this answers each SET_NC_PARAMS request whatever its input.
  DeviceWord("SET_NC_PARAMS", "");
  _stVGNAxisInfo axis = Axis(1, 1, "X");
  SetValue(axis, 2205, "150@@140");
  SetValue(axis, 2243, "100");
  SetValue(axis, 2244, "90");
  SetValue(axis, 2237, "101");
  // With 1 the three base values go out behind the gain; with 0 the gain goes alone. Only the 150
  // before "@@" is sent in both cases.
  ASSERT_EQ(core_.WriteVGNParams(&axis, 1), 0u);
  ASSERT_EQ(core_.WriteVGNParams(&axis, 0), 0u);
  EXPECT_EQ(engine_.CallsOf("atcmIoctlDevice"),
            (std::vector<std::string>{
                "atcmIoctlDevice SET_NC_PARAMS PI1=\"2205/S1/A1,150\"&PI2=\"2243/S1/A1,100\"&PI3=\"2244/S1/A1,90\"&"
                "PI4=\"2237/S1/A1,101\"",
                "atcmIoctlDevice SET_NC_PARAMS PI1=\"2205/S1/A1,150\""}));
  EXPECT_EQ(LogLines("atcmIoctlDevice:SET_NC_PARAMS: cInputParam:").size(), 2u);

  // Values from a project file or a result text that are no decimal number.
  engine_.calls.clear();
  for (const char* bad : {"", "12.5", "0x10", "1,2", "15\"&PI9=\"1", "1234567890"}) {
    // The value is placed inside a quoted item, so a text with a quote and "&" would add an item
    // of its own to the request. Ten digits are refused as well, even though they are all decimal.
    SetValue(axis, 2205, bad);
    EXPECT_EQ(core_.WriteVGNParams(&axis, 0), 4083u) << bad;
  }
  SetValue(axis, 2205, "150");
  // The letter O stands in place of a zero. One bad base value refuses the whole write, although
  // the gain beside it is valid.
  SetValue(axis, 2237, "1O1");
  EXPECT_EQ(core_.WriteVGNParams(&axis, 1), 4083u);
  // The values are checked before the request goes out, so a refused write changes nothing in the
  // NC.
  EXPECT_TRUE(engine_.calls.empty());
  EXPECT_EQ(core_.WriteVGNParams(nullptr, 0), 2u);
}

TEST_F(VgnParams, UpLimitReadAndWrite) {
  FileWord("GET_VLA_VGN_UPLIMIT PI1=\"$1-X\"", "PO1=180");
  char out[coreif::kWordTextSize] = {};
  ASSERT_EQ(core_.GetVGNUpLimit("$1-X", out), 0u);
  EXPECT_STREQ(out, "180");
  // GetVGNUpLimit opened the function file itself; no separate open is needed before it.
  EXPECT_EQ(engine_.CountOf("atpnOpenFile VelocityLoopAdjust"), 1u);
  EXPECT_EQ(LogLines("atpnIoctlFile:GET_VLA_VGN_UPLIMIT: cInputParam:PI1=\"$1-X\",cOutputParam:PO1=180, Error:0").size(),
            1u);
  FileWord("GET_VLA_VGN_UPLIMIT PI1=\"$1-Z\"", "nothing");
  // The engine reported success but the text has no PO1. This also gives 4, yet the file stays
  // open, unlike after the engine's own error 4 below.
  EXPECT_EQ(core_.GetVGNUpLimit("$1-Z", out), 4u);
  EXPECT_NE(core_.m_hFile, 0u);

  // A failing read closes the function file; the next operation opens it again.
  FileWord("GET_VLA_VGN_UPLIMIT PI1=\"$1-Y\"", "", 4);
  EXPECT_EQ(core_.GetVGNUpLimit("$1-Y", out), 4u);
  EXPECT_EQ(core_.m_hFile, 0u);
  FileWord("SET_VLA_VGN_UPLIMIT", "PO1=120");
  _stVGNAxisInfo axis = Axis(1, 1, "X");
  // Only the axis's own 120 is sent, and the partner's 110 stays behind. The number goes out
  // without quotes.
  axis.UpLimitOrg = "120@@110";
  ASSERT_EQ(core_.SetVGNUpLimit(&axis), 0u);
  EXPECT_EQ(engine_.CountOf("atpnOpenFile VelocityLoopAdjust"), 2u);
  EXPECT_EQ(engine_.CountOf("atpnIoctlFile SET_VLA_VGN_UPLIMIT PI1=\"$1-X\"&PI2=120"), 1u);
  EXPECT_EQ(LogLines("atpnIoctlFile:SET_VLA_VGN_UPLIMIT: cInputParam:PI1=\"$1-X\"&PI2=120,cOutputParam:PO1=120, "
                     "Error:0, cSubError:")
                .size(),
            1u);
  // A limit has to be decimal digits like a parameter value, so the exponent form is refused and
  // the count of sent limits stays at 1.
  axis.UpLimitOrg = "1e3";
  EXPECT_EQ(core_.SetVGNUpLimit(&axis), 4083u);
  EXPECT_EQ(engine_.CountOf("atpnIoctlFile SET_VLA_VGN_UPLIMIT PI1=\"$1-X\"&PI2=120"), 1u);

  EXPECT_EQ(core_.GetVGNUpLimit(nullptr, out), 2u);
  EXPECT_EQ(core_.SetVGNUpLimit(nullptr), 2u);
  engine_.file_errors["VelocityLoopAdjust"] = 9;
  // Closes the function file, so the next operation has to open it again and meets the scripted
  // error 9. The axis still holds the refused "1e3", which shows that the file is opened before
  // the limit is checked.
  core_.FinishAdjust();
  EXPECT_EQ(core_.SetVGNUpLimit(&axis), 9u);
}

TEST_F(VgnParams, SettingsOfOneAxis) {
  FileWord("SET_VLA_SETTING", "PO1=\"KVM-104\"");
  FileWord("SET_VLA_ADJUST_PARAM", "");
  FileWord("SET_VLA_VGN_UPLIMIT", "PO1=200");
  DeviceWord("SET_NC_PARAMS", "");
  _stVGNAxisInfo x = Axis(1, 1, "X"), y = Axis(1, 2, "Y");
  for (_stVGNAxisInfo* a : {&x, &y}) {
    a->UpLimitOrg = "200";
    a->ShakeDegree = 3;
    SetValue(*a, 2205, "120");
    SetValue(*a, 2243, "0");
    // A value other than 0 on purpose: 2243 and 2244 alone decide about the defaults, and for X
    // the 7 is then replaced by 101.
    SetValue(*a, 2237, "7");
  }
  SetValue(x, 2244, "0");
  SetValue(y, 2244, "5");
  // This raises PI1 of SET_VLA_ADJUST_PARAM from the 8 sent for X to the 10 sent for Y.
  y.PreciousDegree = 1;
  _stVGNSettings settings;
  settings.ObserverChoice = 1;
  settings.ShakeLevel = 2;
  settings.AxisList = {&x, &y};

  // Both base values 0: the defaults go out with the gain.
  ASSERT_EQ(core_.WriteVGNSettings(&settings, 0), 0u);
  // The call remembers the index it was given. ReadVGNAdjustedData later uses it to choose the
  // axis object that gets the result.
  EXPECT_EQ(core_.m_nCurAxis, 0);
  // The order counts: setting, adjust parameters and up limit go to the function file before the
  // NC parameters are written, and a failing step ends the sequence.
  EXPECT_EQ(engine_.calls, (std::vector<std::string>{
                               "atpnOpenFile VelocityLoopAdjust",
                               "atpnIoctlFile SET_VLA_SETTING PI1=\"$1-X\"&PI2=3&PI3=3&PI4=0",
                               "atpnIoctlFile SET_VLA_ADJUST_PARAM PI1=8&PI2=30",
                               "atpnIoctlFile SET_VLA_VGN_UPLIMIT PI1=\"$1-X\"&PI2=200",
                               "atcmIoctlDevice SET_NC_PARAMS PI1=\"2205/S1/A1,120\"&PI2=\"2243/S1/A1,100\"&"
                               "PI3=\"2244/S1/A1,100\"&PI4=\"2237/S1/A1,101\"",
                           }));
  EXPECT_EQ(LogLines("atcmIoctlDevice:SET_VLA_SETTING: cInputParam:PI1=\"$1-X\"&PI2=3&PI3=3&PI4=0,cOutputParam:").size(),
            1u);
  EXPECT_EQ(LogLines("atcmIoctlDevice:SET_VLA_ADJUST_PARAM: cInputParam:PI1=8&PI2=30, Error:0").size(), 1u);

  // Only one base value 0: the gain alone; a synchronised axis asks for 10 dB.
  engine_.calls.clear();
  ASSERT_EQ(core_.WriteVGNSettings(&settings, 1), 0u);
  EXPECT_EQ(core_.m_nCurAxis, 1);
  EXPECT_EQ(engine_.CountOf("atpnIoctlFile SET_VLA_ADJUST_PARAM PI1=10&PI2=30"), 1u);
  EXPECT_EQ(engine_.CountOf("atcmIoctlDevice SET_NC_PARAMS PI1=\"2205/S1/A2,120\""), 1u);
  // Index 1 belongs to 2243. Y has 2244 at 5, so its base values are neither sent nor replaced by
  // the defaults.
  EXPECT_EQ(y.NCCurrentValues[1], "0");

  // Without the first option the base values stay as they are.
  settings.ObserverChoice = 0;
  // Puts both base values back to 0, the state in which the first write sent the defaults, so that
  // only ObserverChoice makes the difference.
  SetValue(x, 2243, "0");
  SetValue(x, 2244, "0");
  engine_.calls.clear();
  ASSERT_EQ(core_.WriteVGNSettings(&settings, 0), 0u);
  EXPECT_EQ(engine_.CountOf("atcmIoctlDevice SET_NC_PARAMS PI1=\"2205/S1/A1,120\""), 1u);

  // An index equal to the count: 2 before any engine call.
  engine_.calls.clear();
  EXPECT_EQ(core_.WriteVGNSettings(&settings, 2), 2u);
  EXPECT_EQ(core_.WriteVGNSettings(&settings, -1), 2u);
  EXPECT_EQ(core_.WriteVGNSettings(nullptr, 0), 2u);
  EXPECT_TRUE(engine_.calls.empty());
  // A refused index leaves the remembered axis of the last accepted call in place.
  EXPECT_EQ(core_.m_nCurAxis, 0);

  // A refused setting stops before the up limit.
  FileWord("SET_VLA_SETTING", "", 4);
  EXPECT_EQ(core_.WriteVGNSettings(&settings, 1), 4u);
  EXPECT_EQ(engine_.CountOf("atpnIoctlFile SET_VLA_VGN_UPLIMIT PI1=\"$1-Y\"&PI2=200"), 0u);
}

// Adds an NC layout of three axes in two systems and a settings list that points to the fixture's
// own axis objects. GetVGNAdjustInfo fills these objects in place, so the tests read the results
// from axes_.
class VgnAdjustInfo : public OpenNc {
 protected:
  void SetUp() override {
    OpenNc::SetUp();
    // Two part systems: X and Y (Y of a synchronised pair), then Z.
    info_.NCSysNum = 2;
    info_.NCAxisNum = {2, 1};
    _stAxisBasicInfo x, y, z;
    x.szAxisName = "X";
    y.szAxisName = "Y";
    y.iAxisExtInfo = 1;
    z.szAxisName = "Z";
    // Z has only a sync type and Y only the extended info value. Either one is enough for a
    // PreciousDegree of 1.
    z.SyncType = 2;
    info_.SysAxisLists = {AxisBasicInfoList{x, y}, AxisBasicInfoList{z}};
    for (const char* axis : {"$1-X", "$1-Y", "$2-Z"})
      FileWord(std::string("GET_VLA_VGN_UPLIMIT PI1=\"") + axis + "\"", "PO1=150");
    // One answer serves the requests of all three axes, as the key holds no input.
    DeviceWord("GET_NC_PARAMS", kAllValues);
    for (auto& a : axes_) settings_.AxisList.append(&a);
  }
  _stNcSysInfo info_;
  _stVGNAxisInfo axes_[3];
  _stVGNSettings settings_;
};

TEST_F(VgnAdjustInfo, FillsEveryAxisObjectInNcOrder) {
  ASSERT_EQ(core_.GetVGNAdjustInfo(&info_, &settings_), 0u);
  const struct {
    int system, axis;
    const char* name;
    int precious;
  } expected[] = {{1, 1, "X", 0}, {1, 2, "Y", 1}, {2, 1, "Z", 1}};
  // Axis numbers start again at 1 in each system: the third object is Z, with system 2 and axis 1.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(axes_[i].SystemNo1, expected[i].system);
    EXPECT_EQ(axes_[i].AxisNo1, expected[i].axis);
    EXPECT_EQ(axes_[i].AxisName1, expected[i].name);
    EXPECT_EQ(axes_[i].PreciousDegree, expected[i].precious);
    EXPECT_EQ(axes_[i].UpLimitOrg, "150");
    EXPECT_EQ(axes_[i].NCCurrentValues[3], "120");
  }
  EXPECT_EQ(engine_.CountOf("atcmIoctlDevice GET_NC_PARAMS " + std::string(kAllOfS1A2)), 1u);
  EXPECT_EQ(LogLines("---------------------------------- VGN ----------------------------------").size(), 1u);
}

TEST_F(VgnAdjustInfo, RefusesShortListsBeforeAnyCall) {
  EXPECT_EQ(core_.GetVGNAdjustInfo(nullptr, &settings_), 4083u);
  EXPECT_EQ(core_.GetVGNAdjustInfo(&info_, nullptr), 4083u);
  _stVGNSettings two;
  two.AxisList = {&axes_[0], &axes_[1]};
  EXPECT_EQ(core_.GetVGNAdjustInfo(&info_, &two), 4083u);
  // The list now has three entries, enough by count, but a null entry is refused too.
  two.AxisList.append(nullptr);
  EXPECT_EQ(core_.GetVGNAdjustInfo(&info_, &two), 4083u);
  _stNcSysInfo shortList = info_;
  // System 1 still claims two axes in NCAxisNum while its list names only one.
  shortList.SysAxisLists[0].removeLast();
  EXPECT_EQ(core_.GetVGNAdjustInfo(&shortList, &settings_), 4083u);
  _stNcSysInfo noCounts = info_;
  // Two part systems but a count for the first one only.
  noCounts.NCAxisNum = {2};
  EXPECT_EQ(core_.GetVGNAdjustInfo(&noCounts, &settings_), 4083u);
  EXPECT_TRUE(engine_.calls.empty());
  // Still the initial -1: the lists are checked in full before an axis object is written.
  EXPECT_EQ(axes_[0].SystemNo1, -1);
}

TEST_F(VgnAdjustInfo, StopsAtTheFirstFailingAxis) {
  FileWord("GET_VLA_VGN_UPLIMIT PI1=\"$1-Y\"", "", 4);
  EXPECT_EQ(core_.GetVGNAdjustInfo(&info_, &settings_), 4u);
  EXPECT_EQ(axes_[0].UpLimitOrg, "150");
  // Number and name are set before the up limit is read, so the failing axis is left partly filled
  // and the one behind it untouched.
  EXPECT_EQ(axes_[1].AxisName1, "Y");
  EXPECT_TRUE(axes_[1].UpLimitOrg.isEmpty());
  EXPECT_EQ(axes_[2].SystemNo1, -1);
  EXPECT_EQ(core_.m_hFile, 0u) << "the failed up-limit read closed the function file";
}

}  // namespace
}  // namespace coreiftest
