// The frequency-response exports against the tandem machine simulated in
// the test process, its time moved by the engine's waits: the refused kinds
// and serial axes, saves and restores, the search's first passing round and
// its record, the order of a pair whose partner leads, and a whole
// single-axis measurement and its result stream.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_freq_rsps.h"
#include "atsCommon/atsc_freq_rsps_fields.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif_adjust.h"
#include "atsif/atsif_sampling.h"
#include "atsif_test_support.h"
#include "ncsim/nc_codes.h"
#include "platform/folders.h"

namespace {

constexpr std::int32_t kAxisOutOfRange = 14;

class FreqRspsNc : public atsiftest::NcFixture {
 protected:
  void SetUp() override {
    Start("zk5-tandem.ini");
    ASSERT_EQ(atsifNcInit(device_), 0) << kyrtest::ReadText(log_);
    clock_ = std::make_unique<atsiftest::ModelClock>(*model_);
    use_clock_ = std::make_unique<platform::ScopedClockOverride>(*clock_);
    file_ = OpenPlugin("FreqRsps");
    ASSERT_EQ(atsifMutexLock(file_), 0);
    atscInitPluginData();
    ASSERT_EQ(atscInitializeVariable(file_), 1);
  }
  void TearDown() override {
    atscSyncRestoreServoParams(file_);
    atsifSmpStop(file_);
    atsifMutexUnlock(file_);
    atscDeleteFreqRspsMatrixData(file_);
    use_clock_.reset();
    NcFixture::TearDown();
  }
  tunecmn::PluginFields* Fields() { return static_cast<tunecmn::PluginFields*>(dvGetPluginData(file_)); }
  void Measure(std::int32_t system, std::int32_t axis, std::int32_t partner_system = -1,
               std::int32_t partner_axis = -1, char mode = 0) {
    tunecmn::PluginFields* f = Fields();
    f->nSystem = system, f->nAxis = axis, f->nLevel = 1;
    f->nPartnerSystem = partner_system, f->nPartnerAxis = partner_axis, f->bTandemMode = mode;
  }
  std::int32_t Servo(std::int32_t system, std::int32_t axis, const char* name) {
    std::int32_t v = -1;
    EXPECT_EQ(atsifGetSVParam(file_, system, axis, name, &v), 0) << name;
    return v;
  }
  std::vector<std::int32_t> FourParameters(std::int32_t system, std::int32_t axis) {
    return {Servo(system, axis, "FFC"), Servo(system, axis, "PGN1"), Servo(system, axis, "PGN2"),
            Servo(system, axis, "SHGC")};
  }
  // Waits in the engine's steps of 50 ms until the excitation's records are in.
  bool Sampled() {
    for (int i = 0; i < 2000; ++i) {
      std::int32_t state = 0;
      if (atsifGetSmpStatus(file_, &state) == 0 && state == 3) return true;
      atscWrapSleep(50);
    }
    return false;
  }
  // The search to its end, the first round started by the operator's cycle start.
  std::int32_t Search() {
    if (const std::int32_t rc = atscGainTuningMain(file_); rc != 0) return rc;
    if (atsifCycleStart(file_) != 0) return -1;
    for (int round = 0; round < 40; ++round) {
      if (!Sampled()) return -2;
      if (const std::int32_t rc = atscGainTuningGetSampledData(file_); rc != 0) return rc;
      if (Fields()->nTuningState == 3) return 0;
    }
    return -3;
  }
  // Phase 1 started and its records waited for.
  std::int32_t StartPhases() {
    if (atscSyncSetFreqRspsMeasureInfo(file_) != 1 || atscSetFreqParams(file_) != 1) return -1;
    if (const std::int32_t rc = atscSyncSaveServoParams(file_); rc != 0) return rc;
    if (const std::int32_t rc = atscSyncStartMeasurement(file_, 1); rc != 0) return rc;
    return Sampled() ? 0 : -2;
  }
  // A program folder of the test's own for ROZ.ini, the engine's libraries linked.
  void Settings(const std::string& lines) {
    const auto folder = dir_ / "program";
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(platform::ProgramFolder()))
      if (entry.path().extension() == ".so" && !std::filesystem::exists(folder / entry.path().filename()))
        std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
    kyrtest::WriteText(folder / "ROZ.ini", "[FreqRsps]\n" + lines);
    setenv("KYR_PROGRAM_DIR", folder.c_str(), 1);
  }

  kyrtest::ScopedEnv program_dir_{"KYR_PROGRAM_DIR"};
  std::unique_ptr<atsiftest::ModelClock> clock_;
  std::unique_ptr<platform::ScopedClockOverride> use_clock_;
  ATS_HANDLE file_ = 0;
};

