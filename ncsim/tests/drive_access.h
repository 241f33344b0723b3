#pragma once
// The engine's road to a drive register of generation D through the NC
// items, for the tests: the word, then the command, one tick for the drive.

#include <gtest/gtest.h>

#include "ncsim/model.h"
#include "ncsim/motion.h"

namespace ncsimtest {

inline std::int64_t DriveItem(const ncsim::Model& model, int item, int serial) {
  const auto v = model.Item({ncsim::drive::kSection, item, 0, serial});
  return v ? v->integer : -1;
}

inline void SetDrive(ncsim::Model& model, int item, int serial, std::int64_t v) {
  model.SetItem({ncsim::drive::kSection, item, 0, serial}, ncsim::ItemValue::Integer(3, v));
}

// True when the write was echoed.
inline bool WriteRegister(ncsim::Model& model, int serial, int reg, int value) {
  const std::int64_t word = (static_cast<std::int64_t>(reg) << 16) | (value & 0xFFFF);
  SetDrive(model, ncsim::drive::kWord, serial, word);
  SetDrive(model, 83, serial, 0);
  SetDrive(model, ncsim::drive::kCommand, serial, ncsim::drive::kWrite);
  model.Advance(1);
  return DriveItem(model, ncsim::drive::kEcho, serial) == word;
}

inline std::int64_t ReadRegister(ncsim::Model& model, int serial, int reg) {
  SetDrive(model, ncsim::drive::kWord, serial, static_cast<std::int64_t>(reg) << 16);
  SetDrive(model, ncsim::drive::kCommand, serial, ncsim::drive::kRead);
  model.Advance(1);
  EXPECT_EQ(DriveItem(model, ncsim::drive::kEcho, serial) >> 16, reg);
  return DriveItem(model, ncsim::drive::kValue, serial);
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
