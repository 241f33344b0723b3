/*
 * Turns C++ sources into tokens and reports where they use string numbers. The tokens of the files
 * under a root go to one Scanner, which first collects the constants of all files and only then
 * applies the rules, so that a value may name a constant defined in a file that comes later.
 * Constants, calls, assignments and table cells pass through the same steps: ValueOf reads the
 * tokens, Resolve turns a name into a number and Add records the use. Add also counts the hits of
 * the rules tied to a file, and those left at zero are returned as idle.
 */
#include "StringNumberScan.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace strscan {
namespace fs = std::filesystem;

namespace {

// A piece of source with the line it starts on, counted from 1. Punctuation is one character, or
// two for the pairs listed in Tokenize.
struct Token {
  enum Kind { kIdent, kNumber, kPunct } kind;
  std::string text;
  int line;
};

// Plain ASCII ranges, so the locale has no say and a char with a negative value is simply not part
// of an identifier.
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a quoted literal that starts at text[i] (the quote); gives the index
// after its closing quote.
std::size_t SkipQuoted(const std::string& text, std::size_t i, int& line) {
  const char quote = text[i++];
  while (i < text.size() && text[i] != quote) {
    // Steps over the escaped character as well, so that \" does not end the literal.
    if (text[i] == '\\') ++i;
    else if (text[i] == '\n') ++line;
    ++i;
  }
  // An unterminated literal leaves i at or past the end of the text; the limit keeps the result
  // usable as an index bound.
  return std::min(text.size(), i + 1);
}

// Skips a raw string R"delim( ... )delim" whose quote is at text[i].
std::size_t SkipRaw(const std::string& text, std::size_t i, int& line) {
  const std::size_t open = text.find('(', i);
  if (open == std::string::npos) return text.size();
  // The delimiter lies between the quote and the parenthesis: for R"x(a)x" the closing text is )x"
  // and a plain quote inside the string does not end it.
  const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
  const std::size_t end = text.find(close, open);
  const std::size_t stop = end == std::string::npos ? text.size() : end + close.size();
  // A raw string may span lines, and the main loop never sees the newlines that are skipped here.
  line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                      text.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
  return stop;
}

// The tokens of a C++ source without comments, literals in quotes and
// preprocessor lines.
std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> tokens;
  int line = 1;
  // Stays true over leading blanks, so an indented # still opens a preprocessor line.
  bool lineStart = true;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    if (c == '#' && lineStart) {
      // A preprocessor line, with its continuations.
      while (i < text.size() && text[i] != '\n') {
        // The newline after a backslash belongs to the directive, so it is counted and stepped
        // over here. The newline that ends the directive is left to the main loop, which counts it
        // and sets lineStart again.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
          ++line;
          ++i;
        }
        ++i;
      }
      continue;
    }
    lineStart = false;
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? text.size() : end + 2;
      line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                          text.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
      i = stop;
      continue;
    }
    // A digit separator does not get here: the number branch below takes the quote in 1'000 as
    // part of the number.
    if (c == '"' || c == '\'') {
      i = SkipQuoted(text, i, line);
      continue;
    }
    if (IsIdentStart(c)) {
      std::size_t j = i;
      while (j < text.size() && IsIdentChar(text[j])) ++j;
      std::string word = text.substr(i, j - i);
      // Raw string prefixes such as R, LR and u8R all end in R. The word must touch the quote, and
      // it gives no token.
      if (j < text.size() && text[j] == '"' && !word.empty() && word.back() == 'R') {
        i = SkipRaw(text, j, line);
        continue;
      }
      tokens.push_back({Token::kIdent, std::move(word), line});
      i = j;
      continue;
    }
    if (IsDigit(c)) {
      // Takes letters, dots and separators too, so 0xE000u, 1.5f and 1'000 are one token each;
      // IntegerValue decides later whether the token is an integer.
      std::size_t j = i;
      while (j < text.size() && (IsIdentChar(text[j]) || text[j] == '.' || text[j] == '\'')) ++j;
      tokens.push_back({Token::kNumber, text.substr(i, j - i), line});
      i = j;
      continue;
    }
    // Pairs must stay whole: split, the "==" of a comparison would look like the "=" that the
    // assignment and constant scans search for, and ValueOf expects "::" as one token.
    static const char* const kTwoChar[] = {"::", "->", "==", "!=", "<=", ">=", "&&", "||", "+=", "-=", "|=", "&="};
    std::string punct(1, c);
    for (const char* two : kTwoChar) {
      if (text.compare(i, 2, two) == 0) punct = two;
    }
    tokens.push_back({Token::kPunct, punct, line});
    i += punct.size();
  }
  return tokens;
}

