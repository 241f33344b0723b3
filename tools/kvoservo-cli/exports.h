#pragma once
// The table of KVOSERVO exports the command-line tool can call.

#include <cstddef>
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

// No output buffer above 2^24 doubles (128 MiB): a call that needs more is refused.
inline constexpr std::size_t kMaxOutput = std::size_t{1} << 24;

struct Export {
  const char* name;
  const char* args;  // one letter per argument: O I A W d i D
  int (*call)(Args&);
  // Doubles each output buffer (O) needs for these inputs, header included;
  // null for the exports whose outputs follow the generic bound.
  double (*room)(const Args&) = nullptr;
};

// The generic bound: room for the largest result the inputs can produce
// (every input double, every integer argument and their product).
double GenericRoom(const Args& a, std::size_t input_total, double int_sum, double int_product);

const std::vector<Export>& exports();
const Export* find_export(std::string_view name);

}  // namespace kvocli
