/*
 * Reads and edits INI-style files and offers Win32-like profile calls on top of them. Parse splits
 * a file into lines that keep their original text beside the parsed name and value, so Text writes
 * untouched lines back byte for byte. Readers load the file without a lock, because writers
 * replace it by rename and never change it in place. Writers go through UpdateProfile, which holds
 * a process-wide mutex and then a file lock while it reads, edits and replaces the file. An edit
 * that reports no change leaves the file alone.
 */
#include "platform/profile.h"

#include "platform/text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Counting '\r' as blank lets Trim drop a stray carriage return that is not part of a line ending.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimTrailing(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Removes one matching pair only: "a" in double quotes gives a, while a lone quote or a mixed pair
// stays as it is.
std::string StripQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// The explicit length 3 brings the NUL into the search set; built from the bare literal, the view
// would end before it. A NUL is refused along with real line breaks.
bool HasLineBreak(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos; }

// Appends a name to a list unless one of the same name (any case) is there.
void AddUnique(std::vector<std::string>& names, const std::string& name) {
  // Lines such as "[]" or "=5" have an empty name and are left out, since an empty entry would
  // look like the end of the list in CopyList.
  if (name.empty()) return;
  for (const auto& existing : names) {
    if (EqualsNoCase(existing, name)) return;
  }
  names.push_back(name);
}

}  // namespace

// ---- Parsing and editing in memory ----------------------------------------

ProfileDocument::Line ProfileDocument::ParseLine(std::string text, std::string eol) {
  Line line;
  line.text = std::move(text);
  line.eol = std::move(eol);
  // This view points into line.text, so the text must be moved into place before it is taken and
  // stay unchanged while it is used.
  const std::string_view content = Trim(line.text);
  if (content.empty() || content.front() == ';') return line;
  if (content.front() == '[') {
    // Searching from the right lets a name contain ']': "[a]b]" is the section "a]b". Text after
    // the last ']' is ignored, and a '[' with no ']' at all is read as a key.
    const auto close = content.rfind(']');
    if (close != content.npos && close > 0) {
      line.kind = Kind::kSection;
      line.name = Trim(content.substr(1, close - 1));
      return line;
    }
  }
  // Anything else is a key; a line without '=' is a key with an empty value.
  line.kind = Kind::kKey;
  const auto equals = content.find('=');
  line.name = Trim(content.substr(0, equals));
  // Quotes stay in the stored value and are removed only in Value, so SetValue compares against
  // what the file really says.
  if (equals != content.npos) line.value = Trim(content.substr(equals + 1));
  return line;
}

ProfileDocument ProfileDocument::Parse(std::string_view text) {
  ProfileDocument doc;
  // The mark is kept aside for Text; left in front of the first line, it would stop a "[" there
  // from being seen as a section header.
  if (text.starts_with(kBom)) {
    doc.bom_ = kBom;
    text.remove_prefix(kBom.size());
  }
  // The first line break decides the ending given to inserted lines. Existing lines keep their
  // own, so a file with mixed endings stays mixed.
  const auto first_break = text.find('\n');
  if (first_break != text.npos && first_break > 0 && text[first_break - 1] == '\r') doc.eol_ = "\r\n";

  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto next = text.find('\n', pos);
    if (next == text.npos) {
      doc.lines_.push_back(ParseLine(std::string(text.substr(pos)), ""));
      break;
    }
    std::size_t end = next;
    std::string eol = "\n";
    // The end > pos test keeps an empty line from looking at the character before its own start,
    // which for the first line would lie outside the text.
    if (end > pos && text[end - 1] == '\r') {
      --end;
      eol = "\r\n";
    }
    doc.lines_.push_back(ParseLine(std::string(text.substr(pos, end - pos)), std::move(eol)));
    pos = next + 1;
  }
  return doc;
}

std::string ProfileDocument::Text() const {
  std::string text = bom_;
  for (const auto& line : lines_) {
    text += line.text;
    text += line.eol;
  }
  return text;
}

// The first match wins, so reads and SetValue ignore a later section of the same name. EraseKey
// and EraseSection treat all of them, as otherwise a hidden duplicate would surface once the first
// was gone.
std::optional<std::size_t> ProfileDocument::FindSection(std::string_view section) const {
  section = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::kSection && EqualsNoCase(lines_[i].name, section)) return i;
  }
  return std::nullopt;
}

std::size_t ProfileDocument::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::kSection) ++i;
  return i;
}

// The header must be the index of a section line, as FindSection returns it. The search stops at
// the next header, and the first of several equal keys wins.
std::optional<std::size_t> ProfileDocument::FindKey(std::size_t header, std::string_view key) const {
  key = Trim(key);
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kKey && EqualsNoCase(lines_[i].name, key)) return i;
  }
  return std::nullopt;
}