// The value of an integer literal ("20643", "0xE000u", "1'000"); none for
// floating-point literals.
std::optional<long long> IntegerValue(std::string literal) {
  // std::from_chars knows no digit separators, so they go first: 1'000 becomes 1000.
  literal.erase(std::remove(literal.begin(), literal.end(), '\''), literal.end());
  int base = 10;
  std::size_t start = 0;
  if (literal.size() > 2 && literal[0] == '0' && (literal[1] == 'x' || literal[1] == 'X')) {
    base = 16;
    start = 2;
  }
  // Cuts the suffix from the end: for "0xE000u" the digits left are "E000", which in base 16 give
  // 57344. The letter F is not in the list, as it may be a hex digit.
  std::size_t end = literal.size();
  while (end > start && std::string("uUlLzZ").find(literal[end - 1]) != std::string::npos) --end;
  long long value = 0;
  const char* first = literal.data() + start;
  const char* last = literal.data() + end;
  const auto [ptr, error] = std::from_chars(first, last, value, base);
  // All digits must be used up. "1.5" stops at the dot and a number too large for long long sets
  // an error; both give no value.
  if (error != std::errc() || ptr != last) return std::nullopt;
  return value;
}

// Names that stand for numbers: constants "kName" and "ID_NAME"-like.
bool IsConstantName(const std::string& name) {
  if (name.size() >= 2 && name[0] == 'k' && name[1] >= 'A' && name[1] <= 'Z') return true;
  if (name.size() < 2) return false;
  // Capitals, digits and underscores only, at least two characters. A name such as "id" fails both
  // tests, so ValueOf treats it as a variable.
  return std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_'; });
}

struct SourceFile {
  std::string path;  // relative, with '/'
  std::vector<Token> tokens;
};

// A value as written: a literal, or a constant's name with the scope it
// was qualified with ("commstr" of commstr::kCaption).
struct ValueText {
  std::optional<long long> literal;
  std::string name;
  std::string scope;
};

// The tokens [first, last) as one value: an optionally negated literal or a
// qualified constant name; none for anything else.
std::optional<ValueText> ValueOf(const std::vector<Token>& t, std::size_t first, std::size_t last) {
  if (first >= last) return std::nullopt;
  bool negative = false;
  if (t[first].kind == Token::kPunct && t[first].text == "-") {
    negative = true;
    ++first;
  }
  // After a minus sign the range may be empty; the length is tested first, so t[first] is not read
  // then.
  if (last - first == 1 && t[first].kind == Token::kNumber) {
    std::optional<long long> value = IntegerValue(t[first].text);
    if (!value) return std::nullopt;
    return ValueText{negative ? -*value : *value, {}, {}};
  }
  // A minus sign is accepted before a literal only, not before a constant's name.
  if (negative) return std::nullopt;
  // a::b::name
  std::size_t i = first;
  if (t[i].kind == Token::kPunct && t[i].text == "::") ++i;
  std::string name;
  std::string scope;
  // Names and "::" must alternate up to the end. For a::b::kName the loop ends with name "kName"
  // and scope "b"; outer qualifiers are dropped. A call, a sum or a cast breaks the pattern and
  // gives no value.
  while (i < last) {
    if (t[i].kind != Token::kIdent) return std::nullopt;
    scope = name;
    name = t[i].text;
    ++i;
    if (i == last) break;
    if (t[i].kind != Token::kPunct || t[i].text != "::") return std::nullopt;
    ++i;
  }
  if (name.empty() || !IsConstantName(name)) return std::nullopt;
  return ValueText{std::nullopt, name, scope};
}

bool IsPunct(const Token& t, const char* text) { return t.kind == Token::kPunct && t.text == text; }

