#pragma once
// Finds the string numbers that C++ sources use: the arguments of the string
// lookups, the named string-number constants, and the columns of the tables
// that hold string numbers. The sources are read as tokens, so comments and
// texts in quotes never count.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace strscan {

// A call whose argument (0-based) is a string number; an empty file means
// every file.
struct CallRule {
  std::string file;
  std::string function;
  int argument = 0;
};

// "name = <number or constant>;": a member or variable that holds a string
// number wherever it is assigned.
struct AssignRule {
  std::string file;
  std::string name;
};

// Columns of a table (array or record list) that hold string numbers; no
// columns means every cell.
struct TableRule {
  std::string file;
  std::string table;
  std::vector<int> columns;
};

struct ScanRules {
  std::vector<CallRule> calls;
  std::vector<AssignRule> assigns;
  std::vector<TableRule> tables;
};

struct Use {
  std::uint32_t number = 0;
  std::string file;  // relative to the scanned root
  int line = 0;
  std::string how;  // the rule that found it
};

struct ScanResult {
  std::vector<Use> uses;
  // Rules tied to a file that found nothing there: the code has moved on
  // and the rule must follow it.
  std::vector<std::string> idleRules;
};

// Whether a constant's name marks a string number: "kString<Upper>..." or
// "k...String".
bool IsStringConstantName(const std::string& name);

// The .h and .cpp files under root, without build trees and without test,
// fuzz and benchmark code (whose numbers are fixtures, not texts).
std::vector<std::filesystem::path> SourceFiles(const std::filesystem::path& root);

ScanResult ScanStringNumbers(const std::filesystem::path& root, const ScanRules& rules);

}  // namespace strscan
