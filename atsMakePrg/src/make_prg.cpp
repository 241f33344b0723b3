// atmpMakeNCPrg: the input checked, the axes found, the template's lines
// made into the handle's file, and the outcome told as a result and
// sub-errors.

#include "atsMakePrg/atmp.h"
#include "atsif_queries.h"
#include "keyword_rules.h"
#include "line_replacer.h"
#include "line_sink.h"
#include "numbers.h"
#include "params.h"
#include "program_lines.h"
#include "sub_errors.h"
#include "template_file.h"
#include "template_reader.h"
#include "value_check.h"
#include "work_state.h"

using namespace tunemp;

namespace {

// Longer names are refused without asking the NC.
constexpr std::size_t kMaxAxisName = 7;

// The axes of PI5 and PI6 and the part system they share; a spindle takes
// the part system of the other name.
bool FindAxes(const Params& params, NcQueries& nc, AxisRef (&axes)[2], std::int32_t* system, SubErrors& errors) {
  // Kept as a flag so that a bad PI5 does not hide a bad PI6: both names are looked up and both
  // errors added before the function gives up.
  bool ok = true;
  for (int i = 0; i < 2; ++i) {
    AxisRef& a = axes[i];
    a.name = params.Given(5 + i).value_or("");
    // An absent or empty name is no error; the axis just stays unnamed.
    if (a.name.empty()) continue;
    if (a.name.size() > kMaxAxisName || nc.SysAxOfName(a.name.c_str(), &a.system, &a.axis) != 0) {
      errors.Add(5 + i, kAtmpDetailRefused);
      ok = false;
      continue;
    }
    a.named = true;
  }
  if (!ok) return false;
  if (axes[0].named && axes[1].named) {
    // Has to come before the comparison: with a spindle in PI5 and an axis of part system 2 in
    // PI6, both end up with 2 and pass.
    if (axes[0].name.starts_with('S')) axes[0].system = axes[1].system;
    else if (axes[1].name.starts_with('S')) axes[1].system = axes[0].system;
    if (axes[0].system != axes[1].system) {
      errors.Add(6, kAtmpDetailRefused);
      return false;
    }
  }
  *system = axes[0].named ? axes[0].system : axes[1].named ? axes[1].system : 1;
  return true;
}

// Turns the failure of the line that stopped the run into the result code, adding sub-errors where
// a parameter can be blamed. The sub-error numbers 5 and 6 are those of PI5 and PI6.
std::int32_t ResultOf(Failure failure, KeywordRules& rules, const AxisRef (&axes)[2], std::int32_t system,
                      SubErrors& errors) {
  switch (failure) {
    case Failure::kNone: return kAtmpOk;
    case Failure::kPlane: {
      bool named = false;
      for (int which = 1; which <= 2; ++which) {
        // Asks the rules again for each named axis; a flag of 0 marks the one to blame. When
        // neither is found, the failure is reported as a plain line error.
        if (!axes[which - 1].named || rules.PlaneFlag(which, system) != 0) continue;
        errors.Add(4 + which, kAtmpDetailNotPlaneAxis);
        named = true;
      }
      return named ? kAtmpErrParam : kAtmpErrLine;
    }
    case Failure::kAxis1Address:
      errors.Add(5, kAtmpDetailNoAddress);
      return kAtmpErrParam;
    case Failure::kAxis2Address:
      errors.Add(6, kAtmpDetailNoAddress);
      return kAtmpErrParam;
    case Failure::kCommandType: return kAtmpErrCommandType;
    case Failure::kFailed: break;
  }
  return kAtmpErrLine;
}

}  // namespace

// Each stage returns before the next begins, so nothing is written until the input, the axes and
// the template have been accepted. The parameters keep pointing into input, which must therefore
// stay unchanged during the call.
extern "C" std::int32_t atmpMakeNCPrg(ATS_HANDLE file, const char* input, char* error) {
  if (input == nullptr || error == nullptr) return kAtmpErrParam;
  SubErrors errors(error);
  _stAtmpWork* work = ClearedWork(file);
  if (work == nullptr) return kAtmpErrParam;
  std::int32_t refused = 0;
  const std::optional<Params> params = Params::Parse(input, *work, &refused);
  if (!params) {
    errors.Add(refused, kAtmpDetailRefused);
    return kAtmpErrParam;
  }
  if (!CheckValues(*params, errors)) return kAtmpErrParam;
  // Value supplies the table's default when PI14 or PI3 is absent or empty.
  const LineReplacer::Repeats repeats{LeadingInteger(params->Value(14).value_or("")),
                                      LeadingInteger(params->Value(3).value_or(""))};
  AtsifQueries nc(file);
  AxisRef axes[2];
  std::int32_t system = 1;
  if (!FindAxes(*params, nc, axes, &system, errors)) return kAtmpErrParam;
  const std::optional<std::string> path = TemplatePath(*params);
  if (!path) {
    errors.Add(1, kAtmpDetailRefused);
    return kAtmpErrParam;
  }
  // Declared before the reader, which works on its stream, so that it is destroyed after it.
  const TemplateFile source(*path);
  if (source.get() == nullptr) {
    errors.Add(1, kAtmpDetailTemplate);
    return kAtmpErrTemplate;
  }
  KeywordRules rules(*params, nc, axes[0], axes[1]);
  TemplateReader reader(source.get(), *work);
  LineReplacer replacer(rules, reader, *work, repeats, system);
  const std::unique_ptr<LineSink> sink = SinkOf(file);
  const Failure failure = WriteProgramLines(reader, replacer, *sink);
  // Passes the replacer's part system, not the starting one, since "$n" lines and system
  // repetitions may have changed it by the time a line failed.
  return ResultOf(failure, rules, axes, replacer.system(), errors);
}
