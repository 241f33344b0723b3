// The drive register exchange of slot 37 on a ZK3 NC: a register read
// through the command and its echo, a second register in the same exchange,
// and a drive that never answers.

#include <gtest/gtest.h>

#include "atsif_test_support.h"
#include "entries.h"
#include "internal.h"
#include "ncsim/motion.h"

namespace {

namespace drv = ncsim::drive;

class DriveExchange : public atsiftest::NcFixture {
 protected:
  void SetUp() override {
    StartWith(atsiftest::SmallMachine("ZK3", "ZK3-1003K000-D0"), "ZK300");
    ASSERT_EQ(atsifNcInit(device_), 0) << kyrtest::ReadText(log_);
    clock_ = std::make_unique<atsiftest::ModelClock>(*model_);
    clock_override_ = std::make_unique<platform::ScopedClockOverride>(*clock_);
  }
  void TearDown() override {
    clock_override_.reset();
    NcFixture::TearDown();
  }
  void SetDrive(std::int32_t offset, std::int32_t system, std::int32_t axis, std::int64_t v) {
    model_->SetItem({drv::kSection, drv::kPartAxisRow + offset, system, axis}, ncsim::ItemValue::Integer(3, v));
  }

  std::unique_ptr<atsiftest::ModelClock> clock_;
  std::unique_ptr<platform::ScopedClockOverride> clock_override_;
};

TEST_F(DriveExchange, ReadsARegisterOfTheAxisItNames) {
  std::uint16_t value = 0;
  // The drive cycle register of Z2, the first axis of system 2.
  ASSERT_EQ(atsif::CallNcOpDriveDataCheck(device_, 2, 1, 4096, &value), 0);
  EXPECT_EQ(value, 1152);  // the drive cycle, 2/9 ms
  EXPECT_EQ(clock_->Slept(), std::chrono::milliseconds(50));
  std::uint16_t length = 0, bits = 0;
  ASSERT_EQ(atsif::atszk3DriveDataCheck(device_, 1, 2, atsif::kDriveRead, 4111, &length, 4109, &bits), 0);
  EXPECT_EQ(length, 16);
  EXPECT_EQ(bits, 8);
  EXPECT_NE(kyrtest::ReadText(log_).find("DataCheck:GetData=4111, ParamNam1=4111"), std::string::npos);
}

TEST_F(DriveExchange, ADriveThatNeverAnswersEndsAfter101AttemptsHandedAgainEachTime) {
  SetDrive(drv::kNoEcho, 1, 2, 1);
  // The request word cleared after the first attempt comes back with the next.
  bool first = true;
  clock_->on_sleep = [&] {
    if (std::exchange(first, false)) SetDrive(drv::kWord, 1, 2, 0);
  };
  std::uint16_t value = 7;
  EXPECT_EQ(atsif::atszk3DriveDataCheck(device_, 1, 2, atsif::kDriveRead, 4110, &value, 0, nullptr),
            kAtsifDriveTimeout);
  EXPECT_EQ(clock_->Slept(), std::chrono::milliseconds(101 * 50));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(ItemValue(drv::kSection, drv::kPartAxisRow + drv::kWord, 1, 2), 4110 << 16);
  // The table's entry reports the failure as 2.
  EXPECT_EQ(atsif::CallNcOpDriveDataCheck(device_, 1, 2, 4100, &value), kAtsifFailed);
}

}  // namespace
