// The NC sampling set-ups on a ZK5 NC (X, Y of system 1, Z2 of system 2):
// the items they write in their order, the lost-motion patterns and their
// failures (which give the NC back), the measurement set-up's shared
// channels, and the M-sequence's sampling registers.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "atsif/atsif_sampling.h"
#include "atsif_test_support.h"
#include "sampling_fixture.h"
#include "drive_tables.h"
#include "internal.h"
#include "ncsim/motion.h"

namespace {

using atsiftest::kSampling;
using atsiftest::Sub;

class SamplingSetup : public atsiftest::SamplingFixture {};

TEST_F(SamplingSetup, RatesOfTheExponents) {
  const struct {
    std::int32_t exponent;
    double ms;
  } kRates[] = {{7, 16.0 / 9}, {4, 2.0 / 9}, {0, 1.0 / 72}};
  for (const auto& c : kRates) {
    double ms = 0;
    ASSERT_EQ(atsifGetSmpRate(device_, c.exponent, &ms), 0);
    EXPECT_NEAR(ms, c.ms, 1e-12) << c.exponent;
  }
  EXPECT_EQ(atsifGetSmpRate(device_, 7, nullptr), kAtsifNull);
}

TEST_F(SamplingSetup, TheSetupWordsInTheirOrder) {
  ASSERT_EQ(atsif::WriteSmpSetup(device_, 9, 3, 2), 0) << kyrtest::ReadText(log_);
  // 23 (on ZK5 its byte 74/84), 22, 21 cleared, the set-up clear (15, 16,
  // 19), length, multiplier, channels, the value word, and ZK5's set-up
  // start (139, 140).
  EXPECT_EQ(Writes(), (std::vector<std::int32_t>{84, Sub(22), Sub(21), 4, 5, 50, Sub(20), Sub(13), 3, Sub(108), 83, 200}));
  EXPECT_EQ(Item(Sub(20)), 9);
  EXPECT_EQ(Item(Sub(13)), 3);
  EXPECT_EQ(Item(3), 2);
}

TEST_F(SamplingSetup, TheLostMotionSetupOfOneChannel) {
  const std::int32_t systems[] = {1}, axes[] = {2}, codes[] = {32};
  ASSERT_EQ(atsifSetSmpConfigForLm3(device_, systems, axes, codes, 1, 1.0), 0) << kyrtest::ReadText(log_);
  const atsif::SmpSetup& s = atsif::DataOf(device_)->stSmp;
  EXPECT_EQ(s.nLm3Pattern, 1);
  EXPECT_EQ(s.nRowCount, 1);
  EXPECT_EQ(s.astRow[0].nAxis, 2);
  EXPECT_EQ(s.astRow[0].nCode, 32);
  // Y's current command through the servo group, one channel.
  EXPECT_EQ(Item(Sub(18), 1, 2), 0x1000000 + 2);
  EXPECT_EQ(Item(3), 1);
  // Exponent 7: base 16/9 ms; the NC's memory of 2,620,416 records for
  // one channel; K = 1.
  EXPECT_NEAR(s.dPeriodMs, 16.0 / 9, 1e-12);
  EXPECT_EQ(Item(Sub(13)), 1);
  EXPECT_EQ(Item(Sub(20)), 2558);
  EXPECT_EQ(atsif::DataOf(device_)->nTargetAxis, 2);
  EXPECT_GT(MarkWrites(), 0u);  // the NC is taken and stays taken
  atsifReleaseTran(device_);
}

// The drive channels of patterns 4 and 7: a drive signal carries two codes,
// so the channel after it is registered but not written.
TEST_F(SamplingSetup, LostMotionPatternsWithSharedDriveChannels) {
  {
    const std::int32_t systems[] = {1, 1}, axes[] = {1, 1}, codes[] = {16, 0};
    ASSERT_EQ(atsifSetSmpConfigForLm3(device_, systems, axes, codes, 2, 1.0), 0) << kyrtest::ReadText(log_);
    const atsif::SmpSetup& s = atsif::DataOf(device_)->stSmp;
    EXPECT_EQ(s.nLm3Pattern, 4);
    EXPECT_EQ(s.nRowCount, 2);
    EXPECT_EQ(Item(3), 1);  // count - 1
    EXPECT_EQ(Item(Sub(18), 1, 1), 0x4000000 + 1);
    EXPECT_EQ(ItemValue(200, 200, 1, 1), 5377);  // the drive's signal selector
    atsifReleaseTran(device_);
  }
  {
    const std::int32_t systems[] = {1, 1, 1, 1, 1, 1}, axes[] = {1, 1, 1, 2, 2, 2};
    const std::int32_t codes[] = {32, 16, 1, 33, 34, 37};
    seen_.clear();
    ASSERT_EQ(atsifSetSmpConfigForLm3(device_, systems, axes, codes, 6, 1.0), 0) << kyrtest::ReadText(log_);
    const atsif::SmpSetup& s = atsif::DataOf(device_)->stSmp;
    EXPECT_EQ(s.nLm3Pattern, 7);
    EXPECT_EQ(Item(3), 4);
    // The channels written count on past the skipped one.
    EXPECT_EQ(Item(Sub(18), 1, 1), 0x1000000 + 1);
    EXPECT_EQ(Item(Sub(18) + 1, 1, 1), 0x4000000 + 1);
    EXPECT_EQ(Item(Sub(18) + 2, 1, 2), 0x4000000 + 2);
    EXPECT_EQ(Item(Sub(18) + 3, 1, 2), 0x1010000 + 2);
    EXPECT_EQ(Item(Sub(18) + 4, 1, 2), 0x4000000 + 2);
    EXPECT_EQ(ItemValue(200, 200, 1, 2), 4960);
    // R over 4 channels: 2,620,416 / 4 records each, 4 x R in the buffer.
    EXPECT_EQ(Item(Sub(20)), 2558);
    atsifReleaseTran(device_);
  }
  {
    // The lost-motion adjustment's set: position, speed and torque of two
    // axes. Only the first skipped channel clears the flag: the second
    // axis's drive channel is written, and the flag stays for the reader,
    // which spreads the four items over the six places.
    const std::int32_t systems[] = {1, 1, 1, 1, 1, 1}, axes[] = {1, 1, 1, 2, 2, 2};
    const std::int32_t codes[] = {32, 16, 1, 32, 16, 1};
    seen_.clear();
    ASSERT_EQ(atsifSetSmpConfigForLm3(device_, systems, axes, codes, 6, 1.0), 0) << kyrtest::ReadText(log_);
    const atsif::SmpSetup& s = atsif::DataOf(device_)->stSmp;
    EXPECT_EQ(s.nLm3Pattern, 7);
    EXPECT_EQ(s.bOneShot, 1);
    EXPECT_EQ(Item(3), 4);
    EXPECT_EQ(Item(Sub(18), 1, 1), 0x1000000 + 1);
    EXPECT_EQ(Item(Sub(18) + 1, 1, 1), 0x4000000 + 1);
    EXPECT_EQ(Item(Sub(18) + 2, 1, 2), 0x1000000 + 2);
    EXPECT_EQ(Item(Sub(18) + 3, 1, 2), 0x4000000 + 2);
    EXPECT_EQ(ItemValue(200, 200, 1, 2), 5377);
    atsifReleaseTran(device_);
  }
}

TEST_F(SamplingSetup, FailedLostMotionSetupsGiveTheNcBack) {
  const std::int32_t systems[8] = {1, 1, 1, 1, 1, 1, 1, 1}, axes[8] = {1, 2, 1, 2, 1, 2, 1, 2};
  const std::int32_t codes[8] = {32, 32, 33, 33, 34, 34, 32, 32};
  // 5 and 7 channels: refused after item 39 is cleared, before the NC is taken.
  for (const std::int32_t count : {5, 7}) {
    seen_.clear();
    EXPECT_EQ(atsifSetSmpConfigForLm3(device_, systems, axes, codes, count, 1.0), kAtsifFailed) << count;
    EXPECT_EQ(Writes(), std::vector<std::int32_t>{Sub(39)}) << count;
    EXPECT_EQ(MarkWrites(), 0u) << count;
  }
  EXPECT_EQ(atsifSetSmpConfigForLm3(device_, systems, axes, codes, 8, 1.0), kAtsifFailed);
  EXPECT_EQ(atsif::DataOf(device_)->stSmp.nLm3Pattern, 8);
  EXPECT_EQ(atsifSetSmpConfigForLm3(device_, systems, axes, codes, 9, 1.0), kAtsifNull);
  // A cycle exponent without a period row: the NC is given back.
  Cycle(5);
  EXPECT_EQ(atsifSetSmpConfigForLm3(device_, systems, axes, codes, 1, 1.0), kAtsifFailed);
  for (const std::int32_t axis : {1, 2}) EXPECT_EQ(ItemValue(200, 199, 1, axis), 0) << axis;
  // An unknown code gives the NC back too.
  Cycle(7);
  const std::int32_t unknown[] = {99};
  EXPECT_EQ(atsifSetSmpConfigForLm3(device_, systems, axes, unknown, 1, 1.0), kAtsifFailed);
  for (const std::int32_t axis : {1, 2}) EXPECT_EQ(ItemValue(200, 199, 1, axis), 0) << axis;
  const std::int32_t outside[] = {3};
  EXPECT_EQ(atsifSetSmpConfigForLm3(device_, outside, axes, codes, 1, 1.0), kAtsifBadSysAx);
}

AtsifSmpConfigMes Config(std::initializer_list<std::array<std::int32_t, 3>> channels) {
  AtsifSmpConfigMes c{};
  for (const auto& ch : channels) {
    c.anSystem[c.nCount] = ch[0], c.anAxis[c.nCount] = ch[1], c.anRozCode[c.nCount] = ch[2];
    ++c.nCount;
  }
  c.nPeriodCode = 0, c.nTime = 2, c.nMode = 0, c.nInterval = 1;
  return c;
}

TEST_F(SamplingSetup, IdenticalChannelsShareOneNcChannel) {
  // Speed feedback (ROZ 7) of X twice and Y's.
  AtsifSmpConfigMes c = Config({{1, 1, 7}, {1, 1, 7}, {1, 2, 7}});
  ASSERT_EQ(atsifSetSmpConfigForMesEx(device_, &c), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(Item(3), 2);
  EXPECT_EQ(Item(Sub(18), 1, 1), 0x4000000 + 1);
  EXPECT_EQ(Item(Sub(18) + 1, 1, 2), 0x4000000 + 2);
  const atsif::SmpSetup& s = atsif::DataOf(device_)->stSmp;
  EXPECT_NEAR(s.dPeriodMs, 16.0 / 9, 1e-12);
  EXPECT_EQ(s.anChannelCode[0], 17);
  EXPECT_EQ(s.abChannelSet[0], 1);
  EXPECT_EQ(s.abChannelSet[1], 1);
  EXPECT_EQ(s.abChannelSet[2], 0);
  // Two code-101 channels of one drive signal share an NC channel: the
  // channel count is written again, one less.
  AtsifSmpConfigMes d = Config({{1, 1, 76}, {1, 1, 76}});
  d.abCode[0][0] = 0x12, d.abCode[0][1] = 0x34, d.abCode[0][3] = 4;
  d.abCode[1][0] = 0x12, d.abCode[1][1] = 0x34, d.abCode[1][2] = 1, d.abCode[1][3] = 4;
  seen_.clear();
  ASSERT_EQ(atsifSetSmpConfigForMesEx(device_, &d), 0) << kyrtest::ReadText(log_);
  std::vector<std::int32_t> counts;
  for (const auto& w : seen_)
    if (w.code == atsiftest::kReqSetData && w.section == kSampling && w.subsection == 3) counts.push_back(0);
  EXPECT_EQ(counts.size(), 2u);
  EXPECT_EQ(Item(3), 1);
  EXPECT_EQ(atsif::DataOf(device_)->stSmp.anShareIndex[1], 0);
}

TEST_F(SamplingSetup, MeasurementSetupRefusals) {
  AtsifSmpConfigMes c = Config({{1, 1, 7}});
  c.nCount = 9;
  EXPECT_EQ(atsifSetSmpConfigForMesEx(device_, &c), kAtsifNull);
  c.nCount = 0;
  EXPECT_EQ(atsifSetSmpConfigForMesEx(device_, &c), kAtsifFailed);
  // AT addresses on an NC that is ready for the drive's own sampling: 36.
  AtsifSmpConfigMes at = Config({{1, 1, 7}});
  at.nAtFlag = 1;
  EXPECT_EQ(atsifSetSmpConfigForMesEx(device_, &at), 36);
  // Otherwise a code without an AT address ends the set-up with 2.
  model_->SetItem(ncsim::ItemKey{126, 1164, 0, 0}, ncsim::ItemValue::Integer(1, 0));
  AtsifSmpConfigMes ok = Config({{1, 1, 7}, {1, 2, 2}});
  ok.nAtFlag = 1;
  EXPECT_EQ(atsifSetSmpConfigForMesEx(device_, &ok), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(Item(20), 224 + (1 << 8));  // the AT address of X's speed feedback, channel 0
  AtsifSmpConfigMes no_at = Config({{1, 1, 7}, {1, 1, 13}});
  no_at.nAtFlag = 1;
  EXPECT_EQ(atsifSetSmpConfigForMesEx(device_, &no_at), kAtsifFailed);
  // A first channel of code 255 takes the target from the next channel.
  AtsifSmpConfigMes later = Config({{1, 1, 255}, {1, 2, 7}});
  ASSERT_EQ(atsifSetSmpConfigForMesEx(device_, &later), 0);
  EXPECT_EQ(atsif::DataOf(device_)->nTargetAxis, 2);
  EXPECT_EQ(atsifSetSmpConfigForMes(device_, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), kAtsifFailed);
}

// ZK5 describes IDX, PLC and API channels by the texts of the channel.
TEST_F(SamplingSetup, Zk5ChannelsDescribedByTheirTexts) {
  model_->SetItem(ncsim::ItemKey{127, 1, 1, 2}, ncsim::ItemValue::Text("Y", true));
  AtsifSmpConfigMes c = Config({{1, 2, 51}, {1, 1, 73}});
  c.apszDevice[1] = "X11";
  ASSERT_EQ(atsifSetSmpConfigForMesEx(device_, &c), 0) << kyrtest::ReadText(log_);
  auto text = [this](std::int32_t subsection) {
    const auto v = model_->Item(ncsim::ItemKey{kSampling, subsection, 0, 0});
    return v ? v->text : std::string("(none)");
  };
  // Channel 0: signal 0x40 of Y as an IDX channel.
  EXPECT_EQ(text(301), "IDX");
  EXPECT_EQ(text(341), "40");
  EXPECT_EQ(text(381), "$1-Y");
  // Channel 1: the bit device X11, bit 1.
  EXPECT_EQ(text(302), "PLC");
  EXPECT_EQ(text(342), "X11");
  EXPECT_EQ(text(422), "1");
  EXPECT_EQ(text(462), "1");
  EXPECT_EQ(text(502), "1");
  EXPECT_EQ(text(542), "S");
  EXPECT_EQ(c.anSystem[1], 1);
  // An API text names the system and number, 0 for the spindles' system.
  ASSERT_EQ(atsif::CallNcOpSetChApi(device_, "63/4", 4, 1, 3), 0);
  EXPECT_EQ(text(304), "API");
  EXPECT_EQ(text(344), "63/4");
  EXPECT_EQ(text(384), "0/1");
  // A device the ZK5 table refuses.
  EXPECT_EQ(atsif::CallNcOpSetChPlcDevice(device_, "SW10", 'b', 2), 13);
}

TEST_F(SamplingSetup, Zk5GearRatioOfTheStage) {
  auto put = [this](std::int32_t section, std::int32_t subsection, std::int32_t axis, std::int32_t type,
                    std::int64_t v) {
    model_->SetItem(ncsim::ItemKey{section, subsection, 0, axis}, ncsim::ItemValue::Integer(type, v));
  };
  put(97, 43001, 1, 1, 1);
  put(97, 43002 + 3, 1, 2, 10);
  put(97, 43006 + 3, 1, 2, 4);
  const struct {
    std::int64_t x0, x1;
    double ratio;
  } kCases[] = {{1, 1, 2.5}, {2, 0, 1.0}};
  for (const auto& c : kCases) {
    put(53, 16192 + 96, 0, 2, c.x0);
    put(53, 16192 + 97, 0, 2, c.x1);
    EXPECT_DOUBLE_EQ(atsif::CallNcOpCalcCnvVal(device_, 1), c.ratio) << c.x0 << " " << c.x1;
  }
  put(97, 43001, 1, 1, 0);
  EXPECT_DOUBLE_EQ(atsif::CallNcOpCalcCnvVal(device_, 1), 1.0);
}

TEST_F(SamplingSetup, WhatTheSetupIsAndMayBe) {
  // Two channels at the NC's cycle of 16/9 ms share 2,620,416 records.
  AtsifSmpConfigMes c = Config({{1, 1, 7}, {1, 2, 7}});
  EXPECT_EQ(atsifGetMaxSmpTime(device_, &c), static_cast<std::int32_t>(std::ceil(2620416 / (2 / (16.0 / 9 / 1000)))));
  AtsifSmpConfigMes twice = Config({{1, 1, 7}, {1, 1, 8}});  // one NC channel (both are the speed feedback)
  EXPECT_EQ(atsifGetMaxSmpTime(device_, &twice), static_cast<std::int32_t>(std::ceil(2620416 * 16.0 / 9 / 1000)));
  const struct {
    std::vector<std::int16_t> systems, axes, codes;
    std::int32_t mode, result;
  } kChecks[] = {
      {{1, 1}, {1, 2}, {7, 9}, 0, 0},
      {{1, 1}, {1, 1}, {7, 1}, 0, 24},   // speed and position feedback need two drive selectors
      {{1}, {1}, {14}, 0, 25},           // a code of the other mode
      {{1}, {1}, {13}, 0, 23},           // an axis that is no spindle's
      {{1, 1, 1}, {1, 1, 1}, {7, 8, 7}, 1, 24},
  };
  for (const auto& k : kChecks) {
    EXPECT_EQ(atsifCheckNcsSmpData(device_, k.systems.data(), k.axes.data(), k.codes.data(),
                                   static_cast<std::int16_t>(k.codes.size()), k.mode),
              k.result)
        << k.codes[0] << " " << k.codes.size();
  }
  const std::int16_t none = 0;
  EXPECT_EQ(atsifCheckNcsSmpData(device_, &none, &none, &none, 0, 0), kAtsifFailed);
  // The records per channel so far, and the sampling file.
  model_->SetItem(ncsim::ItemKey{kSampling, 3, 0, 0}, ncsim::ItemValue::Integer(3, 3));
  model_->SetItem(ncsim::ItemKey{kSampling, Sub(109), 0, 0}, ncsim::ItemValue::Integer(3, 1000));
  EXPECT_EQ(atsifGetCHSmpDataLine(device_), 333);
  model_->SetItem(ncsim::ItemKey{kSampling, 74, 0, 0}, ncsim::ItemValue::Integer(3, 0));
  EXPECT_EQ(atsifChkNCSmpFile(device_), 0);
  model_->SetItem(ncsim::ItemKey{kSampling, 74, 0, 0}, ncsim::ItemValue::Integer(3, 5));
  EXPECT_EQ(atsifChkNCSmpFile(device_), 1);
  AtsifSmpBuff buff{};
  model_->SetItem(ncsim::ItemKey{kSampling, Sub(13), 0, 0}, ncsim::ItemValue::Integer(3, 2));
  model_->SetItem(ncsim::ItemKey{kSampling, Sub(111), 0, 0}, ncsim::ItemValue::Integer(3, 3000));
  ASSERT_EQ(atsifGetSmpBuff(device_, &buff), 0);
  EXPECT_EQ(buff.bKind, 5);  // exponent 7
  EXPECT_EQ(buff.bMultiplier, 2);
  EXPECT_EQ(buff.nSeconds, static_cast<std::int32_t>(std::ceil(16.0 / 9 / 1000 * 2 * 1000)));
}

// The channel list of an earlier run's configuration, written nowhere.
TEST_F(SamplingSetup, UnitDataOfAConfigurationWithoutASetup) {
  AtsifSmpConfigMes c = Config({{1, 1, 7}, {0, 0, 2}});
  seen_.clear();
  ASSERT_EQ(atsifSetSmpUnitData(device_, &c), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(Writes(), std::vector<std::int32_t>{});
  EXPECT_EQ(c.anSystem[1], 1);  // 0 becomes 1
  const atsif::SmpSetup& s = atsif::DataOf(device_)->stSmp;
  ASSERT_EQ(s.nRowCount, 2);
  EXPECT_EQ(s.astRow[0].nCode, 17);
  EXPECT_EQ(s.astRow[0].nType, 8);
  EXPECT_EQ(s.astRow[1].nCode, 32);
  EXPECT_EQ(s.astRow[1].nSize, 16);
  EXPECT_EQ(s.astRow[1].nType, 14);  // a channel the NC does not describe as its own
  EXPECT_NEAR(s.dPeriodMs, 16.0 / 9, 1e-12);
  ASSERT_EQ(atsifCalcCnvVal(device_), 0);
  EXPECT_EQ(s.astRow[0].dFactor, 1.0);
  EXPECT_EQ(s.astRow[1].dFactor, 1.0);
}

// While ZK5's sampling file is read, the NC's request, channel switch and
// trigger letters are taken away; the close gives them back.
TEST_F(SamplingSetup, Zk5TakesTheRequestAwayWhileTheFileIsRead) {
  model_->SetItem(ncsim::ItemKey{kSampling, 84, 0, 0}, ncsim::ItemValue::Integer(1, 3));
  model_->SetItem(ncsim::ItemKey{kSampling, 83, 0, 0}, ncsim::ItemValue::Integer(2, 0));
  model_->SetItem(ncsim::ItemKey{kSampling, 541 + 2, 0, 0}, ncsim::ItemValue::Text("T", true));
  ASSERT_EQ(atsif::CallNcOpOpenSmpFile(device_), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(Item(84), 0);
  EXPECT_EQ(Item(83), 1);
  EXPECT_EQ(model_->Item(ncsim::ItemKey{kSampling, 543, 0, 0})->text, "S");
  ASSERT_EQ(atsif::CallNcOpCloseSmpFile(device_), 0);
  EXPECT_EQ(Item(84), 3);
  EXPECT_EQ(Item(83), 0);
  EXPECT_EQ(model_->Item(ncsim::ItemKey{kSampling, 543, 0, 0})->text, "T");
}

// The records of the binary sampling file by its header (per channel).
TEST_F(SamplingSetup, TheSamplingFilesHeader) {
  std::vector<std::uint8_t> header(1250 + 8 * 3000, 0);
  auto put = [&header](std::size_t at, std::uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) header[at + b] = static_cast<std::uint8_t>(v >> (8 * b));
  };
  put(56, 3000, 4), put(60, 0, 4), put(64, 2997, 4), put(82, 3, 2), put(196, 0, 4);
  std::filesystem::create_directories(dir_.path() / "fs" / "M01" / "LOG");
  std::ofstream(dir_.path() / "fs" / "M01" / "LOG" / "NCSAMP.BIN", std::ios::binary)
      .write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  model_->SetItem(ncsim::ItemKey{kSampling, 83, 0, 0}, ncsim::ItemValue::Integer(2, 1));
  const ATS_HANDLE sampling = OpenPlugin("NCDataSampling");
  AtsifSmpHeaderInfo info{};
  ASSERT_EQ(atsifGetSmpHeaderInfo(sampling, &info), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(info.nFirst, 1);
  EXPECT_EQ(info.nLast, 1000);
  EXPECT_EQ(info.nCount, 1000);
  EXPECT_EQ(Item(83), 1);  // the channel switch is back on
  // Without a binary file (a device handle reads the text file): 51.
  EXPECT_EQ(atsifGetSmpHeaderInfo(device_, &info), 51);
}

TEST_F(SamplingSetup, TheMSequenceSamplingRegisters) {
  const std::int32_t codes[] = {16, 0};
  EXPECT_EQ(atsifMsigSetSmpAddress(device_, 1, 1, codes, 2, 1), kAtsifNull);
  ASSERT_EQ(atsifMsigSetGain(device_, 1, 1, -20000, 0), 0);
  ASSERT_EQ(atsifMsigSetSmpAddress(device_, 1, 1, codes, 2, 0), 0) << kyrtest::ReadText(log_);
  std::uint16_t v = 0;
  const struct {
    std::int32_t reg;
    std::uint16_t value;
  } kRegisters[] = {{8208, 101}, {8209, 3}, {8210, 0xFFFF}, {8211, 0xFFFF}, {8216, 2}, {8217, 0}, {8219, 0xFFFF}};
  for (const auto& r : kRegisters) {
    ASSERT_EQ(atsif::ReadDriveRegister(device_, 1, 1, r.reg, &v), 0) << r.reg;
    EXPECT_EQ(v, r.value) << r.reg;
  }
  const atsif::HandleData* data = atsif::DataOf(device_);
  EXPECT_EQ(data->anMsigChannel[0][0], 3);
  EXPECT_EQ(data->anMsigChannel[0][2], -1);
  EXPECT_EQ(data->stSmp.nRowCount, 2);
}

}  // namespace
