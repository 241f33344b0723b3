// kvoservo-cli: calls one export of KVOSERVO (or one of the internal routines
// its analysers build on) on numbers from the command line
// and prints the result code and every output, for people and for the checks
// against independent numerical libraries.
//
//   kvoservo-cli <export> <argument>...
//   kvoservo-cli --list
//
// A matrix argument is its whole buffer, header included, as numbers
// separated by commas ("2,2,1,0,0,1"); "-" reads that argument from the next
// line of standard input instead (commas or blanks between the numbers). A
// scalar argument is one number. The output is the result code on the first
// line, then one line per output of the export in argument order: a buffer
// as its header and elements, a plain output array as the elements the
// export wrote, a scalar as one number. A plain input array shorter than
// what the export reads is padded with zeros.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "exports.h"
#include "platform/numbers.h"

namespace {

// Bounds on what a caller may hand over: no output buffer above 2^24 doubles.
constexpr std::size_t kMaxOutput = std::size_t{1} << 24;
constexpr std::size_t kMaxInputLine = std::size_t{64} << 20;

bool parse_numbers(const std::string& text, std::vector<double>* out) {
  std::string token;
  auto flush = [&]() {
    if (token.empty()) return true;
    const auto v = platform::ParseDouble(token);
    token.clear();
    if (!v) return false;
    out->push_back(*v);
    return true;
  };
  for (const char ch : text) {
    if (ch == ',' || ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
      if (!flush()) return false;
      continue;
    }
    token.push_back(ch);
  }
  return flush();
}

bool read_argument_text(const std::string& arg, std::string* text) {
  if (arg != "-") {
    *text = arg;
    return true;
  }
  if (!std::getline(std::cin, *text)) return false;
  return text->size() <= kMaxInputLine;
}

// Doubles a buffer holds according to its header, as far as its header can be
// read; an unreadable header counts as the header alone.
std::size_t announced_length(const std::vector<double>& b) {
  const double r = std::trunc(std::fabs(b[0]));
  const double c = std::trunc(std::fabs(b[1]));
  const double n = r * c * (b[0] < 0 ? 2.0 : 1.0);
  if (!(n >= 0)) return 2;
  if (n > static_cast<double>(kMaxOutput)) return SIZE_MAX;
  return 2 + static_cast<std::size_t>(n);
}

void print_buffer(const std::vector<double>& b) {
  std::size_t n = announced_length(b);
  if (n > b.size()) n = 2;
  std::string line;
  for (std::size_t i = 0; i < n; ++i) {
    if (i) line += ' ';
    line += platform::FormatC("%.17g", b[i]);
  }
  std::cout << line << '\n';
}

void print_plain(const std::vector<double>& b, std::size_t shown) {
  std::string line;
  for (std::size_t i = 0; i < shown && i < b.size(); ++i) {
    if (i) line += ' ';
    line += platform::FormatC("%.17g", b[i]);
  }
  std::cout << line << '\n';
}

int usage() {
  std::cerr << "usage: kvoservo-cli <export> <argument>...  (kvoservo-cli --list for the exports)\n";
  return 2;
}

int list_exports() {
  for (const auto& e : kvocli::exports()) std::cout << e.name << ' ' << e.args << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  if (std::strcmp(argv[1], "--list") == 0) return list_exports();
  const kvocli::Export* e = kvocli::find_export(argv[1]);
  if (!e) {
    std::cerr << "kvoservo-cli: no export named " << argv[1] << '\n';
    return 2;
  }
  const std::size_t wanted = std::strlen(e->args);
  std::size_t inputs = 0;
  for (std::size_t k = 0; k < wanted; ++k) {
    inputs += (e->args[k] != 'O' && e->args[k] != 'D' && e->args[k] != 'W');
  }
  if (static_cast<std::size_t>(argc - 2) != inputs) {
    std::cerr << "kvoservo-cli: " << e->name << " takes " << inputs << " arguments (" << e->args
              << ": O output buffer, I input buffer, A plain array, d double, i int, D output double;"
                 " outputs are not given)\n";
    return 2;
  }
  int next_arg = 2;
  kvocli::Args args;
  args.kinds = e->args;
  std::size_t input_total = 0;
  double int_sum = 0;
  double int_product = 1;
  for (std::size_t k = 0; k < wanted; ++k) {
    const char kind = e->args[k];
    if (kind == 'O' || kind == 'D' || kind == 'W') {
      args.buffers.emplace_back();
      args.doubles.push_back(0.0);
      continue;
    }
    std::string text;
    std::vector<double> values;
    if (!read_argument_text(argv[next_arg++], &text) || !parse_numbers(text, &values)) {
      std::cerr << "kvoservo-cli: argument " << next_arg - 2 << " is not a list of numbers\n";
      return 2;
    }
    if ((kind == 'd' || kind == 'i') && values.size() != 1) {
      std::cerr << "kvoservo-cli: argument " << next_arg - 2 << " must be one number\n";
      return 2;
    }
    if (kind == 'I' && values.size() < 2) {
      std::cerr << "kvoservo-cli: argument " << next_arg - 2 << " needs a header of two numbers\n";
      return 2;
    }
    if (kind == 'I' && announced_length(values) > values.size()) {
      std::cerr << "kvoservo-cli: argument " << next_arg - 2 << " holds fewer numbers than its header announces\n";
      return 2;
    }
    input_total += values.size();
    if (kind == 'i') {
      int_sum += std::fabs(values[0]);
      int_product *= std::fabs(values[0]);
    }
    args.doubles.push_back(values.empty() ? 0.0 : values[0]);
    args.buffers.push_back(std::move(values));
  }
  // Every output gets room for the largest result the inputs can produce.
  const double room =
      64.0 + 8.0 * static_cast<double>(input_total) + 8.0 * int_sum + 2.0 * int_product;
  const std::size_t out_size = room > static_cast<double>(kMaxOutput) ? kMaxOutput : static_cast<std::size_t>(room);
  for (std::size_t k = 0; k < wanted; ++k) {
    if (e->args[k] == 'O') args.buffers[k].assign(out_size, 0.0);
    // Inputs keep room behind their data, as a caller's buffer would.
    if (e->args[k] == 'I') args.buffers[k].resize(args.buffers[k].size() + 2, 0.0);
  }
  args.shown.assign(wanted, 0);
  const int code = e->call(args);
  if (code < 0) {
    std::cerr << "kvoservo-cli: " << e->name << ": arguments beyond what the tool simulates\n";
    return 2;
  }
  std::cout << code << '\n';
  for (std::size_t k = 0; k < wanted; ++k) {
    if (e->args[k] == 'O') print_buffer(args.buffers[k]);
    if (e->args[k] == 'W') print_plain(args.buffers[k], args.shown[k]);
    if (e->args[k] == 'D') std::cout << platform::FormatC("%.17g", args.doubles[k]) << '\n';
  }
  return 0;
}
