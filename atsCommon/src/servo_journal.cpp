/*
 * Keeps a fixed set of servo parameters of one NC, system and axis on disk, with their values
 * before and during a run, and puts the old values back after a run that was killed.
 * WriteServoJournal comes before the parameters are changed and RemoveServoJournal once they need
 * no undoing. The two Settle functions find journals left by other processes, for one axis or for
 * the whole NC, and pass each to SettleOne. No state is kept in memory; the file name and the
 * contents carry it all.
 */
#include "servo_journal.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "atsCommon/ats_codes.h"
#include "freq_rsps_ncif.h"
#include "journal_file.h"

namespace tunecmn {
namespace {

namespace fs = std::filesystem;
using journal::Report;

constexpr const char* kHeader = "kyrolith servo journal 1";

// The journals of one NC and axis: named by a hash of the identity, system
// and axis (the identity itself is inside and compared on reading), and by
// the process that wrote it, so that runs of two live processes never
// touch each other's.
std::string JournalPrefix(const std::string& identity, std::int32_t system, std::int32_t axis) {
  // The dash at the end matters: without it the prefix for axis 1 would also match the files of
  // axis 12.
  return "servo-" + journal::IdentityHash(identity) + "-" + std::to_string(system) + "-" + std::to_string(axis) + "-";
}

fs::path JournalFile(const std::string& identity, std::int32_t system, std::int32_t axis) {
  return journal::StateFolder() / (JournalPrefix(identity, system, axis) + journal::ThisWriter() + ".journal");
}

// The writer named between `prefix` and ".journal".
journal::Writer WriterOf(const fs::path& file, const std::string& prefix) {
  // The name must have passed IsJournalOf with the same prefix; on a shorter name the unsigned
  // length would wrap around.
  const std::string name = file.filename().string();
  return journal::WriterOf(name.substr(prefix.size(), name.size() - prefix.size() - std::strlen(".journal")));
}

bool IsJournalOf(const std::string& name, const std::string& prefix) {
  return name.rfind(prefix, 0) == 0 && name.size() > prefix.size() + 8 &&
         name.compare(name.size() - 8, 8, ".journal") == 0;
}

struct Journal {
  std::string identity;
  std::int32_t system = 0, axis = 0;
  std::string names[kJournalParams];
  // Both arrays run parallel to names: index i is the same parameter in all three.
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
    // The numbers are read wider than they are stored, so that a value outside 32 bits is seen and
    // refused, not cut.
    long long b = 0, d = 0;
    if (!(fields >> word >> j->names[i] >> b >> d) || word != "param" || b < INT32_MIN || b > INT32_MAX ||
        d < INT32_MIN || d > INT32_MAX)
      return false;
    j->before[i] = static_cast<std::int32_t>(b);
    j->during[i] = static_cast<std::int32_t>(d);
  }
  // Without the closing "end" the file was cut off, even if all parameters were read.
  return std::getline(in, line) && line == "end";
}

}  // namespace

// Writes all parameters of the axis in one file, which replaces an earlier one of this process for
// the same axis. On false the undo record is missing, so the parameters must not be changed.
bool WriteServoJournal(ATS_HANDLE file, std::int32_t system, std::int32_t axis, const ServoChange& change) {
  const std::string identity = journal::Identity(file);
  std::ostringstream out;
  out << kHeader << "\nnc " << identity << "\naxis " << system << " " << axis << "\n";
  for (int i = 0; i < kJournalParams; ++i)
    out << "param " << change.names[i] << " " << change.before[i] << " " << change.during[i] << "\n";
  out << "end\n";
  if (journal::WriteDurably(JournalFile(identity, system, axis), out.str())) return true;
  Report("the journal of the servo parameters could not be written in " + journal::StateFolder().string());
  return false;
}

void RemoveServoJournal(ATS_HANDLE file, std::int32_t system, std::int32_t axis) {
  std::error_code ec;
  fs::remove(JournalFile(journal::Identity(file), system, axis), ec);
}

