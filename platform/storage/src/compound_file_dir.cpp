// The directory: lookup, creation, destruction and renaming of elements,
// the one-handle-per-element rule, and the sibling trees, rebuilt as
// balanced red-black trees for every storage whose children changed.

#include "compound_file.h"

namespace platform::storage::detail {

namespace {

// Ids up to this value name entries; the ones above are markers.
constexpr std::uint64_t kMaxEntryId = 0xFFFFFFFAu;

}  // namespace

// Looks the name up by its NameKey form, the same form CreateChild and LoadTree store. An
// over-long name is turned away before a key is made from it, and id is written only on success.
HRESULT CompoundFile::FindChild(std::uint32_t storage, std::u16string_view name, std::uint32_t* id) const {
  const auto& children = elements_[storage].children;
  if (name.size() > kMaxNameUnits) return STG_E_FILENOTFOUND;
  auto it = children.find(NameKey(name));
  if (it == children.end()) return STG_E_FILENOTFOUND;
  *id = it->second;
  return S_OK;
}

void CompoundFile::MarkEntryDirty(std::uint32_t id) {
  // The set holds positions in the directory chain, not entry ids: with four entries per sector,
  // id 9 marks position 2.
  dirDirty_.insert(id / EntriesPerSector());
  modified_ = true;
}

// Hands out a free id, or adds one directory sector, returns its first id and puts the others in
// the free set. Adding a sector resizes elements_, so references into it taken before the call may
// dangle afterwards.
HRESULT CompoundFile::AllocateEntry(std::uint32_t* id) {
  if (!freeEntries_.empty()) {
    *id = *freeEntries_.begin();
    freeEntries_.erase(freeEntries_.begin());
    return S_OK;
  }
  std::size_t base = elements_.size();
  if (base + EntriesPerSector() > kMaxEntryId) return STG_E_MEDIUMFULL;
  // The chain grows before elements_ does, so a failure here adds no entries without a sector
  // behind them.
  if (HRESULT hr = GrowChain(&dirChain_, dirChain_.size() + 1, false, false); Failed(hr)) return hr;
  elements_.resize(base + EntriesPerSector());
  for (std::size_t i = base + 1; i < elements_.size(); ++i) freeEntries_.insert(static_cast<std::uint32_t>(i));
  dirDirty_.insert(static_cast<std::uint32_t>(dirChain_.size() - 1));
  *id = static_cast<std::uint32_t>(base);
  return S_OK;
}

HRESULT CompoundFile::CreateChild(std::uint32_t storage, const std::u16string& name, std::uint8_t type,
                                  bool replace, std::uint32_t* id) {
  // DepthOf gives 0 for the root, so this is the depth the new storage would have. LoadTree
  // applies the same limit, which keeps a created tree loadable.
  if (type == kTypeStorage && DepthOf(storage) + 1 >= kMaxDepth) return STG_E_INVALIDFUNCTION;
  ShortName key = NameKey(name);
  auto existing = elements_[storage].children.find(key);
  if (existing != elements_[storage].children.end()) {
    if (!replace) return STG_E_FILEALREADYEXISTS;
    // The check covers the whole subtree and runs before anything is freed, so a refusal leaves
    // the old element as it was.
    if (SubtreeHasOpen(existing->second)) return STG_E_ACCESSDENIED;
    FreeSubtree(existing->second);
    elements_[storage].children.erase(existing);
    // Marked already here, because AllocateEntry can still fail below and the removal must reach
    // the sibling tree in that case too.
    treeDirty_.insert(storage);
  }
  std::uint32_t created = 0;
  if (HRESULT hr = AllocateEntry(&created); Failed(hr)) return hr;
  // This reference is taken after AllocateEntry, which may have moved the elements.
  Element& element = elements_[created];
  element = Element{};
  element.entry.name = ShortName(name);
  element.entry.type = type;
  // A new stream has an empty chain, and kEndOfChain is what SyncStart would store for it.
  element.entry.start = type == kTypeStream ? kEndOfChain : 0;
  element.parent = storage;
  elements_[storage].children.emplace(std::move(key), created);
  treeDirty_.insert(storage);
  MarkEntryDirty(created);
  *id = created;
  return S_OK;
}

int CompoundFile::DepthOf(std::uint32_t id) const {
  int depth = 0;
  // The count stops just past kMaxDepth, which is enough for the comparison in CreateChild and
  // bounds the walk.
  for (; id != 0 && depth <= kMaxDepth; id = elements_[id].parent) ++depth;
  return depth;
}

bool CompoundFile::IsOpen(std::uint32_t id) const {
  auto it = open_.find(id);
  // open_ does not keep handles alive, so a record whose handle has gone counts as closed.
  return it != open_.end() && !it->second.expired();
}

bool CompoundFile::SubtreeHasOpen(std::uint32_t id) const {
  std::vector<std::uint32_t> work{id};
  while (!work.empty()) {
    std::uint32_t current = work.back();
    work.pop_back();
    if (IsOpen(current)) return true;
    for (const auto& child : elements_[current].children) work.push_back(child.second);
  }
  return false;
}

void CompoundFile::RevertHandle(std::uint32_t id) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  // The handle object may outlive its element. The flag tells Detach that the record is gone, and
  // erasing the record lets the id be used again.
  if (auto handle = it->second.lock()) handle->reverted = true;
  open_.erase(it);
}

