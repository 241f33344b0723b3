// stgtool: list, cat, put, rm, mv and hold on compound files.
//   exit 0 done, 1 usage, 2 failure (the storage code is printed as 0x%08X)

#include "element_path.h"

#include <platform/storage/storage.h>
#include "Lzari.h"
#include "platform/text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::storage;
using stgtool::OpenParent;
using stgtool::SplitPath;
using stgtool::Walk;

constexpr std::uint32_t kReadMode = STGM_READ | STGM_SHARE_DENY_WRITE;
constexpr std::uint32_t kWriteMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr int kUsage = 1;
constexpr int kFailure = 2;

int Usage() {
  std::fputs(
      "usage: stgtool list FILE\n"
      "       stgtool cat FILE PATH [--lzari]   (--lzari decodes the stream)\n"
      "       stgtool put FILE PATH [--lzari]   (stdin into the stream; --lzari encodes it)\n"
      "       stgtool rm FILE PATH\n"
      "       stgtool mv FILE PATH NEWNAME\n"
      "       stgtool hold FILE SECONDS\n",
      stderr);
  return kUsage;
}

int Fail(const char* what, const std::string& subject, HRESULT hr) {
  std::fprintf(stderr, "stgtool: %s %s: 0x%08X\n", what, subject.c_str(), static_cast<unsigned>(hr));
  return kFailure;
}

// Names may hold control characters ("\x05SummaryInformation"); they are shown escaped.
std::string Printable(const std::u16string& name) {
  std::string out;
  for (char c : platform::Utf16ToUtf8(name)) {
    if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

HRESULT ListStorage(Storage& storage, int depth) {
  std::unique_ptr<EnumStatStg> elements;
  if (HRESULT hr = storage.EnumElements(&elements); Failed(hr)) return hr;
  StatStg stat;
  while (elements->Next(&stat) == S_OK) {
    std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    if (stat.type != STGTY_STORAGE) {
      std::printf("%s%s  %llu\n", indent.c_str(), Printable(stat.name).c_str(),
                  static_cast<unsigned long long>(stat.size));
      continue;
    }
    std::printf("%s%s/\n", indent.c_str(), Printable(stat.name).c_str());
    std::shared_ptr<Storage> child;
    if (HRESULT hr = storage.OpenStorage(stat.name, STGM_READ | STGM_SHARE_EXCLUSIVE, &child); Failed(hr)) return hr;
    if (HRESULT hr = ListStorage(*child, depth + 1); Failed(hr)) return hr;
  }
  return S_OK;
}

int List(const std::string& file) {
  std::shared_ptr<Storage> root;
  if (HRESULT hr = StgOpenStorage(file, kReadMode, &root); Failed(hr)) return Fail("open", file, hr);
  if (HRESULT hr = ListStorage(*root, 0); Failed(hr)) return Fail("list", file, hr);
  return 0;
}

// Project streams are written and read whole; the LZARI forms need the whole stream.
constexpr std::size_t kMaxWholeStream = std::size_t{1} << 30;

HRESULT ReadWhole(Stream& stream, std::vector<std::uint8_t>* bytes) {
  std::vector<std::uint8_t> buffer(1 << 20);
  for (;;) {
    std::uint32_t got = 0;
    if (HRESULT hr = stream.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), &got); Failed(hr)) return hr;
    if (got == 0) return S_OK;
    if (bytes->size() + got > kMaxWholeStream) return STG_E_MEDIUMFULL;
    bytes->insert(bytes->end(), buffer.begin(), buffer.begin() + got);
  }
}

int WriteOut(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && std::fwrite(data, 1, size, stdout) != size) return Fail("write", "stdout", STG_E_WRITEFAULT);
  return 0;
}

int Cat(const std::string& file, const std::string& path, bool lzari) {
  std::shared_ptr<Storage> root;
  if (HRESULT hr = StgOpenStorage(file, kReadMode, &root); Failed(hr)) return Fail("open", file, hr);
  std::vector<std::string> parts = SplitPath(path);
  std::shared_ptr<Storage> parent;
  std::shared_ptr<Stream> stream;
  HRESULT hr = OpenParent(root, parts, Walk::kRead, &parent);
  if (Succeeded(hr)) hr = parent->OpenStream(parts.back(), STGM_READ | STGM_SHARE_EXCLUSIVE, &stream);
  if (Failed(hr)) return Fail("open", path, hr);
  std::vector<std::uint8_t> bytes;
  if (hr = ReadWhole(*stream, &bytes); Failed(hr)) return Fail("read", path, hr);
  if (!lzari) return WriteOut(bytes.data(), bytes.size());
  datamng::LZARI coder;
  std::size_t length = 0;
  const std::uint8_t* decoded = coder.Decompress(bytes.data(), bytes.size(), &length);
  if (!decoded) return Fail("decode", path, STG_E_DOCFILECORRUPT);
  return WriteOut(decoded, length - 1);  // without the 0 byte the decoder appends
}

