// The sampling plug-in's runs and loads: a run of the simulated demo
// machine sampled into the text stream, positioned and read in any request
// size, its statistics, the load of what the NC holds into the engine's
// sampling-data header and buffer, and the unit conversions on their own.

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "atsCommon/ats_codes.h"
#include "ncs_data.h"
#include "ncs_outputs.h"
#include "ncs_run_fixture.h"
#include "ncs_settings.h"
#include "tunemm/tunemm32.h"

namespace {

using ncsmpx::NcsUnitConversion;
using plugintest::Lines;
using plugintest::Values;

class NcsRun : public plugintest::NcsRunFixture {};

// Until a run starts nothing is asked of the NC, and there is no text.
TEST_F(NcsRun, BeforeARunThereIsNothingToRead) {
  const std::size_t asked = seen_.size();
  ASSERT_EQ(Word("GET_NCS_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=0");
  EXPECT_EQ(seen_.size(), asked);
  EXPECT_EQ(Word("GET_NCS_SMPSIZE"), 51);
  EXPECT_STREQ(output_, "PO1=0");
  EXPECT_EQ(atpnSeekFile(file_, 0, 0), 0);
  EXPECT_EQ(Word("GET_NCS_STATUS", nullptr), 0);
  output_[0] = '\0';
  EXPECT_EQ(atpnIoctlFile(file_, "GET_NCS_STATUS", nullptr, nullptr, error_), 4);
  double info[3] = {};
  EXPECT_EQ(atpnGetSmpDataInfo(file_, 1, 1, info, 1), 51);
}

// The stream of a run: the header's four lines, then a row a line; read in
// requests of one byte it is the same text; the size word names its length,
// also under the engine's older word.
TEST_F(NcsRun, ARunReadsAsTextInAnyRequestSize) {
  SampleX();
  ASSERT_EQ(Word("GET_NCS_SMPSIZE"), 0);
  const long size = Output();
  ASSERT_EQ(Word("GET_SMP_SIZE"), 0);
  EXPECT_EQ(Output(), size);

  const std::string text = ReadAll(1 << 16);
  ASSERT_EQ(static_cast<long>(text.size()), size);
  const std::vector<std::string> lines = Lines(text);
  ASSERT_GT(lines.size(), 50u) << text.substr(0, 400);
  const std::size_t rows = lines.size() - 4;
  std::ostringstream first;
  first << "1, " << rows << ", 2, ";
  EXPECT_EQ(lines[0].rfind(first.str(), 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(", 2, , "), std::string::npos) << lines[0];  // the interval
  EXPECT_EQ(lines[1].rfind("Axis:$1-X;Load inertia R.(Calc.):", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "$1-X Speed FeedBack, $1-X Current Command");
  EXPECT_EQ(lines[3], "r/min, %");
  // X moves 2 mm at 5 Hz on a 10 mm screw: at most about 377 r/min.
  double fastest = 0;
  for (std::size_t r = 4; r < lines.size(); ++r) {
    const std::vector<double> v = Values(lines[r]);
    ASSERT_EQ(v.size(), 2u) << lines[r];
    fastest = std::max(fastest, std::fabs(v[0]));
  }
  EXPECT_GT(fastest, 100);
  EXPECT_LT(fastest, 450);

  // At the end: 0 bytes until a seek.
  for (int i = 0; i < 2; ++i) {
    char byte = 'x';
    std::int32_t count = -1;
    EXPECT_EQ(atpnReadFile(file_, &byte, 1, &count), 1);
    EXPECT_EQ(count, 0);
  }
  ASSERT_EQ(atpnSeekFile(file_, 0, 0), 1);
  EXPECT_EQ(ReadAll(1), text);

  // From the last row: its line under a header of one row.
  ASSERT_EQ(atpnSeekFile(file_, 0, 1), 1);
  const std::vector<std::string> last = Lines(ReadAll(100));
  ASSERT_EQ(last.size(), 5u);
  EXPECT_EQ(last[0].rfind("1, 1, 2, ", 0), 0u) << last[0];
  EXPECT_EQ(last[4], lines.back());
  // One beyond it: refused, and the stream starts over at row 0.
  EXPECT_EQ(atpnSeekFile(file_, 1, 1), 0);
  EXPECT_EQ(ReadAll(7), text);
  EXPECT_EQ(atpnSeekFile(file_, static_cast<std::int32_t>(rows), 0), 0);
  EXPECT_EQ(atpnSeekFile(file_, -1, 0), 0);
  EXPECT_EQ(atpnSeekFile(file_, 0, 2), 0);

  // The statistics of a channel agree with its text.
  double max = -1e300, min = 1e300, sum = 0;
  for (std::size_t r = 4; r < lines.size(); ++r) {
    const double v = Values(lines[r])[1];
    max = std::max(max, v), min = std::min(min, v), sum += v;
  }
  ASSERT_EQ(Word("GET_NCS_SMPDATA_INFO", "PI2=0"), 0) << output_;
  EXPECT_EQ(Word("GET_NCS_SMPDATA_INFO", "PI1=2"), 0);
  EXPECT_EQ(Output("PO1="), static_cast<long>(rows));
  EXPECT_NEAR(std::strtod(std::strstr(output_, "PO2=") + 4, nullptr), max, 1e-9);
  EXPECT_NEAR(std::strtod(std::strstr(output_, "PO3=") + 4, nullptr), min, 1e-9);
  EXPECT_NEAR(std::strtod(std::strstr(output_, "PO4=") + 4, nullptr), sum / rows, 1e-9);
  EXPECT_EQ(Word("GET_NCS_SMPDATA_INFO", "PI1=3"), 51);
  EXPECT_EQ(Word("GET_NCS_SMPDATA_INFO", "PI1=9"), 51);
}

// A run polled to its end fetches its data on the poll that sees it end.
TEST_F(NcsRun, APollSeeingTheEndFetchesTheData) {
  SetUpXChannels();
  ASSERT_EQ(Word("SET_NCS_TRIGGER", "PI1=1&PI2=0&PI4=1"), 0) << error_;
  ASSERT_EQ(Word("START_NCS"), 0) << error_;
  long state = -1;
  for (int i = 0; i < 40 && state != 3; ++i) {
    MoveX(900);
    ASSERT_EQ(Word("GET_NCS_STATUS"), 0) << output_;
    state = Output();
    ASSERT_GE(state, 0);
  }
  ASSERT_EQ(state, 3);
  ASSERT_EQ(Word("GET_NCS_SMPSIZE"), 0);
  EXPECT_GT(Output(), 0);
}

// A start refused for an open door leaves the NC's sampling alone; a count
// of 0 becomes the longest sampling the NC can take.
TEST_F(NcsRun, StartChecksTheDoorAndFillsInTheCount) {
  SetUpXChannels();
  ASSERT_EQ(Word("SET_NCS_SMPBUFF", "PI2=0&PI5=4"), 0);
  model_->SetItem(ncsim::ItemKey{53, 11896, 0, 0}, ncsim::ItemValue::Integer(2, 1));
  const std::size_t asked = seen_.size();
  EXPECT_EQ(Word("START_NCS"), 55);
  for (std::size_t i = asked; i < seen_.size(); ++i) EXPECT_NE(seen_[i].code, atsiftest::kReqSetData) << i;
  model_->SetItem(ncsim::ItemKey{53, 11896, 0, 0}, ncsim::ItemValue::Integer(2, 0));

  ASSERT_EQ(Word("GET_NCS_MAXSMPTIME", "PI1=10/$1-X&PI2=11/$1-X&PI19=4"), 0);
  const long longest = Output();
  ASSERT_GT(longest, 0);
  ASSERT_EQ(Word("START_NCS"), 0) << error_;
  ASSERT_EQ(Word("GET_NCS_SMPBUFF"), 0);
  EXPECT_EQ(Output("PO2="), longest);
}

// Closing the file of a run that samples ends the NC's sampling.
TEST_F(NcsRun, ClosingARunningFileStopsTheNcSampling) {
  SetUpXChannels();
  ASSERT_EQ(Word("START_NCS"), 0) << error_;
  MoveX(100);
  std::int32_t sampling = -1;
  ASSERT_EQ(atsifGetSmpStatus(file_, &sampling), 0);
  ASSERT_NE(sampling, 0);
  ASSERT_EQ(atpnCloseFile(file_), 0);
  file_ = Open();
  ASSERT_EQ(atsifGetSmpStatus(file_, &sampling), 0);
  EXPECT_TRUE(sampling == 0 || sampling == 3) << sampling;
}

// The load of what the NC holds: its settings come back, its data go to
// the engine's sampling-data header and buffer, equal to the stream; a SET
// afterwards starts from the defaults; a start after the load keeps the
// NC's settings.
TEST_F(NcsRun, ALoadFillsTheHeaderAndBufferLikeTheStream) {
  SampleX();
  DescribeChannels();
  ASSERT_EQ(atpnCloseFile(file_), 0);
  file_ = Open();
  ASSERT_EQ(Word("GET_NCS_LOAD_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=0");
  ASSERT_EQ(Word("LOAD_NCS_SMPFILE", "PI1=9"), 4) << kyrtest::ReadText(log_);
  EXPECT_STREQ(error_, "ER1=13");
  ASSERT_EQ(Word("GET_NCS_SMPDATA", "PI1=1"), 0);
  EXPECT_STREQ(output_, "PO1=\"0\"&PO2=\"\"&PO3=\"\"&PO4=\"\"");  // the earlier settings kept

  ASSERT_EQ(Word("LOAD_NCS_SMPFILE"), 0) << error_ << kyrtest::ReadText(log_);
  ASSERT_EQ(Word("GET_NCS_SMPDATA", "PI1=2"), 0);
  EXPECT_NE(std::strstr(output_, "&PO2=\"$1-X\""), nullptr) << output_;
  ASSERT_EQ(Word("GET_NCS_SMPBUFF"), 0);
  EXPECT_EQ(Output("PO5="), 2);
  EXPECT_EQ(Output("PO6="), 2);
  double info[3] = {};
  EXPECT_EQ(atpnGetSmpDataInfo(file_, 1, 1, info, 1), 51);  // not converted yet
  ASSERT_EQ(Word("GET_NCS_LOAD_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=2");

  ncsmpx::NcsSmpDataHeader header{};
  ASSERT_EQ(atpnGetSmpDataHeader(file_, &header), 0);
  const std::vector<std::string> lines = Lines(ReadAll(4096));
  ASSERT_GT(lines.size(), 4u);
  const std::size_t rows = lines.size() - 4;
  EXPECT_EQ(header.count, rows);
  EXPECT_EQ(header.channels, 2u);
  EXPECT_NE(header.code[0], 0);
  EXPECT_NE(header.code[1], 0);
  EXPECT_EQ(header.code[2], 0);
  EXPECT_STREQ(header.label[0], "$1-X");
  EXPECT_STREQ(header.label[2], "");
  EXPECT_GT(header.period, 0);
  const auto* buffer = static_cast<const double*>(atpnGetSmpDataBuffAddr(file_));
  ASSERT_NE(buffer, nullptr);
  for (std::size_t r = 0; r < rows; ++r) {
    const std::vector<double> v = Values(lines[4 + r]);
    ASSERT_EQ(v.size(), 2u);
    for (std::size_t c = 0; c < 2; ++c) EXPECT_NEAR(buffer[2 * r + c], v[c], 1e-9 * (1 + std::fabs(v[c]))) << r;
  }
  ASSERT_EQ(atpnGetSmpDataInfo(file_, 1, static_cast<std::int32_t>(rows), info, 1), 0);
  double max = -1e300;
  for (std::size_t r = 0; r < rows; ++r) max = std::max(max, buffer[2 * r]);
  EXPECT_DOUBLE_EQ(info[0], max);
  EXPECT_EQ(atpnGetSmpDataInfo(file_, 1, static_cast<std::int32_t>(rows) + 1, info, 1), 4);
  EXPECT_EQ(atpnGetSmpDataInfo(file_, 0, 1, info, 1), 4);
  EXPECT_EQ(atpnGetSmpDataInfo(file_, 1, 1, info, 9), 4);

  // The first SET after the load starts from the defaults.
  ASSERT_EQ(Word("SET_NCS_SMPBUFF", "PI5=2"), 0);
  ASSERT_EQ(Word("GET_NCS_SMPDATA", "PI1=1"), 0);
  EXPECT_STREQ(output_, "PO1=\"0\"&PO2=\"\"&PO3=\"\"&PO4=\"\"");
  ASSERT_EQ(Word("GET_NCS_LOAD_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=0");

  // A start after a load sends no set-up: the NC's own settings stay.
  ASSERT_EQ(Word("LOAD_NCS_SMPFILE"), 0);
  const std::size_t asked = seen_.size();
  ASSERT_EQ(Word("START_NCS"), 0) << error_;
  std::size_t setup_writes = 0;
  for (std::size_t i = asked; i < seen_.size(); ++i)
    setup_writes += seen_[i].code == atsiftest::kReqSetData && seen_[i].section == 74 && seen_[i].subsection == 14;
  EXPECT_EQ(setup_writes, 0u);
}

// An NC without sampling data refuses the load and keeps the settings.
TEST_F(NcsRun, ALoadWithoutDataKeepsTheSettings) {
  ASSERT_EQ(Word("SET_NCS_SMPBUFF", "PI1=3&PI5=7"), 0);
  ASSERT_EQ(Word("GET_NCS_SMPBUFF"), 0);
  const std::string before = output_;
  EXPECT_EQ(Word("LOAD_NCS_SMPFILE"), 51);
  ASSERT_EQ(Word("GET_NCS_SMPBUFF"), 0);
  EXPECT_EQ(output_, before);
  ASSERT_EQ(Word("GET_NCS_LOAD_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=0");
}

// Data whose channels the NC does not describe (their descriptions
// cleared after the run) cannot be loaded: 51, and the settings stay.
TEST_F(NcsRun, ALoadOfUndescribedChannelsKeepsTheSettings) {
  SampleX();
  for (int k = 0; k < 2; ++k)
    model_->SetItem(ncsim::ItemKey{74, ncsim::sampling::Subsection(24, k), 0, 0}, ncsim::ItemValue::Integer(3, 0));
  ASSERT_EQ(Word("GET_NCS_SMPDATA", "PI1=1"), 0);
  const std::string before = output_;
  EXPECT_EQ(Word("LOAD_NCS_SMPFILE"), 51);
  ASSERT_EQ(Word("GET_NCS_SMPDATA", "PI1=1"), 0);
  EXPECT_EQ(output_, before);
  EXPECT_STREQ(output_, "PO1=\"10\"&PO2=\"$1-X\"&PO3=\"\"&PO4=\"\"");
}

TEST(NcsConversion, RawValuesInTheirUnits) {
  struct Case {
    NcsUnitConversion conversion;
    double raw;
    double value;
  };
  const Case cases[] = {
      {{ncsmpx::kConvertVoltage, 1, {}, 0, 0, 0}, 4096, 0.0},  // 5 V wraps to 0, never negated
      {{ncsmpx::kConvertVoltage, 0, {}, 0, 0, 0}, 1024, 1.25},
      {{ncsmpx::kConvertVoltage, 0, {}, 0, 0, 0}, -3072, -1.25},
      {{ncsmpx::kConvertVoltage, 0, {}, 0, 0, 0}, 2048, 2.5},
      {{ncsmpx::kConvertNone, 1, {}, 0, 0, 0}, -7.5, -7.5},
      {{ncsmpx::kConvertUnavailable, 0, {}, 0, 0, 0}, 12, 0.0},
      {{ncsmpx::kConvertScale1000, 0, {}, 0, 0, 0}, 0.25, 250},
      {{ncsmpx::kConvertScale1000, 1, {}, 0, 0, 0}, 0.25, -250},
      {{ncsmpx::kConvertScale1000000, 0, {}, 0, 0, 0}, 0.5, 500000},
      {{ncsmpx::kConvertScale360, 0, {}, 0, 0, 0}, 2, 720},
      {{ncsmpx::kConvertMotorSpeed, 0, {}, 10, 3, 2}, 4, 4 * 3 * 60 / 2.0},
      {{ncsmpx::kConvertFeedSpeed, 1, {}, 10, 3, 2}, 4, -(4 * 10 * 3 / 2.0)},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ncsmpx::ConvertUnit(c.conversion, c.raw), c.value) << c.raw;
}

TEST(NcsConversion, ExpressionsAndTheirFailures) {
  ncsmpx::NcsPluginState state{};
  ncsmpx::NcsChannelSetting& channel = state.channel[0];
  std::memset(channel.op, ncsmpx::kOperatorNone, sizeof channel.op);
  channel.op[0] = 0, channel.operand[0] = 2;
  channel.op[2] = 1, channel.operand[2] = 4;
  double v = 3;
  EXPECT_TRUE(ncsmpx::ApplyExpression(state, &channel, 0, &v));
  EXPECT_DOUBLE_EQ(v, 1.5);
  EXPECT_EQ(state.conversion_error, 0);

  struct Case {
    double operand;
    std::uint8_t op;
    double value;
    std::uint8_t error;
  };
  const Case failures[] = {{0, 1, 1, 1}, {1e30, 0, 1e10, 2}, {1e30, 1, 1e-10, 2}};
  for (const Case& c : failures) {
    state.conversion_error = 0;
    channel.op[0] = c.op, channel.operand[0] = c.operand;
    channel.op[2] = ncsmpx::kOperatorNone;
    double value = c.value;
    EXPECT_FALSE(ncsmpx::ApplyExpression(state, &channel, 0, &value)) << c.operand;
    EXPECT_EQ(state.conversion_error, c.error) << c.operand;
    EXPECT_EQ(value, c.value);
  }
  // A negative value far below the float range is kept.
  channel.op[0] = 1, channel.operand[0] = 1e30;
  v = -1e-10;
  EXPECT_TRUE(ncsmpx::ApplyExpression(state, &channel, 0, &v));
}

TEST(NcsConversion, UnitsNamesAndTheBuffer) {
  EXPECT_STREQ(ncsmpx::UnitText(1, false), "mm");
  EXPECT_STREQ(ncsmpx::UnitText(1, true), "deg");
  EXPECT_STREQ(ncsmpx::UnitText(20, false), "um");
  EXPECT_STREQ(ncsmpx::UnitText(9, false), "mm/min");
  EXPECT_STREQ(ncsmpx::UnitText(83, true), "r/min");
  EXPECT_STREQ(ncsmpx::UnitText(15, false), "%");
  EXPECT_STREQ(ncsmpx::UnitText(95, false), "V");
  EXPECT_STREQ(ncsmpx::UnitText(76, false), "");
  EXPECT_EQ(ncsmpx::UnitIndex("inch/min"), 8);
  EXPECT_EQ(ncsmpx::UnitIndex("V"), 12);
  EXPECT_EQ(ncsmpx::UnitIndex("furlong"), 0);
  char name[64];
  const struct {
    std::int32_t code;
    const char* address;
    const char* name;
  } names[] = {{13, "", "Load meater"},         {54, "", "Control input 4"}, {66, "", "Control output 6"},
               {92, "R100", "API(R100)"},        {96, "7", "IDX(7)"},         {95, "", "MON2"},
               {500, "", "Not Found(500)"}};
  for (const auto& n : names) {
    ncsmpx::ChannelName(n.code, n.address, name, sizeof name);
    EXPECT_STREQ(name, n.name);
  }
  EXPECT_EQ(ncsmpx::SamplesInBuffer(1000, 4096, 2), 256u);
  EXPECT_EQ(ncsmpx::SamplesInBuffer(100, 4096, 2), 100u);
  EXPECT_EQ(ncsmpx::SamplesInBuffer(100, 4096, 0), 0u);
  EXPECT_EQ(ncsmpx::SamplesInBuffer(0, 4096, 3), 0u);
}

}  // namespace

namespace {

// The header's first line takes the NC's own cycle code for a cycle of 0
// and cuts the period to one decimal.
TEST_F(NcsRun, TheFirstHeaderLine) {
  model_->SetItem(ncsim::ItemKey{2, 105, 0, 0}, ncsim::ItemValue::Integer(1, 4));
  ASSERT_EQ(atsifGetAtsCycle(file_), 2);
  ncsmpx::NcsPluginState state{};
  state.buffer.interval = 1;
  state.header.nFirst = 100;
  state.header.nLast = 900;
  ncsmpx::SampleMatrix().ReNew(1000, 3);
  ncsmpx::FileStat() = AtsifSmpFileStat{};
  ncsmpx::FileStat().dPeriod = 0.4444;
  char text[ncsmpx::kHeaderTextSize];
  ASSERT_TRUE(ncsmpx::BuildHeader(file_, state, 1000, text));
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 4u) << text;
  EXPECT_EQ(lines[0], "1, 1000, 3, 0.4, 2, 1, , 100, 900");
  EXPECT_EQ(lines[1], "");
  ncsmpx::FileStat().dPeriod = 0.3;  // just short of 0.3 in binary
  ASSERT_TRUE(ncsmpx::BuildHeader(file_, state, 1000, text));
  EXPECT_EQ(Lines(text)[0], "1, 1000, 3, 0.3, 2, 1, , 100, 900");
  ncsmpx::SampleMatrix().DataFree();
}

}  // namespace

namespace {

// A data line writes each value as "%.13g" does, whatever its size.
TEST(NcsConversion, DataLinesWriteWhatPrintfWrites) {
  ncsmpx::NcsPluginState state{};
  ncsmpx::ResetSettings(state);
  for (int c = 0; c < 4; ++c) state.channel[c].code = 1, state.channel[c].used = 1;
  std::vector<double> values = {0.0,      -0.0,       1.0,         -1.5,     0.1,        1e13,     1e12 + 0.5,
                                123456789012345.0,    9.999999999999e-5,     1e-5,       -2.5e-300, 3.4e38,
                                1.0 / 3,  -2.0 / 3,   4503599627370497.0,    0.000123456789012345};
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-20, 20);
  for (int i = 0; i < 4000; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
  while (values.size() % 4 != 0) values.push_back(7);
  CMatrix& matrix = ncsmpx::SampleMatrix();
  const int rows = static_cast<int>(values.size() / 4);
  ASSERT_EQ(matrix.ReNew(rows, 4), 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 4; ++c) matrix[r][c] = values[static_cast<std::size_t>(4 * r + c)];
  for (int r = 0; r < rows; ++r) {
    std::string expected;
    for (int c = 0; c < 4; ++c) {
      char text[64];
      std::snprintf(text, sizeof text, "%.13g", matrix[r][c]);
      expected += (c > 0 ? "," : "") + std::string(text);
    }
    char line[ncsmpx::kLineSize];
    ASSERT_EQ(ncsmpx::DataLine(state, r, line), static_cast<int>(expected.size() + 1));
    ASSERT_EQ(std::string(line), expected + "\n");
  }
  char line[ncsmpx::kLineSize];
  EXPECT_EQ(ncsmpx::DataLine(state, rows, line), -2);
  matrix.DataFree();
}

// A run's data load back after its stop without a description by hand:
// the NC shows the channels the run set up and the header and buffer hold
// the run's rows. X's speed feedback comes back in the feed unit of a
// linear axis (code 9, mm/min). Its current feedback (code 12, the NC's
// own current channel) comes back as it was sampled, with the run's load
// inertia figure. Its current command (code 11) was sampled from the drive
// output group that carries the speed feedback beside the current; a load
// can read only the speed of it, and the NC shows that channel as what the
// load reads: a second speed feedback.
TEST_F(NcsRun, ALoadAfterARunReadsTheChannelsItSetUp) {
  const struct {
    int current;          // the code the run samples in channel 2
    const char* loaded;   // GET_NCS_SMPDATA of channel 2 after the load
    int code;             // the header's code of channel 2
    bool speed;           // channel 2 holds the speed after the load
  } kCases[] = {{12, "PO1=\"12\"&PO2=\"$1-X\"&PO3=\"\"&PO4=\"\"", 12, false},
                {11, "PO1=\"9\"&PO2=\"$1-X\"&PO3=\"\"&PO4=\"\"", 9, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.current);
    SampleX(c.current);
    const std::vector<std::string> run = Lines(ReadAll(4096));
    ASSERT_GT(run.size(), 4u);
    ASSERT_EQ(atpnCloseFile(file_), 0);
    file_ = Open();
    ASSERT_EQ(Word("LOAD_NCS_SMPFILE"), 0) << kyrtest::ReadText(log_);
    ASSERT_EQ(Word("GET_NCS_SMPDATA", "PI1=1"), 0);
    EXPECT_STREQ(output_, "PO1=\"9\"&PO2=\"$1-X\"&PO3=\"\"&PO4=\"\"");
    ASSERT_EQ(Word("GET_NCS_SMPDATA", "PI1=2"), 0);
    EXPECT_STREQ(output_, c.loaded);
    ASSERT_EQ(Word("GET_NCS_SMPDATA", "PI1=3"), 0);
    EXPECT_STREQ(output_, "PO1=\"0\"&PO2=\"\"&PO3=\"\"&PO4=\"\"");
    ASSERT_EQ(Word("GET_NCS_LOAD_STATUS"), 0) << kyrtest::ReadText(log_);
    EXPECT_STREQ(output_, "PO1=2");
    ncsmpx::NcsSmpDataHeader header{};
    ASSERT_EQ(atpnGetSmpDataHeader(file_, &header), 0);
    const std::size_t rows = run.size() - 4;
    EXPECT_EQ(header.count, rows);
    EXPECT_EQ(header.channels, 2u);
    EXPECT_EQ(header.code[0], 9);
    EXPECT_EQ(header.code[1], c.code);
    EXPECT_STREQ(header.label[1], "$1-X");
    const auto* buffer = static_cast<const double*>(atpnGetSmpDataBuffAddr(file_));
    ASSERT_NE(buffer, nullptr);
    // The same rows: the speed in mm/min of the 10 mm screw where the run
    // read r/min, the current as the run read it. The drive output group's
    // item holds the speed feedback (0.01 r/min) in its low and the current
    // the run read in its high 32 bits.
    const std::string raw = kyrtest::ReadText(dir_.path() / "fs" / "M01" / "LOG" / "NCSAMP.BIN");
    ASSERT_EQ(raw.size(), 1250 + rows * 16);
    for (std::size_t r = 0; r < rows; ++r) {
      const std::vector<double> v = Values(run[4 + r]);
      ASSERT_EQ(v.size(), 2u);
      EXPECT_NEAR(buffer[2 * r], 10 * v[0], 1e-6 * (1 + std::fabs(v[0]))) << r;
      if (c.speed) {
        std::int32_t half[2] = {};
        std::memcpy(half, raw.data() + 1250 + 16 * r + 8, 8);
        EXPECT_EQ(half[1], v[1]) << r;
        EXPECT_NEAR(buffer[2 * r + 1], half[0] / 100.0 * 10, 1e-9 * (1 + std::abs(half[0]))) << r;
      } else {
        EXPECT_EQ(buffer[2 * r + 1], v[1]) << r;
      }
    }
    // The loaded stream's inertia figure is the run's when the current came back.
    ASSERT_EQ(Word("GET_NCS_SMPSIZE"), 0);
    const std::vector<std::string> loaded = Lines(ReadAll(4096));
    ASSERT_GT(loaded.size(), 2u);
    if (c.speed) {
      EXPECT_EQ(loaded[1], "") << loaded[1];
    } else {
      EXPECT_EQ(run[1].rfind("Axis:$1-X;Load inertia R.(Calc.):", 0), 0u) << run[1];
      EXPECT_EQ(loaded[1], run[1]);
    }
    ASSERT_EQ(atpnCloseFile(file_), 0);
    file_ = Open();
  }
}

}  // namespace

namespace {

// The YQ30 demo has no NC data sampling: a set-up run's start answers its
// own code before any request reaches the NC, and the plug-in stays idle.
class NcsRunYq30 : public plugintest::PluginRunFixture {
 protected:
  NcsRunYq30() : PluginRunFixture("NCDataSampling") {}
  void SetUp() override {
    atcmSetSmpDataBuffSize(1024);
    OpenYq30Demo();
    if (HasFatalFailure()) return;
    file_ = Open();
    ASSERT_NE(file_, 0u) << kyrtest::ReadText(log_);
  }
};

TEST_F(NcsRunYq30, TheStartIsRefusedBeforeTheNcIsTouched) {
  ASSERT_EQ(Word("SET_NCS_TRIGGER", "PI1=1&PI2=1"), 0) << error_;
  ASSERT_EQ(Word("SET_NCS_SMPBUFF", "PI2=1&PI5=2"), 0) << error_;
  const std::uint64_t writes = front_->Count(514);
  EXPECT_EQ(Word("START_NCS"), ATS_ERR_NO_NC_SAMPLING);
  EXPECT_EQ(front_->Count(514), writes);
  ASSERT_EQ(Word("GET_NCS_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=0");
}

}  // namespace
