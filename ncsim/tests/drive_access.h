#pragma once
// The engine's road to a drive register of generation D through the NC
// items, for the tests: the word, then the command, one tick for the drive.
// Axes are those of system 1.

#include <gtest/gtest.h>

#include "ncsim/model.h"
#include "ncsim/motion.h"

namespace ncsimtest {

inline ncsim::ItemKey DriveKey(int offset, int axis) {
  return {ncsim::drive::kSection, ncsim::drive::kPartAxisRow + offset, 1, axis};
}

inline std::int64_t DriveItem(const ncsim::Model& model, int offset, int axis) {
  const auto v = model.Item(DriveKey(offset, axis));
  return v ? v->integer : -1;
}

inline void SetDrive(ncsim::Model& model, int offset, int axis, std::int64_t v) {
  model.SetItem(DriveKey(offset, axis), ncsim::ItemValue::Integer(3, v));
}

// True when the write was echoed.
inline bool WriteRegister(ncsim::Model& model, int axis, int reg, int value) {
  const std::int64_t word = (static_cast<std::int64_t>(reg) << 16) | (value & 0xFFFF);
  SetDrive(model, ncsim::drive::kWord, axis, word);
  SetDrive(model, ncsim::drive::kSecondWord, axis, 0);
  SetDrive(model, ncsim::drive::kCommand, axis, ncsim::drive::kWrite);
  model.Advance(1);
  return DriveItem(model, ncsim::drive::kEcho, axis) == word;
}

inline std::int64_t ReadRegister(ncsim::Model& model, int axis, int reg) {
  SetDrive(model, ncsim::drive::kWord, axis, static_cast<std::int64_t>(reg) << 16);
  SetDrive(model, ncsim::drive::kCommand, axis, ncsim::drive::kRead);
  model.Advance(1);
  EXPECT_EQ(DriveItem(model, ncsim::drive::kEcho, axis) >> 16, reg);
  return DriveItem(model, ncsim::drive::kEcho, axis) & 0xFFFF;
}

// Sampling engine item `item` (channel `k`) of the NC, system and axis as given.
inline void SetSampling(ncsim::Model& model, int item, std::int64_t v, int k = 0, int system = 0, int axis = 0) {
  model.SetItem({ncsim::sampling::kSection, ncsim::sampling::Subsection(item, k), system, axis},
                ncsim::ItemValue::Integer(3, v));
}

inline std::int64_t SamplingItem(const ncsim::Model& model, int item) {
  const auto v = model.Item({ncsim::sampling::kSection, ncsim::sampling::Subsection(item), 0, 0});
  return v ? v->integer : -1;
}

}  // namespace ncsimtest