// The index of the token that closes the bracket opened at t[open].
std::size_t Closing(const std::vector<Token>& t, std::size_t open) {
  // The three bracket kinds share one depth, so the token found is the one that brings it back to
  // zero. Without one the result is t.size(), which callers must take as "runs to the end" and not
  // use as an index.
  int depth = 0;
  for (std::size_t i = open; i < t.size(); ++i) {
    if (t[i].kind != Token::kPunct) continue;
    const std::string& p = t[i].text;
    if (p == "(" || p == "[" || p == "{") ++depth;
    else if (p == ")" || p == "]" || p == "}") {
      if (--depth == 0) return i;
    }
  }
  return t.size();
}

// The ranges of the comma-separated items between t[open] and its closing
// bracket.
std::vector<std::pair<std::size_t, std::size_t>> Items(const std::vector<Token>& t, std::size_t open) {
  std::vector<std::pair<std::size_t, std::size_t>> items;
  const std::size_t close = Closing(t, open);
  std::size_t start = open + 1;
  // Only commas at depth 0 separate: f(a, g(b, c)) has two items, "a" and "g(b, c)".
  int depth = 0;
  for (std::size_t i = open + 1; i < close; ++i) {
    if (t[i].kind != Token::kPunct) continue;
    const std::string& p = t[i].text;
    if (p == "(" || p == "[" || p == "{") ++depth;
    else if (p == ")" || p == "]" || p == "}") --depth;
    else if (p == "," && depth == 0) {
      items.emplace_back(start, i);
      start = i + 1;
    }
  }
  // Adds the last item. An empty list gives no items, and a trailing comma adds no empty one.
  if (start < close) items.emplace_back(start, close);
  return items;
}

// The innermost brace groups under t[open] (the group itself when it holds
// none): the rows of a table.
void Rows(const std::vector<Token>& t, std::size_t open, std::vector<std::size_t>& rows) {
  // For {{1, 40005}, {2, 40006}} the outer brace is no row and the two inner ones are. Further
  // levels of braces are followed down in the same way.
  const std::size_t close = Closing(t, open);
  bool nested = false;
  for (std::size_t i = open + 1; i < close; ++i) {
    if (IsPunct(t[i], "{")) {
      nested = true;
      Rows(t, i, rows);
      // Jumps past the group just handled; otherwise its inner braces would be visited again and
      // their rows listed twice.
      i = Closing(t, i);
    }
  }
  if (!nested) rows.push_back(open);
}

// The stem of a path ("a/src/AboutDlg.cpp" -> "AboutDlg"): a source and its
// header share it.
std::string Stem(const std::string& path) { return fs::path(path).stem().string(); }

// Serves one scan: the constructor collects, Run scans and then moves the result out. The rules
// are held by reference and must outlive the object.
class Scanner {
 public:
  Scanner(std::vector<SourceFile> files, const ScanRules& rules) : files_(std::move(files)), rules_(rules) {
    for (const SourceFile& file : files_) CollectConstants(file);
    // Rules tied to a file must find their code there; the rules for every
    // file need not match anywhere.
    for (const CallRule& rule : rules_.calls)
      if (!rule.file.empty()) ruleHits_[CallKey(rule)] = 0;
    for (const AssignRule& rule : rules_.assigns)
      if (!rule.file.empty()) ruleHits_[AssignKey(rule)] = 0;
    // Table rules are followed whatever their file, unlike calls and assignments, which are
    // followed only when tied to one.
    for (const TableRule& rule : rules_.tables) ruleHits_[TableKey(rule)] = 0;
  }

  ScanResult Run() {
    for (const SourceFile& file : files_) {
      ScanConstants(file);
      ScanCalls(file);
      ScanAssigns(file);
      ScanTables(file);
    }
    // The map is ordered by key, so idle rules come out in a fixed order.
    for (const auto& [rule, count] : ruleHits_) {
      if (count == 0) result_.idleRules.push_back(rule);
    }
    // Sorting by number first puts the unresolved uses, which carry number 0, at the front.
    std::sort(result_.uses.begin(), result_.uses.end(), [](const Use& a, const Use& b) {
      return std::tie(a.number, a.file, a.line) < std::tie(b.number, b.file, b.line);
    });
    return std::move(result_);
  }

 private:
  // One entry for each place that defines the name; the same name may be defined in several files
  // or scopes, and Resolve chooses among them.
  struct Definition {
    ValueText value;
    std::string file;
    std::string scope;  // innermost named namespace, class or struct
    int line;
  };

