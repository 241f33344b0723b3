// The sampling plug-in's trigger, buffer and channel setting words as a caller reaches them
// through the control library's file API, against the machine simulated in
// the test process.

#include <string>

#include "plugin_test_support.h"

namespace {

class NcsSettings : public plugintest::ControlFixture {
 protected:
  void SetUp() override {
    OpenDevice(atsiftest::Machine("zk5-demo.ini"));
    if (HasFatalFailure()) return;
    std::int32_t error = -1;
    file_ = atpnOpenFile(device_, "NCDataSampling", nullptr, &error);
    ASSERT_NE(file_, 0u) << error;
  }
  // The device closes too, so that the next test of the process opens it anew.
  void TearDown() override {
    if (file_ != 0) {
      EXPECT_EQ(atpnCloseFile(file_), 0);
    }
    ControlFixture::TearDown();
  }

  std::int32_t Word(const char* word, const char* input) {
    output_[0] = error_[0] = '\0';
    return atpnIoctlFile(file_, word, input, output_, error_);
  }
  std::string Buffer() {
    EXPECT_EQ(Word("GET_NCS_SMPBUFF", nullptr), 0);
    return output_;
  }

  ATS_HANDLE file_ = 0;
  char output_[256] = {};
  char error_[256] = {};
};

// Until a caller sets it, the cycle is the NC's own and every sample is
// taken; the NC's cycle code stands in PO1 while the setting is 0.
TEST_F(NcsSettings, TheBufferStartsAtItsDefaults) {
  const std::string initial = Buffer();
  EXPECT_EQ(initial.substr(initial.find('&')), "&PO2=0&PO3=0&PO4=0&PO5=1&PO6=0");
  EXPECT_EQ(initial.rfind("PO1=", 0), 0u);
  EXPECT_NE(initial.substr(4, 1), "&");
  ASSERT_EQ(Word("SET_NCS_SMPBUFF", "PI1=3"), 0);
  EXPECT_EQ(Buffer(), "PO1=3&PO2=0&PO3=0&PO4=0&PO5=1&PO6=0");
}

// Each case starts from cycle 1, count 2, trigger 0, high-cycle 0, interval 3.
// "PO1=NC" is the NC's own cycle code, read back for a cycle of 0.
TEST_F(NcsSettings, SetBufferTakesWhatIsInRangeAndNamesEachKeyInError) {
  struct Case {
    const char* input;
    std::int32_t result;
    const char* error;
    const char* buffer;
  };
  const Case cases[] = {
      {"PI1=6&PI2=9999999&PI3=1&PI4=0&PI5=255", 0, "", "PO1=6&PO2=9999999&PO3=1&PO4=0&PO5=255&PO6=0"},
      {"PI1=\"4\"&PI2=\" 12 \"&PI5=\"2\"", 0, "", "PO1=4&PO2=12&PO3=0&PO4=0&PO5=2&PO6=0"},
      {"", 0, "", "PO1=NC&PO2=0&PO3=0&PO4=0&PO5=1&PO6=0"},  // every key empty: the defaults
      // A key in error keeps its field; the others are still taken.
      {"PI1=7&PI2=5", 4, "ER1=13", "PO1=1&PO2=5&PO3=0&PO4=0&PO5=1&PO6=0"},
      {"PI1=2&PI2=10000000&PI3=2&PI4=9", 4, "ER2=13&ER3=13&ER4=13", "PO1=2&PO2=2&PO3=0&PO4=0&PO5=1&PO6=0"},
      {"PI1=-1&PI2=1x", 4, "ER1=1&ER2=1", "PO1=1&PO2=2&PO3=0&PO4=0&PO5=1&PO6=0"},
      {"PI1=99999999999999999999", 4, "ER1=13", "PO1=1&PO2=0&PO3=0&PO4=0&PO5=1&PO6=0"},
      // An interval in error ends the word at once and keeps the interval.
      {"PI4=1&PI5=2", 4, "ER5=1", "PO1=NC&PO2=0&PO3=0&PO4=1&PO5=3&PO6=0"},
      {"PI4=1&PI5=1", 0, "", "PO1=NC&PO2=0&PO3=0&PO4=1&PO5=1&PO6=0"},
      {"PI5=0", 4, "ER5=13", "PO1=NC&PO2=0&PO3=0&PO4=0&PO5=3&PO6=0"},
      {"PI5=256", 4, "ER5=13", "PO1=NC&PO2=0&PO3=0&PO4=0&PO5=3&PO6=0"},
  };
  const std::string defaults = Buffer();
  const std::string nc_cycle = defaults.substr(0, defaults.find('&'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::string expected = c.buffer;
    if (expected.rfind("PO1=NC", 0) == 0) expected.replace(0, 6, nc_cycle);
    ASSERT_EQ(Word("SET_NCS_SMPBUFF", "PI1=1&PI2=2&PI3=0&PI4=0&PI5=3"), 0) << error_;
    EXPECT_EQ(Word("SET_NCS_SMPBUFF", c.input), c.result);
    EXPECT_STREQ(error_, c.error);
    EXPECT_EQ(Buffer(), expected);
  }
}

std::string Quoted(const char* code, const char* where, const char* address, const char* conversion) {
  return std::string("PO1=\"") + code + "\"&PO2=\"" + where + "\"&PO3=\"" + address + "\"&PO4=\"" + conversion +
         "\"";
}

// A channel set is read back in the form it was given; the channels in use
// count in the buffer setting.
TEST_F(NcsSettings, ChannelsReadBackAsTheyWereSet) {
  struct Case {
    const char* input;
    const char* channel;
    std::string read_back;
  };
  const Case cases[] = {
      {"PI1=1&PI2=1&PI3=$1-X&PI5=*2/4", "PI1=1", Quoted("1", "$1-X", "", "*2.000000e+00/4.000000e+00")},
      {"PI1=2&PI2=73&PI3=X0010", "PI1=2", Quoted("73", "X0010", "", "")},
      {"PI1=3&PI2=76&PI3=$1-Y&PI4=1a/2b/4/4", "PI1=3", Quoted("76", "$1-Y", "1A/2B/4/4", "")},
      {"PI1=8&PI2=76&PI3=$1-Z&PI4=10/20", "PI1=8", Quoted("76", "$1-Z", "10/20/0/8", "")},
      {"PI2=2&PI3=\"$1-Z\"", "", Quoted("2", "$1-Z", "", "")},  // channel 1 when not given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ASSERT_EQ(Word("SET_NCS_SMPDATA", c.input), 0) << error_;
    ASSERT_EQ(Word("GET_NCS_SMPDATA", c.channel), 0);
    EXPECT_EQ(output_, c.read_back);
  }
  EXPECT_EQ(Buffer().substr(Buffer().rfind('&')), "&PO6=4");
  // Code 0 clears the channel without asking the NC.
  ASSERT_EQ(Word("SET_NCS_SMPDATA", "PI1=2&PI2=0"), 0);
  ASSERT_EQ(Word("GET_NCS_SMPDATA", "PI1=2"), 0);
  EXPECT_EQ(output_, Quoted("0", "", "", ""));
  EXPECT_EQ(Buffer().substr(Buffer().rfind('&')), "&PO6=3");
}

// A refused channel names the key and leaves the channel cleared, even one
// that was set before.
TEST_F(NcsSettings, ARefusedChannelIsCleared) {
  struct Case {
    const char* input;
    std::int32_t result;  // 0: a converted NC interface code
    const char* error;
  };
  const Case cases[] = {
      {"PI1=9&PI2=1&PI3=$1-X", 4, "ER1=13"},      {"PI1=0&PI2=1&PI3=$1-X", 4, "ER1=13"},
      {"PI1=2&PI2=1000&PI3=$1-X", 4, "ER2=13"},   {"PI1=2&PI2=1", 4, "ER3=1"},
      {"PI1=2&PI2=1&PI3=$9-Q", 4, "ER3=1"},       {"PI1=2&PI2=73&PI3=X001000000", 4, "ER3=1"},
      {"PI1=2&PI2=76&PI3=$1-X", 4, "ER4=1"},      {"PI1=2&PI2=76&PI3=$1-X&PI4=1A/2B/6/4", 4, "ER4=13"},
      {"PI1=2&PI2=76&PI3=$1-X&PI4=1A/2B/0/8/00", 4, "ER4=1"},
      {"PI1=2&PI2=1&PI3=$1-X&PI5=2", 4, "ER5=1"}, {"PI1=2&PI2=1&PI3=$1-X&PI5=/0", 4, "ER5=13"},
      {"PI1=2&PI2=1&PI3=$1-X&PI5=*1.2.3", 4, "ER5=1"},
      // The NC refuses this code on a linear axis of the first system
      // without high-cycle sampling.
      {"PI1=2&PI2=13&PI3=$1-X", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ASSERT_EQ(Word("SET_NCS_SMPDATA", "PI1=2&PI2=1&PI3=$1-Y&PI5=*3"), 0) << error_;
    const std::int32_t result = Word("SET_NCS_SMPDATA", c.input);
    if (c.result != 0) {
      EXPECT_EQ(result, c.result);
    } else {
      EXPECT_NE(result, 0);
      EXPECT_NE(result, 4);
    }
    EXPECT_STREQ(error_, c.error);
    ASSERT_EQ(Word("GET_NCS_SMPDATA", "PI1=2"), 0);
    const bool channel_kept = std::string(c.error) == "ER1=13";  // no channel to clear
    EXPECT_EQ(output_, channel_kept ? Quoted("1", "$1-Y", "", "*3.000000e+00") : Quoted("0", "", "", ""));
  }
  EXPECT_EQ(Word("GET_NCS_SMPDATA", "PI1=9"), 4);
  EXPECT_STREQ(error_, "ER1=13");
  EXPECT_EQ(atpnIoctlFile(file_, "GET_NCS_SMPDATA", nullptr, output_, error_), 4);
}

// A trigger setting reads back with the keys it was given; any error names
// its key and leaves the whole setting cleared.
TEST_F(NcsSettings, TriggersReadBackOrAreClearedWithTheKeyInError) {
  struct Case {
    const char* input;
    std::int32_t result;
    const char* error;
    const char* read_back;
  };
  const Case cases[] = {
      // Two plain triggers of one kind: no NC check, part system 1.
      {"PI1=1&PI2=1", 0, "", "PO1=1&PO2=1"},
      {"PI1=2&PI2=2&PI3=50&PI5=150", 0, "", "PO1=2&PO2=2&PO3=\"50\"&PO5=\"150\""},
      {"PI1=0&PI2=1&PI4=2&PI6=10", 0, "", "PO1=0&PO2=1&PO4=2&PO6=10"},
      {"PI1=6&PI2=3&PI3=1f&PI5=X0010&PI7=3", 0, "", "PO1=6&PO2=3&PO3=\"1F\"&PO5=\"X0010\"&PO7=3"},
      {"PI1=5&PI2=4&PI3=\"N100\"&PI5=$1-X", 0, "", "PO1=5&PO2=4&PO3=\"N100\"&PO5=\"$1-X\""},
      {"PI1=1&PI2=2&PI4=5&PI5=150", 0, "", "PO1=1&PO2=2&PO5=\"150\""},  // PI4 ignored: two triggers
      {"PI1=0&PI2=0&PI4=9", 4, "ER4=13", "PO1=0&PO2=0"},
      {"PI1=7&PI2=9", 4, "ER1=13&ER2=13", "PO1=0&PO2=0"},
      {"PI1=x", 4, "ER1=1", "PO1=0&PO2=0"},
      {"PI1=3", 4, "ER3=1", "PO1=0&PO2=0"},
      {"PI1=2&PI2=2&PI3=50&PI5=50", 4, "ER5=13", "PO1=0&PO2=0"},  // an end number is 100..999
      {"PI1=3&PI3=X00100000000000000000000000000000", 4, "ER3=1", "PO1=0&PO2=0"},  // 33 characters
      {"PI1=6&PI3=10000", 4, "ER3=13", "PO1=0&PO2=0"},
      {"PI1=1&PI6=2147483648", 4, "ER6=13", "PO1=0&PO2=0"},
      // The NC's own check names the key it refuses.
      {"PI1=4&PI2=1&PI3=$9-Q", 4, "ER3=13", "PO1=0&PO2=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ASSERT_EQ(Word("SET_NCS_TRIGGER", "PI1=0&PI2=1&PI4=3"), 0) << error_;
    EXPECT_EQ(Word("SET_NCS_TRIGGER", c.input), c.result);
    EXPECT_STREQ(error_, c.error);
    ASSERT_EQ(Word("GET_NCS_TRIGGER", nullptr), 0);
    EXPECT_STREQ(output_, c.read_back);
  }
}

// The longest sampling time of a configuration given in the input: the
// channels share the NC's sampling memory, an interval stretches the time;
// the settings stay as they were.
TEST_F(NcsSettings, TheLongestSamplingTimeOfAGivenConfiguration) {
  const std::string buffer = Buffer();
  auto seconds = [&](const char* input) {
    EXPECT_EQ(Word("GET_NCS_MAXSMPTIME", input), 0) << input << ": " << error_;
    EXPECT_EQ(std::string(output_).rfind("PO1=", 0), 0u) << output_;
    return std::stol(output_ + 4);
  };
  const long one = seconds("PI1=1/$1-X");
  EXPECT_GT(one, 0);
  EXPECT_EQ(seconds("PI8=1/$1-Z"), one);  // any key of the eight
  EXPECT_NEAR(seconds("PI1=1/$1-X&PI2=2/$1-Y"), one / 2.0, 1);
  EXPECT_NEAR(seconds("PI1=1/$1-X&PI3=73/X0010&PI5=76/$1-Y/1A/2B/4/4"), one / 3.0, 1);
  EXPECT_NEAR(seconds("PI1=1/$1-X&PI19=2"), one * 2.0, 1);
  EXPECT_LT(seconds("PI1=1/$1-X&PI17=1"), one);  // the high-cycle rate
  EXPECT_EQ(Buffer(), buffer);

  struct Case {
    const char* input;
    const char* error;
  };
  const Case refused[] = {
      {"PI1=1000/$1-X", "ER1=13"},        {"PI1=1", "ER1=1"},
      {"PI1=/$1-X", "ER1=1"},             {"PI2=1/", "ER2=1"},
      {"PI2=1/$9-Q", "ER2=1"},            {"PI3=76/$1-Y", "ER3=1"},
      {"PI3=76/$1-Y/1A/2B/6/4", "ER3=1"}, {"PI1=1/$1-X&PI17=2", "ER17=13"},
      {"PI18=7", "ER18=13"},              {"PI19=0", "ER19=13"},
      {"PI19=256", "ER19=13"},            {"PI17=1&PI19=2", "ER19=1"},
      {"PI1", ""},  // the input does not parse
  };
  for (const Case& c : refused) {
    EXPECT_EQ(Word("GET_NCS_MAXSMPTIME", c.input), 4) << c.input;
    EXPECT_STREQ(error_, c.error) << c.input;
  }
  EXPECT_EQ(atpnIoctlFile(file_, "GET_NCS_MAXSMPTIME", nullptr, output_, error_), 4);
}

TEST_F(NcsSettings, ReadingTheBufferNeedsAnOutput) {
  EXPECT_EQ(atpnIoctlFile(file_, "GET_NCS_SMPBUFF", nullptr, nullptr, nullptr), 4);
}

}  // namespace
