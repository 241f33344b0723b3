/*
 * Lists files by wildcard in the Windows find-first, find-next style on top of a POSIX file
 * system. FindFirstFile scans the folder once and keeps the sorted matches in a handle, and
 * FindNextFile only steps through that snapshot. Files created or deleted later therefore do not
 * change a running search. The caller owns the handle until FindClose.
 */
#include "platform/find_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "platform/text.h"

namespace platform {
namespace fs = std::filesystem;

struct FindHandle {
  std::vector<FindData> matches;
  // Index of the match to hand out next; equal to the number of matches once the search is used
  // up.
  std::size_t next = 0;
};

namespace {

// Folds ASCII letters only; other bytes must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The folder to list: a PC path of this machine, a Windows path mapped to its
// local place, or a relative folder (of the current directory).
std::optional<fs::path> LocalFolder(std::string_view folder) {
  if (folder.empty()) return fs::path(".");
  switch (ClassifyPath(folder)) {
    case PathKind::kWindows:
      return ToLocalPath(folder);
    case PathKind::kNc:
      return std::nullopt;
    default: {
      std::string text(folder);
      std::replace(text.begin(), text.end(), '\\', '/');
      return fs::path(text);
    }
  }
}

FindData Describe(const fs::directory_entry& entry) {
  FindData data;
  data.name = entry.path().filename().string();
  std::error_code error;
  if (entry.is_directory(error)) {
    data.attributes = FILE_ATTRIBUTE_DIRECTORY;
  } else {
    data.size = entry.file_size(error);
    // On failure, as for a dangling link, file_size returns its largest value, so the size is
    // reset.
    if (error) data.size = 0;
  }
  if (access(entry.path().c_str(), W_OK) != 0) data.attributes |= FILE_ATTRIBUTE_READONLY;
  // NORMAL stands alone: it is set only when no other attribute is.
  if (data.attributes == 0) data.attributes = FILE_ATTRIBUTE_NORMAL;
  return data;
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  // Also matches names without a dot, which the loop below would reject.
  if (pattern == "*.*") return true;
  // Iterative match with one back-tracking point for the last '*'.
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // Lets the last '*' swallow one more character and retries. With "*ab" on "aab", 'b' fails
      // at the second 'a', so matching resumes there and succeeds.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

HFIND FindFirstFile(std::string_view pattern, FindData* data) {
  if (data == nullptr) return nullptr;
  const std::string_view wildcard = FileNamePart(pattern);
  if (wildcard.empty()) return nullptr;
  std::string_view folder_text = FolderPart(pattern);
  // Without this, a search in the root would list the current directory.
  if (folder_text.empty() && !pattern.empty() && (pattern[0] == '/' || pattern[0] == '\\')) folder_text = "/";
  std::optional<fs::path> folder = LocalFolder(folder_text);
  if (!folder) return nullptr;

  auto search = std::make_unique<FindHandle>();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(*folder, error)) {
    if (MatchesWildcard(wildcard, entry.path().filename().string())) search->matches.push_back(Describe(entry));
  }
  if (error || search->matches.empty()) return nullptr;
  // Directory iteration has no defined order, so sorting makes the results repeatable.
  std::sort(search->matches.begin(), search->matches.end(),
            [](const FindData& a, const FindData& b) { return CompareNoCase(a.name, b.name) < 0; });
  *data = search->matches[search->next++];
  return search.release();  // handed to the caller; FindClose deletes it
}

bool FindNextFile(HFIND search, FindData* data) {
  if (search == nullptr || data == nullptr || search->next >= search->matches.size()) return false;
  *data = search->matches[search->next++];
  return true;
}

bool FindClose(HFIND search) {
  if (search == nullptr) return false;
  delete search;
  return true;
}

}  // namespace platform
