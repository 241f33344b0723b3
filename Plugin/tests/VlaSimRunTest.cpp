// VLAOPT32's runs on the simulated demo machine: a whole adjustment of X
// (a notch at the machine's resonance, VGN1 raised to its limit), a run
// stopped half-way and a file closed during a run (everything put back),
// and each NC request of a run refused once in turn.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "atsCommon/atsc_freq_rsps.h"
#include "ncsim/nc_codes.h"
#include "vla_sim_fixture.h"

namespace {

class VlaSimRun : public plugintest::VlaSimFixture {
 protected:
  std::string ReadWhole() {
    std::string text;
    char buffer[4096];
    for (;;) {
      std::int32_t count = 0;
      if (atpnReadFile(file_, buffer, sizeof buffer, &count) != 1 || count <= 0) return text;
      text.append(buffer, static_cast<std::size_t>(count));
    }
  }
};

TEST_F(VlaSimRun, AWholeRunOfXNotchesItsResonanceAndRaisesVgn1) {
  const auto before = Eleven();
  SetUpX("200");
  ASSERT_EQ(Word("START_VLA"), 0) << kyrtest::ReadText(log_);
  ASSERT_EQ(PollToEnd(), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(Output("PO1="), 100);
  const auto after = Eleven();
  // The machine resonates at 620 Hz.
  EXPECT_NEAR(after[3], 620, 31);
  EXPECT_GT(after[0], 150);
  EXPECT_LE(after[0], 200);
  // The excitation's four are back; the adjusted ones stay until the undo.
  for (std::size_t i = 7; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]) << plugintest::kElevenParameters[i];
  // The result text is the frequency response of the last measurement.
  ASSERT_EQ(Word("GET_SMP_SIZE"), 0);
  const long size = Output("PO1=");
  EXPECT_GT(size, 1000);
  const std::string text = ReadWhole();
  EXPECT_EQ(static_cast<long>(text.size()), size);
  const std::size_t second = text.find('\n') + 1;
  EXPECT_EQ(text.compare(second, 12, "Axis : $1-X;"), 0) << text.substr(0, 80);
  ASSERT_EQ(Word("UNDO_VLA_PARAMS"), 0);
  EXPECT_EQ(Eleven(), before);
}

// The core interface reads the result text after each pass without a size
// word first: every measurement's text reads whole from its start, not only
// the first one's.
TEST_F(VlaSimRun, EachMeasurementsTextReadsWithoutASizeWord) {
  SetUpX("200");
  ASSERT_EQ(Word("START_VLA"), 0) << kyrtest::ReadText(log_);
  std::vector<std::string> texts;
  for (int i = 0; i < 4000; ++i) {
    ASSERT_EQ(Word("GET_VLA_STATUS"), 0) << kyrtest::ReadText(log_);
    const long stage = Output("PO2=");
    if (stage == 1) atsifCycleStart(file_);
    if (std::string text = ReadWhole(); !text.empty()) texts.push_back(std::move(text));
    if (stage == 5) break;
  }
  ASSERT_GE(texts.size(), 2u) << "one text per measurement";
  for (const std::string& text : texts) {
    const std::size_t second = text.find('\n') + 1;
    EXPECT_EQ(text.compare(second, 12, "Axis : $1-X;"), 0) << text.substr(0, 80);
  }
}

TEST_F(VlaSimRun, StopAtFiftyPercentAndCloseDuringARunPutEverythingBack) {
  const auto before = Eleven();
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "stop");
    SetUpX("400");
    ASSERT_EQ(Word("START_VLA"), 0) << kyrtest::ReadText(log_);
    bool cycle_started = false;
    for (int i = 0; i < 4000 && Output("PO1=") < 50; ++i) {
      ASSERT_EQ(Word("GET_VLA_STATUS"), 0) << kyrtest::ReadText(log_);
      if (!cycle_started && Output("PO2=") == 1) cycle_started = atsifCycleStart(file_) == 0;
    }
    ASSERT_EQ(Output("PO1="), 50);
    if (close) {
      ASSERT_EQ(atpnCloseFile(file_), 0);
      std::int32_t error = -1;
      file_ = atpnOpenFile(device_, "VelocityLoopAdjust", nullptr, &error);
      ASSERT_NE(file_, 0u) << error;
    } else {
      ASSERT_EQ(Word("STOP_VLA"), 0);
      ASSERT_EQ(Word("GET_VLA_STATUS"), 0);
      EXPECT_STREQ(output_, "PO1=0&PO2=5");
    }
    EXPECT_EQ(Eleven(), before);
  }
}

