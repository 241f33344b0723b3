// The tables shipped in the program folder: they parse, every configured
// language loads, and the English texts that are used as formats take
// exactly the arguments their callers pass.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lang/language_codes.h"
#include "lang/language_resource.h"
#include "lang/string_table.h"
#include "testsupport/test_support.h"

namespace {

std::filesystem::path ShippedFolder() { return kyrtest::ProgramDir() / "lang"; }

// The printf conversions of a text in order, each as "%" plus its
// conversion letter ("%%" is a literal and not listed).
std::vector<std::string> Placeholders(const std::string& text) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    std::size_t j = i + 1;
    if (j < text.size() && text[j] == '%') {
      i = j;
      continue;
    }
    j = text.find_first_not_of("-+ #0123456789.hlLqjzt", j);
    if (j == std::string::npos) break;
    if (std::string("diouxXeEfFgGaAcspn").find(text[j]) != std::string::npos) found.push_back(std::string("%") + text[j]);
    i = j;
  }
  return found;
}

TEST(Placeholders, FindsConversionsInOrder) {
  EXPECT_EQ(Placeholders("%d. %s %s"), (std::vector<std::string>{"%d", "%s", "%s"}));
  EXPECT_EQ(Placeholders("100%% %.1f (%)"), (std::vector<std::string>{"%f"}));
  EXPECT_TRUE(Placeholders("Load (%)").empty());
}

struct FormatCase {
  std::uint32_t number;
  std::vector<std::string> placeholders;
};

// Texts that callers fill in, with the arguments in the callers' order.
const FormatCase kFormatCases[] = {
    {13539, {"%d", "%s"}},        // channel number, channel text
    {14118, {"%s", "%s"}},        // project file name, lines of failed nodes
    {14144, {"%s", "%s"}},        // the compared node's two texts
    {15517, {"%s"}},              // program version of the project
    {17629, {"%s", "%s", "%s"}},  // time, period, condition
    {17630, {"%s"}},              // sampling time
    {17631, {"%s"}},              // sampling period
    {17633, {"%s", "%s"}},        // two sampling times
    {17680, {"%d", "%s"}},        // part system number, sub-system mark
    {17681, {"%d", "%s"}},
    {20625, {"%d", "%s", "%s"}},  // entry number, time, kind of node
    {14139, {"%s"}},              // installed version
    {20591, {"%s"}},              // path of an existing file
    {20592, {"%s"}},              // project name
    {20593, {"%s"}},              // project name
    {20678, {"%s"}},              // project path
    {20679, {"%s"}},              // project name
    {20680, {"%s"}},              // project path
    {17731, {"%s", "%s", "%s", "%s"}},        // NC type, version, serial number, address
    {17831, {"%s", "%s", "%s"}},              // NC type, serial number, address
    {17847, {"%s", "%s", "%s", "%s", "%s"}},  // the same with the machine text
    {17733, {"%s", "%s", "%s", "%s", "%s"}},  // axis, drive, drive version, motor, detector
    {20597, {"%s"}},              // node name
    {20615, {"%s"}},              // viewer program
    {62004, {"%s", "%s"}},        // path, reason
    {62006, {"%s", "%s"}},        // the NC's address, the route
    {62103, {"%d"}},              // the seconds an NC did not answer
    {20574, {"%d"}},              // result codes: the code
    {20638, {"%d"}},
    {20641, {"%d"}},
    {20642, {"%d"}},
    {20643, {"%d"}},
    {20644, {"%d"}},
    {20667, {"%s"}},              // connection results: the NC's name
    {20668, {"%s"}},              // the serial number
    {14115, {"%s"}},              // main frame: the NC basic information's node
    {14150, {"%s", "%s"}},        // the project, the node
    {20584, {"%s"}},              // the project at its node limit
    {17170, {"%s"}},              // curve control: the FFT curve's name
    {17497, {"%d"}},              // the FFT area's point count
    {17494, {"%s"}},              // the area's start and end
    {17495, {"%s"}},
    {17634, {"%s"}},              // node attributes: the program
    {17864, {"%s", "%s", "%s", "%s"}},  // the four sample texts
    {17869, {"%d"}},              // the import set's number
    {20703, {"%d"}},              // data import: the channels still free
    {20704, {"%d"}},              // the channels beyond them
    {20726, {"%d"}},              // NC sampling import: the channel of a bad data kind
    {17155, {"%d"}},              // graph context menu: the curve to hide
    {17157, {"%d"}},              // the curve's number
    {13515, {"%s"}},              // ROZ import: the file that could not be read
    {17166, {"%f"}},              // FFT area: its end
    {17187, {"%f"}},              // its start
    {17186, {"%s"}},              // the sampling period
    {20600, {"%s"}},              // the curves the FFT failed for
    {17848, {"%s"}},              // the reference path's curve tag: the curve's text
    {17849, {"%s"}},              // an error curve's tag
    {19012, {"%d"}},              // curve setting: the arbitrary calculation's number
    {20627, {"%d"}},              // the row
    {20674, {"%d"}},
    {20629, {"%d"}},
    {20626, {"%d"}},
    {20769, {"%s"}},              // the arbitrary curve's name
    {20768, {"%s"}},              // the names joined by ","
    {17677, {"%s"}},              // arbitrary curve setting: the row
    {20654, {"%d", "%f", "%f"}},  // time scale: the row, the smallest and largest division
    {20655, {"%f", "%f"}},        // the smallest and largest horizontal division
    {20656, {"%d", "%f", "%f"}},  // the row, the lower and upper base point
    {20657, {"%s"}},              // program command offset: the axis letter
    {20715, {"%f"}},              // torque scale: the largest vertical division
    {20716, {"%f"}},              // the largest horizontal division
    {17205, {"%d", "%d"}},        // two-circle scale: the two automatic-centre flags
    {17911, {"%d"}},              // radius and feed-speed list: the row of a bad radius
    {17912, {"%d"}},              // the row of a bad feed speed
    {20631, {"%s"}},              // path track scale: which limit
    {17505, {"%s"}},              // which division
    // Graph container curve information: frequency, time, block header,
    // encoder, VGN summary, axis, feed, division, block number, radius.
    {14088, {"%f"}},
    {14092, {"%f"}},
    {14099, {"%d", "%s"}},
    {14102, {"%s", "%s"}},
    {16880, {"%d", "%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s", "%s"}},
    {17145, {"%d", "%s", "%d"}},
    {17152, {"%s"}},
    {17160, {"%s", "%s"}},
    {17183, {"%d"}},
    {17184, {"%s", "%s"}},
    {17601, {"%s"}},
    {20617, {"%d"}},              // sampling setting: the refused spindle channel's row
    {16852, {"%s"}},              // velocity-loop progress page: the axis label
    {16860, {"%d"}},              // the pass number
    {16863, {"%d"}},              // the axis number among the chosen
    {16881, {"%s"}},              // single-axis result: the adjusted axis's label
    {16900, {"%s"}},              // the label of an axis that was not adjusted
    {16576, {"%d"}},              // lost-motion progress: the plane being run
    {16577, {"%s"}},              // the settings page's title: the plane
    {16585, {"%s"}},              // the single result's title: the plane
    {16901, {"%s"}},              // the same after a failed run
    {19003, {"%s"}},              // program 2's name
    {19004, {"%s"}},              // program 4's name
    {17508, {"%s"}},              // measurement items: the item that must be a whole number
    {20687, {"%s"}},              // the largest corner radius allowed
    {16609, {"%s"}},              // measurement run: the start condition
    {16610, {"%s"}},              // the sampling mode
    {20686, {"%d"}},              // the code of a failed test program deletion
    {16520, {"%s"}},              // travel-all pages: the axis label
    {16538, {"%s", "%s"}},        // cutting result: the choice and the time constant
    {13532, {"%s"}},              // measurement wizard: the program name
    {13538, {"%s", "%s", "%s"}},  // start condition, period, longest sampling time
    {16784, {"%d", "%s", "%s", "%d", "%s", "%s"}},  // the circle's two axes
    {16786, {"%s"}},              // the axis of a one-axis kind and of the frequency response
    {16835, {"%s", "%s"}},        // the two axes of a two-axis kind
};

