// stgtool: list, cat, put, rm, mv and hold on compound files.
//   exit 0 done, 1 failure (the reason in words, the storage code after it),
//   2 wrong command line

#include "element_path.h"

#include <platform/storage/storage.h>
#include "Lzari.h"
#include "LzariFiles.h"
#include "cli/command_line.h"
#include "platform/text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::storage;
using stgtool::OpenParent;
using stgtool::SplitPath;
using stgtool::Walk;

// These modes are for the root. Storages and streams below it are opened with
// STGM_SHARE_EXCLUSIVE, as compound files require of nested elements, even when they are only
// read.
constexpr std::uint32_t kReadMode = STGM_READ | STGM_SHARE_DENY_WRITE;
constexpr std::uint32_t kWriteMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// One parser, built on first use, serves both the parsing in Run and the failure texts of the
// helpers below, so they need no parser passed in.
cli::CommandLine& Line() {
  static cli::CommandLine line(
      {"stgtool",
       "stgtool list FILE\n"
       "stgtool cat FILE PATH [--lzari]\n"
       "stgtool put FILE PATH [--lzari]\n"
       "stgtool rm FILE PATH\n"
       "stgtool mv FILE PATH NEWNAME\n"
       "stgtool hold FILE SECONDS",
       "Looks into and changes compound files; PATH separates storages with '/'.\n"
       "put stores standard input in the stream, creating the file and the storages on the way;\n"
       "hold opens the file exclusively, prints \"held\" and keeps it open.",
       {{"TMPDIR", "put --lzari: where input from a pipe is kept while it is measured (default /tmp)"}}},
      {{"lzari", "", "cat: decode the stream's LZARI form; put: store the LZARI form"}});
  return line;
}

// "cannot WHAT SUBJECT: REASON (0x...)".
int Fail(const char* what, const std::string& subject, HRESULT hr) {
  return Line().Failure(std::string("cannot ") + what + " " + subject + ": " +
                        cli::StorageErrorText(static_cast<std::uint32_t>(hr)));
}

// "cannot open FILE: REASON"; a folder is named as one, where the storage
// engine answers "access denied".
int FailOpen(const std::string& file, HRESULT hr) {
  // With an error_code the check does not throw; if it fails, the storage code given by the caller
  // is reported instead.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    return Line().Failure("cannot open " + file + ": " + cli::SystemErrorText(EISDIR));
  }
  return Fail("open", file, hr);
}

// Names may hold control characters ("\x05SummaryInformation"); they are shown escaped.
std::string Printable(const std::u16string& name) {
  std::string out;
  for (char c : platform::Utf16ToUtf8(name)) {
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 character would be
    // negative there and be taken for control characters. The byte 0x05 comes out as the four
    // characters \x05.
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

// Prints depth first, two blanks of indent per level, in the order the engine enumerates. A
// storage line ends in '/', other elements show their size. Lines go out as they are found, so a
// failure further down comes after a partial listing.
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
    // The child belongs to one pass of the loop, so it is released before the next element is
    // opened, and only the storages on the current branch stay open.
    std::shared_ptr<Storage> child;
    if (HRESULT hr = storage.OpenStorage(stat.name, STGM_READ | STGM_SHARE_EXCLUSIVE, &child); Failed(hr)) return hr;
    if (HRESULT hr = ListStorage(*child, depth + 1); Failed(hr)) return hr;
  }
  return S_OK;
}

int List(const std::string& file) {
  std::shared_ptr<Storage> root;
  if (HRESULT hr = StgOpenStorage(file, kReadMode, &root); Failed(hr)) return FailOpen(file, hr);
  if (HRESULT hr = ListStorage(*root, 0); Failed(hr)) return Fail("list", file, hr);
  return 0;
}

// Streams go through in blocks of this size, never whole.
constexpr std::uint32_t kBlock = std::uint32_t{1} << 20;