namespace {

// Settles one journal a process that is gone left (see SettleServoJournal).
std::int32_t SettleOne(ATS_HANDLE file, const std::string& identity, std::int32_t system, std::int32_t axis,
                       const char* const* names, const fs::path& path) {
  std::string text;
  if (!journal::ReadWhole(path, &text)) return ATS_OK;
  Journal j;
  // The name holds only a hash of the identity, so identity, system and axis are compared with the
  // contents too. Parameter names are compared only when the caller gives them. A file that fails
  // any of this is set aside and not applied.
  bool sound = Parse(text, &j) && j.identity == identity && j.system == system && j.axis == axis;
  for (int i = 0; sound && names != nullptr && i < kJournalParams; ++i) sound = j.names[i] == names[i];
  if (!sound) {
    journal::SetAside(path, "servo parameters");
    return ATS_OK;
  }
  // These pointers lead into j.names and hold only while j lives and is not changed.
  const char* own[kJournalParams];
  for (int i = 0; i < kJournalParams; ++i) own[i] = j.names[i].c_str();
  if (names == nullptr) names = own;
  std::int32_t now[kJournalParams] = {};
  // As all reads come before the first write, a failed read leaves the axis untouched and the
  // journal in place.
  for (int i = 0; i < kJournalParams; ++i)
    if (const std::int32_t rc = Nc(atsifGetSVParam, file, system, axis, names[i], &now[i]); rc != 0) return Engine(rc);
  // Each value is either still the run's (it goes back) or already back; a
  // run killed while lowering leaves some of each.
  bool known = true, changed = false;
  for (int i = 0; i < kJournalParams; ++i) {
    // With 50 before and 40 during the run, only 50 and 40 are known. A 45 on any one parameter
    // stops the whole axis from being written.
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
    // Only differing values are written. If a write fails, the journal stays, and the next attempt
    // skips those already back.
    for (int i = 0; i < kJournalParams; ++i)
      if (now[i] != j.before[i] && Nc(atsifSetSVParam, file, system, axis, names[i], j.before[i]) != 0) {
        Report("the servo parameters a killed run left on " + where + " could not be put back:" + shown.str());
        return ATS_ERR_FAILED;
      }
    Report("the servo parameters a killed run left on " + where + " were put back:" + shown.str());
  }
  std::error_code ec;
  // Removed only now, so that an interrupted settling can be repeated.
  fs::remove(path, ec);
  return ATS_OK;
}


}  // namespace

// Settles what earlier processes left for one axis and stops at the first error. It takes every
// journal whose writer is not known to be alive, whereas SettleServoJournalsOfGoneRuns takes only
// those whose writer is known to be gone.
std::int32_t SettleServoJournal(ATS_HANDLE file, std::int32_t system, std::int32_t axis,
                                const char* const* names) {
  const std::string identity = journal::Identity(file);
  const std::string prefix = JournalPrefix(identity, system, axis);
  std::error_code ec;
  std::vector<fs::path> left;
  for (fs::directory_iterator it(journal::StateFolder(), ec), end; !ec && it != end; it.increment(ec))
    if (IsJournalOf(it->path().filename().string(), prefix) && WriterOf(it->path(), prefix) != journal::Writer::kAlive)
      left.push_back(it->path());
  for (const fs::path& path : left)
    if (const std::int32_t rc = SettleOne(file, identity, system, axis, names, path); rc != 0) return rc;
  return ATS_OK;
}

std::int32_t SettleServoJournalsOfGoneRuns(ATS_HANDLE file) {
  const std::string identity = journal::Identity(file);
  const std::string nc = "servo-" + journal::IdentityHash(identity) + "-";
  std::error_code ec;
  struct Left {
    fs::path path;
    std::int32_t system, axis;
  };
  std::vector<Left> left;
  for (fs::directory_iterator it(journal::StateFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    int system = 0, axis = 0, used = 0;
    // sscanf returns 2 even when the dash after the axis is missing; only then does used stay 0,
    // so it has to be tested as well.
    if (name.rfind(nc, 0) != 0 || std::sscanf(name.c_str() + nc.size(), "%d-%d-%n", &system, &axis, &used) != 2 ||
        used == 0)
      continue;
    // The prefix is built again from the numbers read, so a name that writes them differently,
    // such as "01" for 1, does not match.
    const std::string prefix = JournalPrefix(identity, system, axis);
    if (IsJournalOf(name, prefix) && WriterOf(it->path(), prefix) == journal::Writer::kGone)
      left.push_back({it->path(), system, axis});
  }
  // An error on one axis does not keep the others from being settled; the last error is returned.
  std::int32_t result = ATS_OK;
  for (const Left& l : left)
    if (const std::int32_t rc = SettleOne(file, identity, l.system, l.axis, nullptr, l.path); rc != 0) result = rc;
  return result;
}

}  // namespace tunecmn
