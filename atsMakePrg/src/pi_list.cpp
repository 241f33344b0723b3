// atmpGetPiList: the parameters a template's keywords use, as an output
// parameter string PO1="PIn"&PO2="PIm"... in ascending order.

#include <cstring>
#include <string>

#include "atsMakePrg/atmp.h"
#include "keyword_scan.h"
#include "keywords.h"
#include "params.h"
#include "platform/numbers.h"
#include "template_file.h"
#include "template_reader.h"
#include "work_state.h"

using namespace tunemp;

namespace {

// The range check also drops the 0 that fills unused places in a row's marks.
void Mark(_stAtmpWork& work, int n) {
  if (n >= 1 && n <= kPiFlags) work.abPiUsed[n - 1] = 1;
}

// Sets a flag for each parameter the line's keywords use; a parameter used many times is still
// listed once. The caller keeps depth between lines, because an NC comment may stay open past a
// line end.
void MarkLine(_stAtmpWork& work, std::string_view line, int& depth) {
  std::size_t from = 0;
  while (const std::optional<Pair> pair = NextPair(line, from, depth)) {
    const std::optional<Keyword> k = FindKeyword(line.substr(pair->open + 1, pair->close - pair->open - 1));
    if (!k) {
      from = pair->open + 1;
      continue;
    }
    // Row 0 has no table entry to take marks from, so the keyword's own parameter is marked.
    if (k->row == 0) {
      Mark(work, k->parameter);
    } else {
      for (const std::uint8_t n : kKeywordTable[static_cast<std::size_t>(k->row - 1)].marks) Mark(work, n);
    }
    from = pair->close + 1;
  }
}

// With the flags of 2 and 5 set, the output is PO1="PI2"&PO2="PI5": the PO numbers run without
// gaps whatever the PI numbers are.
void WriteList(const _stAtmpWork& work, char* output) {
  output[0] = '\0';
  std::size_t length = 0;
  int po = 0;
  for (int n = 1; n <= kPiFlags; ++n) {
    if (work.abPiUsed[n - 1] == 0) continue;
    const std::string item = platform::FormatC(length == 0 ? "PO%d=\"PI%d\"" : "&PO%d=\"PI%d\"", po + 1, n);
    // The >= keeps room for the closing zero. An item that does not fit ends the list, leaving
    // whole items and a terminated string.
    if (length + item.size() >= kAtmpPiListSize) return;
    std::memcpy(output + length, item.c_str(), item.size() + 1);
    length += item.size();
    ++po;
  }
}

}  // namespace

// The output is written only after the whole template has been scanned; on an error return it is
// left as the caller passed it.
extern "C" std::int32_t atmpGetPiList(ATS_HANDLE file, const char* input, char* output, char* /*error*/) {
  if (input == nullptr || output == nullptr) return kAtmpErrParam;
  _stAtmpWork* work = ClearedWork(file);
  if (work == nullptr) return kAtmpErrParam;
  std::int32_t refused = 0;
  const std::optional<Params> params = Params::Parse(input, *work, &refused);
  if (!params) return kAtmpErrParam;
  const std::optional<std::string> path = TemplatePath(*params);
  if (!path) return kAtmpErrParam;
  const TemplateFile source(*path);
  if (source.get() == nullptr) return kAtmpErrTemplate;
  TemplateReader reader(source.get(), *work);
  std::string line;
  std::int32_t offset = 0;
  int depth = 0;
  while (reader.Next(&line, &offset) == TemplateReader::Result::kLine) MarkLine(*work, line, depth);
  WriteList(*work, output);
  return kAtmpOk;
}
