#pragma once
// The application log of the process (CZWDebugger) with its time value
// (CZWTime) and raw data dumps, and the dormant memory log
// (CMemoryManageDebugger).
//
// One CZWDebugger exists per process. The shell makes the first
// InitInstance call with the log mode and the log path of the configuration
// file; every later caller passes 0 and the empty text and gets the same
// object. A call with another log path moves the log: the file in use is
// closed and the mode and path are taken anew. Only mode 2 opens a file:
// "KYR<yyyymmddhhmmss>.log" in the folder of the log path. Lines are UTF-8 (the narrow text of this system), written
// straight to the file; writers of all threads are serialised, and a line
// has no length limit.

#include <QString>

#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>

// A time value in seconds since 1970 (UTC), taken from the process clock
// when made; the fields are those of its local time.
class CZWTime {
 public:
  CZWTime();
  virtual ~CZWTime();

  std::int64_t GetTime() const { return m_time; }
  int GetYear() const { return m_local.tm_year + 1900; }
  int GetMonth() const { return m_local.tm_mon + 1; }
  int GetDay() const { return m_local.tm_mday; }
  int GetHour() const { return m_local.tm_hour; }
  int GetMinute() const { return m_local.tm_min; }
  int GetSecond() const { return m_local.tm_sec; }

 private:
  std::int64_t m_time = 0;
  std::tm m_local{};
};

class CZWDebugger {
 public:
  // The instance; the first call (and the first after ExitInstance) takes
  // the mode and the path and writes "Debugger is created.", and so does a
  // call with a path other than the one in use (the empty text keeps it).
  static CZWDebugger* InitInstance(int mode, const QString& logPath);
  // Writes "Debugger is destroyed." and forgets the instance; the object
  // and its file stay until the process ends.
  static void ExitInstance();

  // One line "<time>  <message> " ending CR LF.
  void Write(const QString& message);
  // The same with a printf-style message (UTF-8, C locale). Texts from
  // files or callers go into the arguments, never into the format.
  void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The message alone, ending LF.
  void WriteMsgOnly(const QString& message);
  // The number as signed decimal ("%d"), ending LF.
  void WriteMsgOnly(unsigned int number);
  // Writes the bytes to "<program folder>/Log/<name>_<yyyymmddhhmmss>.txt"
  // and logs "Data file '%s' has been created.". False when logging is off,
  // the name is not a plain file name, or the file cannot be written.
  bool WriteToFile(const QString& name, const std::uint8_t* data, unsigned int length);

  // Logging is on: a mode other than 0 and an open file.
  bool IsLogging() const;

 protected:
  CZWDebugger();
  ~CZWDebugger();
  CZWDebugger(const CZWDebugger&) = delete;
  CZWDebugger& operator=(const CZWDebugger&) = delete;

  // Opens the log file when the mode is 2, none is open and the path has a folder.
  void Init(const QString& unused);
  static QString GetCurrentTimeStr();
  // Writes the bytes as one block under the writers' lock.
  void WriteBytes(const std::string& bytes);

  int m_fd = -1;  // the log file
  bool m_bFileOpened = false;
  int m_nMode = 0;
  QString m_strLogPath;
  mutable std::mutex m_lock;  // serialises writers and re-initialisation

 private:
  static CZWDebugger* s_pInstance;
};

// The memory-trace log: made on first use, opens nothing and writes nothing.
class CMemoryManageDebugger : public CZWDebugger {
 public:
  static CMemoryManageDebugger* InitInstance();
  void Write(const QString& message);

 protected:
  CMemoryManageDebugger();
  ~CMemoryManageDebugger();
  // Creates "<data folder>/Log/KYR<yyyymmddhhmmss>MemoryManage.log".
  void Open();

  bool m_bMemFileOpened = false;
  int m_memFd = -1;

 private:
  static CMemoryManageDebugger* s_pMemInstance;
};

namespace datamng {

// At most `limit` bytes of data up to its first zero byte, with control
// characters, '\' and bytes above 0x7E written as \xHH, and "..." when cut:
// what a failure line may show of a caller's data.
std::string EscapedPrefix(const std::uint8_t* data, std::size_t length, std::size_t limit);

}  // namespace datamng