// A run whose excitation waits for the operator's cycle start, which
// nobody gives: the first excitation, and the next one after the NC
// interface lost the handle's program-start mark (which a reconnect
// clears; the start of an adjustment clears it too). The status says so
// (1) on every poll, STOP_VLA ends the wait at once, the next poll reports
// the run stopped, and all eleven parameters are as before.
TEST_F(VlaSimRun, AStopEndsTheWaitForTheCycleStart) {
  const auto before = Eleven();
  for (const bool later : {false, true}) {
    SCOPED_TRACE(later ? "after the mark was lost" : "first excitation");
    SetUpX("200");
    ASSERT_EQ(Word("START_VLA"), 0) << kyrtest::ReadText(log_);
    if (later) {
      bool pressed = false;
      for (int i = 0; i < 400 && !(pressed && Output("PO2=") != 1); ++i) {
        ASSERT_EQ(Word("GET_VLA_STATUS"), 0) << kyrtest::ReadText(log_);
        if (!pressed && Output("PO2=") == 1) pressed = atsifCycleStart(file_) == 0;
      }
      ASSERT_NE(Output("PO2="), 1);
      ASSERT_EQ(atsifAtsStartAdjust(file_), 0);
    }
    int waiting = 0;
    for (int i = 0; i < 400 && waiting < 3; ++i) {
      ASSERT_EQ(Word("GET_VLA_STATUS"), 0) << kyrtest::ReadText(log_);
      waiting = Output("PO2=") == 1 ? waiting + 1 : 0;
    }
    ASSERT_EQ(waiting, 3) << output_;
    ASSERT_EQ(Word("STOP_VLA"), 0);
    ASSERT_EQ(Word("GET_VLA_STATUS"), 0);
    EXPECT_STREQ(output_, "PO1=0&PO2=5");
    EXPECT_EQ(Eleven(), before);
  }
}

// The NC's own failure of a data request or of the sampling file's open
// and reads; 0 for the requests left alone.
std::int32_t Refusal(std::uint32_t request) {
  if (request == atsiftest::kReqGetData) return ncsim::kDataReadFailed;
  if (request == atsiftest::kReqSetData) return ncsim::kDataWriteRefused;
  if (request == 273) return ncsim::FileCode(0x01, ncsim::kFileNotFound);
  if (request == 274) return ncsim::FileCode(0x02, ncsim::kFileNotFound);
  return 0;
}

// Every distinct request of a whole run refused once in turn: a run that
// then fails ends with a nonzero code and leaves all eleven parameters as
// they were; one that gets through is undone.
TEST_F(VlaSimRun, EachRequestOfARunRefusedInTurn) {
  const auto before = Eleven();
  auto run = [&](const ncsim::Fault* fault) {
    atscInitPluginData();  // the gain search runs each time
    SetUpX("200");
    if (fault != nullptr) model_->AddFault(*fault);
    run_seen_.clear();
    statuses_.clear();
    std::int32_t rc = Word("START_VLA");
    if (rc == 0) rc = PollToEnd();
    if (rc == -1) Word("STOP_VLA");
    return rc;
  };
  ASSERT_EQ(run(nullptr), 0) << kyrtest::ReadText(log_);
  ASSERT_EQ(Word("UNDO_VLA_PARAMS"), 0);
  std::vector<atsiftest::Seen> requests;
  for (const auto& q : run_seen_) {
    bool known = false;
    for (const auto& r : requests)
      known = known || (r.code == q.code && r.section == q.section && r.subsection == q.subsection);
    if (!known && Refusal(q.code) != 0) requests.push_back(q);
  }
  ASSERT_GT(requests.size(), 20u);
  int failed = 0;
  for (const auto& q : requests) {
    SCOPED_TRACE(testing::Message() << "request " << q.code << " item " << q.section << "." << q.subsection);
    const ncsim::Fault fault{q.code, q.section, q.subsection, ncsim::FaultMode::kRefuseOnce, Refusal(q.code), 0};
    const std::int32_t rc = run(&fault);
    model_->ClearFaults();
    EXPECT_NE(rc, -1) << "the run neither ended nor failed: " << statuses_.back();
    if (rc != 0) {
      ++failed;
      EXPECT_EQ(Eleven(), before);
    } else {
      EXPECT_EQ(Word("UNDO_VLA_PARAMS"), 0);
      EXPECT_EQ(Eleven(), before);
    }
  }
  EXPECT_GT(failed, 0);
  std::printf("%zu requests refused in turn, %d of them failed the run\n", requests.size(), failed);
}

}  // namespace
