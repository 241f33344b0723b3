// Feeds a file image to the compound-file engine opened for writing: the
// tree is walked and read, then changed the ways a project save changes it
// (streams added, resized across the mini-stream cutoff both ways, written
// into, renamed and destroyed, a storage added, commits with and without
// consolidation), and the file reopened. What was written and committed
// without an error must read back. A crash or a wrong read-back here becomes
// a case of platform/storage/tests/CraftedFileTest.cpp.

#include "storage_walk.h"

#include <cstdlib>
#include <string>

using namespace fuzzstorage;

namespace {

// Every call must succeed for the read-back check to apply; the first
// failure (a full medium, a handle already open) just ends the changes.
struct Changes {
  bool ok = true;
  bool Do(HRESULT hr) {
    ok = ok && hr == S_OK;
    return ok;
  }
};

std::string Bytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((seed + i * 131) >> 3);
  return bytes;
}

bool ReadBack(Storage& storage, const std::u16string& name, const std::string& expected) {
  std::shared_ptr<Stream> stream;
  if (storage.OpenStream(name, kRead, &stream) != S_OK) return false;
  StatStg stat;
  if (stream->Stat(&stat, STATFLAG_NONAME) != S_OK || stat.size != expected.size()) return false;
  std::string bytes(expected.size() + 1, '\0');
  std::uint32_t got = 0;
  if (stream->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &got) != S_OK) return false;
  bytes.resize(got);
  return bytes == expected;
}

bool Put(Changes* changes, Storage& storage, const std::u16string& name, const std::string& bytes) {
  std::shared_ptr<Stream> stream;
  if (!changes->Do(storage.CreateStream(name, kReadWrite | STGM_CREATE, &stream))) return false;
  std::uint32_t written = 0;
  return changes->Do(stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputFile file(data, size);
  if (!file.path()) return 0;
  // Sizes vary with the input, so that the changes meet the file in different places.
  const std::uint32_t seed = size > 0 ? data[size - 1] | (static_cast<std::uint32_t>(data[size / 2]) << 8) : 0;
  const std::string small = Bytes(1 + seed % 700, seed);
  const std::string large = Bytes(4096 + seed % 9000, seed + 1);
  Changes changes;
  std::u16string first;  // the first stream of the root, changed in place
  std::string firstBytes;
  {
    std::shared_ptr<Storage> root;
    if (StgOpenStorage(*file.path(), kReadWrite, &root) != S_OK) return 0;
    Walk(*root);
    std::unique_ptr<EnumStatStg> elements;
    std::vector<StatStg> children;
    if (root->EnumElements(&elements) == S_OK) {
      for (StatStg stat; elements->Next(&stat) == S_OK;) children.push_back(stat);
    }
    Put(&changes, *root, u"fuzz small", small) && Put(&changes, *root, u"fuzz large", large) &&
        changes.Do(root->Commit(STGC_DEFAULT));
    for (const StatStg& child : children) {
      if (!changes.ok) break;
      if (child.type == STGTY_STREAM && first.empty() && child.name != u"fuzz small" && child.name != u"fuzz large") {
        // Across the cutoff and back, with a write in the middle.
        first = child.name;
        std::shared_ptr<Stream> stream;
        if (!changes.Do(root->OpenStream(child.name, kReadWrite, &stream))) break;
        firstBytes = Bytes(static_cast<std::size_t>(child.size % 5000), seed + 2);
        std::uint32_t written = 0;
        std::uint64_t at = 0;
        changes.Do(stream->SetSize(child.size + 5000)) && changes.Do(stream->SetSize(0)) &&
            changes.Do(stream->Write(large.data(), static_cast<std::uint32_t>(large.size()), &written)) &&
            changes.Do(stream->SetSize(firstBytes.size())) && changes.Do(stream->Seek(0, STREAM_SEEK_SET, &at)) &&
            changes.Do(stream->Write(firstBytes.data(), static_cast<std::uint32_t>(firstBytes.size()), &written));
        continue;
      }
      if (child.name == first || child.name == u"fuzz small" || child.name == u"fuzz large") continue;
      // Every other element is renamed or destroyed in turn.
      if ((seed + child.name.size()) % 2 == 0) {
        changes.Do(root->DestroyElement(child.name));
      } else {
        std::u16string renamed = child.name.substr(0, 25) + u" (fz)";
        HRESULT hr = root->RenameElement(child.name, renamed);
        if (hr != STG_E_FILEALREADYEXISTS) changes.Do(hr);
      }
    }
    if (changes.ok) {
      std::shared_ptr<Storage> store;
      changes.Do(root->CreateStorage(u"fuzz store", kReadWrite | STGM_CREATE, &store)) &&
          Put(&changes, *store, u"inside", small) && changes.Do(root->DestroyElement(u"fuzz small")) &&
          Put(&changes, *root, u"fuzz small", large.substr(0, 100)) && changes.Do(root->Commit(STGC_CONSOLIDATE));
    }
    if (changes.ok) changes.Do(root->Commit(STGC_DEFAULT));
  }
  std::shared_ptr<Storage> root;
  HRESULT reopened = StgOpenStorage(*file.path(), kRead, &root);
  if (!changes.ok) {
    if (reopened == S_OK) Walk(*root);
    return 0;
  }
  // Everything above succeeded: the file must hold it.
  if (reopened != S_OK) std::abort();
  Walk(*root);
  std::shared_ptr<Storage> store;
  if (!ReadBack(*root, u"fuzz small", large.substr(0, 100)) || !ReadBack(*root, u"fuzz large", large) ||
      root->OpenStorage(u"fuzz store", kRead, &store) != S_OK || !ReadBack(*store, u"inside", small) ||
      (!first.empty() && !ReadBack(*root, first, firstBytes)))
    std::abort();
  return 0;
}
