#pragma once
// The simulated NC's modal registrations: items registered as modal data
// (request 517) get a registration id, and the NC keeps their current
// values in its modal data area (kvo/modal_area.h), where the modal data
// loader of every process reads them without a request. Cancels one by one
// (519, id -1 for all), in a loop (527), and the batch cancel by data write
// and read of section 900000000 (kvo/modal_cancel_text.h).
//
// Not thread-safe: the model calls it under its own lock.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kvo/modal_area.h"

namespace ncsim {

struct ItemKey;

// The section of the batch cancel.
inline constexpr std::int32_t kBatchCancelSection = 900000000;

class ModalRegistrations {
 public:
  // The packed answer image of an item in a wire type (as a read answers
  // it), or nothing when the item does not exist or cannot be given so.
  using Image = std::function<std::optional<std::vector<std::uint8_t>>(const ItemKey&, std::int32_t wire)>;

  explicit ModalRegistrations(Image image);
  ~ModalRegistrations();

  // Starts writing values into the area of that name, as a new start of the
  // NC: every registration made before is forgotten, by the NC and in the
  // area (whose generation changes).
  bool Publish(const std::string& area_name);

  // Request 517 → id or an NC code; 519 (id -1: all) → 0 or a code.
  std::int32_t Register(const ItemKey& key, std::int32_t wire);
  std::int32_t Cancel(std::int32_t id);

  // Batch cancel: the write of the id text gives a result number whose read
  // answers the results as text; the read forgets it.
  std::int32_t BatchWrite(std::int32_t count, const std::string& text);
  std::optional<std::string> BatchRead(std::int32_t result_number);

  // Writes the current value of every registration into the area.
  void Refresh();
  std::size_t count() const { return registrations_.size(); }

 private:
  struct Registration;
  void PublishOne(std::int32_t id, const Registration& r);

  Image image_;
  std::unique_ptr<kvo::ModalArea> area_;
  std::map<std::int32_t, Registration> registrations_;
  std::map<std::int32_t, std::vector<std::uint32_t>> batch_results_;
  std::int32_t next_id_ = 1;
  std::int32_t next_batch_ = 1;
};

}  // namespace ncsim
