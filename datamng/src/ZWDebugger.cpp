/*
 * Writes a time-stamped text log and, on request, dumps of raw data into files of their own.
 * InitInstance hands out one static debugger and opens its file in mode 2; the write methods build
 * their text first and pass it to WriteBytes, which holds m_lock while writing. InstanceLock
 * guards the instance pointers and is taken before m_lock, never after it. ExitInstance writes a
 * last line and clears the pointer but leaves the file open, so a new start with the same path
 * goes on in it. A second class keeps a separate file for memory messages.
 */
#include "ZWDebugger.h"

#include <platform/clock.h>
#include <platform/folders.h>
#include <platform/numbers.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <filesystem>

namespace {

constexpr char kCreated[] = "Debugger is created.";
constexpr char kDestroyed[] = "Debugger is destroyed.";
// Dump names are file names inside the dump folder; this bounds them.
constexpr qsizetype kMaxDumpName = 200;

std::string StampText(const CZWTime& time, const char* format) {
  return platform::FormatC(format, time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(),
                           time.GetMinute(), time.GetSecond());
}

// Created anew (emptied when present); never through a symbolic link.
int CreateLogFile(const std::filesystem::path& path) {
  // O_CLOEXEC keeps the descriptor from passing to programs started by exec. The result is -1 on
  // failure, which callers test as a negative number.
  return ::open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// write may take only part of the data: of 100 bytes it may accept 60, and the next round sends
// the other 40. An interrupted call is repeated, while a result of 0 counts as failure so that the
// loop cannot run forever.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// A separator could lead out of the dump folder, and a null character would end the path early.
// The length is checked before WriteToFile adds the time stamp and the extension.
bool IsPlainFileName(const QString& name) {
  if (name.isEmpty() || name.size() > kMaxDumpName) return false;
  if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
  return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

}  // namespace

CZWTime::CZWTime() {
  auto now = platform::CurrentClock().Now();
  m_time = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  std::time_t value = static_cast<std::time_t>(m_time);
  // localtime_r fills the object's own buffer, whereas localtime uses one shared between threads.
  localtime_r(&value, &m_local);
}

CZWTime::~CZWTime() = default;

CZWDebugger* CZWDebugger::s_pInstance = nullptr;

namespace {
// Guards the instance pointer between threads that start or end the log.
std::mutex& InstanceLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

CZWDebugger::CZWDebugger() = default;

CZWDebugger::~CZWDebugger() {
  if (m_fd >= 0) ::close(m_fd);
}

CZWDebugger* CZWDebugger::InitInstance(int mode, const QString& logPath) {
  std::lock_guard<std::mutex> guard(InstanceLock());
  static CZWDebugger debugger;
  const bool fresh = s_pInstance == nullptr;
  // A later caller with the empty text shares the log as it stands; a
  // configured path other than the one in use moves the log there, so that
  // lines never go on into a file the configuration no longer names.
  if (!fresh && (logPath.isEmpty() || logPath == debugger.m_strLogPath)) return s_pInstance;
  {
    std::lock_guard<std::mutex> lock(debugger.m_lock);
    // The old file must be closed and its flag cleared here, because Init returns at once while
    // m_bFileOpened is set.
    if (debugger.m_strLogPath != logPath && debugger.m_fd >= 0) {
      ::close(debugger.m_fd);
      debugger.m_fd = -1;
      debugger.m_bFileOpened = false;
    }
    debugger.m_nMode = mode;
    debugger.m_strLogPath = logPath;
    debugger.Init(QString());
  }
  s_pInstance = &debugger;
  // Sent after m_lock is released: Write takes that lock itself, and a std::mutex locked twice by
  // one thread deadlocks.
  debugger.Write(QString::fromLatin1(kCreated));
  return s_pInstance;
}

void CZWDebugger::ExitInstance() {
  std::lock_guard<std::mutex> guard(InstanceLock());
  if (s_pInstance == nullptr) return;
  s_pInstance->Write(QString::fromLatin1(kDestroyed));
  s_pInstance = nullptr;
}

void CZWDebugger::Init(const QString&) {
  // Only the folder part of the configured path counts: "/var/log/x.txt" gives a stamped file in
  // "/var/log/". A path without a separator opens no file.
  std::string path = m_strLogPath.toStdString();
  std::size_t last = path.find_last_of("/\\");
  if (last == std::string::npos) return;
  if (m_nMode != 2 || m_bFileOpened) return;
  CZWTime now;
  std::string name = path.substr(0, last + 1) + StampText(now, "KYR%04d%02d%02d%02d%02d%02d.log");
  m_fd = CreateLogFile(name);
  m_bFileOpened = m_fd >= 0;
}

bool CZWDebugger::IsLogging() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_nMode != 0 && m_bFileOpened;
}

QString CZWDebugger::GetCurrentTimeStr() {
  CZWTime now;
  return QString::fromStdString(StampText(now, "%04d-%02d-%02d %02d:%02d:%02d"));
}

void CZWDebugger::WriteBytes(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Checked again under the lock, since InitInstance may have closed or changed the file after the
  // caller asked IsLogging.
  if (m_nMode == 0 || !m_bFileOpened) return;
  WriteAll(m_fd, bytes.data(), bytes.size());
}

void CZWDebugger::Write(const QString& message) {
  if (!IsLogging()) return;
  std::string line = GetCurrentTimeStr().toStdString();
  line += "  ";
  line += message.toStdString();
  // The finished line goes out in one WriteBytes call, so lines from several threads do not mix.
  line += " \r\n";
  WriteBytes(line);
}

void CZWDebugger::Write(const char* format, ...) {
  if (format == nullptr || !IsLogging()) return;
  va_list args;
  va_start(args, format);
  std::string message = platform::VFormatC(format, args);
  va_end(args);
  Write(QString::fromStdString(message));
}

void CZWDebugger::WriteMsgOnly(const QString& message) {
  if (!IsLogging()) return;
  WriteBytes(message.toStdString() + "\n");
}

void CZWDebugger::WriteMsgOnly(unsigned int number) {
  if (!IsLogging()) return;
  WriteBytes(platform::FormatC("%d\n", static_cast<int>(number)));
}

// Null data is accepted with length 0, which creates an empty dump file.
bool CZWDebugger::WriteToFile(const QString& name, const std::uint8_t* data, unsigned int length) {
  if (!IsLogging() || !IsPlainFileName(name) || (data == nullptr && length > 0)) return false;
  CZWTime now;
  std::string fileName = name.toStdString() + StampText(now, "_%04d%02d%02d%02d%02d%02d.txt");
  std::filesystem::path path = platform::ProgramFolder() / "Log" / fileName;
  int fd = CreateLogFile(path);
  if (fd < 0) return false;
  bool written = WriteAll(fd, reinterpret_cast<const char*>(data), length);
  // close stands first in the expression so that it runs even when the write failed; an error from
  // close also makes the dump a failure.
  written = ::close(fd) == 0 && written;
  if (!written) return false;
  Write("Data file '%s' has been created.", fileName.c_str());
  return true;
}

CMemoryManageDebugger* CMemoryManageDebugger::s_pMemInstance = nullptr;

CMemoryManageDebugger::CMemoryManageDebugger() = default;

CMemoryManageDebugger::~CMemoryManageDebugger() {
  if (m_memFd >= 0) ::close(m_memFd);
}

// Hands out the instance without opening anything; Open creates the file.
CMemoryManageDebugger* CMemoryManageDebugger::InitInstance() {
  std::lock_guard<std::mutex> guard(InstanceLock());
  if (s_pMemInstance != nullptr) return s_pMemInstance;
  static CMemoryManageDebugger debugger;
  s_pMemInstance = &debugger;
  return s_pMemInstance;
}

void CMemoryManageDebugger::Write(const QString&) {}

void CMemoryManageDebugger::Open() {
  CZWTime now;
  std::filesystem::path path =
      platform::DataFolder() / "Log" / StampText(now, "KYR%04d%02d%02d%02d%02d%02dMemoryManage.log");
  m_memFd = CreateLogFile(path);
  m_bMemFileOpened = m_memFd >= 0;
}

namespace datamng {

// The limit counts input bytes, not output characters, and a null byte ends the text early. The
// bytes 41 0A 5C with limit 2 give "A\x0A...". The backslash is escaped as well, so an escape
// cannot be confused with text from the data.
std::string EscapedPrefix(const std::uint8_t* data, std::size_t length, std::size_t limit) {
  std::string out;
  if (data == nullptr) return out;
  std::size_t i = 0;
  for (; i < length && i < limit && data[i] != 0; ++i) {
    std::uint8_t byte = data[i];
    if (byte < 0x20 || byte > 0x7E || byte == '\\') {
      out += platform::FormatC("\\x%02X", static_cast<unsigned>(byte));
    } else {
      out += static_cast<char>(byte);
    }
  }
  // The dots appear only when the limit cut off real text. The length is tested before data[i] so
  // that nothing is read past the end.
  if (i == limit && i < length && data[i] != 0) out += "...";
  return out;
}

}  // namespace datamng
