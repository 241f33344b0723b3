// The connection, the call layer's retry rule, the NC lock and the
// communication settings, against the layout machine: part systems of 3
// and 2 axes, one PLC axis, two spindles, axis 3 of system 1 the C axis of
// spindle 2.

#include <algorithm>
#include <cstring>
#include <set>

#include "atsif/shared_state.h"
#include "atsif_test_support.h"
#include "entries.h"
#include "internal.h"
#include "tunemm/tunemm32.h"

namespace {

using namespace atsiftest;

class Frame : public NcFixture {};

TEST_F(Frame, ConnectsOnceAndReadsTheLayout) {
  ASSERT_EQ(atsifNcInit(device_), 0);
  EXPECT_EQ(Count(kReqIoctl), 1u);  // the connection target, once
  const atsif::Header& h = atsif::Head();
  EXPECT_EQ(h.nSystemCount, 4);
  EXPECT_EQ(std::vector<int>(h.anAxisCount, h.anAxisCount + 4), (std::vector<int>{3, 2, 1, 2}));
  EXPECT_EQ(h.bPlcAvailable, 1);
  EXPECT_EQ(h.bSpindleAvailable, 1);

  // A second export only compares the device name.
  seen_.clear();
  std::int32_t systems = 0;
  ASSERT_EQ(atsifGetNcInfo(device_, 0, 1, &systems, kAtsifOutLong), 0);
  EXPECT_EQ(systems, 4);
  EXPECT_EQ(Count(kReqIoctl), 0u);
  EXPECT_EQ(seen_.size(), 1u);  // item 1 alone
  std::int32_t parts = 0;
  ASSERT_EQ(atsifGetNcInfo(device_, 0, 2, &parts, kAtsifOutLong), 0);
  EXPECT_EQ(parts, 2);
  std::int32_t spindles = 0;
  ASSERT_EQ(atsifGetSPInfo(device_, 0, 0, &spindles, kAtsifOutLong), 0);
  EXPECT_EQ(spindles, 2);

  // Every axis with a drive but the spindle C axis carries the mark 0 the
  // connection wrote; the C axis was left alone.
  EXPECT_EQ(ItemValue(200, 199, 1, 1), 0);
  const std::size_t c_axis_writes = std::count_if(seen_.begin(), seen_.end(), [](const Seen& s) {
    return s.code == kReqSetData && s.section == 200 && s.subsection == 199 && s.address == 0x01000100 &&
           s.mask == 0b100;
  });
  EXPECT_EQ(c_axis_writes, 0u);
}

TEST_F(Frame, ASecondDeviceReplacesTheConnection) {
  ASSERT_EQ(atsifNcInit(device_), 0);
  const ATS_HANDLE offline = OpenOffline("bench-offline");
  std::int32_t value = 0;
  // An offline device without a loaded file: every export reports 44.
  EXPECT_EQ(atsifGetNcInfo(offline, 0, 2, &value, kAtsifOutLong), kAtsifOffline);
  EXPECT_EQ(atsif::Head().szConnected[0], '\0');
  seen_.clear();
  ASSERT_EQ(atsifGetNcInfo(device_, 0, 2, &value, kAtsifOutLong), 0);
  EXPECT_EQ(Count(kReqIoctl), 1u);  // connected again
}

TEST_F(Frame, ControlRequestsOfAnOfflineDeviceUseTheFamilysTable) {
  const ATS_HANDLE offline = OpenOffline("bench-offline");
  std::int32_t value = 0;
  // The offline table answers the data slot ...
  EXPECT_EQ(atsif::CallNcOpGetData(offline, 1, 0, 1, 0, 0, &value), kAtsifOffline);
  // ... but the control request goes to the ZK5 table and NCLINK32.
  ASSERT_EQ(atsif::CallLoadApi(atsif::kFamilyZk5), 1);
  std::int32_t on = 0;
  EXPECT_NE(atsif::CallNcOpIoctl(offline, 7, &on, sizeof on), kAtsifOffline);
}

// A data read refused once (item 1, the number of part systems).
void RefuseItem1(ncsim::Model& model, ncsim::FaultMode mode) {
  model.AddFault(ncsim::Fault{kReqGetData, 2, 1, mode, static_cast<std::int32_t>(0x8004019Du), 0});
}

TEST_F(Frame, ARepeatedReadThatSucceedsReconnects) {
  ASSERT_EQ(atsifNcInit(device_), 0);
  seen_.clear();
  RefuseItem1(*model_, ncsim::FaultMode::kRefuseOnce);
  std::int32_t parts = 0;
  EXPECT_EQ(atsif::CallNcOpGetData(device_, 1, 0, 1, 0, 0, &parts), 0);
  EXPECT_EQ(Count(kReqIoctl), 1u);  // the whole connection set up again
  EXPECT_STREQ(atsif::Head().szConnected, "127.0.0.1");
}

TEST_F(Frame, ARepeatedReadUnderTheLockReportsTheLostLock) {
  ASSERT_EQ(atsifNcInit(device_), 0);
  const ATS_HANDLE plugin = OpenPlugin("NCDataSampling");
  ASSERT_EQ(atsifMutexLock(plugin), 0);
  RefuseItem1(*model_, ncsim::FaultMode::kRefuseOnce);
  std::int32_t parts = 0;
  EXPECT_EQ(atsif::CallNcOpGetData(device_, 1, 0, 1, 0, 0, &parts), kAtsifReconnected);
  EXPECT_EQ(atsif::Head().dwLockHolder, 0u);
  EXPECT_EQ(atsifMutexLock(OpenPlugin("NCDataSampling")), 0);  // the lock is free
}

TEST_F(Frame, AReadRefusedTwiceGivesTheSecondCodeWithoutReconnecting) {
  ASSERT_EQ(atsifNcInit(device_), 0);
  seen_.clear();
  RefuseItem1(*model_, ncsim::FaultMode::kRefuseOnce);
  model_->AddFault(ncsim::Fault{kReqGetData, 2, 1, ncsim::FaultMode::kRefuseOnce,
                                static_cast<std::int32_t>(0x8004019Fu), 0});
  std::int32_t parts = 0;
  // The ZK5 entry reports any failed access as 2; the ZK3 entry passes the
  // access code on, here 17 for the NC's 0x...9F.
  EXPECT_EQ(atsif::CallNcOpGetData(device_, 1, 0, 1, 0, 0, &parts), kAtsifFailed);
  EXPECT_EQ(Count(kReqIoctl), 0u);
  EXPECT_STREQ(atsif::Head().szConnected, "127.0.0.1");
}

TEST_F(Frame, TheZk3EntryPassesTheAccessCodeOn) {
  ASSERT_EQ(dvSetTypeName(device_, "ZK300"), 0);
  ASSERT_EQ(atsifNcInit(device_), 0);
  RefuseItem1(*model_, ncsim::FaultMode::kRefuseOnce);
  model_->AddFault(ncsim::Fault{kReqGetData, 2, 1, ncsim::FaultMode::kRefuseOnce,
                                static_cast<std::int32_t>(0x8004019Fu), 0});
  std::int32_t parts = 0;
  EXPECT_EQ(atsif::CallNcOpGetData(device_, 1, 0, 1, 0, 0, &parts), 17);
}

TEST_F(Frame, OneErrorCheckLinePerLevel) {
  ASSERT_EQ(atsifNcInit(device_), 0);
  model_->AddFault(ncsim::Fault{kReqGetData, 2, 1, ncsim::FaultMode::kRefuseAlways,
                                static_cast<std::int32_t>(0x8004019Du), 0});
  const auto before = ErrorCheckLines().size();
  std::int32_t parts = 0;
  EXPECT_EQ(atsifGetNcInfo(device_, 0, 2, &parts, kAtsifOutLong), kAtsifFailed);
  auto lines = ErrorCheckLines();
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
  // The family entry (the first try and its repetition), then the export.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_NE(lines[0].find("atsWrapZK5API.cpp("), std::string::npos) << lines[0];
  EXPECT_NE(lines[2].find("atsifInfo.cpp("), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find("ERROR_CHECK( 0x00000002 )"), std::string::npos) << lines[2];
}

TEST_F(Frame, TheLockTakesTheAxesAndGivesThemBack) {
  ASSERT_EQ(atsifNcInit(device_), 0);
  EXPECT_EQ(atsifMutexLock(device_), kAtsifBusy);  // a device handle may not take the NC
  const ATS_HANDLE first = OpenPlugin("NCDataSampling");
  const ATS_HANDLE second = OpenPlugin("NCDataSampling");
  ASSERT_EQ(atsifMutexLock(first), 0);
  EXPECT_EQ(ItemValue(200, 199, 1, 1), 1);
  EXPECT_EQ(ItemValue(200, 199, 2, 2), 1);
  EXPECT_EQ(ItemValue(200, 2199, 0, 1), 1);  // the PLC axis
  EXPECT_EQ(ItemValue(200, 1199, 0, 2), 1);  // a spindle
  EXPECT_EQ(ItemValue(200, 199, 1, 3), 0);   // the spindle C axis is not taken
  EXPECT_EQ(ItemValue(74, 82, 0, 0), 3);     // the NC-function request of a sampling plug-in
  EXPECT_EQ(atsifMutexLock(second), kAtsifBusy);

  // Another handle's unlock changes neither the lock nor the NC.
  seen_.clear();
  EXPECT_EQ(atsifMutexUnlock(second), 0);
  EXPECT_TRUE(seen_.empty());
  EXPECT_EQ(atsifMutexLock(second), kAtsifBusy);
  EXPECT_EQ(ItemValue(200, 199, 1, 1), 1);

  ASSERT_EQ(atsifMutexUnlock(first), 0);
  EXPECT_EQ(ItemValue(200, 199, 1, 1), 0);
  EXPECT_EQ(ItemValue(200, 1199, 0, 2), 0);
  EXPECT_EQ(ItemValue(74, 76, 0, 0), 1);  // item 38 written 1 when the NC is given back
  EXPECT_EQ(ItemValue(74, 82, 0, 0), 2);
  EXPECT_EQ(atsifMutexLock(second), 0);
}

TEST_F(Frame, AFailedLockGivesTheAxesBack) {
  ASSERT_EQ(atsifNcInit(device_), 0);
  // The PLC axis's mark is refused: the lock fails after the marks of the
  // part systems were written, and those are taken back.
  model_->AddFault(ncsim::Fault{kReqSetData, 200, 2199, ncsim::FaultMode::kRefuseAlways,
                                static_cast<std::int32_t>(0x8004029Eu), 0});
  const ATS_HANDLE plugin = OpenPlugin("Lostmotion3Adjust");
  EXPECT_EQ(atsifMutexLock(plugin), kAtsifFailed);
  EXPECT_EQ(ItemValue(200, 199, 1, 1), 0);
  EXPECT_EQ(ItemValue(200, 199, 2, 1), 0);
  EXPECT_EQ(ItemValue(200, 1199, 0, 1), 0);
  EXPECT_EQ(atsif::Head().dwLockHolder, 0u);
}

TEST_F(Frame, APluginOnALoadedFileLocksWithoutTheNc) {
  const ATS_HANDLE offline = OpenOffline("bench-offline");
  ASSERT_EQ(dvSetAtsFilePath(offline, 0, "/data/run.ats", 1, 2), 0);
  ASSERT_EQ(dvSetAtsLoadFlg(offline, 0, 1), 0);
  const ATS_HANDLE plugin = OpenPlugin("NCDataSampling", offline);
  seen_.clear();
  EXPECT_EQ(atsifMutexLock(plugin), 0);
  EXPECT_EQ(atsif::Head().dwLockHolder, plugin);
  EXPECT_EQ(atsifMutexUnlock(plugin), 0);
  EXPECT_EQ(atsif::Head().dwLockHolder, 0u);
  EXPECT_TRUE(seen_.empty());
  // The frequency-response plug-in of the same device has no file of its
  // kind and, offline, nothing to work on.
  EXPECT_EQ(atsifMutexLock(OpenPlugin("FreqRsps", offline)), kAtsifOffline);
}

TEST_F(Frame, ALayoutBeyondTheHeaderIsRefused) {
  struct Case {
    std::int32_t section, subsection, system, value;
  };
  const Case cases[] = {
      {2, 1, 0, 9},    // 11 systems with the two extra ones
      {1, 2, 1, 17},   // 17 axes in a system
      {2, 5, 0, 17},   // 17 PLC axes
      {2, 4, 0, 8},    // 8 spindles
      {2, 1, 0, -1},
  };
  for (const Case& c : cases) {
    const ncsim::ItemKey key{c.section, c.subsection, c.system, 0};
    const auto old = model_->Item(key);
    ASSERT_TRUE(old) << c.section << "." << c.subsection;
    ncsim::ItemValue v = *old;
    v.integer = c.value;
    model_->SetItem(key, v);
    EXPECT_EQ(atsifNcInit(device_), kAtsifNoTarget) << c.section << "." << c.subsection;
    EXPECT_EQ(atsif::Head().szConnected[0], '\0');
    model_->SetItem(key, *old);
  }
  EXPECT_EQ(atsifNcInit(device_), 0);
}

TEST_F(Frame, ASystemThatReadsOneAxisButHasNoneCountsNone) {
  // System 2 reports one axis, but its item 271 cannot be read.
  const ncsim::ItemKey count{1, 2, 2, 0};
  ncsim::ItemValue v = *model_->Item(count);
  v.integer = 1;
  model_->SetItem(count, v);
  model_->AddFault(ncsim::Fault{kReqGetData, 37, 2, ncsim::FaultMode::kRefuseAlways,
                                static_cast<std::int32_t>(0x8004019Du), 0});
  ASSERT_EQ(atsifNcInit(device_), 0);
  EXPECT_EQ(atsif::Head().anAxisCount[1], 0);
  EXPECT_EQ(atsif::Head().anAxisCount[0], 3);
}

TEST_F(Frame, CommunicationSettings) {
  ASSERT_EQ(atsifNcInit(device_), 0);
  char text[33] = {};
  ASSERT_EQ(atsifCommGetParam(device_, 2, text), 0);
  EXPECT_STREQ(text, "127.0.0.1,683");
  ASSERT_EQ(atsifCommGetParam(device_, 0, text), 0);
  EXPECT_STREQ(text, "TCP");
  EXPECT_EQ(atsifCommSetParam(device_, 0, "TCP\nController=X"), kAtsifNull);
  EXPECT_EQ(atsifCommSetParam(device_, 3, "ZK5\rX"), kAtsifNull);
  EXPECT_EQ(atsifCommSetParam(device_, 9, "x"), kAtsifBadSysAx);
  ASSERT_EQ(atsifCommSetParam(device_, 0, "TCP1"), 0);
  EXPECT_EQ(atsifCommSetParam(device_, 1, "19200"), kAtsifFailed);  // not a serial device
  ASSERT_EQ(atsifCommSetParam(device_, 2, "10.0.0.7,683"), 0);
  ASSERT_EQ(atsifCommSetParam(device_, 3, "ZK5QJX"), 0);
  ASSERT_EQ(atsifCommGetParam(device_, 2, text), 0);
  EXPECT_STREQ(text, "10.0.0.7,683");
  ASSERT_EQ(atsifCommSetParam(device_, 0, "PCI0"), 0);
  EXPECT_EQ(atsifCommSetParam(device_, 2, "x"), kAtsifFailed);
  ASSERT_EQ(atsifCommGetParam(device_, 2, text), 0);  // the key named PCI0, not yet written
  EXPECT_STREQ(text, "127.0.0.1,683");
  ASSERT_EQ(atsifCommSetParam(device_, 0, "COM2"), 0);
  ASSERT_EQ(atsifCommSetParam(device_, 1, "19200"), 0);
  ASSERT_EQ(atsifCommGetParam(device_, 1, text), 0);
  EXPECT_STREQ(text, "19200");
  ASSERT_EQ(atsifCommSetParam(device_, 0, "USB"), 0);
  ASSERT_EQ(atsifCommGetParam(device_, 0, text), 0);
  EXPECT_STREQ(text, "TCP");

  // The files as an independent ini reader takes them.
  if (auto missing = kyrtest::MissingPython({"configparser"})) GTEST_SKIP() << *missing;
  const auto root = dir_.path() / "root" / "KYR2";
  const std::string script =
      "import configparser,sys\n"
      "c=configparser.ConfigParser(); c.optionxform=str; c.read(sys.argv[1])\n"
      "d=configparser.ConfigParser(); d.optionxform=str; d.read(sys.argv[2])\n"
      "s=c['KvoIoSetting']\n"
      "print(s['Device'], s['TCP1'], s['Controller'], d['COM2']['Baudrate'], len(s))\n";
  const auto out = kyrtest::RunPython(script, {(root / "ROZ.ini").string(), (root / "atsifcom.ini").string()});
  EXPECT_EQ(out.exit_code, 0) << out.output;
  EXPECT_EQ(out.output, "USB 10.0.0.7,683 ZK5QJX 19200 3\n");
}

}  // namespace