void ProfileDocument::Insert(std::size_t at, std::string text) {
  // A last line without a break must get one first, or appending "y=2" after "x=1" would give
  // "x=1y=2". Indexes at or after the insertion point shift by one, so callers must not reuse
  // them.
  if (at == lines_.size() && !lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(std::move(text), eol_));
}

bool ProfileDocument::HasSection(std::string_view section) const { return FindSection(section).has_value(); }

std::vector<std::string> ProfileDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const auto& line : lines_) {
    if (line.kind == Kind::kSection) AddUnique(names, line.name);
  }
  return names;
}

std::vector<std::string> ProfileDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  const auto header = FindSection(section);
  if (!header) return names;
  const std::size_t end = SectionEnd(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kKey) AddUnique(names, lines_[i].name);
  }
  return names;
}

std::optional<std::string> ProfileDocument::Value(std::string_view section, std::string_view key) const {
  const auto header = FindSection(section);
  if (!header) return std::nullopt;
  const auto at = FindKey(*header, key);
  if (!at) return std::nullopt;
  return StripQuotes(lines_[*at].value);
}

// Returns whether the document changed, which UpdateProfile uses to decide on a write. The
// arguments must already have passed the IsValid checks, since a line break inside the value would
// end up in the middle of one parsed line.
bool ProfileDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  key = Trim(key);
  const auto header = FindSection(section);
  if (!header) {
    Insert(lines_.size(), "[" + std::string(Trim(section)) + "]");
    Insert(lines_.size(), std::string(key) + "=" + std::string(value));
    return true;
  }
  if (const auto at = FindKey(*header, key)) {
    Line& line = lines_[*at];
    // Both sides are trimmed but not unquoted, so replacing a quoted 5 with a bare 5 counts as a
    // change.
    if (line.value == Trim(value)) return false;
    // Keep the file's spelling of the key.
    line = ParseLine(line.name + "=" + std::string(value), line.eol);
    return true;
  }
  // A new key goes after the last key of the section, before any trailing
  // blank lines or comments that lead into the next section.
  std::size_t at = *header + 1;
  const std::size_t end = SectionEnd(*header);
  // With "[A]", "x=1", an empty line and "[B]" at indexes 0 to 3, the new key goes to index 2. In
  // a section without keys it goes directly under the header.
  for (std::size_t i = *header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kKey) at = i + 1;
  }
  Insert(at, std::string(key) + "=" + std::string(value));
  return true;
}

bool ProfileDocument::AddSection(std::string_view section) {
  if (HasSection(section)) return false;
  Insert(lines_.size(), "[" + std::string(Trim(section)) + "]");
  return true;
}

