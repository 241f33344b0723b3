#pragma once
// A ZK5 NC (X, Y of system 1, Z2 of system 2) that takes tuning requests,
// whose sampling cycle is its own, on a clock whose waits move the NC on;
// the sampling section's writes as the engine sent them.

#include <memory>
#include <vector>

#include "atsif/atsif.h"
#include "atsif_test_support.h"

namespace atsiftest {

inline constexpr std::int32_t kSampling = 74;
inline constexpr std::int32_t Sub(std::int32_t item) { return 10000 + 16 * item; }

class SamplingFixture : public NcFixture {
 protected:
  // The machine of the test: the small ZK5 machine unless a test needs
  // another.
  virtual ncsim::MachineDescription Description() { return atsiftest::SmallMachine("ZK5", "ZK5-2005K000-D0"); }
  void SetUp() override {
    StartWith(Description(), "ZK500W");
    ASSERT_EQ(atsifNcInit(device_), 0) << kyrtest::ReadText(log_);
    clock_ = std::make_unique<atsiftest::ModelClock>(*model_);
    use_clock_ = std::make_unique<platform::ScopedClockOverride>(*clock_);
    // The NC takes tuning requests, so its sampling cycle is its own.
    model_->SetItem(ncsim::ItemKey{74, 81, 0, 0}, ncsim::ItemValue::Integer(3, 1));
    Cycle(7);
    seen_.clear();
  }
  void TearDown() override {
    use_clock_.reset();
    NcFixture::TearDown();
  }
  void Cycle(std::int64_t exponent) {
    model_->SetItem(ncsim::ItemKey{2, 105, 0, 0}, ncsim::ItemValue::Integer(1, exponent));
  }
  // The subsections of the sampling section's writes, in their order.
  std::vector<std::int32_t> Writes() const {
    std::vector<std::int32_t> w;
    for (const auto& s : seen_)
      if (s.code == atsiftest::kReqSetData && s.section == kSampling) w.push_back(s.subsection);
    return w;
  }
  std::size_t MarkWrites() const {
    std::size_t n = 0;
    for (const auto& s : seen_) n += s.code == atsiftest::kReqSetData && s.section == 200 && s.subsection == 199;
    return n;
  }
  std::int32_t Item(std::int32_t subsection, std::int32_t system = 0, std::int32_t axis = 0) {
    return ItemValue(kSampling, subsection, system, axis);
  }

  std::unique_ptr<atsiftest::ModelClock> clock_;
  std::unique_ptr<platform::ScopedClockOverride> use_clock_;
};

}  // namespace atsiftest
