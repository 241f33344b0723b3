/*
 * Turns an element tree into a map and back into streams, so that tests can compare whole files at
 * once. ReadTreeFile opens a file and passes its root to ReadTree, which walks down through
 * ReadBelow and loads each stream with GetStream. PutStream goes the other way, one stream at a
 * time, and leaves the commit to the caller. SameTree then reports how two such maps differ.
 */
#include "tree_snapshot.h"

#include "platform/text.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace storagetest {

using namespace platform::storage;

namespace {

// Recurses once per nested storage and stops at the first error, leaving in the tree what was read
// so far. The slash after a storage's path keeps even an empty storage visible in the map.
HRESULT ReadBelow(Storage& storage, const std::string& prefix, Tree* tree) {
  std::unique_ptr<EnumStatStg> elements;
  if (HRESULT hr = storage.EnumElements(&elements); Failed(hr)) return hr;
  StatStg stat;
  while (elements->Next(&stat) == S_OK) {
    std::string path = prefix + platform::Utf16ToUtf8(stat.name);
    if (stat.type == STGTY_STORAGE) {
      std::shared_ptr<Storage> child;
      if (HRESULT hr = storage.OpenStorage(stat.name, kRead, &child); Failed(hr)) return hr;
      (*tree)[path + "/"] = "";
      if (HRESULT hr = ReadBelow(*child, path + "/", tree); Failed(hr)) return hr;
      continue;
    }
    std::string bytes;
    if (HRESULT hr = GetStream(storage, platform::Utf16ToUtf8(stat.name), &bytes); Failed(hr)) return hr;
    // Checks the size listed by the parent against the size the opened stream gave.
    if (bytes.size() != stat.size) return STG_E_DOCFILECORRUPT;
    (*tree)[path] = bytes;
  }
  return S_OK;
}

}  // namespace

HRESULT ReadTree(Storage& root, Tree* tree) {
  tree->clear();
  return ReadBelow(root, "", tree);
}

HRESULT ReadTreeFile(const std::filesystem::path& file, Tree* tree) {
  std::shared_ptr<Storage> root;
  if (HRESULT hr = StgOpenStorage(file, kRead, &root); Failed(hr)) return hr;
  return ReadTree(*root, tree);
}

// Takes the name of a direct child; only PutStream splits paths.
HRESULT GetStream(Storage& storage, std::string_view name, std::string* bytes) {
  std::shared_ptr<Stream> stream;
  if (HRESULT hr = storage.OpenStream(name, kRead, &stream); Failed(hr)) return hr;
  StatStg stat;
  if (HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME); Failed(hr)) return hr;
  bytes->assign(stat.size, '\0');
  std::uint32_t got = 0;
  if (HRESULT hr = stream->Read(bytes->data(), static_cast<std::uint32_t>(bytes->size()), &got); Failed(hr)) return hr;
  // After a short read the string keeps its full length, so the result has to be checked before
  // the bytes are used.
  return got == bytes->size() ? S_OK : STG_E_READFAULT;
}

HRESULT PutStream(Storage& root, const std::string& path, const std::string& bytes) {
  std::shared_ptr<Storage> keep;
  Storage* storage = &root;
  std::size_t begin = 0;
  // For Project/Data/Curve the slashes at 7 and 12 give Project and Data; begin ends at 13, which
  // leaves Curve as the stream's name.
  for (std::size_t slash; (slash = path.find('/', begin)) != std::string::npos; begin = slash + 1) {
    std::string name = path.substr(begin, slash - begin);
    std::shared_ptr<Storage> child;
    HRESULT hr = storage->OpenStorage(name, kRw, &child);
    // Only a missing storage is created; other errors go back to the caller.
    if (hr == STG_E_FILENOTFOUND) hr = storage->CreateStorage(name, kRw, &child);
    if (Failed(hr)) return hr;
    // Owns the storage that the raw pointer refers to, as child ends with this pass.
    keep = child;
    storage = keep.get();
  }
  std::shared_ptr<Stream> stream;
  if (HRESULT hr = storage->CreateStream(path.substr(begin), kCreate, &stream); Failed(hr)) return hr;
  std::uint32_t written = 0;
  return stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written);
}

::testing::AssertionResult SameTree(const Tree& actual, const Tree& expected) {
  std::string differences;
  int shown = 0;
  auto note = [&](const std::string& path, const std::string& what) {
    // Counts each difference but prints eight: ten of them give "10 paths differ" and eight lines.
    if (++shown <= 8) differences += "\n  " + path + ": " + what;
  };
  for (const auto& [path, bytes] : expected) {
    auto it = actual.find(path);
    if (it == actual.end()) {
      note(path, "missing");
    } else if (it->second != bytes) {
      note(path, std::to_string(it->second.size()) + " bytes differ from the " + std::to_string(bytes.size()) +
                     " expected");
    }
  }
  for (const auto& entry : actual) {
    if (expected.count(entry.first) == 0) note(entry.first, "not expected");
  }
  if (shown == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << shown << " paths differ:" << differences;
}

std::string Pattern(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  std::uint32_t x = seed * 2654435761u + 12345u;
  for (std::size_t i = 0; i < size; ++i) {
    // Unsigned arithmetic wraps by definition, so the bytes are the same on each platform. A byte
    // depends on seed and offset alone, so a shorter pattern is a prefix of a longer one.
    x = x * 1103515245u + 12345u;
    bytes[i] = static_cast<char>((x >> 16) ^ i);
  }
  return bytes;
}

std::string Code(HRESULT hr) {
  char text[16];
  // Two characters of prefix, eight digits and the terminator take 11 of the 16 bytes.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

}  // namespace storagetest
