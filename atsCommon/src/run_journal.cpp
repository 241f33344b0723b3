/*
 * Keeps a record on disk of the parameter values, machine compensation values and test programs a
 * run changes on an NC, so that a later process can undo them if the run is killed. The Journal
 * functions add to the in-memory journal of that NC and save it whole; a caller may touch the NC
 * only after they return true. The Forget functions take entries out, and the file goes with the
 * last one. SettleJournalsOfGoneRuns works from the files alone, on those whose writer is gone.
 * The map of journals is shared and used under g_lock.
 */
#include "atsCommon/atsc_run_journal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_settings.h"
#include "freq_rsps_ncif.h"
#include "journal_file.h"
#include "servo_journal.h"

namespace tunecmn {
namespace {

namespace fs = std::filesystem;
using journal::Report;

constexpr const char* kHeader = "kyrolith run journal 1";
constexpr std::size_t kMostText = 256;
constexpr int kDeleteAttempts = 5;
constexpr std::uint32_t kDeletePauseMs = 200;

struct ParamEntry {
  std::int32_t system = 0, axis = 0;
  std::string name;
  std::int32_t before = 0;
  std::vector<std::int32_t> during;  // every value the run wrote
};

struct RunJournal {
  std::string identity;
  std::vector<ParamEntry> params;
  std::vector<std::string> programs;
  // Lives in memory only: Text does not write it, and JournalTestProgram records nothing while it
  // is false.
  bool capturing = false;
};

// This process's journals, by NC identity.
std::mutex g_lock;
// The map is allocated once and never freed, so it still exists for calls made while static
// objects are being destroyed at exit. Callers hold g_lock for as long as they use a reference
// into it.
std::map<std::string, RunJournal>& Journals() {
  static auto* journals = new std::map<std::string, RunJournal>();
  return *journals;
}

std::string Prefix(const std::string& identity) { return "run-" + journal::IdentityHash(identity) + "-"; }

fs::path FileOf(const std::string& identity) {
  return journal::StateFolder() / (Prefix(identity) + journal::ThisWriter() + ".journal");
}

// A name or path kept as one word of a journal line.
bool IsWord(const char* text) {
  // Parse splits lines at blanks, so a word with a blank, a line break or another unprintable
  // character would come back as different fields. An empty word would vanish altogether.
  if (text == nullptr || text[0] == '\0' || std::strlen(text) > kMostText) return false;
  for (const char* c = text; *c != '\0'; ++c)
    if (std::isgraph(static_cast<unsigned char>(*c)) == 0) return false;
  return true;
}

// A parameter of system 1, axis 2 that went from 100 to 120 and then 130 gives "param 1 2 NAME 100
// 120 130". The closing "end" lets Parse tell a complete file from one that was cut off.
std::string Text(const RunJournal& j) {
  std::ostringstream out;
  out << kHeader << "\nnc " << j.identity << "\n";
  for (const ParamEntry& p : j.params) {
    out << "param " << p.system << " " << p.axis << " " << p.name << " " << p.before;
    for (std::int32_t v : p.during) out << " " << v;
    out << "\n";
  }
  for (const std::string& path : j.programs) out << "program " << path << "\n";
  out << "end\n";
  return out.str();
}

// The journal on disk as it stands in memory; an empty one goes.
bool Save(const RunJournal& j) {
  const fs::path file = FileOf(j.identity);
  // Without entries there is nothing to undo, so the file is removed. A failed removal is ignored
  // and still counts as saved.
  if (j.params.empty() && j.programs.empty()) {
    std::error_code ec;
    fs::remove(file, ec);
    return true;
  }
  if (journal::WriteDurably(file, Text(j))) return true;
  Report("the journal of the run's changes could not be written in " + journal::StateFolder().string());
  return false;
}

bool Number(const std::string& word, std::int32_t* value) {
  // An empty word has to be refused here: strtoll would give 0 for it with end at the terminator,
  // which looks like a good number.
  if (word.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old value would make a
  // good number look bad.
  errno = 0;
  const long long v = std::strtoll(word.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<std::int32_t>(v);
  return true;
}

// The journal's contents, or false when it is damaged.
bool Parse(const std::string& text, RunJournal* j) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return false;
  if (!std::getline(in, line) || line.rfind("nc ", 0) != 0) return false;
  j->identity = line.substr(3);
  while (std::getline(in, line)) {
    // The text must stop after "end" or go on with an empty line. A file that runs out before
    // "end" reaches the return at the bottom and counts as damaged.
    if (line == "end") return !std::getline(in, line) || line.empty();
    std::istringstream fields(line);
    std::string kind, word;
    fields >> kind;
    if (kind == "program") {
      // Exactly one word may follow "program"; the last read succeeds only when there is a second
      // one, and the line is then refused.
      if (!(fields >> word) || !IsWord(word.c_str()) || fields >> word) return false;
      j->programs.push_back(word);
      continue;
    }
    if (kind != "param") return false;
    ParamEntry p;
    std::string system, axis, before;
    if (!(fields >> system >> axis >> p.name >> before) || !Number(system, &p.system) || !Number(axis, &p.axis) ||
        !IsWord(p.name.c_str()) || !Number(before, &p.before))
      return false;
    for (std::int32_t v = 0; fields >> word;) {
      if (!Number(word, &v)) return false;
      p.during.push_back(v);
    }
    // JournalWrite creates an entry together with its first written value, so a line without one
    // was not written whole.
    if (p.during.empty()) return false;
    j->params.push_back(std::move(p));
  }
  return false;
}

// A machine compensation value is kept as the entry "comp:ITEM:OFFSET" of
// system 0 and its NC axis.
constexpr const char* kComp = "comp:";

bool IsComp(const ParamEntry& p) { return p.name.rfind(kComp, 0) == 0; }

std::string CompName(std::int32_t item, std::int32_t offset) {
  return kComp + std::to_string(item) + ":" + std::to_string(offset);
}

// Takes item and offset back out of the name; p must already have passed IsComp, since the prefix
// is skipped unchecked.
bool CompOf(const ParamEntry& p, std::int32_t* item, std::int32_t* offset) {
  int i = 0, o = 0, used = 0;
  // The count from %n is not part of sscanf's result, hence 2. It serves to refuse trailing text:
  // "comp:12:3" has 5 + 4 = 9 characters and matches, while "comp:12:3x" has 10 and does not.
  if (std::sscanf(p.name.c_str() + std::strlen(kComp), "%d:%d%n", &i, &o, &used) != 2 ||
      p.name.size() != std::strlen(kComp) + static_cast<std::size_t>(used))
    return false;
  *item = i;
  *offset = o;
  return true;
}

// Reads the present value through the call that suits the entry. A compensation name that cannot
// be taken apart gives kNcifMissing, which the caller treats like any failed read.
std::int32_t ReadNow(ATS_HANDLE handle, const ParamEntry& p, std::int32_t* now) {
  std::int32_t item = 0, offset = 0;
  if (!IsComp(p)) return Nc(atsifGetSVParam, handle, p.system, p.axis, p.name.c_str(), now);
  return CompOf(p, &item, &offset) ? Nc(atsifGetMachineCompValue, handle, item, offset, p.axis, now) : kNcifMissing;
}

// The counterpart of ReadNow: it must choose between the two kinds in the same way, or a value
// would be read from one place and written to another.
std::int32_t PutBack(ATS_HANDLE handle, const ParamEntry& p) {
  std::int32_t item = 0, offset = 0;
  if (!IsComp(p)) return Nc(atsifSetSVParam, handle, p.system, p.axis, p.name.c_str(), p.before);
  return CompOf(p, &item, &offset) ? Nc(atsifSetMachineCompValue, handle, item, offset, p.axis, p.before)
                                   : kNcifMissing;
}

std::string Where(const ParamEntry& p) {
  std::int32_t item = 0, offset = 0;
  if (IsComp(p) && CompOf(p, &item, &offset))
    return "machine compensation item " + std::to_string(item) + " offset " + std::to_string(offset) + " axis " +
           std::to_string(p.axis);
  return p.name + " of system " + std::to_string(p.system) + " axis " + std::to_string(p.axis);
}

// Settles one journal a gone process left (see SettleRunJournals).
std::int32_t SettleOne(ATS_HANDLE handle, const std::string& identity, const fs::path& path) {
  std::string text;
  // An unreadable file is passed over and does not hold up the others; nothing on the NC is
  // changed for it.
  if (!journal::ReadWhole(path, &text)) return ATS_OK;
  RunJournal j;
  if (!Parse(text, &j)) {
    journal::SetAside(path, "a run's changes");
    return ATS_OK;
  }
  // Another NC whose identity has the same hash: not this one's to settle.
  if (j.identity != identity) return ATS_OK;
  // All values are read before the first is written. If a read fails, the NC is as it was and the
  // journal stays for another attempt.
  std::vector<std::int32_t> now(j.params.size());
  for (std::size_t i = 0; i < j.params.size(); ++i) {
    const ParamEntry& p = j.params[i];
    if (const std::int32_t rc = ReadNow(handle, p, &now[i]); rc != 0) return Engine(rc);
  }
  bool known = true;
  std::ostringstream shown;
  for (std::size_t i = 0; i < j.params.size(); ++i) {
    const ParamEntry& p = j.params[i];
    // With 100 before the run and 120 and 130 during it, a present value of 130 is the run's and
    // goes back to 100, and 100 needs nothing. A value of 125 came from elsewhere, and then no
    // parameter at all is written, so that a later setting is not overwritten.
    const bool written = std::find(p.during.begin(), p.during.end(), now[i]) != p.during.end();
    known = known && (now[i] == p.before || written);
    shown << " " << Where(p) << " " << now[i] << " (before the run " << p.before << ", during it";
    for (std::int32_t v : p.during) shown << " " << v;
    shown << ")";
  }
  if (!known) {
    Report("a killed run left values that are neither its values before nor during it:" + shown.str() +
           "; set them by hand and remove " + path.string() + " to go on");
    return ATS_ERR_FAILED;
  }
  bool changed = false;
  for (std::size_t i = 0; i < j.params.size(); ++i) {
    const ParamEntry& p = j.params[i];
    if (now[i] == p.before) continue;
    changed = true;
    // On failure the journal stays. Values already put back equal their old ones at the next
    // attempt and are skipped there.
    if (PutBack(handle, p) != 0) {
      Report("the values a killed run left could not be put back:" + shown.str());
      return ATS_ERR_FAILED;
    }
  }
  if (changed) Report("the values a killed run left were put back:" + shown.str());
  // Programs are dealt with only after all values are back. A program that cannot be deleted is
  // reported but does not keep the journal.
  if (!j.programs.empty()) {
    std::string deleted, kept;
    for (const std::string& program : j.programs) {
      // A program the killed run was writing stays open on the NC until
      // the NC notices the lost connection: a refused delete is tried again.
      bool done = false;
      for (int attempt = 0; !done && attempt < kDeleteAttempts; ++attempt) {
        // The pause comes before each attempt but the first, so five attempts wait four times at
        // most.
        if (attempt > 0) atscWrapSleep(kDeletePauseMs);
        done = Nc(atsifDeleteFile, handle, program.c_str()) == 0;
      }
      (done ? deleted : kept) += " " + program;
    }
    if (!deleted.empty()) Report("the test programs a killed run left were deleted:" + deleted);
    if (!kept.empty()) Report("the test programs a killed run named were not on the NC or not deleted:" + kept);
  }
  std::error_code ec;
  // The journal goes last: a process killed while settling leaves it behind, and the work can be
  // done again from the start.
  fs::remove(path, ec);
  return ATS_OK;
}

}  // namespace

namespace {

// Records that a run is about to write value, and returns true when the caller may do so. The
// first call for a parameter fixes its old value. After a call with before 100 and value 120, one
// with before 120 and value 130 only adds 130, so settling still returns to 100.
bool JournalWrite(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, const std::string& name,
                  std::int32_t before, std::int32_t value) {
  const std::string identity = journal::Identity(handle);
  std::lock_guard<std::mutex> hold(g_lock);
  RunJournal& j = Journals()[identity];
  j.identity = identity;
  auto entry = std::find_if(j.params.begin(), j.params.end(), [&](const ParamEntry& p) {
    return p.system == system && p.axis == axis && p.name == name;
  });
  const bool added = entry == j.params.end();
  if (added) {
    // Writing the value that is already there changes nothing, so there is nothing to undo.
    if (value == before) return true;
    j.params.push_back({system, axis, name, before, {value}});
  } else if (value == entry->before ||
             std::find(entry->during.begin(), entry->during.end(), value) != entry->during.end()) {
    return true;
  } else {
    entry->during.push_back(value);
  }
  // Saving happens under the lock, so two threads cannot write the file of one NC in the wrong
  // order.
  if (Save(j)) return true;
  // Not durable: the entry goes again, and the caller writes nothing (the
  // iterator is not used after push_back, which may have moved the entries).
  if (added) j.params.pop_back();
  else entry->during.pop_back();
  return false;
}

// Drops either the compensation entries or the plain parameters of this NC, as comp says. The
// other kind and the programs stay, and Save then rewrites the file or removes it when nothing is
// left.
void ForgetWrites(ATS_HANDLE handle, bool comp) {
  const std::string identity = journal::Identity(handle);
  std::lock_guard<std::mutex> hold(g_lock);
  auto at = Journals().find(identity);
  if (at == Journals().end()) return;
  auto& params = at->second.params;
  const auto kept = std::remove_if(params.begin(), params.end(), [&](const ParamEntry& p) { return IsComp(p) == comp; });
  if (kept == params.end()) return;
  params.erase(kept, params.end());
  Save(at->second);
}

}  // namespace

bool JournalParamWrite(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, const char* name,
                       std::int32_t before, std::int32_t value) {
  // IsWord comes first because it also refuses null, which strncmp must not get. A name starting
  // with "comp:" is refused since settling would take it for a compensation entry.
  return IsWord(name) && std::strncmp(name, kComp, std::strlen(kComp)) != 0 &&
         JournalWrite(handle, system, axis, name, before, value);
}

void ForgetParamWrites(ATS_HANDLE handle) { ForgetWrites(handle, false); }

bool JournalCompWrite(ATS_HANDLE handle, std::int32_t item, std::int32_t offset, std::int32_t axis,
                      std::int32_t before, std::int32_t value) {
  // System 0 fills the field that compensation values do not use. Item 3 at offset 12 becomes the
  // name "comp:3:12".
  return JournalWrite(handle, 0, axis, CompName(item, offset), before, value);
}

void ForgetCompWrites(ATS_HANDLE handle) { ForgetWrites(handle, true); }

// Switching off only stops new programs from being recorded; those already in the journal stay
// until ForgetTestProgram takes them out.
void CaptureTestPrograms(ATS_HANDLE handle, bool on) {
  const std::string identity = journal::Identity(handle);
  std::lock_guard<std::mutex> hold(g_lock);
  RunJournal& j = Journals()[identity];
  j.identity = identity;
  j.capturing = on;
}

bool JournalTestProgram(ATS_HANDLE handle, const char* path) {
  const std::string identity = journal::Identity(handle);
  std::lock_guard<std::mutex> hold(g_lock);
  auto at = Journals().find(identity);
  // Outside capturing there is nothing to record, and true lets the caller go on.
  if (at == Journals().end() || !at->second.capturing) return true;
  RunJournal& j = at->second;
  if (!IsWord(path)) return false;
  if (std::find(j.programs.begin(), j.programs.end(), path) != j.programs.end()) return true;
  j.programs.push_back(path);
  // If the file cannot be written, the path is taken out again, so that memory does not claim more
  // than the disk holds.
  if (Save(j)) return true;
  j.programs.pop_back();
  return false;
}

void ForgetTestProgram(ATS_HANDLE handle, const char* path) {
  if (path == nullptr) return;
  const std::string identity = journal::Identity(handle);
  std::lock_guard<std::mutex> hold(g_lock);
  auto at = Journals().find(identity);
  if (at == Journals().end()) return;
  auto& programs = at->second.programs;
  const auto found = std::find(programs.begin(), programs.end(), path);
  if (found == programs.end()) return;
  programs.erase(found);
  Save(at->second);
}

// Settles the servo journals first, then the run journals of this NC. A failure does not stop the
// rest; the last error among them is returned.
std::int32_t SettleJournalsOfGoneRuns(ATS_HANDLE handle) {
  std::int32_t result = SettleServoJournalsOfGoneRuns(handle);
  const std::string identity = journal::Identity(handle);
  const std::string prefix = Prefix(identity);
  journal::RemoveTempsOfGoneWriters(prefix);
  journal::RemoveTempsOfGoneWriters("servo-" + journal::IdentityHash(identity) + "-");
  std::error_code ec;
  std::vector<fs::path> left;
  // The paths are collected before any is settled, because settling removes files from the very
  // folder being walked.
  for (fs::directory_iterator it(journal::StateFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The 8 is the length of ".journal". The name must be longer than prefix and ending together,
    // so that a writer remains between them and the lengths below cannot wrap around.
    if (name.rfind(prefix, 0) != 0 || name.size() <= prefix.size() + 8 ||
        name.compare(name.size() - 8, 8, ".journal") != 0)
      continue;
    if (journal::WriterOf(name.substr(prefix.size(), name.size() - prefix.size() - 8)) == journal::Writer::kGone)
      left.push_back(it->path());
  }
  for (const fs::path& path : left)
    if (const std::int32_t rc = SettleOne(handle, identity, path); rc != 0) result = rc;
  return result;
}

}  // namespace tunecmn