HRESULT OpenForWriting(const std::string& file, std::shared_ptr<Storage>* root) {
  HRESULT hr = StgOpenStorage(file, kWriteMode, root);
  if (hr == STG_E_FILENOTFOUND) hr = StgCreateDocfile(file, kWriteMode, root);
  return hr;
}

HRESULT WriteAll(Stream& stream, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    std::uint32_t chunk = static_cast<std::uint32_t>(std::min<std::size_t>(size, 1 << 20));
    std::uint32_t written = 0;
    if (HRESULT hr = stream.Write(data, chunk, &written); Failed(hr)) return hr;
    data += written;
    size -= written;
  }
  return S_OK;
}

int Put(const std::string& file, const std::string& path, bool lzari) {
  std::vector<std::uint8_t> input;
  std::vector<std::uint8_t> buffer(1 << 16);
  for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), stdin)) > 0;) {
    if (input.size() + got > kMaxWholeStream) return Fail("read", "stdin", STG_E_MEDIUMFULL);
    input.insert(input.end(), buffer.begin(), buffer.begin() + got);
  }
  if (std::ferror(stdin)) return Fail("read", "stdin", STG_E_READFAULT);
  datamng::LZARI coder;
  const std::uint8_t* data = input.data();
  std::size_t size = input.size();
  if (lzari) {
    data = coder.Compress(input.data(), input.size(), &size);
    if (!data) return Fail("encode", path, STG_E_MEDIUMFULL);
  }

  std::shared_ptr<Storage> root;
  if (HRESULT hr = OpenForWriting(file, &root); Failed(hr)) return Fail("open", file, hr);
  std::vector<std::string> parts = SplitPath(path);
  std::shared_ptr<Storage> parent;
  std::shared_ptr<Stream> stream;
  HRESULT hr = OpenParent(root, parts, Walk::kCreate, &parent);
  if (Succeeded(hr)) hr = parent->CreateStream(parts.back(), kWriteMode | STGM_CREATE, &stream);
  if (Failed(hr)) return Fail("create", path, hr);
  if (hr = WriteAll(*stream, data, size); Failed(hr)) return Fail("write", path, hr);
  stream.reset();
  parent.reset();
  if (hr = root->Commit(STGC_OVERWRITE); Failed(hr)) return Fail("commit", file, hr);
  return 0;
}

int Remove(const std::string& file, const std::string& path) {
  std::shared_ptr<Storage> root;
  if (HRESULT hr = StgOpenStorage(file, kWriteMode, &root); Failed(hr)) return Fail("open", file, hr);
  std::vector<std::string> parts = SplitPath(path);
  std::shared_ptr<Storage> parent;
  HRESULT hr = OpenParent(root, parts, Walk::kWrite, &parent);
  if (Succeeded(hr)) hr = parent->DestroyElement(parts.back());
  if (Failed(hr)) return Fail("remove", path, hr);
  parent.reset();
  if (hr = root->Commit(STGC_CONSOLIDATE); Failed(hr)) return Fail("commit", file, hr);
  return 0;
}

int Move(const std::string& file, const std::string& path, const std::string& newName) {
  std::shared_ptr<Storage> root;
  if (HRESULT hr = StgOpenStorage(file, kWriteMode, &root); Failed(hr)) return Fail("open", file, hr);
  std::vector<std::string> parts = SplitPath(path);
  std::shared_ptr<Storage> parent;
  HRESULT hr = OpenParent(root, parts, Walk::kWrite, &parent);
  if (Succeeded(hr)) hr = parent->RenameElement(parts.back(), newName);
  if (Failed(hr)) return Fail("rename", path, hr);
  parent.reset();
  if (hr = root->Commit(STGC_OVERWRITE); Failed(hr)) return Fail("commit", file, hr);
  return 0;
}

// Holds the file open exclusively, for tests of the sharing violation; says
// "held" once the file is open.
int Hold(const std::string& file, const std::string& seconds) {
  char* end = nullptr;
  long count = std::strtol(seconds.c_str(), &end, 10);
  if (end == seconds.c_str() || *end != '\0' || count < 0 || count > 86400) return Usage();
  std::shared_ptr<Storage> root;
  if (HRESULT hr = StgOpenStorage(file, kWriteMode, &root); Failed(hr)) return Fail("open", file, hr);
  std::printf("held\n");
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(count));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return Usage();
  const std::string& command = args[0];
  if (command == "list" && args.size() == 2) return List(args[1]);
  const bool lzari = args.size() == 4 && args[3] == "--lzari";
  if (command == "cat" && (args.size() == 3 || lzari)) return Cat(args[1], args[2], lzari);
  if (command == "put" && (args.size() == 3 || lzari)) return Put(args[1], args[2], lzari);
  if (command == "rm" && args.size() == 3) return Remove(args[1], args[2]);
  if (command == "mv" && args.size() == 4) return Move(args[1], args[2], args[3]);
  if (command == "hold" && args.size() == 3) return Hold(args[1], args[2]);
  return Usage();
}