  static std::string Where(const std::string& file) { return file.empty() ? "" : " in " + file; }
  // The key is also the text shown for an idle rule, such as "table kGone in part/src/Gone.cpp".
  // The argument is not part of it, so two call rules that differ only there share one count.
  static std::string CallKey(const CallRule& r) { return "call " + r.function + Where(r.file); }
  static std::string AssignKey(const AssignRule& r) { return "assignment " + r.name + Where(r.file); }
  static std::string TableKey(const TableRule& r) { return "table " + r.table + Where(r.file); }

  static bool Applies(const std::string& ruleFile, const SourceFile& file) {
    // Paths are compared exactly, so a rule must give the path relative to the root, with '/'.
    return ruleFile.empty() || ruleFile == file.path;
  }

  // The name a brace at t[open] opens: "namespace a::b {", "class C ... {",
  // "struct S {"; empty for any other brace.
  static std::string ScopeName(const std::vector<Token>& t, std::size_t statement, std::size_t open) {
    for (std::size_t k = statement; k < open; ++k) {
      if (t[k].kind != Token::kIdent) continue;
      if (t[k].text == "namespace") {
        // Keeps the last name, so "namespace a::b" gives "b", which matches the single qualifier
        // that ValueOf keeps. An unnamed namespace gives an empty name.
        std::string name;
        for (std::size_t n = k + 1; n < open; ++n)
          if (t[n].kind == Token::kIdent) name = t[n].text;
        return name;
      }
      if ((t[k].text == "class" || t[k].text == "struct") && k + 1 < open && t[k + 1].kind == Token::kIdent)
        return t[k + 1].text;
    }
    return {};
  }

