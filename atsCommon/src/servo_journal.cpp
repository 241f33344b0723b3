#include "servo_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_log.h"
#include "freq_rsps_ncif.h"

namespace tunecmn {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "kyrolith servo journal 1";

fs::path StateFolder() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
    return fs::path(state) / "kyrolith";
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr && home[0] == '/' ? home : "/tmp") / ".local/state/kyrolith";
}

// The NC as its connection names it: device, TCP address and model.
std::string Identity(ATS_HANDLE file) {
  std::string id;
  for (std::int32_t type : {0, 2, 3}) {
    char text[64] = {};
    if (Nc(atsifCommGetParam, file, type, text) != 0) text[0] = '\0';
    id += std::string(text) + "|";
  }
  return id;
}

// The start time of process `pid` (field 22 of /proc/PID/stat), empty when
// it is gone; with the pid it names one process across pid reuse.
std::string StartTime(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return {};
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) return field;
  return {};
}

// The journals of one NC and axis: named by a hash of the identity, system
// and axis (the identity itself is inside and compared on reading), and by
// the process that wrote it, so that runs of two live processes never
// touch each other's.
std::string JournalPrefix(const std::string& identity, std::int32_t system, std::int32_t axis) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : identity) h = (h ^ c) * 1099511628211ull;
  char name[96];
  std::snprintf(name, sizeof name, "servo-%016llx-%d-%d-", static_cast<unsigned long long>(h),
                static_cast<int>(system), static_cast<int>(axis));
  return name;
}

fs::path JournalFile(const std::string& identity, std::int32_t system, std::int32_t axis) {
  const long pid = static_cast<long>(getpid());
  return StateFolder() / (JournalPrefix(identity, system, axis) + std::to_string(pid) + "-" + StartTime(pid) +
                          ".journal");
}

// Whether the journal's writer (named in its file name) still runs, other
// than this process.
bool WriterAlive(const fs::path& file, const std::string& prefix) {
  const std::string name = file.filename().string();
  const std::string rest = name.substr(prefix.size(), name.size() - prefix.size() - std::strlen(".journal"));
  const auto dash = rest.find('-');
  if (dash == std::string::npos) return false;
  char* end = nullptr;
  const long pid = std::strtol(rest.c_str(), &end, 10);
  if (end != rest.c_str() + dash || pid <= 0 || pid == static_cast<long>(getpid())) return false;
  const std::string started = StartTime(pid);
  return !started.empty() && started == rest.substr(dash + 1);
}

bool WriteDurably(const fs::path& file, const std::string& text) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const fs::path temp = file.string() + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  if (fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), file.c_str()) != 0) ok = false;
  if (!ok) {
    fs::remove(temp, ec);
    return false;
  }
  const int dir = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

struct Journal {
  std::string identity;
  std::int32_t system = 0, axis = 0;
  std::string names[kJournalParams];
  std::int32_t before[kJournalParams] = {}, during[kJournalParams] = {};
};

// The journal's contents, or false when it is damaged.
bool Parse(const std::string& text, Journal* j) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return false;
  if (!std::getline(in, line) || line.rfind("nc ", 0) != 0) return false;
  j->identity = line.substr(3);
  if (!std::getline(in, line) || std::sscanf(line.c_str(), "axis %d %d", &j->system, &j->axis) != 2) return false;
  for (int i = 0; i < kJournalParams; ++i) {
    if (!std::getline(in, line)) return false;
    std::istringstream fields(line);
    std::string word;
    long long b = 0, d = 0;
    if (!(fields >> word >> j->names[i] >> b >> d) || word != "param" || b < INT32_MIN || b > INT32_MAX ||
        d < INT32_MIN || d > INT32_MAX)
      return false;
    j->before[i] = static_cast<std::int32_t>(b);
    j->during[i] = static_cast<std::int32_t>(d);
  }
  return std::getline(in, line) && line == "end";
}

void Report(const std::string& text) { atscLog(__FILE__, __LINE__, "%s", text.c_str()); }

}  // namespace