// Frees an element with everything below it: entries, sectors and mini
// sectors; open handles on them are reverted.
void CompoundFile::FreeSubtree(std::uint32_t id) {
  std::vector<std::uint32_t> work{id};
  while (!work.empty()) {
    std::uint32_t current = work.back();
    work.pop_back();
    Element& element = elements_[current];
    // The children are queued before the element is reset below, which would lose them. The chain
    // too must be released first, while entry.size still tells its kind.
    for (const auto& child : element.children) work.push_back(child.second);
    RevertHandle(current);
    if (element.entry.type == kTypeStream) ShrinkChain(&element.chain, 0, element.entry.size < kMiniCutoff);
    element = Element{};
    // The id may come back as a stream, so a pending tree rebuild must not stay attached to it.
    treeDirty_.erase(current);
    freeEntries_.insert(current);
    MarkEntryDirty(current);
  }
}

// Open handles do not block destruction, unlike replacement in CreateChild: FreeSubtree reverts
// them.
HRESULT CompoundFile::DestroyChild(std::uint32_t storage, const std::u16string& name) {
  auto& children = elements_[storage].children;
  auto it = children.find(NameKey(name));
  if (it == children.end()) return STG_E_FILENOTFOUND;
  std::uint32_t id = it->second;
  children.erase(it);
  FreeSubtree(id);
  treeDirty_.insert(storage);
  return S_OK;
}

HRESULT CompoundFile::RenameChild(std::uint32_t storage, const std::u16string& oldName,
                                  const std::u16string& newName) {
  auto& children = elements_[storage].children;
  auto it = children.find(NameKey(oldName));
  if (it == children.end()) return STG_E_FILENOTFOUND;
  ShortName key = NameKey(newName);
  // A new name with the same key as the old one is allowed, as the match found is the element
  // itself. Only another child's key is a conflict.
  if (key.view() != it->first.view() && children.count(key) != 0) return STG_E_FILEALREADYEXISTS;
  std::uint32_t id = it->second;
  if (IsOpen(id)) return STG_E_ACCESSDENIED;
  // The key decides the position in the map, so the child is taken out and put back under the new
  // key, and the sibling tree has to be rebuilt.
  children.erase(it);
  children.emplace(std::move(key), id);
  elements_[id].entry.name = ShortName(newName);
  treeDirty_.insert(storage);
  MarkEntryDirty(id);
  return S_OK;
}

