/*
 * Sorts path text by its style and maps names onto local file system paths. ToLocalPath asks
 * ClassifyPath for the kind first, then rebuilds a drive path component by component under the
 * fixed root folder. JoinInside refuses bad names by their text alone, builds the path, and then
 * has StaysInside check it with links resolved. Nothing here keeps state, and a refused name comes
 * back as nullopt.
 */
#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "platform/folders.h"
#include "platform/text.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:\..." or "C:/..." or just "C:".
bool IsDrivePath(std::string_view text) {
  return text.size() >= 2 && IsAsciiAlpha(text[0]) && text[1] == ':' && (text.size() == 2 || IsSeparator(text[2]));
}

// An NC device name is a letter followed by one or more letters or digits and
// a colon ("M01:"); one letter and a colon is a Windows drive instead.
bool IsNcDevicePath(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  if (!IsAsciiAlpha(text[0])) return false;
  return std::all_of(text.begin() + 1, text.begin() + colon,
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Both slash kinds separate and empty parts vanish, so "a//b\" gives "a" and "b". The views point
// into the caller's text, which must outlive them.
std::vector<std::string_view> SplitComponents(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      if (i > start) parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// The existing leading part of the path with links resolved, the rest appended.
fs::path ResolveExisting(const fs::path& path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(path, error);
  if (error) return NormalizePath(path);
  return NormalizePath(resolved);
}

}  // namespace

PathKind ClassifyPath(std::string_view text) {
  if (text.empty()) return PathKind::kEmpty;
  // The whole first component must match: "NCPRG" and "ncprg/x" are kNc, while "NCPRG2" falls
  // through to kRelative.
  if (StartsWithNoCase(text, "NCPRG") && (text.size() == 5 || IsSeparator(text[5]))) return PathKind::kNc;
  if (IsNcDevicePath(text)) return PathKind::kNc;
  if (IsDrivePath(text)) return PathKind::kWindows;
  if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') return PathKind::kWindows;
  if (text[0] == '/') return PathKind::kPosix;
  return PathKind::kRelative;
}

std::string_view FolderPart(std::string_view text) {
  size_t cut = text.find_last_of("\\/");
  return cut == std::string_view::npos ? std::string_view() : text.substr(0, cut);
}

std::string_view FileNamePart(std::string_view text) {
  size_t cut = text.find_last_of("\\/");
  return cut == std::string_view::npos ? text : text.substr(cut + 1);
}

fs::path NormalizePath(const fs::path& path) {
  // lexically_normal turns "a/b/." into "a/b/". The trailing slash would count as an extra empty
  // component in StaysInside, so it is dropped, except for the root "/".
  fs::path normal = path.lexically_normal();
  std::string text = normal.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return fs::path(text);
}

// Compares whole components, so /data/nc2 is not inside /data/nc although the strings share a
// prefix. The folder itself counts as inside. Resolving both sides first exposes a link that leads
// out of the folder.
bool StaysInside(const fs::path& folder, const fs::path& path) {
  fs::path base = ResolveExisting(folder);
  fs::path target = ResolveExisting(path.is_absolute() ? path : folder / path);
  auto [base_end, target_it] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
  return base_end == base.end();
}

std::optional<fs::path> JoinInside(const fs::path& folder, std::string_view name) {
  if (name.empty() || IsSeparator(name[0]) || IsDrivePath(name) || name.find('\0') != std::string_view::npos)
    return std::nullopt;
  fs::path joined = folder;
  for (std::string_view part : SplitComponents(name)) {
    // Refused even where it seems to cancel out, as in "a/../b": if "a" is a link, its parent can
    // be somewhere else.
    if (part == "..") return std::nullopt;
    if (part == ".") continue;
    joined /= std::string(part);
  }
  if (!StaysInside(folder, joined)) return std::nullopt;
  return NormalizePath(joined);
}

std::optional<fs::path> ToLocalPath(std::string_view text) {
  switch (ClassifyPath(text)) {
    case PathKind::kPosix:
      return NormalizePath(fs::path(std::string(text)));
    case PathKind::kWindows: {
      if (!IsDrivePath(text)) return std::nullopt;
      std::vector<std::string_view> parts = SplitComponents(text.substr(2));
      // The length test rejects longer names such as "KVOCNC2". "C:\KVOCNC\a\b" becomes a/b under
      // the fixed root, whatever the drive letter.
      if (parts.empty() || !StartsWithNoCase(parts[0], "KVOCNC") || parts[0].size() != 6) return std::nullopt;
      fs::path local = FixedRootFolder();
      for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "..") return std::nullopt;
        if (parts[i] != ".") local /= std::string(parts[i]);
      }
      return NormalizePath(local);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace platform
