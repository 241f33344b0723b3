#include "ncsim/modal_registrations.h"

#include "kvo/modal_cancel_text.h"
#include "ncsim/model.h"
#include "ncsim/nc_codes.h"

namespace ncsim {
namespace {

// The NC's answers to modal requests.
constexpr std::int32_t kRegistUnknownItem = Code(0x8004049d);  // no such item to register
constexpr std::int32_t kRegistBadType = Code(0x80040497);      // not given as modal data in that type
constexpr std::int32_t kNcShortOfMemory = Code(0x81008001);    // every registration slot taken
constexpr std::int32_t kCancelUnknown = Code(0x80040501);      // no such registration
// Result numbers kept for the reads of batch results.
constexpr std::size_t kMaxBatchResults = 64;
constexpr std::int32_t kMaxBatchIds = 101;

bool ModalWire(std::int32_t wire) { return (wire >= 1 && wire <= 5) || (wire >= 16 && wire <= 19); }

}  // namespace

struct ModalRegistrations::Registration {
  ItemKey key;
  std::int32_t wire;
};

ModalRegistrations::ModalRegistrations(Image image) : image_(std::move(image)) {}
ModalRegistrations::~ModalRegistrations() = default;

bool ModalRegistrations::Publish(const std::string& area_name) {
  // A new area is a new start of the NC: it keeps no registration.
  registrations_.clear();
  area_ = kvo::ModalArea::Create(area_name);
  return area_ != nullptr;
}

void ModalRegistrations::PublishOne(std::int32_t id, const Registration& r) {
  if (!area_) return;
  const auto image = image_(r.key, r.wire);
  if (image) area_->Publish(id, static_cast<std::uint32_t>(r.wire), *image);
}

std::int32_t ModalRegistrations::Register(const ItemKey& key, std::int32_t wire) {
  if (!ModalWire(wire)) return kRegistBadType;
  if (!image_(key, wire)) return kRegistUnknownItem;
  // Each id has its slot in the area: skip ids whose slot is taken.
  for (std::uint32_t tries = 0; tries < kvo::kModalSlots; ++tries) {
    const std::int32_t id = next_id_;
    next_id_ = next_id_ == 0x7fffffff ? 1 : next_id_ + 1;
    if (registrations_.count(id) != 0 || (area_ && !area_->SlotFree(id))) continue;
    const Registration r{key, wire};
    registrations_.emplace(id, r);
    PublishOne(id, r);
    return id;
  }
  return kNcShortOfMemory;
}

std::int32_t ModalRegistrations::Cancel(std::int32_t id) {
  if (id == -1) {
    registrations_.clear();
    if (area_) area_->RemoveAll();
    return 0;
  }
  if (registrations_.erase(id) == 0) return kCancelUnknown;
  if (area_) area_->Remove(id);
  return 0;
}

std::int32_t ModalRegistrations::BatchWrite(std::int32_t count, const std::string& text) {
  if (count <= 0 || count > kMaxBatchIds) return kDataBadRequest;
  const auto ids = kvo::DecodeCancelText(text, static_cast<std::size_t>(count));
  if (ids.size() != static_cast<std::size_t>(count)) return kDataBadRequest;
  std::vector<std::uint32_t> results;
  for (std::uint32_t id : ids) results.push_back(static_cast<std::uint32_t>(Cancel(static_cast<std::int32_t>(id))));
  if (batch_results_.size() >= kMaxBatchResults) batch_results_.erase(batch_results_.begin());
  const std::int32_t number = next_batch_;
  next_batch_ = next_batch_ == 0x7fffffff ? 1 : next_batch_ + 1;
  batch_results_[number] = std::move(results);
  return number;
}

std::optional<std::string> ModalRegistrations::BatchRead(std::int32_t result_number) {
  const auto it = batch_results_.find(result_number);
  if (it == batch_results_.end()) return std::nullopt;
  std::string text = kvo::EncodeCancelText(it->second);
  batch_results_.erase(it);
  return text;
}

void ModalRegistrations::Refresh() {
  for (const auto& [id, r] : registrations_) PublishOne(id, r);
}

}  // namespace ncsim