bool WriteServoJournal(ATS_HANDLE file, std::int32_t system, std::int32_t axis, const ServoChange& change) {
  const std::string identity = Identity(file);
  std::ostringstream out;
  out << kHeader << "\nnc " << identity << "\naxis " << system << " " << axis << "\n";
  for (int i = 0; i < kJournalParams; ++i)
    out << "param " << change.names[i] << " " << change.before[i] << " " << change.during[i] << "\n";
  out << "end\n";
  if (WriteDurably(JournalFile(identity, system, axis), out.str())) return true;
  Report("the journal of the servo parameters could not be written in " + StateFolder().string());
  return false;
}

void RemoveServoJournal(ATS_HANDLE file, std::int32_t system, std::int32_t axis) {
  std::error_code ec;
  fs::remove(JournalFile(Identity(file), system, axis), ec);
}

namespace {

// Settles one journal a process that is gone left (see SettleServoJournal).
std::int32_t SettleOne(ATS_HANDLE file, const std::string& identity, std::int32_t system, std::int32_t axis,
                       const char* const* names, const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ATS_OK;
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  Journal j;
  bool sound = Parse(text.str(), &j) && j.identity == identity && j.system == system && j.axis == axis;
  for (int i = 0; sound && i < kJournalParams; ++i) sound = j.names[i] == names[i];
  if (!sound) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", std::localtime(&now));
    const fs::path aside = path.string() + ".damaged-" + stamp;
    std::error_code ec;
    fs::rename(path, aside, ec);
    Report("a damaged journal of servo parameters was set aside as " + aside.string() + "; its values were not used");
    return ATS_OK;
  }
  std::int32_t now[kJournalParams] = {};
  for (int i = 0; i < kJournalParams; ++i)
    if (const std::int32_t rc = Nc(atsifGetSVParam, file, system, axis, names[i], &now[i]); rc != 0) return Engine(rc);
  // Each value is either still the run's (it goes back) or already back; a
  // run killed while lowering leaves some of each.
  bool known = true, changed = false;
  for (int i = 0; i < kJournalParams; ++i) {
    known = known && (now[i] == j.before[i] || now[i] == j.during[i]);
    changed = changed || now[i] != j.before[i];
  }
  std::ostringstream shown;
  for (int i = 0; i < kJournalParams; ++i)
    shown << " " << names[i] << " " << now[i] << " (before the run " << j.before[i] << ", during it " << j.during[i]
          << ")";
  const std::string where = "system " + std::to_string(system) + " axis " + std::to_string(axis);
  if (!known) {
    Report("a killed run left servo parameters of " + where +
           " that are neither its values before nor during it:" + shown.str() +
           "; set them by hand and remove " + path.string() + " to go on");
    return ATS_ERR_FAILED;
  }
  if (changed) {
    for (int i = 0; i < kJournalParams; ++i)
      if (now[i] != j.before[i] && Nc(atsifSetSVParam, file, system, axis, names[i], j.before[i]) != 0) {
        Report("the servo parameters a killed run left on " + where + " could not be put back:" + shown.str());
        return ATS_ERR_FAILED;
      }
    Report("the servo parameters a killed run left on " + where + " were put back:" + shown.str());
  }
  std::error_code ec;
  fs::remove(path, ec);
  return ATS_OK;
}


}  // namespace

std::int32_t SettleServoJournal(ATS_HANDLE file, std::int32_t system, std::int32_t axis,
                                const char* const* names) {
  const std::string identity = Identity(file);
  const std::string prefix = JournalPrefix(identity, system, axis);
  std::error_code ec;
  std::vector<fs::path> left;
  for (fs::directory_iterator it(StateFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() + 8 &&
        name.compare(name.size() - 8, 8, ".journal") == 0 && !WriterAlive(it->path(), prefix))
      left.push_back(it->path());
  }
  for (const fs::path& path : left)
    if (const std::int32_t rc = SettleOne(file, identity, system, axis, names, path); rc != 0) return rc;
  return ATS_OK;
}

}  // namespace tunecmn