// A stream of the file as an LZARI source, and as a sink.
class StreamSource final : public datamng::LzariSource {
 public:
  // Keeps a reference, so the stream must outlive the adapter.
  explicit StreamSource(Stream& stream) : stream_(stream) {}
  std::ptrdiff_t Read(std::uint8_t* data, std::size_t size) override {
    std::uint32_t got = 0;
    // One call delivers at most kBlock bytes even if more are asked for, which also keeps the size
    // within the engine's 32-bit count. Callers have to go on reading until they get 0, the end of
    // the stream.
    hr_ = stream_.Read(data, static_cast<std::uint32_t>(std::min<std::size_t>(size, kBlock)), &got);
    // The interface can only say -1; the storage code stays in hr_, where the caller picks it up
    // through Result for the message.
    return Failed(hr_) ? -1 : static_cast<std::ptrdiff_t>(got);
  }
  HRESULT Result() const { return hr_; }

 private:
  Stream& stream_;
  // The status of the latest read, S_OK before the first one.
  HRESULT hr_ = S_OK;
};

class StreamSink final : public datamng::LzariSink {
 public:
  explicit StreamSink(Stream& stream) : stream_(stream) {}
  bool Write(const std::uint8_t* data, std::size_t size) override {
    // Repeats until everything is stored, moving on by what the engine says it took and not by
    // what was offered. A request of 2.5 MiB goes out as 1, 1 and 0.5 MiB if each write is
    // complete.
    while (size > 0) {
      const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(size, kBlock));
      std::uint32_t written = 0;
      hr_ = stream_.Write(data, chunk, &written);
      if (Failed(hr_)) return false;
      data += written;
      size -= written;
    }
    return true;
  }
  HRESULT Result() const { return hr_; }

 private:
  Stream& stream_;
  HRESULT hr_ = S_OK;
};

int WriteFailure(int error) { return Line().Failure("cannot write standard output: " + cli::SystemErrorText(error)); }

int Cat(const std::string& file, const std::string& path, bool lzari) {
  std::shared_ptr<Storage> root;
  if (HRESULT hr = StgOpenStorage(file, kReadMode, &root); Failed(hr)) return FailOpen(file, hr);
  std::vector<std::string> parts = SplitPath(path);
  std::shared_ptr<Storage> parent;
  std::shared_ptr<Stream> stream;
  HRESULT hr = OpenParent(root, parts, Walk::kRead, &parent);
  // "Not found" can come from a storage on the way or from the last part. Only in the second case
  // is there a parent in which to look for a storage of that name.
  const bool parent_open = Succeeded(hr);
  if (parent_open) hr = parent->OpenStream(parts.back(), STGM_READ | STGM_SHARE_EXCLUSIVE, &stream);
  if (parent_open && hr == STG_E_FILENOTFOUND) {
    std::shared_ptr<Storage> storage;
    // This second open only serves the message. If it fails too, hr still holds the "not found" of
    // the stream and is reported below.
    if (Succeeded(parent->OpenStorage(parts.back(), STGM_READ | STGM_SHARE_EXCLUSIVE, &storage)))
      return Line().Failure("cannot cat " + path + ": it is a storage, not a stream (list shows what it holds)");
  }
  if (Failed(hr)) return Fail("open", path, hr);
  StreamSource source(*stream);
  datamng::LzariFileSink out(STDOUT_FILENO);
  if (!lzari) {
    std::vector<std::uint8_t> block(kBlock);
    for (;;) {
      const std::ptrdiff_t got = source.Read(block.data(), block.size());
      // This test must come before the cast to size_t further down, which would turn -1 into a
      // huge length.
      if (got < 0) return Fail("read", path, source.Result());
      if (got == 0) return 0;
      if (!out.Write(block.data(), static_cast<std::size_t>(got))) return WriteFailure(out.Error());
    }
  }
  datamng::LZARI coder;
  // The result tells which side failed, and the reason is then taken from that side: a storage
  // code from the source, an errno from the output. Decoded bytes may already have been written
  // when an error shows.
  switch (coder.DecompressStream(source, out)) {
    case datamng::LzariError::kNone: return 0;
    case datamng::LzariError::kReadFailed: return Fail("read", path, source.Result());
    case datamng::LzariError::kWriteFailed: return WriteFailure(out.Error());
    case datamng::LzariError::kNoMemory: return Line().Failure("cannot decode " + path + ": not enough memory");
    case datamng::LzariError::kTruncated:
      return Line().Failure("cannot decode " + path + ": the LZARI stream ends before its stored length");
    default:
      return Line().Failure("cannot decode " + path + ": " +
                            cli::StorageErrorText(static_cast<std::uint32_t>(STG_E_DOCFILECORRUPT)));
  }
}

