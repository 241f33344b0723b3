#pragma once
// Private-profile (ini) files with the behaviour of the Win32 calls
// GetPrivateProfileString, GetPrivateProfileInt and WritePrivateProfileString,
// as the engine and the NC libraries use them for files like "ROZ.ini".
//
// Text is narrow UTF-8; section and key names compare without regard to ASCII
// case. A line whose first non-blank character is ';' is a comment; keys before
// the first section header belong to no section and are never found. Files may
// use "\n" or "\r\n" and may begin with a UTF-8 byte order mark.
//
// A file larger than kMaxProfileFileSize is treated as unreadable: reads give
// the default, writes are refused. Writes replace the file atomically (a
// temporary file in the same folder renamed over it, permissions kept) under a
// per-process mutex and an advisory flock, so that threads and processes
// writing the same file do not lose each other's changes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Files larger than this (16 MiB) are never loaded.
inline constexpr std::uintmax_t kMaxProfileFileSize = 16u * 1024u * 1024u;

// Copies the value of key in section into buffer and returns the number of
// characters copied without the terminator. A missing file, section or key
// gives default_value (null counts as "") with its trailing blanks removed.
// A value enclosed in a matching pair of double or single quotes is returned
// without them. The result is truncated to size - 1 characters and always
// terminated; with size 0 nothing is copied.
// Enumeration: a null section lists all section names, a null key all key
// names of the section, each terminated and the list ending in an extra
// terminator. When the list does not fit, it is cut, ends in two terminators
// and the result is size - 2. The default is not used for lists.
std::uint32_t GetPrivateProfileString(const char* section, const char* key, const char* default_value,
                                      char* buffer, std::uint32_t size, const std::filesystem::path& file);

// The value of key as an integer, or default_value when the file, section or
// key is missing or the value is empty (as Win32 does). Parsing follows the
// Win32 implementation: leading blanks, an optional sign, then decimal digits
// or, after a "0x"/"0X" prefix, hexadecimal digits, stopping at the first
// other character; no digits give 0. Overflow wraps modulo 2^32 and the bits
// are returned as int, the same bits the Win32 UINT result holds.
int GetPrivateProfileInt(const char* section, const char* key, int default_value,
                         const std::filesystem::path& file);

// Writes value for key in section, keeping every other line of the file. A
// null value deletes the key, a null key the whole section; a null section is
// invalid. A missing file is created (its folder must exist). Names and values
// must not contain line breaks, and a key must not contain '=' or begin with
// ';' or '['. Returns false when nothing could be written.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::filesystem::path& file);

// The value GetPrivateProfileString would return, without a buffer limit.
std::string ReadProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view default_value = {});

// An ini file held in memory line by line, so that edits keep comments,
// order, spelling and line endings of everything they do not touch.
class ProfileDocument {
 public:
  static ProfileDocument Parse(std::string_view text);
  std::string Text() const;

  // Lookups see the first section of a name and its first key of a name.
  bool HasSection(std::string_view section) const;
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;
  // The value as read: trimmed, and without a matching pair of outer quotes.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  // Each edit returns whether the document changed. Callers check names and
  // values with IsValidName / IsValidValue first.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  bool AddSection(std::string_view section);
  bool EraseKey(std::string_view section, std::string_view key);
  bool EraseSection(std::string_view section);

  static bool IsValidSectionName(std::string_view section);
  static bool IsValidKeyName(std::string_view key);
  static bool IsValidValue(std::string_view value);

 private:
  enum class Kind { kOther, kSection, kKey };
  struct Line {
    std::string text;  // without its line ending
    std::string eol;   // "\n", "\r\n", or "" for a last line without one
    Kind kind = Kind::kOther;
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed
  };

  static Line ParseLine(std::string text, std::string eol);
  std::optional<std::size_t> FindSection(std::string_view section) const;
  std::size_t SectionEnd(std::size_t header) const;
  std::optional<std::size_t> FindKey(std::size_t header, std::string_view key) const;
  void Insert(std::size_t at, std::string text);

  std::string bom_;
  std::string eol_ = "\n";
  std::vector<Line> lines_;
};

// Loads a file as a document; nothing when it is missing, not a regular file,
// unreadable or larger than kMaxProfileFileSize.
std::optional<ProfileDocument> LoadProfile(const std::filesystem::path& file);

// A settings file over its shipped defaults: the file that answers for the
// key is `own` when it holds the key (an empty value included), else
// `shipped`. Null names give `shipped`.
std::filesystem::path LayeredProfileFile(const std::filesystem::path& own, const std::filesystem::path& shipped,
                                         const char* section, const char* key);

// Read-modify-write of a file under the write lock. edit receives the current
// document (empty when the file is missing) and returns whether it changed
// it; a change is written atomically, creating the file when needed. edit may
// run more than once when another writer gets in first, so it must only
// depend on the document. Returns false when the file could not be read or
// written.
bool UpdateProfile(const std::filesystem::path& file, const std::function<bool(ProfileDocument&)>& edit);

}  // namespace platform