bool ProfileDocument::EraseKey(std::string_view section, std::string_view key) {
  section = Trim(section);
  key = Trim(key);
  bool in_section = false;
  bool changed = false;
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  for (auto& line : lines_) {
    // Set anew at each header, so the key is removed from every section of this name, while
    // comments and other lines stay.
    if (line.kind == Kind::kSection) in_section = EqualsNoCase(line.name, section);
    if (in_section && line.kind == Kind::kKey && EqualsNoCase(line.name, key)) {
      changed = true;
      continue;
    }
    kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
  return changed;
}

bool ProfileDocument::EraseSection(std::string_view section) {
  section = Trim(section);
  bool in_section = false;
  bool changed = false;
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  for (auto& line : lines_) {
    if (line.kind == Kind::kSection) in_section = EqualsNoCase(line.name, section);
    // Drops the header and all that follows up to the next header, including comments that lead
    // into the next section.
    if (in_section) {
      changed = true;
      continue;
    }
    kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
  return changed;
}

bool ProfileDocument::IsValidSectionName(std::string_view section) { return !HasLineBreak(section); }

// A name must read back as the same key: '=' would cut it short, and a leading ';' or '[' could
// turn the line into a comment or a section. An empty name is accepted.
bool ProfileDocument::IsValidKeyName(std::string_view key) {
  if (HasLineBreak(key) || key.find('=') != key.npos) return false;
  const std::string_view trimmed = Trim(key);
  return trimmed.empty() || (trimmed.front() != ';' && trimmed.front() != '[');
}

bool ProfileDocument::IsValidValue(std::string_view value) { return !HasLineBreak(value); }

// ---- Files ------------------------------------------------------------------

namespace {

// Sole owner of a descriptor, with -1 meaning none. Moving empties the source, so the descriptor
// is closed once. For a locked file, that close also releases the flock.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes and reports whether the close succeeded (it can report write errors).
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

// The whole content of an open regular file no larger than the bound.
std::optional<std::string> ReadBounded(int fd) {
  struct stat info {};
  // Folders, FIFOs and devices are refused here, before any read; for them st_size would not bound
  // the content.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxProfileFileSize) return std::nullopt;
  std::string text;
  char chunk[64 * 1024];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > kMaxProfileFileSize) return std::nullopt;  // grew while reading
  }
  return text;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the text, so the loop goes on with the rest. A result of 0
    // counts as failure, as retrying it could loop forever.
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::mutex& WriteMutex() {
  static std::mutex mutex;
  return mutex;
}

// A write through a symbolic link replaces the file it points to, not the link.
std::filesystem::path WriteTarget(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(file, ec)) return file;
  auto resolved = std::filesystem::weakly_canonical(file, ec);
  return ec ? file : resolved;
}

enum class OpenStatus { kOpen, kMissing, kFailed };

// The descriptor is valid only with kOpen. The status starts as kFailed, so early returns in
// OpenLocked need not set it.
struct LockedFile {
  OpenStatus status = OpenStatus::kFailed;
  FileDescriptor fd;
};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens the file for writing and takes the exclusive flock. A writer in
// another process may have renamed a new file over the path while we
// waited; then the lock is on a stale file and we open again.
LockedFile OpenLocked(const std::filesystem::path& file, bool create) {
  LockedFile result;
  int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (create) flags |= O_CREAT;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    FileDescriptor fd(::open(file.c_str(), flags, 0666));
    if (!fd.valid()) {
      result.status = (errno == ENOENT && !create) ? OpenStatus::kMissing : OpenStatus::kFailed;
      return result;
    }
    int locked;
    do {
      locked = ::flock(fd.get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) return result;
    struct stat opened {};
    struct stat current {};
    if (::fstat(fd.get(), &opened) != 0) return result;
    // The lock belongs to the opened file, not to its name. If the path now leads to another file
    // or to none, fd closes at the end of this pass, which drops the stale lock, and the next pass
    // opens the path again.
    if (::stat(file.c_str(), &current) == 0 && SameFile(opened, current)) {
      result.status = OpenStatus::kOpen;
      result.fd = std::move(fd);
      return result;
    }
  }
  return result;
}

// The process id and the counter keep names apart between processes and threads. The file must lie
// in the target's folder, because rename works only within one file system.
std::filesystem::path TemporaryName(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  auto name = "." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
              std::to_string(counter++) + ".tmp";
  return target.parent_path() / name;
}

// Writes the text to a new file beside the target and renames it over the
// target, so that readers see either the old or the new file, never a part.
bool ReplaceFile(const std::filesystem::path& target, std::string_view text, mode_t mode) {
  if (text.size() > kMaxProfileFileSize) return false;
  std::filesystem::path temporary;
  FileDescriptor fd;
  for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
    temporary = TemporaryName(target);
    // O_EXCL refuses a name that already exists, so a leftover file is never overwritten; the loop
    // then tries the next counter value.
    fd = FileDescriptor(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd.valid() && errno != EEXIST) return false;
  }
  if (!fd.valid()) return false;
  // The order matters: fchmod restores the old permissions regardless of the umask, and fsync and
  // close must succeed before the rename, or a crash or late write error could put an incomplete
  // file in place of the old one.
  const bool written = WriteAll(fd.get(), text) && ::fchmod(fd.get(), mode & 07777) == 0 &&
                       ::fsync(fd.get()) == 0 && fd.Close();
  if (written && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace

std::optional<ProfileDocument> LoadProfile(const std::filesystem::path& file) {
  // O_NONBLOCK keeps a FIFO in place of the file from blocking the open.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return std::nullopt;
  auto text = ReadBounded(fd.get());
  if (!text) return std::nullopt;
  return ProfileDocument::Parse(*text);
}

// Picks one whole file and merges nothing. The own file wins if it holds the key, even with an
// empty value; a null name or an unreadable own file gives the shipped one.
std::filesystem::path LayeredProfileFile(const std::filesystem::path& own, const std::filesystem::path& shipped,
                                         const char* section, const char* key) {
  if (section != nullptr && key != nullptr) {
    if (const std::optional<ProfileDocument> document = LoadProfile(own)) {
      if (document->Value(section, key)) return own;
    }
  }
  return shipped;
}

// The edit can run twice, first on an empty document and then on the real one, so it must not
// build up state between calls. It must not call UpdateProfile either, since the mutex is not
// recursive. Returns true when nothing needed changing.
bool UpdateProfile(const std::filesystem::path& file, const std::function<bool(ProfileDocument&)>& edit) {
  std::lock_guard<std::mutex> guard(WriteMutex());
  const auto target = WriteTarget(file);
  auto locked = OpenLocked(target, false);
  if (locked.status == OpenStatus::kMissing) {
    // Create the file only for an edit that changes something.
    ProfileDocument empty;
    if (!edit(empty)) return true;
    locked = OpenLocked(target, true);
  }
  if (locked.status != OpenStatus::kOpen) return false;

  struct stat info {};
  if (::fstat(locked.fd.get(), &info) != 0) return false;
  // Read only once the lock is held, even after creating the file, because another process may
  // have filled it meanwhile. The lock lasts until return and so covers the rename.
  const auto text = ReadBounded(locked.fd.get());
  if (!text) return false;
  auto doc = ProfileDocument::Parse(*text);
  if (!edit(doc)) return true;
  return ReplaceFile(target, doc.Text(), info.st_mode);
}

// ---- The Win32 calls --------------------------------------------------------

namespace {

// The size must be at least 1, or size - 1 would wrap. "hello" with size 4 gives "hel" plus the
// terminator and returns 3.
std::uint32_t CopyString(std::string_view value, char* buffer, std::uint32_t size) {
  const std::size_t count = std::min<std::size_t>(value.size(), size - 1);
  std::memcpy(buffer, value.data(), count);
  buffer[count] = '\0';
  return static_cast<std::uint32_t>(count);
}

// Names separated by terminators, the list ending in an extra terminator. A
// list that does not fit is cut and ends in two terminators (Win32 returns
// size - 2 then).
std::uint32_t CopyList(const std::vector<std::string>& names, char* buffer, std::uint32_t size) {
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  // "A" and "BC" make 6 bytes with terminators. Size 6 fits and returns 5; size 5 keeps 3 bytes,
  // "A", NUL and "B", then adds two terminators and returns 3.
  std::string list;
  for (const auto& name : names) {
    list += name;
    list += '\0';
  }
  if (names.empty()) list += '\0';
  list += '\0';
  if (list.size() <= size) {
    std::memcpy(buffer, list.data(), list.size());
    return names.empty() ? 0 : static_cast<std::uint32_t>(list.size() - 1);
  }
  std::memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

unsigned HexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>(AsciiLower(c) - 'a' + 10);
}

// Reads the leading digits and stops at the first other character: "12ab" gives 12, "0x1F" gives
// 31 and "abc" gives 0.
int ParseProfileInt(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && IsHexDigit(text[2])) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint32_t value = 0;  // wraps on overflow, as the Win32 UINT does
  for (const char c : text) {
    const bool digit = base == 16 ? IsHexDigit(c) : (c >= '0' && c <= '9');
    if (!digit) break;
    value = value * base + HexValue(c);
  }
  // Negating as unsigned avoids signed overflow: for "-5", 0 - 5 wraps to 4294967295 - 4, which
  // converts to -5.
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

}  // namespace

std::string ReadProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view default_value) {
  const auto doc = LoadProfile(file);
  if (doc) {
    if (auto value = doc->Value(section, key)) return *value;
  }
  // The default loses its trailing blanks but keeps leading ones. A key that exists with an empty
  // value returns the empty string, not the default.
  return std::string(TrimTrailing(default_value));
}

std::uint32_t GetPrivateProfileString(const char* section, const char* key, const char* default_value,
                                      char* buffer, std::uint32_t size, const std::filesystem::path& file) {
  if (!buffer || size == 0) return 0;
  // A null section lists the section names, whatever the key is; a null key lists the keys of the
  // section. A file that can't be loaded gives an empty list.
  if (!section || !key) {
    const auto doc = LoadProfile(file);
    std::vector<std::string> names;
    if (doc) names = section ? doc->KeyNames(section) : doc->SectionNames();
    return CopyList(names, buffer, size);
  }
  return CopyString(ReadProfileString(file, section, key, default_value ? default_value : ""), buffer, size);
}

int GetPrivateProfileInt(const char* section, const char* key, int default_value,
                         const std::filesystem::path& file) {
  if (!section || !key) return default_value;
  const auto doc = LoadProfile(file);
  if (!doc) return default_value;
  const auto value = doc->Value(section, key);
  // An empty value yields the default, but text without leading digits yields 0 from
  // ParseProfileInt.
  if (!value || value->empty()) return default_value;
  return ParseProfileInt(*value);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::filesystem::path& file) {
  // The names and value are checked before the file is touched, so a refused call can't create or
  // lock it.
  if (!section || !ProfileDocument::IsValidSectionName(section)) return false;
  if (key && !ProfileDocument::IsValidKeyName(key)) return false;
  if (key && value && !ProfileDocument::IsValidValue(value)) return false;
  return UpdateProfile(file, [&](ProfileDocument& doc) {
    // A null key removes the whole section and ignores the value; a null value removes the key.
    // The lambda depends only on its arguments, so UpdateProfile may run it twice.
    if (!key) return doc.EraseSection(section);
    if (!value) return doc.EraseKey(section, key);
    return doc.SetValue(section, key, value);
  });
}

}  // namespace platform
