/*
 * Keeps the log settings and a started flag behind one mutex, and checks paths taken from settings
 * text or callers before they are stored. Initialize reads the settings without holding the lock,
 * then Start stores them and writes the first entry. Later entries pass through WriteLocked, which
 * hands path, backup flag, text and current time to AppendLogEntry. SetInfo changes output and
 * path at run time unless the settings are fixed. The mutex is not recursive, so code that already
 * holds it must call WriteLocked and not Write.
 */
#include "engine_log.h"

#include <unistd.h>

#include <cstring>

#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "roz_ini.h"

namespace tunecmn {

namespace {

constexpr const char* kStartText = "----- Start Kyrolith ------\n";
constexpr const char* kStopText = "----- LOG STOP  Kyrolith -----\n";
constexpr const char* kRestartText = "----- LOG START Kyrolith -----\n";

// The nearest folder along the path that exists.
std::filesystem::path ExistingAncestor(std::filesystem::path folder) {
  std::error_code error;
  while (!folder.empty() && !std::filesystem::exists(folder, error)) {
    // The root is its own parent, so without this break a root that cannot be queried would loop
    // forever.
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  return folder;
}

// A path given to atscSetLogInfo: a Windows path is mapped to its place
// here; one with no place is refused.
std::optional<std::string> LocalSetPath(const char* path) {
  if (platform::ClassifyPath(path) != platform::PathKind::kWindows) return std::string(path);
  std::optional<std::filesystem::path> local = platform::ToLocalPath(path);
  // Mapping can lengthen a path, so the limit SetInfo applied to the given text is applied again
  // to the result.
  if (!local || local->string().size() >= kLogPathLimit) return std::nullopt;
  return local->string();
}

}  // namespace

std::string DefaultLogPath() { return (platform::FixedRootFolder() / "KYR2" / "Log" / "zovora.log").string(); }

std::optional<std::string> AcceptRozLogPath(const std::string& value) {
  std::optional<std::filesystem::path> local = platform::ToLocalPath(value);
  if (!local || !local->is_absolute() || !local->has_filename()) return std::nullopt;
  std::string text = local->string();
  if (text.size() >= kLogPathLimit) return std::nullopt;
  // The log folder may not exist yet, so the nearest existing one is tested: for /a/b/x.log with
  // only /a present, /a must be a writable directory.
  std::filesystem::path folder = ExistingAncestor(local->parent_path());
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error) || ::access(folder.c_str(), W_OK) != 0) return std::nullopt;
  return text;
}

std::optional<LogSettings> ReadLogSettings(const RozReader& read) {
  LogSettings settings;
  settings.path = DefaultLogPath();
  std::string output = read("LogSetting", "LogOutput", kLogPathLimit);
  if (output.empty()) return std::nullopt;
  if (output == "1") {
    settings.output = true;
    settings.fixed = true;
    // Read wider than the 260-character limit, so that a longer path is
    // refused instead of being cut to some other folder.
    std::string path = read("LogSetting", "LogPath", 2 * kLogPathLimit);
    // A refused path falls back to the default one and leaves output switched on.
    if (path != "NotFound") settings.path = AcceptRozLogPath(path).value_or(settings.path);
  }
  settings.backup = read("LogSetting", "LogBackup", kLogPathLimit) == "1";
  return settings;
}

std::optional<LogSettings> ReadLogSettings(const std::filesystem::path& roz_ini) {
  return ReadLogSettings(FileRozReader(roz_ini));
}

int EngineLog::Initialize(const std::filesystem::path& roz_ini) { return Initialize(FileRozReader(roz_ini)); }

int EngineLog::Initialize(const RozReader& read) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (initialised_) return 0;
  }
  std::optional<LogSettings> settings = ReadLogSettings(read);
  // The started flag stays false here, so a later call can try again.
  if (!settings) return 15;
  Start(*settings);
  return 0;
}

void EngineLog::Start(const LogSettings& settings) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Checked again because the lock was free while the settings were read; of two racing threads
  // the first one's settings stay.
  if (initialised_) return;
  settings_ = settings;
  WriteLocked(kStartText);
  initialised_ = true;
}

int EngineLog::Write(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  return WriteLocked(text);
}

int EngineLog::SkipResult() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Same tests in the same order as WriteLocked; keep the two in step.
  if (settings_.path.size() >= kLogPathLimit) return 6;
  return settings_.output ? -1 : 0;
}

int EngineLog::WriteLocked(const std::string& text) {
  if (settings_.path.size() >= kLogPathLimit) return 6;
  if (!settings_.output) return 0;
  return AppendLogEntry(settings_.path, settings_.backup, text, platform::CurrentClock().Now());
}

int EngineLog::Trim() {
  std::lock_guard<std::mutex> lock(mutex_);
  return TrimLog(settings_.path);
}

int EngineLog::SetInfo(int on, const char* path) {
  if (path != nullptr && strnlen(path, kLogPathLimit) == kLogPathLimit) return 4;
  std::lock_guard<std::mutex> lock(mutex_);
  if (settings_.fixed) return 67;
  std::optional<std::string> new_path;
  if (path != nullptr) {
    new_path = LocalSetPath(path);
    if (!new_path) return 4;
  }
  bool start = false;
  // Written while output is still on and the old path still set, so the closing entry lands in the
  // old file.
  if (settings_.output && on == 0) WriteLocked(kStopText);
  if (settings_.output && on == 1 && new_path && *new_path != settings_.path) {
    WriteLocked(platform::FormatC("----- LOG OUTPUT CHANGE(%s) Kyrolith -----\n", new_path->c_str()));
    start = true;
  }
  if (!settings_.output && on == 1) start = true;
  settings_.output = on == 1;
  if (new_path) settings_.path = *new_path;
  if (!start) return 0;
  WriteLocked(kRestartText);
  // The result of the restart entry is ignored; this test decides. On failure output goes off, but
  // the new path stays.
  if (CanOpenLog(settings_.path)) return 0;
  settings_.output = false;
  return 22;
}

int EngineLog::GetInfo(char* buffer, std::int32_t size, std::int32_t* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::int32_t code = 0;
  if (size < 0) code = 16;
  else if (static_cast<std::size_t>(size) <= settings_.path.size()) code = 6;
  if (error != nullptr) *error = code;
  if (buffer != nullptr && code == 0) std::memcpy(buffer, settings_.path.c_str(), settings_.path.size() + 1);
  return settings_.output ? 1 : 0;
}

bool EngineLog::backup() {
  std::lock_guard<std::mutex> lock(mutex_);
  return settings_.backup;
}

EngineLog& TheEngineLog() {
  static EngineLog log;
  return log;
}

}  // namespace tunecmn