// Tries to open first and creates only when the file is missing, so an existing file is not
// replaced. *created is set before the creation is tried, so it means something only when the call
// succeeds.
HRESULT OpenForWriting(const std::string& file, std::shared_ptr<Storage>* root, bool* created = nullptr) {
  HRESULT hr = StgOpenStorage(file, kWriteMode, root);
  if (created) *created = hr == STG_E_FILENOTFOUND;
  if (hr == STG_E_FILENOTFOUND) hr = StgCreateDocfile(file, kWriteMode, root);
  return hr;
}

// Why a put to PATH cannot be made, checked before anything is created, or
// "" when it can: every part a valid element name (as the engine takes
// them), and in an existing file every part on the way a storage or missing,
// the last one no storage.
std::string CheckPutPath(const std::string& file, const std::vector<std::string>& parts) {
  // The names are checked before the file is opened, so a bad part is reported even when the file
  // does not exist. A '/' needs no test because SplitPath has cut there.
  for (const std::string& part : parts) {
    if (part.empty()) return "the path has an empty part";
    const std::u16string name = platform::Utf8ToUtf16(part);
    // The length counts UTF-16 units, not bytes: twenty letters of two UTF-8 bytes each are 40
    // bytes but 20 units, and pass.
    bool valid = !name.empty() && name.size() <= 31;
    for (char16_t unit : name) valid = valid && unit != 0 && unit != u'\\' && unit != u':' && unit != u'!';
    if (!valid) {
      return "'" + part + "' is no element name (1 to 31 characters, none of \\ : !)";
    }
  }
  std::shared_ptr<Storage> root;
  HRESULT hr = StgOpenStorage(file, kReadMode, &root);
  if (hr == STG_E_FILENOTFOUND) return "";  // a new file holds nothing in the way
  if (Failed(hr)) return cli::StorageErrorText(static_cast<std::uint32_t>(hr));
  // Holds each storage walked through until the function returns, because the next part is opened
  // from the last one in the list.
  std::vector<std::shared_ptr<Storage>> open{root};  // the root outlives its children
  std::string walked;
  // For "a/b/c" in a file that holds only the storage "a", the first pass opens "a"; the second
  // finds "b" neither as a storage nor as a stream and returns "", since "b" and "c" can be
  // created.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    walked += (i ? "/" : "") + parts[i];
    std::shared_ptr<Storage> child;
    hr = open.back()->OpenStorage(parts[i], STGM_READ | STGM_SHARE_EXCLUSIVE, &child);
    const bool last = i + 1 == parts.size();
    if (Succeeded(hr)) {
      if (last) return "'" + walked + "' is a storage, not a stream";
      open.push_back(child);
      continue;
    }
    if (hr != STG_E_FILENOTFOUND) return cli::StorageErrorText(static_cast<std::uint32_t>(hr));
    // An existing stream asked for as a storage also counts as not found, so the last part ends
    // here whether it is missing or a stream that put will overwrite.
    if (last) return "";
    std::shared_ptr<Stream> stream;
    hr = open.back()->OpenStream(parts[i], STGM_READ | STGM_SHARE_EXCLUSIVE, &stream);
    if (Succeeded(hr)) return "'" + walked + "' is a stream, not a storage";
    // Missing: the rest is created.
    return hr == STG_E_FILENOTFOUND ? "" : cli::StorageErrorText(static_cast<std::uint32_t>(hr));
  }
  return "";
}