TEST_F(FreqRspsNc, KindsAndSerialAxesOutsideTheirRangesAreRefused) {
  EXPECT_NE(atscGetMatrixData(file_, kAtscMatrixOpenLoop), nullptr);
  EXPECT_NE(atscGetMatrixData(file_, kAtscMatrixCrossOver), nullptr);
  EXPECT_EQ(atscGetMatrixData(file_, 7), nullptr);
  EXPECT_EQ(atscGetMatrixData(file_, -1), nullptr);
  for (const std::int32_t serial : {0, 33}) {
    char flag = 9;
    std::int32_t gain = 9;
    std::int16_t level = 9;
    EXPECT_EQ(atscGetGainTuningConfigure(serial, &flag), kAxisOutOfRange) << serial;
    EXPECT_EQ(atscGetLastMsigGain(serial, &gain), kAxisOutOfRange) << serial;
    EXPECT_EQ(atscGetLastMsigGainLevel(serial, &level), kAxisOutOfRange) << serial;
    EXPECT_EQ(flag, 9);
    EXPECT_EQ(level, 9);
  }
  char flag = 9;
  EXPECT_EQ(atscGetGainTuningConfigure(32, &flag), ATS_OK);
  EXPECT_EQ(flag, 0);
}

// The second save keeps what the first saved (not the lowered values), and
// the restore writes those back.
TEST_F(FreqRspsNc, TwoSavesAndARestoreGiveTheFirstValues) {
  Measure(1, 1);
  const auto before = FourParameters(1, 1);
  ASSERT_EQ(atscSyncSaveServoParams(file_), 0);
  const auto lowered = FourParameters(1, 1);
  EXPECT_NE(lowered, before);
  ASSERT_EQ(atscSyncSaveServoParams(file_), 0);
  EXPECT_EQ(FourParameters(1, 1), lowered);
  ASSERT_EQ(atscSyncRestoreServoParams(file_), 0);
  EXPECT_EQ(FourParameters(1, 1), before);
}

TEST_F(FreqRspsNc, AFirstPassingRoundStoresMeasurementOneAndItsRecord) {
  Settings("MinAmplitude2.Value=10\n");
  Measure(1, 1);
  ASSERT_EQ(Search(), 0) << kyrtest::ReadText(log_);
  const tunecmn::PluginFields* f = Fields();
  EXPECT_EQ(f->nTuningState, 3);
  EXPECT_EQ(f->nMeasureState, 1);
  EXPECT_GE(f->nMsigGain, 1);
  EXPECT_LE(f->nMsigGain, 150);
  char flag = 0;
  std::int32_t gain = 0;
  std::int16_t level = -1;
  ASSERT_EQ(atscGetGainTuningConfigure(1, &flag), ATS_OK);
  ASSERT_EQ(atscGetLastMsigGain(1, &gain), ATS_OK);
  ASSERT_EQ(atscGetLastMsigGainLevel(1, &level), ATS_OK);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(gain, f->nMsigGain);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(atscIsSameLevel(file_, 1, 1, 1), 1);
  EXPECT_EQ(atscIsSameLevel(file_, 1, 1, 2), 0);
  // The search restored the parameters it had saved.
  EXPECT_EQ(atscGetGainTuningConfigure(2, &flag), ATS_OK);
  EXPECT_EQ(flag, 0) << "another axis has no record";
}

// Mode 2: the partner leads and is programmed first, on channels 0-1; the
// axis follows on channels 2-3.
TEST_F(FreqRspsNc, APartnerThatLeadsIsProgrammedFirst) {
  Measure(2, 2, 2, 1, 2);
  ASSERT_EQ(atscGainTuningMain(file_), 0) << kyrtest::ReadText(log_);
  const std::string log = kyrtest::ReadText(log_);
  const auto partner = log.find("lSystemNumber(2), lAxisNumber(1), lSamplingAddress(16), lChannelInit(0)");
  const auto axis = log.find("lSystemNumber(2), lAxisNumber(2), lSamplingAddress(16), lChannelInit(2)");
  ASSERT_NE(partner, std::string::npos) << log;
  ASSERT_NE(axis, std::string::npos) << log;
  EXPECT_LT(partner, axis);
}