  // Constants defined as "const ... name = value;" (constexpr included).
  void CollectConstants(const SourceFile& file) {
    const std::vector<Token>& t = file.tokens;
    // One entry for each open brace, empty for those without a name, so that each closing brace
    // removes its own entry.
    std::vector<std::string> scopes;
    // The first token of the current statement. Braces and semicolons move it on, so a const of an
    // earlier statement does not count for a later name.
    std::size_t statement = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (IsPunct(t[i], "{")) {
        scopes.push_back(ScopeName(t, statement, i));
        statement = i + 1;
        continue;
      }
      if (IsPunct(t[i], "}")) {
        if (!scopes.empty()) scopes.pop_back();
        statement = i + 1;
        continue;
      }
      if (IsPunct(t[i], ";")) {
        statement = i + 1;
        continue;
      }
      if (t[i].kind != Token::kIdent || i + 2 >= t.size() || !IsPunct(t[i + 1], "=")) continue;
      // A comma ends the value too, while the statement goes on: in "const int kA = 1, kB = 2;"
      // both names are collected, as the search for const starts at the statement for each.
      std::size_t end = i + 2;
      while (end < t.size() && !IsPunct(t[end], ";") && !IsPunct(t[end], ",")) ++end;
      // Plain assignments and enumerators have no const before them and are not collected.
      bool isConst = false;
      for (std::size_t k = statement; k < i; ++k) {
        if (t[k].kind == Token::kIdent && (t[k].text == "const" || t[k].text == "constexpr")) isConst = true;
      }
      if (!isConst) continue;
      std::optional<ValueText> value = ValueOf(t, i + 2, end);
      if (!value) continue;
      std::string scope;
      // Looks outward past function bodies and unnamed namespaces to the nearest brace that has a
      // name.
      for (auto it = scopes.rbegin(); it != scopes.rend() && scope.empty(); ++it) scope = *it;
      definitions_[t[i].text].push_back({*value, file.path, scope, t[i].line});
    }
  }

  // The number a value stands for: a literal, or the constant of that name,
  // taken from the scope it was qualified with, else from the same file,
  // else from a file of the same stem (a source and its header), else the
  // one value all constants of that name share.
  std::optional<long long> Resolve(const std::string& file, const ValueText& value, int depth = 0) const {
    if (value.literal) return value.literal;
    // Constants defined through each other (kA = kB and kB = kA) would recurse without end; the
    // limit turns them into "no number".
    if (depth > 8) return std::nullopt;
    const auto found = definitions_.find(value.name);
    if (found == definitions_.end()) return std::nullopt;
    // A written scope is binding: when no definition has it, no candidates are left and the value
    // stays unresolved. The steps below only express a preference.
    std::vector<const Definition*> candidates;
    for (const Definition& d : found->second)
      if (value.scope.empty() || d.scope == value.scope) candidates.push_back(&d);
    // Reduces the candidates only if some pass the test; otherwise all of them stay for the next
    // one.
    const auto narrow = [&](auto keep) {
      std::vector<const Definition*> kept;
      for (const Definition* d : candidates)
        if (keep(*d)) kept.push_back(d);
      if (!kept.empty()) candidates = kept;
    };
    // The order matters, nearest first. With kCaption = 100 in a/Foo.h and 200 in b/Bar.h, a use
    // in a/Foo.cpp finds none in its own file and then gets 100 by the stem. A use in c/Baz.cpp
    // keeps both and is unresolved.
    narrow([&](const Definition& d) { return d.file == file; });
    narrow([&](const Definition& d) { return Stem(d.file) == Stem(file); });
    // A set, so that several definitions with the same number count as one answer.
    std::set<long long> numbers;
    for (const Definition* d : candidates) {
      // A constant defined by another constant is resolved from the file that defines it, not from
      // the one that uses it.
      if (std::optional<long long> n = Resolve(d->file, d->value, depth + 1)) numbers.insert(*n);
    }
    if (numbers.size() != 1) return std::nullopt;
    return *numbers.begin();
  }

  void Add(const SourceFile& file, const std::optional<ValueText>& value, int line, const std::string& how,
           const std::string& rule) {
    // No value means a variable or an expression, such as Text(id): there is nothing to look up,
    // so it is left out without a report.
    if (!value) return;
    const std::optional<long long> number = Resolve(file.path, *value);
    if (!number) {
      // A constant the scan cannot tie to one number is reported, so that a
      // use never passes by not being seen.
      result_.uses.push_back({0, file.path, line, how + " (unresolved " + value->name + ")"});
      return;
    }
    // Counted before the test for end rows, so a table that holds only -1 still shows that its
    // rule finds its code. The lookup uses find, since rules for every file and the empty key of
    // constants have no counter and must not create one.
    if (const auto hit = ruleHits_.find(rule); hit != ruleHits_.end()) ++hit->second;
    if (*number <= 0) return;  // end rows and "no text"
    // Larger values are held at the top of the 32-bit range; a plain cast would turn 0x100000000
    // into 0, the mark for unresolved.
    result_.uses.push_back({static_cast<std::uint32_t>(std::min<long long>(*number, 0xFFFFFFFF)), file.path, line, how});
  }

  void ScanConstants(const SourceFile& file) {
    // Goes over the definitions of all files but takes only those of this one, so each is reported
    // once, under its own file.
    for (const auto& [name, list] : definitions_) {
      if (!IsStringConstantName(name)) continue;
      for (const Definition& d : list)
        if (d.file == file.path) Add(file, d.value, d.line, "constant " + name, "");
    }
  }

  void ScanCalls(const SourceFile& file) {
    const std::vector<Token>& t = file.tokens;
    for (const CallRule& rule : rules_.calls) {
      if (!Applies(rule.file, file)) continue;
      const std::string key = CallKey(rule);
      for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        // Only the name and the parenthesis are compared, so lang::LoadString(...) and a member
        // call match as well. A declaration matches too, but a parameter such as "unsigned id" is
        // no value for ValueOf.
        if (t[i].kind != Token::kIdent || t[i].text != rule.function || !IsPunct(t[i + 1], "(")) continue;
        const auto items = Items(t, i + 1);
        // A call with fewer arguments than the rule needs, such as another overload, is passed
        // over.
        if (rule.argument >= static_cast<int>(items.size())) continue;
        const auto [first, last] = items[static_cast<std::size_t>(rule.argument)];
        Add(file, ValueOf(t, first, last), t[i].line, rule.function + "()", key);
      }
    }
  }

  void ScanAssigns(const SourceFile& file) {
    const std::vector<Token>& t = file.tokens;
    for (const AssignRule& rule : rules_.assigns) {
      if (!Applies(rule.file, file)) continue;
      const std::string key = AssignKey(rule);
      for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (t[i].kind != Token::kIdent || t[i].text != rule.name || !IsPunct(t[i + 1], "=")) continue;
        // The whole right side up to the semicolon must be one value; a conditional such as "a ? 1
        // : 2" gives none.
        std::size_t end = i + 2;
        while (end < t.size() && !IsPunct(t[end], ";")) ++end;
        Add(file, ValueOf(t, i + 2, end), t[i].line, rule.name + " =", key);
      }
    }
  }

  void ScanTables(const SourceFile& file) {
    const std::vector<Token>& t = file.tokens;
    for (const TableRule& rule : rules_.tables) {
      if (!Applies(rule.file, file)) continue;
      const std::string key = TableKey(rule);
      const std::optional<std::size_t> open = TableStart(t, rule.table);
      // A table that is not found adds nothing, so its count stays 0 and Run lists the rule as
      // idle.
      if (!open) continue;
      std::vector<std::size_t> rows;
      Rows(t, *open, rows);
      for (std::size_t row : rows) {
        const auto cells = Items(t, row);
        // Columns count from 0: with columns {1} the row {2, 40006} gives only 40006. The line
        // reported is that of the row's opening brace, even if the cell stands further down.
        for (std::size_t c = 0; c < cells.size(); ++c) {
          const bool wanted = rule.columns.empty() ||
                              std::find(rule.columns.begin(), rule.columns.end(), static_cast<int>(c)) !=
                                  rule.columns.end();
          if (!wanted) continue;
          Add(file, ValueOf(t, cells[c].first, cells[c].second), t[row].line, rule.table, key);
        }
      }
    }
  }

  // The opening brace of "name[...] = {", "name = {" or "name{".
  static std::optional<std::size_t> TableStart(const std::vector<Token>& t, const std::string& name) {
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i].kind != Token::kIdent || t[i].text != name) continue;
      std::size_t j = i + 1;
      // If the bracket is never closed, j ends up past the tokens, which is why both tests below
      // check the bound first.
      if (IsPunct(t[j], "[")) j = Closing(t, j) + 1;
      if (j < t.size() && IsPunct(t[j], "=")) ++j;
      // A mere use of the name, such as kRows[i].code, has no brace here, and the search goes on
      // to the next occurrence.
      if (j < t.size() && IsPunct(t[j], "{")) return j;
    }
    return std::nullopt;
  }

  std::vector<SourceFile> files_;
  const ScanRules& rules_;
  std::map<std::string, std::vector<Definition>> definitions_;
  // Holds only the followed rules, set to 0 by the constructor.
  std::map<std::string, int> ruleHits_;
  ScanResult result_;
};

