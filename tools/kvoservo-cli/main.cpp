// kvoservo-cli: calls one export of KVOSERVO (or one of the internal routines
// its analysers build on) on numbers from the command line
// and prints the result code and every output, for people and for the checks
// against independent numerical libraries.
//
//   kvoservo-cli EXPORT ARGUMENT...
//   kvoservo-cli --list
//
// Options (--help, --version, --list) come before EXPORT; everything after
// it is an argument ("-5" is a number).
// A matrix argument is its whole buffer, header included, as numbers
// separated by commas ("2,2,1,0,0,1"); "-" reads that argument from the next
// line of standard input instead (commas or blanks between the numbers). A
// scalar argument is one number. The output is the result code on the first
// line, then one line per output of the export in argument order: a buffer
// as its header and elements, a plain output array as the elements the
// export wrote, a scalar as one number. A plain input array shorter than
// what the export reads is padded with zeros. A call that returns a code
// other than 0 prints the same and exits 1, the code's meaning on standard
// error.
//
// Every output buffer is sized by the export's own size rule from its inputs
// (exports.cpp); a call whose outputs would exceed kMaxOutput doubles is
// refused before the export runs (exit 1).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "exports.h"
#include "kvoservo/kvoservo.h"
#include "platform/numbers.h"

namespace {

using kvocli::kMaxOutput;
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

// The library's result codes in words, for the message of a failed call.
const char* code_meaning(int code) {
  switch (code) {
    case KVOSERVO_SIGNS: return "the header signs differ, or rows x columns is not positive";
    case KVOSERVO_NOT_SQUARE: return "the matrix is not square";
    case KVOSERVO_NOT_VECTOR: return "the argument is not a vector";
    case KVOSERVO_SIZE: return "the sizes do not agree";
    case KVOSERVO_SINGULAR: return "the matrix is singular";
    case KVOSERVO_SHORT_POLY: return "the polynomial is too short";
    case KVOSERVO_FEW_POINTS: return "too few points";
    case KVOSERVO_SHORT_DATA: return "the data is too short";
    case KVOSERVO_COMPLEX: return "a complex argument where a real one is needed";
    case KVOSERVO_SHAPE: return "the argument has the wrong shape";
    case KVOSERVO_RANGE: return "a value out of range";
    case KVOSERVO_NO_MEMORY: return "not enough memory";
    case KVOSERVO_FAILED: return "a bad argument, or the computation failed";
    case KVOSERVO_AXIS_ORDER: return "the lower frequency is not below the upper";
    case KVOSERVO_AXIS_LOW: return "the lower frequency is below the range";
    case KVOSERVO_AXIS_HIGH: return "the upper frequency is above the range";
    case KVOSERVO_ORDER: return "the model order is too high";
    default: return nullptr;
  }
}

int list_exports() {
  for (const auto& e : kvocli::exports()) std::cout << e.name << ' ' << e.args << '\n';
  return 0;
}

int Run(int argc, char** argv) {
  cli::CommandLine line(
      {"kvoservo-cli", "kvoservo-cli EXPORT ARGUMENT...\nkvoservo-cli --list",
       "Calls one KVOSERVO export and prints its result code and outputs. A matrix argument\n"
       "is its whole buffer, header included, as numbers separated by commas; \"-\" reads an\n"
       "argument from the next line of standard input. Options come before EXPORT.\n"
       "No output may exceed 16777216 doubles (its size from the export's own rule); a call\n"
       "that would is refused before the export runs."},
      {{"list", "", "name the exports and their argument kinds"}});
  // Options only before the export's name: after it, "-5" and "-" are arguments.
  const int options_end = argc > 1 && argv[1][0] == '-' && argv[1][1] != '\0' ? 2 : 1;
  if (auto exit = line.Parse(options_end, argv)) return *exit;
  if (line.Has("list")) {
    if (argc > 2) return line.UsageError("--list takes no arguments");
    return list_exports();
  }
  if (argc < 2) return line.UsageError("an export name is needed (--list names them)");
  const kvocli::Export* e = kvocli::find_export(argv[1]);
  if (!e) return line.UsageError(std::string("no export named '") + argv[1] + "' (--list names them)");
  const std::size_t wanted = std::strlen(e->args);
  std::size_t inputs = 0;
  for (std::size_t k = 0; k < wanted; ++k) {
    inputs += (e->args[k] != 'O' && e->args[k] != 'D' && e->args[k] != 'W');
  }
  if (static_cast<std::size_t>(argc - 2) != inputs) {
    return line.UsageError(std::string(e->name) + " takes " + std::to_string(inputs) + " arguments (" + e->args +
                           ": O output buffer, I input buffer, A plain array, d double, i int, D output double;"
                           " outputs are not given)");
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
    const std::string number = std::to_string(next_arg - 1);
    if (!read_argument_text(argv[next_arg++], &text) || !parse_numbers(text, &values)) {
      return line.UsageError("argument " + number + " is not a list of numbers");
    }
    if ((kind == 'd' || kind == 'i') && values.size() != 1) {
      return line.UsageError("argument " + number + " must be one number");
    }
    if (kind == 'I' && values.size() < 2) return line.UsageError("argument " + number + " needs a header of two numbers");
    if (kind == 'I' && announced_length(values) > values.size()) {
      return line.UsageError("argument " + number + " holds fewer numbers than its header announces");
    }
    input_total += values.size();
    if (kind == 'i') {
      int_sum += std::fabs(values[0]);
      int_product *= std::fabs(values[0]);
    }
    args.doubles.push_back(values.empty() ? 0.0 : values[0]);
    args.buffers.push_back(std::move(values));
  }
  // Every output buffer gets the room the export's size rule gives for these
  // inputs; more than the limit is refused before the call.
  const double room = e->room ? e->room(args) : kvocli::GenericRoom(args, input_total, int_sum, int_product);
  if (!(room <= static_cast<double>(kMaxOutput))) {
    return line.Failure(platform::FormatC("%s: the result would need %.0f doubles per output, more than the limit of %zu",
                                          e->name, room, kMaxOutput));
  }
  const std::size_t out_size = static_cast<std::size_t>(room);
  for (std::size_t k = 0; k < wanted; ++k) {
    if (e->args[k] == 'O') args.buffers[k].assign(out_size, 0.0);
    // Inputs keep room behind their data, as a caller's buffer would.
    if (e->args[k] == 'I') args.buffers[k].resize(args.buffers[k].size() + 2, 0.0);
  }
  args.shown.assign(wanted, 0);
  const int code = e->call(args);
  if (code < 0) return line.Failure(std::string(e->name) + ": arguments beyond what the tool simulates");
  std::cout << code << '\n';
  for (std::size_t k = 0; k < wanted; ++k) {
    if (e->args[k] == 'O') print_buffer(args.buffers[k]);
    if (e->args[k] == 'W') print_plain(args.buffers[k], args.shown[k]);
    if (e->args[k] == 'D') std::cout << platform::FormatC("%.17g", args.doubles[k]) << '\n';
  }
  // The code and outputs stay on standard output for scripts; a failed
  // call is still a failure of the command.
  if (code != KVOSERVO_OK) {
    std::cout.flush();
    const char* meaning = code_meaning(code);
    return line.Failure(platform::FormatC("%s failed with result code %d", e->name, code) +
                        (meaning ? std::string(" (") + meaning + ")" : std::string()));
  }
  std::cout.flush();
  if (!std::cout) return line.Failure("cannot write standard output");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("kvoservo-cli", [&] { return Run(argc, argv); });
}
