/*
 * Finds a file's matrices through the slot number in its handle and its measurement state through
 * the plug-in data block; a slot's stored owner decides whether its set still belongs to the
 * handle asking.
 */
#include "freq_rsps_matrices.h"

#include <memory>

#include "DevMgr/devhub32.h"
#include "DevMgr/devhub_rules.h"
#include "freq_rsps_block.h"

namespace tunecmn {
namespace {

struct Slot {
  ATS_HANDLE owner = 0;
  std::unique_ptr<FileMatrices> matrices;
};

// The engine core is called from one thread at a time.
std::array<Slot, kDvMaxFiles> g_slots;

Slot* SlotOf(ATS_HANDLE file) {
  const int slot = devhub::TokenSlot(file);
  return slot >= 0 && slot < kDvMaxFiles ? &g_slots[static_cast<std::size_t>(slot)] : nullptr;
}

}  // namespace

FileMatrices* MatricesOf(ATS_HANDLE file, bool create) {
  if (dvGetPluginData(file) == nullptr) return nullptr;
  Slot* slot = SlotOf(file);
  if (slot == nullptr) return nullptr;
  if (slot->owner != file) {
    slot->matrices.reset();
    slot->owner = 0;
  }
  // Creating replaces a set the file already has, so pointers from earlier calls dangle
  // afterwards.
  if (create) {
    slot->matrices = std::make_unique<FileMatrices>();
    slot->owner = file;
  }
  return slot->matrices.get();
}

// Works without the plug-in data block, and leaves a slot owned by another handle alone.
void DeleteMatrices(ATS_HANDLE file) {
  Slot* slot = SlotOf(file);
  if (slot == nullptr || slot->owner != file) return;
  slot->matrices.reset();
  slot->owner = 0;
}

PluginFields* FieldsOf(ATS_HANDLE file) { return static_cast<PluginFields*>(dvGetPluginData(file)); }

// The state lies directly behind the first kPluginFieldsSize bytes of the block.
MeasureState* StateOf(ATS_HANDLE file) {
  auto* block = static_cast<std::uint8_t*>(dvGetPluginData(file));
  return block == nullptr ? nullptr : reinterpret_cast<MeasureState*>(block + kPluginFieldsSize);
}

}  // namespace tunecmn
