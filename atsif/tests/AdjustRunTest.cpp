// The adjustment run control against the simulated demo machine (a ZK5 with
// X, Y, Z and the spindle S1 in system 1, B in system 2): the start of an
// adjustment and of its program, the cycle start in emergency stop, the
// program selection, and the machine compensation switched off and written
// back, with the NC refusing a read or a write on the way.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "atsif/atsif_adjust.h"
#include "atsif_test_support.h"
#include "internal.h"

namespace {

using atsiftest::kReqGetData;
using atsiftest::kReqSetData;
using ncsim::ItemKey;
using ncsim::ItemValue;

constexpr std::uint32_t kReqSelectProgram = 774;
constexpr std::int32_t kRefused = static_cast<std::int32_t>(0x80040291u);

// The rows of the engine's items on the ZK families (its item catalogue).
constexpr std::int32_t kStartSection = 74, kCycleStartSub = 70, kProgramStartSub = 75, kStartAxisSub = 76,
                       kRequestSub = 73;
const ItemKey kEmergencyButton{1300, 10, 0, 0};

// The machine compensation rows: item 41 of index k at 53.(141 + k), item
// 6 of index j at 55.(105700 + 2 j) (ZK5Y 55.(100560 + j), j 0-15), items 63
// and 64 of NC axis i at 59.63 and 59.64 of axis i.
std::vector<ItemKey> CompensationKeys(bool zk5y, std::int32_t axes) {
  std::vector<ItemKey> keys;
  for (std::int32_t k = 1; k <= 28; ++k) keys.push_back({53, 141 + k, 0, 0});
  for (std::int32_t i = 1; i <= axes; ++i) {
    keys.push_back({59, 63, 0, i});
    keys.push_back({59, 64, 0, i});
  }
  for (std::int32_t j = 0; j < (zk5y ? 16 : 32); ++j) keys.push_back({55, zk5y ? 100560 + j : 105700 + 2 * j, 0, 0});
  return keys;
}

bool IsCompensation(std::int32_t section, std::int32_t subsection) {
  return (section == 53 && subsection >= 142 && subsection <= 169) ||
         (section == 55 && subsection >= 105700 && subsection <= 105762) ||
         (section == 55 && subsection >= 100560 && subsection <= 100575) ||
         (section == 59 && (subsection == 63 || subsection == 64));
}

class AdjustRun : public atsiftest::NcFixture {
 protected:
  void SetUp() override { Begin(atsiftest::Machine("zk5-demo.ini"), "ZK500W"); }

  void Begin(ncsim::MachineDescription machine, const char* type_name) {
    StartWith(std::move(machine), type_name);
    ASSERT_EQ(atsifNcInit(device_), 0) << kyrtest::ReadText(log_);
    seen_.clear();
  }

  void Target(std::int32_t system, std::int32_t axis) {
    ASSERT_EQ(atsifSetTargetSysAx(device_, &system, &axis), 0);
    seen_.clear();
  }

  // The writes to a row of the start section, with the system they name.
  std::vector<atsiftest::Seen> Writes(std::int32_t section, std::int32_t subsection) const {
    std::vector<atsiftest::Seen> w;
    for (const auto& s : seen_)
      if (s.code == kReqSetData && s.section == section && s.subsection == subsection) w.push_back(s);
    return w;
  }
  static std::int32_t SystemOf(const atsiftest::Seen& s) { return static_cast<std::int32_t>((s.address >> 8) & 0xFF); }

  // The compensation requests of a kind, by subsection.
  std::vector<std::int32_t> Compensation(std::uint32_t code, std::int32_t section = -1) const {
    std::vector<std::int32_t> subsections;
    for (const auto& s : seen_)
      if (s.code == code && IsCompensation(s.section, s.subsection) && (section < 0 || s.section == section))
        subsections.push_back(s.subsection);
    return subsections;
  }
  std::vector<std::int64_t> Values(const std::vector<ItemKey>& keys) const {
    std::vector<std::int64_t> values;
    for (const auto& key : keys) {
      const auto v = model_->Item(key);
      values.push_back(v ? v->integer : -99999);
    }
    return values;
  }
  const atsif::MachineCompSave& Save() const { return atsif::DataOf(device_)->stMachineComp; }

