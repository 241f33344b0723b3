/*
 * Stores journal text through a temporary file and a rename, and tells from a journal's name
 * whether its writer still runs. ThisWriter joins a pid and its start time; WriterOf splits that
 * pair and looks the start time up again, so both must agree on the format.
 * RemoveTempsOfGoneWriters deletes only what WriterOf calls gone. Nothing is cached between calls:
 * environment, process table and folder are consulted anew each time.
 */
#include "journal_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "atsCommon/atsc_log.h"
#include "freq_rsps_ncif.h"
#include "platform/leftovers.h"

namespace tunecmn::journal {
namespace {

namespace fs = std::filesystem;

// The start time of process `pid` as text, empty when it is gone; with the
// pid it names one process across pid reuse.
std::string StartTime(long pid) {
  const unsigned long long started = platform::ProcessStartTime(static_cast<pid_t>(pid));
  return started == 0 ? std::string() : std::to_string(started);
}

}  // namespace

fs::path StateFolder() {
  // A relative or empty value is ignored, since it would make the folder depend on the current
  // directory.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
    return fs::path(state) / "kyrolith";
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr && home[0] == '/' ? home : "/tmp") / ".local/state/kyrolith";
}

std::string Identity(ATS_HANDLE handle) {
  std::string id;
  for (std::int32_t type : {0, 2, 3}) {
    char text[64] = {};
    // A failed read leaves its field empty but keeps the separator, so the other fields hold their
    // places: if type 2 fails, the result looks like "a||c|".
    if (Nc(atsifCommGetParam, handle, type, text) != 0) text[0] = '\0';
    id += std::string(text) + "|";
  }
  return id;
}

std::string IdentityHash(const std::string& identity) {
  std::uint64_t h = 1469598103934665603ull;
  // The product wraps modulo 2^64, which unsigned arithmetic defines. Changing either constant
  // renames the files of every identity.
  for (unsigned char c : identity) h = (h ^ c) * 1099511628211ull;
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

std::string ThisWriter() {
  const long pid = static_cast<long>(getpid());
  return std::to_string(pid) + "-" + StartTime(pid);
}

// For "1234-98765" the number must end exactly at the dash, and process 1234 must still report
// start time 98765. Malformed text, or a pid now held by another process, counts as gone.
Writer WriterOf(const std::string& pid_and_start) {
  const auto dash = pid_and_start.find('-');
  if (dash == std::string::npos) return Writer::kGone;
  char* end = nullptr;
  const long pid = std::strtol(pid_and_start.c_str(), &end, 10);
  if (end != pid_and_start.c_str() + dash || pid <= 0) return Writer::kGone;
  const std::string started = StartTime(pid);
  if (started.empty() || started != pid_and_start.substr(dash + 1)) return Writer::kGone;
  return pid == static_cast<long>(getpid()) ? Writer::kThisProcess : Writer::kAlive;
}

void RemoveTempsOfGoneWriters(const std::string& prefix) {
  static const std::string kTemp = ".journal.tmp";
  std::error_code ec;
  std::vector<fs::path> gone;
  for (fs::directory_iterator it(StateFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length test demands something between prefix and suffix, so the two cannot overlap in a
    // short name.
    if (name.rfind(prefix, 0) != 0 || name.size() <= prefix.size() + kTemp.size() ||
        name.compare(name.size() - kTemp.size(), kTemp.size(), kTemp) != 0)
      continue;
    // The writer is the name's last two fields, "PID-STARTTIME".
    const std::string stem = name.substr(0, name.size() - kTemp.size());
    const auto last = stem.rfind('-');
    // From "abc-1234-98765" the second dash from the right gives "1234-98765". The test for 0
    // keeps last - 1 from wrapping round to npos.
    const auto pid = last == std::string::npos || last == 0 ? std::string::npos : stem.rfind('-', last - 1);
    if (pid != std::string::npos && WriterOf(stem.substr(pid + 1)) == Writer::kGone) gone.push_back(it->path());
  }
  // Removal waits until the scan is over, because deleting entries during iteration may disturb
  // what the iterator returns.
  for (const fs::path& file : gone) fs::remove(file, ec);
}

bool WriteDurably(const fs::path& file, const std::string& text) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const fs::path temp = file.string() + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = true;
  // write may take only part of the text, so the loop goes on from the bytes done; an interrupted
  // call is repeated.
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  // The contents must reach the disk before the rename, or a crash could leave the final name on
  // an incomplete file.
  if (fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), file.c_str()) != 0) ok = false;
  if (!ok) {
    fs::remove(temp, ec);
    return false;
  }
  // The file's fsync covers its contents, not its folder entry; syncing the folder is what pushes
  // the rename out.
  const int dir = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool ReadWhole(const fs::path& file, std::string* text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream whole;
  whole << in.rdbuf();
  *text = whole.str();
  return true;
}

void SetAside(const fs::path& file, const std::string& what) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", std::localtime(&now));
  const fs::path aside = file.string() + ".damaged-" + stamp;
  std::error_code ec;
  fs::rename(file, aside, ec);
  Report("a damaged journal of " + what + " was set aside as " + aside.string() + "; its values were not used");
}

void Report(const std::string& text) {
  // The text goes in as an argument, so a percent sign in it is not read as a format.
  atscLog(__FILE__, __LINE__, "%s", text.c_str());
  std::fprintf(stderr, "kyrolith: %s\n", text.c_str());
}

}  // namespace tunecmn::journal