StatStg CompoundFile::StatElement(std::uint32_t id, bool withName) const {
  const Entry& e = elements_[id].entry;
  StatStg stat;
  if (withName) stat.name = e.name.str();
  stat.type = e.type == kTypeStream ? STGTY_STREAM : STGTY_STORAGE;
  // The root's size field holds the length of the mini stream, so storages report 0 instead.
  stat.size = e.type == kTypeStream ? e.size : 0;
  stat.ctime = e.ctime;
  stat.mtime = e.mtime;
  stat.clsid = e.clsid;
  stat.stateBits = e.stateBits;
  return stat;
}

std::vector<StatStg> CompoundFile::ListChildren(std::uint32_t storage) const {
  std::vector<StatStg> list;
  list.reserve(elements_[storage].children.size());
  for (const auto& child : elements_[storage].children) list.push_back(StatElement(child.second, true));
  return list;
}

// Admits one live handle per element. The caller's shared pointer owns the handle, and a leftover
// record of an expired one is overwritten.
HRESULT CompoundFile::Attach(std::uint32_t id, std::uint32_t mode, bool writable,
                             std::shared_ptr<OpenElement>* out) {
  if (IsOpen(id)) return STG_E_ACCESSDENIED;
  auto element = std::make_shared<OpenElement>();
  element->id = id;
  element->mode = mode;
  element->writable = writable;
  open_[id] = element;
  *out = std::move(element);
  return S_OK;
}

void CompoundFile::Detach(const OpenElement& element) {
  // After a revert the id may already belong to another element, whose record must stay.
  if (element.reverted) return;
  auto it = open_.find(element.id);
  if (it == open_.end()) return;
  auto current = it->second.lock();
  // The lock yields nothing once the last owner is gone, and then the record is stale. A record of
  // a different live handle is left alone.
  if (!current || current.get() == &element) open_.erase(it);
}

// A balanced search tree over the sorted children, coloured red-black: every
// level but the deepest is full, so the deepest level is red and the rest black.
void CompoundFile::RebuildTree(std::uint32_t storage) {
  std::vector<std::uint32_t> sorted;
  sorted.reserve(elements_[storage].children.size());
  for (const auto& child : elements_[storage].children) sorted.push_back(child.second);
  // Five children give height 3, since 1, 2 and 4 do not exceed 5 but 8 does.
  int height = 0;
  while ((std::size_t{1} << height) <= sorted.size()) ++height;  // levels of the tree
  auto assign = [&](std::uint32_t id, std::uint32_t left, std::uint32_t right, std::uint8_t color) {
    Entry& e = elements_[id].entry;
    // An entry whose links and colour stay the same is not marked, so its directory sector need
    // not be written for it.
    if (e.left == left && e.right == right && e.color == color) return;
    e.left = left;
    e.right = right;
    e.color = color;
    MarkEntryDirty(id);
  };
  // Makes the middle child the parent of both halves and returns its id, or kNoStream for an empty
  // range. Children 0 to 4 give 2 at the top, 1 and 4 below it, and 0 and 3 as red left children
  // on the deepest level.
  auto build = [&](auto&& self, std::size_t lo, std::size_t hi, int depth) -> std::uint32_t {
    if (lo >= hi) return kNoStream;
    std::size_t mid = lo + (hi - lo) / 2;
    std::uint32_t left = self(self, lo, mid, depth + 1);
    std::uint32_t right = self(self, mid + 1, hi, depth + 1);
    // The height test keeps a lone child black, because the top of the tree must be black.
    bool red = height > 1 && depth == height - 1;
    assign(sorted[mid], left, right, red ? kRed : kBlack);
    return sorted[mid];
  };
  std::uint32_t top = build(build, 0, sorted.size(), 0);
  Entry& parent = elements_[storage].entry;
  if (parent.child != top) {
    parent.child = top;
    MarkEntryDirty(storage);
  }
}

}  // namespace platform::storage::detail
