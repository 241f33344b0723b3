// The NC sampling settings of a measurement record to and from the NC data
// sampling plug-in, against the scripted engine: the inputs of the three
// setting words, what the three reading words fill in, the longest sampling
// time, and the signal-kind table.

#include <gtest/gtest.h>

#include "MeasureTestSupport.h"
#include "coreif/MeasureTables.h"

namespace coreiftest {
namespace {

TEST(SignalKinds, Table) {
  // The count leaves out the closing row of -1 and -1, which sits at index 50 and ends a search
  // through the table.
  EXPECT_EQ(coreif::kSignalKindPairs, 50u);
  EXPECT_EQ(coreif::kSignalKinds[coreif::kSignalKindPairs].code, -1);
  EXPECT_EQ(coreif::kSignalKinds[coreif::kSignalKindPairs].string, -1);
  EXPECT_EQ(std::size(coreif::kAtsSections), 4u);
  EXPECT_EQ(coreif::kGraphConvertCount, 26);
  EXPECT_EQ(std::size(coreif::kSimulateDataFiles), 18u);
  // This table also ends with a marker row, so 17 of its 18 rows name data.
  EXPECT_EQ(coreif::kSimulateDataFiles[17].nodeType, -1);
  const struct {
    int code, string;
  } byCode[] = {{1, 13486}, {20, 13525}, {94, 13511}, {97, 18524}, {76, -1}, {-1, -1}, {0, -1}};
  for (const auto& c : byCode) EXPECT_EQ(CKYR2ViewCoreIF::GetSmpType(c.code), c.string) << c.code;
  // Codes 71 and 94 both stand for string 13511, so the way back is not unique: the search by
  // string gives 71. LongestSamplingTime shows where both codes are sent.
  const struct {
    int string, code;
  } byString[] = {{13511, 71}, {13512, 72}, {18528, 96}, {16216, 73}, {99999, -1}};
  for (const auto& c : byString) EXPECT_EQ(coreif::SignalCodeOfString(c.string), c.code) << c.string;
}

using NcsSettings = MeasureNc;

// The condition is sent twice, as PI1 and PI2, and decides what follows. Condition 0 adds the
// system as PI4, 2 adds the common text as PI3, and 3 adds the device as PI3 unless it is empty.
// Condition 1 adds nothing, even with the common text, the device and system 3 filled in.
TEST_F(NcsSettings, TriggerInputs) {
  const struct {
    int cond;
    const char* common;
    const char* device;
    int sys;
    const char* input;
  } cases[] = {
      {0, "", "", 2, "PI1=0&PI2=0&PI4=2"},
      {3, "", "X10", 1, "PI1=3&PI2=3&PI3=\"X10\""},
      {3, "", "", 1, "PI1=3&PI2=3"},
      {2, "150", "X10", 1, "PI1=2&PI2=2&PI3=\"150\""},
      {1, "150", "X10", 3, "PI1=1&PI2=1"},
  };
  for (const auto& c : cases) {
    OpenSampling();
    FileWord(std::string("SET_NCS_TRIGGER ") + c.input, "");
    _stMeasurementCommonData data;
    data.SampCond = c.cond;
    data.Common = c.common;
    data.PLCDevice = c.device;
    data.AxisSystemNo = c.sys;
    EXPECT_EQ(core_.SetNCSTrigger(&data), 0u) << c.input;
    // Comparing the whole list also proves that exactly one word was sent.
    EXPECT_EQ(engine_.calls, std::vector<std::string>{std::string("atpnIoctlFile SET_NCS_TRIGGER ") + c.input});
    // The core remembers the system of the record even when the input leaves it out, as in the
    // last case.
    EXPECT_EQ(core_.m_nPrgSysNo, c.sys);
  }
  EXPECT_EQ(LogLines("atpnIoctlFile:SET_NCS_TRIGGER").back(), "atpnIoctlFile:SET_NCS_TRIGGER, cInput:PI1=1&PI2=1, Error:0");
}

TEST_F(NcsSettings, SettingFailuresCloseTheFile) {
  _stMeasurementCommonData data;
  // The setter does not open the function file itself; without one it returns 2 and sends nothing.
  EXPECT_EQ(core_.SetNCSTrigger(&data), 2u) << "no function file";
  EXPECT_EQ(core_.SetNCSTrigger(nullptr), 2u);
  EXPECT_TRUE(engine_.calls.empty());
  OpenSampling();
  FileWord("SET_NCS_TRIGGER", "", 4);
  EXPECT_EQ(core_.SetNCSTrigger(&data), 4u);
  EXPECT_EQ(core_.m_hFile, 0u);
  EXPECT_EQ(engine_.calls.back(), "atpnCloseFile");
  // The failure above closed the file, so it has to be opened again.
  OpenSampling();
  data.SampCond = 3;
  data.PLCDevice = "X1\"&PI9=1";
  // A quote would end the value early and let the rest be read as a further key, so the text is
  // refused before any word goes out.
  EXPECT_EQ(core_.SetNCSTrigger(&data), 4083u) << "a device text that would add keys";
  EXPECT_EQ(engine_.CallsOf("atpnIoctlFile").size(), 0u);
}

TEST_F(NcsSettings, BufferInputsAndReadBack) {
  // PI2 takes the entered time and falls back to the maximum when that is empty, so row two sends
  // 2500 while row three sends 12 and ignores 99. PI3 is 0 for condition 0 and 1 for conditions 2
  // and 3. PI4 is the mode. Interval 3 goes out as PI5=4 and interval 0 as 1, but mode 1 sends 1
  // although its interval is 3.
  const struct {
    int mode, interval, cond;
    const char* time;
    const char* max;
    const char* input;
  } cases[] = {
      {1, 3, 0, "4000", "", "PI1=0&PI2=4000&PI3=0&PI4=1&PI5=1"},
      {0, 3, 2, "", "2500", "PI1=0&PI2=2500&PI3=1&PI4=0&PI5=4"},
      {0, 0, 3, "12", "99", "PI1=0&PI2=12&PI3=1&PI4=0&PI5=1"},
  };
  for (const auto& c : cases) {
    OpenSampling();
    FileWord(std::string("SET_NCS_SMPBUFF ") + c.input, "");
    _stMeasurementCommonData data;
    data.ModeType = c.mode;
    data.MCPInterval = c.interval;
    data.SampCond = c.cond;
    data.InSamplingTime = c.time;
    data.MaxSamplingTIme = c.max;
    EXPECT_EQ(core_.SetNCSSmpBuffer(&data), 0u) << c.input;
    EXPECT_EQ(engine_.calls, std::vector<std::string>{std::string("atpnIoctlFile SET_NCS_SMPBUFF ") + c.input});
  }
  // What the plug-in answers for PI5=4 gives the interval 3 back.
  FileWord("GET_NCS_SMPBUFF", "PO1=2&PO2=4000&PO3=0&PO4=0&PO5=4&PO6=2");
  _stMeasurementCommonData back;
  EXPECT_EQ(core_.GetNCSmpBuffer(&back), 0u);
  EXPECT_EQ(back.MCPInterval, 3);
  // The cycle comes from PO1 and the time from PO2, where the setter had put the time in PI2.
  EXPECT_EQ(back.InSamplingCycle, 2);
  EXPECT_EQ(back.InSamplingTime, "4000");
  EXPECT_EQ(back.ModeType, 0);
}

TEST_F(NcsSettings, ChannelInputs) {
  OpenSampling();
  FileWord("SET_NCS_SMPDATA", "");
  _stMeasurementCommonData data;
  data.ChannelSettings = {Channel(1, "X", 13486, 0), Channel(2, "S1", 13487, 1), Channel(1, "X10", 16216, 2),
                          Channel(1, "Y", 13511, 4)};
  // Its signal kind has no table row and would be refused on a channel in use. With Check at 0 it
  // is skipped instead of failing the whole call.
  _stChannelSetting unused = Channel(1, "Z", 99999, 3);
  unused.Check = 0;
  data.ChannelSettings.append(unused);
  EXPECT_EQ(core_.SetNCSSmpData(&data), 0u);
  const std::vector<std::string> calls = engine_.CallsOf("atpnIoctlFile");
  // Eight words first clear every channel, then one word goes out for each of the four used ones.
  // Without the clearing, channels from an earlier setup would stay active.
  ASSERT_EQ(calls.size(), 12u);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(calls[i], "atpnIoctlFile SET_NCS_SMPDATA PI1=" + std::to_string(i + 1) + "&PI2=0&PI3=\"\"");
  // PI1 is the channel number plus one, so channel 4 becomes 5 and the unused fourth place stays
  // cleared. PI2 is the code of the signal kind. An axis gets its system in front, "$1-X", while
  // the spindle S1 and the device X10 go out as they are.
  EXPECT_EQ(calls[8], "atpnIoctlFile SET_NCS_SMPDATA PI1=1&PI2=1&PI3=\"$1-X\"");
  EXPECT_EQ(calls[9], "atpnIoctlFile SET_NCS_SMPDATA PI1=2&PI2=2&PI3=\"S1\"");
  EXPECT_EQ(calls[10], "atpnIoctlFile SET_NCS_SMPDATA PI1=3&PI2=73&PI3=\"X10\"");
  EXPECT_EQ(calls[11], "atpnIoctlFile SET_NCS_SMPDATA PI1=5&PI2=71&PI3=\"$1-Y\"");
}

TEST_F(NcsSettings, ChannelRefusalsSendNothing) {
  const struct {
    const char* what;
    _stChannelSetting channel;
  } cases[] = {
      {"a signal kind without a table row", Channel(1, "X", 99999, 0)},
      {"a PLC signal without a device", Channel(1, "", 16217, 0)},
      {"an axis text that would add keys", Channel(1, "X\"&PI2=76", 13486, 0)},
  };
  for (const auto& c : cases) {
    OpenSampling();
    FileWord("SET_NCS_SMPDATA", "");
    _stMeasurementCommonData data;
    // The good channel comes first on purpose: all channels are checked before the first word, so
    // not even the clearing words or this channel are sent.
    data.ChannelSettings = {Channel(1, "X", 13486, 1), c.channel};
    EXPECT_EQ(core_.SetNCSSmpData(&data), 4083u) << c.what;
    EXPECT_TRUE(engine_.calls.empty()) << c.what;
  }
  // This longer key matches just the word that sets the channel. The clearing words still get the
  // plain answer, so code 13 comes from the setting step.
  FileWord("SET_NCS_SMPDATA PI1=1&PI2=1&PI3=\"$1-X\"", "", 13);
  _stMeasurementCommonData data;
  data.ChannelSettings = {Channel(1, "X", 13486, 0)};
  EXPECT_EQ(core_.SetNCSSmpData(&data), 13u);
  EXPECT_EQ(core_.m_hFile, 0u) << "a refused channel closes the function file";
}

TEST_F(NcsSettings, ReadingWordsFillTheRecord) {
  OpenSampling();
  FileWord("GET_NCS_TRIGGER", "PO1=3&PO2=2&PO3=\"X10\"&PO4=2&PO5=\"150\"&PO6=5&PO7=6");
  FileWord("GET_NCS_SMPDATA PI1=1", "PO1=\"10\"&PO2=\"$1-X\"&PO3=\"\"&PO4=\"\"");
  FileWord("GET_NCS_SMPDATA PI1=2", "PO1=\"94\"&PO2=\"$1-Y\"&PO3=\"\"&PO4=\"*2\"");
  // The plain key answers for channels 3 to 8. Signal code 0 means an unused channel, which is why
  // their Check ends up 0.
  FileWord("GET_NCS_SMPDATA", "PO1=\"0\"&PO2=\"\"&PO3=\"\"&PO4=\"\"");
  _stMeasurementCommonData data;
  EXPECT_EQ(core_.GetNCTrigger(&data), 0u);
  EXPECT_EQ(data.SampCond, 3);
  // Start condition 3 goes with the device X10 and end condition 2 with the common text 150, the
  // same pairing the trigger input uses.
  EXPECT_EQ(data.PLCDevice, "X10");
  EXPECT_EQ(data.EndSampCond, 2);
  EXPECT_EQ(data.EndCommon, "150");
  EXPECT_EQ(data.AxisSystemNo, 2);
  EXPECT_EQ(coreif::TriggerValue6(data), 5);
  EXPECT_EQ(coreif::TriggerValue7(data), 6);
  EXPECT_EQ(core_.GetNCSmpData(&data), 0u);
  ASSERT_EQ(data.ChannelSettings.size(), 8);
  EXPECT_EQ(data.ChannelSettings[0].CuverType, 13495);
  EXPECT_EQ(data.ChannelSettings[0].AxisName, "$1-X");
  EXPECT_EQ(data.ChannelSettings[1].CuverType, 13511);
  // Channel numbers in the record count from 0, so the answer to PI1=2 becomes channel 1.
  EXPECT_EQ(data.ChannelSettings[1].NCChannelNo, 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(data.ChannelSettings[i].Check, i < 2 ? 1 : 0) << i;
}

TEST_F(NcsSettings, ReadSettingInfoClosesTheFileAlways) {
  FileWord("LOAD_NCS_SMPFILE PI1=\"\"", "");
  FileWord("GET_NCS_TRIGGER", "PO1=0&PO2=0&PO4=1");
  FileWord("GET_NCS_SMPBUFF", "PO1=1&PO2=100&PO3=0&PO4=0&PO5=1&PO6=1");
  FileWord("GET_NCS_SMPDATA", "PO1=\"0\"&PO2=\"\"&PO3=\"\"&PO4=\"\"");
  engine_.result_text = "2,100\r\nrows\r\n";
  _stMeasurementCommonData data;
  EXPECT_EQ(core_.ReadNCSamplingSettingInfo(&data), 0u);
  ASSERT_NE(data.SampledData, nullptr);
  EXPECT_STREQ(data.SampledData, "2,100\r\nrows\r\n");
  EXPECT_EQ(core_.m_hFile, 0u);
  // The sampled text belongs to the record's owner and has to be released with FreeNodeBlock.
  CKYR2ViewOneTimeAdjustData::FreeNodeBlock(data.SampledData);

  // Failing at the buffer word stops the sequence halfway: the code is passed on, the file is
  // closed and no sampled text is handed out.
  FileWord("GET_NCS_SMPBUFF", "", 7);
  _stMeasurementCommonData failed;
  EXPECT_EQ(core_.ReadNCSamplingSettingInfo(&failed), 7u);
  EXPECT_EQ(core_.m_hFile, 0u);
  EXPECT_EQ(failed.SampledData, nullptr);
}

TEST_F(NcsSettings, McpPeriodNeedsSixValues) {
  FileWord("GET_NCS_SMPBUFF", "PO1=3&PO2=1&PO3=0&PO4=0&PO5=1&PO6=2");
  _stMeasurementCommonData data;
  EXPECT_EQ(core_.ReadMCPPeriod(&data), 0u);
  EXPECT_EQ(data.InSamplingCycle, 3);
  // Unlike ReadNCSamplingSettingInfo, this read leaves closing to a later step.
  EXPECT_NE(core_.m_hFile, 0u) << "the function file stays open";
  // Five values instead of six make the answer bad, so the 4 in PO1 is not taken over and the
  // cycle stays 3.
  FileWord("GET_NCS_SMPBUFF", "PO1=4&PO2=1&PO3=0&PO4=0&PO5=1");
  EXPECT_EQ(core_.ReadMCPPeriod(&data), 4u);
  EXPECT_EQ(data.InSamplingCycle, 3);
  EXPECT_EQ(core_.ReadMCPPeriod(nullptr), 4083u);
}

TEST(NcsConfig, SamplingInfoHoldsEightChannels) {
  _stMeasurementCommonData data;
  data.MCPInterval = 2;
  data.ModeType = 1;
  data.ChannelSettings = {Channel(1, "X", 13486, 0), Channel(1, "Y", 13486, 1), Channel(1, "Z", 13486, 2)};
  stSampConfigInfo config;
  EXPECT_EQ(CKYR2ViewCoreIF::GetSamplingInfo(&data, config), 1);
  // Three channels go in, and the rest up to eight are filled with unused ones.
  ASSERT_EQ(config.ChannelSettings.size(), 8);
  EXPECT_EQ(config.ChannelSettings[2].AxisName, "Z");
  EXPECT_EQ(config.ChannelSettings[7].Check, 0);
  EXPECT_EQ(config.MCPInterval, 2);
  EXPECT_EQ(config.ModeType, 1);
  // A negative interval makes the record unusable, reported as 0 like a null record.
  data.MCPInterval = -1;
  EXPECT_EQ(CKYR2ViewCoreIF::GetSamplingInfo(&data, config), 0);
  EXPECT_EQ(CKYR2ViewCoreIF::GetSamplingInfo(nullptr, config), 0);
}

TEST_F(NcsSettings, LongestSamplingTime) {
  _stMeasurementCommonData data;
  data.MCPInterval = 3;
  data.ChannelSettings = {Channel(1, "X", 13511, 0), Channel(1, "Y", 13486, 1)};
  FileWord("GET_NCS_MAXSMPTIME", "", 4);
  EXPECT_EQ(core_.GetMeasureMaxSmpTime(&data), "100s") << "the plug-in refuses";
  // Kind 13511 is asked for under both its codes, 71 and 94, with PI1 repeated for the same
  // channel. PI17 is the mode, and PI19 carries the interval as PI5 does in the buffer input, so 3
  // becomes 4.
  EXPECT_EQ(engine_.CallsOf("atpnIoctlFile").back(),
            "atpnIoctlFile GET_NCS_MAXSMPTIME PI1=\"71/$1-X\"&PI1=\"94/$1-X\"&PI2=\"1/$1-Y\"&PI17=0&PI18=0&PI19=4");
  EXPECT_EQ(core_.m_hFile, 0u);
  // When the plug-in refuses, the entered time is the answer; 100 is used when that is empty too.
  data.InSamplingTime = "2500";
  EXPECT_EQ(core_.GetMeasureMaxSmpTime(&data), "2500s");
  data.InSamplingTime.clear();
  data.ModeType = 1;
  FileWord("GET_NCS_MAXSMPTIME", "PO1=123456");
  EXPECT_EQ(core_.GetMeasureMaxSmpTime(&data), "123456s");
  EXPECT_EQ(engine_.CallsOf("atpnIoctlFile").back(),
            "atpnIoctlFile GET_NCS_MAXSMPTIME PI1=\"71/$1-X\"&PI1=\"94/$1-X\"&PI2=\"1/$1-Y\"&PI17=1&PI18=0&PI19=1");
  std::uint32_t time = 0;
  // The cast picks the overload that takes a sampling configuration, since a bare nullptr would
  // not say which is meant.
  EXPECT_EQ(core_.GetMeasureMaxSmpTime(static_cast<const stSampConfigInfo*>(nullptr), &time), 0);
}

}  // namespace
}  // namespace coreiftest
