// Storage handles and the element enumerator over the engine.

#include "compound_file.h"
#include "guard.h"

#include <platform/storage/storage.h>

#include "platform/text.h"

namespace platform::storage {

namespace {

using detail::CompoundFile;
using detail::OpenElement;

// Children are opened share-exclusive, never transacted; read-write needs a
// writable parent.
HRESULT CheckChildMode(std::uint32_t mode, bool create, const OpenElement& parent) {
  // The low two bits hold the access mode: 0 read, 1 write, 2 read-write, and 3 is no mode at all.
  // The share bits must be exactly STGM_SHARE_EXCLUSIVE. So 0x12 passes (access 2, share 0x10),
  // while 0x42 (share 0x40) and 0x02 (no share bits) are refused.
  std::uint32_t access = mode & 3;
  if (access == 3 || (mode & 0x70) != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
  // Unsupported flags are refused rather than ignored, so a caller can't believe that a child is
  // transacted or deleted on release.
  if (mode & (STGM_TRANSACTED | STGM_DELETEONRELEASE | STGM_CONVERT | STGM_PRIORITY | STGM_SIMPLE))
    return STG_E_INVALIDFLAG;
  if (!create && (mode & STGM_CREATE)) return STG_E_INVALIDFLAG;
  // Creating changes the parent whatever access is asked for, so even a create with STGM_READ
  // needs a writable parent.
  bool wantsWrite = access != STGM_READ || create;
  if (wantsWrite && !parent.writable) return STG_E_ACCESSDENIED;
  return S_OK;
}

// Call with the file's mutex held, and again in every operation: a handle can outlive the closing
// of its file or the reverting of its element.
HRESULT CheckLive(const CompoundFile& file, const OpenElement& element) {
  return (file.closed() || element.reverted) ? STG_E_REVERTED : S_OK;
}

// Conversion is strict: malformed UTF-8 gives STG_E_INVALIDNAME and leaves *out unchanged. Whether
// the name is legal in a file is checked later, by the UTF-16 overloads.
HRESULT ToUtf16(std::string_view name, std::u16string* out) {
  std::optional<std::u16string> converted = platform::Utf8ToUtf16Strict(name);
  if (!converted) return STG_E_INVALIDNAME;
  *out = std::move(*converted);
  return S_OK;
}

}  // namespace

EnumStatStg::EnumStatStg(std::vector<StatStg> elements) : elements_(std::move(elements)) {}

// Hands out one element per call and S_FALSE at the end, leaving *element as it was. No file lock
// is needed because the list belongs to the enumerator.
HRESULT EnumStatStg::Next(StatStg* element) {
  if (element == nullptr) return STG_E_INVALIDPOINTER;
  if (next_ >= elements_.size()) return S_FALSE;
  return detail::Guarded([&] {
    *element = elements_[next_++];
    return S_OK;
  });
}

HRESULT EnumStatStg::Reset() {
  next_ = 0;
  return S_OK;
}

Storage::Storage(std::shared_ptr<CompoundFile> file, std::shared_ptr<OpenElement> element, bool root)
    : file_(std::move(file)), element_(std::move(element)), root_(root) {}

// The lock is a local, so it is released before file_ is destroyed; this handle may hold the last
// reference to the object that owns the mutex. A root also gets here after Revert has called
// Close(false), so Close must accept a second call.
Storage::~Storage() {
  std::lock_guard lock(file_->mutex());
  if (root_) {
    file_->Close();
  } else {
    file_->Detach(*element_);
  }
}

// Shared path of the four create and open methods. Arguments and mode are checked before locking;
// then the child is created or found, attached as an open element and wrapped in a handle. The
// handle takes over owner, which keeps the file object alive even if the parent handle goes first.
template <class Handle>
static HRESULT OpenOrCreate(CompoundFile& file, OpenElement& parent, const std::u16string& name,
                            std::uint32_t mode, bool create, std::uint8_t type, std::shared_ptr<CompoundFile> owner,
                            std::shared_ptr<Handle>* out) {
  if (out == nullptr) return STG_E_INVALIDPOINTER;
  // Must come before the lock: dropping an old handle runs its destructor, which takes the mutex
  // of its own file, possibly this one. It also means a later failure leaves *out null.
  out->reset();
  if (!detail::IsValidName(name)) return STG_E_INVALIDNAME;
  if (HRESULT hr = CheckChildMode(mode, create, parent); Failed(hr)) return hr;
  return detail::Guarded([&]() -> HRESULT {
    std::lock_guard lock(file.mutex());
    if (HRESULT hr = CheckLive(file, parent); Failed(hr)) return hr;
    std::uint32_t id = 0;
    if (create) {
      // STGM_CREATE travels on as a bool, since CreateChild has to know whether an element of that
      // name may be replaced.
      HRESULT hr = file.CreateChild(parent.id, name, type, (mode & STGM_CREATE) != 0, &id);
      if (Failed(hr)) return hr;
    } else {
      if (HRESULT hr = file.FindChild(parent.id, name, &id); Failed(hr)) return hr;
      // An element of the other kind counts as not found, so opening a storage through OpenStream
      // gives STG_E_FILENOTFOUND.
      if (file.TypeOf(id) != type) return STG_E_FILENOTFOUND;
    }
    std::shared_ptr<OpenElement> element;
    // Same rule as wantsWrite in CheckChildMode, and the two must stay in step: a child created
    // with STGM_READ is attached as writable, which is covered only because the parent was checked
    // for it.
    bool writable = (mode & 3) != STGM_READ || create;
    if (HRESULT hr = file.Attach(id, mode, writable, &element); Failed(hr)) return hr;
    // The two constructors differ, so only the branch for Handle is compiled. Children pass root =
    // false, which makes their destructor detach one element instead of closing the file.
    if constexpr (std::is_same_v<Handle, Storage>) {
      *out = std::make_shared<Storage>(std::move(owner), std::move(element), false);
    } else {
      *out = std::make_shared<Stream>(std::move(owner), std::move(element));
    }
    return S_OK;
  });
}

HRESULT Storage::CreateStream(const std::u16string& name, std::uint32_t mode, std::shared_ptr<Stream>* out) {
  return OpenOrCreate(*file_, *element_, name, mode, true, detail::kTypeStream, file_, out);
}

HRESULT Storage::OpenStream(const std::u16string& name, std::uint32_t mode, std::shared_ptr<Stream>* out) {
  return OpenOrCreate(*file_, *element_, name, mode, false, detail::kTypeStream, file_, out);
}

HRESULT Storage::CreateStorage(const std::u16string& name, std::uint32_t mode, std::shared_ptr<Storage>* out) {
  return OpenOrCreate(*file_, *element_, name, mode, true, detail::kTypeStorage, file_, out);
}

HRESULT Storage::OpenStorage(const std::u16string& name, std::uint32_t mode, std::shared_ptr<Storage>* out) {
  return OpenOrCreate(*file_, *element_, name, mode, false, detail::kTypeStorage, file_, out);
}

// Takes streams and storages alike, as no type is checked here. The right to write is that of this
// storage's handle, not of the child.
HRESULT Storage::DestroyElement(const std::u16string& name) {
  if (!detail::IsValidName(name)) return STG_E_INVALIDNAME;
  return detail::Guarded([&]() -> HRESULT {
    std::lock_guard lock(file_->mutex());
    if (HRESULT hr = CheckLive(*file_, *element_); Failed(hr)) return hr;
    if (!element_->writable) return STG_E_ACCESSDENIED;
    return file_->DestroyChild(element_->id, name);
  });
}

HRESULT Storage::RenameElement(const std::u16string& oldName, const std::u16string& newName) {
  // Both names are checked before the lock, so a bad new name is refused before the engine is
  // asked for anything.
  if (!detail::IsValidName(oldName) || !detail::IsValidName(newName)) return STG_E_INVALIDNAME;
  return detail::Guarded([&]() -> HRESULT {
    std::lock_guard lock(file_->mutex());
    if (HRESULT hr = CheckLive(*file_, *element_); Failed(hr)) return hr;
    if (!element_->writable) return STG_E_ACCESSDENIED;
    return file_->RenameChild(element_->id, oldName, newName);
  });
}

// The children are listed once, under the lock. Elements added, renamed or destroyed afterwards
// don't show in the enumerator, and Reset only rewinds the same list.
HRESULT Storage::EnumElements(std::unique_ptr<EnumStatStg>* out) {
  if (out == nullptr) return STG_E_INVALIDPOINTER;
  return detail::Guarded([&]() -> HRESULT {
    std::lock_guard lock(file_->mutex());
    if (HRESULT hr = CheckLive(*file_, *element_); Failed(hr)) return hr;
    *out = std::make_unique<EnumStatStg>(file_->ListChildren(element_->id));
    return S_OK;
  });
}

// Reads a child stream from offset 0 without attaching it, so no Stream handle is made and no
// position is kept: a second call starts at the beginning again. A null buffer is accepted only
// with count 0.
HRESULT Storage::ReadStream(std::u16string_view name, void* buffer, std::uint32_t count, std::uint32_t* read) {
  if (read != nullptr) *read = 0;
  if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
  if (!detail::IsValidName(name)) return STG_E_INVALIDNAME;
  return detail::Guarded([&]() -> HRESULT {
    std::lock_guard lock(file_->mutex());
    if (HRESULT hr = CheckLive(*file_, *element_); Failed(hr)) return hr;
    // Tests the mode of this storage's handle, as the child has none here; a write-only storage
    // can't read its children this way.
    if ((element_->mode & 3) == STGM_WRITE) return STG_E_ACCESSDENIED;
    std::uint32_t id = 0;
    if (HRESULT hr = file_->FindChild(element_->id, name, &id); Failed(hr)) return hr;
    if (file_->TypeOf(id) != detail::kTypeStream) return STG_E_FILENOTFOUND;
    std::size_t got = 0;
    if (HRESULT hr = file_->ReadStream(id, 0, buffer, count, &got); Failed(hr)) return hr;
    if (read != nullptr) *read = static_cast<std::uint32_t>(got);
    return S_OK;
  });
}

HRESULT Storage::Commit(std::uint32_t flags) {
  return detail::Guarded([&]() -> HRESULT {
    std::lock_guard lock(file_->mutex());
    if (HRESULT hr = CheckLive(*file_, *element_); Failed(hr)) return hr;
    // The call names no element, so a commit on a child storage goes to the engine for the file as
    // a whole, just as one on the root does.
    return file_->Commit(flags);
  });
}

// Only the root may revert, because this closes the whole file. Once it is closed, CheckLive
// answers STG_E_REVERTED to the root and to every other handle on it.
HRESULT Storage::Revert() {
  if (!root_) return STG_E_INVALIDFUNCTION;
  return detail::Guarded([&]() -> HRESULT {
    std::lock_guard lock(file_->mutex());
    if (HRESULT hr = CheckLive(*file_, *element_); Failed(hr)) return hr;
    return file_->Close(false);
  });
}

HRESULT Storage::Stat(StatStg* out, std::uint32_t statFlag) {
  if (out == nullptr) return STG_E_INVALIDPOINTER;
  return detail::Guarded([&]() -> HRESULT {
    std::lock_guard lock(file_->mutex());
    if (HRESULT hr = CheckLive(*file_, *element_); Failed(hr)) return hr;
    *out = file_->StatElement(element_->id, (statFlag & STATFLAG_NONAME) == 0);
    // The engine looks the element up by id; the mode belongs to the open handle and is filled in
    // afterwards.
    out->mode = element_->mode;
    return S_OK;
  });
}

// The UTF-8 overloads convert and forward, leaving all other checks to the UTF-16 ones. A name
// that fails to convert returns before *out is reset.
HRESULT Storage::CreateStream(std::string_view name, std::uint32_t mode, std::shared_ptr<Stream>* out) {
  std::u16string wide;
  if (HRESULT hr = ToUtf16(name, &wide); Failed(hr)) return hr;
  return CreateStream(wide, mode, out);
}

HRESULT Storage::OpenStream(std::string_view name, std::uint32_t mode, std::shared_ptr<Stream>* out) {
  std::u16string wide;
  if (HRESULT hr = ToUtf16(name, &wide); Failed(hr)) return hr;
  return OpenStream(wide, mode, out);
}

HRESULT Storage::CreateStorage(std::string_view name, std::uint32_t mode, std::shared_ptr<Storage>* out) {
  std::u16string wide;
  if (HRESULT hr = ToUtf16(name, &wide); Failed(hr)) return hr;
  return CreateStorage(wide, mode, out);
}

HRESULT Storage::OpenStorage(std::string_view name, std::uint32_t mode, std::shared_ptr<Storage>* out) {
  std::u16string wide;
  if (HRESULT hr = ToUtf16(name, &wide); Failed(hr)) return hr;
  return OpenStorage(wide, mode, out);
}

HRESULT Storage::DestroyElement(std::string_view name) {
  std::u16string wide;
  if (HRESULT hr = ToUtf16(name, &wide); Failed(hr)) return hr;
  return DestroyElement(wide);
}

HRESULT Storage::RenameElement(std::string_view oldName, std::string_view newName) {
  std::u16string oldWide;
  std::u16string newWide;
  // Both names are converted before anything is renamed, so a failure in either leaves the file
  // untouched.
  if (HRESULT hr = ToUtf16(oldName, &oldWide); Failed(hr)) return hr;
  if (HRESULT hr = ToUtf16(newName, &newWide); Failed(hr)) return hr;
  return RenameElement(oldWide, newWide);
}

HRESULT Storage::ReadStream(std::string_view name, void* buffer, std::uint32_t count, std::uint32_t* read) {
  // Cleared here too, because a failed conversion returns before the UTF-16 overload would do it.
  if (read != nullptr) *read = 0;
  std::u16string wide;
  if (HRESULT hr = ToUtf16(name, &wide); Failed(hr)) return hr;
  return ReadStream(std::u16string_view(wide), buffer, count, read);
}

}  // namespace platform::storage