// A file that cannot be opened gives an empty text, and so no tokens and no uses.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

bool IsStringConstantName(const std::string& name) {
  const std::string head = "kString";
  // Something must follow "kString", and it must be a capital: "kStringSaved" passes, "kString"
  // and "kStringifyBuffer" do not.
  if (name.size() > head.size() && name.compare(0, head.size(), head) == 0 && name[head.size()] >= 'A' &&
      name[head.size()] <= 'Z')
    return true;
  const std::string tail = "String";
  // At least one character must stand between the k and "String", which keeps "kString" itself out
  // here too.
  return name.size() > tail.size() + 1 && name[0] == 'k' && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<fs::path> SourceFiles(const fs::path& root) {
  // Matched against folder names at any depth below root. The name of root itself is not tested.
  static const std::set<std::string> kSkipped = {"tests", "fuzz", "bench", ".git"};
  std::vector<fs::path> files;
  // With an error code the walk does not throw; a root that cannot be opened gives an empty list.
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::string name = it->path().filename().string();
    if (it->is_directory(error)) {
      // Build trees hold generated copies; a build folder is one with a
      // CMakeCache.txt.
      if (kSkipped.count(name) || fs::exists(it->path() / "CMakeCache.txt", error)) it.disable_recursion_pending();
      continue;
    }
    const std::string extension = it->path().extension().string();
    if (extension == ".h" || extension == ".cpp") files.push_back(it->path());
  }
  // The order of a directory walk is unspecified; sorting makes the scan order the same on each
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

ScanResult ScanStringNumbers(const fs::path& root, const ScanRules& rules) {
  std::vector<SourceFile> files;
  for (const fs::path& path : SourceFiles(root))
    files.push_back({fs::relative(path, root).generic_string(), Tokenize(ReadFile(path))});
  // The Scanner lives only for this expression, so its reference to the caller's rules stays valid
  // throughout.
  return Scanner(std::move(files), rules).Run();
}

}  // namespace strscan