// A put that fails once it has begun writing ends the process without a
// commit: the file keeps its last committed state (the engine's crash
// safety), the sectors written since are cut off again, and a file this put
// created is removed.
[[noreturn]] void AbandonPut(const std::string& file, bool created, std::uintmax_t size, const std::string& why) {
  // Written directly, since this function does not return an exit code for Run to pass on.
  std::fprintf(stderr, "stgtool: %s\n", why.c_str());
  std::error_code ignored;
  if (created) {
    std::filesystem::remove(file, ignored);
  } else {
    // The size must be the one from before the first write; a larger file is cut back to it.
    std::filesystem::resize_file(file, size, ignored);
  }
  // _Exit need not flush the C streams, so this is done by hand.
  std::fflush(nullptr);
  // Skips destructors and exit handlers. A normal return would release the root and the stream,
  // and that could still write to the file that was just restored or removed.
  std::_Exit(cli::kExitFailure);
}

// The path and, for LZARI, the length of the input are settled before the file is opened for
// writing. A refusal up to that point leaves the file untouched, and a slow pipe does not keep it
// locked while it is copied. Once OpenForWriting has succeeded, failures before the commit go
// through AbandonPut.
int Put(const std::string& file, const std::string& path, bool lzari) {
  std::vector<std::string> parts = SplitPath(path);
  if (const std::string why = CheckPutPath(file, parts); !why.empty()) {
    return Line().Failure("cannot put " + path + " in " + file + ": " + why);
  }
  datamng::LzariFileSource in(STDIN_FILENO);
  uint64_t length = 0;
  if (lzari) {
    // The LZARI form begins with the length: known for a file, else stdin
    // is copied to a temporary file first.
    if (const int error = in.MeasureOrSpool(&length)) {
      return Line().Failure("cannot read standard input: " + cli::SystemErrorText(error));
    }
    // 4294967295 bytes is the largest length accepted.
    if (length > UINT32_MAX) return Line().Failure("cannot encode standard input: too large for an LZARI stream");
  }
  std::shared_ptr<Storage> root;
  bool created = false;
  if (HRESULT hr = OpenForWriting(file, &root, &created); Failed(hr)) return FailOpen(file, hr);
  std::error_code ignored;
  // Taken before OpenParent can create anything, as AbandonPut cuts the file back to this size. A
  // created file is removed instead, so its 0 is not used.
  const std::uintmax_t old_size = created ? 0 : std::filesystem::file_size(file, ignored);
  std::shared_ptr<Storage> parent;
  std::shared_ptr<Stream> stream;
  HRESULT hr = OpenParent(root, parts, Walk::kCreate, &parent);
  // STGM_CREATE replaces an existing stream of this name; without it a second put to the same path
  // would fail.
  if (Succeeded(hr)) hr = parent->CreateStream(parts.back(), kWriteMode | STGM_CREATE, &stream);
  if (Failed(hr)) {
    AbandonPut(file, created, old_size, "cannot create " + path + ": " + cli::StorageErrorText(static_cast<std::uint32_t>(hr)));
  }
  StreamSink out(*stream);
  // Neither lambda returns, because AbandonPut ends the process. The code after their calls relies
  // on that.
  const auto write_failed = [&] {
    AbandonPut(file, created, old_size,
               "cannot write " + path + ": " + cli::StorageErrorText(static_cast<std::uint32_t>(out.Result())));
  };
  const auto read_failed = [&] {
    AbandonPut(file, created, old_size, "cannot read standard input: " + cli::SystemErrorText(in.Error()));
  };
  if (lzari) {
    datamng::LZARI coder;
    switch (coder.CompressStream(in, length, out)) {
      case datamng::LzariError::kNone: break;
      case datamng::LzariError::kWriteFailed: write_failed(); break;
      case datamng::LzariError::kReadFailed: read_failed(); break;
      // The input no longer matches the length measured above, which the encoder was given in
      // advance.
      default: AbandonPut(file, created, old_size, "cannot encode standard input: it changed while it was read");
    }
  } else {
    std::vector<std::uint8_t> block(kBlock);
    for (;;) {
      const std::ptrdiff_t got = in.Read(block.data(), block.size());
      // Does not come back, so a negative count does not reach the cast in the write below.
      if (got < 0) read_failed();
      if (got == 0) break;
      if (!out.Write(block.data(), static_cast<std::size_t>(got))) write_failed();
    }
  }
  // The stream goes before the storage that holds it, and both before the commit. For a path of
  // one part, parent is the root itself, and this drops just one of two references.
  stream.reset();
  parent.reset();
  if (hr = root->Commit(STGC_OVERWRITE); Failed(hr)) return Fail("commit", file, hr);
  return 0;
}

