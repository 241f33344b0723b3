#pragma once
// A table of numbered texts of one language, read from a UTF-8 table file.
// Lines are "<number><TAB><text>"; see README.md for the format.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lang {

// String numbers are 16-bit resource ids; 0 is not a valid id.
inline constexpr std::uint32_t kMaxStringNumber = 65535;
// Bounds on outside input: a whole table file and one of its lines.
inline constexpr std::size_t kMaxTableBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxLineBytes = 8 * 1024;

class StringTable {
 public:
  StringTable() = default;

  // Parses the text of a table file; origin names the file in messages.
  // On a malformed line, a number out of range or a duplicate number the
  // whole table is refused and error (when given) says "<origin>:<line>: why".
  static std::optional<StringTable> Parse(std::string_view text, std::string_view origin,
                                          std::string* error);

  // Reads and parses a table file; a missing, unreadable or oversized file is
  // refused like a malformed one.
  static std::optional<StringTable> Load(const std::filesystem::path& path, std::string* error);

  // The text of a number, or null when the table has none.
  const std::string* Find(std::uint32_t number) const;

  std::size_t size() const { return texts_.size(); }
  bool empty() const { return texts_.empty(); }
  // Every entry in ascending number order.
  const std::map<std::uint32_t, std::string>& entries() const { return texts_; }

 private:
  std::map<std::uint32_t, std::string> texts_;
};

}  // namespace lang