// A whole measurement of X: a result with no partner part, whose stream is
// as long as CalcOutDataSize said, text and lines.
TEST_F(FreqRspsNc, ASingleAxisResultHasNoPartnerPartAndTheSizeItAnnounced) {
  Measure(1, 1);
  const auto before = FourParameters(1, 1);
  ASSERT_EQ(Search(), 0) << kyrtest::ReadText(log_);
  ASSERT_EQ(StartPhases(), 0) << kyrtest::ReadText(log_);
  ASSERT_EQ(atscExecMeasurement(file_), 0) << kyrtest::ReadText(log_);
  ASSERT_TRUE(Sampled());
  ASSERT_EQ(atscEndMeasurement(file_), 0) << kyrtest::ReadText(log_);
  ASSERT_EQ(atscSyncRestoreServoParams(file_), 0);
  EXPECT_EQ(FourParameters(1, 1), before);
  ASSERT_EQ(atscSyncCalcOutDataSize(file_), 1);
  const std::int32_t size = Fields()->nOutSize;
  std::string text;
  for (;;) {
    char buffer[1000];
    std::int32_t read = 0;
    ASSERT_EQ(atscSyncReadOutData(file_, buffer, sizeof buffer, &read), 1);
    if (read == 0) break;
    text.append(buffer, static_cast<std::size_t>(read));
  }
  EXPECT_EQ(static_cast<std::int32_t>(text.size()), size);
  EXPECT_EQ(text.find("@@"), std::string::npos);
  EXPECT_EQ(text.substr(0, 10), "0,631,5,0\n");
  // A second read-out after CalcOutDataSize gives the same text.
  ASSERT_EQ(atscSyncCalcOutDataSize(file_), 1);
  char again[64] = {};
  std::int32_t read = 0;
  ASSERT_EQ(atscSyncReadOutData(file_, again, sizeof again, &read), 1);
  EXPECT_EQ(std::string(again, static_cast<std::size_t>(read)), text.substr(0, static_cast<std::size_t>(read)));
}

// The NC's own failure of a data request or of the sampling file's open
// and reads; 0 for the requests the sweep leaves alone.
std::int32_t Refusal(std::uint32_t request) {
  if (request == atsiftest::kReqGetData) return ncsim::kDataReadFailed;
  if (request == atsiftest::kReqSetData) return ncsim::kDataWriteRefused;
  if (request == 273) return ncsim::FileCode(0x01, ncsim::kFileNotFound);  // open
  if (request == 274) return ncsim::FileCode(0x02, ncsim::kFileNotFound);  // read
  return 0;
}

// Every distinct data request of a whole measurement of X, and the
// sampling file's open and read, refused once in turn: whatever the
// measurement then answers, the restore its caller runs on the way out
// leaves FFC, PGN1, PGN2 and SHGC as they were before.
TEST_F(FreqRspsNc, EachRequestRefusedInTurnLeavesTheParametersAsTheyWere) {
  Measure(1, 1);
  const auto before = FourParameters(1, 1);
  auto run = [&]() {
    atscInitPluginData();
    std::int32_t rc = atscInitializeVariable(file_) == 1 ? 0 : -1;
    Measure(1, 1);
    if (rc == 0) rc = atscPreCheckMeasureStart(file_);
    if (rc == 0) rc = Search();
    if (rc == 0) rc = StartPhases();
    if (rc == 0) rc = atscExecMeasurement(file_);
    if (rc == 0) rc = Sampled() ? 0 : -2;
    if (rc == 0) rc = atscEndMeasurement(file_);
    // The caller's way out, as enginetool's.
    atscSyncRestoreServoParams(file_);
    atsifSmpManualEnd(file_);
    atsifSmpStop(file_);
    return rc;
  };
  seen_.clear();
  ASSERT_EQ(run(), 0) << kyrtest::ReadText(log_);
  ASSERT_EQ(FourParameters(1, 1), before);
  std::vector<atsiftest::Seen> requests;
  for (const auto& q : seen_) {
    bool known = false;
    for (const auto& r : requests)
      known = known || (r.code == q.code && r.section == q.section && r.subsection == q.subsection);
    if (!known && Refusal(q.code) != 0) requests.push_back(q);
  }
  ASSERT_GT(requests.size(), 20u);
  int failed = 0;
  for (const auto& q : requests) {
    SCOPED_TRACE(testing::Message() << "request " << q.code << " item " << q.section << "." << q.subsection);
    model_->ClearFaults();
    model_->AddFault(ncsim::Fault{q.code, q.section, q.subsection, ncsim::FaultMode::kRefuseOnce, Refusal(q.code), 0});
    failed += run() != 0;
    model_->ClearFaults();
    EXPECT_EQ(FourParameters(1, 1), before);
  }
  // Most refusals fail the measurement; some reads are retried or optional.
  EXPECT_GT(failed, 0);
  std::printf("%zu requests refused in turn, %d of them failed the measurement\n", requests.size(), failed);
}

}  // namespace
