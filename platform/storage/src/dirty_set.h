#pragma once
// Indexes of sectors changed since the last commit: O(1) insert, listed in
// the order they were first changed.

#include <cstdint>
#include <vector>

namespace platform::storage::detail {

class DirtySet {
 public:
  void insert(std::uint32_t index) {
    if (index >= flags_.size()) flags_.resize(static_cast<std::size_t>(index) + 1 + index / 2, false);
    if (flags_[index]) return;
    flags_[index] = true;
    items_.push_back(index);
  }
  void clear() {
    for (std::uint32_t index : items_) flags_[index] = false;
    items_.clear();
  }
  bool empty() const { return items_.empty(); }
  std::vector<std::uint32_t>::const_iterator begin() const { return items_.begin(); }
  std::vector<std::uint32_t>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<bool> flags_;
  std::vector<std::uint32_t> items_;
};

}  // namespace platform::storage::detail
