#pragma once
// The table of KVOSERVO exports the command-line tool can call.

#include <string_view>
#include <vector>

namespace kvocli {

// The arguments of one call, one slot per argument of the export.
struct Args {
  const char* kinds = "";
  std::vector<std::vector<double>> buffers;
  std::vector<double> doubles;
  // Doubles printed of each plain output array (W), set by the call.
  std::vector<std::size_t> shown;
  double* b(int k) { return buffers[k].data(); }
  double* out(int k) { return &doubles[k]; }
  double d(int k) const { return doubles[k]; }
  int i(int k) const;
  // A plain array resized to n doubles (padded with zeros) for the call.
  double* plain(int k, std::size_t n);
};

struct Export {
  const char* name;
  const char* args;  // one letter per argument: O I A W d i D
  int (*call)(Args&);
};

const std::vector<Export>& exports();
const Export* find_export(std::string_view name);

}  // namespace kvocli