  void RefuseWrites(std::int32_t section, std::int32_t subsection) {
    model_->AddFault(ncsim::Fault{kReqSetData, section, subsection, ncsim::FaultMode::kRefuseAlways, kRefused, 0});
  }

  const std::vector<ItemKey> keys_ = CompensationKeys(false, 4);
};

TEST_F(AdjustRun, NullArguments) {
  std::int32_t started = -1;
  EXPECT_EQ(atsifNcProgramStart(device_, nullptr), kAtsifNull);
  EXPECT_EQ(atsifSelectExecPrg(device_, 1, nullptr), kAtsifNull);
  EXPECT_EQ(atsifSelectExecPrgEx(device_, 1, 0, 0, nullptr), kAtsifNull);
  EXPECT_NE(atsifAtsStartAdjust(0), kAtsifOk);
  EXPECT_NE(atsifNcProgramStart(0, &started), kAtsifOk);
  EXPECT_NE(atsifCycleStart(0), kAtsifOk);
  EXPECT_NE(atsifSetMachineCompSts(0, 0), kAtsifOk);
  EXPECT_EQ(started, -1);
  EXPECT_TRUE(Writes(kStartSection, kCycleStartSub).empty());
}

// The first program start of an adjustment leaves the cycle start to the
// caller; every further one requests it.
TEST_F(AdjustRun, TheSecondProgramStartRequestsTheCycleStart) {
  ASSERT_EQ(atsifSelectExecPrg(device_, 1, "NCPRG/O1000"), 0);
  Target(1, 2);
  ASSERT_EQ(atsifAtsStartAdjust(device_), 0);
  std::int32_t started = -1;
  ASSERT_EQ(atsifNcProgramStart(device_, &started), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(Writes(kStartSection, kCycleStartSub).empty());
  ASSERT_EQ(Writes(kStartSection, kRequestSub).size(), 1u);
  EXPECT_EQ(SystemOf(Writes(kStartSection, kRequestSub)[0]), 1);
  EXPECT_EQ(Writes(kStartSection, kRequestSub)[0].value, 0);
  ASSERT_EQ(Writes(kStartSection, kProgramStartSub).size(), 1u);
  EXPECT_EQ(SystemOf(Writes(kStartSection, kProgramStartSub)[0]), 1);
  EXPECT_EQ(Writes(kStartSection, kProgramStartSub)[0].value, 0);
  ASSERT_EQ(Writes(kStartSection, kStartAxisSub).size(), 1u);
  EXPECT_EQ(SystemOf(Writes(kStartSection, kStartAxisSub)[0]), 0);
  EXPECT_EQ(Writes(kStartSection, kStartAxisSub)[0].value, 2) << "the target Y as all-serial axis";
  EXPECT_EQ(ItemValue(1300, 2, 1, 0), 0) << "no program runs yet";

  seen_.clear();
  started = -1;
  ASSERT_EQ(atsifNcProgramStart(device_, &started), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(started, 0);
  ASSERT_EQ(Writes(kStartSection, kCycleStartSub).size(), 1u);
  EXPECT_EQ(Writes(kStartSection, kCycleStartSub)[0].value, 0);
  EXPECT_EQ(Writes(kStartSection, kProgramStartSub).size(), 1u);
  EXPECT_EQ(ItemValue(1300, 2, 1, 0), 1) << "the selected program runs in system 1";

  // A new adjustment starts with the caller's cycle start again.
  ASSERT_EQ(atsifAtsStartAdjust(device_), 0);
  seen_.clear();
  ASSERT_EQ(atsifNcProgramStart(device_, &started), 0);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(Writes(kStartSection, kCycleStartSub).empty());
}

// The programs of the PLC-axis and spindle systems start in system 1.
TEST_F(AdjustRun, AnExtraSystemsStartWordsAreSystem1s) {
  // B of system 2 is all-serial axis 4, the spindle S1 (system 4) 5.
  for (const std::int32_t system : {2, 4}) {
    SCOPED_TRACE(system);
    Target(system, 1);
    ASSERT_EQ(atsifAtsStartAdjust(device_), 0);
    std::int32_t started = -1;
    ASSERT_EQ(atsifNcProgramStart(device_, &started), 0) << kyrtest::ReadText(log_);
    ASSERT_EQ(Writes(kStartSection, kProgramStartSub).size(), 1u);
    EXPECT_EQ(SystemOf(Writes(kStartSection, kProgramStartSub)[0]), system == 2 ? 2 : 1);
    ASSERT_EQ(Writes(kStartSection, kStartAxisSub).size(), 1u);
    EXPECT_EQ(Writes(kStartSection, kStartAxisSub)[0].value, system == 2 ? 4 : 5);
    ASSERT_EQ(Writes(kStartSection, kRequestSub).size(), 1u);
    EXPECT_EQ(SystemOf(Writes(kStartSection, kRequestSub)[0]), system == 2 ? 2 : 1);
  }
}

TEST_F(AdjustRun, TheCycleStartInEmergencyStopAnswers3AfterItsRequest) {
  Target(2, 1);
  EXPECT_EQ(atsifCycleStart(device_), 0);
  EXPECT_EQ(Writes(kStartSection, kCycleStartSub).size(), 1u);
  model_->SetItem(kEmergencyButton, ItemValue::Integer(3, 1));
  model_->Advance(8);
  seen_.clear();
  const auto checks = ErrorCheckLines().size();
  EXPECT_EQ(atsifCycleStart(device_), kAtsifEmergencyStop);
  ASSERT_EQ(Writes(kStartSection, kCycleStartSub).size(), 1u);
  EXPECT_EQ(Writes(kStartSection, kCycleStartSub)[0].value, 0);
  EXPECT_GT(ErrorCheckLines().size(), checks);
  // The run state asked is the target's, system 2 (item 4 at 35.10).
  bool asked = false;
  for (const auto& s : seen_)
    if (s.code == kReqGetData && s.section == 35 && s.subsection == 10) asked = SystemOf(s) == 2;
  EXPECT_TRUE(asked);
  // A program start of a running adjustment passes the cycle start's 3 on.
  ASSERT_EQ(atsifAtsStartAdjust(device_), 0);
  std::int32_t started = -1;
  ASSERT_EQ(atsifNcProgramStart(device_, &started), 0);
  EXPECT_EQ(atsifNcProgramStart(device_, &started), kAtsifEmergencyStop);
  EXPECT_EQ(started, 0);
  model_->SetItem(kEmergencyButton, ItemValue::Integer(3, 0));
  model_->Advance(8);
  EXPECT_EQ(atsifCycleStart(device_), 0);
}

TEST_F(AdjustRun, ProgramSelection) {
  const std::string log_line = "NcLoadProgram -> NCPRG/O1000";
  ASSERT_EQ(atsifSelectExecPrg(device_, 0, "NCPRG/O1000"), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(model_->SelectedProgram(0), "M01:\\PRG\\USER\\O1000");
  EXPECT_NE(kyrtest::ReadText(log_).find(log_line), std::string::npos);
  ASSERT_EQ(atsifSelectExecPrgEx(device_, 2, 0, 0, "NCPRG/O2000"), 0);
  EXPECT_EQ(model_->SelectedProgram(2), "M01:\\PRG\\USER\\O2000");
  EXPECT_NE(kyrtest::ReadText(log_).find("NcLoadProgram -> NCPRG/O2000"), std::string::npos);
  // System count (4) + 1 and below 0 are refused before the NC is asked.
  seen_.clear();
  for (const std::int32_t system : {5, -1}) {
    EXPECT_EQ(atsifSelectExecPrg(device_, system, "NCPRG/O1000"), kAtsifBadSysAx) << system;
    EXPECT_EQ(atsifSelectExecPrgEx(device_, system, 1, 2, "NCPRG/O1000"), kAtsifBadSysAx) << system;
  }
  EXPECT_EQ(Count(kReqSelectProgram), 0u);
  // A program the NC lacks: 2, or the slot's code; no log line.
  EXPECT_EQ(atsifSelectExecPrg(device_, 1, "NCPRG/O4711"), kAtsifFailed);
  EXPECT_EQ(atsifSelectExecPrgEx(device_, 1, 0, 0, "NCPRG/O4711"), kAtsifFailed);
  EXPECT_EQ(kyrtest::ReadText(log_).find("NcLoadProgram -> NCPRG/O4711"), std::string::npos);
  // 639 characters at most: a longer name would reach the NC cut short.
  seen_.clear();
  const std::string too_long = "NCPRG/" + std::string(634, 'A');
  ASSERT_EQ(too_long.size(), 640u);
  EXPECT_EQ(atsifSelectExecPrg(device_, 1, too_long.c_str()), kAtsifNull);
  EXPECT_EQ(Count(kReqSelectProgram), 0u);
}

TEST_F(AdjustRun, TheCompensationIsSwitchedOffAndWrittenBack) {
  const auto before = Values(keys_);
  EXPECT_EQ(before[0], 12) << "the demo machine has compensation values";
  ASSERT_EQ(atsifSetMachineCompSts(device_, 0), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(Save().bKept, 1);
  EXPECT_EQ(Save().nItem41Count, 28);
  EXPECT_EQ(Save().nItem6Count, 32);
  EXPECT_EQ(Values(keys_), std::vector<std::int64_t>(keys_.size(), 0));
  EXPECT_EQ(Compensation(kReqSetData).size(), keys_.size());
  seen_.clear();
  ASSERT_EQ(atsifSetMachineCompSts(device_, 1), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(Values(keys_), before);
  EXPECT_EQ(Compensation(kReqSetData).size(), keys_.size());
  EXPECT_EQ(Compensation(kReqGetData).size(), 0u) << "the kept values are written, nothing read";
  EXPECT_EQ(Save().bKept, 0);
  EXPECT_EQ(Save().nItem41Count, 0);
  EXPECT_EQ(Save().nItem6Count, 0);
}

TEST_F(AdjustRun, WithoutValuesKeptOrAnotherStatusNothingIsWritten) {
  for (const std::int32_t status : {1, 2, -1}) {
    SCOPED_TRACE(status);
    seen_.clear();
    EXPECT_EQ(atsifSetMachineCompSts(device_, status), 0);
    EXPECT_TRUE(Compensation(kReqSetData).empty());
    EXPECT_TRUE(Compensation(kReqGetData).empty());
  }
  ASSERT_EQ(atsifSetMachineCompSts(device_, 0), 0);
  seen_.clear();
  EXPECT_EQ(atsifSetMachineCompSts(device_, 2), 0);
  EXPECT_TRUE(Compensation(kReqSetData).empty());
  EXPECT_EQ(Save().bKept, 1);
}

// Mended: a second switch-off read the zeros the first wrote and kept them
// in place of the machine's values, which a restore then could not bring
// back. It leaves the kept values alone.
TEST_F(AdjustRun, ASecondSwitchOffKeepsTheMachinesValues) {
  const auto before = Values(keys_);
  ASSERT_EQ(atsifSetMachineCompSts(device_, 0), 0);
  seen_.clear();
  EXPECT_EQ(atsifSetMachineCompSts(device_, 0), 0);
  EXPECT_TRUE(Compensation(kReqGetData).empty());
  EXPECT_TRUE(Compensation(kReqSetData).empty());
  ASSERT_EQ(atsifSetMachineCompSts(device_, 1), 0);
  EXPECT_EQ(Values(keys_), before);
}

// Mended: a data call repaired by a reconnect clears the handle's data,
// which held the kept values; during the switch-off (a read refused once
// in the middle) or between the switch-off and the switch-on (any call),
// the machine then stayed with its compensation off. The kept values
// survive the reconnect.
TEST_F(AdjustRun, AReconnectKeepsTheSwitchedOffValues) {
  const auto before = Values(keys_);
  model_->AddFault(ncsim::Fault{kReqGetData, 59, 63, ncsim::FaultMode::kRefuseOnce, kRefused, 0});
  ASSERT_EQ(atsifSetMachineCompSts(device_, 0), 0) << kyrtest::ReadText(log_);
  model_->ClearFaults();
  EXPECT_EQ(Values(keys_), std::vector<std::int64_t>(keys_.size(), 0));
  model_->AddFault(ncsim::Fault{kReqGetData, -1, -1, ncsim::FaultMode::kRefuseOnce, kRefused, 0});
  std::int32_t ready = 0;
  EXPECT_EQ(atsifGetNcInfo(device_, 0, 5, &ready, kAtsifOutLong), 0);
  model_->ClearFaults();
  EXPECT_EQ(Save().bKept, 1);
  ASSERT_EQ(atsifSetMachineCompSts(device_, 1), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(Values(keys_), before);
}

// The first item-41 read the NC refuses ends the list: indexes 1-4 are kept,
// switched off and written back, 5 and after stay as they are.
TEST_F(AdjustRun, AnItem41ReadRefusedAtIndex5KeepsFourValues) {
  const auto before = Values(keys_);
  model_->AddFault(ncsim::Fault{kReqGetData, 53, 146, ncsim::FaultMode::kRefuseAlways, kRefused, 0});
  ASSERT_EQ(atsifSetMachineCompSts(device_, 0), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(Save().nItem41Count, 4);
  EXPECT_EQ(Save().nItem6Count, 32);
  EXPECT_EQ(Compensation(kReqSetData, 53), (std::vector<std::int32_t>{142, 143, 144, 145}));
  EXPECT_EQ(ItemValue(53, 145, 0, 0), 0);
  EXPECT_EQ(ItemValue(53, 146, 0, 0), 18);
  EXPECT_EQ(ItemValue(53, 147, 0, 0), -3);
  EXPECT_EQ(ItemValue(59, 63, 0, 4), 0);
  seen_.clear();
  ASSERT_EQ(atsifSetMachineCompSts(device_, 1), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(Compensation(kReqSetData, 53), (std::vector<std::int32_t>{142, 143, 144, 145}));
  EXPECT_EQ(Values(keys_), before);
}

// Mended: a switch-off the NC refused part-way left what it had switched off
// switched off and kept nothing to restore it with. It writes that back
// before it answers 2.
TEST_F(AdjustRun, ASwitchOffRefusedPartWayWritesBackWhatItSwitchedOff) {
  const auto before = Values(keys_);
  RefuseWrites(59, 64);
  EXPECT_EQ(atsifSetMachineCompSts(device_, 0), kAtsifFailed);
  EXPECT_EQ(Values(keys_), before);
  EXPECT_EQ(Save().bKept, 0);
  // 28 item-41 values and item 63 of axis 1 switched off and back on.
  std::vector<std::int32_t> writes = Compensation(kReqSetData, 53);
  EXPECT_EQ(writes.size(), 56u);
  model_->ClearFaults();
  seen_.clear();
  EXPECT_EQ(atsifSetMachineCompSts(device_, 1), 0);
  EXPECT_TRUE(Compensation(kReqSetData).empty());
}

// When the write-back is refused too, the values and the kept flag stay for
// status 1.
TEST_F(AdjustRun, AWriteBackRefusedKeepsTheValuesForStatus1) {
  const auto before = Values(keys_);
  // The NC refuses item 64 and, from the first refusal on, item 41 of index 1.
  ncwire::SetInProcessHandler([this](std::span<const std::uint8_t> frame) {
    if (auto q = ncwire::DecodeRequest(frame); q && q->code == kReqSetData && q->record.size() >= 12 &&
                                               Word(q->record, 4) == 59 && Word(q->record, 8) == 64)
      RefuseWrites(53, 142);
    return model_->HandleFrame(frame);
  });
  RefuseWrites(59, 64);
  EXPECT_EQ(atsifSetMachineCompSts(device_, 0), kAtsifFailed);
  EXPECT_EQ(Save().bKept, 1);
  EXPECT_EQ(Save().nItem41Count, 28);
  EXPECT_EQ(ItemValue(53, 142, 0, 0), 0) << "still switched off";
  EXPECT_EQ(ItemValue(53, 143, 0, 0), -7) << "written back";
  EXPECT_EQ(ItemValue(59, 63, 0, 1), 4) << "written back";
  // Status 0 again leaves the kept values; status 1 restores once the NC takes it.
  EXPECT_EQ(atsifSetMachineCompSts(device_, 0), kAtsifOk);
  EXPECT_EQ(atsifSetMachineCompSts(device_, 1), kAtsifFailed);
  EXPECT_EQ(Save().bKept, 1);
  model_->ClearFaults();
  ncwire::SetInProcessHandler([this](std::span<const std::uint8_t> frame) { return model_->HandleFrame(frame); });
  EXPECT_EQ(atsifSetMachineCompSts(device_, 1), kAtsifOk);
  EXPECT_EQ(Values(keys_), before);
  EXPECT_EQ(Save().bKept, 0);
}

// A restore the NC refuses answers 2 and keeps the values for another try.
TEST_F(AdjustRun, ARefusedRestoreKeepsTheValues) {
  const auto before = Values(keys_);
  ASSERT_EQ(atsifSetMachineCompSts(device_, 0), 0);
  RefuseWrites(55, 105704);
  EXPECT_EQ(atsifSetMachineCompSts(device_, 1), kAtsifFailed);
  EXPECT_EQ(Save().bKept, 1);
  model_->ClearFaults();
  EXPECT_EQ(atsifSetMachineCompSts(device_, 1), kAtsifOk);
  EXPECT_EQ(Values(keys_), before);
}

// Mended: the save area holds 32 NC axes; an NC with more is refused before
// anything is read or written.
TEST_F(AdjustRun, MoreThan32NcAxesAreRefused) {
  const auto before = Values(keys_);
  model_->SetItem(ItemKey{2, 2, 0, 0}, ItemValue::Integer(3, 33));
  seen_.clear();
  const auto checks = ErrorCheckLines().size();
  EXPECT_EQ(atsifSetMachineCompSts(device_, 0), kAtsifFailed);
  EXPECT_TRUE(Compensation(kReqGetData).empty());
  EXPECT_TRUE(Compensation(kReqSetData).empty());
  EXPECT_GT(ErrorCheckLines().size(), checks);
  EXPECT_EQ(Save().bKept, 0);
  EXPECT_EQ(Values(keys_), before);
  model_->SetItem(ItemKey{2, 2, 0, 0}, ItemValue::Integer(3, 32));
  EXPECT_EQ(atsifSetMachineCompSts(device_, 0), kAtsifFailed) << "axes 5-32 have no item 63";
  model_->SetItem(ItemKey{2, 2, 0, 0}, ItemValue::Integer(3, 4));
  EXPECT_EQ(atsifSetMachineCompSts(device_, 0), kAtsifOk);
  EXPECT_EQ(atsifSetMachineCompSts(device_, 1), kAtsifOk);
  EXPECT_EQ(Values(keys_), before);
}

// A ZK5Y (X, Y of system 1, Z2 of system 2) with a few compensation values.
class AdjustRunZk5y : public AdjustRun {
 protected:
  void SetUp() override {
    Begin(atsiftest::SmallMachine("ZK5Y", "ZK5Y-2061K000-D0",
                                  "55.100560=int32:31\n55.100575=int32:-8\n53.150=int16:3\n59.64@0.3=int16:7\n"),
          "ZK5VY");
  }
};

// ZK5Y keeps item 6 as its item 248 of 16 indexes one subsection apart.
TEST_F(AdjustRunZk5y, Item6IsItsItem248) {
  const auto keys = CompensationKeys(true, 3);
  const auto before = Values(keys);
  ASSERT_EQ(atsifSetMachineCompSts(device_, 0), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(Save().nItem6Count, 32) << "indexes 16-31 have no offset";
  EXPECT_EQ(Values(keys), std::vector<std::int64_t>(keys.size(), 0));
  std::vector<std::int32_t> item6;
  for (const std::int32_t s : Compensation(kReqSetData, 55)) item6.push_back(s);
  ASSERT_EQ(item6.size(), 16u);
  EXPECT_EQ(item6.front(), 100560);
  EXPECT_EQ(item6.back(), 100575);
  ASSERT_EQ(atsifSetMachineCompSts(device_, 1), 0);
  EXPECT_EQ(Values(keys), before);
  EXPECT_EQ(before.back(), -8);
}

}  // namespace