class EnglishTable : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto table = lang::StringTable::Load(ShippedFolder() / "KYR2ViewDataResource_437.txt", &error);
    ASSERT_TRUE(table) << error;
    table_ = std::move(*table);
  }
  lang::StringTable table_;
};

TEST_F(EnglishTable, FormatsTakeTheirCallersArguments) {
  for (const auto& c : kFormatCases) {
    const std::string* text = table_.Find(c.number);
    ASSERT_NE(text, nullptr) << c.number;
    EXPECT_EQ(Placeholders(*text), c.placeholders) << c.number << ": " << *text;
  }
}

TEST_F(EnglishTable, OtherTextsHoldNoConversion) {
  std::set<std::uint32_t> formats;
  for (const auto& c : kFormatCases) formats.insert(c.number);
  for (const auto& [number, text] : table_.entries()) {
    if (formats.count(number)) continue;
    EXPECT_TRUE(Placeholders(text).empty()) << number << ": " << text;
  }
}

TEST_F(EnglishTable, HoldsTheTextsTheSuiteUses) {
  // A sample across the groups: node kinds, curve and processing types,
  // setting choices, parameter headings, inch labels.
  for (std::uint32_t number : {18502u, 18518u, 17623u, 17625u, 13486u, 13488u, 13535u, 20767u, 15532u, 15555u,
                               18952u, 19000u, 17682u, 17683u, 16601u, 16917u, 16584u, 16839u, 17207u, 17208u,
                               17811u, 17311u, 17428u, 20738u, 20748u, 13112u, 14143u}) {
    EXPECT_NE(table_.Find(number), nullptr) << number;
  }
  EXPECT_EQ(*table_.Find(17682), "XY45");
  EXPECT_EQ(*table_.Find(17683), "XY135");
  EXPECT_EQ(*table_.Find(17632), " (high cycle)");  // a suffix: the blank belongs to it
}

TEST(ShippedTables, EveryConfiguredLanguageLoads) {
  for (const lang::Language& language : lang::kLanguages) {
    lang::LanguageResource resource(ShippedFolder());
    std::string error;
    ASSERT_TRUE(resource.Load(language.code_page, &error)) << language.code_page << ": " << error;
    EXPECT_EQ(resource.LanguageId(), language.id);
    EXPECT_EQ(resource.Get(18518), "Velocity loop gain") << language.code_page;
  }
}

}  // namespace
