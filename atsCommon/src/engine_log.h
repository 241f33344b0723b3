#pragma once
// The process-wide state of the engine log and its rules; the atsc* log
// exports work on TheEngineLog(). Tests and tools make their own.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "roz_ini.h"

#include "log_file.h"

namespace tunecmn {

struct LogSettings {
  std::string path;
  bool output = false;
  bool fixed = false;   // switched on by ROZ.ini: later changes are refused
  bool backup = false;  // backup copies at 15,000 entries
};

// FixedRootFolder()/KYR2/Log/zovora.log, the place of "C:\KVOCNC\KYR2\Log\zovora.log".
std::string DefaultLogPath();

// The log settings of ROZ.ini, nothing when LogOutput is present but empty:
// of the engine's settings, or of one given file.
std::optional<LogSettings> ReadLogSettings(const RozReader& read);
std::optional<LogSettings> ReadLogSettings(const std::filesystem::path& roz_ini);

// A ROZ.ini LogPath as a path of this machine: absolute, shorter than 260
// characters, in a folder the user can write (or can create). Nothing otherwise.
std::optional<std::string> AcceptRozLogPath(const std::string& value);

class EngineLog {
 public:
  int Initialize(const RozReader& read);
  int Initialize(const std::filesystem::path& roz_ini);
  // Starts with these settings, as Initialize would after reading them.
  void Start(const LogSettings& settings);
  int Write(const std::string& text);
  // The result of a write that would append nothing (6 or 0), or -1 when a
  // write would append: callers skip formatting a text nobody reads.
  int SkipResult();
  int Trim();
  int SetInfo(int on, const char* path);
  int GetInfo(char* buffer, std::int32_t size, std::int32_t* error);
  bool backup();

 private:
  int WriteLocked(const std::string& text);

  std::mutex mutex_;
  LogSettings settings_;
  bool initialised_ = false;
};

EngineLog& TheEngineLog();

}  // namespace tunecmn
