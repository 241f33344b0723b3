#pragma once
// Compound files of structured storage: a tree of storages and streams in one
// file, in the published Compound File Binary format (version 3 written,
// version 3 and 4 read).
//
// Direct mode: every change is visible at once; Commit makes the current
// state durable, and releasing the root handle commits too. A crash leaves
// the file as it was at the last commit. A file is open once at a time (a
// second open, here or in another process, gives STG_E_SHAREVIOLATION), and
// each element of an open file has at most one handle.
//
// Names are UTF-16; the overloads taking std::string_view take UTF-8.
// Nothing here throws: every operation returns a code of types.h.

#include <platform/storage/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::storage {

namespace detail {
class CompoundFile;
struct OpenElement;
}  // namespace detail

class Stream;

// Lists the children of a storage as they were when EnumElements ran.
class EnumStatStg {
 public:
  explicit EnumStatStg(std::vector<StatStg> elements);
  // S_OK with the next element, S_FALSE when none is left.
  HRESULT Next(StatStg* element);
  HRESULT Reset();

 private:
  std::vector<StatStg> elements_;
  std::size_t next_ = 0;
};

class Storage {
 public:
  Storage(std::shared_ptr<detail::CompoundFile> file, std::shared_ptr<detail::OpenElement> element,
          bool root);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  HRESULT CreateStream(const std::u16string& name, std::uint32_t mode, std::shared_ptr<Stream>* out);
  HRESULT OpenStream(const std::u16string& name, std::uint32_t mode, std::shared_ptr<Stream>* out);
  HRESULT CreateStorage(const std::u16string& name, std::uint32_t mode, std::shared_ptr<Storage>* out);
  HRESULT OpenStorage(const std::u16string& name, std::uint32_t mode, std::shared_ptr<Storage>* out);
  HRESULT DestroyElement(const std::u16string& name);
  HRESULT RenameElement(const std::u16string& oldName, const std::u16string& newName);
  HRESULT EnumElements(std::unique_ptr<EnumStatStg>* out);
  // Reads up to count bytes from the start of the child stream `name`
  // without a handle of it (also while a handle of it is open); fewer at its
  // end. STG_E_FILENOTFOUND when the storage holds no stream of that name.
  HRESULT ReadStream(std::u16string_view name, void* buffer, std::uint32_t count, std::uint32_t* read);
  // Commits the whole file (direct mode). STGC_OVERWRITE is a hint; with
  // STGC_CONSOLIDATE a file that is more than half free is compacted.
  HRESULT Commit(std::uint32_t flags);
  HRESULT Stat(StatStg* out, std::uint32_t statFlag);
  // On the root: closes the file without a commit, so that it stays as the
  // last commit left it, whatever was written since; every handle of the
  // file then answers STG_E_REVERTED. Below the root: STG_E_INVALIDFUNCTION.
  HRESULT Revert();

  HRESULT CreateStream(std::string_view name, std::uint32_t mode, std::shared_ptr<Stream>* out);
  HRESULT OpenStream(std::string_view name, std::uint32_t mode, std::shared_ptr<Stream>* out);
  HRESULT CreateStorage(std::string_view name, std::uint32_t mode, std::shared_ptr<Storage>* out);
  HRESULT OpenStorage(std::string_view name, std::uint32_t mode, std::shared_ptr<Storage>* out);
  HRESULT DestroyElement(std::string_view name);
  HRESULT RenameElement(std::string_view oldName, std::string_view newName);
  HRESULT ReadStream(std::string_view name, void* buffer, std::uint32_t count, std::uint32_t* read);

 private:
  std::shared_ptr<detail::CompoundFile> file_;
  std::shared_ptr<detail::OpenElement> element_;
  bool root_ = false;
};

class Stream {
 public:
  Stream(std::shared_ptr<detail::CompoundFile> file, std::shared_ptr<detail::OpenElement> element);
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Reads up to count bytes at the position; fewer at the end (S_OK).
  HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* read);
  // Writes at the position; writing past the end grows the stream.
  HRESULT Write(const void* data, std::uint32_t count, std::uint32_t* written);
  HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition);
  // Growing fills with zero bytes.
  HRESULT SetSize(std::uint64_t size);
  HRESULT Stat(StatStg* out, std::uint32_t statFlag);

 private:
  std::shared_ptr<detail::CompoundFile> file_;
  std::shared_ptr<detail::OpenElement> element_;
  std::uint64_t position_ = 0;
};

// Creates a compound file (read-write, share exclusive); STGM_CREATE replaces
// an existing file, without it an existing file gives STG_E_FILEALREADYEXISTS.
HRESULT StgCreateDocfile(const std::filesystem::path& path, std::uint32_t mode,
                         std::shared_ptr<Storage>* root);

// Opens a compound file: read-write needs STGM_SHARE_EXCLUSIVE; read-only
// opens share with other readers unless STGM_SHARE_EXCLUSIVE is given.
HRESULT StgOpenStorage(const std::filesystem::path& path, std::uint32_t mode,
                       std::shared_ptr<Storage>* root);

// Copies the closed compound file `source` to `target`, which must not exist
// (STG_E_FILEALREADYEXISTS): the bytes go to a temporary file in the
// target's folder, which is synced, renamed to the target and followed by a
// sync of the folder. A cut at any moment leaves no target or a complete
// one; a failure leaves neither the target nor the temporary file.
HRESULT StgCopyDocfile(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace platform::storage
