/*
 * Turns the bytes of a string table into a map from string number to text and answers look-ups in
 * it. Load reads a bounded amount of a file and hands it to Parse, which splits it into lines and
 * takes each through a length check, a character check, the skipping of blank and # lines, and
 * ParseEntry. The first bad line ends the parse with no table at all. The helpers give only the
 * reason, because Parse alone knows the origin and line number to put before it. Lines are views
 * into the caller's text, while the table keeps strings of its own.
 */
#include "lang/string_table.h"

#include <charconv>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace lang {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Length of the UTF-8 sequence at the start of text, or 0 when it is not a
// well-formed one (overlong forms, surrogates and values above U+10FFFF
// included).
std::size_t Utf8SequenceLength(std::string_view text) {
  // Needs a non-empty text. The cast matters where char is signed: a byte such as 0xE3 would be
  // negative and pass the ASCII test.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 could only begin overlong forms, so two-byte leads start at 0xC2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // Below 0xA0 the value would fit in two bytes; after 0xED, a second byte above 0x9F would give
    // a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // Below 0x90 the value would fit in three bytes; after 0xF4, a second byte above 0x8F would
    // pass U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must precede byte(1): a sequence cut off by the end of the line has no such byte.
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Why a line is not clean text: broken UTF-8 or a control character other
// than the tab. Empty when it is clean.
std::string CheckCharacters(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    // SplitLines takes off one carriage return at most, so one inside a line is refused here.
    if ((c < 0x20 && c != '\t') || c == 0x7F) return "control character in line";
    const std::size_t length = Utf8SequenceLength(line.substr(i));
    if (length == 0) return "not valid UTF-8";
    i += length;
  }
  return {};
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Resolves \n, \t and \\; any other escape is an error.
std::optional<std::string> Unescape(std::string_view raw, std::string* why) {
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      text += raw[i];
      continue;
    }
    // Steps onto the character after the backslash, so a pair is used up together: two backslashes
    // and an n give a backslash and an n, not a newline.
    if (++i == raw.size()) {
      *why = "text ends in a lone backslash";
      return std::nullopt;
    }
    switch (raw[i]) {
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case '\\': text += '\\'; break;
      default:
        *why = std::string("unknown escape \\") + raw[i] + " (known: \\n, \\t, \\\\)";
        return std::nullopt;
    }
  }
  return text;
}

struct Entry {
  std::uint32_t number = 0;
  std::string text;
};

// One entry line "<number><TAB><text>".
std::optional<Entry> ParseEntry(std::string_view line, std::string* why) {
  const std::size_t tab = line.find('\t');
  // Without a tab this is the whole line, and the next check returns before tab + 1 is used. Only
  // the first tab separates; later ones stay in the text.
  const std::string_view digits = line.substr(0, tab);
  const bool all_digits = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (tab == std::string_view::npos || !all_digits) {
    *why = "malformed line, expected <number><TAB><text>";
    return std::nullopt;
  }
  Entry entry;
  const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), entry.number);
  // Leading zeros are accepted, so "007" is number 7 and a duplicate of "7". A number too big for
  // 32 bits is caught through failure.
  if (failure != std::errc() || entry.number == 0 || entry.number > kMaxStringNumber) {
    *why = "string number " + std::string(digits.substr(0, 20)) + " out of range 1-65535";
    return std::nullopt;
  }
  auto text = Unescape(line.substr(tab + 1), why);
  if (!text) return std::nullopt;
  if (text->empty()) {
    *why = "empty text for string number " + std::to_string(entry.number);
    return std::nullopt;
  }
  entry.text = std::move(*text);
  return entry;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Empty lines are kept so that index + 1 stays the line number; a final newline adds no line:
  // "a\n\nb\n" gives "a", "" and "b".
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

}  // namespace

std::optional<StringTable> StringTable::Parse(std::string_view text, std::string_view origin,
                                              std::string* error) {
  if (text.size() > kMaxTableBytes) {
    SetError(error, std::string(origin) + ": larger than " + std::to_string(kMaxTableBytes) + " bytes");
    return std::nullopt;
  }
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());

  StringTable table;
  // Kept beside the table only so that a duplicate can name the line that first used the number.
  std::map<std::uint32_t, std::size_t> first_line;
  const std::vector<std::string_view> lines = SplitLines(text);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    const std::size_t line_number = index + 1;
    const auto fail = [&](const std::string& why) {
      SetError(error, std::string(origin) + ":" + std::to_string(line_number) + ": " + why);
      return std::nullopt;
    };
    if (line.size() > kMaxLineBytes) return fail("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
    if (std::string why = CheckCharacters(line); !why.empty()) return fail(why);
    // Comes after both checks, so comments must also be short enough and valid UTF-8. A # counts
    // only in the first column.
    if (IsBlank(line) || line.front() == '#') continue;

    std::string why;
    std::optional<Entry> entry = ParseEntry(line, &why);
    if (!entry) return fail(why);
    const auto [seen, inserted] = first_line.emplace(entry->number, line_number);
    if (!inserted) {
      return fail("duplicate string number " + std::to_string(entry->number) + " (first on line " +
                  std::to_string(seen->second) + ")");
    }
    table.texts_.emplace(entry->number, std::move(entry->text));
  }
  return table;
}

std::optional<StringTable> StringTable::Load(const fs::path& path, std::string* error) {
  std::error_code status_error;
  if (!fs::is_regular_file(path, status_error)) {
    SetError(error, path.string() + ": no such table file");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetError(error, path.string() + ": cannot open: " + std::error_code(errno, std::generic_category()).message());
    return std::nullopt;
  }
  // One byte over the limit: a file of exactly kMaxTableBytes still passes, while a larger one
  // fills the extra byte and is refused by Parse without being read whole.
  std::string text(kMaxTableBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets eofbit and failbit but not badbit, so it is no error;
  // gcount gives its true length.
  if (in.bad()) {
    SetError(error, path.string() + ": read error");
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  return Parse(text, path.string(), error);
}

// The pointer leads into the table and must not outlive it; nullptr means the number is absent.
const std::string* StringTable::Find(std::uint32_t number) const {
  const auto found = texts_.find(number);
  return found == texts_.end() ? nullptr : &found->second;
}

}  // namespace lang