// Takes a stream or a storage; a storage goes with everything in it. The walk uses kWrite, so a
// missing storage on the way is an error and is not created.
int Remove(const std::string& file, const std::string& path) {
  std::shared_ptr<Storage> root;
  if (HRESULT hr = StgOpenStorage(file, kWriteMode, &root); Failed(hr)) return FailOpen(file, hr);
  std::vector<std::string> parts = SplitPath(path);
  std::shared_ptr<Storage> parent;
  HRESULT hr = OpenParent(root, parts, Walk::kWrite, &parent);
  if (Succeeded(hr)) hr = parent->DestroyElement(parts.back());
  if (Failed(hr)) return Fail("remove", path, hr);
  parent.reset();
  // Consolidating asks the engine to close up the space left by the removed element, where put and
  // mv commit without that.
  if (hr = root->Commit(STGC_CONSOLIDATE); Failed(hr)) return Fail("commit", file, hr);
  return 0;
}

// Renames in place: newName is a single element name, not a path, and the element stays in its
// storage. Moving "a/b" to "c" gives "a/c".
int Move(const std::string& file, const std::string& path, const std::string& newName) {
  std::shared_ptr<Storage> root;
  if (HRESULT hr = StgOpenStorage(file, kWriteMode, &root); Failed(hr)) return FailOpen(file, hr);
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
  // Both limits are accepted. With 0 the file is opened, "held" is printed and the command ends at
  // once.
  const auto count = cli::ParseInteger(seconds, 0, 86400);
  if (!count) return Line().UsageError("SECONDS must be a whole number from 0 to 86400, not '" + seconds + "'");
  std::shared_ptr<Storage> root;
  if (HRESULT hr = StgOpenStorage(file, kWriteMode, &root); Failed(hr)) return FailOpen(file, hr);
  std::printf("held\n");
  // Output to a pipe is buffered, so without the flush a waiting process would see "held" only
  // after the hold is over.
  std::fflush(stdout);
  // root stays in scope during the sleep, and that is what keeps the file locked.
  std::this_thread::sleep_for(std::chrono::seconds(*count));
  return 0;
}

int Run(int argc, char** argv) {
  cli::CommandLine& line = Line();
  // A value from Parse is the exit code of a run that is already finished, so nothing more is
  // done.
  if (auto exit = line.Parse(argc, argv)) return *exit;
  const std::vector<std::string>& args = line.Positionals();
  if (args.empty()) return line.UsageError("a command is needed");
  const std::string& command = args[0];
  struct Shape { const char* command; std::size_t arguments; bool lzari; };
  // The number counts what follows the command name: "mv FILE PATH NEWNAME" has 3, while args then
  // holds 4 entries.
  constexpr Shape kShapes[] = {{"list", 1, false}, {"cat", 2, true}, {"put", 2, true},
                               {"rm", 2, false},   {"mv", 3, false}, {"hold", 2, false}};
  const Shape* shape = nullptr;
  for (const Shape& s : kShapes) {
    if (command == s.command) shape = &s;
  }
  if (!shape) return line.UsageError("unknown command '" + command + "'");
  // The calls at the end index args up to [3] without a test of their own; this exact count is
  // what makes that valid.
  if (args.size() - 1 != shape->arguments) {
    return line.UsageError(command + " takes " + std::to_string(shape->arguments) + " argument(s), not " +
                           std::to_string(args.size() - 1));
  }
  const bool lzari = line.Has("lzari");
  if (lzari && !shape->lzari) return line.UsageError("option '--lzari' is for cat and put only");
  if (command == "list") return List(args[1]);
  if (command == "cat") return Cat(args[1], args[2], lzari);
  if (command == "put") return Put(args[1], args[2], lzari);
  if (command == "rm") return Remove(args[1], args[2]);
  if (command == "mv") return Move(args[1], args[2], args[3]);
  // Unknown names were refused above, so only hold is left. A new command needs a row in kShapes
  // and its own line before this one, or it would end up here.
  return Hold(args[1], args[2]);
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("stgtool", [&] { return Run(argc, argv); });
}
