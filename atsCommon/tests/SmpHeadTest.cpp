// The header lines of a sampled-data text, with the display names of the
// axes from a test double of the engine NC interface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "atsCommon/atsc_smp_head.h"
#include "smp_head_info.h"

// The double stands where TUNEIF32 will: system 1 has the axes $1-X and
// $1-Y; every other axis is refused.
extern "C" std::int32_t atsifGetDispAxNameFromSysAx(ATS_HANDLE, std::int32_t system, std::int32_t axis, char* name) {
  // A refusal leaves name untouched, so the empty axis text that AxisTexts expects has to come
  // from the writer itself.
  if (system != 1 || axis < 1 || axis > 2) return 11;
  std::strcpy(name, axis == 1 ? "$1-X" : "$1-Y");
  return 0;
}

namespace {

constexpr ATS_HANDLE kDevice = 0x81000001u;

// One channel of a description. The code selects the display name; the signal is expected in the
// header only for the PLC codes 73 to 75.
struct Channel {
  std::int16_t system, axis, code;
  const char* signal;
  const char* unit;
};

// Starts from a zeroed record, so channels past the list have code 0 and empty texts. A list may
// hold at most eight channels, and a signal or unit at most 31 characters, since strcpy adds the
// terminator to a 32-byte field.
_stAtscSmpChInfo Description(double period, std::initializer_list<Channel> channels) {
  _stAtscSmpChInfo d{};
  d.dPeriod = period;
  int i = 0;
  for (const Channel& c : channels) {
    d.anSystem[i] = c.system, d.anAxis[i] = c.axis, d.anCode[i] = c.code;
    std::strcpy(d.aszSignal[i], c.signal);
    std::strcpy(d.aszUnit[i], c.unit);
    ++i;
  }
  return d;
}

// The header as written, up to the first byte left untouched.
std::string Written(const char* buffer) { return buffer; }

// The second channel has a PLC code, so its signal X100 stands in the name line where the first
// channel shows its axis name.
const _stAtscSmpChInfo kTwo = Description(0.5, {{1, 1, 1, "", "mm"}, {1, 1, 73, "X100", "bit"}});
constexpr char kTwoHeader[] =
    "1, 2048, 2, 0.5, 6, 3\n"
    "a comment\n"
    "$1-X Position Command, X100 PLC SIGNAL(bit)\n"
    "mm, bit\n";

TEST(SmpHead, FourLines) {
  char buffer[512] = {};
  ASSERT_EQ(atscWriteSmpHeadInfo(kDevice, 2, 2048, &kTwo, "a comment", nullptr, 6, 3, buffer, sizeof buffer), 1);
  EXPECT_EQ(Written(buffer), kTwoHeader);

  // A null comment still leaves its line, but empty, and the extra text joins the end of the first
  // line. With a channel count of 1 the second channel of kTwo must not appear.
  char extra[512] = {};
  ASSERT_EQ(atscWriteSmpHeadInfo(kDevice, 1, 10, &kTwo, nullptr, "RESULT=0", 7, -2, extra, sizeof extra), 1);
  EXPECT_EQ(Written(extra), "1, 10, 1, 0.5, 7, -2, RESULT=0\n\n$1-X Position Command\nmm\n");
}

struct PeriodCase {
  double period;
  const char* text;
};
// Cutting differs from rounding at 0.99, which would round to 1.0, and at 3.5556, which would
// round to 3.6. The cut goes toward zero: -0.26 gives -0.2, not -0.3.
const PeriodCase kPeriods[] = {
    {0.2479, "0.2"}, {1.0, "1.0"}, {0.99, "0.9"}, {3.5556, "3.5"}, {0.0, "0.0"}, {-0.26, "-0.2"},
};

TEST(SmpHead, PeriodIsCutToOneDecimal) {
  for (const auto& c : kPeriods) {
    const _stAtscSmpChInfo d = Description(c.period, {{1, 2, 2, "", "mm"}});
    char buffer[256] = {};
    ASSERT_EQ(atscWriteSmpHeadInfo(kDevice, 1, 5, &d, nullptr, nullptr, 6, 0, buffer, sizeof buffer), 1) << c.period;
    EXPECT_EQ(Written(buffer), std::string("1, 5, 1, ") + c.text + ", 6, 0\n\n$1-Y Position FeedBack\nmm\n")
        << c.period;
  }
}

struct NameCase {
  std::int16_t code;
  const char* name;
};
// Codes 21 and 57 lie just past named ones and check where the names end. A code without a name is
// no error: the call still returns 1 and the number goes into the text.
const NameCase kNames[] = {
    {1, "Position Command"},  {6, "Motor End Position"}, {7, "Speed Command"},     {8, "Speed Command"},
    {10, "Speed FeedBack"},   {13, "Load meater"},        {17, "d axis current FB"}, {19, "Speed error"},
    {20, "Droop error"},      {51, "Control input 1"},    {56, "Control input 6"},   {61, "Control output 1"},
    {66, "Control output 6"}, {71, "MON1"},               {72, "MON2"},              {0, "Not Found(0)"},
    {21, "Not Found(21)"},    {57, "Not Found(57)"},      {99, "Not Found(99)"},     {-3, "Not Found(-3)"},
};

TEST(SmpHead, ChannelNames) {
  // Pins the size of the name table, so a name added there needs this count changed too.
  EXPECT_EQ(tunecmn::SmpChannelNames().size(), 37u);
  for (const auto& c : kNames) {
    const _stAtscSmpChInfo d = Description(1.0, {{1, 1, c.code, "ignored", ""}});
    char buffer[256] = {};
    ASSERT_EQ(atscWriteSmpHeadInfo(kDevice, 1, 1, &d, nullptr, nullptr, 6, 0, buffer, sizeof buffer), 1) << c.code;
    EXPECT_EQ(Written(buffer), std::string("1, 1, 1, 1.0, 6, 0\n\n$1-X ") + c.name + "\n\n") << c.code;
  }
}

TEST(SmpHead, AxisTexts) {
  // PLC channels name their device; an axis the NC interface cannot name
  // leaves its text empty.
  const _stAtscSmpChInfo d = Description(
      1.0, {{1, 2, 74, "D200", "word"}, {2, 9, 75, "R10", "dword"}, {3, 1, 3, "M5", "um"}, {1, 2, 9, "", "r/min"}});
  char buffer[256] = {};
  ASSERT_EQ(atscWriteSmpHeadInfo(kDevice, 4, 8, &d, nullptr, nullptr, 6, 0, buffer, sizeof buffer), 1);
  // The double refuses systems 2 and 3. That does not matter to the PLC channel, but the channel
  // with code 3 keeps the blank after its empty axis text, hence two blanks behind the comma.
  EXPECT_EQ(Written(buffer),
            "1, 8, 4, 1.0, 6, 0\n\n"
            "D200 PLC SIGNAL(1Word), R10 PLC SIGNAL(2Word),  Position Droop, $1-Y Speed FeedBack\n"
            "word, dword, um, r/min\n");
}

TEST(SmpHead, TextsAreReadWithinTheirFields) {
  // Every text fills its 32 bytes without a terminator.
  _stAtscSmpChInfo d{};
  d.dPeriod = 1.0;
  std::memset(d.aszSignal, 'S', sizeof d.aszSignal);
  std::memset(d.aszUnit, 'U', sizeof d.aszUnit);
  // Code 73 brings the signal into the name line; under the default code 0 the filled signal
  // fields would not be shown and so not be tested.
  d.anCode[0] = d.anCode[1] = 73;
  char buffer[512] = {};
  ASSERT_EQ(atscWriteSmpHeadInfo(kDevice, 2, 1, &d, nullptr, nullptr, 6, 0, buffer, sizeof buffer), 1);
  const std::string s(32, 'S'), u(32, 'U');
  EXPECT_EQ(Written(buffer), "1, 1, 2, 1.0, 6, 0\n\n" + s + " PLC SIGNAL(bit), " + s + " PLC SIGNAL(bit)\n" + u +
                                 ", " + u + "\n");

  // The last unit text ends the record: what follows it is never read.
  struct {
    _stAtscSmpChInfo d;
    // Stands behind the last unit field, so that a read past its 32 bytes would bring Z characters
    // into the units line.
    char after[8];
  } padded{};
  padded.d.dPeriod = 1.0;
  std::memset(padded.d.aszUnit[7], 'U', 32);
  std::memset(padded.after, 'Z', sizeof padded.after);
  std::memset(buffer, 0, sizeof buffer);
  ASSERT_EQ(atscWriteSmpHeadInfo(kDevice, 8, 1, &padded.d, nullptr, nullptr, 6, 0, buffer, sizeof buffer), 1);
  const std::string written = Written(buffer);
  // The search starts at size - 2 to skip the final line end, and so finds the one before the
  // units line. Seven empty units leave only their separators ahead of the eighth.
  EXPECT_EQ(written.substr(written.rfind('\n', written.size() - 2) + 1), ", , , , , , , " + u + "\n");
}

TEST(SmpHead, BufferOneByteShortForTheUnits) {
  const std::size_t full = std::strlen(kTwoHeader);
  // Every line must end before the buffer's last byte.
  std::string buffer(full + 1, '\0');
  ASSERT_EQ(atscWriteSmpHeadInfo(kDevice, 2, 2048, &kTwo, "a comment", nullptr, 6, 3, buffer.data(),
                                 static_cast<std::int32_t>(buffer.size())),
            1);
  // The appended zero makes the comparison cover the last byte too, which must still be the
  // terminator.
  EXPECT_EQ(buffer, std::string(kTwoHeader) + '\0');

  // One byte less: the 8 characters of "mm, bit" and its line end would fill the buffer to the
  // last byte and leave no terminator, so the whole line is refused.
  std::string shorter(full, '\0');
  EXPECT_EQ(atscWriteSmpHeadInfo(kDevice, 2, 2048, &kTwo, "a comment", nullptr, 6, 3, shorter.data(),
                                 static_cast<std::int32_t>(shorter.size())),
            0);
  const std::string three = std::string(kTwoHeader, std::strstr(kTwoHeader, "mm, bit") - kTwoHeader);
  EXPECT_EQ(shorter, three + std::string(full - three.size(), '\0')) << "the first three lines stay";
}

TEST(SmpHead, RefusesWhatItCannotWrite) {
  char buffer[256] = {};
  char* none = nullptr;
  // The first line would need 20 characters up to the extra text and 250 for it, 270 in all, more
  // than the 256 bytes of the buffer.
  const std::string long_extra(250, 'e');
  struct Refused {
    std::int32_t channels;
    const _stAtscSmpChInfo* description;
    const char* extra;
    char* buffer;
    std::int32_t size;
  };
  const Refused cases[] = {
      {0, &kTwo, nullptr, buffer, 256},  {9, &kTwo, nullptr, buffer, 256},  {-1, &kTwo, nullptr, buffer, 256},
      {2, nullptr, nullptr, buffer, 256}, {2, &kTwo, nullptr, none, 256},   {2, &kTwo, nullptr, buffer, 0},
      {2, &kTwo, nullptr, buffer, -5},    {2, &kTwo, long_extra.c_str(), buffer, 256},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(atscWriteSmpHeadInfo(kDevice, c.channels, 1, c.description, nullptr, c.extra, 6, 0, c.buffer, c.size),
              0)
        << c.channels << " " << c.size;
    // The buffer is shared and not cleared between the cases, so a write by one of them would also
    // show in those after it.
    EXPECT_EQ(buffer[0], '\0') << "nothing written";
  }
}

}  // namespace
