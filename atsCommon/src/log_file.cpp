#include "log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/numbers.h"
#include "platform/paths.h"

namespace tunecmn {

namespace {

constexpr std::size_t kMaxNameLength = 259;

// An open descriptor, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int Close() {
    int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Opens a regular file without following a symbolic link at its last step.
int OpenRegular(const std::string& path, int flags, mode_t mode = 0666) {
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::tm LocalTime(LogTime when) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

long Milliseconds(LogTime when) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  return static_cast<long>(ms < 0 ? ms + 1000 : ms);
}

// The count from a first line: the number after its first six characters.
std::int64_t CountFromLine(std::string_view line) {
  if (line.size() < 6) return 0;
  std::string number(line.substr(6, 20));
  std::int32_t count = platform::MsvcAtoi(number.c_str());
  return count < 0 ? 0 : count;
}

// The first line of an open file (at most 64 characters are looked at).
std::string FirstLine(int fd) {
  char head[64];
  ssize_t got = ::pread(fd, head, sizeof head, 0);
  if (got <= 0) return {};
  std::string_view text(head, static_cast<std::size_t>(got));
  return std::string(text.substr(0, text.find('\n')));
}

// The position of the extension's dot in the file name part, npos for none.
std::size_t ExtensionDot(std::string_view path) {
  std::size_t name_start = path.size() - platform::FileNamePart(path).size();
  std::size_t dot = path.rfind('.');
  return dot == std::string_view::npos || dot < name_start ? std::string_view::npos : dot;
}

// Creates the missing file of a log path and the folders along it.
bool CreateLogFile(const std::string& path) {
  std::string_view folder = platform::FolderPart(path);
  if (folder.empty() && path.find_first_of("\\/") == std::string::npos) return false;
  std::error_code error;
  if (!folder.empty()) std::filesystem::create_directories(std::string(folder), error);
  Fd created(OpenRegular(path, O_WRONLY | O_CREAT | O_APPEND));
  return true;
}

// Copies the whole open log into the backup file; true only when every byte
// reached the disk.
bool CopyToBackup(int log_fd, const std::string& backup_path) {
  Fd backup(OpenRegular(backup_path, O_WRONLY | O_CREAT | O_TRUNC));
  if (!backup.ok()) return false;
  char block[64 * 1024];
  off_t offset = 0;
  for (;;) {
    ssize_t got = ::pread(log_fd, block, sizeof block, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    if (!WriteAll(backup.get(), std::string_view(block, static_cast<std::size_t>(got)))) return false;
    offset += got;
  }
  return ::fsync(backup.get()) == 0 && backup.Close() == 0;
}

// Starts a backup copy at 15,000 entries. The log is emptied only after the
// copy is complete; a failed copy keeps the log growing and is tried again
// at the next entry.
std::int64_t BackupIfDue(int fd, const std::string& log_path, std::int64_t count, LogTime when) {
  if (count < kLogBackupEntries) return count;
  std::optional<std::string> name = BackupName(log_path, when);
  if (!name || !CopyToBackup(fd, *name)) return count;
  if (::ftruncate(fd, 0) != 0) return count;
  return 0;
}

// Reads the whole open file (the log is bounded by its backup and trim).
std::optional<std::string> ReadAll(int fd) {
  std::string text;
  char block[64 * 1024];
  for (off_t offset = 0;;) {
    ssize_t got = ::pread(fd, block, sizeof block, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(block, static_cast<std::size_t>(got));
    offset += got;
  }
}

// Puts the count line at the start of the file. When the count gains a digit
// (100,000 entries without a backup or trim) the line no longer fits over the
// old one, and the rest of the file is moved behind it instead of being
// overwritten.
bool WriteCountLine(int fd, const std::string& count_line, std::size_t old_line_size) {
  if (old_line_size == 0 || count_line.size() <= old_line_size)
    return ::pwrite(fd, count_line.data(), count_line.size(), 0) == static_cast<ssize_t>(count_line.size());
  std::optional<std::string> text = ReadAll(fd);
  if (!text) return false;
  std::string rest = text->substr(std::min(old_line_size, text->size()));
  std::string whole = count_line + rest;
  return ::pwrite(fd, whole.data(), whole.size(), 0) == static_cast<ssize_t>(whole.size());
}

}  // namespace

std::string CountLine(std::int64_t count) {
  return platform::FormatC("%s %05lld\n", "#line ", static_cast<long long>(count));
}

std::string EntryStamp(std::int64_t number, LogTime when) {
  std::tm t = LocalTime(when);
  return platform::FormatC("%05lld %ld/%02ld/%02ld %02ld:%02ld:%02ld.%03ld\t", static_cast<long long>(number),
                           static_cast<long>(t.tm_year + 1900), static_cast<long>(t.tm_mon + 1),
                           static_cast<long>(t.tm_mday), static_cast<long>(t.tm_hour),
                           static_cast<long>(t.tm_min), static_cast<long>(t.tm_sec), Milliseconds(when));
}

bool IsEntryStart(std::string_view line) {
  // Shape of a stamp: N YYYY/MM/DD hh:mm:ss.mmm<TAB>, 'N' a run of digits.
  static constexpr std::string_view kShape = "N N/DD/DD DD:DD:DD.DDD\t";
  std::size_t at = 0;
  for (char want : kShape) {
    auto digit = [&](std::size_t i) { return i < line.size() && line[i] >= '0' && line[i] <= '9'; };
    if (want == 'N') {
      if (!digit(at)) return false;
      while (digit(at)) ++at;
    } else if (want == 'D') {
      if (!digit(at++)) return false;
    } else if (at >= line.size() || line[at++] != want) {
      return false;
    }
  }
  return true;
}

std::optional<std::string> BackupName(std::string_view log_path, LogTime when) {
  std::size_t dot = ExtensionDot(log_path);
  std::string_view stem = log_path.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : log_path.substr(dot);
  std::tm t = LocalTime(when);
  std::string name = std::string(stem) +
                     platform::FormatC("_%ld%02ld%02ld_%02ld%02ld%02ld", static_cast<long>(t.tm_year + 1900),
                                       static_cast<long>(t.tm_mon + 1), static_cast<long>(t.tm_mday),
                                       static_cast<long>(t.tm_hour), static_cast<long>(t.tm_min),
                                       static_cast<long>(t.tm_sec)) +
                     std::string(extension);
  if (name.size() > kMaxNameLength) return std::nullopt;
  return name;
}

std::optional<std::string> TrimWorkName(std::string_view log_path) {
  if (log_path.find_first_of("\\/") == std::string_view::npos) return std::nullopt;
  std::size_t dot = ExtensionDot(log_path);
  if (dot == std::string_view::npos) return std::nullopt;
  std::string name = std::string(log_path.substr(0, dot)) + "_tmp1.log";
  if (name.size() > kMaxNameLength) return std::nullopt;
  return name;
}

int AppendLogEntry(const std::string& log_path, bool backup, std::string_view text, LogTime when) {
  struct stat info {};
  if (::lstat(log_path.c_str(), &info) != 0 && errno == ENOENT && !CreateLogFile(log_path)) return 1;
  Fd fd(OpenRegular(log_path, O_RDWR));
  if (!fd.ok()) return 0;
  std::string first_line = FirstLine(fd.get());
  std::int64_t count = CountFromLine(first_line);
  if (backup) count = BackupIfDue(fd.get(), log_path, count, when);
  // The size of the line the count line replaces, with its line end.
  struct stat now {};
  std::size_t old_line_size = count == 0 || fstat(fd.get(), &now) != 0 || now.st_size == 0 ? 0 : first_line.size() + 1;
  if (!WriteCountLine(fd.get(), CountLine(count + 1), old_line_size)) return 0;
  if (::lseek(fd.get(), 0, SEEK_END) < 0) return 0;
  WriteAll(fd.get(), EntryStamp(count + 1, when) + std::string(text));
  return 0;
}

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenStream(const std::string& path, int flags, const char* mode, mode_t create_mode = 0666) {
  int fd = OpenRegular(path, flags, create_mode);
  if (fd < 0) return nullptr;
  File file(fdopen(fd, mode));
  if (!file) ::close(fd);
  return file;
}

// Reads lines with their line ends; the buffer is reused between lines.
class LineReader {
 public:
  explicit LineReader(std::FILE* file) : file_(file) {}
  ~LineReader() { std::free(buffer_); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  bool Next(std::string_view& line) {
    ssize_t got = ::getline(&buffer_, &capacity_, file_);
    if (got < 0) return false;
    line = std::string_view(buffer_, static_cast<std::size_t>(got));
    return true;
  }

 private:
  std::FILE* file_;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
};

std::int64_t CountEntryStarts(std::FILE* log) {
  std::rewind(log);
  LineReader reader(log);
  std::string_view line;
  reader.Next(line);  // the count line
  std::int64_t entries = 0;
  while (reader.Next(line))
    if (IsEntryStart(line)) ++entries;
  return entries;
}

// Writes the kept entries, each entry's first line with its new number; the
// continuation lines of an entry are copied as they stand.
bool CopyKeptEntries(std::FILE* log, std::FILE* work, std::int64_t drop) {
  std::rewind(log);
  LineReader reader(log);
  std::string_view line;
  reader.Next(line);
  std::int64_t seen = 0;
  std::int64_t number = 0;
  while (reader.Next(line)) {
    if (IsEntryStart(line)) ++seen;
    if (seen <= drop) continue;
    if (IsEntryStart(line)) {
      std::size_t digits = line.find(' ');
      std::string renumbered = platform::FormatC("%05lld", static_cast<long long>(++number));
      if (std::fputs(renumbered.c_str(), work) < 0) return false;
      line.remove_prefix(digits);
    }
    if (std::fwrite(line.data(), 1, line.size(), work) != line.size()) return false;
  }
  return std::ferror(log) == 0;
}

}  // namespace

int TrimLog(const std::string& log_path) {
  File log = OpenStream(log_path, O_RDONLY, "r");
  if (!log) return 0;
  if (CountFromLine(FirstLine(fileno(log.get()))) <= kLogKeptEntries) return 1;
  std::optional<std::string> work_name = TrimWorkName(log_path);
  if (!work_name) return 0;
  struct stat info {};
  fstat(fileno(log.get()), &info);
  File work = OpenStream(*work_name, O_WRONLY | O_CREAT | O_TRUNC, "w", info.st_mode & 07777);
  if (!work) return 0;
  std::int64_t entries = CountEntryStarts(log.get());
  std::int64_t drop = entries > kLogKeptEntries ? entries - kLogKeptEntries : 0;
  std::string count_line = CountLine(entries - drop);
  bool written = std::fputs(count_line.c_str(), work.get()) >= 0 && CopyKeptEntries(log.get(), work.get(), drop) &&
                 std::fflush(work.get()) == 0 && ::fsync(fileno(work.get())) == 0;
  written = std::fclose(work.release()) == 0 && written;
  if (!written || std::rename(work_name->c_str(), log_path.c_str()) != 0) {
    std::remove(work_name->c_str());
    return 0;
  }
  return 1;
}

bool CanOpenLog(const std::string& log_path) { return Fd(OpenRegular(log_path, O_RDWR)).ok(); }

}  // namespace tunecmn
